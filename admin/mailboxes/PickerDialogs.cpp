#include "admin/mailboxes/PickerDialogs.h"

#include <algorithm>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/DomainRequests.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/PickerIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/Pickers.h"
#include "admin/shell/ShellIds.h"

std::optional<ConnectionAccess> ActiveFrameAccess() {
  CChildFrame* f = ActiveChildFrame();
  if (!f) return std::nullopt;
  return f->Access();
}

// ---- connection data and caches

bool CCachePickerDlg::ReadConnectionData() {
  std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt;
  if (!c || !c->domainNames || !c->caches) {
    m_connected = false;
    m_primary.clear();
    m_adminType = 0;
    m_managed.clear();
    m_domainNames = &m_ownNames;
    m_caches = &m_ownCaches;
    return false;
  }
  m_connected = true;
  m_primary = c->primaryDomain;
  m_adminType = c->adminType;
  m_managed = c->managedDomains;
  m_domainNames = c->domainNames;
  m_caches = c->caches;
  return true;
}

void CCachePickerDlg::FillDomainCombo() {
  ComboResetContent(kCtlPickerDomain);
  if (m_domainNames->empty() && m_connected) {
    std::string result;
    GetDomainList(result, *m_domainNames);  // a failure leaves the combo empty, unreported
  }
  int sel = -1;
  for (const std::wstring& d :
       PickerDomains(*m_domainNames, m_adminType, m_managed, m_primary, sel))
    ComboAddString(kCtlPickerDomain, d);
  ComboSetCurSel(kCtlPickerDomain, sel);
}

std::wstring CCachePickerDlg::CurrentDomain() const {
  int sel = ComboGetCurSel(kCtlPickerDomain);
  return sel >= 0 ? ComboGetText(kCtlPickerDomain, sel) : std::wstring();
}

std::wstring CCachePickerDlg::CurrentKey() const {
  return PickerDomainKey(CurrentDomain(), m_primary);
}

const std::vector<UserRecord>* CCachePickerDlg::Users(const std::wstring& key) {
  std::string result;
  if (m_connected && !HasCachedUsers(*m_caches, key)) FetchCachedUsers(result, *m_caches, key);
  auto it = m_caches->users.find(key);
  return it == m_caches->users.end() ? nullptr : &it->second;
}

const std::vector<DepartmentRecord>* CCachePickerDlg::Departments(const std::wstring& key) {
  std::string result;
  if (m_connected && !HasCachedDepartments(*m_caches, key))
    FetchCachedDepartments(result, *m_caches, key);
  auto it = m_caches->departments.find(key);
  return it == m_caches->departments.end() ? nullptr : &it->second;
}

const std::vector<GroupRecord>* CCachePickerDlg::Groups(const std::wstring& key) {
  std::string result;
  if (m_connected && !HasCachedGroups(*m_caches, key)) FetchCachedGroups(result, *m_caches, key);
  auto it = m_caches->groups.find(key);
  return it == m_caches->groups.end() ? nullptr : &it->second;
}

// ---- the mailbox rows

namespace {
const ListColumn kPickerColumns[] = {{kStrPickerName, 100},
                                     {kStrPickerFullName, 100},
                                     {kStrPickerCompany, 100},
                                     {kStrPickerDepartment, 100}};
}  // namespace

CMailboxRowsDlg::CMailboxRowsDlg(int form, ListSortState& sort, bool withGroups)
    : CCachePickerDlg(form), m_list(*this, kCtlPickerList), m_sort(sort), m_withGroups(withGroups) {
  OnSelChange(kCtlPickerDomain, [this] { BuildRows(); });
  OnCommand(kCtlPickerSearch, [this] { BuildRows(); });
}

CMailboxRowsDlg::~CMailboxRowsDlg() {
  if (m_list.IsValid()) {
    m_list.SetOwnerData(nullptr);
    m_list.SetOwnerImage(nullptr);
  }
}

