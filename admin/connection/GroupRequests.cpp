#include "admin/connection/GroupRequests.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"

namespace {

void AppendGroupBody(std::wstring& body, const GroupRecord& rec) {
  AppendFields(
      body, rec, GroupFields(),
      {"name", "domain", "fullname", "description", "memberlist", "sendmailright", "sendmailmember",
       "managerlist", "sendingagent", "visibleright", "sendervisible", "fromgroup", "rcptmember",
       "subgroup", "extmembername", "sortby", "orderno", "openid"});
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

// An ASCII text is widened into the room the field has; any other goes the general way.
void StoreGroupField(GroupRecord& rec, const RecordField<GroupRecord>& f, std::string_view utf8) {
  if (f.kind == FieldKind::Text &&
      std::all_of(utf8.begin(), utf8.end(), [](char c) { return c > 0; })) {
    std::wstring& dst = rec.*f.text;
    dst.assign(utf8.begin(), utf8.end());
    CutText(dst, f.cap);
    return;
  }
  StoreField(rec, f, utf8);
}

}  // namespace

ErrorCodeOutcome AddGroup(std::string& result, const GroupRecord& rec) {
  std::wstring body;
  AppendGroupBody(body, rec);
  return ErrorCodeForm(SendCommand(105, 10, body, kDefaultReceiveTimeout));
}

ErrorCodeOutcome ModifyGroup(std::string& result, const GroupRecord& rec,
                             const std::wstring& oldName) {
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid"});
  AppendGroupBody(body, rec);
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(SendCommand(105, 12, body, kDefaultReceiveTimeout));
}

PassFailOutcome DeleteGroup(std::string& result, const GroupRecord& rec) {
  if (rec.groupid == 0 && rec.name.empty()) return kFailed;
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid", "name", "domain"});
  return PassFailForm(SendCommand(105, 11, body, kDefaultReceiveTimeout));
}

PassFailOutcome SetGroupMembers(std::string& result, const std::wstring& name,
                                const std::wstring& domain, const std::wstring& members) {
  if (name.empty() || members.empty()) return kFailed;
  std::wstring body = ElementLine(L"name", name) + ElementLine(L"domain", domain) +
                      ElementLine(L"members", members);
  return PassFailForm(SendCommand(119, 19, body, kDefaultReceiveTimeout));
}

ReadOutcome GetGroup(std::string& result, GroupRecord& rec) {
  if (rec.groupid == 0 && rec.name.empty()) return kRecordNotRead;
  std::wstring body = FieldLines(rec, GroupFields(), {"groupid", "name", "domain"});
  std::string reply = SendCommand(105, 13, body, kDefaultReceiveTimeout);
  if (const ReadOutcome o = RecordReplyForm(reply, result); o != kRecordRead) return o;
  ReplyItem info;
  if (!ReadReplyElement(reply, "info", info)) return kRecordNotRead;
  ReadRecord(rec, GroupFields(), info);
  FillFullName(rec);
  return kRecordRead;
}

ListOutcome GetGroupList(std::string& result, std::vector<GroupRecord>& groups,
                         const std::wstring& domain) {
  // The records of the previous list are written over, so that a list read again neither
  // frees nor allocates the room of its texts; those left over are dropped at the end.
  std::size_t read = 0;
  std::size_t count = 0;
  std::string reply = SendCommand(105, 15, ElementLine(L"domain", domain), kLongReceiveTimeout);
  const FieldTable<GroupRecord>& fields = GroupFields();
  std::vector<const RecordField<GroupRecord>*> hint;
  const ListOutcome rc = ReadListForm(
      std::move(reply), "group", result,
      [&](const ItemChildren& item) {
        if (read == 0 && count > groups.capacity()) groups.reserve(count);
        if (read < groups.size())
          groups[read].ClearKeepingRoom();
        else
          groups.emplace_back();
        GroupRecord& rec = groups[read++];
        for (size_t k = 0; k < item.size(); ++k)
          if (const RecordField<GroupRecord>* f = fields.FindAt(k, item[k].first, hint))
            StoreGroupField(rec, *f, item[k].second);
        FillFullName(rec);
      },
      true, &count);
  groups.resize(read);
  return rc;
}

ErrorCodeOutcome AddUserAlias(std::string& result, const UserAliasRecord& rec) {
  std::wstring body =
      FieldLines(rec, UserAliasFields(), {"name", "domain", "realuser", "description"});
  return ErrorCodeForm(SendCommand(107, 10, body, kDefaultReceiveTimeout));
}

ErrorCodeOutcome ModifyUserAlias(std::string& result, const UserAliasRecord& rec,
                                 const std::wstring& oldName) {
  std::wstring body =
      FieldLines(rec, UserAliasFields(), {"userid", "name", "domain", "realuser", "description"});
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(SendCommand(107, 12, body, kDefaultReceiveTimeout));
}

PassFailOutcome DeleteUserAlias(std::string& result, const UserAliasRecord& rec) {
  if (rec.userid == 0 && rec.name.empty()) return kFailed;
  std::wstring body = FieldLines(rec, UserAliasFields(), {"userid", "name", "domain"});
  return PassFailForm(SendCommand(107, 11, body, kDefaultReceiveTimeout));
}

ListOutcome GetUserAliasList(std::string& result, std::vector<UserAliasRecord>& aliases,
                             const std::wstring& domain) {
  aliases.clear();
  std::string reply = SendCommand(107, 15, ElementLine(L"domain", domain), kDefaultReceiveTimeout);
  return ReadRecordList(std::move(reply), "useralias", result, aliases, UserAliasFields());
}

ErrorCodeOutcome AddDepartment(std::string& result, DepartmentRecord& rec) {
  std::wstring body = FieldLines(rec, DepartmentFields(), {"name", "domain", "parentid"});
  std::string reply = SendCommand(148, 10, body, kDefaultReceiveTimeout);
  const ErrorCodeOutcome outcome = ErrorCodeForm(reply);
  std::string id;
  if (outcome.Succeeded() && FindReplyElement(reply, "departmentid", id))
    rec.departmentid = static_cast<std::uint32_t>(ReadDecimal32(id));
  return outcome;
}

ErrorCodeOutcome ModifyDepartment(std::string& result, const DepartmentRecord& rec,
                                  const std::wstring& oldName) {
  std::wstring body =
      FieldLines(rec, DepartmentFields(), {"departmentid", "name", "domain", "parentid"});
  AppendOldName(body, oldName, rec.name);
  return ErrorCodeForm(SendCommand(148, 12, body, kDefaultReceiveTimeout));
}

PassFailOutcome DeleteDepartment(std::string& result, const DepartmentRecord& rec) {
  if (rec.departmentid == 0 && rec.name.empty()) return kFailed;
  std::wstring body = FieldLines(rec, DepartmentFields(), {"departmentid", "name", "domain"});
  return PassFailForm(SendCommand(148, 11, body, kDefaultReceiveTimeout));
}

ListOutcome GetDepartmentList(std::string& result, std::vector<DepartmentRecord>& departments,
                              const std::wstring& domain) {
  departments.clear();
  std::string reply = SendCommand(148, 15, ElementLine(L"domain", domain), kLongReceiveTimeout);
  return ReadRecordList(std::move(reply), "department", result, departments, DepartmentFields());
}
