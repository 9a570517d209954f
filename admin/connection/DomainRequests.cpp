#include "admin/connection/DomainRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

namespace {

// The record part of the add and modify requests, in the order the server reads it.
void AppendDomainBody(std::wstring& body, const DomainRecord& rec) {
  AppendFields(body, rec, DomainFields(),
               {"domain",          "type",            "description",       "pwdencrypt",
                "mailboxstorage",  "mailboxtotal",    "netdiskstorage",    "everyonegroup",
                "publicuserinfo",  "pubuserinfobyself", "pubuserinfoaccess", "authhost",
                "adminmailbox",    "directlyvisiturl", "directlyvisitip",  "allowregister",
                "adminconfirm",    "sendnotifymail",  "allowforward",      "defaultmailbox",
                "mailquota",       "mailcount",       "warninglimit",      "ftpquota",
                "ftpcount",        "mailstorepath",   "ftpstorepath",      "sendcontrol",
                "recvcontrol",     "senddomainlist",  "recvdomainlist",    "expiretime",
                "smtpcontrol",     "pop3control",     "imapcontrol",       "webmailcontrol",
                "netdiskcontrol",  "calendarcontrol", "notebookcontrol",   "modifyuserinfo",
                "externalpop3",    "autoforward",     "autoreply",         "publiccontact",
                "smsnotify",       "deletemsg",       "archivemsg",        "pushmail",
                "userstat",        "sendfreq",        "maxrcpt",           "maxmsgsize",
                "localtimes",      "localsize",       "remotetimes",       "remotesize",
                "chgpassword",     "pwdexpiredays",   "pwdlevel",          "pwdlength",
                "pwdhistory",      "authcode",        "forcechgpwd",       "twiceauth",
                "addressnum",      "mailfilternum",   "signaturenum",      "pop3mailnum",
                "pop3maxmailsize", "pop3maxmailcount", "signature",        "signformat",
                "company",         "website",         "icpno",             "logoimage",
                "thirdauth",       "autoarchive",     "autocleanup",       "migration",
                "distrib",         "dkimkey",         "syncapi"});
}

std::string Send(int module, int operation, const std::wstring& body, int timeout) {
  return SendRequest(MakeCommand(module, operation, body), nullptr, timeout);
}

}  // namespace

int AddDomain(std::string& result, const DomainRecord& rec) {
  std::wstring body;
  AppendDomainBody(body, rec);
  return ErrorCodeForm(Send(103, 10, body, kDefaultReceiveTimeout));
}

int ModifyDomain(std::string& result, const DomainRecord& rec, const std::wstring& oldDomain,
                 bool oldEveryoneGroup) {
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid"});
  AppendDomainBody(body, rec);
  // A change of letter case only is no rename for the server.
  if (!oldDomain.empty() && DiffersIgnoringCase(oldDomain, rec.domain))
    body += ElementLine(L"olddomain", oldDomain);
  body += SwitchLine(L"oldeveryonegroup", oldEveryoneGroup);
  return ErrorCodeForm(Send(103, 12, body, kDefaultReceiveTimeout));
}

int DeleteDomain(std::string& result, const DomainRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return 1;
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid", "domain"});
  return ErrorCodeForm(Send(103, 11, body, kDefaultReceiveTimeout), 0);
}

int GetDomain(std::string& result, DomainRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return 1;
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid", "domain"});
  std::string reply = Send(103, 13, body, kDefaultReceiveTimeout);
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return 1;
    case ReplyState::Refused: return 2;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  ReplyItem info;
  if (ReadReplyElement(reply, "info", info)) ReadRecord(rec, DomainFields(), info);
  return 0;
}

int RecalculateDomain(std::string& result) {
  return PassFailForm(Send(103, 14, {}, kDefaultReceiveTimeout));
}

int GetDomains(std::string& result, std::vector<DomainRecord>& domains) {
  domains.clear();
  std::string reply = Send(103, 15, {}, kLongReceiveTimeout);
  std::size_t count = 0;
  return ReadListForm(
      std::move(reply), "domain", result,
      [&](const ItemChildren& item) {
        if (domains.empty() && count) domains.reserve(count);
        DomainRecord rec;
        ReadRecord(rec, DomainFields(), item);
        domains.push_back(std::move(rec));
      },
      true, &count);
}

int GetDomainList(std::string& result, std::vector<std::wstring>& names) {
  names.clear();
  std::string reply = Send(103, 15, {}, kLongReceiveTimeout);
  std::size_t count = 0;
  return ReadListForm(
      std::move(reply), "domain", result,
      [&](const ItemChildren& item) {
        if (names.empty() && count) names.reserve(count);
        for (const auto& [tag, data] : item) {
          if (tag != "domain") continue;
          std::wstring name = ReplyText(data);
          if (!name.empty()) names.push_back(std::move(name));
          break;  // only the item's first "domain"
        }
      },
      true, &count);
}

int AddDomainAlias(std::string& result, const DomainAliasRecord& rec) {
  std::wstring body = FieldLines(rec, DomainAliasFields(), {"domain", "realdomain"});
  return ErrorCodeForm(Send(106, 10, body, kDefaultReceiveTimeout));
}

int DeleteDomainAlias(std::string& result, const DomainAliasRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return 1;
  std::wstring body = FieldLines(rec, DomainAliasFields(), {"domainid", "domain"});
  return PassFailForm(Send(106, 11, body, kDefaultReceiveTimeout));
}

int GetDomainAliasList(std::string& result, std::vector<DomainAliasRecord>& aliases) {
  aliases.clear();
  std::string reply = Send(106, 15, {}, kLongReceiveTimeout);
  std::size_t count = 0;
  return ReadListForm(
      std::move(reply), "domainalias", result,
      [&](const ItemChildren& item) {
        if (aliases.empty() && count) aliases.reserve(count);
        DomainAliasRecord rec;
        ReadRecord(rec, DomainAliasFields(), item);
        aliases.push_back(std::move(rec));
      },
      true, &count);
}
