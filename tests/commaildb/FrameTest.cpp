// The COM frame: registration, creation, unloading, the dispatch table, the argument rules
// at the boundary and the process-wide state of InitControl.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "commaildb/MailDBInterface.h"
#include "platform/registry/Registry.h"
#include "tests/commaildb/CorvielFixture.h"

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_LOCAL_MACHINE;

namespace {

// The three identifiers keep their braces because the same text serves as a key name and as a
// stored value in the expected registry set.
const std::string kClsid = "{697C8706-421A-41B0-9C57-9F72B077034A}";
const std::string kLibId = "{B99C76A5-1AEF-478D-AC63-E61EC2BEF366}";
const std::string kIid = "{7DC2BCA8-C1CE-4241-A9C4-1F1C19B2D1FE}";

// Every key and value of HKEY_CLASSES_ROOT as "key" and "key | name = value" lines.
void Dump(const std::string& key, std::set<std::string>& out) {
  // The root has an empty path and is no key of its own, so it adds no line; without the check the
  // set would hold an empty string.
  if (!key.empty()) out.insert(key);
  // A key's default value has an empty name, which leaves two spaces in its line: "CLSID\{...} |
  // = x". The expected lines have to keep both spaces.
  for (const auto& v : platform::RegEnumValues(HKEY_CLASSES_ROOT, key))
    out.insert(key + " | " + v.name + " = " + v.text);
  // Recurses depth first. Below the root the path is joined with a backslash; at the root the
  // subkey name stands alone, as a leading backslash would make each line differ from the expected
  // one.
  for (const auto& sub : platform::RegEnumSubKeys(HKEY_CLASSES_ROOT, key))
    Dump(key.empty() ? sub : key + "\\" + sub, out);
}
// Takes a snapshot of the whole tree. A set makes the comparison independent of the order in which
// the registry lists its keys, and comparing whole sets finds an unexpected key as well as a
// missing one.
std::set<std::string> ClassesRoot() {
  std::set<std::string> out;
  Dump("", out);
  return out;
}

// The first comparison comes before any call to RegisterServerLibrary in the body, so the test
// depends on the fixture having registered the library. The steps then build on each other:
// compare, plant extra keys, register again, unregister.
TEST_F(CorvielTest, RegistrationWritesExactlyTheClassAndTypeLibraryKeys) {
  // The registry is expected to hold the absolute path with links resolved, so CORVIEL_LIB is
  // brought to that form before it is compared as text.
  const std::string lib = std::filesystem::canonical(CORVIEL_LIB).string();
  // The folder is cut before the last slash and so has none at its end: "/a/b/lib.so" gives
  // "/a/b".
  const std::string folder = lib.substr(0, lib.rfind('/'));
  const std::string cls = "CLSID\\" + kClsid;
  const std::string tl = "TypeLib\\" + kLibId;
  const std::string itf = "Interface\\" + kIid;
  // Parent keys such as "CLSID" and "TypeLib" have lines of their own because Dump lists a key
  // even when it holds no value. Any key added to the registration needs its key line here and one
  // more line for each of its values.
  const std::set<std::string> expected = {
      "Corviel.MailDBInterface.1",
      "Corviel.MailDBInterface.1 |  = MailDBInterface Class",
      "Corviel.MailDBInterface.1\\CLSID",
      "Corviel.MailDBInterface.1\\CLSID |  = " + kClsid,
      "Corviel.MailDBInterface",
      "Corviel.MailDBInterface |  = MailDBInterface Class",
      "Corviel.MailDBInterface\\CLSID",
      "Corviel.MailDBInterface\\CLSID |  = " + kClsid,
      "Corviel.MailDBInterface\\CurVer",
      "Corviel.MailDBInterface\\CurVer |  = Corviel.MailDBInterface.1",
      "CLSID",
      cls,
      cls + " |  = MailDBInterface Class",
      cls + "\\ProgID",
      cls + "\\ProgID |  = Corviel.MailDBInterface.1",
      cls + "\\VersionIndependentProgID",
      cls + "\\VersionIndependentProgID |  = Corviel.MailDBInterface",
      cls + "\\InprocServer32",
      cls + "\\InprocServer32 |  = " + lib,
      cls + "\\InprocServer32 | ThreadingModel = Both",
      cls + "\\TypeLib",
      cls + "\\TypeLib |  = " + kLibId,
      "TypeLib",
      tl,
      tl + "\\1.0",
      tl + "\\1.0 |  = CORVIELLib",
      tl + "\\1.0\\0",
      tl + "\\1.0\\0\\linux64",
      tl + "\\1.0\\0\\linux64 |  = " + lib,
      tl + "\\1.0\\FLAGS",
      tl + "\\1.0\\FLAGS |  = 0",
      tl + "\\1.0\\HELPDIR",
      tl + "\\1.0\\HELPDIR |  = " + folder,
      "Interface",
      itf,
      itf + " |  = IMailDBInterface",
      itf + "\\ProxyStubClsid32",
      itf + "\\ProxyStubClsid32 |  = {00020420-0000-0000-C000-000000000046}",
      itf + "\\TypeLib",
      itf + "\\TypeLib |  = " + kLibId,
      itf + "\\TypeLib | Version = 1.0",
  };
  // Equality works in both directions: a key that is written but not listed fails the test just
  // like one that is listed but not written.
  EXPECT_EQ(ClassesRoot(), expected);

  // The class key is rewritten whole; other classes under CLSID are left alone.
  ASSERT_TRUE(platform::RegWriteString(HKEY_CLASSES_ROOT, cls + "\\Stale", "", "old"));
  // A foreign class is planted next to the server's own. It has to survive both the second
  // registration and the removal further down.
  ASSERT_TRUE(platform::RegWriteString(HKEY_CLASSES_ROOT,
                                       "CLSID\\{00000000-1111-2222-3333-444444444444}", "", "x"));
  // The second argument selects the direction: false registers, true removes.
  ASSERT_EQ(RegisterServerLibrary(CORVIEL_LIB, false), S_OK);
  EXPECT_FALSE(platform::RegKeyExists(HKEY_CLASSES_ROOT, cls + "\\Stale"));
  // The stale subkey could also be gone because the class was merely deleted; finding a regular
  // value again shows that the class key was written anew.
  EXPECT_EQ(ClassesRoot().count(cls + "\\InprocServer32 | ThreadingModel = Both"), 1u);

  // Removal takes away the server's ProgIDs, class, type library and interface, but must stop at
  // the parents it shares with other components.
  ASSERT_EQ(RegisterServerLibrary(CORVIEL_LIB, true), S_OK);
  const std::set<std::string> left = ClassesRoot();
  // "TypeLib" and "Interface" stay behind as empty keys, and "CLSID" stays with the foreign class
  // and its value "x".
  const std::set<std::string> afterwards = {
      "CLSID", "CLSID\\{00000000-1111-2222-3333-444444444444}",
      "CLSID\\{00000000-1111-2222-3333-444444444444} |  = x", "TypeLib", "Interface"};
  EXPECT_EQ(left, afterwards);
  // With the ProgIDs and the class key gone, creation has to fail with a null pointer.
  EXPECT_EQ(NewObject(), nullptr);
}

// Follows the two counts that hold the library in memory, live objects and server locks.
// References are given up step by step, and DllCanUnloadNow is asked after each step, so one
// forgotten Release would spoil the later answers.
TEST_F(CorvielTest, BothProgIdsCreateTheObjectAndUnloadingFollowsTheCounts) {
  IMailDBInterface* a = NewObject("Corviel.MailDBInterface.1");
  IMailDBInterface* b = NewObject("Corviel.MailDBInterface");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  IDispatch* d = nullptr;
  ASSERT_EQ(a->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  // The pointers are compared as plain addresses: asking for IDispatch must give back the same
  // pointer as the interface the object was created with.
  EXPECT_EQ(static_cast<void*>(d), static_cast<void*>(a));
  // QueryInterface added a reference. Unless it is returned here, the object would outlive the
  // loop below and the server would still answer S_FALSE.
  d->Release();
  // Starts from a value that is not null, so the check after the call proves that a refused query
  // clears the output pointer itself.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(a->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // RTLD_NOLOAD gives a handle only when the library is already in the process, so a null here
  // would mean that creating the objects had not loaded it. The handle also counts as a reference
  // and keeps the code behind canUnload mapped until dlclose.
  void* h = dlopen(CORVIEL_LIB, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(h, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  // Two objects are alive at this point, so the server must refuse to be unloaded.
  EXPECT_EQ(canUnload(), S_FALSE);
  // The fixture's list holds the references of both objects. It is emptied after the releases so
  // that no pointer to a released object remains in it.
  for (auto* o : objects_) o->Release();
  objects_.clear();
  EXPECT_EQ(canUnload(), S_OK);

  IClassFactory* f = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_MailDBInterface, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                             reinterpret_cast<void**>(&f)),
            S_OK);
  // The lock is taken through a factory that is released before the next check. What keeps the
  // server loaded is then the lock count alone, not a living factory.
  ASSERT_EQ(f->LockServer(true), S_OK);
  f->Release();
  EXPECT_EQ(canUnload(), S_FALSE);  // the lock keeps the server
  // The first factory is gone, so a new one is fetched to undo the lock. That this works shows
  // that the count belongs to the server and not to the factory that raised it.
  ASSERT_EQ(CoGetClassObject(CLSID_MailDBInterface, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                             reinterpret_cast<void**>(&f)),
            S_OK);
  f->LockServer(false);
  f->Release();
  EXPECT_EQ(canUnload(), S_OK);
  // The handle is closed last because canUnload points into the library.
  dlclose(h);
}

// Records which method a dispatch entry reached and what it was given.
class Recorder final : public IMailDBInterface {
 public:
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  // The counts are constant because the tests keep the recorder on the stack; Release must not
  // delete it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetIDsOfNames(const OLECHAR* const*, uint32_t, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, uint16_t, DISPPARAMS*, VARIANT*) override { return E_NOTIMPL; }

  // Stays empty until an interface method runs, which is how the refusal test proves that none
  // did.
  std::string method;
  std::vector<std::string> args;

  // With no return value, the 42 from Hit is dropped here, and the dispatch result is expected to
  // stay VT_EMPTY.
  void InitControl(BSTR pstrProgPath) override { Hit(__func__, {Arg(pstrProgPath)}); }
  // Methods returning text answer with their own name in a new BSTR. By COM convention it belongs
  // to the caller, and the dispatch test frees it by clearing the result variant.
  BSTR GetDBPath() override {
    Hit(__func__, {});
    return BstrFromUtf8(__func__);
  }
  int16_t AddDomain(BSTR pstrDomain) override { return Hit(__func__, {Arg(pstrDomain)}); }
  int16_t ModifyDomain(BSTR pstrDomain, BSTR pstrNTDomain, BSTR pstrHost, BSTR pstrIP,
                       BSTR pstrAdmin, int16_t uRegister, int16_t uConfirm) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(pstrNTDomain), Arg(pstrHost), Arg(pstrIP),
                          Arg(pstrAdmin), Arg(uRegister), Arg(uConfirm)});
  }
  // All four numbers are 32 bits wide, iMailboxTotal included despite its prefix, so the row in
  // kMethods reads "sllll".
  int16_t ModifyDomainStorage(BSTR pstrDomain, int32_t lMailboxStorage, int32_t iMailboxTotal,
                              int32_t lNetStoreStorage, int32_t lMinMailboxQuota) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(lMailboxStorage), Arg(iMailboxTotal),
                          Arg(lNetStoreStorage), Arg(lMinMailboxQuota)});
  }
  int16_t ModifyDomainRight(BSTR pstrDomain, int32_t lExpireTime, int16_t uPop3Control,
                            int16_t uImapControl, int16_t uWebmailControl, int16_t uNetStoreControl,
                            int16_t uCalendarControl, int16_t uNotebookControl,
                            int16_t uExternalPop3) override {
    // Seven shorts follow one another here, so their types could not reveal two that were swapped.
    // Only the distinct values passed by the test can.
    return Hit(__func__, {Arg(pstrDomain), Arg(lExpireTime), Arg(uPop3Control), Arg(uImapControl),
                          Arg(uWebmailControl), Arg(uNetStoreControl), Arg(uCalendarControl),
                          Arg(uNotebookControl), Arg(uExternalPop3)});
  }
  int16_t ModifyDomainRight1(BSTR pstrDomain, int16_t uModifyUserInfo, int16_t uExternalPop3,
                             int16_t uAutoForward, int16_t uAutoReply, int16_t uSpamControl,
                             int16_t uPublicContact) override {
    return Hit(__func__,
               {Arg(pstrDomain), Arg(uModifyUserInfo), Arg(uExternalPop3), Arg(uAutoForward),
                Arg(uAutoReply), Arg(uSpamControl), Arg(uPublicContact)});
  }
  int16_t ModifyDomainRight2(BSTR pstrDomain, int16_t uSmsNotify, int16_t uSendSms) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(uSmsNotify), Arg(uSendSms)});
  }
  int16_t ModifyDomainSendRecv(BSTR pstrDomain, int16_t uSendControl, int16_t uRecvControl,
                               BSTR pstrSendDomainList, BSTR pstrRecvDomainList) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(uSendControl), Arg(uRecvControl),
                          Arg(pstrSendDomainList), Arg(pstrRecvDomainList)});
  }
  // Widths alternate in this signature. The row "slhhlhl" has to follow the declared types one by
  // one, since the recorded text names the width of each argument.
  int16_t ModifyDomainFlow(BSTR pstrDomain, int32_t lSendMaxMsgSize, int16_t uSendFreq,
                           int16_t uLocalTimes, int32_t lLocalSize, int16_t uRemoteTimes,
                           int32_t lRemoteSize) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(lSendMaxMsgSize), Arg(uSendFreq), Arg(uLocalTimes),
                          Arg(lLocalSize), Arg(uRemoteTimes), Arg(lRemoteSize)});
  }
  int16_t ModifyDomainPwdPolicy(BSTR pstrDomain, int16_t uChgPwd, int16_t uExpiryDays,
                                int16_t uPwdLength, int16_t uPwdStrength) override {
    return Hit(__func__, {Arg(pstrDomain), Arg(uChgPwd), Arg(uExpiryDays), Arg(uPwdLength),
                          Arg(uPwdStrength)});
  }
  // The one long sits between shorts: lMaxPop3MailSize is the sixth of seven parameters, giving
  // "shhhhlh".
  int16_t ModifyDomainLimit(BSTR pstrDomain, int16_t uSignatureNum, int16_t uAddressNum,
                            int16_t uMailFilterNum, int16_t uExternalMailNum,
                            int32_t lMaxPop3MailSize, int16_t uMaxPop3MailTotal) override {
    return Hit(__func__,
               {Arg(pstrDomain), Arg(uSignatureNum), Arg(uAddressNum), Arg(uMailFilterNum),
                Arg(uExternalMailNum), Arg(lMaxPop3MailSize), Arg(uMaxPop3MailTotal)});
  }
  int16_t DeleteDomain(BSTR pstrDomain) override { return Hit(__func__, {Arg(pstrDomain)}); }
  int16_t AddDomainAlias(BSTR pstrAliasDomain, BSTR pstrRealDomain) override {
    return Hit(__func__, {Arg(pstrAliasDomain), Arg(pstrRealDomain)});
  }
  int16_t DeleteDomainAlias(BSTR pstrAliasDomain) override {
    return Hit(__func__, {Arg(pstrAliasDomain)});
  }
  int16_t AddUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPassword) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(pstrPassword)});
  }
  int16_t ModifyUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrFullName, BSTR pstrDescription,
                     BSTR pstrOrganizationUnit, BSTR pstrOffice) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(pstrFullName), Arg(pstrDescription),
                          Arg(pstrOrganizationUnit), Arg(pstrOffice)});
  }
  int16_t ModifyUser1(BSTR pstrUser, BSTR pstrDomain, BSTR pstrMobile, BSTR pstrHomePhone,
                      BSTR pstrHomeAddress, BSTR pstrJobTitle, BSTR pstrOfficePhone) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(pstrMobile), Arg(pstrHomePhone),
                          Arg(pstrHomeAddress), Arg(pstrJobTitle), Arg(pstrOfficePhone)});
  }
  int16_t ModifyUserStatus(BSTR pstrUser, BSTR pstrDomain, int16_t uStatus) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(uStatus)});
  }
  int16_t ModifyUserAuthType(BSTR pstrUser, BSTR pstrDomain, int16_t uAuthType) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(uAuthType)});
  }
  // The two total limits differ in width: iMailTotalLimit is a short and iNetStoreTotalLimit a
  // long, hence "sslhhll".
  int16_t ModifyUserQuota(BSTR pstrUser, BSTR pstrDomain, int32_t lMailQuota,
                          int16_t iMailTotalLimit, int16_t iWarningLimit, int32_t lNetStoreQuota,
                          int32_t iNetStoreTotalLimit) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(lMailQuota), Arg(iMailTotalLimit),
                          Arg(iWarningLimit), Arg(lNetStoreQuota), Arg(iNetStoreTotalLimit)});
  }
  int16_t ModifyUserRight(BSTR pstrUser, BSTR pstrDomain, int32_t lExpireTime, int16_t uPop3Control,
                          int16_t uImapControl, int16_t uWebmailControl, int16_t uNetStoreControl,
                          int16_t uCalendarControl, int16_t uNotebookControl,
                          int16_t uExternalPop3) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(lExpireTime), Arg(uPop3Control),
                          Arg(uImapControl), Arg(uWebmailControl), Arg(uNetStoreControl),
                          Arg(uCalendarControl), Arg(uNotebookControl), Arg(uExternalPop3)});
  }
  int16_t ModifyUserRight1(BSTR pstrUser, BSTR pstrDomain, int16_t uModifyUserInfo,
                           int16_t uExternalPop3, int16_t uAutoForward, int16_t uAutoReply,
                           int16_t uSpamControl, int16_t uPublicContact) override {
    return Hit(__func__,
               {Arg(pstrUser), Arg(pstrDomain), Arg(uModifyUserInfo), Arg(uExternalPop3),
                Arg(uAutoForward), Arg(uAutoReply), Arg(uSpamControl), Arg(uPublicContact)});
  }
  int16_t ModifyUserRight2(BSTR pstrUser, BSTR pstrDomain, int16_t uSmsNotify,
                           int16_t uSendSms) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(uSmsNotify), Arg(uSendSms)});
  }
  int16_t ModifyUserSendRecv(BSTR pstrUser, BSTR pstrDomain, int16_t uSendControl,
                             int16_t uRecvControl, BSTR pstrSendDomainList,
                             BSTR pstrRecvDomainList) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(uSendControl), Arg(uRecvControl),
                          Arg(pstrSendDomainList), Arg(pstrRecvDomainList)});
  }
  int16_t ModifyUserFlow(BSTR pstrUser, BSTR pstrDomain, int32_t lSendMaxMsgSize, int16_t uSendFreq,
                         int16_t uLocalTimes, int32_t lLocalSize, int16_t uRemoteTimes,
                         int32_t lRemoteSize) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(lSendMaxMsgSize), Arg(uSendFreq),
                          Arg(uLocalTimes), Arg(lLocalSize), Arg(uRemoteTimes), Arg(lRemoteSize)});
  }
  int16_t ModifyUserPwdPolicy(BSTR pstrUser, BSTR pstrDomain, int16_t uChgPwd,
                              int16_t uExpiryDays) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(uChgPwd), Arg(uExpiryDays)});
  }
  int16_t ModifyUserAccess(BSTR pstrUser, BSTR pstrDomain, int16_t uSevice, int16_t uControl,
                           BSTR pstrIPList) override {
    return Hit(__func__,
               {Arg(pstrUser), Arg(pstrDomain), Arg(uSevice), Arg(uControl), Arg(pstrIPList)});
  }
  int16_t DeleteUser(BSTR pstrUser, BSTR pstrDomain) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain)});
  }
  int16_t ChangePassword(BSTR pstrUser, BSTR pstrDomain, BSTR pstrOldPwd,
                         BSTR pstrNewPwd) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(pstrOldPwd), Arg(pstrNewPwd)});
  }
  int16_t CheckUser(BSTR pstrUser, BSTR pstrDomain) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain)});
  }
  int16_t Authenticate(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPass) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain), Arg(pstrPass)});
  }
  int16_t AddUserAlias(BSTR pstrAliasUser, BSTR pstrDomain, BSTR pstrRealMailbox) override {
    return Hit(__func__, {Arg(pstrAliasUser), Arg(pstrDomain), Arg(pstrRealMailbox)});
  }
  int16_t DeleteUserAlias(BSTR pstrAliasUser, BSTR pstrDomain) override {
    return Hit(__func__, {Arg(pstrAliasUser), Arg(pstrDomain)});
  }
  // The short stands between two texts, so the row is "sssshs"; placing it last would pass a list
  // where the number belongs.
  int16_t AddGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription, BSTR pstrMemberList,
                   int16_t uRight, BSTR pstrSenderList) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrDescription), Arg(pstrMemberList),
                          Arg(uRight), Arg(pstrSenderList)});
  }
  int16_t ModifyGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription, BSTR pstrMemberList,
                      int16_t uRight, BSTR pstrSenderList) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrDescription), Arg(pstrMemberList),
                          Arg(uRight), Arg(pstrSenderList)});
  }
  int16_t ModifyGroup1(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup, BSTR pstrManager,
                       int16_t uVisual, int16_t uSender) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrSubGroup), Arg(pstrManager),
                          Arg(uVisual), Arg(uSender)});
  }
  int16_t ModifyGroup2(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrSubGroup)});
  }
  int16_t ModifyGroup3(BSTR pstrName, BSTR pstrDomain, int16_t uOrder, int16_t uSortby) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(uOrder), Arg(uSortby)});
  }
  int16_t DeleteGroup(BSTR pstrName, BSTR pstrDomain) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain)});
  }
  // The second text is the password and not a domain, unlike in the other user methods.
  int16_t AddAdminUser(BSTR pstrUser, BSTR pstrPass, int16_t uUserType,
                       BSTR pstrAdminRange) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrPass), Arg(uUserType), Arg(pstrAdminRange)});
  }
  int16_t DeleteAdminUser(BSTR pstrUser) override { return Hit(__func__, {Arg(pstrUser)}); }
  BSTR GetFolderMsgCount(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPasswd, BSTR pstrFolder,
                         int16_t uOnlyNew) override {
    Hit(__func__,
        {Arg(pstrUser), Arg(pstrDomain), Arg(pstrPasswd), Arg(pstrFolder), Arg(uOnlyNew)});
    return BstrFromUtf8(__func__);
  }
  int16_t GetUserStatus(BSTR pstrUser, BSTR pstrDomain) override {
    return Hit(__func__, {Arg(pstrUser), Arg(pstrDomain)});
  }
  BSTR GetGroupMember(BSTR pstrName, BSTR pstrDomain) override {
    Hit(__func__, {Arg(pstrName), Arg(pstrDomain)});
    return BstrFromUtf8(__func__);
  }
  BSTR GetGroupChildren(BSTR pstrName, BSTR pstrDomain) override {
    Hit(__func__, {Arg(pstrName), Arg(pstrDomain)});
    return BstrFromUtf8(__func__);
  }
  int16_t AddGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrMember)});
  }
  int16_t DelGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) override {
    return Hit(__func__, {Arg(pstrName), Arg(pstrDomain), Arg(pstrMember)});
  }
  BSTR GetAllGroups(BSTR pstrDomain) override {
    Hit(__func__, {Arg(pstrDomain)});
    return BstrFromUtf8(__func__);
  }
  BSTR GetGroupsOfUser(BSTR pstrUser, BSTR pstrDomain) override {
    Hit(__func__, {Arg(pstrUser), Arg(pstrDomain)});
    return BstrFromUtf8(__func__);
  }
  BSTR GetAllUsers(BSTR pstrDomain) override {
    Hit(__func__, {Arg(pstrDomain)});
    return BstrFromUtf8(__func__);
  }
  BSTR GetAllDomains() override {
    Hit(__func__, {});
    return BstrFromUtf8(__func__);
  }

 private:
  // The overload is picked by the declared parameter type, so the text records the type along with
  // the value: 101 becomes "short 101" or "long 101". A null BSTR is written as "<null>" to keep
  // it apart from an empty string.
  static std::string Arg(BSTR b) { return b ? BstrToUtf8(b) : "<null>"; }
  static std::string Arg(int16_t v) { return "short " + std::to_string(v); }
  static std::string Arg(int32_t v) { return "long " + std::to_string(v); }
  // Keeps only the latest call, so a test uses a new Recorder for each one. The fixed 42 lets the
  // test see that a method's return value arrives in the result variant.
  int16_t Hit(const char* name, std::vector<std::string> a) {
    method = name;
    args = std::move(a);
    return 42;
  }
};

