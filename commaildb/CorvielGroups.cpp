// The group methods of MailDBInterface.
#include <string_view>
#include <vector>

#include "commaildb/Boundary.h"
#include "commaildb/MailDBInterface.h"
#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailGroupDB.h"
#include "maildata/NameCheck.h"
#include "maildata/TableRegistry.h"

using namespace corviel;

namespace {

uint8_t Low8(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// The opening every group method shares: lower-cased name and domain, checked.
struct GroupArgs {
  std::string name;
  std::string domain;
  bool valid = false;
};

GroupArgs OpenGroupArgs(BSTR pstrName, BSTR pstrDomain) {
  GroupArgs a;
  a.name = NameArg(pstrName);
  a.domain = NameArg(pstrDomain);
  a.valid = IsValidName(a.name) && IsValidOptionalDomain(a.domain);
  return a;
}

// Reads the group, lets `set` change it and writes the whole row back, in one transaction
// so that a member added meanwhile is not written over.
template <class Set>
int16_t ChangeGroup(BSTR pstrName, BSTR pstrDomain, Set&& set) {
  const GroupArgs a = OpenGroupArgs(pstrName, pstrDomain);
  if (!a.valid) return 1;
  CMailGroupDB groups;
  switch (groups.ModifyGroup(a.name, a.domain, set)) {
    case 0: return 0;
    case 2: return 2;
    default: return 3;
  }
}

// The member text of AddGroupMember and DelGroupMember: its pieces, each normalised.
std::vector<std::string> MemberEntries(BSTR pstrMember) {
  std::vector<std::string> pieces;
  SplitStringBy(Utf8Arg(pstrMember), ";", pieces, true);
  const std::string primary = GetPrimaryDomainName();
  for (std::string& p : pieces) p = NormaliseAddress(p, primary);
  return pieces;
}

// The error text of a text method's opening, or null when the arguments pass.
const char* GroupTextError(const std::string& name, const std::string& domain) {
  if (name.empty()) return "ERROR: name is empty";
  if (!IsValidName(name)) return "ERROR: name is invalid";
  if (!IsValidOptionalDomain(domain)) return "ERROR: domain is invalid";
  return nullptr;
}

// "name{display}" with the full name, or the description when there is none.
void AppendGroupEntry(std::string& text, const GroupRow& g, bool withDomain) {
  if (!text.empty()) text += ';';
  text += g.name;
  if (withDomain && !g.domain.empty()) {
    text += '@';
    text += g.domain;
  }
  text += '{';
  text += DisplayText(g.fullname.empty() ? g.description : g.fullname);
  text += '}';
}

// Whether one ";"-separated piece of the list equals the address (ASCII case ignored).
// Scans in place: this runs over every member of every group.
bool ListHolds(std::string_view list, std::string_view address) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start && storesql::SameText(list.substr(start, end - start), address)) return true;
    start = end + 1;
  }
  return false;
}

// The quoted column list of the group entries ("*" without a back end).
std::string GroupListColumns(CDBSql* db) {
  if (!db) return "*";
  std::string list;
  for (const char* column : {"name", "domain", "fullname", "description", "memberlist"}) {
    std::string quoted;
    db->QuoteName(quoted, column);
    if (!list.empty()) list += ',';
    list += quoted;
  }
  return list;
}

