// libDorvane.so's entry points.
#include "comxml/XmlParse.h"

namespace {
CComModule g_module;

std::vector<ComClassRegistration> Classes() { return {CXmlParse::Registration()}; }
}  // namespace

VELMORA_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(clsid == CLSID_XmlParse)) return CLASS_E_CLASSNOTAVAILABLE;
  return GetClassObjectFor<CXmlParse>(g_module, iid, out);
}

VELMORA_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

VELMORA_COM_EXPORT HRESULT DllRegisterServer() {
  return RegisterComClasses(Classes(),
                            ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

VELMORA_COM_EXPORT HRESULT DllUnregisterServer() { return UnregisterComClasses(Classes()); }
