// The IMailDBInterface interface of Corviel's MailDBInterface class, for C++ callers. Scripts
// reach the same methods by name through IDispatch (comhost).
//
// Every method gives its result as the call's value, never an HRESULT: a 16-bit status, a
// new BSTR the caller frees (null only when it could not be allocated; read it as empty), or
// nothing. "long" and "int" parameters are 32-bit. A null BSTR argument is the empty text.
#pragma once

#include <cstdint>

#include "platform/com/Com.h"

// {697C8706-421A-41B0-9C57-9F72B077034A}
inline constexpr CLSID CLSID_MailDBInterface = {
    0x697C8706, 0x421A, 0x41B0, {0x9C, 0x57, 0x9F, 0x72, 0xB0, 0x77, 0x03, 0x4A}};
// {7DC2BCA8-C1CE-4241-A9C4-1F1C19B2D1FE}
inline constexpr IID IID_IMailDBInterface = {
    0x7DC2BCA8, 0xC1CE, 0x4241, {0xA9, 0xC4, 0x1F, 0x1C, 0x19, 0xB2, 0xD1, 0xFE}};
// {B99C76A5-1AEF-478D-AC63-E61EC2BEF366}
inline constexpr GUID LIBID_CORVIELLib = {
    0xB99C76A5, 0x1AEF, 0x478D, {0xAC, 0x63, 0xE6, 0x1E, 0xC2, 0xBE, 0xF3, 0x66}};

// By COM convention the name ending in ".1" stands for one version of the class and the name
// without it for whichever version is current, so a script that creates "Corviel.MailDBInterface"
// need not change when the suffix does.
inline constexpr char kMailDBInterfaceProgId[] = "Corviel.MailDBInterface.1";
inline constexpr char kMailDBInterfaceVersionIndependentProgId[] = "Corviel.MailDBInterface";
inline constexpr char kMailDBInterfaceDescription[] = "MailDBInterface Class";

// Dispatch identifiers follow the declaration order: InitControl is kMailDBDispIdBase,
// GetAllDomains kMailDBDispIdBase + 51.
inline constexpr DISPID kMailDBDispIdBase = 0x60020000;
// Positions run from 0 to 51, so the last DISPID is 0x60020000 + 51 = 0x60020033. MethodTable
// checks its row count against this number at compile time, so a new method needs this raised and
// a row added together.
inline constexpr int kMailDBMethodCount = 52;

