#pragma once
// The traffic and logins of every mailbox of one domain over a range of days (node 47): a
// domain combo, two date pickers and an owner-data list of 19 columns, sorted by any column,
// searched, exported as CSV, and the detail sheet of one mailbox.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"
#include "platform/ui/Controls.h"

class CMailUserStatView : public CRecordListView<DomainStatRecord> {
 public:
  CMailUserStatView();
  void OnInitialUpdate() override;
  // Loads the domains, fills the combo and searches; false when the domains could not be read.
  bool Refresh() override;
  void FillDomainCombo();
  // The chosen domain's mailboxes over the picked days, sorted; false on a failed read.
  bool Search() { return CRecordListView::Refresh(); }
  void SortRecords() { SortAndShow(); }
  void OnSearch() { Search(); }
  void OnStartDateChange();
  void OnView();
  void OnExport();
  // Escape is swallowed; Enter opens the chosen mailbox in the list and searches on the
  // Search button. focus: the control that has the keyboard focus.
  bool PreTranslateMessage(const MSG& msg, int focus);

  // The class-wide sort choice, shared by every connection's view.
  static ListSortState& SortState();
  const std::vector<DomainStatRecord>& Records() const { return ShownRows(); }
  const std::vector<std::wstring>& DomainNames() const { return m_domainNames; }
  CDateTimeCtrl& StartPicker() { return m_start; }
  CDateTimeCtrl& EndPicker() { return m_end; }
  // The combo's domain and the pickers' days ("%Y-%m-%d"), as Search, View and Export use.
  std::wstring ChosenDomain() const;
  std::wstring StartDate() const;
  std::wstring EndDate() const;

 protected:
  int ReadList(std::string& result, std::vector<DomainStatRecord>& rows) override;
  std::wstring Cell(const DomainStatRecord& row, int column) const override;
  const std::wstring& KeyOf(const DomainStatRecord& row) const override { return row.name; }
  const std::wstring& DomainOf(const DomainStatRecord& row) const override { return row.domain; }
  void SortRows(std::vector<DomainStatRecord>& rows, const ListSortState& sort) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const DomainStatRecord& a, const DomainStatRecord& b) const override {
    return a.name == b.name && a.domain == b.domain;
  }
  void OnModify() override { OnView(); }
  bool RangeFiltered() const override { return false; }
  bool KeepRowsOnFailure() const override { return false; }

 private:
  void SetPickersToNow();
  CDateTimeCtrl m_start, m_end;
  std::vector<std::wstring> m_domainNames;
  std::wstring m_primary;
};
