// The group view's commands: the button menus and the context menu, adding a group or a
// sub-group, changing one, deleting one with or without its sub-groups, and the helpers that
// keep the connection's cached list and the view's list in step.
#include <algorithm>

#include "admin/connection/GroupRequests.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupSheet.h"
#include "admin/groups/GroupView.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/util/StringHelpers.h"

namespace {

// A listed record stands for rec: by id when it has one, else (added on this connection) by
// name and domain.
bool SameGroup(const GroupRecord& listed, const GroupRecord& rec) {
  // Only the listed record's id decides which test applies. A listed group with id 7 matches id 7
  // alone, even if another record has the same name; one with id 0 falls back to the name,
  // compared exactly, and the domain, compared without regard to A to Z case.
  if (listed.groupid != 0) return listed.groupid == rec.groupid;
  return listed.name == rec.name && EqualsNoCaseAZ(listed.domain, rec.domain);
}

// Calls f with the list and the position of the first match, and does nothing when there is none.
// The iterator is not used after f returns, so f may erase the element.
template <class F>
void ForFirstMatch(std::vector<GroupRecord>& list, const GroupRecord& rec, F f) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const GroupRecord& g) { return SameGroup(g, rec); });
  if (it != list.end()) f(list, it);
}

// The four stored lists of a record and where the sheet keeps them.
struct StoredLists {
  std::wstring GroupRecord::*field;
};
// The order is fixed by the sheet: members on page 2, then the address lists of pages 4, 5 and 6.
// AddGroup and OnModifyGroup pair their page lists with these entries by index, so a change of
// order here would store one page's addresses in another page's field.
const StoredLists kLists[] = {{&GroupRecord::memberlist},
                              {&GroupRecord::sendmailmember},
                              {&GroupRecord::managerlist},
                              {&GroupRecord::sendingagent}};

}  // namespace

void CGroupView::BindCommands() {
  OnCommand(kCtlGroupAdd, [this] { OnAddButton(); });
  OnCommand(kCtlGroupModify, [this] { OnModifyGroup(); });
  OnCommand(kCtlGroupDelete, [this] { OnDeleteButton(); });
  OnCommand(kCtlGroupImport, [this] { OnImportButton(); });
  OnCommand(kCtlGroupExport, [this] { OnExportButton(); });
  OnCommand(kCmdAddGroup, [this] { OnAddGroup(); });
  OnCommand(kCmdAddSubGroup, [this] { OnAddSubGroup(); });
  OnCommand(kCmdDeleteGroup, [this] { OnDeleteGroup(); });
  OnCommand(kCmdDeleteGroupTree, [this] { OnDeleteGroupTree(); });
  OnCommand(kCmdImportGroups, [this] { OnImportGroups(); });
  OnCommand(kCmdImportMembers, [this] { OnImportMembers(); });
  OnCommand(kCmdExportGroups, [this] { OnExportGroups(); });
  OnCommand(kCmdExportMembers, [this] { OnExportMembers(); });
}

// Builds the message for a failed add or modify: the general text, followed by a reason when the
// code is one of those listed. Any other code gives the general text alone. The first %s of the
// reason is replaced by the group's name.
std::wstring CGroupView::FailureText(int messageId, int code, const std::wstring& name) {
  int reason = 0;
  switch (code) {
    case 2: reason = kStrUserExists; break;
    case 3: reason = kStrAliasExists; break;
    case 4: reason = kStrGroupExists; break;
    case 101: reason = kStrMasterFailed; break;
    case 102: reason = kStrMasterUserExists; break;
    case 103: reason = kStrMasterAliasExists; break;
    case 104: reason = kStrMasterGroupExists; break;
    default: break;
  }
  std::wstring text = LoadStringRes(messageId);
  if (!reason) return text;
  std::wstring r = LoadStringRes(reason);
  if (size_t p = r.find(L"%s"); p != std::wstring::npos) r.replace(p, 2, name);
  return text + r;
}

void CGroupView::OnAddButton() { OnMenuButton(kAddColumn, kCtlGroupAdd); }
void CGroupView::OnDeleteButton() { OnMenuButton(kDeleteColumn, kCtlGroupDelete); }
void CGroupView::OnImportButton() { OnMenuButton(kImportColumn, kCtlGroupImport); }
void CGroupView::OnExportButton() { OnMenuButton(kExportColumn, kCtlGroupExport); }

// Opens one popup of the shared group menu under the button, at its lower left corner. The column
// selects the popup, and a menu with too few popups is ignored. A result of 0 means nothing was
// chosen; any other goes through the same dispatch as a direct command.
void CGroupView::OnMenuButton(int column, int button) {
  const MenuDef* m = FindMenuTemplate(kMenuGroup);
  if (!m || int(m->popups.size()) <= column) return;
  const CRect r = GetItemRect(button);
  int cmd = TrackPopupMenu(m->popups[size_t(column)].popup, this, r.left, r.bottom);
  if (cmd) DispatchCommand(cmd);
}

