#include "admin/mailboxes/PickerRows.h"

#include <algorithm>
#include <unordered_map>

#include "admin/connection/Outcomes.h"
#include "admin/shell/Globals.h"
#include "shared/util/StringHelpers.h"

std::wstring PickerDomainKey(const std::wstring& domain, const std::wstring& primaryDomain) {
  return EqualsNoCaseAZ(domain, primaryDomain) ? std::wstring(L"*") : domain;
}

std::vector<std::wstring> PickerDomains(const std::vector<std::wstring>& names, int adminType,
                                        const std::vector<std::wstring>& managed,
                                        const std::wstring& primaryDomain, int& selected) {
  std::vector<std::wstring> out;
  for (const std::wstring& d : names)
    if (adminType != kDomainAdmin || InNameList(managed, d)) out.push_back(d);
  std::stable_sort(out.begin(), out.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareNoCaseAZ(a, b) < 0;
  });
  selected = -1;
  if (adminType == kDomainAdmin) {
    if (!out.empty()) selected = 0;
  } else {
    for (size_t i = 0; i < out.size() && selected < 0; ++i)
      if (StartsWithNoCase(out[i], primaryDomain)) selected = int(i);
  }
  return out;
}

namespace {

// A department id: digits only, not 0, within 32 bits.
bool DepartmentIdOfText(const std::wstring& text, std::uint32_t& id) {
  if (!IsAllDigits(text)) return false;
  std::uint64_t v = 0;
  for (wchar_t c : text) {
    v = v * 10 + std::uint64_t(c - L'0');
    if (v > 0xFFFFFFFFu) return false;
  }
  id = std::uint32_t(v);
  return id != 0;
}

bool Matches(const std::wstring& search, const std::wstring& name, const std::wstring& full) {
  return search.empty() || name.find(search) != std::wstring::npos ||
         full.find(search) != std::wstring::npos;
}

}  // namespace

void BuildPickerRows(const std::vector<UserRecord>* users, const std::vector<GroupRecord>* groups,
                     const std::vector<DepartmentRecord>* departments, const std::wstring& search,
                     std::vector<PickerItem>& rows) {
  rows.clear();
  std::unordered_map<std::uint32_t, const DepartmentRecord*> byId;
  if (departments)
    for (const DepartmentRecord& d : *departments) byId.try_emplace(d.departmentid, &d);
  rows.reserve((users ? users->size() : 0) + (groups ? groups->size() : 0));
  if (users)
    for (const UserRecord& u : *users) {
      if (!u.mailhost.empty() || !Matches(search, u.name, u.fullname)) continue;
      PickerItem& r = rows.emplace_back();
      r.type = PickerItem::kMailbox;
      r.name = u.name;
      r.domain = u.domain;
      r.fullName = u.fullname;
      r.company = u.company;
      r.department = u.department;
      std::uint32_t id = 0;
      if (!byId.empty() && DepartmentIdOfText(u.department, id))
        if (auto it = byId.find(id); it != byId.end())
          r.department = it->second->name.substr(0, UserRecord::kDepartmentLen);
    }
  if (groups)
    for (const GroupRecord& g : *groups) {
      if (!g.mailhost.empty() || !Matches(search, g.name, g.fullname)) continue;
      rows.push_back({PickerItem::kGroup, g.name, g.domain, g.fullname, g.description, {}});
    }
}