// Compiled C++ callers reach a method by its place in the vtable, so the declaration order is part
// of the contract: inserting, removing or moving a method sends callers that were not rebuilt to
// the wrong slot. A new method belongs after GetAllDomains, which also leaves the present dispatch
// identifiers as they are.
class IMailDBInterface : public IDispatch {
 public:
  // Returns nothing, so a caller learns of a folder that was not found only by asking GetDBPath.
  // The call acts on the whole process, not just on the object it is made through.
  virtual void InitControl(BSTR pstrProgPath) = 0;
  // Gives the server's program folder, not the path of a database; the text is empty while no
  // folder is set.
  virtual BSTR GetDBPath() = 0;
  // As usual for BSTR input parameters, the caller keeps ownership of the arguments and frees them
  // after the call; only a returned BSTR changes hands.
  virtual int16_t AddDomain(BSTR pstrDomain) = 0;
  // The "u" parameters are signed 16-bit in this and every other method: a C++ caller that passes
  // 40000 delivers 40000 - 65536 = -25536, so values must stay at 32767 or below.
  virtual int16_t ModifyDomain(BSTR pstrDomain, BSTR pstrNTDomain, BSTR pstrHost, BSTR pstrIP,
                               BSTR pstrAdmin, int16_t uRegister, int16_t uConfirm) = 0;
  virtual int16_t ModifyDomainStorage(BSTR pstrDomain, int32_t lMailboxStorage,
                                      int32_t iMailboxTotal, int32_t lNetStoreStorage,
                                      int32_t lMinMailboxQuota) = 0;
  // The last seven parameters share one type, so the compiler accepts them in any order; check
  // their sequence at each call.
  virtual int16_t ModifyDomainRight(BSTR pstrDomain, int32_t lExpireTime, int16_t uPop3Control,
                                    int16_t uImapControl, int16_t uWebmailControl,
                                    int16_t uNetStoreControl, int16_t uCalendarControl,
                                    int16_t uNotebookControl, int16_t uExternalPop3) = 0;
  // uExternalPop3 is a parameter of this method and of ModifyDomainRight; the two user-level
  // methods repeat that overlap.
  virtual int16_t ModifyDomainRight1(BSTR pstrDomain, int16_t uModifyUserInfo,
                                     int16_t uExternalPop3, int16_t uAutoForward,
                                     int16_t uAutoReply, int16_t uSpamControl,
                                     int16_t uPublicContact) = 0;
  virtual int16_t ModifyDomainRight2(BSTR pstrDomain, int16_t uSmsNotify, int16_t uSendSms) = 0;
  virtual int16_t ModifyDomainSendRecv(BSTR pstrDomain, int16_t uSendControl, int16_t uRecvControl,
                                       BSTR pstrSendDomainList, BSTR pstrRecvDomainList) = 0;
  virtual int16_t ModifyDomainFlow(BSTR pstrDomain, int32_t lSendMaxMsgSize, int16_t uSendFreq,
                                   int16_t uLocalTimes, int32_t lLocalSize, int16_t uRemoteTimes,
                                   int32_t lRemoteSize) = 0;
  // Password length and strength are set per domain only: ModifyUserPwdPolicy takes just uChgPwd
  // and uExpiryDays.
  virtual int16_t ModifyDomainPwdPolicy(BSTR pstrDomain, int16_t uChgPwd, int16_t uExpiryDays,
                                        int16_t uPwdLength, int16_t uPwdStrength) = 0;
  virtual int16_t ModifyDomainLimit(BSTR pstrDomain, int16_t uSignatureNum, int16_t uAddressNum,
                                    int16_t uMailFilterNum, int16_t uExternalMailNum,
                                    int32_t lMaxPop3MailSize, int16_t uMaxPop3MailTotal) = 0;
  virtual int16_t DeleteDomain(BSTR pstrDomain) = 0;
  // The alias comes first and the real domain second; both are BSTRs, so swapped arguments still
  // compile.
  virtual int16_t AddDomainAlias(BSTR pstrAliasDomain, BSTR pstrRealDomain) = 0;
  virtual int16_t DeleteDomainAlias(BSTR pstrAliasDomain) = 0;
  // User name and domain travel as two arguments, in that order, in the user methods that follow.
  virtual int16_t AddUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPassword) = 0;
  virtual int16_t ModifyUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrFullName,
                             BSTR pstrDescription, BSTR pstrOrganizationUnit, BSTR pstrOffice) = 0;
  virtual int16_t ModifyUser1(BSTR pstrUser, BSTR pstrDomain, BSTR pstrMobile, BSTR pstrHomePhone,
                              BSTR pstrHomeAddress, BSTR pstrJobTitle, BSTR pstrOfficePhone) = 0;
  virtual int16_t ModifyUserStatus(BSTR pstrUser, BSTR pstrDomain, int16_t uStatus) = 0;
  virtual int16_t ModifyUserAuthType(BSTR pstrUser, BSTR pstrDomain, int16_t uAuthType) = 0;
  // The prefix does not tell the width: iMailTotalLimit is 16-bit and ends at 32767, while
  // iNetStoreTotalLimit, with the same "i", is 32-bit.
  virtual int16_t ModifyUserQuota(BSTR pstrUser, BSTR pstrDomain, int32_t lMailQuota,
                                  int16_t iMailTotalLimit, int16_t iWarningLimit,
                                  int32_t lNetStoreQuota, int32_t iNetStoreTotalLimit) = 0;
  virtual int16_t ModifyUserRight(BSTR pstrUser, BSTR pstrDomain, int32_t lExpireTime,
                                  int16_t uPop3Control, int16_t uImapControl,
                                  int16_t uWebmailControl, int16_t uNetStoreControl,
                                  int16_t uCalendarControl, int16_t uNotebookControl,
                                  int16_t uExternalPop3) = 0;
  virtual int16_t ModifyUserRight1(BSTR pstrUser, BSTR pstrDomain, int16_t uModifyUserInfo,
                                   int16_t uExternalPop3, int16_t uAutoForward, int16_t uAutoReply,
                                   int16_t uSpamControl, int16_t uPublicContact) = 0;
  virtual int16_t ModifyUserRight2(BSTR pstrUser, BSTR pstrDomain, int16_t uSmsNotify,
                                   int16_t uSendSms) = 0;
  virtual int16_t ModifyUserSendRecv(BSTR pstrUser, BSTR pstrDomain, int16_t uSendControl,
                                     int16_t uRecvControl, BSTR pstrSendDomainList,
                                     BSTR pstrRecvDomainList) = 0;
  virtual int16_t ModifyUserFlow(BSTR pstrUser, BSTR pstrDomain, int32_t lSendMaxMsgSize,
                                 int16_t uSendFreq, int16_t uLocalTimes, int32_t lLocalSize,
                                 int16_t uRemoteTimes, int32_t lRemoteSize) = 0;
  virtual int16_t ModifyUserPwdPolicy(BSTR pstrUser, BSTR pstrDomain, int16_t uChgPwd,
                                      int16_t uExpiryDays) = 0;
  // Access by service and IP list is set per user; the domain methods have no counterpart.
  virtual int16_t ModifyUserAccess(BSTR pstrUser, BSTR pstrDomain, int16_t uSevice,
                                   int16_t uControl, BSTR pstrIPList) = 0;
  virtual int16_t DeleteUser(BSTR pstrUser, BSTR pstrDomain) = 0;
  virtual int16_t ChangePassword(BSTR pstrUser, BSTR pstrDomain, BSTR pstrOldPwd,
                                 BSTR pstrNewPwd) = 0;
  // Takes no password, unlike Authenticate, so its status can say nothing about one.
  virtual int16_t CheckUser(BSTR pstrUser, BSTR pstrDomain) = 0;
  virtual int16_t Authenticate(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPass) = 0;
  // Here the domain stands between the alias and its target, unlike in AddDomainAlias, where the
  // two are adjacent.
  virtual int16_t AddUserAlias(BSTR pstrAliasUser, BSTR pstrDomain, BSTR pstrRealMailbox) = 0;
  virtual int16_t DeleteUserAlias(BSTR pstrAliasUser, BSTR pstrDomain) = 0;
  virtual int16_t AddGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription,
                           BSTR pstrMemberList, int16_t uRight, BSTR pstrSenderList) = 0;
  virtual int16_t ModifyGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription,
                              BSTR pstrMemberList, int16_t uRight, BSTR pstrSenderList) = 0;
  // pstrSubGroup is taken both here and by ModifyGroup2, which sets it without needing a manager,
  // uVisual or uSender.
  virtual int16_t ModifyGroup1(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup, BSTR pstrManager,
                               int16_t uVisual, int16_t uSender) = 0;
  virtual int16_t ModifyGroup2(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup) = 0;
  virtual int16_t ModifyGroup3(BSTR pstrName, BSTR pstrDomain, int16_t uOrder, int16_t uSortby) = 0;
  virtual int16_t DeleteGroup(BSTR pstrName, BSTR pstrDomain) = 0;
  // Administrators are named without a domain, so the password is the second argument here and not
  // the third as in AddUser.
  virtual int16_t AddAdminUser(BSTR pstrUser, BSTR pstrPass, int16_t uUserType,
                               BSTR pstrAdminRange) = 0;
  virtual int16_t DeleteAdminUser(BSTR pstrUser) = 0;
  // The count comes back as text, so the caller has to convert it and free the BSTR.
  virtual BSTR GetFolderMsgCount(BSTR pstrUser, BSTR pstrDomain, BSTR pstrPasswd, BSTR pstrFolder,
                                 int16_t uOnlyNew) = 0;
  // The user's status and any failure have to share the single 16-bit result.
  virtual int16_t GetUserStatus(BSTR pstrUser, BSTR pstrDomain) = 0;
  virtual BSTR GetGroupMember(BSTR pstrName, BSTR pstrDomain) = 0;
  virtual BSTR GetGroupChildren(BSTR pstrName, BSTR pstrDomain) = 0;
  // Names one member, where ModifyGroup takes a whole member list.
  virtual int16_t AddGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) = 0;
  virtual int16_t DelGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) = 0;
  virtual BSTR GetAllGroups(BSTR pstrDomain) = 0;
  virtual BSTR GetGroupsOfUser(BSTR pstrUser, BSTR pstrDomain) = 0;
  virtual BSTR GetAllUsers(BSTR pstrDomain) = 0;
  virtual BSTR GetAllDomains() = 0;

 protected:
  // Protected, so code that holds only an interface pointer cannot delete the object; it gives up
  // its reference through Release.
  ~IMailDBInterface() = default;
};
