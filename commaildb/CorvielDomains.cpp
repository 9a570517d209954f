// The domain and domain-alias methods of MailDBInterface.
#include <vector>

#include "commaildb/Boundary.h"
#include "commaildb/MailDBInterface.h"
#include "maildata/DomainDB.h"

using namespace corviel;

namespace {

// Argument widths: a short or long into a wider number column is sign-extended; into an
// 8-bit switch or flag it keeps its low 8 bits.
uint8_t Low8(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// The three switches stored as the inverse of their argument.
uint8_t Inverted(int16_t v) { return v == 0 ? 1 : 0; }

// Host, address and mailbox columns are VARCHAR columns: cut where the row's field ends.
constexpr size_t kHostWidth = 128;
constexpr size_t kIpWidth = 64;

// Reads the domain's row, lets `set` change it and writes the whole row back, in one
// transaction that holds the row: a concurrent writer of other columns keeps its change.
template <class Set>
int16_t ChangeDomain(BSTR pstrDomain, Set&& set) {
  const std::string domain = NameArg(pstrDomain);
  if (!IsValidDomain(domain)) return 1;
  CDomainDB domains;
  switch (domains.ModifyDomain(domain, set)) {
    case 0: return 0;
    case -1: return 2;
    default: return 3;
  }
}

}  // namespace

int16_t CMailDBInterface::AddDomain(BSTR pstrDomain) {
  const std::string domain = NameArg(pstrDomain);
  if (!IsValidDomain(domain)) return 1;
  DomainRow row;
  row.domain = domain;
  CDomainDB domains;
  return domains.InsertDomain(row) != 0 ? 2 : 0;
}

int16_t CMailDBInterface::ModifyDomain(BSTR pstrDomain, BSTR pstrNTDomain, BSTR pstrHost,
                                       BSTR pstrIP, BSTR pstrAdmin, int16_t uRegister,
                                       int16_t uConfirm) {
  const std::string ntDomain = CutUtf8(Utf8Arg(pstrNTDomain), kHostWidth);
  const std::string host = CutUtf8(Utf8Arg(pstrHost), kHostWidth);
  const std::string ip = CutUtf8(Utf8Arg(pstrIP), kIpWidth);
  const std::string admin = CutUtf8(Utf8Arg(pstrAdmin), kHostWidth);
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.authhost = ntDomain;
    r.directlyvisiturl = host;
    r.directlyvisitip = ip;
    r.adminmailbox = admin;
    r.allowregister = Low8(uRegister);
    r.adminconfirm = Low8(uConfirm);
    r.sendnotifymail = Low8(uConfirm);
  });
}

int16_t CMailDBInterface::ModifyDomainStorage(BSTR pstrDomain, int32_t lMailboxStorage,
                                              int32_t iMailboxTotal, int32_t lNetStoreStorage,
                                              int32_t /*lMinMailboxQuota*/) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.mailboxstorage = lMailboxStorage;
    r.mailboxtotal = iMailboxTotal;
    r.netdiskstorage = lNetStoreStorage;
  });
}

int16_t CMailDBInterface::ModifyDomainRight(BSTR pstrDomain, int32_t lExpireTime,
                                            int16_t uPop3Control, int16_t uImapControl,
                                            int16_t uWebmailControl, int16_t uNetStoreControl,
                                            int16_t uCalendarControl, int16_t uNotebookControl,
                                            int16_t uExternalPop3) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.expiretime = lExpireTime;
    r.pop3control = Low8(uPop3Control);
    r.imapcontrol = Low8(uImapControl);
    r.webmailcontrol = Low8(uWebmailControl);
    r.externalpop3 = Low8(uExternalPop3);
    r.netdiskcontrol = Inverted(uNetStoreControl);
    r.calendarcontrol = Inverted(uCalendarControl);
    r.notebookcontrol = Inverted(uNotebookControl);
  });
}

int16_t CMailDBInterface::ModifyDomainRight1(BSTR pstrDomain, int16_t uModifyUserInfo,
                                             int16_t uExternalPop3, int16_t uAutoForward,
                                             int16_t uAutoReply, int16_t /*uSpamControl*/,
                                             int16_t uPublicContact) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.modifyuserinfo = Low8(uModifyUserInfo);
    r.externalpop3 = Low8(uExternalPop3);
    r.autoforward = Low8(uAutoForward);
    r.autoreply = Low8(uAutoReply);
    r.publiccontact = Low8(uPublicContact);
  });
}

