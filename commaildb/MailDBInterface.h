// CMailDBInterface: the MailDBInterface object of Corviel. It holds no state of its own:
// every method converts its arguments at the boundary (Boundary.h), makes the stores it needs
// for the one call and returns a status or a text. The methods live by group in
// CorvielDomains.cpp, CorvielGroups.cpp, CorvielAdmins.cpp, CorvielUsers.cpp,
// CorvielAuth.cpp and CorvielSettings.cpp; the frame (IUnknown, IDispatch, InitControl,
// GetDBPath) in MailDBInterface.cpp.
#pragma once

#include <vector>

#include "commaildb/IMailDBInterface.h"
#include "platform/com/ComModule.h"
#include "platform/com/Dispatch.h"

// Final, so no subclass can alter the identity that QueryInterface hands out. The reference
// counting base is inherited privately: outside code cannot convert to it or touch the count
// except through AddRef and Release. Each override must match the interface to the exact integer
// width, since int16_t and int32_t parameters are mixed; the override keyword turns a mismatch
// into a compile error instead of a new overload.
class CMailDBInterface final : public IMailDBInterface, private CComObjectRoot {
 public:
  // Explicit, so a module is never turned into an object by accident. The module is taken by
  // reference and passed to the counting base; in this library it is the one static module that
  // the entry points share.
  explicit CMailDBInterface(CComModule& module) : CComObjectRoot(module) {}

  // IUnknown, IDispatch
  HRESULT QueryInterface(const IID& iid, void** out) override;
  // The interface leaves AddRef and Release open and the private base counts under other names, so
  // these two forwarders join them.
  ULONG AddRef() override { return InternalAddRef(); }
  // The object may be gone when this returns, so a caller must not use the pointer again unless it
  // holds another reference.
  ULONG Release() override { return InternalRelease(); }
  // Shorter than the method of the same name on Windows: there is no interface identifier and no
  // locale argument, so names are looked up the same way for every caller.
  HRESULT GetIDsOfNames(const OLECHAR* const* names, uint32_t count, DISPID* ids) override;
  // Table rows point at members of the interface, so a call by DISPID goes through the vtable and
  // ends in the overrides below, just like a direct C++ call.
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override;

  // The 52 methods in interface order, DISPID 0x60020000 + position.
  static const DispTable<IMailDBInterface>& MethodTable();

  // IMailDBInterface

