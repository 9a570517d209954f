#include "admin/mailboxes/UserView.h"

#include <algorithm>
#include <ctime>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/mailboxes/ExportUserDlg.h"
#include "admin/mailboxes/ImportNTUserSheet.h"
#include "admin/mailboxes/ImportUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/shell/CaptionBar.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellDialogs.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

const ListColumn kColumns[18] = {
    // the status column is wider than the others' scale would give it, so that the pause
    // time shows whole
    {kStrColName, 140},        {kStrColFullName, 100},        {kStrColStatus, 140},
    {kStrColMobile, 100},      {kStrColUserDescription, 180}, {kStrColCompany, 120},
    {kStrColDepartment, 120},  {kStrColJobTitle, 100},        {kStrColOffice, 100},
    {kStrColOfficePhone, 100}, {kStrColMailHost, 150},        {kStrColMailQuota, 120},
    {kStrColMailCount, 100},   {kStrColNetdiskQuota, 120},    {kStrColNetdiskFiles, 100},
    {kStrColLastVisit, 80},    {kStrColCreateTime, 80},       {kStrColExpireTime, 80}};
constexpr int kUsersImage = 37;
constexpr const wchar_t* kLocalHost = L"<localhost>";

bool SameText(const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b) == 0; }

HTREEITEM ToItem(std::uintptr_t v) { return reinterpret_cast<HTREEITEM>(v); }
std::uintptr_t FromItem(HTREEITEM i) { return reinterpret_cast<std::uintptr_t>(i); }

// The domain's distributed setting: its parts, split on "||" with empty parts kept.
std::vector<std::wstring> DistribParts(const std::wstring& distrib) {
  std::vector<std::wstring> parts;
  SplitTextBy(distrib, L"||", parts, false);
  return parts;
}
bool AllowsMigration(const std::vector<std::wstring>& parts) {
  return parts.size() == 5 && parts[0] == L"1" && parts[1] == L"1";
}

}  // namespace

MailboxSort& CUserView::SortState() {
  static MailboxSort state;
  return state;
}

CUserView::CUserView()
    : CFormView(kFormUserList), m_tree(*this, kCtlDepartmentTree), m_list(*this, kCtlUserList) {
  OnSelChange(kCtlUserDomain, [this] {
    LoadDepartments();
    BuildDepartmentTree();
    BuildMailboxList(false);
    ShowMailboxList();
  });
  auto rebuild = [this] {
    BuildMailboxList(false);
    ShowMailboxList();
  };
  OnCommand(kCtlUserSearch, rebuild);
  OnCommand(kCtlUserLocalOnly, rebuild);
  OnCommand(kCtlUserRefresh, [this] { Refresh(); });
  OnCommand(kCtlUserAdd, [this] { OnAddMailbox(); });
  OnCommand(kCmdUserAdd, [this] { OnAddMailbox(); });
  OnCommand(kCtlUserModify, [this] { OnModifyMailbox(); });
  OnCommand(kCmdUserEdit, [this] { OnModifyMailbox(); });
  OnCommand(kCtlUserDelete, [this] { OnDeleteMailboxes(); });
  OnCommand(kCmdUserDelete, [this] { OnDeleteMailboxes(); });
  OnCommand(kCtlUserMigrate, [this] { OnMigrate(); });
  OnCommand(kCtlUserBatch, [this] { OnBatchUpdate(); });
  OnCommand(kCtlUserImport, [this] { OnImport(); });
  OnCommand(kCmdImportFromFile, [this] { OnImportFromFile(); });
  OnCommand(kCmdImportFromWindows, [this] { OnImportFromWindows(); });
  OnCommand(kCtlUserExport, [this] { OnExport(); });
  OnCommand(kCtlDepartmentAdd, [this] { OnDepartmentButton(kCtlDepartmentAdd); });
  OnCommand(kCtlDepartmentDelete, [this] { OnDepartmentButton(kCtlDepartmentDelete); });
  OnCommand(kCtlDepartmentModify, [this] { OnModifyDepartment(); });
  OnCommand(kCmdAddDepartment, [this] { OnAddDepartment(); });
  OnCommand(kCmdAddSubDepartment, [this] { OnAddSubDepartment(); });
  OnCommand(kCmdDeleteDepartment, [this] { OnDeleteDepartment(); });
  OnCommand(kCmdDeleteDepartmentTree, [this] { OnDeleteDepartmentTree(); });
}

