/*
 * Shows the groups of one domain as a tree and keeps it in step with the domain choice, the search
 * text and the local-only box. Data passes through layers of indices: the store owns the records,
 * m_shown lists the positions that pass the filter, and m_rows maps each tree row to a position in
 * m_shown. LoadGroups has to run before FillGroupTree, which sorts m_shown and rebuilds everything
 * that depends on it. The tree control holds no texts and asks for cells through CellText. The
 * view also turns member entries into items and back, using a mailbox directory it builds on first
 * need.
 */
#include "admin/groups/GroupView.h"

#include <algorithm>
#include <string_view>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/util/StringHelpers.h"

namespace {

struct Column {
  int heading, width;
};
// The position here is the column number CellText switches on, so both must change together.
const Column kColumns[] = {{kStrGroupName, 200},        {kStrGroupFullName, 200},
                           {kStrGroupDescription, 250}, {kStrGroupAddress, 200},
                           {kStrGroupMailHost, 150},    {kStrGroupMembers, 100},
                           {kStrGroupOrder, 100}};

// Puts the shown positions in display order (GroupDisplayLess) of the groups they show, on
// keys copied side by side once (order numbers, folded names) rather than read from every
// record in every comparison. Groups equal in that order keep the order they came in.
void SortForDisplay(const std::vector<GroupRecord>* list, std::vector<std::uint32_t>& shown) {
  // Position i in groups is the record that shown[i] names, so shown must not change until the
  // sorted result is swapped in at the end.
  const GroupRefs groups(list, shown);
  const size_t n = shown.size();
  // Name i occupies keys from at[i] up to at[i + 1], hence the extra entry. The names Ab and c
  // give the keys abc and the starts 0, 2, 3.
  std::vector<size_t> at(n + 1, 0);  // where each folded name starts in keys
  std::wstring keys;
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += groups[i].name.size();
  keys.reserve(total);
  std::vector<std::uint32_t> order(n), orderno(n);
  for (size_t i = 0; i < n; ++i) {
    const GroupRecord& g = groups[i];
    // Only A to Z are folded, 32 code points up, so A (65) becomes a (97); other letters compare
    // by their code as they are.
    for (wchar_t c : g.name) keys += c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
    at[i + 1] = keys.size();
    order[i] = std::uint32_t(i);
    orderno[i] = g.orderno;
  }
  const wchar_t* k = keys.data();
  // Sorts positions and leaves the records and keys in place. The stable sort is what keeps equal
  // groups in their incoming order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (orderno[a] != orderno[b]) return orderno[a] < orderno[b];
    const std::wstring_view x(k + at[a], at[a + 1] - at[a]), y(k + at[b], at[b + 1] - at[b]);
    return x < y;
  });
  // Turns sorted positions back into list indices: with shown 4, 7, 9 and order 2, 0, 1 the result
  // is 9, 4, 7.
  for (std::uint32_t& o : order) o = shown[o];
  shown.swap(order);
}

}  // namespace

// Gives the access data of the active frame, or nothing when no frame is open, so callers must
// test the result.
std::optional<ConnectionAccess> ActiveFrameConnection() {
  CChildFrame* f = ActiveChildFrame();
  if (!f) return std::nullopt;
  return f->Access();
}

// The order for comparing two single records: display number first, then name without regard to
// A-Z case. SortForDisplay applies the same order on copied keys, so a change here is needed there
// as well.
bool GroupDisplayLess(const GroupRecord& a, const GroupRecord& b) {
  if (a.orderno != b.orderno) return a.orderno < b.orderno;
  return CompareNoCaseAZ(a.name, b.name) < 0;
}

std::uint32_t CountMembers(const std::wstring& memberlist) {
  // a part starts at a character other than ";" at the start or after ";": written so that
  // the compiler counts many characters at a time, since member lists are long
  const wchar_t* s = memberlist.data();
  const size_t size = memberlist.size();
  if (size == 0) return 0;
  // Counts the places where a part begins, so empty parts add nothing: ;a;;b gives 0 for the first
  // character, then 1 at a and 1 at b, together 2.
  std::uint32_t n = s[0] != L';';
  for (size_t i = 1; i < size; ++i)
    n += std::uint32_t(s[i - 1] == L';') & std::uint32_t(s[i] != L';');
  return n;
}

