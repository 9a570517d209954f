#pragma once
// What the mailbox, action, group and department pickers show and hand back, without any
// widget: rows built from the connection's caches, their order and cells, the action list
// text and its entries, the mailbox choice, and the ticks of the group picker.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/GroupTree.h"
#include "admin/shell/PickerItem.h"
#include "admin/shell/Pickers.h"
#include "admin/shell/RecordListView.h"


// The cache key of a domain: "*" for the primary domain (letter case ignored).
std::wstring PickerDomainKey(const std::wstring& domain, const std::wstring& primaryDomain);

// The domains a picker's combo offers, in the combo's order (A to Z ignoring case): all, or
// for a domain administrator (adminType 2) those among the managed ones. selected: the first
// for a domain administrator, else the first that begins with the primary domain; -1 none.
std::vector<std::wstring> PickerDomains(const std::vector<std::wstring>& names, int adminType,
                                        const std::vector<std::wstring>& managed,
                                        const std::wstring& primaryDomain, int& selected);

// The rows of one domain: local mailboxes (and local groups when given) whose name or full
// name holds search (case-sensitive; empty: all), in cache order, a department id replaced by
// the department's name when the text is all digits, not 0 and a known id. Any list may be
// null (not cached).
void BuildPickerRows(const std::vector<UserRecord>* users, const std::vector<GroupRecord>* groups,
                     const std::vector<DepartmentRecord>* departments, const std::wstring& search,
                     std::vector<PickerItem>& rows);
// Groups before mailboxes when ascending, after them when descending; within a type by the
// column: full name, company, department in the system code page, else the name.
bool ComparePickerItems(const PickerItem& a, const PickerItem& b, const ListSortState& sort);
void SortPickerRows(std::vector<PickerItem>& rows, const ListSortState& sort);
// Column 0 name, 1 full name, 2 company, 3 department up to its last ":".
std::wstring PickerCell(const PickerItem& row, int column);
// A header click: the sorted column flips, another sorts ascending.
void ClickSortColumn(ListSortState& sort, int column);

// ---- the action list: "name", "name@domain", "g:name[@domain]", "*@domain", "@..."
// The typed entry: "@" and the primary domain appended when it holds no "@" (or is empty).
std::wstring TypedActionEntry(const std::wstring& input, const std::wstring& primaryDomain);
// The entry of a row: "g:" for a group, the name, "@", its domain or the primary one.
std::wstring RowActionEntry(const PickerItem& row, const std::wstring& primaryDomain);

// The list box of the action picker: entries in alphabetical order, letter case ignored.
class ActionEntryList {
 public:
  // The list text's entries, each without "@" given "@" and the primary domain.
  void Load(const std::wstring& listText, const std::wstring& primaryDomain);
  // Adds the entry unless one that begins with it (letter case ignored) is there; its
  // position, or -1 when it was not added.
  int Add(const std::wstring& entry);
  // Removes the entries at those positions; the position to select afterwards (the one
  // above the focused entry, 0 for the first; -1 when the list is empty).
  int Remove(std::vector<int> positions, int focus);
  // The entries joined by ";": those of the primary domain bare, "@..." and "*@..." as typed.
  std::wstring ListText(const std::wstring& primaryDomain) const;
  const std::vector<std::wstring>& Entries() const { return m_entries; }

 private:
  std::vector<std::wstring> m_entries;
};

// ---- the mailbox picker's choice (MailboxChoice, admin/shell/Pickers.h)
// rows: positions in the rows' order on screen; false (choice untouched) when none is valid.
bool ChooseMailboxes(const std::vector<PickerItem>& rows, std::vector<int> selected,
                     const std::wstring& primaryDomain, MailboxChoice& choice);

// ---- the group picker
// Two groups are the same when name and domain match, letter case ignored.
bool SameGroup(const GroupRecord& a, const GroupRecord& b);
// Display order of a domain's groups: order number, then the name ignoring letter case.
bool GroupOrderLess(const GroupRecord& a, const GroupRecord& b);

// The groups of the shown domain, their hierarchy and which of them are ticked. selected is
// the caller's list: ticks of every domain visited, in the order they were made.
class GroupPickModel {
 public:
  std::vector<GroupRecord> selected;

  // The local groups of cached (may be null) in display order, and their hierarchy; domain
  // is empty for the primary domain.
  void Load(const std::vector<GroupRecord>* cached, const std::wstring& domain);
  // The rows of the tree in pre-order (a group under several parents once under each).
  const std::vector<GroupTreeRow>& Rows() const { return m_rows; }
  const std::vector<GroupRecord>& Shown() const { return m_shown; }
  const GroupTree& Tree() const { return m_tree; }
  bool IsTicked(std::uint32_t index) const;
  // The group of that name (first column text): ticked becomes unticked and the reverse.
  // The shown index, or -1 when no shown group has that name.
  long Toggle(const std::wstring& name);

 private:
  std::vector<GroupRecord> m_shown;
  GroupTree m_tree;
  std::vector<GroupTreeRow> m_rows;
};