CUserView::~CUserView() {
  if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
}

void CUserView::OnInitialUpdate() {
  m_tree.SetImageStrip(kImageDepartment);
  m_tree.m_pOwnerView = this;
  m_tree.PreSubclassWindow();
  m_tree.OnSelChanged([this](HTREEITEM) {
    BuildMailboxList(false);
    ShowMailboxList();
  });
  m_tree.OnRightClick([this](HTREEITEM item) { OnTreeContextMenu(item); });
  m_tree.OnBeginLabelEdit([this](HTREEITEM item) { return OnBeginDepartmentRename(item); });
  m_tree.OnEndLabelEdit([this](HTREEITEM item, const std::optional<std::wstring>& text) {
    return OnDepartmentRenamed(item, text);
  });
  for (int i = 0; i < 18; ++i)
    m_list.InsertColumn(i, LoadStringRes(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetImageStrip(kNodeStrip);
  m_list.SetOwnerImage([](int) { return kUsersImage; });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnDblClick([this](int) { OnModifyMailbox(); });
  m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m, kCtlUserList); });
  m_list.OnKeyDown([this](int key) {
    if (unsigned(key) == kVkDelete)
      OnDeleteMailboxes();
    else if (unsigned(key) == kVkF5)
      Refresh();
  });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  m_list.OnRightClick([this](int) { OnListContextMenu(); });
  // the search edit's keys: Enter searches, Escape is dropped, and Ctrl+A and Tab also reach
  // the list as the characters they type
  FilterSearchEditKeys(*this, kCtlUserSearchText,
                       [this](const MSG& m, int focus) { return PreTranslateMessage(m, focus); });
  m_list.PreSubclassWindow();
  m_list.AttachConfig(std::make_unique<PersistViewConfigWinApp>(kUserListLayout));
  // the header has finished its reordering when this comes
  m_list.OnLayoutChanged([this] { OnLayoutMessage(kMsgSaveUserListLayout); });
  for (int id : {kCtlUserAdd, kCtlUserModify, kCtlUserBatch, kCtlUserImport, kCtlUserExport})
    EnableItem(id, true);
  EnableItem(kCtlUserMigrate, false);
  m_list.SetSortArrow(SortState().column, SortState().ascending ? 1 : 0);
  m_initialised = true;
}

void CUserView::OnLayoutMessage(unsigned message) {
  if (message == kMsgSaveUserListLayout) m_list.SaveLayout(true);
}

CChildFrame* CUserView::Frame() const { return FrameForView(this); }
bool CUserView::IsDomainAdmin() const { return m_adminType == kDomainAdmin; }

std::int64_t CUserView::Now() const {
  return m_fixedNow ? m_fixedNow : std::int64_t(std::time(nullptr));
}

bool CUserView::GetConnectionData() {
  CChildFrame* f = Frame();
  if (!f) return false;
  m_primary = f->m_data.primaryDomain;
  m_adminType = f->m_data.adminType;
  m_range = f->m_data.adminRange;
  m_weakWords = f->m_weakWords;
  m_caches = &f->m_caches;
  return true;
}

std::wstring CUserView::DomainKey() const {
  return SameText(m_current, m_primary) && !m_primary.empty() ? L"*" : m_current;
}

std::vector<UserRecord>* CUserView::CachedList() {
  auto it = m_caches->users.find(DomainKey());
  return it == m_caches->users.end() ? nullptr : &it->second;
}

std::vector<DepartmentRecord>* CUserView::CachedDepartments() {
  auto it = m_caches->departments.find(DomainKey());
  return it == m_caches->departments.end() ? nullptr : &it->second;
}

bool CUserView::Refresh() {
  GetConnectionData();
  m_domains.clear();
  std::string result;
  if (ReportListFailure(GetDomains(result, m_domains), result)) return false;
  FillDomainCombo();
  LoadDepartments();
  BuildDepartmentTree();
  BuildMailboxList(true);
  ShowMailboxList();
  if (CChildFrame* f = Frame()) {
    f->m_domainNames.clear();
    for (const DomainRecord& d : m_domains) f->m_domainNames.push_back(d.domain);
  }
  return true;
}

