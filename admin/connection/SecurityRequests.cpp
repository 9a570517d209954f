#include "admin/connection/SecurityRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

const FieldTable<AdministratorRecord>& AdministratorFields() {
  using R = AdministratorRecord;
  static const FieldTable<R> table{RF("username", &R::username), RF("usertype", &R::usertype),
                                   RF("status", &R::status),
                                   RF("description", &R::description, R::kDescriptionLen)};
  return table;
}

const FieldTable<AdministratorAccount>& AdministratorAccountFields() {
  using R = AdministratorAccount;
  static const FieldTable<R> table{
      RF("username", &R::username),       RF("password", &R::password),
      RF("status", &R::status),           RF("description", &R::description),
      RF("usertype", &R::usertype),       RF("adminrange", &R::adminrange),
      RF("mailmonitor", &R::mailmonitor), RF("mailsign", &R::mailsign),
      RF("mailarchive", &R::mailarchive)};
  return table;
}

std::wstring AdministratorBody(const AdministratorAccount& a) {
  return FieldLines(a, AdministratorAccountFields(),
                    {"username", "password", "status", "description", "usertype", "adminrange",
                     "mailmonitor", "mailsign", "mailarchive"});
}

std::wstring AdministratorNameLine(const std::wstring& name) {
  return ElementLine(L"username", name);
}

TextOutcome SecurityReplyForm(const std::string& reply, std::string& result, TextOutcome noResult) {
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kTextNoReply;
    case ReplyState::NoResult: return noResult;
    case ReplyState::Success: return kTextSuccess;
    case ReplyState::Refused: break;
  }
  return kTextRefused;
}

ListOutcome GetAdministrators(std::string& result, std::vector<AdministratorRecord>& rows) {
  std::string reply = SendCommand(126, 15, {}, kDefaultReceiveTimeout);
  std::string ignored;
  // a reply cut short or without "protocol" is told as no reply, and the rows shown stay
  const ReplyState state = CheckRequestReply(reply, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(std::move(reply), "adminuser", result, rows, AdministratorFields(), false);
}

TextOutcome AddAdministrator(std::string& result, const AdministratorAccount& a) {
  return SecurityReplyForm(SendCommand(126, 10, AdministratorBody(a)), result, kTextSuccess);
}

TextOutcome ModifyAdministrator(std::string& result, const AdministratorAccount& a) {
  return SecurityReplyForm(SendCommand(126, 12, AdministratorBody(a)), result, kTextUnusable);
}

TextOutcome DeleteAdministrators(std::string& result, const std::vector<std::wstring>& names) {
  // the names follow each other with nothing between them
  std::wstring body;
  for (const std::wstring& n : names) {
    std::wstring line = AdministratorNameLine(n);
    line.resize(line.size() - 2);  // without its CR LF
    body += line;
  }
  return SecurityReplyForm(SendCommand(126, 11, body), result, kTextUnusable);
}

ReadOutcome ReadAdministrator(std::string& result, const std::wstring& name,
                              AdministratorAccount& account) {
  std::string reply = SendCommand(126, 13, AdministratorNameLine(name));
  if (const ReadOutcome o = RecordReplyForm(reply, result); o != kRecordRead) return o;
  ReplyItem children;
  for (const RecordField<AdministratorAccount>& f : AdministratorAccountFields().Fields()) {
    std::string data;
    if (FindReplyElement(reply, std::string(f.name).c_str(), data))
      children.emplace_back(f.name, data);
  }
  ReadRecord(account, AdministratorAccountFields(), children);
  return kRecordRead;
}

std::wstring OwnPasswordRequest(const std::wstring& user, const std::wstring& oldPassword,
                                const std::wstring& newPassword) {
  return MakeCommand(124, 14,
                     ElementLine(L"username", user) + ElementLine(L"oldpassword", oldPassword) +
                         ElementLine(L"newpassword", newPassword));
}

TextOutcome ChangeOwnPassword(std::string& result, const std::wstring& user,
                              const std::wstring& oldPassword, const std::wstring& newPassword) {
  std::string reply = SendRequest(OwnPasswordRequest(user, oldPassword, newPassword), nullptr,
                                  kDefaultReceiveTimeout);
  return SecurityReplyForm(reply, result, kTextSuccess);
}

// ---- scheduled tasks --------------------------------------------------------------------

const FieldTable<ScheduleTaskRecord>& ScheduleTaskFields() {
  using R = ScheduleTaskRecord;
  static const FieldTable<R> table{RF("schedulerid", &R::schedulerid),
                                   RF("name", &R::name, R::kNameLen),
                                   RF("enable", &R::enable),
                                   RF("actiontime", &R::actiontime),
                                   RF("type", &R::type),
                                   RF("action", &R::action),
                                   RF("lastruntime", &R::lastruntime)};
  return table;
}

ListOutcome GetScheduleTasks(std::string& result, std::vector<ScheduleTaskRecord>& rows) {
  std::string reply = SendCommand(111, 15, {}, kDefaultReceiveTimeout);
  std::string ignored;
  const ReplyState state = CheckRequestReply(reply, ignored);
  if (state == ReplyState::NoReply || state == ReplyState::Unusable) {
    rows.clear();
    return kListNoReply;
  }
  return ReadRecordList(std::move(reply), "scheduler", result, rows, ScheduleTaskFields(), false);
}

TextOutcome AddScheduleTask(std::string& result, const std::wstring& body) {
  return SecurityReplyForm(SendCommand(111, 10, body), result, kTextSuccess);
}

TextOutcome ModifyScheduleTask(std::string& result, const std::wstring& body) {
  return SecurityReplyForm(SendCommand(111, 12, body), result, kTextUnusable);
}

TextOutcome DeleteScheduleTasks(std::string& result, const std::vector<std::uint32_t>& ids) {
  std::wstring body;
  for (std::uint32_t id : ids) body += L"<schedulerid>" + std::to_wstring(id) + L"</schedulerid>";
  return SecurityReplyForm(SendCommand(111, 11, body), result, kTextUnusable);
}

ReadOutcome ReadScheduleTask(std::string& result, std::uint32_t id, ReplyItem& children) {
  return ProtocolChildrenForm(SendCommand(111, 13, ElementLine(L"schedulerid", id)), result,
                              children);
}
