#include "admin/connection/MailboxRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {

// The tags the read command fills (no pwdencrypt, pausetime or oldmailhost).
const FieldTable<UserInfoRecord>& GetUserFields() {
  static const FieldTable<UserInfoRecord> table(
      UserInfoFields(),
      {"userid",          "name",           "domain",          "password",       "fullname",
       "description",     "authtype",       "status",          "pwdquestion",    "pwdanswer",
       "mailquota",       "mailcount",      "warninglimit",    "ftpquota",       "ftpcount",
       "usedmailquota",   "usedmailcount",  "usedftpquota",    "usedftpcount",   "mailstorepath",
       "ftpstorepath",    "mobile",         "company",         "department",     "jobtitle",
       "office",          "officephone",    "homeaddress",     "homephone",      "publicinfo",
       "sendcontrol",     "recvcontrol",    "senddomainlist",  "recvdomainlist", "smtpcontrol",
       "pop3control",     "imapcontrol",    "webmailcontrol",  "netdiskcontrol", "calendarcontrol",
       "notebookcontrol", "modifyuserinfo", "externalpop3",    "autoforward",    "autoreply",
       "publiccontact",   "smsnotify",      "deletemsg",       "archivemsg",     "pushmail",
       "userstat",        "rights",         "maxrcpt",         "maxmsgsize",     "sendfreq",
       "localtimes",      "localsize",      "remotetimes",     "remotesize",     "smtpacl",
       "pop3acl",         "imapacl",        "webmailacl",      "ftpacl",         "chgpassword",
       "pwdexpiredays",   "lastchgpwdtime", "authcode",        "forcechgpwd",    "twiceauth",
       "forwardaddr",     "fwdsavecopy",    "autoreplystatus", "spamdealing",    "mailnotify",
       "autoarchive",     "autocleanup",    "secretlevel",     "weixin",         "ding",
       "feishu",          "secret",         "oldpassword",     "createtime",     "expiretime",
       "lastvisittime",   "mailhost",       "synctime"});
  return table;
}

// The fields a directory user list fills.
const FieldTable<UserInfoRecord>& NtUserFields() {
  static const FieldTable<UserInfoRecord> table(
      UserInfoFields(), {"name", "fullname", "description", "mobile", "company", "department",
                         "jobtitle", "office", "officephone", "homeaddress", "homephone"});
  return table;
}

// Name to password, usage, the send and receive rules, rights, access lists,
// flow limits, password policy, forwarding and the auto-reply state: the part
// the add and modify requests share.
void AppendUserHead(std::wstring& body, const UserInfoRecord& rec) {
  AppendFields(
      body, rec, UserInfoFields(),
      {"name",      "domain",     "password",    "pwdencrypt",   "fullname",    "description",
       "authtype",  "status",     "pwdquestion", "pwdanswer",    "publicinfo",  "mobile",
       "company",   "department", "jobtitle",    "office",       "officephone", "homeaddress",
       "homephone", "mailquota",  "mailcount",   "warninglimit", "ftpquota",    "ftpcount"});
}
void AppendUserMiddle(std::wstring& body, const UserInfoRecord& rec) {
  AppendFields(
      body, rec, UserInfoFields(),
      {"mailstorepath",  "ftpstorepath",    "sendcontrol",     "recvcontrol",    "senddomainlist",
       "recvdomainlist", "smtpcontrol",     "pop3control",     "imapcontrol",    "webmailcontrol",
       "netdiskcontrol", "calendarcontrol", "notebookcontrol", "modifyuserinfo", "externalpop3",
       "autoforward",    "autoreply",       "publiccontact",   "smsnotify",      "deletemsg",
       "archivemsg",     "pushmail",        "userstat",        "smtpacl",        "pop3acl",
       "imapacl",        "webmailacl",      "ftpacl",          "sendfreq",       "maxrcpt",
       "maxmsgsize",     "localtimes",      "localsize",       "remotetimes",    "remotesize",
       "chgpassword",    "pwdexpiredays",   "lastchgpwdtime",  "authcode",       "forcechgpwd",
       "twiceauth",      "forwardaddr",     "fwdsavecopy",     "autoreplystatus"});
}

std::wstring KeyBody(const UserInfoRecord& rec) {
  return FieldLines(rec, UserInfoFields(), {"userid", "name", "domain"});
}

