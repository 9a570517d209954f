#pragma once
// "Mail Filter" (node 28): the server's mail filter rules in their order, with add, modify,
// delete, moving a rule up or down, and the rule file's import and export.
#include <string>
#include <vector>

#include "admin/connection/MailFilterRequests.h"
#include "admin/shell/RecordListView.h"

// True when a goes before b under the sort choice (the name through the system code page
// without ASCII case, field and match without ASCII case, the content byte by byte, the rest
// as numbers).
bool CompareFilterRules(const FilterRuleEntry& a, const FilterRuleEntry& b,
                        const ListSortState& sort);
// The cell text of a row (the seven columns).
std::wstring FilterRuleCell(const FilterRuleEntry& row, int column);

class CFilterView : public CRecordListView<FilterRuleEntry> {
 public:
  CFilterView();
  bool Refresh() override;
  void OnInitialUpdate() override;
  void OnAdd();
  void OnModify() override;
  void OnDelete() override;
  void OnUp() { MoveSelected(-1); }
  void OnDown() { MoveSelected(1); }
  void OnImport();
  void OnExport();
  // Type-ahead: from start on, wrapping once, the first row whose name begins with text
  // (letters A to Z without case); -1 for none.
  int OnFindItem(int start, const std::wstring& text) const;
  static ListSortState& SortState();
  // The text of the last list reply read, as it came.
  const std::string& ListReply() const { return m_reply; }

 protected:
  int ReadList(std::string& result, std::vector<FilterRuleEntry>& rows) override;
  std::wstring Cell(const FilterRuleEntry& r, int column) const override {
    return FilterRuleCell(r, column);
  }
  const std::wstring& KeyOf(const FilterRuleEntry& r) const override { return r.name; }
  const std::wstring& DomainOf(const FilterRuleEntry& r) const override { return r.name; }
  void SortRows(std::vector<FilterRuleEntry>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const FilterRuleEntry& a, const FilterRuleEntry& b) const override {
    return a.filterid == b.filterid;
  }
  RowDelete DeleteRow(const FilterRuleEntry&) override { return RowDelete::Failed; }
  void BeforeRefresh() override { m_list.SetItemCount(0); }
  bool RangeFiltered() const override { return false; }

 private:
  void MoveSelected(int step);
  void UpdateMoveButtons();
  // The reply rule of add, modify and delete: true when the list should be read again.
  bool ChangeSucceeded(int operation, const std::wstring& body, bool noResultRefreshes);

  std::string m_reply, m_pending;
};