// Describes one interface method; the letters in params stand in the order of the C++ parameters,
// and their number is the argument count a call must have.
struct MethodRow {
  const char* name;
  const char* params;  // s BSTR, h short, l long or int
  char result;         // v none, h short, s BSTR
};
// The order is part of the contract: the row at index i has DISPID 0x60020000 + i. AddDomain at
// index 2 is 0x60020002, ModifyDomainRight2 at index 7 is 0x60020007, and GetAllDomains at index
// 51 is 0x60020033. A row inserted in the middle shifts every later id and with it the literal ids
// used in the tests below.
const MethodRow kMethods[] = {
    {"InitControl", "s", 'v'},
    {"GetDBPath", "", 's'},
    {"AddDomain", "s", 'h'},
    {"ModifyDomain", "ssssshh", 'h'},
    {"ModifyDomainStorage", "sllll", 'h'},
    {"ModifyDomainRight", "slhhhhhhh", 'h'},
    {"ModifyDomainRight1", "shhhhhh", 'h'},
    {"ModifyDomainRight2", "shh", 'h'},
    {"ModifyDomainSendRecv", "shhss", 'h'},
    {"ModifyDomainFlow", "slhhlhl", 'h'},
    {"ModifyDomainPwdPolicy", "shhhh", 'h'},
    {"ModifyDomainLimit", "shhhhlh", 'h'},
    {"DeleteDomain", "s", 'h'},
    {"AddDomainAlias", "ss", 'h'},
    {"DeleteDomainAlias", "s", 'h'},
    {"AddUser", "sss", 'h'},
    {"ModifyUser", "ssssss", 'h'},
    {"ModifyUser1", "sssssss", 'h'},
    {"ModifyUserStatus", "ssh", 'h'},
    {"ModifyUserAuthType", "ssh", 'h'},
    {"ModifyUserQuota", "sslhhll", 'h'},
    {"ModifyUserRight", "sslhhhhhhh", 'h'},
    {"ModifyUserRight1", "sshhhhhh", 'h'},
    {"ModifyUserRight2", "sshh", 'h'},
    {"ModifyUserSendRecv", "sshhss", 'h'},
    {"ModifyUserFlow", "sslhhlhl", 'h'},
    {"ModifyUserPwdPolicy", "sshh", 'h'},
    {"ModifyUserAccess", "sshhs", 'h'},
    {"DeleteUser", "ss", 'h'},
    {"ChangePassword", "ssss", 'h'},
    {"CheckUser", "ss", 'h'},
    {"Authenticate", "sss", 'h'},
    {"AddUserAlias", "sss", 'h'},
    {"DeleteUserAlias", "ss", 'h'},
    {"AddGroup", "sssshs", 'h'},
    {"ModifyGroup", "sssshs", 'h'},
    {"ModifyGroup1", "sssshh", 'h'},
    {"ModifyGroup2", "sss", 'h'},
    {"ModifyGroup3", "sshh", 'h'},
    {"DeleteGroup", "ss", 'h'},
    {"AddAdminUser", "sshs", 'h'},
    {"DeleteAdminUser", "s", 'h'},
    {"GetFolderMsgCount", "ssssh", 's'},
    {"GetUserStatus", "ss", 'h'},
    {"GetGroupMember", "ss", 's'},
    {"GetGroupChildren", "ss", 's'},
    {"AddGroupMember", "sss", 'h'},
    {"DelGroupMember", "sss", 'h'},
    {"GetAllGroups", "s", 's'},
    {"GetGroupsOfUser", "ss", 's'},
    {"GetAllUsers", "s", 's'},
    {"GetAllDomains", "", 's'},
};

