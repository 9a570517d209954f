#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "platform/com/ComModule.h"
#include "platform/registry/Registry.h"

using platform::HKEY_CLASSES_ROOT;

namespace {

// The proxy of plain dispatch interfaces, as automation registers it.
const char kDispatchProxy[] = "{00020420-0000-0000-C000-000000000046}";

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void WriteClass(platform::RegEditor& ed, const ComClassRegistration& c, const std::string& path) {
  const std::string clsid = GuidToString(c.clsid);
  const std::string libid = GuidToString(c.libid);
  const std::string iid = GuidToString(c.iid);

  ed.WriteString(c.progId, "", c.description);
  ed.WriteString(c.progId + "\\CLSID", "", clsid);
  if (!c.versionIndependentProgId.empty()) {
    ed.WriteString(c.versionIndependentProgId, "", c.description);
    ed.WriteString(c.versionIndependentProgId + "\\CLSID", "", clsid);
    ed.WriteString(c.versionIndependentProgId + "\\CurVer", "", c.progId);
  }

  const std::string key = "CLSID\\" + clsid;
  ed.WriteString(key, "", c.description);
  ed.WriteString(key + "\\ProgID", "", c.progId);
  if (!c.versionIndependentProgId.empty())
    ed.WriteString(key + "\\VersionIndependentProgID", "", c.versionIndependentProgId);
  ed.CreateKey(key + "\\Programmable");
  ed.WriteString(key + "\\InprocServer32", "", path);
  ed.WriteString(key + "\\InprocServer32", "ThreadingModel", c.threadingModel);
  ed.WriteString(key + "\\TypeLib", "", libid);

  const std::string lib = "TypeLib\\" + libid + "\\" + c.libVersion;
  ed.WriteString(lib, "", c.libName);
  ed.WriteString(lib + "\\0\\linux64", "", path);
  ed.WriteString(lib + "\\FLAGS", "", "0");
  ed.WriteString(lib + "\\HELPDIR", "", FolderOf(path));

  const std::string itf = "Interface\\" + iid;
  ed.WriteString(itf, "", c.interfaceName);
  ed.WriteString(itf + "\\ProxyStubClsid32", "", kDispatchProxy);
  ed.WriteString(itf + "\\TypeLib", "", libid);
  ed.WriteString(itf + "\\TypeLib", "Version", c.libVersion);
}

void RemoveClass(platform::RegEditor& ed, const ComClassRegistration& c) {
  const std::string libid = GuidToString(c.libid);
  ed.DeleteKeyTree(c.progId);
  if (!c.versionIndependentProgId.empty()) ed.DeleteKeyTree(c.versionIndependentProgId);
  ed.DeleteKeyTree("CLSID\\" + GuidToString(c.clsid));
  ed.DeleteKeyTree("TypeLib\\" + libid + "\\" + c.libVersion);
  ed.DeleteKeyTree("Interface\\" + GuidToString(c.iid));
}

}  // namespace

HRESULT RegisterComClasses(const std::vector<ComClassRegistration>& classes,
                           const std::string& modulePath) {
  if (modulePath.empty()) return SELFREG_E_CLASS;
  bool ok = platform::RegEdit(HKEY_CLASSES_ROOT, [&](platform::RegEditor& ed) {
    for (const auto& c : classes) WriteClass(ed, c, modulePath);
  });
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterComClasses(const std::vector<ComClassRegistration>& classes) {
  bool ok = platform::RegEdit(HKEY_CLASSES_ROOT, [&](platform::RegEditor& ed) {
    for (const auto& c : classes) RemoveClass(ed, c);
  });
  if (!ok) return SELFREG_E_CLASS;
  // A type library folder left without versions goes too.
  for (const auto& c : classes) {
    const std::string lib = "TypeLib\\" + GuidToString(c.libid);
    if (platform::RegKeyExists(HKEY_CLASSES_ROOT, lib) &&
        platform::RegEnumSubKeys(HKEY_CLASSES_ROOT, lib).empty() &&
        platform::RegEnumValues(HKEY_CLASSES_ROOT, lib).empty())
      platform::RegDeleteKeyTree(HKEY_CLASSES_ROOT, lib);
  }
  return S_OK;
}

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}