  void InitControl(BSTR pstrProgPath) override;
  BSTR GetDBPath() override;
  // The domain and domain alias methods take positions 2 to 14, DISPIDs 0x60020002 to 0x6002000E.
  // The domain name is the first argument throughout, and for the alias methods that is the alias.
  int16_t AddDomain(BSTR pstrDomain) override;
  int16_t ModifyDomain(BSTR pstrDomain, BSTR pstrNTDomain, BSTR pstrHost, BSTR pstrIP,
                       BSTR pstrAdmin, int16_t uRegister, int16_t uConfirm) override;
  int16_t ModifyDomainStorage(BSTR pstrDomain, int32_t lMailboxStorage, int32_t iMailboxTotal,
                              int32_t lNetStoreStorage, int32_t lMinMailboxQuota) override;
  int16_t ModifyDomainRight(BSTR pstrDomain, int32_t lExpireTime, int16_t uPop3Control,
                            int16_t uImapControl, int16_t uWebmailControl, int16_t uNetStoreControl,
                            int16_t uCalendarControl, int16_t uNotebookControl,
                            int16_t uExternalPop3) override;
  int16_t ModifyDomainRight1(BSTR pstrDomain, int16_t uModifyUserInfo, int16_t uExternalPop3,
                             int16_t uAutoForward, int16_t uAutoReply, int16_t uSpamControl,
                             int16_t uPublicContact) override;
  int16_t ModifyDomainRight2(BSTR pstrDomain, int16_t uSmsNotify, int16_t uSendSms) override;
  int16_t ModifyDomainSendRecv(BSTR pstrDomain, int16_t uSendControl, int16_t uRecvControl,
                               BSTR pstrSendDomainList, BSTR pstrRecvDomainList) override;
  int16_t ModifyDomainFlow(BSTR pstrDomain, int32_t lSendMaxMsgSize, int16_t uSendFreq,
                           int16_t uLocalTimes, int32_t lLocalSize, int16_t uRemoteTimes,
                           int32_t lRemoteSize) override;
  int16_t ModifyDomainPwdPolicy(BSTR pstrDomain, int16_t uChgPwd, int16_t uExpiryDays,
                                int16_t uPwdLength, int16_t uPwdStrength) override;
  int16_t ModifyDomainLimit(BSTR pstrDomain, int16_t uSignatureNum, int16_t uAddressNum,
                            int16_t uMailFilterNum, int16_t uExternalMailNum,
                            int32_t lMaxPop3MailSize, int16_t uMaxPop3MailTotal) override;
  int16_t DeleteDomain(BSTR pstrDomain) override;
  int16_t AddDomainAlias(BSTR pstrAliasDomain, BSTR pstrRealDomain) override;
  int16_t DeleteDomainAlias(BSTR pstrAliasDomain) override;
  // The user methods, with passwords and user aliases, take positions 15 to 33, DISPIDs 0x6002000F
  // to 0x60020021.
  int16_t AddUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPassword) override;
  int16_t ModifyUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrFullName, BSTR pstrDescription,
                     BSTR pstrOrganizationUnit, BSTR pstrOffice) override;
  int16_t ModifyUser1(BSTR pstrUser, BSTR pstrDomain, BSTR pstrMobile, BSTR pstrHomePhone,
                      BSTR pstrHomeAddress, BSTR pstrJobTitle, BSTR pstrOfficePhone) override;
  int16_t ModifyUserStatus(BSTR pstrUser, BSTR pstrDomain, int16_t uStatus) override;
  int16_t ModifyUserAuthType(BSTR pstrUser, BSTR pstrDomain, int16_t uAuthType) override;
  int16_t ModifyUserQuota(BSTR pstrUser, BSTR pstrDomain, int32_t lMailQuota,
                          int16_t iMailTotalLimit, int16_t iWarningLimit, int32_t lNetStoreQuota,
                          int32_t iNetStoreTotalLimit) override;
  // Same parameters as ModifyDomainRight with the user put in front, so a change to one signature
  // usually calls for the other to be looked at.
  int16_t ModifyUserRight(BSTR pstrUser, BSTR pstrDomain, int32_t lExpireTime, int16_t uPop3Control,
                          int16_t uImapControl, int16_t uWebmailControl, int16_t uNetStoreControl,
                          int16_t uCalendarControl, int16_t uNotebookControl,
                          int16_t uExternalPop3) override;
  int16_t ModifyUserRight1(BSTR pstrUser, BSTR pstrDomain, int16_t uModifyUserInfo,
                           int16_t uExternalPop3, int16_t uAutoForward, int16_t uAutoReply,
                           int16_t uSpamControl, int16_t uPublicContact) override;
  int16_t ModifyUserRight2(BSTR pstrUser, BSTR pstrDomain, int16_t uSmsNotify,
                           int16_t uSendSms) override;
  int16_t ModifyUserSendRecv(BSTR pstrUser, BSTR pstrDomain, int16_t uSendControl,
                             int16_t uRecvControl, BSTR pstrSendDomainList,
                             BSTR pstrRecvDomainList) override;
  int16_t ModifyUserFlow(BSTR pstrUser, BSTR pstrDomain, int32_t lSendMaxMsgSize, int16_t uSendFreq,
                         int16_t uLocalTimes, int32_t lLocalSize, int16_t uRemoteTimes,
                         int32_t lRemoteSize) override;
  int16_t ModifyUserPwdPolicy(BSTR pstrUser, BSTR pstrDomain, int16_t uChgPwd,
                              int16_t uExpiryDays) override;
  int16_t ModifyUserAccess(BSTR pstrUser, BSTR pstrDomain, int16_t uSevice, int16_t uControl,
                           BSTR pstrIPList) override;
  int16_t DeleteUser(BSTR pstrUser, BSTR pstrDomain) override;
  // Old password before new: both have the same type, so a swap compiles.
  int16_t ChangePassword(BSTR pstrUser, BSTR pstrDomain, BSTR pstrOldPwd, BSTR pstrNewPwd) override;
  int16_t CheckUser(BSTR pstrUser, BSTR pstrDomain) override;
  int16_t Authenticate(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPass) override;
  int16_t AddUserAlias(BSTR pstrAliasUser, BSTR pstrDomain, BSTR pstrRealMailbox) override;
  int16_t DeleteUserAlias(BSTR pstrAliasUser, BSTR pstrDomain) override;
  // Groups take positions 34 to 39, DISPIDs 0x60020022 to 0x60020027. AddGroup and ModifyGroup
  // have identical parameter lists, so code that fills one call can serve the other.
  int16_t AddGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription, BSTR pstrMemberList,
                   int16_t uRight, BSTR pstrSenderList) override;
  int16_t ModifyGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription, BSTR pstrMemberList,
                      int16_t uRight, BSTR pstrSenderList) override;
  int16_t ModifyGroup1(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup, BSTR pstrManager,
                       int16_t uVisual, int16_t uSender) override;
  int16_t ModifyGroup2(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup) override;
  int16_t ModifyGroup3(BSTR pstrName, BSTR pstrDomain, int16_t uOrder, int16_t uSortby) override;
  int16_t DeleteGroup(BSTR pstrName, BSTR pstrDomain) override;
  // Positions 40 and 41, DISPIDs 0x60020028 and 0x60020029.
  int16_t AddAdminUser(BSTR pstrUser, BSTR pstrPass, int16_t uUserType,
                       BSTR pstrAdminRange) override;
  int16_t DeleteAdminUser(BSTR pstrUser) override;
  // From here to the end come mostly queries, positions 42 to 51; AddGroupMember and
  // DelGroupMember, at 46 and 47, are the two that change data, which is why the group methods do
  // not form one unbroken range.
  BSTR GetFolderMsgCount(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPasswd, BSTR pstrFolder,
                         int16_t uOnlyNew) override;
  int16_t GetUserStatus(BSTR pstrUser, BSTR pstrDomain) override;
  BSTR GetGroupMember(BSTR pstrName, BSTR pstrDomain) override;
  BSTR GetGroupChildren(BSTR pstrName, BSTR pstrDomain) override;
  // Scripts must use the names as declared: "AddGroupMember" pairs with "DelGroupMember", while
  // the other removing methods spell out "Delete".
  int16_t AddGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) override;
  int16_t DelGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) override;
  BSTR GetAllGroups(BSTR pstrDomain) override;
  BSTR GetGroupsOfUser(BSTR pstrUser, BSTR pstrDomain) override;
  BSTR GetAllUsers(BSTR pstrDomain) override;
  // The last position, 51, DISPID 0x60020033.
  BSTR GetAllDomains() override;

 private:
  // Private, so an object cannot live on the stack or be deleted through this type. A virtual
  // destructor in a base, which the override keyword requires, still lets the object be destroyed
  // through that base.
  ~CMailDBInterface() override = default;
};
