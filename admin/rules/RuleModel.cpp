#include "admin/rules/RuleModel.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "admin/connection/Command.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/SortByIndexes.h"
#include "shared/util/StringHelpers.h"

namespace {

RuleClock& Clock() {
  static RuleClock clock;
  return clock;
}

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::wstring Widen(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }

}  // namespace

RuleClock SetRuleClock(RuleClock clock) {
  RuleClock old = std::move(Clock());
  Clock() = std::move(clock);
  return old;
}

std::uint64_t NewRuleId() {
  if (Clock()) return Clock()();
  return std::uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
}

bool RuleInDomains(const std::wstring& mailboxes, const std::vector<std::wstring>& managed,
                   const std::wstring& primaryDomain) {
  std::vector<std::wstring> parts;
  SplitText(mailboxes, L';', parts, true);
  for (const std::wstring& part : parts) {
    const size_t at = part.find(L'@');
    const std::wstring domain = at == std::wstring::npos ? primaryDomain : part.substr(at + 1);
    for (const std::wstring& m : managed)
      if (EqualsNoCase(domain, m)) return true;
  }
  return false;
}

void SortMailRules(std::vector<MailRuleRecord>& rows, const ListSortState& sort) {
  if (sort.column == 0) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const auto& r : rows) keys.push_back(NoCaseSortKey(r.name));
    SortByIndexes(rows, [&](size_t i, size_t j) {
      const int c = CompareSortKeys(keys[i], keys[j]);
      return sort.ascending ? c < 0 : c > 0;
    });
    return;
  }
  std::wstring MailRuleRecord::*field = sort.column == 1   ? &MailRuleRecord::mailboxes
                                        : sort.column == 2 ? &MailRuleRecord::managersA
                                                           : &MailRuleRecord::managersB;
  std::sort(rows.begin(), rows.end(), [&](const MailRuleRecord& a, const MailRuleRecord& b) {
    const int c = (a.*field).compare(b.*field);
    return sort.ascending ? c < 0 : c > 0;
  });
}

bool MailRuleLess(const MailRuleRecord& a, const MailRuleRecord& b, const ListSortState& sort) {
  int c;
  switch (sort.column) {
    case 0: c = CompareAnsiNoCase(a.name, b.name); break;
    case 1: c = a.mailboxes.compare(b.mailboxes); break;
    case 2: c = a.managersA.compare(b.managersA); break;
    default: c = a.managersB.compare(b.managersB); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

std::wstring MailRuleCell(const MailRuleRecord& row, int column) {
  constexpr size_t kShown = 512;
  switch (column) {
    case 0: return row.name;
    case 1: return row.mailboxes.substr(0, kShown);
    case 2: return row.managersA.substr(0, kShown);
    case 3: return row.managersB.substr(0, kShown);
    default: return L"";
  }
}

std::wstring RuleDeleteBody(const RuleKind& kind, const std::vector<std::uint64_t>& ids) {
  std::wstring body;
  for (std::uint64_t id : ids) body += RuleIdElement(kind, id);
  return body;
}

// ---- entries ------------------------------------------------------------------------------

std::wstring TypedRuleEntry(const std::wstring& input, const std::wstring& primaryDomain) {
  if (input.find(L'@') != std::wstring::npos) return input;
  return input + L"@" + primaryDomain;
}

bool EntryInDomains(const std::wstring& entry, const std::vector<std::wstring>& managed) {
  const size_t at = entry.find(L'@');
  const std::wstring domain = at == std::wstring::npos ? L"" : entry.substr(at + 1);
  for (const std::wstring& m : managed)
    if (EqualsNoCase(domain, m)) return true;
  return false;
}

std::wstring PickedRuleEntry(const PickerItem& item, const std::wstring& primaryDomain) {
  std::wstring e = item.type == PickerItem::kGroup ? L"g:" : L"";
  return e + item.name + L"@" + (item.domain.empty() ? primaryDomain : item.domain);
}

void RuleEntryList::Load(const std::wstring& text, const std::wstring& primaryDomain) {
  m_entries.clear();
  std::vector<std::wstring> parts;
  SplitText(text, L';', parts, true);
  for (std::wstring& p : parts) {
    std::wstring e = TypedRuleEntry(p, primaryDomain);
    auto at = std::upper_bound(m_entries.begin(), m_entries.end(), e,
                               [](const std::wstring& a, const std::wstring& b) {
                                 return CompareAnsiNoCase(a, b) < 0;
                               });
    m_entries.insert(at, std::move(e));
  }
}

int RuleEntryList::Add(const std::wstring& entry) {
  for (const std::wstring& e : m_entries)
    if (EqualsNoCase(e, entry)) return -1;
  auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                             [](const std::wstring& a, const std::wstring& b) {
                               return CompareAnsiNoCase(a, b) < 0;
                             });
  const auto pos = at - m_entries.begin();
  m_entries.insert(at, entry);
  return int(pos);
}

int RuleEntryList::Remove(std::vector<int> positions, int focus) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    if (*it >= 0 && *it < int(m_entries.size())) m_entries.erase(m_entries.begin() + *it);
  if (m_entries.empty()) return -1;
  return std::clamp(focus - 1, 0, int(m_entries.size()) - 1);
}

