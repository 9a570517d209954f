// The mailbox settings and password methods of MailDBInterface.
#include "commaildb/Boundary.h"
#include "commaildb/CorvielUserHelpers.h"
#include "commaildb/MailDBInterface.h"
#include "commaildb/mailstore/SorrelLdap.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainCounters.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"

using namespace corviel;

namespace {

// Argument widths: a short or long into a wider number column is sign-extended; into an
// 8-bit switch it keeps its low 8 bits.
uint8_t Low8(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// The three switches stored as the inverse of their argument.
uint8_t Inverted(int16_t v) { return v == 0 ? 1 : 0; }
int64_t Kilobytes(int64_t bytes) { return bytes / 1024; }

// What a setter does after the row is read: its own checks and the fields (a non-zero
// result ends the call with that status before anything is written), then what follows a
// successful write.
enum class Mirror { kNone, kUpdate, kReplace };

template <class Set, class After>
int16_t ChangeUser(BSTR pstrUser, BSTR pstrDomain, int16_t writeFailed, Mirror mirror, Set&& set,
                   After&& after) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  if (user.empty()) return 1;
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return 1;
  UserRow row;
  {
    CMailUserDB users;
    if (!users.GetUser(user, domain, row)) return 2;
    if (int16_t status = set(row)) return status;
    if (!users.UpdateUser(row, false)) return writeFailed;
  }
  after(row);
  if (mirror == Mirror::kUpdate) {
    if (row.status == 0 && row.publicinfo == 1) {
      CSorrelLdap ldap;
      ldap.UpdateEntry(row, true);
    }
  } else if (mirror == Mirror::kReplace) {
    CSorrelLdap ldap;
    ldap.DeleteEntry(row.name, row.domain);
    if (row.status == 0 && row.publicinfo == 1) ldap.AddEntry(row);
  }
  return 0;
}

template <class Set>
int16_t ChangeUser(BSTR pstrUser, BSTR pstrDomain, Mirror mirror, Set&& set) {
  return ChangeUser(
      pstrUser, pstrDomain, 3, mirror,
      [&](UserRow& r) -> int16_t {
        set(r);
        return 0;
      },
      [](const UserRow&) {});
}

std::string Text(BSTR b, size_t width) { return CutUtf8(Utf8Arg(b), width); }

}  // namespace

int16_t CMailDBInterface::ModifyUser(BSTR pstrUser, BSTR pstrDomain, BSTR pstrFullName,
                                     BSTR pstrDescription, BSTR pstrOrganizationUnit,
                                     BSTR pstrOffice) {
  const std::string fullname = Text(pstrFullName, 128), description = Text(pstrDescription, 256),
                    company = Text(pstrOrganizationUnit, 256), office = Text(pstrOffice, 128);
  return ChangeUser(pstrUser, pstrDomain, Mirror::kUpdate, [&](UserRow& r) {
    r.fullname = fullname;
    r.description = description;
    r.company = company;
    r.office = office;
  });
}

int16_t CMailDBInterface::ModifyUser1(BSTR pstrUser, BSTR pstrDomain, BSTR pstrMobile,
                                      BSTR pstrHomePhone, BSTR pstrHomeAddress, BSTR pstrJobTitle,
                                      BSTR pstrOfficePhone) {
  const std::string mobile = Text(pstrMobile, 32), homephone = Text(pstrHomePhone, 32),
                    homeaddress = Text(pstrHomeAddress, 256), jobtitle = Text(pstrJobTitle, 128),
                    officephone = Text(pstrOfficePhone, 32);
  return ChangeUser(pstrUser, pstrDomain, Mirror::kUpdate, [&](UserRow& r) {
    r.mobile = mobile;
    r.homephone = homephone;
    r.homeaddress = homeaddress;
    r.jobtitle = jobtitle;
    r.officephone = officephone;
  });
}

int16_t CMailDBInterface::ModifyUserStatus(BSTR pstrUser, BSTR pstrDomain, int16_t uStatus) {
  const uint8_t status = uStatus >= 0 && uStatus <= 3 ? static_cast<uint8_t>(uStatus) : 0;
  return ChangeUser(pstrUser, pstrDomain, Mirror::kReplace, [&](UserRow& r) { r.status = status; });
}

