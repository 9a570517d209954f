// The run of an import wizard's result page: each group read from the file merged into the
// server's copy of a known group, or added.
#include <algorithm>

#include "admin/connection/GroupRequests.h"
#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupFiles.h"

namespace {

// Joins two ";"-separated lists without leaving a stray separator: "a;b" and "c" give "a;b;c", an
// empty list and "c" give "c", and an empty addition changes nothing.
void AppendList(std::wstring& list, const std::wstring& more) {
  if (more.empty()) return;
  if (!list.empty()) list += L';';
  list += more;
}

// Only for the result row: a group without a domain is shown at the primary one, while its record
// keeps the empty domain.
std::wstring Address(const GroupRecord& g, const std::wstring& primary) {
  return g.name + L"@" + (g.domain.empty() ? primary : g.domain);
}

using ListField = std::wstring GroupRecord::*;
// The fields merged when whole groups are imported. For a known group, nothing else from the file
// reaches the server's record.
const std::vector<ListField> kGroupLists = {&GroupRecord::subgroup, &GroupRecord::memberlist,
                                            &GroupRecord::sendmailmember,
                                            &GroupRecord::managerlist,
                                            &GroupRecord::extmembername};
const std::vector<ListField> kMemberLists = {&GroupRecord::memberlist,
                                             &GroupRecord::extmembername};

}  // namespace

// Gives each domain once, in order of first appearance, with "*" for an empty one: "", "a.com", ""
// become "*", "a.com". The comparison is exact, so spellings that differ in case stay separate
// keys.
std::vector<std::wstring> ImportDomainKeys(const std::vector<GroupRecord>& groups) {
  std::vector<std::wstring> keys;
  for (const GroupRecord& g : groups) {
    std::wstring key = g.domain.empty() ? L"*" : g.domain;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  }
  return keys;
}

// Returns one row per input group, in input order. The caches are filled before the first lookup,
// because the choice between merging and adding rests on what they hold.
std::vector<GroupImportResult> RunGroupImport(GroupImportKind kind,
                                              const std::vector<GroupRecord>& groups,
                                              DomainCaches& caches,
                                              const std::wstring& primaryDomain) {
  std::string result;
  // a known group of a domain not shown yet must be found, not added again
  for (const std::wstring& key : ImportDomainKeys(groups))
    if (!HasCachedGroups(caches, key)) FetchCachedGroups(result, caches, key);
  std::vector<GroupImportResult> rows;
  rows.reserve(groups.size());
  // Taken by value, since the merge edits the record's lists and the caller's groups are const.
  for (GroupRecord rec : groups) {
    // Starts as a failure, so a failed read, a failed modify or an unlisted add code needs no
    // branch of its own.
    GroupImportResult row{Address(rec, primaryDomain), kStrImportFailed};
    if (std::optional<GroupRecord> cached = FindCachedGroup(caches.groups, rec.name, rec.domain)) {
      // merge into what the server holds now, not into the cached copy
      GroupRecord copy = *cached;
      if (GetGroup(result, copy) == kRecordRead) {
        for (ListField list : kind == GroupImportKind::kGroups ? kGroupLists : kMemberLists) {
          // Must come before the append, which adds whatever is left in the file's list to the
          // server's.
          RemoveKnownEntries(rec.*list, copy.*list);
          AppendList(copy.*list, rec.*list);
        }
        if (ModifyGroup(result, copy, L"").Succeeded()) row.message = kStrImportSuccess;
      }
    } else if (kind == GroupImportKind::kMembers) {
      // A member import never creates groups; one that is not known is only reported.
      row.message = kStrGroupNotFound;
    } else {
      switch (AddGroup(result, rec).code) {
        case 0: row.message = kStrImportSuccess; break;
        case -1: row.message = kStrImportBadAddress; break;
        case 2: case 3: case 4: case 102: case 103: case 104:
          row.message = kStrImportNameExists;
          break;
        default: break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
