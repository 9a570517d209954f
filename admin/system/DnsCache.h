#pragma once
// "DNS Cache": the entries of the server's resolver cache, with Delete and Empty sent at once.
#include <string>
#include <vector>

#include "admin/connection/SystemRequests.h"
#include "admin/shell/SortedOwnerList.h"
#include "platform/ui/Sheet.h"

bool CompareDnsCacheEntries(const DnsCacheEntry& a, const DnsCacheEntry& b, int column);
std::wstring DnsCacheCellText(const DnsCacheEntry& e, int column);

class CDnsCachePage1 : public CPropertyPage {
 public:
  CDnsCachePage1();
  ~CDnsCachePage1() override { Detach(); }

  // The sort choice of every viewer of the run: the domain, descending at start.
  static ListSortState& SortState();

  bool LoadCache();
  void SortAndShow() { m_list.SortAndShow(); }
  std::wstring OnGetDispInfo(int row, int column) const { return m_list.OnGetDispInfo(row, column); }
  void OnColumnClick(int column) { m_list.OnColumnClick(column); }
  void OnDelete();
  void OnEmpty();

  std::vector<DnsCacheEntry>& Entries() { return m_list.Rows(); }
  CListCtrl& List() { return m_list.List(); }
  void Detach() { m_list.Detach(); }

 protected:
  bool OnInitDialog() override;

 private:
  CSortedOwnerList<DnsCacheEntry> m_list;
};

struct CDnsCacheSheetPages {
  CDnsCachePage1 m_page1;
};

class CDnsCacheSheet : public CDnsCacheSheetPages, public CPropertySheet {
 public:
  CDnsCacheSheet(int captionId, CWnd* parent, int firstPage = 0);
  ~CDnsCacheSheet() override { m_page1.Detach(); }

 protected:
  bool OnInitDialog() override;
};