bool ComparePickerItems(const PickerItem& a, const PickerItem& b, const ListSortState& sort) {
  if (a.type != b.type) return sort.ascending ? a.type > b.type : a.type < b.type;
  int c;
  switch (sort.column) {
    case 1: c = CompareTextNoCase(a.fullName, b.fullName); break;
    case 2: c = CompareTextNoCase(a.company, b.company); break;
    case 3: c = CompareTextNoCase(a.department, b.department); break;
    default: c = CompareNoCaseAZ(a.name, b.name); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

void SortPickerRows(std::vector<PickerItem>& rows, const ListSortState& sort) {
  std::sort(rows.begin(), rows.end(), [&sort](const PickerItem& a, const PickerItem& b) {
    return ComparePickerItems(a, b, sort);
  });
}

std::wstring PickerCell(const PickerItem& row, int column) {
  switch (column) {
    case 0: return row.name;
    case 1: return row.fullName;
    case 2: return row.company;
    case 3: {
      size_t colon = row.department.rfind(L':');
      return colon == std::wstring::npos ? row.department : row.department.substr(0, colon);
    }
    default: return L"";
  }
}

void ClickSortColumn(ListSortState& sort, int column) {
  if (column == sort.column)
    sort.ascending = !sort.ascending;
  else
    sort = {column, true};
}

std::wstring TypedActionEntry(const std::wstring& input, const std::wstring& primaryDomain) {
  if (input.find(L'@') != std::wstring::npos) return input;
  return input + L"@" + primaryDomain;
}

std::wstring RowActionEntry(const PickerItem& row, const std::wstring& primaryDomain) {
  return (row.type == PickerItem::kGroup ? L"g:" : L"") + row.name + L"@" +
         (row.domain.empty() ? primaryDomain : row.domain);
}

void ActionEntryList::Load(const std::wstring& listText, const std::wstring& primaryDomain) {
  m_entries.clear();
  std::vector<std::wstring> parts;
  SplitText(listText, L';', parts, true);
  for (std::wstring& p : parts) {
    if (p.find(L'@') == std::wstring::npos) p += L"@" + primaryDomain;
    // The list text is the caller's: every entry shows, also one that begins another.
    auto at = std::upper_bound(
        m_entries.begin(), m_entries.end(), p,
        [](const std::wstring& a, const std::wstring& b) { return CompareNoCaseAZ(a, b) < 0; });
    m_entries.insert(at, p);
  }
}

int ActionEntryList::Add(const std::wstring& entry) {
  for (const std::wstring& e : m_entries)
    if (StartsWithNoCase(e, entry)) return -1;
  auto at = std::upper_bound(
      m_entries.begin(), m_entries.end(), entry,
      [](const std::wstring& a, const std::wstring& b) { return CompareNoCaseAZ(a, b) < 0; });
  const int pos = int(at - m_entries.begin());
  m_entries.insert(at, entry);
  return pos;
}

int ActionEntryList::Remove(std::vector<int> positions, int focus) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    if (*it >= 0 && *it < int(m_entries.size())) m_entries.erase(m_entries.begin() + *it);
  if (m_entries.empty()) return -1;
  int sel = focus > 0 ? focus - 1 : 0;
  return std::min(sel, int(m_entries.size()) - 1);
}

std::wstring ActionEntryList::ListText(const std::wstring& primaryDomain) const {
  std::wstring out;
  for (const std::wstring& e : m_entries) {
    std::wstring text = e;
    size_t at = e.find(L'@');
    bool whole = e.starts_with(L"@") || e.starts_with(L"*@");
    if (!whole && at != std::wstring::npos && EqualsNoCaseAZ(e.substr(at + 1), primaryDomain))
      text = e.substr(0, at);
    if (!out.empty()) out += L';';
    out += text;
  }
  return out;
}

bool ChooseMailboxes(const std::vector<PickerItem>& rows, std::vector<int> selected,
                     const std::wstring& primaryDomain, MailboxChoice& choice) {
  std::sort(selected.begin(), selected.end());
  MailboxChoice c;
  bool any = false;
  for (int r : selected) {
    if (r < 0 || r >= int(rows.size())) continue;
    const PickerItem& p = rows[size_t(r)];
    c.user = p.domain.empty() ? p.name : p.name + L"@" + p.domain;
    c.address = p.name + L"@" + (p.domain.empty() ? primaryDomain : p.domain);
    if (!c.selection.empty()) c.selection += L';';
    c.selection += c.user;
    any = true;
  }
  if (any) choice = std::move(c);
  return any;
}

bool SameGroup(const GroupRecord& a, const GroupRecord& b) {
  return EqualsNoCaseAZ(a.name, b.name) && EqualsNoCaseAZ(a.domain, b.domain);
}

bool GroupOrderLess(const GroupRecord& a, const GroupRecord& b) {
  if (a.orderno != b.orderno) return a.orderno < b.orderno;
  return CompareNoCaseAZ(a.name, b.name) < 0;
}

void GroupPickModel::Load(const std::vector<GroupRecord>* cached, const std::wstring& domain) {
  m_shown.clear();
  if (cached)
    for (const GroupRecord& g : *cached)
      if (g.mailhost.empty()) m_shown.push_back(g);
  std::stable_sort(m_shown.begin(), m_shown.end(), GroupOrderLess);
  BuildGroupTree(domain, m_shown, m_tree);
  m_rows.clear();
  WalkGroupTree(m_tree, m_shown, [this](const GroupTreeRow& r) { m_rows.push_back(r); });
}

bool GroupPickModel::IsTicked(std::uint32_t index) const {
  if (index >= m_shown.size()) return false;
  return std::any_of(selected.begin(), selected.end(),
                     [&](const GroupRecord& g) { return SameGroup(g, m_shown[index]); });
}

long GroupPickModel::Toggle(const std::wstring& name) {
  auto it = m_tree.find(name);
  if (it == m_tree.end() || it->second.index >= m_shown.size()) return -1;
  const GroupRecord& g = m_shown[it->second.index];
  auto found = std::find_if(selected.begin(), selected.end(),
                            [&](const GroupRecord& s) { return SameGroup(s, g); });
  if (found != selected.end())
    selected.erase(found);
  else
    selected.push_back(g);
  return long(it->second.index);
}