// A group without a domain of its own belongs to the primary one; if that is unknown too, the bare
// name is returned.
std::wstring GroupAddress(const GroupRecord& g, const std::wstring& primaryDomain) {
  if (!g.domain.empty()) return g.name + L"@" + g.domain;
  if (!primaryDomain.empty()) return g.name + L"@" + primaryDomain;
  return g.name;
}

CGroupView::CGroupView() : CFormView(kFormGroupView) {
  OnSelChange(kCtlGroupDomain, [this] { OnFilterChanged(); });
  OnCommand(kCtlGroupSearch, [this] { OnFilterChanged(); });
  OnCommand(kCtlGroupLocalOnly, [this] { OnFilterChanged(); });
  OnCommand(kCtlGroupRefresh, [this] { OnRefresh(); });
  BindCommands();
}

void CGroupView::OnInitialUpdate() {
  m_treeList.m_ownerData = true;
  if (!m_treeList.SubclassDlgItem(kCtlGroupTree, this)) return;
  m_treeList.SetNotify([this](unsigned message, std::uintptr_t wParam) {
    // The shared key handler goes first and takes Enter and Escape; the keys it leaves go to
    // OnTreeKey, which handles F5.
    if (message == WM_TREELIST_KEYDOWN) {
      if (!PreTranslateMessage(MSG{WM_KEYDOWN, unsigned(wParam), nullptr}, kCtlGroupTree))
        OnTreeKey(unsigned(wParam));
    } else if (message == WM_TREELIST_DBLCLK) {
      OnModifyGroup();
    } else if (message == WM_TREELIST_CONTEXT) {
      OnTreeRightClick();
    }
  });
  // the search edit's Enter searches and its Escape is dropped
  SetMessageFilter([this](const MSG& m) {
    return GetFocusItem() == kCtlGroupSearchText && PreTranslateMessage(m, kCtlGroupSearchText);
  });
  CTreeListCtrl& t = m_treeList.Tree();
  // The tree asks for a cell by row number, so m_rows and m_shown must match the rows it was last
  // given.
  t.SetOwnerData([this](int row, int column) { return CellText(row, column); });
  t.SetOwnerImage([](int) { return int(kImageGroup); });
  t.SetMultiSelect(true);
  t.SetImageStrip(kNodeStrip);
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    t.InsertColumn(i, LoadStringRes(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
}

// Copies what the view needs from the connection. Without a connection it returns false and the
// earlier values stay; a connection without caches likewise leaves the earlier cache pointer.
bool CGroupView::ReadConnectionData() {
  std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt;
  if (!c) return false;
  m_primary = c->primaryDomain;
  m_adminType = c->adminType;
  m_managed = c->managedDomains;
  if (c->caches) m_caches = c->caches;
  return true;
}

bool CGroupView::Refresh() {
  // Comes first because filling the combo depends on the admin type, the managed domains and the
  // primary domain.
  ReadConnectionData();
  std::string result;
  std::vector<std::wstring> names;
  // a domain that held a NUL is left out and said so
  const ListOutcome r = GetDomainList(result, names);
  // A malformed list is reported but still used; any other failure returns before the present
  // domains and tree are touched.
  if (ReportListFailure(r, result) && r != kListMalformed) return false;
  m_domainList = std::move(names);
  // The combo must be filled before LoadGroups, which takes the domain from its selection. Passing
  // true there fetches the groups again even if they are cached.
  FillDomainCombo();
  LoadGroups(true);
  FillGroupTree();
  if (std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt; c && c->domainNames)
    *c->domainNames = m_domainList;
  return true;
}

void CGroupView::FillDomainCombo() {
  ComboResetContent(kCtlGroupDomain);
  if (m_domainList.empty()) return;
  bool current = false;
  // the combo is sorted
  for (const std::wstring& d : m_domainList) {
    // A domain administrator sees only the domains he manages; the others are skipped.
    if (m_adminType == kDomainAdmin &&
        std::none_of(m_managed.begin(), m_managed.end(),
                     [&](const std::wstring& m) { return EqualsNoCaseAZ(m, d); }))
      continue;
    ComboAddString(kCtlGroupDomain, d);
    if (EqualsNoCaseAZ(d, m_domain)) current = true;
  }
  // The domain shown so far is no longer offered, so a default is chosen below: the first entry
  // for a domain administrator, the primary domain for everybody else.
  if (!current) m_domain.clear();
  int sel = -1;
  if (!m_domain.empty())
    sel = ComboFindString(kCtlGroupDomain, m_domain);
  else if (m_adminType == kDomainAdmin)
    sel = ComboGetCount(kCtlGroupDomain) > 0 ? 0 : -1;
  else
    sel = ComboFindString(kCtlGroupDomain, m_primary);
  ComboSetCurSel(kCtlGroupDomain, sel);
}

// The stores keep the primary domain under "*" and every other domain under its own name.
std::wstring CGroupView::DomainKey() const {
  return EqualsNoCaseAZ(m_domain, m_primary) ? std::wstring(L"*") : m_domain;
}

void CGroupView::LoadGroups(bool force) {
  int sel = ComboGetCurSel(kCtlGroupDomain);
  // Without a selection the previous m_domain stays in use.
  if (sel >= 0) m_domain = ComboGetText(kCtlGroupDomain, sel);
  if (m_adminType == kDomainAdmin) {
    // Adding needs a domain; enabled again as soon as one is chosen.
    EnableItem(kCtlGroupAdd, !m_domain.empty());
    // No domain means no groups. Both the list pointer and the positions are reset, so that no
    // position outlives its list.
    if (m_domain.empty()) {
      m_list = nullptr;
      m_shown.clear();
      return;
    }
  }
  const std::wstring key = DomainKey();
  GroupStore& store = Store();
  // Asks the server only when forced or when this domain has not been loaded, so typing a new
  // search works on the cached groups.
  if (force || !store.count(key)) {
    std::string result;
    ListOutcome r = GetCachedGroups(result, store, key);
    // After a failure the method goes on and shows whatever the store holds for the key, which may
    // be nothing.
    if (r == kListRefused)
      ShowResultMessage(result);
    else if (r == kListNoReply)
      ErrorBox(kStrNoResponse);
  }
  const std::wstring search = GetDlgItemText(kCtlGroupSearchText);
  const bool localOnly = IsDlgButtonChecked(kCtlGroupLocalOnly);
  auto it = store.find(key);
  // Points into the store and copies nothing; the positions collected below are valid only for
  // this vector as it is now.
  m_list = it == store.end() ? nullptr : &it->second;
  m_shown.clear();
  if (!m_list) return;
  std::vector<GroupRecord>& list = it->second;
  for (size_t i = 0; i < list.size(); ++i) {
    GroupRecord& g = list[i];
    // The search is case-sensitive and matches any part of the name or the full name. An empty
    // search lets every group pass.
    if (!search.empty() && g.name.find(search) == std::wstring::npos &&
        g.fullname.find(search) == std::wstring::npos)
      continue;
    // A group with a mail host set does not count as local.
    if (localOnly && !g.mailhost.empty()) continue;
    // Zero stands for not yet counted. The result is written to the cached record, so a long
    // member list is counted once and not at every search.
    if (g.membercount == 0) g.membercount = CountMembers(g.memberlist);
    m_shown.push_back(std::uint32_t(i));
  }
}

std::wstring CGroupView::CellText(int row, int column) const {
  // Two steps are checked: the row must exist in m_rows, and the position it gives must exist in
  // m_shown. A request that comes between two fillings gets an empty text.
  if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)] >= m_shown.size()) return {};
  const GroupRecord& g = Groups()[m_rows[size_t(row)]];
  switch (column) {
    case 0: return g.name;
    case 1: return g.fullname;
    case 2: return g.description;
    case 3: return GroupAddress(g, m_primary);
    case 4: return g.mailhost;
    case 5: return std::to_wstring(g.membercount);
    // A display number of 0 is shown as an empty cell.
    case 6: return g.orderno ? std::to_wstring(g.orderno) : std::wstring();
    default: return {};
  }
}

