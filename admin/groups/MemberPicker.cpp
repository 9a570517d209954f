#include "admin/groups/MemberPicker.h"

#include <algorithm>
#include <unordered_set>

#include "admin/connection/DomainCaches.h"
#include "admin/connection/DomainRequests.h"
#include "admin/groups/GroupIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/util/StringHelpers.h"

namespace {

std::wstring FoldAZ(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return s;
}

std::wstring SelectedKey(const std::wstring& name, const std::wstring& domain) {
  return FoldAZ(name) + L'\n' + FoldAZ(domain);
}

// A department id: digits only, not 0, in range.
bool DepartmentId(const std::wstring& text, std::uint32_t& id) {
  if (!IsAllDigits(text)) return false;
  std::uint64_t v = 0;
  for (wchar_t c : text) {
    v = v * 10 + std::uint64_t(c - L'0');
    if (v > 0xFFFFFFFFu) return false;
  }
  id = std::uint32_t(v);
  return id != 0;
}

const ListColumn kColumns[] = {{kStrPickName, 120},
                               {kStrPickFullName, 100},
                               {kStrPickCompany, 100},
                               {kStrPickDepartment, 100}};

}  // namespace

bool CompareMemberItems(const MemberItem& a, const MemberItem& b, const ListSortState& sort) {
  if (a.kind != b.kind) return sort.ascending ? a.kind > b.kind : a.kind < b.kind;
  int c;
  switch (sort.column) {
    case 1: c = CompareTextNoCase(a.fullname, b.fullname); break;
    case 2: c = CompareTextNoCase(a.company, b.company); break;
    case 3: c = CompareTextNoCase(a.department, b.department); break;
    default: c = CompareNoCaseAZ(a.name, b.name); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

std::wstring SelectedEntryText(const MemberItem& m, const std::wstring& primaryDomain) {
  return (m.kind == MemberItem::kGroup ? L"g:" : L"") + m.name + L"@" +
         (m.domain.empty() ? primaryDomain : m.domain);
}

CGroupSelectMember::CGroupSelectMember() : CDialog(kFormSelectMember), m_list(*this, kCtlPickList) {
  OnSelChange(kCtlPickDomain, [this] { RefreshList(); });
  OnCommand(kCtlPickSearch, [this] { RefreshList(); });
  OnCommand(kCtlPickAdd, [this] { OnAdd(); });
  OnCommand(kCtlPickRemove, [this] { OnRemove(); });
}

CGroupSelectMember::~CGroupSelectMember() {
  if (m_list.IsValid()) {
    m_list.SetOwnerData(nullptr);
    m_list.SetOwnerImage(nullptr);
  }
}

ListSortState& CGroupSelectMember::SortState() {
  static ListSortState state;
  return state;
}

bool CGroupSelectMember::OnInitDialog() {
  for (int i = 0; i < int(std::size(kColumns)); ++i)
    m_list.InsertColumn(i, LoadStringRes(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
  m_list.SetImageStrip(kNodeStrip);
  m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
  m_list.SetOwnerImage([this](int r) { return OnGetImage(r); });
  m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  m_list.OnDblClick([this](int) { OnAdd(); });
  m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
  ReadConnectionData();
  FillDomainCombo();
  RefreshList();
  FillSelectedList();
  return true;
}

bool CGroupSelectMember::ReadConnectionData() {
  std::optional<ConnectionAccess> c = m_source ? m_source() : std::nullopt;
  if (!c || !c->domainNames || !c->caches) {
    // Nothing to offer and nobody to ask: a domain administrator without domains.
    m_connected = false;
    m_primary.clear();
    m_adminType = kDomainAdmin;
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

void CGroupSelectMember::FillDomainCombo() {
  ComboResetContent(kCtlPickDomain);
  if (m_domainNames->empty() && m_connected) {
    std::string result;
    ReportUnshowableBytes(GetDomainList(result, *m_domainNames));
  }
  // the combo is sorted
  std::vector<std::wstring> names;
  for (const std::wstring& d : *m_domainNames)
    if (m_adminType != kDomainAdmin || InNameList(m_managed, d)) names.push_back(d);
  for (const std::wstring& d : names) ComboAddString(kCtlPickDomain, d);
  int sel = m_adminType == kDomainAdmin ? (names.empty() ? -1 : 0)
                                        : ComboFindString(kCtlPickDomain, m_primary);
  ComboSetCurSel(kCtlPickDomain, sel);
}

bool CGroupSelectMember::IsSelected(const std::wstring& name, const std::wstring& domain) const {
  return std::any_of(selected.begin(), selected.end(), [&](const MemberItem& m) {
    return EqualsNoCaseAZ(m.name, name) && EqualsNoCaseAZ(m.domain, domain);
  });
}

void CGroupSelectMember::RefreshList() {
  available.clear();
  int sel = ComboGetCurSel(kCtlPickDomain);
  const std::wstring domain = sel >= 0 ? ComboGetText(kCtlPickDomain, sel) : std::wstring();
  const std::wstring key = EqualsNoCaseAZ(domain, m_primary) ? std::wstring(L"*") : domain;
  const std::wstring search = GetDlgItemText(kCtlPickSearchText);
  std::string result;
  if (m_connected) {
    if (!m_caches->departments.count(key)) GetCachedDepartments(result, m_caches->departments, key);
    if (!m_caches->users.count(key)) GetCachedUsers(result, m_caches->users, key);
    if (includeGroups && !m_caches->groups.count(key))
      GetCachedGroups(result, m_caches->groups, key);
  }
  std::unordered_set<std::wstring> chosen;
  for (const MemberItem& m : selected) chosen.insert(SelectedKey(m.name, m.domain));
  auto skip = [&](const std::wstring& name, const std::wstring& full, const std::wstring& dom,
                  const std::wstring& host) {
    if (localOnly && !host.empty()) return true;
    if (!search.empty() && name.find(search) == std::wstring::npos &&
        full.find(search) == std::wstring::npos)
      return true;
    return chosen.count(SelectedKey(name, dom)) > 0;
  };
  std::map<std::uint32_t, const DepartmentRecord*> departments;
  if (auto it = m_caches->departments.find(key); it != m_caches->departments.end())
    for (const DepartmentRecord& d : it->second) departments.try_emplace(d.departmentid, &d);
  if (auto it = m_caches->users.find(key); it != m_caches->users.end()) {
    available.reserve(it->second.size());
    for (const UserRecord& u : it->second) {
      if (skip(u.name, u.fullname, u.domain, u.mailhost)) continue;
      MemberItem m{MemberItem::kMailbox, u.name, u.domain, u.fullname, u.company, u.department};
      std::uint32_t id = 0;
      if (DepartmentId(u.department, id))
        if (auto d = departments.find(id); d != departments.end()) m.department = d->second->name;
      available.push_back(std::move(m));
    }
  }
  if (includeGroups)
    if (auto it = m_caches->groups.find(key); it != m_caches->groups.end())
      for (const GroupRecord& g : it->second) {
        if (skip(g.name, g.fullname, g.domain, g.mailhost)) continue;
        available.push_back({MemberItem::kGroup, g.name, g.domain, g.fullname, g.description, {}});
      }
  const ListSortState sort = SortState();
  std::sort(available.begin(), available.end(), [&sort](const MemberItem& a, const MemberItem& b) {
    return CompareMemberItems(a, b, sort);
  });
  if (m_list.IsValid()) {
    m_list.SetItemCount(int(available.size()));
    m_list.ClearSelection();
  }
  UpdateSortArrows();
}

std::wstring CGroupSelectMember::OnGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(available.size())) return L"";
  const MemberItem& m = available[size_t(row)];
  switch (column) {
    case 0: return m.name;
    case 1: return m.fullname;
    case 2: return m.company;
    case 3: {
      size_t colon = m.department.rfind(L':');
      return colon == std::wstring::npos ? m.department : m.department.substr(0, colon);
    }
    default: return L"";
  }
}

int CGroupSelectMember::OnGetImage(int row) const {
  if (row < 0 || row >= int(available.size())) return -1;
  return available[size_t(row)].kind == MemberItem::kGroup ? kImageGroup : kImageMailbox;
}

int CGroupSelectMember::OnFindItem(int start, const std::wstring& text) const {
  return FindRowByPrefix(int(available.size()), start, text, [this](int i) -> const std::wstring& {
    return available[size_t(i)].name;
  });
}

void CGroupSelectMember::OnColumnClick(int column) {
  ListSortState& s = SortState();
  if (column == s.column)
    s.ascending = !s.ascending;
  else
    s = {column, true};
  RefreshList();
}

void CGroupSelectMember::UpdateSortArrows() {
  if (!m_list.IsValid()) return;
  // the header holds one arrow: clearing the other columns would clear it
  const ListSortState& s = SortState();
  m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
}

void CGroupSelectMember::FillSelectedList() {
  for (const MemberItem& m : selected)
    ComboAddString(kCtlPickSelected, SelectedEntryText(m, m_primary));
}

void CGroupSelectMember::OnAdd() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  for (int r : rows) {
    if (r < 0 || r >= int(available.size())) continue;
    std::wstring text = SelectedEntryText(available[size_t(r)], m_primary);
    bool present = false;
    for (int i = 0, n = ComboGetCount(kCtlPickSelected); i < n && !present; ++i)
      present = EqualsNoCaseAZ(ComboGetText(kCtlPickSelected, i), text);
    if (present) continue;
    ComboAddString(kCtlPickSelected, text);
    selected.push_back(available[size_t(r)]);
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 0 && *it < int(available.size())) available.erase(available.begin() + *it);
  RefreshList();
}

void CGroupSelectMember::OnRemove() {
  std::vector<int> rows = ListGetSelItems(kCtlPickSelected);
  if (rows.empty()) return;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (!ListDeleteString(kCtlPickSelected, *it)) continue;
    if (*it < int(selected.size())) {
      available.push_back(selected[size_t(*it)]);
      selected.erase(selected.begin() + *it);
    }
  }
  RefreshList();
}