// Arguments as a script gives them: every one a text ("100", "101", ...).
std::vector<VARIANT> TextArgs(size_t n, int first = 100) {
  // The numbers rise by one from first, so each argument is unique within its call and a mix-up of
  // two positions shows in the recorded values.
  std::vector<VARIANT> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i].vt = VT_BSTR;
    // Each string is allocated here and owned by the vector's entry. The caller has to pass the
    // vector to Clear, as destroying the vector alone is not relied on to free them.
    v[i].bstrVal = BstrFromUtf8(std::to_string(first + static_cast<int>(i)));
  }
  return v;
}
void Clear(std::vector<VARIANT>& v) {
  for (auto& x : v) VariantClear(&x);
}

// Goes through the table once per row, checking the id, the name, the converted arguments and the
// type of the result. The arguments start as texts, so the numeric parameters also exercise the
// conversion from text.
TEST(CorvielDispatch, EveryDispIdReachesTheMethodOfItsPositionWithItsArgumentsInOrder) {
  const DispTable<IMailDBInterface>& table = CMailDBInterface::MethodTable();
  // Has to stop the test on failure, because the loop indexes table.entries by the length of
  // kMethods.
  ASSERT_EQ(table.count, std::size(kMethods));
  for (size_t i = 0; i < std::size(kMethods); ++i) {
    const MethodRow& m = kMethods[i];
    SCOPED_TRACE(m.name);
    const DISPID id = 0x60020000 + static_cast<DISPID>(i);
    EXPECT_EQ(table.entries[i].id, id);
    EXPECT_STREQ(table.entries[i].name, m.name);

    const size_t n = std::strlen(m.params);
    std::vector<VARIANT> args = TextArgs(n);
    // The arguments lie in the order of the parameters, first one first. Windows' own
    // IDispatch::Invoke expects them reversed, so code carried over from there would have to turn
    // them round.
    DISPPARAMS params{args.data(), static_cast<uint32_t>(n)};
    Recorder rec;
    VARIANT result;
    // The cast gives DispInvoke the interface type for which the table is declared rather than the
    // Recorder type.
    ASSERT_EQ(DispInvoke(table, static_cast<IMailDBInterface*>(&rec), id, DISPATCH_METHOD, &params,
                         &result),
              S_OK);
    // Clearing before the comparison is possible because the recorder holds std::string copies and
    // no BSTR from the call.
    Clear(args);
    EXPECT_EQ(rec.method, m.name);
    std::vector<std::string> expected;
    for (size_t k = 0; k < n; ++k) {
      const std::string v = std::to_string(100 + k);
      // For ModifyDomainRight2 with "shh" the expected list is "100", "short 101", "short 102".
      expected.push_back(m.params[k] == 's' ? v : m.params[k] == 'h' ? "short " + v : "long " + v);
    }
    EXPECT_EQ(rec.args, expected);
    if (m.result == 'v') {
      EXPECT_EQ(result.vt, VT_EMPTY);
    } else if (m.result == 'h') {
      EXPECT_EQ(result.vt, VT_I2);
      EXPECT_EQ(result.iVal, 42);
    } else {
      // Only a VT_BSTR variant has a valid bstrVal, so the test must end here when the type is
      // different.
      ASSERT_EQ(result.vt, VT_BSTR);
      EXPECT_EQ(BstrToUtf8(result.bstrVal), m.name);
    }
    // Frees the BSTR of the text methods; for the other results there is nothing to free.
    VariantClear(&result);
  }
}