// "name" or "name@domain".
std::wstring Address(const std::wstring& name, const std::wstring& domain) {
  return domain.empty() ? name : name + L"@" + domain;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    if (LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

std::uint32_t SchemeOf(const std::wstring& password) {
  static const wchar_t* const kSchemes[] = {L"{md5}",   L"{sha1}",   L"{plain}",
                                            L"{crypt}", L"{sha256}", L"{sm3}"};
  for (std::uint32_t i = 0; i < 6; ++i)
    if (StartsWithNoCase(password, kSchemes[i])) return i;
  return 0;
}

}  // namespace

namespace {

template <class Reply>
ListOutcome ReadUserList(Reply reply, std::string& result, std::vector<UserRecord>& users) {
  // The list reports the password in two parts, "password" then "passwd"; the
  // last of each counts.
  static const FieldTable<UserRecord> fields(
      UserFields(), {"userid",     "name",        "domain",        "authtype",      "status",
                     "fullname",   "description", "publicinfo",    "mobile",        "company",
                     "department", "jobtitle",    "office",        "officephone",   "homeaddress",
                     "homephone",  "mailquota",   "mailcount",     "usedmailquota", "usedmailcount",
                     "ftpquota",   "ftpcount",    "usedftpquota",  "usedftpcount",  "netdiskcontrol",
                     "warninglimit", "createtime", "expiretime",  "lastvisittime", "pausetime",     "mailhost"});
  std::string joined;
  return ReadRecordList(std::move(reply), "user", result, users, fields, true,
                        [&](UserRecord& rec, const ItemChildren& item) {
                          std::string_view password, passwd;
                          for (const auto& [tag, data] : item) {
                            if (tag == "password")
                              password = data;
                            else if (tag == "passwd")
                              passwd = data;
                          }
                          joined.assign(password);
                          joined.append(passwd);
                          rec.password = ReplyText(joined);
                          CutText(rec.password, UserRecord::kPasswordLen);
                        });
}

}  // namespace

ListOutcome ReadUserListReply(std::string reply, std::string& result,
                              std::vector<UserRecord>& users) {
  return ReadUserList(std::move(reply), result, users);
}

ListOutcome ReadUserListReply(CReplyBytes&& reply, std::string& result,
                              std::vector<UserRecord>& users) {
  return ReadUserList(std::move(reply), result, users);
}

ListOutcome GetUserList(std::string& result, std::vector<UserRecord>& users,
                        const std::wstring& domain) {
  users.clear();
  // A list of 100,000 mailboxes is read where it was spooled, not copied out first.
  CReplyBytes reply;
  SendRequestMapped(reply, MakeCommand(104, 15, ElementLine(L"domain", domain)),
                    kLongReceiveTimeout);
  return ReadUserListReply(std::move(reply), result, users);
}

ErrorCodeOutcome AddUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail) {
  std::wstring body;
  AppendUserHead(body, rec);
  AppendUserMiddle(body, rec);
  AppendFields(body, rec, UserInfoFields(),
               {"mailnotify", "spamdealing", "autoarchive", "autocleanup", "secretlevel",
                "oldpassword", "createtime", "expiretime", "pausetime"});
  body += SwitchLine(L"sendcongratsmail", sendCongratsMail);
  return ErrorCodeForm(SendCommand(104, 10, body, kDefaultReceiveTimeout));
}

PassFailOutcome ModifyUser(std::string& result, const UserInfoRecord& rec, bool sendCongratsMail,
                           bool passwordChanged, std::uint64_t oldMailQuota,
                           std::uint64_t oldFtpQuota) {
  std::wstring body = FieldLines(rec, UserInfoFields(), {"userid"});
  AppendUserHead(body, rec);
  AppendFields(body, rec, UserInfoFields(),
               {"usedmailquota", "usedmailcount", "usedftpquota", "usedftpcount"});
  AppendUserMiddle(body, rec);
  // The server reads these pairs in the other order than the add request has them.
  AppendFields(body, rec, UserInfoFields(),
               {"spamdealing", "mailnotify", "autoarchive", "autocleanup", "oldpassword",
                "secretlevel", "createtime", "expiretime", "pausetime"});
  body += ElementLine(L"oldmailquota", oldMailQuota);
  body += ElementLine(L"oldftpquota", oldFtpQuota);
  body += SwitchLine(L"sendcongratsmail", sendCongratsMail);
  body += SwitchLine(L"passwordchanged", passwordChanged);
  return PassFailForm(SendCommand(104, 12, body, kDefaultReceiveTimeout));
}

PassFailOutcome DeleteUser(std::string& result, const UserInfoRecord& rec) {
  if (rec.userid == 0 && rec.name.empty()) return kFailed;
  return PassFailForm(SendCommand(104, 11, KeyBody(rec), kDefaultReceiveTimeout));
}

PassFailOutcome ChangeUserMailHost(std::string& result, const UserInfoRecord& rec) {
  if (rec.userid == 0 && rec.name.empty()) return kFailed;
  std::wstring body =
      FieldLines(rec, UserInfoFields(), {"userid", "name", "domain", "mailhost", "oldmailhost"});
  return PassFailForm(SendCommand(104, 18, body, kDefaultReceiveTimeout));
}

