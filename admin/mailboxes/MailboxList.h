#pragma once
// The rows of the mailbox view without any widget: which cached mailboxes a filter shows,
// their counters, cell texts and order, and single-entry changes found through an index, so
// that a list of 100,000 mailboxes can be changed one entry at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "admin/connection/Records.h"

struct MailboxSort {
  int column = 0;  // 0 to 17
  bool ascending = true;
  bool operator==(const MailboxSort&) const = default;
};

struct MailboxFilter {
  std::uint32_t department = 0;  // 0: every department
  std::wstring search;           // case-sensitive, in the name or the full name
  bool localOnly = false;        // only mailboxes kept on this server
};

struct MailboxCounters {
  std::uint32_t normal = 0, disabled = 0, pending = 0, pause = 0, expired = 0;
};

using DepartmentMap = std::map<std::uint32_t, DepartmentRecord>;

// ---- department texts: "name:id" once the department is known, the bare id before
// The text before the last ":" (the whole text without one).
std::wstring DepartmentNameOf(const std::wstring& text);
// The id after the last ":", else the value of an all-digit text, else 0.
std::uint32_t DepartmentIdOf(const std::wstring& text);
// "name:id" within the mailbox's department field, cutting the name when it must.
std::wstring DepartmentText(const std::wstring& name, std::uint32_t id);
// After the department was renamed (name) or deleted (none): the mailboxes whose text names it
// as "name:id" take its new name, or the bare id the server still holds for them, so that no
// list or picker reading them shows the old name. The number of mailboxes changed.
std::size_t RenameDepartmentOfMailboxes(std::vector<UserRecord>& mailboxes, std::uint32_t id,
                                        const std::wstring* name);

// ---- cells
std::wstring MailboxStatusWord(const UserRecord& u, std::int64_t now);
std::wstring MailboxQuotaText(std::uint64_t used, std::uint64_t max);
std::wstring MailboxCountText(std::uint32_t used, std::uint32_t max);
std::wstring MailboxTimeText(std::uint64_t t);  // local time in DateTimeFormat; empty for 0
std::wstring MailboxCell(const UserRecord& u, int column, std::int64_t now);
// "Total:... (Normal:..., Pause:..., Disabled:..., Pending:..., Expired: ...)".
std::wstring MailboxCountersLine(std::size_t total, const MailboxCounters& c);

// True when a goes before b under the sort choice.
bool CompareMailboxes(const UserRecord& a, const UserRecord& b, const MailboxSort& sort);
void SortMailboxes(std::vector<UserRecord>& rows, const MailboxSort& sort);

// The entry rule of single-entry changes: the same non-zero userid, or, for an entry
// without userid, the same name and the domain without regard to case.
bool SameMailbox(const UserRecord& entry, const UserRecord& rec);

// Finds entries of one list by that rule in constant time. It rebuilds itself when the list
// changed behind it (a found position that no longer matches, or another size).
class CMailboxIndex {
 public:
  // Position of the first matching entry, or -1.
  long Find(const std::vector<UserRecord>& list, const UserRecord& rec);
  void Invalidate() { m_valid = false; }

 private:
  void Build(const std::vector<UserRecord>& list);
  bool m_valid = false;
  std::size_t m_size = 0;
  std::unordered_map<std::uint32_t, std::size_t> m_byId;  // rebuilt over a whole domain
  std::map<std::pair<std::wstring, std::wstring>, std::size_t> m_byName;  // folded domain
};

// The shown rows of one domain and what the view reads of them.
// A rebuild whose rows carry, in the same order, the sort keys of the rows the last sort was
// given puts them straight at the places that sort gave them, and the next sort with the same
// choice keeps them there: the order is the one sorting them again would give, without the
// sort. Until then the rows read as built.
class CMailboxList {
 public:
  // Rebuilds the rows from the cached list (null: none cached) under the filter, rewriting
  // the cached entries' department ids to "name:id" for the departments in the map.
  void Build(std::vector<UserRecord>* cached, const DepartmentMap& departments,
             const MailboxFilter& filter, std::int64_t now);
  void Sort(const MailboxSort& sort);

  const std::vector<UserRecord>& Rows() const {
    Unplace();
    return m_rows;
  }
  std::size_t Size() const { return m_rows.size(); }
  const MailboxCounters& Counters() const { return m_counters; }
  std::wstring CountersLine() const { return MailboxCountersLine(m_rows.size(), m_counters); }
  bool Everyone() const { return m_everyone; }
  void SetEveryone(bool e) { m_everyone = e; }
  // The companies of cached (local rows only when the last Build showed only local ones) and
  // those remembered since that Build: gathered when a sheet asks, since reading every row's
  // company would double the time of a Build.
  std::set<std::wstring> Companies(const std::vector<UserRecord>* cached) const;
  void RememberCompany(const std::wstring& company) {
    if (!company.empty()) m_remembered.insert(company);
  }
  std::wstring Cell(int row, int column, std::int64_t now) const;
  // Type-ahead on the name, from start on and wrapping; -1 for none.
  int FindByPrefix(int start, const std::wstring& text) const;

  // Single entries, in the cached list (may be null) and in the rows.
  void Add(std::vector<UserRecord>* cached, const UserRecord& rec);
  void Update(std::vector<UserRecord>* cached, const UserRecord& rec);
  void Remove(std::vector<UserRecord>* cached, const UserRecord& rec);

 private:
  // Brings rows put at their sorted places back to the order they were built in.
  void Unplace() const;

  mutable std::vector<UserRecord> m_rows;
  std::vector<UserRecord> m_spare;  // rows of an earlier build, kept for their buffers
  // Set while the rows are exactly what the last sort made of its rows, their keys unchanged:
  // m_placeOf[k] is where the k-th of those rows now stands.
  mutable std::optional<MailboxSort> m_sortedBy;
  mutable std::vector<std::uint32_t> m_placeOf;
  bool m_fresh = false;           // built and not sorted since
  mutable bool m_placed = false;  // built rows standing at their sorted places
  std::vector<std::uint32_t> m_source;  // the cached entries a build shows, in their order
  MailboxCounters m_counters;
  std::set<std::wstring> m_remembered;
  bool m_localOnly = false;  // the last Build showed local rows only
  bool m_everyone = false;
  CMailboxIndex m_rowIndex, m_cacheIndex;
};

// ---- departments placed under their parents
// Gives the department its tree item, placing its parents first; a department met again
// while its ancestors are being placed (a cycle of parent ids) goes under root. No item (0)
// when the id is not in the map. insert(parent, record) makes a last child and returns it.
using DepartmentInsert =
    std::function<std::uintptr_t(std::uintptr_t parent, const DepartmentRecord&)>;
std::uintptr_t PlaceDepartment(DepartmentMap& map, std::uintptr_t fallback, std::uint32_t id,
                               std::uintptr_t root, const DepartmentInsert& insert);
// Places every department of the map, in ascending id, under root or its parent.
void PlaceDepartments(DepartmentMap& map, std::uintptr_t root, const DepartmentInsert& insert);

// Conversions between the list row and the whole mailbox record.
void MailboxToInfo(const UserRecord& u, UserInfoRecord& info);
UserRecord InfoToMailbox(const UserInfoRecord& info);