// Checks that a faulty call is answered by an HRESULT alone, with the method never entered.
TEST(CorvielDispatch, WrongCountsAndTypesAreRefusedBeforeTheMethodRuns) {
  const DispTable<IMailDBInterface>& table = CMailDBInterface::MethodTable();
  // Runs one call and releases both the arguments and the result before returning, whether the
  // call was accepted or refused, so the cases need no cleanup of their own.
  auto call = [&](DISPID id, std::vector<VARIANT> args, Recorder& rec) {
    DISPPARAMS params{args.data(), static_cast<uint32_t>(args.size())};
    VARIANT result;
    HRESULT hr = DispInvoke(table, static_cast<IMailDBInterface*>(&rec), id, DISPATCH_METHOD,
                            &params, &result);
    Clear(args);
    VariantClear(&result);
    return hr;
  };
  auto text = [](std::vector<std::string> words) {
    std::vector<VARIANT> v(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      v[i].vt = VT_BSTR;
      v[i].bstrVal = BstrFromUtf8(words[i]);
    }
    return v;
  };
  struct Case {
    const char* what;
    DISPID id;
    std::vector<std::string> args;
    HRESULT hr;
  };
  // The two overflow rows lie beyond the limits 32767 for a short and 2147483647 for a long, and
  // are told apart from a word that is no number at all. 0x60020034 is one past the last method,
  // index 51. GetAllDomains takes nothing, so a single argument is already too many.
  const Case cases[] = {
      {"AddDomain with two", 0x60020002, {"a.org", "b.org"}, DISP_E_BADPARAMCOUNT},
      {"AddDomain with none", 0x60020002, {}, DISP_E_BADPARAMCOUNT},
      {"GetAllDomains with one", 0x60020033, {"x"}, DISP_E_BADPARAMCOUNT},
      {"short from a word", 0x60020007, {"a.org", "abc", "1"}, DISP_E_TYPEMISMATCH},
      {"short too wide", 0x60020007, {"a.org", "40000", "1"}, DISP_E_OVERFLOW},
      {"long too wide", 0x60020004, {"a.org", "99999999999", "1", "1", "1"}, DISP_E_OVERFLOW},
      {"no such DISPID", 0x60020034, {}, DISP_E_MEMBERNOTFOUND},
  };
  // The bad value is never the first argument: "a.org" converts well and the second one fails. The
  // empty method name therefore shows that all arguments are converted before the call is made.
  for (const Case& c : cases) {
    Recorder rec;
    EXPECT_EQ(call(c.id, text(c.args), rec), c.hr) << c.what;
    EXPECT_EQ(rec.method, "") << c.what;
  }
  // Numbers may also come as numbers, and the last short at its limit passes.
  Recorder rec;
  std::vector<VARIANT> v = text({"a.org"});
  v.resize(3);
  // A 32-bit number is given where a short is wanted. It is accepted because -32768 is the lowest
  // value a short can hold; the 32767 after it is the highest.
  v[1].vt = VT_I4;
  v[1].lVal = -32768;
  v[2].vt = VT_I2;
  v[2].iVal = 32767;
  EXPECT_EQ(call(0x60020007, v, rec), S_OK);
  EXPECT_EQ(rec.args, (std::vector<std::string>{"a.org", "short -32768", "short 32767"}));
}