int CGroupView::SelectedCount() const {
  // The tree is reached through a non-const accessor, so constness is cast away for a call that
  // only reads the count.
  auto& self = const_cast<CGroupView&>(*this);
  return m_treeList.IsValid() ? self.m_treeList.Tree().GetSelectedCount() : 0;
}

void CGroupView::OnTreeRightClick() {
  const MenuDef* m = FindMenuTemplate(kMenuGroup);
  if (!m || int(m->popups.size()) <= kPopupColumn) return;
  const int selected = SelectedCount();
  // Works on a copy of the template's items, so the greying below applies to this one showing and
  // does not stay in the shared menu.
  std::vector<MenuItemDef> items = m->popups[kPopupColumn].popup;
  for (MenuItemDef& i : items) {
    bool enabled = true;
    // Adding a sub-group or modifying needs exactly one selected row; the two delete commands need
    // at least one.
    if (i.id == kCmdAddSubGroup || i.id == kCmdModifyGroup) enabled = selected == 1;
    if (i.id == kCmdDeleteGroup || i.id == kCmdDeleteGroupTree) enabled = selected >= 1;
    if (!enabled) i.flags |= kMenuGrayed;
  }
  int cmd = TrackPopupMenu(items, this);
  if (cmd) DispatchCommand(cmd);
}

// Finds the tree node by the text in the row's first column, which is the key of m_tree. The
// result points into m_tree, so copy the node before doing anything that may rebuild the tree.
const GroupTreeNode* CGroupView::SelectedNode() const {
  if (!m_treeList.IsValid()) return nullptr;
  auto& self = const_cast<CGroupView&>(*this);
  // the focused row, when it is selected; with several selected only this one counts
  HTREEITEM item = self.m_treeList.Tree().GetSelectedItem();
  if (!item || !self.m_treeList.Tree().IsItemSelected(item)) return nullptr;
  auto it = m_tree.find(self.m_treeList.Tree().GetItemText(item, 0));
  return it == m_tree.end() ? nullptr : &it->second;
}

// The view shows records of the cached list: a change there is a change of the view too.
void CGroupView::AddCachedGroup(GroupRecord rec) {
  // The count is worked out from the member list here, so the cached record agrees with what was
  // just sent.
  rec.membercount = CountMembers(rec.memberlist);
  auto it = Store().find(DomainKey());
  if (it == Store().end()) return;
  it->second.push_back(std::move(rec));
  // m_shown holds positions in the cached list, not records. The new group is last, so its
  // position is size - 1; it is added only when the view is showing this very list.
  if (m_list == &it->second) m_shown.push_back(std::uint32_t(it->second.size() - 1));
}

void CGroupView::UpdateCachedGroup(GroupRecord rec) {
  rec.membercount = CountMembers(rec.memberlist);
  if (auto it = Store().find(DomainKey()); it != Store().end())
    ForFirstMatch(it->second, rec, [&rec](std::vector<GroupRecord>&,
                                          std::vector<GroupRecord>::iterator g) { *g = rec; });
}

void CGroupView::RemoveCachedGroup(const GroupRecord& rec) {
  auto it = Store().find(DomainKey());
  if (it == Store().end()) return;
  ForFirstMatch(it->second, rec,
                [this](std::vector<GroupRecord>& list, std::vector<GroupRecord>::iterator g) {
                  // The position is taken before the erase, which invalidates the iterator. With
                  // m_shown as 0, 2, 3 and position 2 removed, the 2 is dropped and the 3 becomes
                  // 2, leaving 0, 2.
                  const std::uint32_t gone = std::uint32_t(g - list.begin());
                  list.erase(g);
                  if (m_list != &list) return;
                  // the positions after it move up by one
                  m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), gone), m_shown.end());
                  for (std::uint32_t& p : m_shown)
                    if (p > gone) --p;
                });
}

