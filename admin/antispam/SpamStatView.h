#pragma once
// "Filtered Statistics" (node 32): the server's counts of filtered mail over a range of up to
// 90 days, sorted by any column and exported as CSV.
#include <string>
#include <vector>

#include "admin/antispam/QuarantineData.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CSpamStatView : public CFormView {
 public:
  CSpamStatView();
  ~CSpamStatView() override;
  void OnInitialUpdate() override;

  // Both dates back to today (the latest allowed dates moved to now first), then the query;
  // its outcome.
  bool Refresh();
  // The query for the picked dates; false after a failure (no rows then).
  bool LoadStatistics();
  void SortAndShow() { m_list.SortAndShow(); }
  void OnSearch();
  void OnExport();
  void OnRefresh() { Refresh(); }
  void OnStartDateChange();
  void OnListKeyDown(int key);
  int OnFindItem(int start, const std::wstring& text) const { return m_list.FindItem(start, text); }

  const std::vector<SpamStatEntry>& Entries() const { return m_list.Rows(); }
  CSortedOwnerList<SpamStatEntry>& List() { return m_list; }
  CDateTimeCtrl& StartPicker() { return m_start; }
  CDateTimeCtrl& EndPicker() { return m_end; }
  static ListSortState& SortChoice();
  // A picker's date as the request and the export name write it.
  static std::wstring DateText(const DateTimeValue& v);

 private:
  CDateTimeCtrl m_start, m_end;
  CSortedOwnerList<SpamStatEntry> m_list;
};
