#pragma once
// The groups of one domain as a tree of groups and sub-groups (node 38), read through the
// connection's group cache; the search text and the local-host box narrow what is shown.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/groups/GroupTree.h"
#include "admin/groups/MemberLists.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/TreeList.h"
#include "platform/ui/Wnd.h"

// Where views find their connection: the active child frame, unless a test hands in its own.
using ConnectionSource = std::function<std::optional<ConnectionAccess>()>;
std::optional<ConnectionAccess> ActiveFrameConnection();

// Display order of a domain's groups: order number, then name ignoring the case of A to Z.
bool GroupDisplayLess(const GroupRecord& a, const GroupRecord& b);
// The members of a stored list: its non-empty ";"-separated parts.
std::uint32_t CountMembers(const std::wstring& memberlist);
// The "Group E-Mail" cell: name, then "@" and the record's domain or else the primary one.
std::wstring GroupAddress(const GroupRecord& g, const std::wstring& primaryDomain);

class CGroupView : public CFormView {
 public:
  CGroupView();
  void OnInitialUpdate() override;

  bool Refresh();
  bool ReadConnectionData();
  void FillDomainCombo();
  void LoadGroups(bool force);
  void FillGroupTree();
  void InsertSubGroups(HTREEITEM parent, const std::vector<std::uint32_t>& indices);
  bool GetGroupAt(std::uint32_t index, GroupRecord& rec) const;
  // The record of the selected row; false when none is selected.
  bool GetSelectedGroup(GroupRecord& rec) const;
  bool IsServerDomain(const std::wstring& domain) const;
  void OnFilterChanged();
  void OnRefresh() { Refresh(); }
  void OnTreeKey(unsigned key);
  // Key-downs before the form handles them; focusId: the control that has the focus. True
  // when taken.
  bool PreTranslateMessage(const MSG& msg, int focusId);

  // The member lists of a group, for the group sheet.
  void BuildMemberList(const std::vector<MemberItem>& items, std::wstring& list,
                       std::wstring& external) const;
  void ResolveMemberItems(const std::vector<std::wstring>& entries, std::vector<MemberItem>& items,
                          const std::vector<ExternalMemberName>& externals);
  void BuildMailboxDirectory();

  // The commands of the buttons, the menus and the tree.
  void OnAddButton();
  void OnDeleteButton();
  void OnImportButton();
  void OnExportButton();
  void OnTreeRightClick();
  void OnModifyGroup();
  void OnAddGroup() { AddGroup(false); }
  void OnAddSubGroup() { AddGroup(true); }
  void OnDeleteGroup() { DeleteSelected(false); }
  void OnDeleteGroupTree() { DeleteSelected(true); }
  // The import wizards; the view is read again after Finish.
  void OnImportGroups();
  void OnImportMembers();
  // The groups the view lists, in its order, to a groups file or a members file.
  void OnExportGroups();
  void OnExportMembers();
  // The rows selected in the tree (the tree selects one row at a time).
  int SelectedCount() const;

  // Keep the cached list and the view's list in step with a change.
  void AddCachedGroup(GroupRecord rec);
  void UpdateCachedGroup(GroupRecord rec);
  void RemoveCachedGroup(const GroupRecord& rec);
  // Deletes the groups at these positions and, for each deleted, its own sub-groups; a group
  // already tried in this run (done) is skipped. A failed delete keeps its branch.
  void DeleteSubGroups(const std::vector<std::uint32_t>& indices, std::vector<bool>& done);

  // "Add group failed." / "Modify group failed." with the reason for a refusal's code.
  static std::wstring FailureText(int messageId, int code, const std::wstring& name);

  // Tests hand in their own connection.
  ConnectionSource m_source = ActiveFrameConnection;

  // The groups shown, in display order: records of the connection's cached list.
  GroupRefs Groups() const { return GroupRefs(m_list, m_shown); }
  const std::wstring& CurrentDomain() const { return m_domain; }
  const std::vector<std::wstring>& DomainList() const { return m_domainList; }
  CTreeListCtrl& Tree() { return m_treeList.Tree(); }

 private:
  enum {
    kAddColumn = 0,
    kDeleteColumn = 1,
    kImportColumn = 2,
    kExportColumn = 3,
    kPopupColumn = 4
  };
  void BindCommands();
  void OnMenuButton(int column, int button);
  void AddGroup(bool subGroup);
  void DeleteSelected(bool withSubGroups);
  // The node of the selected row in the hierarchy; null when none.
  const GroupTreeNode* SelectedNode() const;
  std::wstring DomainKey() const;
  // The tree's cell of a row, columns 0 to 6: the tree asks as it paints.
  std::wstring CellText(int row, int column) const;
  // Hands the tree the rows of m_rows and m_parents and points the hierarchy at them.
  void ShowRows();
  DomainCaches& Caches() { return m_caches ? *m_caches : m_ownCaches; }
  // The domains an import may name: all, or a domain administrator's own.
  std::vector<std::wstring> ImportDomains() const;
  GroupStore& Store() { return m_caches ? m_caches->groups : m_ownCaches.groups; }

  CTreeListWnd m_treeList;
  std::wstring m_primary;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
  DomainCaches* m_caches = nullptr;  // the connection's; null until one was found
  DomainCaches m_ownCaches;          // used while no connection was ever found
  std::vector<std::wstring> m_domainList;
  std::wstring m_domain;
  // The cached list of the domain shown and the positions in it of the groups shown, in
  // display order; the tree's nodes, rows and commands count in that order.
  const std::vector<GroupRecord>* m_list = nullptr;
  std::vector<std::uint32_t> m_shown;
  GroupTree m_tree;
  // The tree's rows in display order: the group shown and the row it stands under (-1: none).
  std::vector<std::uint32_t> m_rows;
  std::vector<int> m_parents;
  MailboxDirectory m_directory;
};