void CGroupView::ShowRows() {
  CTreeListCtrl& t = m_treeList.Tree();
  // The tree needs its new rows before GetRowItem can give handles for them.
  t.SetOwnerRows(m_parents, true);
  // each group's node points at its (last) row
  std::vector<GroupTreeNode*> nodes(m_shown.size(), nullptr);
  // Turns the name-keyed tree into a table by position, so that the loop over the rows needs no
  // search by name.
  for (auto& [name, node] : m_tree)
    if (node.index < nodes.size()) nodes[node.index] = &node;
  // A group can stand under several parents and so have several rows; later rows overwrite the
  // handle of earlier ones.
  for (size_t r = 0; r < m_rows.size(); ++r)
    if (GroupTreeNode* n = m_rows[r] < nodes.size() ? nodes[m_rows[r]] : nullptr)
      n->treeItem = t.GetRowItem(int(r));
}

void CGroupView::FillGroupTree() {
  // m_tree is refilled below, in its own nodes
  m_rows.clear();
  m_parents.clear();
  // an owner-data tree takes its new rows in one step below: emptying it first would make the
  // tree drop every expanded row twice
  if (m_treeList.IsValid() && !m_treeList.Tree().IsOwnerData()) m_treeList.Tree().DeleteAllItems();
  // Must come before BuildGroupTree: the nodes and m_rows hold positions in m_shown, and sorting
  // afterwards would make them name other groups.
  SortForDisplay(m_list, m_shown);
  std::wstring total = LoadStringRes(kStrGroupTotal);
  // The number is put in by hand; a text without the placeholder is shown unchanged.
  if (size_t p = total.find(L"%lu"); p != std::wstring::npos)
    total.replace(p, 3, std::to_wstring(m_shown.size()));
  SetDlgItemText(kCtlGroupTotal, total);
  BuildGroupTree(EqualsNoCaseAZ(m_domain, m_primary) ? std::wstring() : m_domain, Groups(), m_tree);
  // The hierarchy and the total are ready even without a tree control; only the rows are left out.
  if (!m_treeList.IsValid()) return;
  // the rows handed to the tree in one step, opened all the way down; it asks for their texts
  m_rows.reserve(m_shown.size());
  m_parents.reserve(m_shown.size());
  std::vector<int> path;  // the row at each depth of the current path
  WalkGroupTree(m_tree, Groups(), [&](const GroupTreeRow& r) {
    // Cuts the path back to the ancestors of this row, so its last element is the parent. Depths
    // 0, 1, 1, 0 give the parents -1, 0, 0, -1.
    path.resize(size_t(r.depth));
    m_parents.push_back(r.depth ? path.back() : -1);
    m_rows.push_back(r.index);
    path.push_back(int(m_rows.size()) - 1);
  });
  ShowRows();
}