// Runs the wizard, sends the new group to the server and changes the cache only after the server
// has accepted it. With subGroup set, the new group is also linked into the single selected group.
void CGroupView::AddGroup(bool subGroup) {
  CGroupSheet sheet(kStrAddGroup, this);
  sheet.SetWizardMode();
  sheet.SetConnectionSource(m_source);
  CAddGroupPage1& p1 = sheet.m_page1;
  // A new sub-group gets no group cache on page 1, and its own sub-group list is left empty below.
  p1.m_groupCache = subGroup ? nullptr : &Store();
  p1.m_domainKey = DomainKey();
  p1.m_primary = m_primary;
  p1.m_managed = m_managed;
  p1.m_adminType = m_adminType;
  sheet.m_page2.m_members.SetPrimaryDomain(m_primary);
  for (CAddressListPage* p : {static_cast<CAddressListPage*>(&sheet.m_page4),
                              static_cast<CAddressListPage*>(&sheet.m_page5),
                              static_cast<CAddressListPage*>(&sheet.m_page6)})
    p->m_addresses.SetPrimaryDomain(m_primary);
  if (sheet.DoModal() != ID_WIZFINISH) return;

  GroupRecord rec;
  p1.Read(rec);
  // A group of the primary domain is stored with an empty domain; any other keeps the domain's
  // name. The code that forms name@domain depends on this.
  rec.domain = EqualsNoCaseAZ(m_domain, m_primary) ? std::wstring() : m_domain;
  rec.subgroup = subGroup ? std::wstring() : p1.m_subGroups;
  rec.sortby = std::uint32_t(sheet.m_page2.m_sortBy);
  sheet.m_page3.Read(rec);
  const std::vector<MemberItem>* lists[] = {
      &sheet.m_page2.m_members.Items(), &sheet.m_page4.m_addresses.Items(),
      &sheet.m_page5.m_addresses.Items(), &sheet.m_page6.m_addresses.Items()};
  // The same extmembername goes through all four calls, so it covers the external members of every
  // list.
  for (size_t i = 0; i < std::size(kLists); ++i)
    BuildMemberList(*lists[i], rec.*kLists[i].field, rec.extmembername);

  std::string result;
  ErrorCodeOutcome r = ::AddGroup(result, rec);
  if (!r.Succeeded()) {
    AfxMessageBox(FailureText(kStrAddFailed, r, rec.name), MB_OK | MB_ICONERROR);
    return;
  }
  // Linking comes second because the new group must exist first. It needs one selected group
  // without a mailhost, and the parent is read from the server again before its list is extended.
  GroupRecord parent;
  if (subGroup && SelectedCount() == 1 && GetSelectedGroup(parent) && parent.mailhost.empty() &&
      GetGroup(result, parent) == kRecordRead) {
    // linked into the parent as the server holds it now, not as the cache last saw it
    if (!parent.subgroup.empty()) parent.subgroup += L';';
    parent.subgroup += rec.domain.empty() ? rec.name : rec.name + L"@" + rec.domain;
    if (::ModifyGroup(result, parent, parent.name).Succeeded()) UpdateCachedGroup(parent);
  }
  AddCachedGroup(rec);
  FillGroupTree();
}

// Reads the full record from the server, fills the sheet from it, and writes the same record back
// with the sheet's values over it. Fields the sheet does not touch therefore keep what the server
// sent.
void CGroupView::OnModifyGroup() {
  if (SelectedCount() != 1) return;
  HTREEITEM caret = m_treeList.Tree().GetSelectedItem();
  if (!caret || !m_treeList.Tree().IsItemSelected(caret)) return;
  const GroupTreeNode* node = SelectedNode();
  GroupRecord rec;
  std::string result;
  // The listed record only identifies the group; GetGroup then replaces it with the server's
  // current details. A failure at any of the three steps gives the same message and opens no
  // sheet.
  if (!node || !GetGroupAt(node->index, rec) || GetGroup(result, rec) != kRecordRead) {
    ErrorBox(kStrDetailFailed);
    return;
  }
  // a group that lost a field to a NUL would be written back without it
  if (ReportLeftOut(TakeUnshowableBytes(), kStrSettingsUnshowable)) return;
  const std::vector<ExternalMemberName> externals = ParseExternalMemberNames(rec.extmembername);
  // One item list per entry of kLists. An empty field is skipped and leaves its list empty.
  std::vector<MemberItem> items[std::size(kLists)];
  for (size_t i = 0; i < std::size(kLists); ++i) {
    const std::wstring& text = rec.*kLists[i].field;
    if (text.empty()) continue;
    std::vector<std::wstring> entries;
    SplitText(text, L';', entries, true);
    ResolveMemberItems(entries, items[i], externals);
  }

  CGroupSheet sheet(kStrModifyGroup, this);
  sheet.SetConnectionSource(m_source);
  CAddGroupPage1& p1 = sheet.m_page1;
  p1.Fill(rec);
  p1.m_domainKey = DomainKey();
  p1.m_ownKey = !rec.domain.empty() && !EqualsNoCaseAZ(rec.domain, m_primary)
                    ? rec.name + L"@" + rec.domain
                    : rec.name;
  p1.m_groupCache = &Store();
  p1.m_subGroups = rec.subgroup;
  p1.m_adminType = m_adminType;
  p1.m_primary = m_primary;
  p1.m_managed = m_managed;
  sheet.m_page2.m_members.SetPrimaryDomain(m_primary);
  sheet.m_page2.m_members.Assign(std::move(items[0]));
  // a value no button stands for goes back as it came
  sheet.m_page2.m_sortBy = int(std::min<std::uint32_t>(rec.sortby, 0x7FFFFFFF));
  sheet.m_page3.Fill(rec);
  // items[0] went to the members page, so page i takes items[i + 1]: pages 4, 5 and 6 receive
  // entries 1, 2 and 3. The items are moved out and must not be used after this.
  CAddressListPage* pages[] = {&sheet.m_page4, &sheet.m_page5, &sheet.m_page6};
  for (size_t i = 0; i < 3; ++i) {
    pages[i]->m_addresses.SetPrimaryDomain(m_primary);
    pages[i]->m_addresses.Assign(std::move(items[i + 1]));
  }
  if (sheet.DoModal() != IDOK) return;
  // A group with a mailhost can be opened and looked at, but pressing OK ends here and nothing is
  // sent.
  if (!rec.mailhost.empty()) {
    ErrorBox(kStrRemoteGroup);
    return;
  }

  // Kept before page 1 overwrites rec.name, because the request needs the old name to find the
  // group being changed.
  const std::wstring oldName = rec.name;
  p1.Read(rec);
  rec.subgroup = p1.m_subGroups;
  rec.sortby = std::uint32_t(sheet.m_page2.m_sortBy);
  sheet.m_page3.Read(rec);
  // Emptied so that the external names are rebuilt from the current lists and those of removed
  // members do not stay behind.
  rec.extmembername.clear();
  const std::vector<MemberItem>* lists[] = {
      &sheet.m_page2.m_members.Items(), &sheet.m_page4.m_addresses.Items(),
      &sheet.m_page5.m_addresses.Items(), &sheet.m_page6.m_addresses.Items()};
  for (size_t i = 0; i < std::size(kLists); ++i)
    BuildMemberList(*lists[i], rec.*kLists[i].field, rec.extmembername);

  ErrorCodeOutcome r = ::ModifyGroup(result, rec, oldName);
  if (!r.Succeeded()) {
    AfxMessageBox(FailureText(kStrModifyFailed, r, rec.name), MB_OK | MB_ICONERROR);
    return;
  }
  // With the name unchanged, replacing one cached record and redrawing the tree is enough.
  if (rec.name == oldName) {
    UpdateCachedGroup(rec);
    FillGroupTree();
  } else {
    Refresh();  // other groups' sub-group lists may name it
  }
}

