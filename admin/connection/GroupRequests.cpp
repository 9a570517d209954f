#include "admin/connection/GroupRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

namespace {

std::string Send(int module, int operation, const std::wstring& body, int timeout) {
  return SendRequest(MakeCommand(module, operation, body), nullptr, timeout);
}

void AppendGroupBody(std::wstring& body, const GroupRecord& rec) {
  AppendFields(body, rec, GroupFields(),
               {"name", "domain", "fullname", "description", "memberlist", "sendmailright",
                "sendmailmember", "managerlist", "sendingagent", "visibleright", "sendervisible",
                "fromgroup", "rcptmember", "subgroup", "extmembername", "sortby", "orderno",
                "openid"});
}

void AppendOldName(std::wstring& body, const std::wstring& oldName, const std::wstring& name) {
  if (!oldName.empty() && DiffersIgnoringCase(oldName, name))
    body += ElementLine(L"oldname", oldName);
}

// A group without a display name shows its description in its place.
void FillFullName(GroupRecord& g) {
  if (!g.fullname.empty()) return;
  g.fullname = g.description.substr(0, GroupRecord::kFullNameLen);
  g.description.clear();
}

// Reads a list reply into records of R, each started clear.
template <class R, class Fix>
int ReadRecords(std::string reply, const char* list, std::string& result,
                std::vector<R>& out, const FieldTable<R>& fields, Fix fix) {
  std::size_t count = 0;
  return ReadListForm(
      std::move(reply), list, result,
      [&](const ItemChildren& item) {
        if (out.empty() && count) out.reserve(count);
        R rec;
        ReadRecord(rec, fields, item);
        fix(rec);
        out.push_back(std::move(rec));
      },
      true, &count);
}

}  // namespace

int AddGroup(std::string& result, const GroupRecord& rec) {
  std::wstring body;
  AppendGroupBody(body, rec);
  return ErrorCodeForm(Send(105, 10, body, kDefaultReceiveTimeout));
}

int ModifyGroup(std::string& result, const GroupRecord& rec, const std::wstring& oldName) {
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid"});
  AppendGroupBody(body, rec);
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(Send(105, 12, body, kDefaultReceiveTimeout));
}

int DeleteGroup(std::string& result, const GroupRecord& rec) {
  if (rec.groupid == 0 && rec.name.empty()) return 1;
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid", "name", "domain"});
  return PassFailForm(Send(105, 11, body, kDefaultReceiveTimeout));
}

int SetGroupMembers(std::string& result, const std::wstring& name, const std::wstring& domain,
                    const std::wstring& members) {
  if (name.empty() || members.empty()) return 1;
  std::wstring body = ElementLine(L"name", name) + ElementLine(L"domain", domain) +
                      ElementLine(L"members", members);
  return PassFailForm(Send(119, 19, body, kDefaultReceiveTimeout));
}

int GetGroup(std::string& result, GroupRecord& rec) {
  if (rec.groupid == 0 && rec.name.empty()) return 1;
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid", "name", "domain"});
  std::string reply = Send(105, 13, body, kDefaultReceiveTimeout);
  switch (CheckRequestReply(reply, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return 1;
    case ReplyState::Refused: return 2;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  ReplyItem info;
  if (!ReadReplyElement(reply, "info", info)) return 1;
  ReadRecord(rec, GroupFields(), info);
  FillFullName(rec);
  return 0;
}

int GetGroupList(std::string& result, std::vector<GroupRecord>& groups, const std::wstring& domain) {
  groups.clear();
  std::string reply = Send(105, 15, ElementLine(L"domain", domain), kLongReceiveTimeout);
  return ReadRecords(std::move(reply), "group", result, groups, GroupFields(), FillFullName);
}

int AddUserAlias(std::string& result, const UserAliasRecord& rec) {
  std::wstring body =
      FieldLines(rec, UserAliasFields(), {"name", "domain", "realuser", "description"});
  return ErrorCodeForm(Send(107, 10, body, kDefaultReceiveTimeout));
}

int ModifyUserAlias(std::string& result, const UserAliasRecord& rec, const std::wstring& oldName) {
  std::wstring body = FieldLines(rec, UserAliasFields(),
                                 {"userid", "name", "domain", "realuser", "description"});
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(Send(107, 12, body, kDefaultReceiveTimeout));
}

int DeleteUserAlias(std::string& result, const UserAliasRecord& rec) {
  if (rec.userid == 0 && rec.name.empty()) return 1;
  std::wstring body = FieldLines(rec, UserAliasFields(), {"userid", "name", "domain"});
  return PassFailForm(Send(107, 11, body, kDefaultReceiveTimeout));
}

int GetUserAliasList(std::string& result, std::vector<UserAliasRecord>& aliases,
                     const std::wstring& domain) {
  aliases.clear();
  std::string reply = Send(107, 15, ElementLine(L"domain", domain), kDefaultReceiveTimeout);
  return ReadRecords(std::move(reply), "useralias", result, aliases, UserAliasFields(),
                     [](UserAliasRecord&) {});
}

int AddDepartment(std::string& result, DepartmentRecord& rec) {
  std::wstring body = FieldLines(rec, DepartmentFields(), {"name", "domain", "parentid"});
  std::string reply = Send(148, 10, body, kDefaultReceiveTimeout);
  const int outcome = ErrorCodeForm(reply);
  std::string id;
  if (outcome == 0 && FindReplyElement(reply, "departmentid", id))
    rec.departmentid = static_cast<std::uint32_t>(ReadDecimal32(id));
  return outcome;
}

int ModifyDepartment(std::string& result, const DepartmentRecord& rec, const std::wstring& oldName) {
  std::wstring body =
      FieldLines(rec, DepartmentFields(), {"departmentid", "name", "domain", "parentid"});
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(Send(148, 12, body, kDefaultReceiveTimeout));
}

int DeleteDepartment(std::string& result, const DepartmentRecord& rec) {
  if (rec.departmentid == 0 && rec.name.empty()) return 1;
  std::wstring body = FieldLines(rec, DepartmentFields(), {"departmentid", "name", "domain"});
  return PassFailForm(Send(148, 11, body, kDefaultReceiveTimeout));
}

int GetDepartmentList(std::string& result, std::vector<DepartmentRecord>& departments,
                      const std::wstring& domain) {
  departments.clear();
  std::string reply = Send(148, 15, ElementLine(L"domain", domain), kLongReceiveTimeout);
  return ReadRecords(std::move(reply), "department", result, departments, DepartmentFields(),
                     [](DepartmentRecord&) {});
}