// Asks the real server object, where the dispatch tests above used the table with a recorder. Each
// name is sent in capitals, "ADDDOMAIN" for AddDomain, and must give the id of its position.
TEST_F(CorvielTest, ScriptNamesResolveWithoutRegardToCase) {
  IMailDBInterface* o = NewObject();
  ASSERT_NE(o, nullptr);
  for (size_t i = 0; i < std::size(kMethods); ++i) {
    std::string upper = kMethods[i].name;
    // toupper is undefined for negative values, which a plain char can have, hence the step
    // through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Bstr name(upper);
    const OLECHAR* names[] = {name};
    // Reset for each name; 0 is not one of the ids, so a lookup that wrote nothing could not pass
    // with the id of the row before.
    DISPID id = 0;
    EXPECT_EQ(o->GetIDsOfNames(names, 1, &id), S_OK) << upper;
    EXPECT_EQ(id, 0x60020000 + static_cast<DISPID>(i)) << upper;
  }
}

// Every method of the server object with a null BSTR in every text argument: the empty-argument
// answer, and no database file is made for it.
TEST_F(CorvielTest, NullTextsAreEmptyArgumentsInEveryMethod) {
  IMailDBInterface* o = Init();
  ASSERT_NE(o, nullptr);
  IDispatch* d = o;
  // The listing is taken after Init, so that files which exist by then are not blamed on the calls
  // that follow.
  const std::vector<std::string> files = DataFiles();  // InitControl's own look at the domain table
  // Holds the answers that are compared word for word. GetFolderMsgCount and GetAllUsers are not
  // listed, so only the type of their result is checked. GetDBPath has no argument and answers
  // with the folder set by Init.
  const std::map<std::string, std::string> texts = {{"GetGroupMember", "ERROR: name is empty"},
                                                    {"GetGroupChildren", "ERROR: name is empty"},
                                                    {"GetAllGroups", "ERROR: user is empty"},
                                                    {"GetGroupsOfUser", "ERROR: user is empty"},
                                                    {"GetDBPath", prog_}};
  for (const MethodRow& m : kMethods) {
    const std::string name = m.name;
    // InitControl returns nothing, which neither branch below covers, and it sets the folder
    // GetDBPath is compared with. GetAllDomains has no text argument that could be null.
    if (name == "InitControl" || name == "GetAllDomains") continue;
    SCOPED_TRACE(name);
    const size_t n = std::strlen(m.params);
    std::vector<VARIANT> args(n);
    for (size_t k = 0; k < n; ++k) {
      VariantInit(&args[k]);
      if (m.params[k] == 's') {
        args[k].vt = VT_BSTR;  // a null BSTR
      } else {
        // Long parameters are given a short as well, which the conversion widens. The value 1 is
        // valid for every number, so only the empty texts can cause a refusal.
        args[k].vt = VT_I2;
        args[k].iVal = 1;
      }
    }
    VARIANT r;
    VariantInit(&r);
    // The call itself succeeds with S_OK even though the method refuses its arguments; the refusal
    // is found in the returned value.
    ASSERT_EQ(DispCallByName(d, m.name, args.data(), static_cast<uint32_t>(n), &r), S_OK);
    if (m.result == 's') {
      ASSERT_EQ(r.vt, VT_BSTR);
      if (texts.count(name)) {
        EXPECT_EQ(BstrToUtf8(r.bstrVal), texts.at(name));
      }
    } else {
      ASSERT_EQ(r.vt, VT_I2);
      // An empty argument is status 1 throughout, except that GetUserStatus reports it as -1.
      EXPECT_EQ(r.iVal, name == "GetUserStatus" ? -1 : 1);
    }
    VariantClear(&r);
  }
  EXPECT_EQ(DataFiles(), files);

  // The C++ interface takes null the same way.
  EXPECT_EQ(o->AddDomain(nullptr), 1);
  // Only the name is required here: a null domain and null lists are accepted and the group is
  // created.
  EXPECT_EQ(o->AddGroup(Bstr("sales"), nullptr, nullptr, nullptr, 0, nullptr), 0);
  // The null member list must be stored as an empty text and not as SQL NULL, for which the query
  // would give "0".
  EXPECT_EQ(SqlValue("mailgroup.db", "SELECT memberlist IS NOT NULL FROM mailgroup"), "1");
}

