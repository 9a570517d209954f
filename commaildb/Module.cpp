// libCorviel.so's entry points.
#include "commaildb/MailDBInterface.h"
#include "commaildb/Registration.h"

namespace {
// One module serves the class object and DllCanUnloadNow alike, so the answer about unloading
// covers objects made through this library.
CComModule g_module;
}  // namespace

VELMORA_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(clsid == CLSID_MailDBInterface)) return CLASS_E_CLASSNOTAVAILABLE;
  return GetClassObjectFor<CMailDBInterface>(g_module, iid, out);
}

VELMORA_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

VELMORA_COM_EXPORT HRESULT DllRegisterServer() {
  // The function's own address lies inside this library, so the path found is the library's and
  // not the host program's.
  return corviel::RegisterMailDBServer(
      ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

VELMORA_COM_EXPORT HRESULT DllUnregisterServer() { return corviel::UnregisterMailDBServer(); }
