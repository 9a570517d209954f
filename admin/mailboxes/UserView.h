#pragma once
// The mailboxes of one domain (node Users): a domain combo, the domain's department tree
// beside the owner-data list of its mailboxes, with search, local-only and department
// filters, the counters line and the commands on the chosen mailboxes and departments.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/Records.h"
#include "admin/mailboxes/MailboxList.h"
#include "admin/shell/DragTreeCtrl.h"
#include "admin/shell/ListColumnPersist.h"
#include "platform/ui/Wnd.h"

class CChildFrame;

class CUserView : public CFormView, public CDragTreeOwner {
 public:
  CUserView();
  ~CUserView() override;

  void OnInitialUpdate() override;
  bool Refresh();
  bool GetConnectionData();
  void FillDomainCombo();
  void BuildMailboxList(bool reload);
  void ShowMailboxList();

  bool GetListedMailbox(int row, UserInfoRecord& rec) const;
  bool AddMailboxToList(const UserInfoRecord& rec);
  bool UpdateMailboxInList(const UserInfoRecord& rec);
  bool RemoveMailboxFromList(const UserInfoRecord& rec);
  bool FindDomainRecord(const std::wstring& name, DomainRecord& rec) const;
  bool UpdateDomainInList(const DomainRecord& rec);
  void RememberCompany(const UserInfoRecord& rec) { m_rows.RememberCompany(rec.company); }
  // The companies the sheets offer: those of the domain's cached mailboxes and those remembered.
  std::set<std::wstring> Companies() { return m_rows.Companies(CachedList()); }
  void LoadWeakPasswords();

  // ---- list
  std::wstring OnGetDispInfo(int row, int column) const;
  int OnFindItem(int start, const std::wstring& text) const {
    return m_rows.FindByPrefix(start, text);
  }
  void OnColumnClick(int column);
  // Keys before their normal processing; focus is the control that has it. True swallows.
  bool PreTranslateMessage(const MSG& msg, int focus);
  void OnLayoutMessage(unsigned message);  // kMsgSaveUserListLayout saves the column layout

  // ---- departments
  void LoadDepartments();
  void BuildDepartmentTree();
  HTREEITEM GetDepartmentItem(HTREEITEM fallback, std::uint32_t id);
  bool FindDepartmentByItem(HTREEITEM item, DepartmentRecord& rec) const;
  bool MoveDepartment(HTREEITEM dragged, HTREEITEM target) override;
  bool AddDepartmentToList(const DepartmentRecord& rec);
  bool UpdateDepartmentInList(const DepartmentRecord& rec);
  bool RemoveDepartmentFromList(const DepartmentRecord& rec);
  // The cached mailboxes of the current domain that name the department by its old name.
  void RenameDepartmentOfMailboxes(std::uint32_t id, const std::wstring* name);
  // Shows the rows again when a department's new name or its deletion changed their texts.
  void ShowRenamedDepartments();
  void DeleteSubDepartments(HTREEITEM item);
  void OnAddDepartment();
  void OnAddSubDepartment();
  void OnModifyDepartment();
  void OnDeleteDepartment();
  void OnDeleteDepartmentTree();
  bool OnBeginDepartmentRename(HTREEITEM item) const;
  // The end of a label edit: text is empty when the edit was cancelled. True accepts it.
  bool OnDepartmentRenamed(HTREEITEM item, const std::optional<std::wstring>& text);
  void OnTreeContextMenu(HTREEITEM item);
  void OnDepartmentButton(int button);

  // ---- commands
  // Add: the wizard from the domain's defaults; Modify: the sheet on the one chosen mailbox.
  void OnAddMailbox();
  void OnModifyMailbox();
  void OnDeleteMailboxes();
  void OnMigrate();
  // Batch Update: the bulk-update sheet over the selected mailboxes.
  void OnBatchUpdate();
  void OnImport();
  void OnImportFromFile();
  void OnImportFromWindows();
  void OnExport();
  void OnListContextMenu();
  // The domain records an import wizard is given.
  std::vector<DomainRecord> ImportDomains() const;

  // ---- what tests and the later dialogs read
  const std::vector<UserRecord>& ShownRows() const { return m_rows.Rows(); }
  const CMailboxList& Rows() const { return m_rows; }
  const std::vector<DomainRecord>& Domains() const { return m_domains; }
  const std::wstring& CurrentDomain() const { return m_current; }
  std::wstring DomainKey() const;
  bool Everyone() const { return m_rows.Everyone(); }
  bool CanMigrate() const { return m_migrate; }
  const std::vector<std::wstring>& WeakPasswords() const { return m_weakWords; }
  const DepartmentMap& Departments() const {
    SyncDepartmentItems();
    return m_departments;
  }
  HTREEITEM RootItem() const { return m_root; }
  CDragTreeCtrl& Tree() { return m_tree; }
  CListCtrl_Column_Persist& List() { return m_list; }
  DomainCaches& Caches() { return *m_caches; }
  static MailboxSort& SortState();
  // A fixed clock for the cells and counters (0: the system clock).
  std::int64_t m_fixedNow = 0;
  // Set, it stands in for the tree's in-place label edit: the new name at once (none:
  // cancelled), given the label.
  std::function<std::optional<std::wstring>(const std::wstring& current)> m_editLabel;

 private:
  std::int64_t Now() const;
  void StartRename(HTREEITEM item);
  void AddNewDepartment(HTREEITEM parentItem, std::uint32_t parentid, bool expandParent);
  HTREEITEM InsertDepartmentItem(HTREEITEM parent, const DepartmentRecord& d);
  // After a drag the tree shows the moved branch in new items: the map follows them.
  void SyncDepartmentItems() const;
  void ShowDepartmentFailure(int message, int code);
  std::vector<UserRecord>* CachedList();
  std::vector<DepartmentRecord>* CachedDepartments();
  bool IsDomainAdmin() const;
  CChildFrame* Frame() const;
  void Correct(DomainRecord& d, const UserInfoRecord& u, bool add) const;

  CDragTreeCtrl m_tree;
  CListCtrl_Column_Persist m_list;
  std::vector<DomainRecord> m_domains;
  std::wstring m_current, m_primary;
  int m_adminType = 0;
  std::vector<std::wstring> m_range, m_weakWords;
  DomainCaches m_ownCaches;  // without a child frame
  DomainCaches* m_caches = &m_ownCaches;
  CMailboxList m_rows;
  mutable DepartmentMap m_departments;
  mutable bool m_itemsMoved = false;
  bool m_subDeleteFailed = false;
  bool m_departmentTextsChanged = false;  // cached mailboxes renamed since the rows were built
  HTREEITEM m_root = nullptr;
  bool m_migrate = false;
  bool m_initialised = false;
};

// Registers the mailbox view and the Users and Groups view with the child frame's node table.
void RegisterMailboxNodeViews();
