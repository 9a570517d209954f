/*
 * Filters, sorts and formats alias records for a list, and keeps that list in step after a change.
 * FilterAliases picks the rows, SortAliases orders them and AliasCell gives their text.
 * ReplaceAlias and RemoveAlias find their entry through SameAlias, so one rule decides identity
 * for both.
 */
#include "admin/mailboxes/AliasList.h"

#include <algorithm>

#include "admin/mailboxes/PickerIds.h"
#include "admin/shell/Globals.h"
#include "shared/util/StringHelpers.h"

void FilterAliases(const std::vector<UserAliasRecord>& all, const AliasFilter& filter,
                   std::vector<UserAliasRecord>& shown) {
  shown.clear();
  for (const UserAliasRecord& a : all) {
    // The search heeds case and may match inside the name or the description; an empty search
    // passes every alias.
    if (!filter.search.empty() && a.name.find(filter.search) == std::wstring::npos &&
        a.description.find(filter.search) == std::wstring::npos)
      continue;
    if (filter.localOnly && !a.mailhost.empty()) continue;
    shown.push_back(a);
  }
}

// Equal rows give false in both directions, as std::sort requires. Column 3 sorts by name alone,
// and column 1 by the stored mailbox without the domain AliasCell may add.
bool CompareAliases(const UserAliasRecord& a, const UserAliasRecord& b, const ListSortState& sort) {
  int c;
  switch (sort.column) {
    case 1: c = CompareNoCaseAZ(a.realuser, b.realuser); break;
    case 2: c = CompareTextNoCase(a.description, b.description); break;
    case 4: c = CompareNoCaseAZ(a.mailhost, b.mailhost); break;
    default: c = CompareNoCaseAZ(a.name, b.name); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

void SortAliases(std::vector<UserAliasRecord>& rows, const ListSortState& sort) {
  std::sort(rows.begin(), rows.end(), [&sort](const UserAliasRecord& a, const UserAliasRecord& b) {
    return CompareAliases(a, b, sort);
  });
}

std::wstring AliasRealMailbox(const UserAliasRecord& a, const std::wstring& primaryDomain) {
  if (a.mailhost.empty() && a.realuser.find(L'@') == std::wstring::npos && !primaryDomain.empty())
    return a.realuser + L"@" + primaryDomain;
  return a.realuser;
}

std::wstring AliasCell(const UserAliasRecord& a, int column, const std::wstring& primaryDomain) {
  switch (column) {
    case 0: return a.name;
    case 1: return AliasRealMailbox(a, primaryDomain);
    case 2: return a.description;
    case 3:
      if (!a.domain.empty()) return a.name + L"@" + a.domain;
      if (!primaryDomain.empty()) return a.name + L"@" + primaryDomain;
      return a.name;
    case 4: return a.mailhost;
    default: return L"";
  }
}

// Only rec's id decides whether ids are compared, so the argument order matters. With id 0 the
// name must match exactly, the domain in any case.
bool SameAlias(const UserAliasRecord& entry, const UserAliasRecord& rec) {
  if (rec.userid != 0) return entry.userid == rec.userid;
  return entry.name == rec.name && EqualsNoCaseAZ(entry.domain, rec.domain);
}

// Searching by like and storing rec lets a renamed alias replace its old entry. Only the first
// match changes.
bool ReplaceAlias(std::vector<UserAliasRecord>& list, const UserAliasRecord& like,
                  const UserAliasRecord& rec) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const UserAliasRecord& e) { return SameAlias(e, like); });
  if (it == list.end()) return false;
  *it = rec;
  return true;
}

bool RemoveAlias(std::vector<UserAliasRecord>& list, const UserAliasRecord& rec) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const UserAliasRecord& e) { return SameAlias(e, rec); });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

int AliasRefusalReason(int result) {
  switch (result) {
    case 2: return kStrAliasUserExists;
    case 3: return kStrAliasAliasExists;
    case 4: return kStrAliasGroupExists;
    case 101: return kStrAliasMasterFailed;
    case 102: return kStrAliasUserExistsMaster;
    case 103: return kStrAliasAliasExistsMaster;
    case 104: return kStrAliasGroupExistsMaster;
    // 0 means the code has no text of its own here.
    default: return 0;
  }
}

std::wstring RealMailboxOfUser(const std::wstring& realuser, const std::wstring& primaryDomain) {
  if (realuser.find(L'@') != std::wstring::npos || primaryDomain.empty()) return realuser;
  return realuser + L"@" + primaryDomain;
}

// Without an "@" the search gives npos, and substr then keeps the whole text.
std::wstring AliasNameOf(const std::wstring& typed) { return typed.substr(0, typed.find(L'@')); }