// Adds rows for further sub-groups below a row already shown, keeping m_rows and m_parents in the
// depth-first order the tree expects. An unknown parent, or indices that yield no rows, change
// nothing.
void CGroupView::InsertSubGroups(HTREEITEM parent, const std::vector<std::uint32_t>& indices) {
  if (!m_treeList.IsValid()) return;
  CTreeListCtrl& t = m_treeList.Tree();
  const int at = t.GetItemRow(parent);
  if (at < 0) return;
  std::vector<std::uint32_t> path;
  // Climbs from the parent to its root and puts each ancestor in front, so the path handed to the
  // walk starts at the root.
  for (int p = at; p >= 0; p = m_parents[size_t(p)]) path.insert(path.begin(), m_rows[size_t(p)]);
  // the new rows go after the parent's present ones
  size_t end = size_t(at) + 1;
  while (end < m_rows.size() && m_parents[end] >= at) ++end;
  // At this point end is the first row after the parent's whole branch, since in depth-first order
  // its descendants follow it directly. With the parents -1, 0, 0, -1 and at = 0, end is 3.
  std::vector<std::uint32_t> rows;
  std::vector<int> parents;
  std::vector<bool> reached(m_shown.size(), false);
  // Depth counts from the given parent here: the first level is 1, so cutting to that length
  // leaves the parent's own row.
  std::vector<int> above{at};
  WalkSubGroups(m_tree, Groups(), indices, 1, path, reached, [&](const GroupTreeRow& r) {
    above.resize(size_t(r.depth));
    parents.push_back(above.back());
    rows.push_back(r.index);
    // The row is already in rows, so this is its final place in m_rows: the first new row gets end
    // itself.
    above.push_back(int(end + rows.size()) - 1);
  });
  if (rows.empty()) return;
  const int shift = int(rows.size());
  // Rows from end on move down, and so do references to them: with end 3 and two new rows, a
  // parent of 4 becomes 6. This must precede the insertion, because the new rows already carry
  // final numbers.
  for (size_t i = end; i < m_parents.size(); ++i)
    if (m_parents[i] >= int(end)) m_parents[i] += shift;
  m_rows.insert(m_rows.begin() + long(end), rows.begin(), rows.end());
  m_parents.insert(m_parents.begin() + long(end), parents.begin(), parents.end());
  ShowRows();
}

