#pragma once
// The mailbox aliases of one domain without any widget: which aliases the filters show, their
// cells and order, how an entry is found again, and the reasons a refused add names.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"

struct AliasFilter {
  std::wstring search;     // case-sensitive, in the alias name or the description
  bool localOnly = false;  // only aliases kept on this server
};

// The aliases of all that the filter lets through, in their order.
void FilterAliases(const std::vector<UserAliasRecord>& all, const AliasFilter& filter,
                   std::vector<UserAliasRecord>& shown);
// Column 1 the real mailbox, 4 the mail host, 2 the description in the system code page,
// any other the alias name; letter case ignored.
bool CompareAliases(const UserAliasRecord& a, const UserAliasRecord& b, const ListSortState& sort);
void SortAliases(std::vector<UserAliasRecord>& rows, const ListSortState& sort);
// The real mailbox as shown: a local one without "@" gets "@" and the primary domain.
std::wstring AliasRealMailbox(const UserAliasRecord& a, const std::wstring& primaryDomain);
// Columns: alias, real mailbox, description, e-mail address, mail host.
std::wstring AliasCell(const UserAliasRecord& a, int column, const std::wstring& primaryDomain);
// Whether entry is the alias rec names: by userid when rec has one, else by the exact name and
// the domain without regard to case.
bool SameAlias(const UserAliasRecord& entry, const UserAliasRecord& rec);
// Replaces the entry found for like by rec; false when none is found.
bool ReplaceAlias(std::vector<UserAliasRecord>& list, const UserAliasRecord& like,
                  const UserAliasRecord& rec);
bool RemoveAlias(std::vector<UserAliasRecord>& list, const UserAliasRecord& rec);
// The string naming why an add or a rename was refused (it holds "%s" for the name), or 0.
int AliasRefusalReason(int result);
// The text the dialog edits as the real mailbox: with "@" as it is, else with the primary
// domain (when there is one).
std::wstring RealMailboxOfUser(const std::wstring& realuser, const std::wstring& primaryDomain);
// The alias name as stored: the text before its first "@".
std::wstring AliasNameOf(const std::wstring& typed);