ReadOutcome GetUser(std::string& result, UserInfoRecord& rec, std::string& status, int kind) {
  if (rec.userid == 0 && rec.name.empty()) return kRecordNotRead;
  std::wstring body = KeyBody(rec) + SwitchLine(L"type", kind != 0);
  std::string reply = SendCommand(104, 13, body, kDefaultReceiveTimeout);
  // the logs in the status carry senders and subjects from outside mail; a setting that held a
  // NUL is noted too, so that the mailbox is not written back without it
  if (const ReadOutcome o = RecordReplyForm(reply, result); o != kRecordRead) return o;
  ReadOutcome outcome = kRecordNotRead;
  ReplyItem info;
  if (ReadReplyElement(reply, "info", info)) {
    ReadRecord(rec, GetUserFields(), info);
    const std::string key = WideToUtf8(rec.name);
    if (!rec.password.empty()) {
      rec.password = Utf8ToWide(DecodeKeyField(key, WideToUtf8(rec.password)));
      CutText(rec.password, UserInfoRecord::kPasswordLen);
      rec.pwdencrypt = SchemeOf(rec.password);
    }
    if (!rec.pwdanswer.empty()) {
      rec.pwdanswer = Utf8ToWide(DecodeAesField(key, WideToUtf8(rec.pwdanswer)));
      CutText(rec.pwdanswer, UserInfoRecord::kPwdAnswerLen);
    }
    outcome = kRecordRead;
  }
  if (kind != 1) {
    std::string markup;
    if (FindReplyElement(reply, "status", markup, true)) status = std::move(markup);
  }
  return outcome;
}

PassFailOutcome SetUserGroups(std::string& result, const std::wstring& name,
                              const std::wstring& domain, const std::vector<GroupRecord>& groups) {
  if (name.empty()) return kFailed;
  std::wstring list;
  for (const GroupRecord& g : groups) {
    if (!list.empty() || &g != &groups.front()) list += L';';
    list += Address(g.name, g.domain);
  }
  std::wstring body =
      ElementLine(L"userid", Address(name, domain)) + ElementLine(L"usergroup", list);
  const std::string reply = SendCommand(119, 12, body, kDefaultReceiveTimeout);
  if (std::string text; CheckRequestReply(reply, text) == ReplyState::Refused) result = text;
  return PassFailForm(reply);
}

PassFailOutcome GetUserGroups(std::string& result, const std::wstring& name,
                              const std::wstring& domain, std::vector<GroupRecord>& groups) {
  groups.clear();
  if (name.empty()) return kFailed;
  const std::string reply =
      SendCommand(119, 15, ElementLine(L"userid", Address(name, domain)), kDefaultReceiveTimeout);
  // The items stand directly under "protocol". An item holding bytes the parser cannot
  // read is left out and noted (TakeUnshowableBytes): such a list is not the whole list.
  std::string refusal;
  const ListOutcome read = ReadListForm(
      reply, nullptr, refusal,
      [&](const ItemChildren& children) {
        GroupRecord g;
        for (const auto& [tag, data] : children) {
          std::wstring* field = nullptr;
          std::size_t cap = 0;
          if (tag == "name")
            field = &g.name, cap = GroupRecord::kNameLen;
          else if (tag == "domain")
            field = &g.domain, cap = GroupRecord::kDomainLen;
          else if (tag == "fullname")
            field = &g.fullname, cap = GroupRecord::kFullNameLen;
          else if (tag == "description")
            field = &g.description, cap = GroupRecord::kDescriptionLen;
          if (!field) continue;
          *field = ReplyText(data);
          CutText(*field, cap);
        }
        if (g.fullname.empty()) g.fullname = g.description.substr(0, GroupRecord::kFullNameLen);
        groups.push_back(std::move(g));
      },
      false);
  if (read == kListMalformed || read == kListNoReply) {
    groups.clear();
    return kFailed;
  }
  if (read == kListRefused) {
    groups.clear();
    result = refusal;
    // The server's own refusals are read like any reply, but the local answers mean that
    // no server was reached: an empty list then would read as "in no group" and a later
    // save would drop the mailbox from all of them.
    if (refusal == std::to_string(kResultNoConnection) ||
        refusal == std::to_string(kResultNoConnectionWindow))
      return kFailed;
  }
  return kPassed;
}

ListOutcome GetNtUserList(std::string& result, const std::wstring& adsPath,
                          const std::wstring& userName, const std::wstring& password,
                          std::vector<UserInfoRecord>& users) {
  users.clear();
  const std::string user = WideToUtf8(userName);
  const std::string sealed = EncodeAesField(user, EncodeBase64Value(WideToUtf8(password)));
  std::wstring body = ElementLine(L"adspath", adsPath) + ElementLine(L"username", userName) +
                      ElementLine(L"password", Utf8ToWide(sealed));
  return ReadRecordList(SendCommand(104, 19, body, kDefaultReceiveTimeout), "ntuser", result, users,
                        NtUserFields(), false);
}