void CUserView::FillDomainCombo() {
  ComboResetContent(kCtlUserDomain);
  if (m_domains.empty()) return;
  bool found = false;
  for (const DomainRecord& d : m_domains) {
    if (IsDomainAdmin() && !InNameList(m_range, d.domain)) continue;
    ComboAddString(kCtlUserDomain, d.domain);
    if (SameText(d.domain, m_current)) found = true;
  }
  if (!found) m_current.clear();
  if (m_current.empty()) {
    if (IsDomainAdmin())
      ComboSetCurSel(kCtlUserDomain, ComboGetCount(kCtlUserDomain) > 0 ? 0 : -1);
    else
      ComboSetCurSel(kCtlUserDomain,
                     m_primary.empty() ? -1 : ComboFindString(kCtlUserDomain, m_primary));
  } else {
    ComboSetCurSel(kCtlUserDomain, ComboFindString(kCtlUserDomain, m_current));
  }
}

void CUserView::BuildMailboxList(bool reload) {
  m_rows.SetEveryone(false);
  m_migrate = false;
  if (int sel = ComboGetCurSel(kCtlUserDomain); sel >= 0)
    m_current = ComboGetText(kCtlUserDomain, sel);
  if (m_current.empty() && IsDomainAdmin()) {
    EnableItem(kCtlUserAdd, false);
    return;
  }
  // a domain administrator who has a domain again may add again
  EnableItem(kCtlUserAdd, true);
  DomainRecord d;
  if (FindDomainRecord(m_current, d)) m_migrate = AllowsMigration(DistribParts(d.distrib));
  EnableItem(kCtlUserMigrate, m_migrate && !IsDomainAdmin());
  const std::wstring key = DomainKey();
  if (reload || !HasCachedUsers(*m_caches, key)) {
    std::string result;
    ReportListFailure(FetchCachedUsers(result, *m_caches, key), result);
  }
  MailboxFilter f;
  DepartmentRecord dept;
  if (FindDepartmentByItem(m_tree.GetSelectedItem(), dept)) f.department = dept.departmentid;
  f.search = GetDlgItemText(kCtlUserSearchText);
  f.localOnly = IsDlgButtonChecked(kCtlUserLocalOnly);
  m_rows.Build(CachedList(), m_departments, f, Now());
}

void CUserView::ShowMailboxList() {
  const MailboxSort& s = SortState();
  m_rows.Sort(s);
  m_list.SetItemCount(int(m_rows.Size()));
  m_list.ClearSelection();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
  SetDlgItemText(kCtlUserCounters, m_rows.CountersLine());
}

void CUserView::OnColumnClick(int column) {
  MailboxSort& s = SortState();
  if (column == s.column)
    s.ascending = !s.ascending;
  else
    s = {column, true};
  ShowMailboxList();
}

std::wstring CUserView::OnGetDispInfo(int row, int column) const {
  return m_rows.Cell(row, column, Now());
}

bool CUserView::PreTranslateMessage(const MSG& msg, int focus) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape) return true;
    if (msg.wParam == kVkReturn) {
      if (focus == kCtlUserList) {
        OnModifyMailbox();
        return true;
      }
      if (focus == kCtlUserSearchText) {
        BuildMailboxList(false);
        ShowMailboxList();
        return true;
      }
      return false;
    }
    if (focus == kCtlUserList && msg.wParam == kVkDelete) {
      OnDeleteMailboxes();
      return true;
    }
    if (focus == kCtlUserList && msg.wParam == kVkF5) {
      Refresh();
      return true;
    }
  } else if (msg.message == WM_CHAR) {
    if (msg.wParam == kCharSelectAll)
      for (int i = 0; i < int(m_rows.Size()); ++i) m_list.SelectRow(i);
    else if (msg.wParam == kVkTab)
      m_list.ClearSelection();
  }
  return false;
}

// ---- single entries ---------------------------------------------------------------------

bool CUserView::GetListedMailbox(int row, UserInfoRecord& rec) const {
  InitUserInfoRecord(rec);
  if (row < 0 || row >= int(m_rows.Size())) return false;
  MailboxToInfo(m_rows.Rows()[size_t(row)], rec);
  return true;
}

