#include "platform/com/Creation.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/ComModule.h"
#include "platform/registry/Registry.h"

using platform::HKEY_CLASSES_ROOT;

namespace {

struct LoadedLibrary {
  void* handle = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

std::mutex& LibraryLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, LoadedLibrary>& Libraries() {
  static std::map<std::string, LoadedLibrary> libs;
  return libs;
}

HRESULT LoadLibraryFor(const std::string& path, LoadedLibrary* out) {
  std::lock_guard<std::mutex> lock(LibraryLock());
  auto& libs = Libraries();
  auto it = libs.find(path);
  if (it != libs.end()) {
    *out = it->second;
    return S_OK;
  }
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!h) return CO_E_DLLNOTFOUND;
  LoadedLibrary lib;
  lib.handle = h;
  lib.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(h, "DllGetClassObject"));
  lib.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(h, "DllCanUnloadNow"));
  if (!lib.getClassObject) {
    dlclose(h);
    return CO_E_ERRORINDLL;
  }
  libs[path] = lib;
  *out = lib;
  return S_OK;
}

}  // namespace

HRESULT CLSIDFromString(const std::string& text, CLSID* out) {
  if (!out) return E_POINTER;
  return GuidFromString(text, out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(const std::string& progId, CLSID* out) {
  if (!out) return E_POINTER;
  if (progId.empty() || progId.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  std::string text;
  if (!platform::RegReadString(HKEY_CLASSES_ROOT, progId + "\\CLSID", "", text)) {
    std::string cur;
    if (!platform::RegReadString(HKEY_CLASSES_ROOT, progId + "\\CurVer", "", cur) || cur.empty() ||
        cur.find('\\') != std::string::npos ||
        !platform::RegReadString(HKEY_CLASSES_ROOT, cur + "\\CLSID", "", text))
      return CO_E_CLASSSTRING;
  }
  return GuidFromString(text, out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoGetClassObject(const CLSID& clsid, uint32_t context, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!platform::RegReadString(HKEY_CLASSES_ROOT,
                               "CLSID\\" + GuidToString(clsid) + "\\InprocServer32", "", path) ||
      path.empty())
    return REGDB_E_CLASSNOTREG;
  LoadedLibrary lib;
  HRESULT hr = LoadLibraryFor(path, &lib);
  if (FAILED(hr)) return hr;
  return lib.getClassObject(clsid, iid, out);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                         void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(clsid, context, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> lock(LibraryLock());
  auto& libs = Libraries();
  for (auto it = libs.begin(); it != libs.end();) {
    if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
      dlclose(it->second.handle);
      it = libs.erase(it);
    } else {
      ++it;
    }
  }
}

HRESULT RegisterServerLibrary(const std::string& path, bool unregister) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return CO_E_DLLNOTFOUND;
  auto fn = reinterpret_cast<DllRegisterServerFn>(
      dlsym(h, unregister ? "DllUnregisterServer" : "DllRegisterServer"));
  HRESULT hr = fn ? fn() : CO_E_ERRORINDLL;
  dlclose(h);
  return hr;
}

std::string HResultText(HRESULT hr) {
  static const std::map<HRESULT, const char*> names = {
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {DISP_E_UNKNOWNNAME, "unknown method name"},
      {DISP_E_MEMBERNOTFOUND, "member not found"},
      {DISP_E_TYPEMISMATCH, "argument type mismatch"},
      {DISP_E_BADPARAMCOUNT, "wrong number of arguments"},
      {DISP_E_OVERFLOW, "argument out of range"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {CLASS_E_CLASSNOTAVAILABLE, "class not available"},
      {REGDB_E_CLASSNOTREG, "class not registered"},
      {CO_E_CLASSSTRING, "invalid class string or unknown ProgID"},
      {CO_E_DLLNOTFOUND, "library not found"},
      {CO_E_ERRORINDLL, "library lacks the server entry points"},
      {SELFREG_E_CLASS, "registration failed"}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  auto it = names.find(hr);
  return it == names.end() ? std::string(buf) : std::string(buf) + " (" + it->second + ")";
}