int16_t CMailDBInterface::ModifyDomainRight2(BSTR pstrDomain, int16_t uSmsNotify,
                                             int16_t /*uSendSms*/) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) { r.smsnotify = Low8(uSmsNotify); });
}

int16_t CMailDBInterface::ModifyDomainSendRecv(BSTR pstrDomain, int16_t uSendControl,
                                               int16_t uRecvControl, BSTR pstrSendDomainList,
                                               BSTR pstrRecvDomainList) {
  const std::string sendList = Utf8Arg(pstrSendDomainList);
  const std::string recvList = Utf8Arg(pstrRecvDomainList);
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.sendcontrol = Low8(uSendControl);
    r.recvcontrol = Low8(uRecvControl);
    r.senddomainlist = sendList;
    r.recvdomainlist = recvList;
  });
}

int16_t CMailDBInterface::ModifyDomainFlow(BSTR pstrDomain, int32_t lSendMaxMsgSize,
                                           int16_t uSendFreq, int16_t uLocalTimes,
                                           int32_t lLocalSize, int16_t uRemoteTimes,
                                           int32_t lRemoteSize) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.maxmsgsize = lSendMaxMsgSize;
    r.sendfreq = uSendFreq;
    r.localtimes = uLocalTimes;
    r.localsize = lLocalSize;
    r.remotetimes = uRemoteTimes;
    r.remotesize = lRemoteSize;
  });
}

int16_t CMailDBInterface::ModifyDomainPwdPolicy(BSTR pstrDomain, int16_t uChgPwd,
                                                int16_t uExpiryDays, int16_t uPwdLength,
                                                int16_t uPwdStrength) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.chgpassword = Low8(uChgPwd);
    r.pwdexpiredays = uExpiryDays > 0 ? uExpiryDays : 30;
    r.pwdlength = uPwdLength;
    r.pwdlevel = uPwdStrength;
  });
}

int16_t CMailDBInterface::ModifyDomainLimit(BSTR pstrDomain, int16_t uSignatureNum,
                                            int16_t uAddressNum, int16_t uMailFilterNum,
                                            int16_t uExternalMailNum, int32_t lMaxPop3MailSize,
                                            int16_t uMaxPop3MailTotal) {
  return ChangeDomain(pstrDomain, [&](DomainRow& r) {
    r.signaturenum = uSignatureNum;
    r.addressnum = uAddressNum;
    r.mailfilternum = uMailFilterNum;
    r.pop3mailnum = uExternalMailNum;
    r.pop3maxmailsize = lMaxPop3MailSize;
    r.pop3maxmailcount = uMaxPop3MailTotal;
  });
}

int16_t CMailDBInterface::DeleteDomain(BSTR pstrDomain) {
  const std::string domain = NameArg(pstrDomain);
  if (!IsValidDomain(domain)) return 1;
  if (!IsDomainEmpty(domain)) return 2;
  CDomainDB domains;
  return domains.DeleteDomain(domain) != 0 ? 3 : 0;
}

int16_t CMailDBInterface::AddDomainAlias(BSTR pstrAliasDomain, BSTR pstrRealDomain) {
  const std::string alias = NameArg(pstrAliasDomain);
  const std::string real = NameArg(pstrRealDomain);
  if (!IsValidDomain(alias) || !IsValidDomain(real)) return 1;
  DomainAliasRow row;
  row.domain = alias;
  row.realdomain = real;
  CDomainDB domains;
  return domains.AddDomainAlias(row) != 0 ? 2 : 0;
}

int16_t CMailDBInterface::DeleteDomainAlias(BSTR pstrAliasDomain) {
  const std::string alias = NameArg(pstrAliasDomain);
  if (!IsValidDomain(alias)) return 1;
  CDomainDB domains;
  return domains.DeleteDomainAlias(alias) ? 0 : 2;
}

BSTR CMailDBInterface::GetAllDomains() {
  std::string text;
  {
    CDomainDB domains;
    std::vector<DomainRow> rows;
    if (domains.ListDomains(rows, "*")) {
      for (size_t i = 0; i < rows.size(); ++i) {
        if (i) text += ';';
        text += rows[i].domain;
      }
    }
  }
  return AnsiResult(text);
}