bool CUserView::AddMailboxToList(const UserInfoRecord& rec) {
  m_rows.Add(CachedList(), InfoToMailbox(rec));
  return true;
}

bool CUserView::UpdateMailboxInList(const UserInfoRecord& rec) {
  m_rows.Update(CachedList(), InfoToMailbox(rec));
  return true;
}

bool CUserView::RemoveMailboxFromList(const UserInfoRecord& rec) {
  m_rows.Remove(CachedList(), InfoToMailbox(rec));
  return true;
}

bool CUserView::FindDomainRecord(const std::wstring& name, DomainRecord& rec) const {
  rec.Clear();
  if (name.empty()) return false;
  for (const DomainRecord& d : m_domains)
    if (SameText(d.domain, name)) {
      rec = d;
      return true;
    }
  return false;
}

bool CUserView::UpdateDomainInList(const DomainRecord& rec) {
  if (rec.domain.empty()) return false;
  for (DomainRecord& d : m_domains)
    if (SameText(d.domain, rec.domain)) {
      d = rec;
      return true;
    }
  return false;
}

void CUserView::LoadWeakPasswords() {
  if (!m_weakWords.empty()) return;
  std::string reply = SendCommand(134, 15, L"", kDefaultReceiveTimeout);
  std::vector<std::wstring> words;
  std::string text;
  if (FindReplyElement(reply, "weakpassword", text)) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string part = text.substr(start, end - start);
      size_t a = part.find_first_not_of(" \r\n"), b = part.find_last_not_of(" \r\n");
      if (a != std::string::npos) words.push_back(Utf8ToWide(part.substr(a, b - a + 1)));
      start = end + 1;
    }
  }
  m_weakWords = words;
  if (CChildFrame* f = Frame()) f->m_weakWords = words;
}

// ---- departments ------------------------------------------------------------------------

void CUserView::LoadDepartments() {
  m_departments.clear();
  if (int sel = ComboGetCurSel(kCtlUserDomain); sel >= 0)
    m_current = ComboGetText(kCtlUserDomain, sel);
  const std::wstring key = DomainKey();
  std::string result;
  ReportListFailure(FetchCachedDepartments(result, *m_caches, key), result);
  if (auto* list = CachedDepartments())
    for (const DepartmentRecord& d : *list) {
      DepartmentRecord copy = d;
      copy.treeitem = 0;
      m_departments.emplace(d.departmentid, copy);
    }
}

void CUserView::BuildDepartmentTree() {
  m_tree.DeleteAllItems();
  for (auto& [id, d] : m_departments) d.treeitem = 0;
  m_root = m_tree.InsertItem(LoadStringRes(kStrAllDepartments));
  m_tree.SetItemImage(m_root, 0);
  PlaceDepartments(m_departments, FromItem(m_root),
                   [this](std::uintptr_t parent, const DepartmentRecord& d) {
                     return FromItem(InsertDepartmentItem(ToItem(parent), d));
                   });
  m_tree.Expand(m_root);
}

HTREEITEM CUserView::InsertDepartmentItem(HTREEITEM parent, const DepartmentRecord& d) {
  HTREEITEM item = m_tree.InsertItem(d.name, parent);
  m_tree.SetItemImage(item, 0);
  // the id travels with the item when a drag copies the branch
  m_tree.SetItemData(item, d.departmentid);
  return item;
}

void CUserView::SyncDepartmentItems() const {
  if (!m_itemsMoved) return;
  m_itemsMoved = false;
  std::vector<HTREEITEM> todo;
  if (m_root) todo.push_back(m_root);
  while (!todo.empty()) {
    HTREEITEM i = todo.back();
    todo.pop_back();
    for (HTREEITEM c = m_tree.GetChildItem(i); c; c = m_tree.GetNextSiblingItem(c)) {
      if (auto it = m_departments.find(std::uint32_t(m_tree.GetItemData(c)));
          it != m_departments.end())
        it->second.treeitem = FromItem(c);
      todo.push_back(c);
    }
  }
}

