#pragma once
// The pickers' dialogs. Each is made without a parent, reads the active child frame's
// connection data and caches (its own empty ones without a frame), asks the server only for
// what the caches lack, and shows no message. Other areas reach them through
// admin/shell/Pickers.h.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "admin/mailboxes/MailboxList.h"
#include "admin/mailboxes/PickerRows.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/TreeList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

// Where a picker finds its connection: the active child frame, unless a test hands in its own.
using PickerSource = std::function<std::optional<ConnectionAccess>()>;
std::optional<ConnectionAccess> ActiveFrameAccess();

// What the pickers share: the connection data, the caches and the domain combo.
class CCachePickerDlg : public CDialog {
 public:
  using CDialog::CDialog;
  PickerSource m_source = ActiveFrameAccess;

  bool ReadConnectionData();
  // The combo: the cached domain names (the domain list asked for when there are none).
  void FillDomainCombo();
  // The combo's domain ("" when none is chosen) and its cache key.
  std::wstring CurrentDomain() const;
  std::wstring CurrentKey() const;
  // The key's list, asked for when the cache lacks it or its last fetch failed; null when
  // nothing is cached.
  const std::vector<UserRecord>* Users(const std::wstring& key);
  const std::vector<DepartmentRecord>* Departments(const std::wstring& key);
  const std::vector<GroupRecord>* Groups(const std::wstring& key);
  const std::wstring& PrimaryDomain() const { return m_primary; }

 protected:
  std::wstring m_primary;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
  bool m_connected = false;
  std::vector<std::wstring>* m_domainNames = &m_ownNames;
  DomainCaches* m_caches = &m_ownCaches;

 private:
  std::vector<std::wstring> m_ownNames;
  DomainCaches m_ownCaches;
};

// Rows of mailboxes (and groups) of the combo's domain in an owner-data list, sorted by the
// given program-wide state.
class CMailboxRowsDlg : public CCachePickerDlg {
 public:
  CMailboxRowsDlg(int form, ListSortState& sort, bool withGroups);
  ~CMailboxRowsDlg() override;
  void BuildRows();
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnFindItem(int start, const std::wstring& text) const;
  void OnColumnClick(int column);
  const std::vector<PickerItem>& Rows() const { return m_rows; }
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;
  void UpdateSortArrows();
  CListCtrl m_list;
  std::vector<PickerItem> m_rows;

 private:
  ListSortState& m_sort;
  bool m_withGroups;
};

// "Select Users for Action" (dialog 395).
class CActionUserList : public CMailboxRowsDlg {
 public:
  explicit CActionUserList(CWnd* parent = nullptr);
  std::wstring m_strUserList;  // in and, after OK, out
  int m_bExclude = 0;          // in and, after OK, out
  std::wstring m_strInput;
  static ListSortState& SortState();

  void OnAddTyped();
  void OnAddRows();
  void OnRemove();
  const ActionEntryList& Entries() const { return m_entries; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowEntries(int select = -1);
  ActionEntryList m_entries;
};

// "Select User" (dialog 173).
class CAliasSelectUser : public CMailboxRowsDlg {
 public:
  explicit CAliasSelectUser(CWnd* parent = nullptr);
  std::wstring m_strUser, m_strUserAddress, m_strSelection;  // after OK
  static ListSortState& SortState();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

// "Select department" (dialog 472).
class CSelectDepartDlg : public CDialog {
 public:
  explicit CSelectDepartDlg(CWnd* parent = nullptr);
  DepartmentMap m_mapDepartments;     // in
  std::wstring m_strDepartment;       // in: to select; after OK the chosen name or empty
  std::uint32_t m_nDepartmentId = 0;  // after OK the chosen id or 0
  CTreeCtrl& Tree() { return m_tree; }
  HTREEITEM RootItem() const { return m_root; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CTreeCtrl m_tree;
  HTREEITEM m_root = nullptr;
};

// "Select Group" (dialog 163): the groups of one domain at a time as a tree with check boxes.
class CUserSelectGroup : public CCachePickerDlg {
 public:
  explicit CUserSelectGroup(CWnd* parent = nullptr);
  std::vector<GroupRecord>& Selected() { return m_model.selected; }  // in, and after OK out
  void LoadTree();
  // A click on an item's check box (message 1037).
  void OnStateClick(HTREEITEM item);
  const GroupPickModel& Model() const { return m_model; }
  CTreeListWnd& TreeList() { return m_treeList; }
  // The items that show the group at that index of the shown list.
  std::vector<HTREEITEM> ItemsOf(std::uint32_t index) const;

 protected:
  bool OnInitDialog() override;

 private:
  CTreeListWnd m_treeList;
  GroupPickModel m_model;
  std::map<HTREEITEM, std::uint32_t> m_items;
};

// The forms and strings of the pickers and the mailbox aliases.
void RegisterPickerForms();
// Puts the dialogs behind the calls of admin/shell/Pickers.h.
void RegisterMailboxPickers();
