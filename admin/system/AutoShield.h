#pragma once
// "Auto Shield": the addresses the server blocks by itself, either the detection's auto
// shield (list type 0) or the anti-spam auto block (1). Every action is sent at once; the
// rows change only after the server accepted it.
#include <string>
#include <vector>

#include "admin/connection/SystemRequests.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Sheet.h"

// The order of two entries by a column, ascending.
bool CompareShieldEntries(const ShieldEntry& a, const ShieldEntry& b, int column);
// A cell's text.
std::wstring ShieldCellText(const ShieldEntry& e, int column);

class CAutoShieldPage1 : public CPropertyPage {
 public:
  CAutoShieldPage1();
  ~CAutoShieldPage1() override;

  int m_listType = kAutoShieldList;

  // The sort choice of every sheet of the run: IP, descending at start.
  static ListSortState& SortState();

  bool LoadList();
  void SortAndShow() { m_list.SortAndShow(); }
  void OnColumnClick(int column) { m_list.OnColumnClick(column); }
  std::wstring OnGetDispInfo(int row, int column) const { return m_list.OnGetDispInfo(row, column); }
  void OnDelete();
  void OnEmpty();
  void OnExport();

  std::vector<ShieldEntry>& Entries() { return m_list.Rows(); }
  void Detach() { m_list.Detach(); }
  CListCtrl& List() { return m_list.List(); }

 protected:
  bool OnInitDialog() override;

 private:
  CSortedOwnerList<ShieldEntry> m_list;
};

// The page outlives the sheet's own teardown, which still walks its pages.
struct CAutoShieldSheetPages {
  CAutoShieldPage1 m_page1;
};

class CAutoShieldSheet : public CAutoShieldSheetPages, public CPropertySheet {
 public:
  CAutoShieldSheet(int captionId, CWnd* parent, int firstPage = 0);
  // The page's list must stop asking for cells before the sheet takes its windows down.
  ~CAutoShieldSheet() override { m_page1.Detach(); }

 protected:
  bool OnInitDialog() override;
};

// Opens the sheet modally for a list type (the shell's blocked-list seam).
void OpenAutoShieldSheet(int listType, CWnd* parent);