bool CMailboxRowsDlg::OnInitDialog() {
  for (int i = 0; i < int(std::size(kPickerColumns)); ++i)
    m_list.InsertColumn(i, LoadStringRes(kPickerColumns[i].heading), LVCFMT_LEFT,
                        kPickerColumns[i].width);
  m_list.SetImageStrip(kNodeStrip);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetOwnerImage([this](int r) {
    if (r < 0 || r >= int(m_rows.size())) return -1;
    return m_rows[size_t(r)].type == PickerItem::kGroup ? kImageGroupNode : kImageMailboxNode;
  });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  ReadConnectionData();
  FillDomainCombo();
  BuildRows();
  return true;
}

void CMailboxRowsDlg::BuildRows() {
  const std::wstring key = CurrentKey();
  const std::wstring search = GetDlgItemText(kCtlPickerSearchText);
  const std::vector<DepartmentRecord>* departments = Departments(key);
  const std::vector<UserRecord>* users = Users(key);
  const std::vector<GroupRecord>* groups = m_withGroups ? Groups(key) : nullptr;
  BuildPickerRows(users, groups, departments, search, m_rows);
  SortPickerRows(m_rows, m_sort);
  if (m_list.IsValid()) {
    m_list.SetItemCount(int(m_rows.size()));
    m_list.ClearSelection();
  }
  UpdateSortArrows();
}

std::wstring CMailboxRowsDlg::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_rows.size())) return L"";
  return PickerCell(m_rows[size_t(row)], column);
}

int CMailboxRowsDlg::OnFindItem(int start, const std::wstring& text) const {
  return FindRowByPrefix(int(m_rows.size()), start, text,
                         [this](int i) -> const std::wstring& { return m_rows[size_t(i)].name; });
}

void CMailboxRowsDlg::OnColumnClick(int column) {
  ClickSortColumn(m_sort, column);
  BuildRows();
}

void CMailboxRowsDlg::UpdateSortArrows() {
  if (!m_list.IsValid()) return;
  for (int c = 0; c < int(std::size(kPickerColumns)); ++c)
    m_list.SetSortArrow(c, c == m_sort.column ? (m_sort.ascending ? 1 : 0) : -1);
}

// ---- "Select Users for Action"

CActionUserList::CActionUserList(CWnd*) : CMailboxRowsDlg(kFormActionUsers, SortState(), true) {
  OnCommand(kCtlActionAddTyped, [this] { OnAddTyped(); });
  OnCommand(kCtlActionAddRows, [this] { OnAddRows(); });
  OnCommand(kCtlActionRemove, [this] { OnRemove(); });
}

ListSortState& CActionUserList::SortState() {
  static ListSortState state;
  return state;
}

bool CActionUserList::OnInitDialog() {
  SetItemLimitText(kCtlActionInput, 128);
  CheckDlgButton(kCtlActionExclude, m_bExclude != 0);
  SetDlgItemText(kCtlActionInput, m_strInput);
  CMailboxRowsDlg::OnInitDialog();
  m_entries.Load(m_strUserList, m_primary);
  ShowEntries();
  return true;
}

void CActionUserList::ShowEntries(int select) {
  ComboResetContent(kCtlActionEntries);
  for (const std::wstring& e : m_entries.Entries()) ComboAddString(kCtlActionEntries, e);
  if (select >= 0) ListSetSel(kCtlActionEntries, select);
}

void CActionUserList::OnAddTyped() {
  m_strInput = GetDlgItemText(kCtlActionInput);
  int at = m_entries.Add(TypedActionEntry(m_strInput, m_primary));
  if (at >= 0) ShowEntries();
  m_strInput.clear();
  SetDlgItemText(kCtlActionInput, L"");
}

void CActionUserList::OnAddRows() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  bool added = false;
  for (int r : rows)
    if (r >= 0 && r < int(m_rows.size()))
      added |= m_entries.Add(RowActionEntry(m_rows[size_t(r)], m_primary)) >= 0;
  if (added) ShowEntries();
}

