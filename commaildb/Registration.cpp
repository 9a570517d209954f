/*
 * Writes and removes the COM registration of the mail database class under HKEY_CLASSES_ROOT:
 * program ids, class, type library and interface. Registering and unregistering each make their
 * main edits inside a single RegEdit callback and turn its bool into an HRESULT. The small key
 * builders are shared by both, so what one writes is what the other deletes; a key added to one
 * side needs its counterpart on the other.
 */
#include "commaildb/Registration.h"

#include "commaildb/IMailDBInterface.h"
#include "platform/registry/Registry.h"

namespace corviel {

namespace {

using platform::HKEY_CLASSES_ROOT;

// The proxy of plain dispatch interfaces, as automation registers it.
const char kDispatchProxy[] = "{00020420-0000-0000-C000-000000000046}";
const char kLibName[] = "CORVIELLib";
const char kLibVersion[] = "1.0";

std::string ClassKey() { return "CLSID\\" + GuidToString(CLSID_MailDBInterface); }
std::string LibFolderKey() { return "TypeLib\\" + GuidToString(LIBID_CORVIELLib); }
std::string LibKey() { return LibFolderKey() + "\\" + kLibVersion; }
std::string InterfaceKey() { return "Interface\\" + GuidToString(IID_IMailDBInterface); }

// Takes the text before the last slash: "/opt/x/lib.so" gives "/opt/x". A bare "lib.so" gives "",
// and so does "/lib.so".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

HRESULT RegisterMailDBServer(const std::string& modulePath) {
  // Refused before the registry is touched, since the path becomes both the server and the type
  // library location.
  if (modulePath.empty()) return SELFREG_E_CLASS;
  const std::string clsid = GuidToString(CLSID_MailDBInterface);
  const std::string libid = GuidToString(LIBID_CORVIELLib);
  const std::string progId = kMailDBInterfaceProgId;
  const std::string indep = kMailDBInterfaceVersionIndependentProgId;
  const std::string desc = kMailDBInterfaceDescription;
  bool ok = platform::RegEdit(HKEY_CLASSES_ROOT, [&](platform::RegEditor& ed) {
    ed.WriteString(progId, "", desc);
    ed.WriteString(progId + "\\CLSID", "", clsid);
    ed.WriteString(indep, "", desc);
    ed.WriteString(indep + "\\CLSID", "", clsid);
    ed.WriteString(indep + "\\CurVer", "", progId);

    const std::string key = ClassKey();
    ed.CreateKey("CLSID");
    ed.DeleteKeyTree(key);  // ForceRemove: whatever an older registration left goes
    // Everything below the class key has to be written after the tree delete above, which would
    // otherwise wipe it.
    ed.WriteString(key, "", desc);
    ed.WriteString(key + "\\ProgID", "", progId);
    ed.WriteString(key + "\\VersionIndependentProgID", "", indep);
    ed.WriteString(key + "\\InprocServer32", "", modulePath);
    // "Both" lets COM create the object directly in a single-threaded or a multithreaded
    // apartment, so the class has to stand calls from several threads.
    ed.WriteString(key + "\\InprocServer32", "ThreadingModel", "Both");
    ed.WriteString(key + "\\TypeLib", "", libid);

    const std::string lib = LibKey();
    ed.WriteString(lib, "", kLibName);
    ed.WriteString(lib + "\\0\\linux64", "", modulePath);
    ed.WriteString(lib + "\\FLAGS", "", "0");
    ed.WriteString(lib + "\\HELPDIR", "", FolderOf(modulePath));

    const std::string itf = InterfaceKey();
    ed.WriteString(itf, "", "IMailDBInterface");
    ed.WriteString(itf + "\\ProxyStubClsid32", "", kDispatchProxy);
    ed.WriteString(itf + "\\TypeLib", "", libid);
    ed.WriteString(itf + "\\TypeLib", "Version", kLibVersion);
  });
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterMailDBServer() {
  bool ok = platform::RegEdit(HKEY_CLASSES_ROOT, [&](platform::RegEditor& ed) {
    ed.DeleteKeyTree(kMailDBInterfaceProgId);
    ed.DeleteKeyTree(kMailDBInterfaceVersionIndependentProgId);
    ed.DeleteKeyTree(ClassKey());
    ed.DeleteKeyTree(LibKey());
    ed.DeleteKeyTree(InterfaceKey());
  });
  // A failed edit returns here, so the shared folder is left alone.
  if (!ok) return SELFREG_E_CLASS;
  // The library's folder goes too once no version is left in it.
  const std::string folder = LibFolderKey();
  // Subkeys are other registered versions, and either a subkey or a value keeps the folder. The
  // outcome of this last delete does not change the S_OK.
  if (platform::RegKeyExists(HKEY_CLASSES_ROOT, folder) &&
      platform::RegEnumSubKeys(HKEY_CLASSES_ROOT, folder).empty() &&
      platform::RegEnumValues(HKEY_CLASSES_ROOT, folder).empty())
    platform::RegDeleteKeyTree(HKEY_CLASSES_ROOT, folder);
  return S_OK;
}

}  // namespace corviel