int16_t CMailDBInterface::ModifyUserAuthType(BSTR pstrUser, BSTR pstrDomain, int16_t uAuthType) {
  const uint8_t type = uAuthType >= 0 && uAuthType <= 2 ? static_cast<uint8_t>(uAuthType) : 0;
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) { r.authtype = type; });
}

int16_t CMailDBInterface::ModifyUserQuota(BSTR pstrUser, BSTR pstrDomain, int32_t lMailQuota,
                                          int16_t iMailTotalLimit, int16_t iWarningLimit,
                                          int32_t lNetStoreQuota, int32_t iNetStoreTotalLimit) {
  const std::string domainArg = NameArg(pstrDomain);
  DomainRow drow;
  DomainCounterChange change;
  return ChangeUser(
      pstrUser, pstrDomain, 5, Mirror::kNone,
      [&](UserRow& r) -> int16_t {
        const int64_t newMailKb = Kilobytes(lMailQuota), newNetKb = Kilobytes(lNetStoreQuota);
        const int64_t oldMailKb = Kilobytes(static_cast<int64_t>(r.mailquota));
        const int64_t oldNetKb = r.netdiskcontrol ? Kilobytes(static_cast<int64_t>(r.ftpquota)) : 0;
        {
          CDomainDB domains;
          if (!domains.GetDomain(domainArg.empty() ? GetPrimaryDomainName() : domainArg, drow))
            return 3;
        }
        if (drow.mailboxstorage != 0 &&
            drow.usedmailboxstorage + newMailKb - oldMailKb > drow.mailboxstorage)
          return 4;
        if (r.netdiskcontrol && drow.netdiskstorage != 0 &&
            drow.usednetdiskstorage + newNetKb - oldNetKb > drow.netdiskstorage)
          return 4;
        change.mailKb = newMailKb - oldMailKb;
        if (r.netdiskcontrol) change.netKb = newNetKb - oldNetKb;
        r.mailquota = static_cast<uint64_t>(static_cast<int64_t>(lMailQuota));
        r.mailcount = iMailTotalLimit;
        r.warninglimit = iWarningLimit;
        r.ftpquota = static_cast<uint64_t>(static_cast<int64_t>(lNetStoreQuota));
        r.ftpcount = iNetStoreTotalLimit;
        return 0;
      },
      [&](const UserRow&) { AdjustDomainCounters(drow, change); });
}

int16_t CMailDBInterface::ModifyUserRight(BSTR pstrUser, BSTR pstrDomain, int32_t lExpireTime,
                                          int16_t uPop3Control, int16_t uImapControl,
                                          int16_t uWebmailControl, int16_t uNetStoreControl,
                                          int16_t uCalendarControl, int16_t uNotebookControl,
                                          int16_t uExternalPop3) {
  const std::string domainArg = NameArg(pstrDomain);
  const uint8_t net = Inverted(uNetStoreControl), calendar = Inverted(uCalendarControl),
                notebook = Inverted(uNotebookControl);
  DomainRow drow;
  DomainCounterChange change;
  return ChangeUser(
      pstrUser, pstrDomain, 5, Mirror::kNone,
      [&](UserRow& r) -> int16_t {
        if (r.netdiskcontrol != net) {
          {
            CDomainDB domains;
            if (!domains.GetDomain(domainArg.empty() ? GetPrimaryDomainName() : domainArg, drow))
              return 3;
          }
          const int64_t netKb = Kilobytes(static_cast<int64_t>(r.ftpquota));
          if (net == 0 && drow.netdiskstorage != 0 &&
              drow.usednetdiskstorage + netKb > drow.netdiskstorage)
            return 4;
          // A set switch counts the mailbox's net-store quota against the domain.
          change.netKb = net ? netKb : -netKb;
        }
        r.expiretime = lExpireTime;
        r.pop3control = Low8(uPop3Control);
        r.imapcontrol = Low8(uImapControl);
        r.webmailcontrol = Low8(uWebmailControl);
        r.externalpop3 = Low8(uExternalPop3);
        r.netdiskcontrol = net;
        r.calendarcontrol = calendar;
        r.notebookcontrol = notebook;
        return 0;
      },
      [&](const UserRow&) { AdjustDomainCounters(drow, change); });
}