void CActionUserList::OnRemove() {
  std::vector<int> sel = ListGetSelItems(kCtlActionEntries);
  if (sel.empty()) return;
  // The list box keeps no caret of its own: the last selected entry stands for the focus.
  int focus = *std::max_element(sel.begin(), sel.end());
  ShowEntries(m_entries.Remove(sel, focus));
}

void CActionUserList::OnOK() {
  m_strUserList = m_entries.ListText(m_primary);
  m_bExclude = IsDlgButtonChecked(kCtlActionExclude) ? 1 : 0;
  m_strInput = GetDlgItemText(kCtlActionInput);
  EndDialog(IDOK);
}

// ---- "Select User"

CAliasSelectUser::CAliasSelectUser(CWnd*) : CMailboxRowsDlg(kFormSelectUser, SortState(), false) {}

ListSortState& CAliasSelectUser::SortState() {
  static ListSortState state;
  return state;
}

bool CAliasSelectUser::OnInitDialog() {
  CMailboxRowsDlg::OnInitDialog();
  m_list.OnDblClick([this](int) { OnOK(); });
  return true;
}

void CAliasSelectUser::OnOK() {
  MailboxChoice c;
  if (!ChooseMailboxes(m_rows, m_list.GetSelectedRows(), m_primary, c)) return;
  m_strUser = c.user;
  m_strUserAddress = c.address;
  m_strSelection = c.selection;
  EndDialog(IDOK);
}

// ---- "Select department"

CSelectDepartDlg::CSelectDepartDlg(CWnd*)
    : CDialog(kFormSelectDepartment), m_tree(*this, kCtlDepartmentPickTree) {}

bool CSelectDepartDlg::OnInitDialog() {
  m_tree.SetImageStrip(kImageDepartment);
  m_tree.SetConnectingLines(true);
  m_tree.DeleteAllItems();
  for (auto& [id, d] : m_mapDepartments) d.treeitem = 0;
  m_root = m_tree.InsertItem(LoadStringRes(kStrPickerAllDepartments), TVI_ROOT, TVI_LAST);
  m_tree.SetItemImage(m_root, 0);
  HTREEITEM match = nullptr;
  PlaceDepartments(m_mapDepartments, std::uintptr_t(m_root),
                   [&](std::uintptr_t parent, const DepartmentRecord& d) {
                     HTREEITEM item = m_tree.InsertItem(d.name, HTREEITEM(parent), TVI_LAST);
                     m_tree.SetItemImage(item, 0);
                     if (d.name == m_strDepartment) match = item;
                     return std::uintptr_t(item);
                   });
  if (match) m_tree.SelectItem(match);
  m_tree.Expand(m_root);
  return true;
}

void CSelectDepartDlg::OnOK() {
  m_nDepartmentId = 0;
  m_strDepartment.clear();
  HTREEITEM sel = m_tree.GetSelectedItem();
  if (sel && sel != m_root)
    for (const auto& [id, d] : m_mapDepartments)
      if (d.treeitem == std::uintptr_t(sel)) {
        m_nDepartmentId = d.departmentid;
        m_strDepartment = d.name;
        break;
      }
  EndDialog(IDOK);
}

// ---- "Select Group"

namespace {
const ListColumn kGroupColumns[] = {
    {kStrGroupPickName, 200}, {kStrGroupPickFullName, 150}, {kStrGroupPickDescription, 150}};
}  // namespace

CUserSelectGroup::CUserSelectGroup(CWnd*) : CCachePickerDlg(kFormSelectGroup) {
  OnSelChange(kCtlPickerDomain, [this] { LoadTree(); });
}

