#include "admin/connection/DomainRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

namespace {

// The record part of the add and modify requests, in the order the server reads it.
void AppendDomainBody(std::wstring& body, const DomainRecord& rec) {
  AppendFields(body, rec, DomainFields(),
               {"domain",
                "type",
                "description",
                "pwdencrypt",
                "mailboxstorage",
                "mailboxtotal",
                "netdiskstorage",
                "everyonegroup",
                "publicuserinfo",
                "pubuserinfobyself",
                "pubuserinfoaccess",
                "authhost",
                "adminmailbox",
                "directlyvisiturl",
                "directlyvisitip",
                "allowregister",
                "adminconfirm",
                "sendnotifymail",
                "allowforward",
                "defaultmailbox",
                "mailquota",
                "mailcount",
                "warninglimit",
                "ftpquota",
                "ftpcount",
                "mailstorepath",
                "ftpstorepath",
                "sendcontrol",
                "recvcontrol",
                "senddomainlist",
                "recvdomainlist",
                "expiretime",
                "smtpcontrol",
                "pop3control",
                "imapcontrol",
                "webmailcontrol",
                "netdiskcontrol",
                "calendarcontrol",
                "notebookcontrol",
                "modifyuserinfo",
                "externalpop3",
                "autoforward",
                "autoreply",
                "publiccontact",
                "smsnotify",
                "deletemsg",
                "archivemsg",
                "pushmail",
                "userstat",
                "sendfreq",
                "maxrcpt",
                "maxmsgsize",
                "localtimes",
                "localsize",
                "remotetimes",
                "remotesize",
                "chgpassword",
                "pwdexpiredays",
                "pwdlevel",
                "pwdlength",
                "pwdhistory",
                "authcode",
                "forcechgpwd",
                "twiceauth",
                "addressnum",
                "mailfilternum",
                "signaturenum",
                "pop3mailnum",
                "pop3maxmailsize",
                "pop3maxmailcount",
                "signature",
                "signformat",
                "company",
                "website",
                "icpno",
                "logoimage",
                "thirdauth",
                "autoarchive",
                "autocleanup",
                "migration",
                "distrib",
                "dkimkey",
                "syncapi"});
}

}  // namespace

ErrorCodeOutcome AddDomain(std::string& result, const DomainRecord& rec) {
  std::wstring body;
  AppendDomainBody(body, rec);
  return ErrorCodeForm(SendCommand(103, 10, body, kDefaultReceiveTimeout));
}

ErrorCodeOutcome ModifyDomain(std::string& result, const DomainRecord& rec,
                              const std::wstring& oldDomain, bool oldEveryoneGroup) {
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid"});
  AppendDomainBody(body, rec);
  // A change of letter case only is no rename for the server.
  if (!oldDomain.empty() && DiffersIgnoringCase(oldDomain, rec.domain))
    body += ElementLine(L"olddomain", oldDomain);
  body += SwitchLine(L"oldeveryonegroup", oldEveryoneGroup);
  return ErrorCodeForm(SendCommand(103, 12, body, kDefaultReceiveTimeout));
}

ErrorCodeOutcome DeleteDomain(std::string& result, const DomainRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return ErrorCodeOutcome::kFailure;
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid", "domain"});
  return ErrorCodeForm(SendCommand(103, 11, body, kDefaultReceiveTimeout), 0);
}

ReadOutcome GetDomain(std::string& result, DomainRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return kRecordNotRead;
  std::wstring body = FieldLines(rec, DomainFields(), {"domainid", "domain"});
  std::string reply = SendCommand(103, 13, body, kDefaultReceiveTimeout);
  if (const ReadOutcome o = RecordReplyForm(reply, result); o != kRecordRead) return o;
  ReplyItem info;
  if (ReadReplyElement(reply, "info", info)) ReadRecord(rec, DomainFields(), info);
  return kRecordRead;
}

PassFailOutcome RecalculateDomain(std::string& result) {
  return PassFailForm(SendCommand(103, 14, {}, kDefaultReceiveTimeout));
}

ListOutcome GetDomains(std::string& result, std::vector<DomainRecord>& domains) {
  domains.clear();
  return ReadRecordList(SendCommand(103, 15, {}, kLongReceiveTimeout), "domain", result, domains,
                        DomainFields());
}

ListOutcome GetDomainList(std::string& result, std::vector<std::wstring>& names) {
  names.clear();
  std::string reply = SendCommand(103, 15, {}, kLongReceiveTimeout);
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

ErrorCodeOutcome AddDomainAlias(std::string& result, const DomainAliasRecord& rec) {
  std::wstring body = FieldLines(rec, DomainAliasFields(), {"domain", "realdomain"});
  return ErrorCodeForm(SendCommand(106, 10, body, kDefaultReceiveTimeout));
}

PassFailOutcome DeleteDomainAlias(std::string& result, const DomainAliasRecord& rec) {
  if (rec.domainid == 0 && rec.domain.empty()) return kFailed;
  std::wstring body = FieldLines(rec, DomainAliasFields(), {"domainid", "domain"});
  return PassFailForm(SendCommand(106, 11, body, kDefaultReceiveTimeout));
}

ListOutcome GetDomainAliasList(std::string& result, std::vector<DomainAliasRecord>& aliases) {
  aliases.clear();
  return ReadRecordList(SendCommand(106, 15, {}, kLongReceiveTimeout), "domainalias", result,
                        aliases, DomainAliasFields());
}