std::wstring RuleEntryList::JoinText(const std::wstring& primaryDomain) const {
  std::wstring out;
  for (const std::wstring& e : m_entries) {
    if (e.empty()) continue;
    std::wstring part = e;
    const size_t at = e.find(L'@');
    const bool whole = e[0] == L'@' || e.rfind(L"*@", 0) == 0;
    if (!whole && at != std::wstring::npos && EqualsNoCase(e.substr(at + 1), primaryDomain))
      part = e.substr(0, at);
    if (!out.empty()) out += L';';
    out += part;
  }
  return out;
}

// ---- the picker ---------------------------------------------------------------------------

void BuildRulePickerRows(const std::vector<UserRecord>* users,
                         const std::vector<GroupRecord>* groups,
                         const std::vector<DepartmentRecord>* departments,
                         std::vector<PickerItem>& rows) {
  rows.clear();
  std::map<std::uint32_t, const std::wstring*> byId;
  if (departments)
    for (const DepartmentRecord& d : *departments) byId.emplace(d.departmentid, &d.name);
  if (users) {
    rows.reserve(users->size() + (groups ? groups->size() : 0));
    for (const UserRecord& u : *users) {
      if (!u.mailhost.empty()) continue;
      PickerItem item{PickerItem::kMailbox, u.name, u.domain, u.fullname, u.company, u.department};
      if (IsAllDigits(u.department)) {
        auto it = byId.find(ParseUInt32(u.department));
        if (it != byId.end() && it->first != 0) item.department = it->second->substr(0, 128);
      }
      rows.push_back(std::move(item));
    }
  }
  if (groups)
    for (const GroupRecord& g : *groups)
      if (g.mailhost.empty())
        rows.push_back({PickerItem::kGroup, g.name, g.domain, g.fullname, g.description, L""});
}

namespace {
const std::wstring& PickerKeyText(const PickerItem& item, int column) {
  switch (column) {
    case 1: return item.fullName;
    case 2: return item.company;
    case 3: return item.department;
    default: return item.name;
  }
}
}  // namespace

bool RulePickerLess(const PickerItem& a, const PickerItem& b, const ListSortState& sort) {
  if (a.type != b.type) return sort.ascending ? a.type > b.type : a.type < b.type;
  const int c = CompareAnsiNoCase(PickerKeyText(a, sort.column), PickerKeyText(b, sort.column));
  return sort.ascending ? c < 0 : c > 0;
}

void SortRulePickerRows(std::vector<PickerItem>& rows, const ListSortState& sort) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const PickerItem& r : rows) keys.push_back(NoCaseSortKey(PickerKeyText(r, sort.column)));
  SortByIndexes(rows, [&](size_t i, size_t j) {
    const PickerItem &a = rows[i], &b = rows[j];
    if (a.type != b.type) return sort.ascending ? a.type > b.type : a.type < b.type;
    const int c = CompareSortKeys(keys[i], keys[j]);
    return sort.ascending ? c < 0 : c > 0;
  });
}

std::wstring RulePickerCell(const PickerItem& row, int column) {
  switch (column) {
    case 0: return row.name;
    case 1: return row.fullName;
    case 2: return row.company;
    case 3: {
      const size_t colon = row.department.rfind(L':');
      return colon == std::wstring::npos ? row.department : row.department.substr(0, colon);
    }
    default: return L"";
  }
}

// ---- one rule -----------------------------------------------------------------------------

RuleDialogData NewRuleData(const RuleKind& kind) {
  RuleDialogData d;
  for (int i = 0; i < 3; ++i) d.switches[i] = kind.switchDefaults[i];
  return d;
}

void ReadRuleReply(const RuleKind& kind, const std::string& reply, RuleDialogData& data) {
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  if (!doc.FindElem("protocol")) return;
  while (doc.FindChildElem()) {
    const std::string tag = doc.GetChildTagName();
    const std::string text = doc.GetChildData();
    if (tag == kind.idElement)
      data.id = ParseUInt64(text);
    else if (tag == "name")
      data.name = Utf8ToWide(text);
    else if (tag == kind.mailboxesElement)
      data.mailboxes = Utf8ToWide(text);
    else if (tag == kind.managersAElement)
      data.managersA = Utf8ToWide(text);
    else if (tag == kind.managersBElement)
      data.managersB = Utf8ToWide(text);
    else if (tag == "filter")
      data.filter = text;
    else
      for (int i = 0; i < 3; ++i)
        if (tag == kind.switchElements[i]) data.switches[i] = ParseInt32(text);
  }
}

std::wstring BuildRuleBody(const RuleKind& kind, bool add, RuleDialogData& data) {
  if (add) {
    data.id = NewRuleId();
    if (data.name.empty()) data.name = std::to_wstring(data.id);
  }
  auto line = [](const char* tag, const std::wstring& value) {
    const std::wstring t = Widen(tag);
    return L"<" + t + L">" + value + L"</" + t + L">\r\n";
  };
  std::wstring body = line(kind.idElement, std::to_wstring(data.id));
  body += line("name", XmlEscape(data.name));
  body += line(kind.mailboxesElement, XmlEscape(data.mailboxes));
  body += line(kind.managersAElement, XmlEscape(data.managersA));
  body += line(kind.managersBElement, XmlEscape(data.managersB));
  for (int i = 0; i < 3; ++i)
    body += line(kind.switchElements[i], data.switches[i] ? L"1" : L"0");
  if (!data.filter.empty()) body += line("filter", XmlEscape(AnsiToWide(data.filter)));
  return body;
}