// One object goes through all the rows, so each InitControl call must also replace the folder left
// by the row before.
TEST_F(CorvielTest, InitControlTakesTheRegistryFolderWhenTheArgumentIsEmpty) {
  const std::string key = "SOFTWARE\\Sorrel Velmora\\Server";
  // prog_ ends in a slash; cutting the last character gives the form without it.
  const std::string bare = prog_.substr(0, prog_.size() - 1);
  IMailDBInterface* o = NewObject();
  ASSERT_NE(o, nullptr);
  struct Case {
    const char* what;
    std::string registry;  // "" = no value
    std::string argument;
    std::string expected;
  };
  // An argument wins over the registry, which is why "/elsewhere" never shows up in an expected
  // value. A missing final slash is added, but with no folder from either source the answer is
  // empty and not "/".
  const Case cases[] = {
      {"registry without final /", bare, "", prog_},
      {"registry with final /", prog_, "", prog_},
      {"argument with final /", "/elsewhere", prog_, prog_},
      {"argument without final /", "/elsewhere", bare, prog_},
      {"neither", "", "", ""},
  };
  for (const Case& c : cases) {
    // The value written by an earlier row would still be there, so the row without one has to
    // delete it.
    if (c.registry.empty())
      platform::RegDeleteValue(HKEY_LOCAL_MACHINE, key, "ProgPath");
    else
      ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "ProgPath", c.registry));
    o->InitControl(Bstr(c.argument));
    EXPECT_EQ(Take(o->GetDBPath()), c.expected) << c.what;
  }
}

