#pragma once
// The groups file and the members file of a domain: what the group view's exports write and
// the import wizards read back, as functions over bytes. Both files are UTF-8 with the mark,
// lines ended by CR LF, a "#" header line first. A field holding a comma, a double quote or a
// line break is enclosed in double quotes (inner quotes doubled); the readers take such a
// field whole, line breaks included, and read a file without quotes field by field at ",".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/Records.h"

// A group's list text longer than this goes on continuation lines, one member each.
inline constexpr std::size_t kGroupLineMemberLimit = 1024;

// The header, then per group its line (15 fields) and its continuation lines. External names
// beyond the number of members go on continuation lines of their own with an empty member.
std::string GroupsFileBytes(const std::vector<GroupRecord>& groups, const std::wstring& primary);
// The header, then "address,member,external name" per member; external names beyond the
// members as "address,,name".
std::string GroupMembersFileBytes(const std::vector<GroupRecord>& groups,
                                  const std::wstring& primary);

// The data lines of an import file, split into fields: the encoding mark or "# utf-8" on the
// first line says UTF-8 (else the system code page), empty lines, "#" lines and lines whose
// first field is empty are left out. The field vector is reused from line to line.
void ReadImportFile(const std::string& bytes,
                    const std::function<void(const std::vector<std::wstring>&)>& each);

// Where imported groups may go: the domains the administrator manages and the primary one.
struct GroupImportScope {
  std::vector<std::wstring> domains;
  std::wstring primaryDomain;
};

// Field 1 of an import line into rec's name and domain (lower case; the primary domain
// empty). false for a name that is empty, not a local part or too long, a domain part too
// long, or a domain outside the scope.
bool ApplyGroupAddress(const std::wstring& field, const GroupImportScope& scope, GroupRecord& rec);

// One line of a groups file into groups: a new group, or its lists added to the group an
// earlier line read.
void ParseGroupLine(const std::vector<std::wstring>& fields, const GroupImportScope& scope,
                    std::vector<GroupRecord>& groups);
// One line of a members file ("address,members,external names") into groups.
void ParseMemberLine(const std::vector<std::wstring>& fields, const GroupImportScope& scope,
                     std::vector<GroupRecord>& groups);

// Removes from imported the entries current already holds (letter case of A to Z ignored);
// left exactly as it was when nothing is removed.
void RemoveKnownEntries(std::wstring& imported, const std::wstring& current);
// The first group of any loaded domain with this name and domain, letter case ignored.
std::optional<GroupRecord> FindCachedGroup(const GroupStore& store, const std::wstring& name,
                                           const std::wstring& domain);

// The domain keys of the cache ("*" for the primary domain) that the groups name.
std::vector<std::wstring> ImportDomainKeys(const std::vector<GroupRecord>& groups);

// One row of a result page.
struct GroupImportResult {
  std::wstring address;
  int message = 0;  // the result text's string id
};

enum class GroupImportKind { kGroups, kMembers };

// The run of the result page: loads the group lists the cache lacks for the domains named,
// then per group merges into the server's copy of a known group (read, merged, modified) or,
// for the groups import, adds a new one. Rows in the order of groups.
std::vector<GroupImportResult> RunGroupImport(GroupImportKind kind,
                                              const std::vector<GroupRecord>& groups,
                                              DomainCaches& caches,
                                              const std::wstring& primaryDomain);