HTREEITEM CUserView::GetDepartmentItem(HTREEITEM fallback, std::uint32_t id) {
  SyncDepartmentItems();
  return ToItem(PlaceDepartment(m_departments, FromItem(fallback), id, FromItem(m_root),
                                [this](std::uintptr_t parent, const DepartmentRecord& d) {
                                  return FromItem(InsertDepartmentItem(ToItem(parent), d));
                                }));
}

bool CUserView::FindDepartmentByItem(HTREEITEM item, DepartmentRecord& rec) const {
  if (!item || item == m_root) return false;
  SyncDepartmentItems();
  for (const auto& [id, d] : m_departments)
    if (d.treeitem == FromItem(item)) {
      rec = d;
      return true;
    }
  return false;
}

bool CUserView::AddDepartmentToList(const DepartmentRecord& rec) {
  if (auto* list = CachedDepartments()) {
    DepartmentRecord copy = rec;
    copy.treeitem = 0;
    list->push_back(copy);
  }
  m_departments.emplace(rec.departmentid, rec);
  return true;
}

bool CUserView::UpdateDepartmentInList(const DepartmentRecord& rec) {
  if (auto* list = CachedDepartments())
    for (DepartmentRecord& d : *list)
      if (d.departmentid == rec.departmentid) {
        d.name = rec.name;
        d.parentid = rec.parentid;
        break;
      }
  m_departments[rec.departmentid] = rec;
  RenameDepartmentOfMailboxes(rec.departmentid, &rec.name);
  return true;
}

bool CUserView::RemoveDepartmentFromList(const DepartmentRecord& rec) {
  if (auto* list = CachedDepartments()) {
    auto it = std::find_if(list->begin(), list->end(), [&](const DepartmentRecord& d) {
      return d.departmentid == rec.departmentid;
    });
    if (it != list->end()) list->erase(it);
  }
  m_departments.erase(rec.departmentid);
  RenameDepartmentOfMailboxes(rec.departmentid, nullptr);
  return true;
}

void CUserView::RenameDepartmentOfMailboxes(std::uint32_t id, const std::wstring* name) {
  // the cache the pickers of every area read, and the view's own rows built from it
  if (auto* users = CachedList())
    if (::RenameDepartmentOfMailboxes(*users, id, name) > 0) m_departmentTextsChanged = true;
}

void CUserView::ShowRenamedDepartments() {
  if (!m_departmentTextsChanged) return;
  m_departmentTextsChanged = false;
  BuildMailboxList(false);
  ShowMailboxList();
}