// Deletes the focused group after a confirmation. The chosen group goes first, and its sub-groups
// follow only if the server accepted that.
void CGroupView::DeleteSelected(bool withSubGroups) {
  if (SelectedCount() == 0) return;
  HTREEITEM caret = m_treeList.Tree().GetSelectedItem();
  if (!caret || !m_treeList.Tree().IsItemSelected(caret)) return;
  const GroupTreeNode* node = SelectedNode();
  if (!node) {
    ErrorBox(kStrDetailFailed);
    return;
  }
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // A copy, because the node belongs to m_tree while its index and sub-group list are still needed
  // after the requests.
  const GroupTreeNode chosen = *node;
  GroupRecord rec;
  if (GetGroupAt(chosen.index, rec)) {
    std::string result;
    if (::DeleteGroup(result, rec) != kPassed) {
      ErrorBox(kStrDeleteFailed);
    } else {
      if (withSubGroups) {
        // One flag per shown position. The chosen group is marked at once, so a sub-group list
        // that leads back to it does not delete it a second time.
        std::vector<bool> done(m_shown.size(), false);
        done[chosen.index] = true;
        DeleteSubGroups(chosen.subGroups, done);
      }
      // Must come after the sub-groups: removing a record shifts the positions in m_shown, and the
      // sub-group indices refer to the positions before that.
      RemoveCachedGroup(rec);
    }
  }
  // Runs after a failed delete as well, so the view is loaded again whatever the outcome.
  Refresh();
}

// Walks down the tree depth first, deleting each group before those below it. The shared done
// flags end the recursion when groups contain each other: if A lists B and B lists A, each is
// tried once. A group reachable by two paths is likewise tried once.
void CGroupView::DeleteSubGroups(const std::vector<std::uint32_t>& indices,
                                 std::vector<bool>& done) {
  for (std::uint32_t i : indices) {
    if (i >= m_shown.size() || i >= done.size() || done[i]) continue;
    done[i] = true;
    GroupRecord rec = Groups()[i];
    std::string result;
    // When the server refuses a group, the groups below it are left alone on this path and the
    // loop goes on with the next sibling.
    if (::DeleteGroup(result, rec) != kPassed) continue;
    auto it = m_tree.find(rec.name);
    if (it != m_tree.end() && !it->second.subGroups.empty()) {
      const std::vector<std::uint32_t> below = it->second.subGroups;
      DeleteSubGroups(below, done);
    }
  }
}