// Calls f for every group of every domain (the columns of the entries only), reading the
// table in slices of the row id so that a large table is never held whole in memory. False
// when a query fails; the caller then answers the empty text.
template <class F>
bool ForEachGroupInSlices(CMailGroupDB& groups, F&& f) {
  CDBSql* db = groups.Backend();
  if (!db) return false;
  const std::string columns = GroupListColumns(db);
  std::string table, id, lowest, highest, count;
  db->TableName(table, kTableMailGroup, true);
  db->QuoteName(id, "groupid");
  db->QuoteName(lowest, "lo");
  db->QuoteName(highest, "hi");
  db->QuoteName(count, "n");
  DbRowList range;
  if (!db->QueryParams("SELECT MIN(" + id + ") AS " + lowest + ", MAX(" + id + ") AS " + highest +
                           ", COUNT(*) AS " + count + " FROM " + table,
                       {}, range) ||
      range.empty())
    return false;
  const int64_t lo = storesql::ParseDecimal(storesql::Column(range[0], "lo"));
  const int64_t hi = storesql::ParseDecimal(storesql::Column(range[0], "hi"));
  const int64_t n = storesql::ParseDecimal(storesql::Column(range[0], "n"));
  if (n == 0) return true;
  constexpr int64_t kSlice = 1000;
  std::vector<GroupRow> rows;
  // Ids far apart: one read, not a walk over empty slices.
  if (hi - lo > 4 * n + kSlice) {
    if (!groups.ListGroups(rows, nullptr, columns.c_str(), nullptr)) return false;
    for (const GroupRow& g : rows) f(g);
    return true;
  }
  const std::string filter = id + ">=? AND " + id + "<?";
  for (int64_t start = lo; start <= hi; start += kSlice) {
    if (!groups.ListGroups(rows, nullptr, columns.c_str(), filter.c_str(),
                           {DbValue::Int(start), DbValue::Int(start + kSlice)}))
      return false;
    for (const GroupRow& g : rows) f(g);
  }
  // Rows added behind the last slice while it ran are left to the next call.
  return true;
}

// One list of a group as the result; "" when the group is not there.
BSTR GroupListResult(BSTR pstrName, BSTR pstrDomain, std::string GroupRow::*list) {
  const std::string name = NameArg(pstrName);
  const std::string domain = NameArg(pstrDomain);
  if (const char* error = GroupTextError(name, domain)) return AnsiResult(error);
  std::string text;
  {
    CMailGroupDB groups;
    GroupRow row;
    if (groups.GetGroup(name, domain, row)) text = row.*list;
  }
  return AnsiResult(text);
}

}  // namespace

int16_t CMailDBInterface::AddGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription,
                                   BSTR pstrMemberList, int16_t uRight, BSTR pstrSenderList) {
  const GroupArgs a = OpenGroupArgs(pstrName, pstrDomain);
  if (!a.valid) return 1;
  const uint8_t right = (uRight >= 0 && uRight <= 3) ? static_cast<uint8_t>(uRight) : 0;
  if (!a.domain.empty()) {
    CDomainDB domains;
    if (!domains.DomainExists(a.domain)) return 5;
  }
  const std::string primary = GetPrimaryDomainName();
  GroupRow row;
  row.name = a.name;
  row.domain = a.domain;
  row.description = Utf8Arg(pstrDescription);
  row.memberlist = NormaliseList(Utf8Arg(pstrMemberList), primary);
  row.sendmailright = right;
  row.sendmailmember = NormaliseList(Utf8Arg(pstrSenderList), primary);
  row.visibleright = 0;
  row.sendervisible = 1;
  CMailGroupDB groups;
  return static_cast<int16_t>(groups.InsertGroup(row));
}

int16_t CMailDBInterface::ModifyGroup(BSTR pstrName, BSTR pstrDomain, BSTR pstrDescription,
                                      BSTR pstrMemberList, int16_t uRight, BSTR pstrSenderList) {
  const std::string primary = GetPrimaryDomainName();
  const std::string description = Utf8Arg(pstrDescription);
  const std::string members = NormaliseList(Utf8Arg(pstrMemberList), primary);
  const std::string senders = NormaliseList(Utf8Arg(pstrSenderList), primary);
  return ChangeGroup(pstrName, pstrDomain, [&](GroupRow& r) {
    r.description = description;
    r.memberlist = members;
    r.sendmailright = Low8(uRight);
    r.sendmailmember = senders;
  });
}

int16_t CMailDBInterface::ModifyGroup1(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup,
                                       BSTR pstrManager, int16_t uVisual, int16_t uSender) {
  const std::string primary = GetPrimaryDomainName();
  const std::string subgroups = NormaliseList(Utf8Arg(pstrSubGroup), primary);
  const std::string managers = NormaliseList(Utf8Arg(pstrManager), primary);
  return ChangeGroup(pstrName, pstrDomain, [&](GroupRow& r) {
    r.subgroup = subgroups;
    r.managerlist = managers;
    r.visibleright = Low8(uVisual);
    r.sendervisible = Low8(uSender);
  });
}