void CUserView::ShowDepartmentFailure(int message, int code) {
  std::wstring text = LoadStringRes(message);
  if (code == 2) text += L"\n" + LoadStringRes(kStrDepartmentExists);
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

void CUserView::OnDepartmentButton(int button) {
  const MenuDef* m = FindMenuTemplate(kMenuDepartment);
  if (!m || m->popups.size() < 2) return;
  const CRect r = GetItemRect(button);
  int cmd =
      TrackPopupMenu(m->popups[button == kCtlDepartmentAdd ? 0 : 1].popup, this, r.left, r.bottom);
  if (cmd) DispatchCommand(cmd);
}

void CUserView::OnTreeContextMenu(HTREEITEM item) {
  m_tree.SelectItem(item);
  const MenuDef* m = FindMenuTemplate(kMenuDepartment);
  if (!m || m->popups.size() < 3) return;
  DepartmentRecord d;
  const bool isDepartment = FindDepartmentByItem(item, d);
  std::vector<MenuItemDef> items = m->popups[2].popup;
  for (MenuItemDef& i : items)
    if (i.id != 0 && i.id != kCmdAddDepartment && !isDepartment) i.flags |= kMenuGrayed;
  int cmd = TrackPopupMenu(items, this);
  if (cmd) DispatchCommand(cmd);
}

void CUserView::OnAddDepartment() {
  HTREEITEM sel = m_tree.GetSelectedItem();
  std::uint32_t parentid = 0;
  HTREEITEM parentItem = m_root;
  if (sel) {
    DepartmentRecord d;
    if (FindDepartmentByItem(sel, d)) parentid = d.parentid;
    HTREEITEM p = m_tree.GetParentItem(sel);
    parentItem = p ? p : m_root;
  }
  AddNewDepartment(parentItem, parentid, false);
}

void CUserView::OnAddSubDepartment() {
  HTREEITEM sel = m_tree.GetSelectedItem();
  HTREEITEM parentItem = sel ? sel : m_root;
  DepartmentRecord parent;
  const std::uint32_t parentid = FindDepartmentByItem(sel, parent) ? parent.departmentid : 0;
  AddNewDepartment(parentItem, parentid, true);
}

// Adds a new department under parentItem on the server and in the tree, and starts its rename.
void CUserView::AddNewDepartment(HTREEITEM parentItem, std::uint32_t parentid, bool expandParent) {
  DepartmentRecord rec;
  rec.name = LoadStringRes(kStrNewDepartment);
  rec.domain = m_current.substr(0, DepartmentRecord::kDomainLen);
  rec.parentid = parentid;
  std::string result;
  ErrorCodeOutcome rc = AddDepartment(result, rec);
  if (!rc.Succeeded()) {
    ShowDepartmentFailure(kStrAddDepartmentFailed, rc);
    return;
  }
  HTREEITEM item = InsertDepartmentItem(parentItem, rec);
  if (expandParent) m_tree.Expand(parentItem);
  rec.treeitem = FromItem(item);
  AddDepartmentToList(rec);
  m_tree.SelectItem(item);
  StartRename(item);
}

bool CUserView::OnBeginDepartmentRename(HTREEITEM item) const {
  DepartmentRecord d;
  return item && item != m_root && FindDepartmentByItem(item, d);
}

void CUserView::StartRename(HTREEITEM item) {
  if (!OnBeginDepartmentRename(item)) return;
  if (!m_editLabel) {
    // the tree edits the label in place and reports its end (OnDepartmentRenamed)
    m_tree.EditLabel(item, int(DepartmentRecord::kNameLen));
    return;
  }
  const std::optional<std::wstring> text = m_editLabel(m_tree.GetItemText(item));
  if (OnDepartmentRenamed(item, text) && text) m_tree.SetItemText(item, *text);
}

void CUserView::OnModifyDepartment() {
  HTREEITEM sel = m_tree.GetSelectedItem();
  DepartmentRecord d;
  if (!FindDepartmentByItem(sel, d)) return;
  m_tree.SelectItem(sel);
  StartRename(sel);
}

bool CUserView::OnDepartmentRenamed(HTREEITEM item, const std::optional<std::wstring>& text) {
  if (!item || item == m_root || !text) return false;
  DepartmentRecord d;
  int code = 1;
  if (FindDepartmentByItem(item, d) && *text != d.name) {
    const std::wstring oldName = d.name;
    d.name = text->substr(0, DepartmentRecord::kNameLen);
    std::string result;
    code = ModifyDepartment(result, d, oldName);
    if (code == 0) {
      UpdateDepartmentInList(d);
      ShowRenamedDepartments();
      return true;
    }
  }
  ShowDepartmentFailure(kStrModifyDepartmentFailed, code);
  return false;
}

bool CUserView::MoveDepartment(HTREEITEM dragged, HTREEITEM target) {
  if (!dragged || dragged == m_root) return false;
  DepartmentRecord parent;
  const std::uint32_t parentid = FindDepartmentByItem(target, parent) ? parent.departmentid : 0;
  DepartmentRecord d;
  if (!FindDepartmentByItem(dragged, d)) return false;
  d.parentid = parentid;
  std::string result;
  ErrorCodeOutcome rc = ModifyDepartment(result, d, L"");
  if (!rc.Succeeded()) {
    ShowDepartmentFailure(kStrModifyDepartmentFailed, rc);
    return false;
  }
  UpdateDepartmentInList(d);
  // the tree moves the branch after this returns: the map follows the items that show it
  m_itemsMoved = true;
  return true;
}

void CUserView::OnDeleteDepartment() {
  HTREEITEM sel = m_tree.GetSelectedItem();
  if (!sel || sel == m_root) return;
  const bool hadChildren = m_tree.ItemHasChildren(sel);
  DepartmentRecord d;
  std::string result;
  if (!FindDepartmentByItem(sel, d) || DeleteDepartment(result, d) != kPassed) {
    ErrorBox(kStrDeleteDepartmentFailed);
    return;
  }
  m_tree.DeleteItem(sel);
  RemoveDepartmentFromList(d);
  if (hadChildren) BuildDepartmentTree();
  ShowRenamedDepartments();
}

void CUserView::DeleteSubDepartments(HTREEITEM item) {
  // a copy of the children: one whose delete fails stays and the walk goes on
  std::vector<HTREEITEM> children;
  for (HTREEITEM c = m_tree.GetChildItem(item); c; c = m_tree.GetNextSiblingItem(c))
    children.push_back(c);
  for (HTREEITEM c : children) {
    if (m_tree.ItemHasChildren(c)) DeleteSubDepartments(c);
    if (m_tree.ItemHasChildren(c)) {
      m_subDeleteFailed = true;  // a child of it is left
      continue;
    }
    DepartmentRecord d;
    std::string result;
    if (FindDepartmentByItem(c, d) && DeleteDepartment(result, d) == kPassed) {
      m_tree.DeleteItem(c);
      RemoveDepartmentFromList(d);
    } else {
      m_subDeleteFailed = true;
    }
  }
}

void CUserView::OnDeleteDepartmentTree() {
  HTREEITEM sel = m_tree.GetSelectedItem();
  if (!sel || sel == m_root) return;
  m_subDeleteFailed = false;
  if (m_tree.ItemHasChildren(sel)) DeleteSubDepartments(sel);
  DepartmentRecord d;
  std::string result;
  // none may be left under a deleted parent
  if (m_subDeleteFailed || !FindDepartmentByItem(sel, d) ||
      DeleteDepartment(result, d) != kPassed) {
    ShowRenamedDepartments();  // the sub-departments that went
    ErrorBox(kStrDeleteDepartmentFailed);
    return;
  }
  m_tree.DeleteItem(sel);
  RemoveDepartmentFromList(d);
  ShowRenamedDepartments();
}

// ---- commands ---------------------------------------------------------------------------

void CUserView::Correct(DomainRecord& d, const UserInfoRecord& u, bool add) const {
  auto lower = [](std::uint64_t& v, std::uint64_t by) { v = v > by ? v - by : 0; };
  if (add) {
    d.usedmailboxstorage += u.mailquota / 1024;
    if (u.netdiskcontrol == 1) d.usednetdiskstorage += u.ftpquota / 1024;
    ++d.usedmailboxtotal;
    return;
  }
  if (u.mailquota != 0) lower(d.usedmailboxstorage, u.mailquota / 1024);
  if (u.netdiskcontrol == 1 && u.ftpquota != 0) lower(d.usednetdiskstorage, u.ftpquota / 1024);
  if (d.usedmailboxtotal != 0) --d.usedmailboxtotal;
}

void CUserView::OnDeleteMailboxes() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDeleteUsers, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::sort(rows.begin(), rows.end());
  DomainRecord d;
  FindDomainRecord(m_current, d);
  bool corrected = false;
  int ok = 0, failed = 0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    UserInfoRecord u;
    std::string result;
    if (!GetListedMailbox(*it, u) || DeleteUser(result, u) != kPassed) {
      ++failed;
      continue;
    }
    ++ok;
    RemoveMailboxFromList(u);
    if (u.mailhost.empty()) {
      Correct(d, u, false);
      corrected = true;
    }
  }
  if (corrected && !d.domain.empty()) UpdateDomainInList(d);
  if (failed > 0)
    AfxMessageBox(LoadStringRes(kStrDeleteUserFailed) + L"\r\n" + LoadStringRes(kStrDeletedUsers) +
                      std::to_wstring(ok) + L"\r\n" + LoadStringRes(kStrFailedUsers) +
                      std::to_wstring(failed),
                  MB_OK | MB_ICONERROR);
  ShowMailboxList();
}

