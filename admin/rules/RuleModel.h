#pragma once
// What the rule views and rule dialogs decide, without any widget: the domain
// administrator's row filter, the rows' order and cells, the entries of the three lists, the
// picker's rows and order, reading a rule and building the add and modify bodies.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/RuleRequests.h"
#include "admin/shell/PickerItem.h"
#include "admin/shell/RecordListView.h"

// New rule ids are the current time in whole seconds since 1970 (UTC). A test sets its own
// clock; the previous one comes back (an empty one is the system clock).
using RuleClock = std::function<std::uint64_t()>;
RuleClock SetRuleClock(RuleClock clock);
std::uint64_t NewRuleId();

// A domain administrator sees a rule when one of its entries lies in a managed domain
// (letter case ignored); an entry without "@" lies in the primary domain.
bool RuleInDomains(const std::wstring& mailboxes, const std::vector<std::wstring>& managed,
                   const std::wstring& primaryDomain);

// Column 0 by the name in the system code page without ASCII case, the others code unit by
// code unit. Each key is converted once per sort.
void SortMailRules(std::vector<MailRuleRecord>& rows, const ListSortState& sort);
bool MailRuleLess(const MailRuleRecord& a, const MailRuleRecord& b, const ListSortState& sort);
// Column 0 the name, 1 to 3 the lists, of which the first 512 characters.
std::wstring MailRuleCell(const MailRuleRecord& row, int column);
// The 13311 body: the id elements of the rows, one after another.
std::wstring RuleDeleteBody(const RuleKind& kind, const std::vector<std::uint64_t>& ids);

// ---- entries of the three lists: "name@domain", "*@domain", "@...", "g:group[@domain]"
// The typed entry with "@" and the primary domain appended when it holds no "@".
std::wstring TypedRuleEntry(const std::wstring& input, const std::wstring& primaryDomain);
// Whether the text after the entry's first "@" is one of the managed domains.
bool EntryInDomains(const std::wstring& entry, const std::vector<std::wstring>& managed);
// A picked row: "g:" for a group, the name, "@", its domain or the primary domain.
std::wstring PickedRuleEntry(const PickerItem& item, const std::wstring& primaryDomain);

// A list box of entries, kept in the order the sorted list box shows (letter case ignored).
class RuleEntryList {
 public:
  // The stored text's entries, each without "@" given "@" and the primary domain; no check.
  void Load(const std::wstring& text, const std::wstring& primaryDomain);
  // Adds the entry unless an equal one (letter case ignored) is there; its position, or -1.
  int Add(const std::wstring& entry);
  // Removes the entries at those positions; the position to select afterwards (the one above
  // the focused entry, or the first; -1 when the list is empty).
  int Remove(std::vector<int> positions, int focus);
  // The entries joined by ";", those of the primary domain shortened to the part before
  // "@" (entries that begin with "@" or "*@" stay as they are).
  std::wstring JoinText(const std::wstring& primaryDomain) const;
  const std::vector<std::wstring>& Entries() const { return m_entries; }

 private:
  std::vector<std::wstring> m_entries;
};

// ---- the picker
// The rows of one domain from its cached lists (any may be null): local mailboxes, then
// local groups, in cache order; a department id replaced by the department's name.
void BuildRulePickerRows(const std::vector<UserRecord>* users,
                         const std::vector<GroupRecord>* groups,
                         const std::vector<DepartmentRecord>* departments,
                         std::vector<PickerItem>& rows);
// Groups before mailboxes ascending, after them descending; within a kind by the column's
// text in the system code page without ASCII case. Each key is converted once per sort.
bool RulePickerLess(const PickerItem& a, const PickerItem& b, const ListSortState& sort);
void SortRulePickerRows(std::vector<PickerItem>& rows, const ListSortState& sort);
// Column 0 the name, 1 the full name, 2 the company, 3 the department before its last ":".
std::wstring RulePickerCell(const PickerItem& row, int column);

// ---- one rule in a dialog
struct RuleDialogData {
  std::uint64_t id = 0;
  std::wstring name;
  int switches[3] = {0, 0, 0};
  std::string filter;  // the combined condition text; empty: no filter
  std::wstring mailboxes, managersA, managersB;
};
// The start values of the kind's dialog.
RuleDialogData NewRuleData(const RuleKind& kind);
// Fills data from the read reply's "protocol" children (a missing one keeps its value).
void ReadRuleReply(const RuleKind& kind, const std::string& reply, RuleDialogData& data);
// The add body (a new id; an empty name becomes the id's text) or the modify body (the id
// read), one element a line.
std::wstring BuildRuleBody(const RuleKind& kind, bool add, RuleDialogData& data);