// The index is a position in m_shown, not in the stored list. Out of range clears rec, so no old
// group is left in it.
bool CGroupView::GetGroupAt(std::uint32_t index, GroupRecord& rec) const {
  if (index >= m_shown.size()) {
    rec.Clear();
    return false;
  }
  rec = Groups()[index];
  return true;
}

bool CGroupView::GetSelectedGroup(GroupRecord& rec) const {
  if (!m_treeList.IsValid()) return false;
  // The tree's accessors are not const, though this method only reads through them.
  auto& self = const_cast<CGroupView&>(*this);
  HTREEITEM item = self.m_treeList.Tree().GetSelectedItem();
  if (!item) return false;
  // Finds the node by the text of column 0, the group name, which is the key of m_tree.
  auto it = m_tree.find(self.m_treeList.Tree().GetItemText(item, 0));
  return it != m_tree.end() && GetGroupAt(it->second.index, rec);
}

bool CGroupView::IsServerDomain(const std::wstring& domain) const {
  return std::any_of(m_domainList.begin(), m_domainList.end(),
                     [&](const std::wstring& d) { return EqualsNoCaseAZ(d, domain); });
}

void CGroupView::OnFilterChanged() {
  // False keeps to the cached groups; only a domain not loaded before causes a request.
  LoadGroups(false);
  FillGroupTree();
}

void CGroupView::OnTreeKey(unsigned key) {
  if (key == kVkF5) Refresh();
}

// True means the key is used up. Escape is swallowed in both places, while Enter searches from the
// search field and opens the selected group from the tree.
bool CGroupView::PreTranslateMessage(const MSG& msg, int focusId) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == kVkEscape) return true;
  if (msg.wParam != kVkReturn) return false;
  if (focusId == kCtlGroupSearchText) {
    LoadGroups(false);
    FillGroupTree();
    return true;
  }
  if (focusId == kCtlGroupTree) {
    OnModifyGroup();
    return true;
  }
  return false;
}

void CGroupView::BuildMemberList(const std::vector<MemberItem>& items, std::wstring& list,
                                 std::wstring& external) const {
  ::BuildMemberList(items, MemberListContext{m_primary, m_domainList}, list, external);
}

void CGroupView::ResolveMemberItems(const std::vector<std::wstring>& entries,
                                    std::vector<MemberItem>& items,
                                    const std::vector<ExternalMemberName>& externals) {
  items.clear();
  // Returns before the directory is built, which can cost one request for each domain.
  if (entries.empty()) return;
  // Built once and then reused for as long as it has entries.
  if (m_directory.empty()) BuildMailboxDirectory();
  ::ResolveMemberItems(entries, items, externals, m_directory, Store());
}

void CGroupView::BuildMailboxDirectory() {
  m_directory.clear();
  std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt;
  if (!c || !c->caches) return;
  UserStore& users = c->caches->users;
  // Goes through the domains in the combo, so it covers only what this administrator may see and
  // needs the combo filled first.
  for (int i = 0, n = ComboGetCount(kCtlGroupDomain); i < n; ++i) {
    std::wstring d = ComboGetText(kCtlGroupDomain, i);
    std::wstring key = EqualsNoCaseAZ(d, m_primary) ? std::wstring(L"*") : d;
    // Only domains without cached users are requested. The result text is not looked at: a domain
    // that fails adds no message here.
    if (!users.count(key)) {
      std::string result;
      GetCachedUsers(result, users, key);
    }
  }
  ::BuildMailboxDirectory(users, m_directory);
}

// Ties this view and its form to the groups node, placed under the users and groups node.
void RegisterGroupNodeViews() {
  RegisterNode<CGroupView>({kNodeGroups,
                            kStrNodeGroups,
                            kNodeUsersGroups,
                            kFormGroupView,
                            NodeKind::Plain,
                            {L"usr_group", DomainAdmins::All}});
}