void CUserView::OnMigrate() {
  if (IsDomainAdmin()) return;
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  DomainRecord d;
  FindDomainRecord(m_current, d);
  const std::vector<std::wstring> parts = DistribParts(d.distrib);
  if (!AllowsMigration(parts)) {
    m_migrate = false;
    return;
  }
  std::sort(rows.begin(), rows.end());
  UserInfoRecord first;
  GetListedMailbox(rows.front(), first);
  CMigrateDlg dlg(this);
  dlg.m_hostList = parts[3];
  dlg.m_host = first.mailhost.empty() ? kLocalHost : first.mailhost;
  if (dlg.DoModal() != IDOK || dlg.m_host.empty()) return;
  const std::wstring host = dlg.m_host == kLocalHost ? L"" : dlg.m_host;
  bool corrected = false;
  int ok = 0, failed = 0;
  for (int row : rows) {
    UserInfoRecord u;
    if (!GetListedMailbox(row, u)) {
      ++failed;
      continue;
    }
    if (SameText(host, u.mailhost)) continue;
    u.oldmailhost = u.mailhost;
    u.mailhost = host;
    std::string result;
    if (ChangeUserMailHost(result, u) != kPassed) {
      ++failed;
      continue;
    }
    ++ok;
    if (host.empty()) {
      Correct(d, u, true);
      corrected = true;
    } else if (u.oldmailhost.empty()) {
      Correct(d, u, false);
      corrected = true;
    }
    UpdateMailboxInList(u);
    RememberCompany(u);
  }
  ShowMailboxList();
  if (corrected) UpdateDomainInList(d);
  if (failed > 0)
    AfxMessageBox(LoadStringRes(kStrUpdateSuccess) + std::to_wstring(ok) + L"\r\n" +
                      LoadStringRes(kStrUpdateFailed) + std::to_wstring(failed),
                  MB_OK | MB_ICONERROR);
}