// Runs as a script and not on an object in this process, because the folder is process-wide state
// and an earlier test may already have set it.
TEST_F(CorvielTest, GetDBPathIsEmptyBeforeInitControl) {
  testproc::Result r = Script("GetDBPath\nInitControl " + prog_ + "\nGetDBPath\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The leading empty line is the answer of the first GetDBPath. InitControl prints nothing, so
  // the folder follows directly.
  EXPECT_EQ(r.out, "\n" + prog_ + "\n");
}

TEST_F(CorvielTest, ALongProgramFolderIsHeldWhole) {
  // The path grows by 41 characters a round, a slash and 40 letters, until it has at least 300.
  // Many short folders are used because file systems limit the length of a single name.
  std::string deep = home_.Dir();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  // The data folder is created beforehand, as the database file is expected in it.
  std::filesystem::create_directories(deep + "/data");
  IMailDBInterface* o = NewObject();
  ASSERT_NE(o, nullptr);
  o->InitControl(Bstr(deep));
  EXPECT_EQ(Take(o->GetDBPath()), deep + "/");
  EXPECT_EQ(o->AddDomain(Bstr("example.org")), 0);
  // GetDBPath returning the long path does not prove that files are opened with it; the existing
  // domain.db does.
  EXPECT_TRUE(std::filesystem::exists(deep + "/data/domain.db"));
  EXPECT_EQ(Take(o->GetAllDomains()), "example.org");
}

// Two script runs share nothing but the database. The second adds no domain, so it can know the
// primary one, First.org, only from what InitControl finds there.
TEST_F(CorvielTest, InitControlFindsThePrimaryDomainOfAnExistingDatabase) {
  ASSERT_EQ(Script("InitControl " + prog_ + "\nAddDomain First.org\nAddDomain second.org\n").status,
            0);
  testproc::Result r = Script("InitControl " + prog_ +
                              "\nAddGroup team '' '' 'bob@FIRST.ORG;ann@second.org' 0 ''\n" +
                              "GetGroupMember team ''\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The 0 is the status of AddGroup, followed by the answer of GetGroupMember.
  EXPECT_EQ(r.out, "0\nbob;ann@second.org\n");
}

}  // namespace