int16_t CMailDBInterface::ModifyUserRight1(BSTR pstrUser, BSTR pstrDomain, int16_t uModifyUserInfo,
                                           int16_t uExternalPop3, int16_t uAutoForward,
                                           int16_t uAutoReply, int16_t /*uSpamControl*/,
                                           int16_t uPublicContact) {
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) {
    r.modifyuserinfo = Low8(uModifyUserInfo);
    r.externalpop3 = Low8(uExternalPop3);
    r.autoforward = Low8(uAutoForward);
    r.autoreply = Low8(uAutoReply);
    r.publiccontact = Low8(uPublicContact);
  });
}

int16_t CMailDBInterface::ModifyUserRight2(BSTR pstrUser, BSTR pstrDomain, int16_t uSmsNotify,
                                           int16_t /*uSendSms*/) {
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone,
                    [&](UserRow& r) { r.smsnotify = Low8(uSmsNotify); });
}

int16_t CMailDBInterface::ModifyUserSendRecv(BSTR pstrUser, BSTR pstrDomain, int16_t uSendControl,
                                             int16_t uRecvControl, BSTR pstrSendDomainList,
                                             BSTR pstrRecvDomainList) {
  const std::string sendList = Utf8Arg(pstrSendDomainList), recvList = Utf8Arg(pstrRecvDomainList);
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) {
    r.sendcontrol = Low8(uSendControl);
    r.recvcontrol = Low8(uRecvControl);
    r.senddomainlist = sendList;
    r.recvdomainlist = recvList;
  });
}

int16_t CMailDBInterface::ModifyUserFlow(BSTR pstrUser, BSTR pstrDomain, int32_t lSendMaxMsgSize,
                                         int16_t uSendFreq, int16_t uLocalTimes, int32_t lLocalSize,
                                         int16_t uRemoteTimes, int32_t lRemoteSize) {
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) {
    r.maxmsgsize = lSendMaxMsgSize;
    r.sendfreq = uSendFreq;
    r.localtimes = uLocalTimes;
    r.localsize = lLocalSize;
    r.remotetimes = uRemoteTimes;
    r.remotesize = lRemoteSize;
  });
}

int16_t CMailDBInterface::ModifyUserPwdPolicy(BSTR pstrUser, BSTR pstrDomain, int16_t uChgPwd,
                                              int16_t uExpiryDays) {
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) {
    r.chgpassword = Low8(uChgPwd);
    r.pwdexpiredays = uExpiryDays > 0 ? uExpiryDays : 30;
  });
}

int16_t CMailDBInterface::ModifyUserAccess(BSTR pstrUser, BSTR pstrDomain, int16_t uSevice,
                                           int16_t uControl, BSTR pstrIPList) {
  // A short taken as a sign-extended unsigned number: -1 reads 4294967295.
  const std::string acl = std::to_string(static_cast<uint32_t>(static_cast<int32_t>(uControl))) +
                          ":" + Utf8Arg(pstrIPList);
  return ChangeUser(pstrUser, pstrDomain, Mirror::kNone, [&](UserRow& r) {
    switch (uSevice) {
      case 0: r.smtpacl = acl; break;
      case 1: r.pop3acl = acl; break;
      case 2: r.imapacl = acl; break;
      case 3: r.webmailacl = acl; break;
      case 4: r.ftpacl = acl; break;
      default: break;  // no field; the row is still written
    }
  });
}

int16_t CMailDBInterface::ChangePassword(BSTR pstrUser, BSTR pstrDomain, BSTR pstrOldPwd,
                                         BSTR pstrNewPwd) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  const std::string oldPassword = Utf8Arg(pstrOldPwd);
  const std::string newPassword = Utf8Arg(pstrNewPwd);
  if (user.empty() || newPassword.empty()) return 1;
  if (!IsValidName(user) || !IsValidOptionalDomain(domain)) return 1;
  if (newPassword.size() > kMailboxPasswordWidth) return 1;
  UserRow row;
  {
    CMailUserDB users;
    if (!users.GetUser(user, domain, row)) return 2;
    if (row.authtype != 0) return 3;
    // An empty old password is the administrator's reset: it skips the check on purpose.
    if (!oldPassword.empty() && !LocalPasswordMatches(oldPassword, row.password)) return 4;
    row.password = newPassword;
    if (!StoredPasswordFits(row)) return 1;
    row.chgpassword &= 3;
    row.lastchgpwdtime = MailboxNow();
    if (!users.UpdateUser(row, true)) return 5;
  }
  if (row.status == 0 && row.publicinfo == 1) {
    CSorrelLdap ldap;
    ldap.UpdateEntry(row, true);
  }
  return 0;
}