std::vector<DomainRecord> CUserView::ImportDomains() const {
  if (!IsDomainAdmin()) return m_domains;
  std::vector<DomainRecord> out;
  for (const DomainRecord& d : m_domains)
    if (InNameList(m_range, d.domain)) out.push_back(d);
  return out;
}

void CUserView::OnImport() {
  if (IsDomainAdmin()) {
    OnImportFromFile();
    return;
  }
  const MenuDef* m = FindMenuTemplate(kMenuImport);
  if (!m || m->popups.empty()) return;
  const CRect r = GetItemRect(kCtlUserImport);
  int cmd = TrackPopupMenu(m->popups[0].popup, this, r.left, r.bottom);
  if (cmd) DispatchCommand(cmd);
}

void CUserView::OnImportFromFile() {
  const std::vector<DomainRecord> domains = ImportDomains();
  LoadWeakPasswords();
  CImportUserSheet sheet(kStrImportUsers, this);
  sheet.Prepare(domains, m_current, m_weakWords, m_primary);
  if (sheet.DoModal() == ID_WIZFINISH) Refresh();
}

void CUserView::OnImportFromWindows() {
  const std::vector<DomainRecord> domains = ImportDomains();
  LoadWeakPasswords();
  CImportNTUserSheet sheet(kStrImportUsers, this);
  sheet.Prepare(domains, m_current, m_weakWords, m_primary);
  if (sheet.DoModal() == ID_WIZFINISH) Refresh();
}

void CUserView::OnExport() {
  CExportUserDlg dlg;
  dlg.m_domain = m_current;
  dlg.m_rows = &m_rows.Rows();
  dlg.DoModal();
}

void CUserView::OnListContextMenu() {
  const MenuDef* m = FindMenuTemplate(kMenuUserList);
  if (!m || m->popups.empty()) return;
  const size_t selected = m_list.GetSelectedRows().size();
  std::vector<MenuItemDef> items = m->popups[0].popup;
  for (MenuItemDef& i : items) {
    const bool enabled = i.id == kCmdUserAdd || (i.id == kCmdUserEdit && selected == 1) ||
                         (i.id == kCmdUserDelete && selected >= 1);
    if (!enabled) i.flags |= kMenuGrayed;
  }
  int cmd = TrackPopupMenu(items, this);
  if (cmd) DispatchCommand(cmd);
}

// ---- registration -----------------------------------------------------------------------

void RegisterMailboxNodeViews() {
  RegisterNode<CUserView>({kNodeUsers,
                           kStrNodeUsers,
                           kNodeUsersGroups,
                           kFormUserList,
                           NodeKind::Plain,
                           {L"usr_user", DomainAdmins::All}});
}