int16_t CMailDBInterface::ModifyGroup2(BSTR pstrName, BSTR pstrDomain, BSTR pstrSubGroup) {
  const std::string subgroups = NormaliseList(Utf8Arg(pstrSubGroup), GetPrimaryDomainName());
  return ChangeGroup(pstrName, pstrDomain, [&](GroupRow& r) { r.subgroup = subgroups; });
}

int16_t CMailDBInterface::ModifyGroup3(BSTR pstrName, BSTR pstrDomain, int16_t uOrder,
                                       int16_t uSortby) {
  return ChangeGroup(pstrName, pstrDomain, [&](GroupRow& r) {
    r.orderno = uOrder;
    r.sortby = Low8(uSortby);
  });
}

int16_t CMailDBInterface::DeleteGroup(BSTR pstrName, BSTR pstrDomain) {
  const GroupArgs a = OpenGroupArgs(pstrName, pstrDomain);
  if (!a.valid) return 1;
  CMailGroupDB groups;
  return groups.DeleteGroup(a.name, a.domain, nullptr) ? 0 : 2;
}

int16_t CMailDBInterface::AddGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) {
  const GroupArgs a = OpenGroupArgs(pstrName, pstrDomain);
  if (!a.valid) return 1;
  const std::vector<std::string> entries = MemberEntries(pstrMember);
  CMailGroupDB groups;
  return groups.AddMember(a.name, a.domain, entries) ? 0 : 3;
}

int16_t CMailDBInterface::DelGroupMember(BSTR pstrName, BSTR pstrDomain, BSTR pstrMember) {
  const GroupArgs a = OpenGroupArgs(pstrName, pstrDomain);
  if (!a.valid) return 1;
  const std::vector<std::string> entries = MemberEntries(pstrMember);
  CMailGroupDB groups;
  return groups.RemoveMember(a.name, a.domain, entries) ? 0 : 3;
}

BSTR CMailDBInterface::GetGroupMember(BSTR pstrName, BSTR pstrDomain) {
  return GroupListResult(pstrName, pstrDomain, &GroupRow::memberlist);
}

BSTR CMailDBInterface::GetGroupChildren(BSTR pstrName, BSTR pstrDomain) {
  return GroupListResult(pstrName, pstrDomain, &GroupRow::subgroup);
}

BSTR CMailDBInterface::GetAllGroups(BSTR pstrDomain) {
  const std::string domain = Utf8Arg(pstrDomain);
  if (domain.empty()) return AnsiResult("ERROR: user is empty");
  if (!IsValidDomain(domain)) return AnsiResult("ERROR: domain is invalid");
  std::string text;
  {
    CMailGroupDB groups;
    std::vector<GroupRow> rows;
    if (groups.ListGroups(rows, &domain, "*", nullptr))
      for (const GroupRow& g : rows) AppendGroupEntry(text, g, false);
  }
  return AnsiResult(text);
}

BSTR CMailDBInterface::GetGroupsOfUser(BSTR pstrUser, BSTR pstrDomain) {
  const std::string user = NameArg(pstrUser);
  const std::string domain = NameArg(pstrDomain);
  if (user.empty()) return AnsiResult("ERROR: user is empty");
  if (!IsValidName(user)) return AnsiResult("ERROR: user is invalid");
  if (!IsValidOptionalDomain(domain)) return AnsiResult("ERROR: domain is invalid");
  std::string address = user;
  if (!domain.empty() && !storesql::SameText(domain, GetPrimaryDomainName()))
    address += "@" + domain;
  std::string text;
  {
    CMailGroupDB groups;
    // The database finds the groups where it can; otherwise every group is read in slices.
    // Never a partial list: a failed read answers the empty text.
    std::vector<GroupRow> rows;
    bool searched = false;
    const std::string columns = GroupListColumns(groups.Backend());
    bool ok = groups.ListGroupsWithMember(rows, address, columns.c_str(), searched);
    if (ok && searched) {
      for (const GroupRow& g : rows) AppendGroupEntry(text, g, true);
    } else if (!ok || !ForEachGroupInSlices(groups, [&](const GroupRow& g) {
                 if (!g.memberlist.empty() && ListHolds(g.memberlist, address))
                   AppendGroupEntry(text, g, true);
               })) {
      text.clear();
    }
  }
  return AnsiResult(text);
}