bool CUserSelectGroup::OnInitDialog() {
  m_treeList.m_checkBoxes = true;
  if (m_treeList.SubclassDlgItem(kCtlGroupPickTree, this)) {
    m_treeList.SetNotify([this](unsigned message, std::uintptr_t wParam) {
      if (message == WM_TREELIST_STATECLICK) OnStateClick(reinterpret_cast<HTREEITEM>(wParam));
    });
    CTreeListCtrl& t = m_treeList.Tree();
    t.SetImageStrip(kNodeStrip);
    for (int i = 0; i < int(std::size(kGroupColumns)); ++i)
      t.InsertColumn(i, LoadStringRes(kGroupColumns[i].heading), LVCFMT_LEFT,
                     kGroupColumns[i].width);
  }
  ReadConnectionData();
  FillDomainCombo();
  LoadTree();
  return true;
}

void CUserSelectGroup::LoadTree() {
  const std::wstring key = CurrentKey();
  m_model.Load(Groups(key), key == L"*" ? std::wstring() : key);
  m_items.clear();
  if (!m_treeList.IsValid()) return;
  CTreeListCtrl& t = m_treeList.Tree();
  t.DeleteAllItems();
  std::vector<HTREEITEM> parents;  // the item at each depth of the current path
  for (const GroupTreeRow& r : m_model.Rows()) {
    const GroupRecord& g = m_model.Shown()[r.index];
    parents.resize(size_t(r.depth));
    HTREEITEM item = t.InsertItemWithImage(g.name, kImageGroupNode, kImageGroupNode,
                                           r.depth ? parents.back() : TVI_ROOT, TVI_LAST);
    t.SetItemText(item, 1, g.fullname);
    t.SetItemText(item, 2, g.description);
    t.SetCheck(item, m_model.IsTicked(r.index));
    m_items[item] = r.index;
    parents.push_back(item);
  }
  for (const auto& [item, index] : m_items)
    if (t.ItemHasChildren(item)) t.Expand(item);
}

std::vector<HTREEITEM> CUserSelectGroup::ItemsOf(std::uint32_t index) const {
  std::vector<HTREEITEM> out;
  for (const auto& [item, i] : m_items)
    if (i == index) out.push_back(item);
  return out;
}

void CUserSelectGroup::OnStateClick(HTREEITEM item) {
  if (!m_treeList.IsValid() || !m_items.count(item)) return;
  long index = m_model.Toggle(m_treeList.Tree().GetItemText(item, 0));
  if (index < 0) return;
  // Every item of the group follows, so no other place shows the opposite of the choice.
  const bool ticked = m_model.IsTicked(std::uint32_t(index));
  for (HTREEITEM i : ItemsOf(std::uint32_t(index))) m_treeList.Tree().SetCheck(i, ticked);
}

// ---- the calls of admin/shell/Pickers.h

void RegisterMailboxPickers() {
  PickerFunctions f;
  f.actionUsers = [](std::wstring& users, bool& exclude) {
    CActionUserList dlg;
    dlg.m_strUserList = users;
    dlg.m_bExclude = exclude ? 1 : 0;
    if (dlg.DoModal() != IDOK) return false;
    users = dlg.m_strUserList;
    exclude = dlg.m_bExclude != 0;
    return true;
  };
  f.mailboxes = [](MailboxChoice& choice) {
    CAliasSelectUser dlg;
    if (dlg.DoModal() != IDOK) return false;
    choice = {dlg.m_strUser, dlg.m_strUserAddress, dlg.m_strSelection};
    return true;
  };
  f.department = [](const std::map<std::uint32_t, DepartmentRecord>& departments,
                    std::wstring& name, std::uint32_t& id) {
    CSelectDepartDlg dlg;
    dlg.m_mapDepartments = departments;
    dlg.m_strDepartment = name;
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_strDepartment;
    id = dlg.m_nDepartmentId;
    return true;
  };
  f.groups = [](std::vector<GroupRecord>& groups) {
    CUserSelectGroup dlg;
    dlg.Selected() = groups;
    if (dlg.DoModal() != IDOK) return false;
    groups = dlg.Selected();
    return true;
  };
  SetPickerFunctions(std::move(f));
}
