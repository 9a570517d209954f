#pragma once
// "Select User": picks mailboxes, and on request groups, of any domain into a list of
// member entries. It reads the connection's caches and fills only entries they lack; it
// sends no change.
#include <string>
#include <vector>

#include "admin/groups/GroupView.h"
#include "admin/groups/MemberLists.h"
#include "admin/shell/RecordListView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

// The picker's order: between kinds groups first when ascending; within a kind by the sort
// column (full name, company, department in the system code page, else the name), ignoring
// the case of A to Z. True when a goes before b.
bool CompareMemberItems(const MemberItem& a, const MemberItem& b, const ListSortState& sort);
// The list-box text of an entry: "g:" for groups, name, "@", the domain or the primary one.
std::wstring SelectedEntryText(const MemberItem& m, const std::wstring& primaryDomain);

class CGroupSelectMember : public CDialog {
 public:
  CGroupSelectMember();
  // The list may outlive the dialog by an event: it must not ask a gone dialog for cells.
  ~CGroupSelectMember() override;

  std::vector<MemberItem> selected;   // the caller's list in, the result after OK
  std::vector<MemberItem> available;  // the candidates shown
  int includeGroups = 0;
  int localOnly = 0;
  ConnectionSource m_source = ActiveFrameConnection;

  // Shared by every picker of the run.
  static ListSortState& SortState();

  bool ReadConnectionData();
  void FillDomainCombo();
  void RefreshList();
  bool IsSelected(const std::wstring& name, const std::wstring& domain) const;
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnGetImage(int row) const;
  int OnFindItem(int start, const std::wstring& text) const;
  void OnColumnClick(int column);
  void UpdateSortArrows();
  void FillSelectedList();
  void OnAdd();
  void OnRemove();
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;

 private:
  CListCtrl m_list;
  std::wstring m_primary;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
  bool m_connected = false;
  std::vector<std::wstring>* m_domainNames = &m_ownNames;
  DomainCaches* m_caches = &m_ownCaches;
  std::vector<std::wstring> m_ownNames;
  DomainCaches m_ownCaches;
};
