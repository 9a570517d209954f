#include "admin/groups/PublicFolderRules.h"

#include "shared/util/StringHelpers.h"

#include <algorithm>

namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::wstring Trimmed(const std::wstring& s) {
  const wchar_t* ws = L" \t\r\n\v\f";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::wstring::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool FolderConnectionInfo::Manages(const std::wstring& domain) const {
  return std::any_of(managedDomains.begin(), managedDomains.end(),
                     [&](const std::wstring& m) { return SameNoCase(m, domain); });
}

bool IsInManagedDomains(const std::wstring& list, const FolderConnectionInfo& info) {
  std::vector<std::wstring> entries;
  SplitText(list, L';', entries, true);
  for (const std::wstring& e : entries) {
    const size_t at = e.find(L'@');
    if (info.Manages(at == std::wstring::npos ? info.primaryDomain : e.substr(at + 1)))
      return true;
  }
  return false;
}

bool IsListedPubMailbox(const PubMailboxRecord& rec, const FolderConnectionInfo& info) {
  if (rec.name.empty()) return false;
  if (!info.IsDomainAdmin()) return true;
  const std::wstring* lists[] = {&rec.readlist, &rec.writelist, &rec.allowlist};
  bool any = false;
  for (const std::wstring* l : lists) {
    if (l->empty()) continue;
    any = true;
    if (!IsInManagedDomains(*l, info)) return false;
  }
  return any;
}

int QuotaShift(int unit) {
  switch (unit) {
    case kQuotaGB: return 30;
    case kQuotaMB: return 20;
    case kQuotaKB: return 10;
    default: return 0;
  }
}

void SplitQuota(std::uint64_t bytes, std::uint32_t& value, int& unit) {
  if (bytes == 0) {
    value = 0, unit = kQuotaGB;
    return;
  }
  for (int u = kQuotaGB; u <= kQuotaB; ++u) {
    const int shift = QuotaShift(u);
    const std::uint64_t mask = (std::uint64_t(1) << shift) - 1;
    if ((bytes & mask) == 0 && (bytes >> shift) <= 0xFFFFFFFFull) {
      value = std::uint32_t(bytes >> shift), unit = u;
      return;
    }
  }
  // Beyond 32 bits of bytes with a remainder below 1 KB: the page shows what fits; an
  // untouched page still sends the stored bytes back.
  unit = kQuotaGB;
  value = std::uint32_t(std::min<std::uint64_t>(bytes >> 30, 0xFFFFFFFFull));
}

std::uint64_t QuotaBytes(std::uint32_t value, int unit) {
  return std::uint64_t(value) << QuotaShift(unit);
}

void FolderParameters::Load(const PubMailboxRecord& rec, bool editable) {
  wireName_ = rec.name;
  name = ShownFolderName(rec.name);
  nameEditable = editable;
  messageLimit = rec.maxcount;
  quotaBytes = loadedBytes_ = rec.maxsize;
  SplitQuota(rec.maxsize, quotaValue, quotaUnit);
  loadedValue_ = quotaValue, loadedUnit_ = quotaUnit;
}

bool FolderParameters::Validate() {
  if (name.empty()) return false;
  quotaBytes = quotaValue == loadedValue_ && quotaUnit == loadedUnit_
                   ? loadedBytes_
                   : QuotaBytes(quotaValue, quotaUnit);
  return true;
}

void FolderParameters::Save(PubMailboxRecord& rec) {
  if (nameEditable) {
    name = L"@" + name;
    rec.name = WireFolderName(name);
  } else {
    rec.name = wireName_;
  }
  rec.maxcount = messageLimit;
  rec.maxsize = quotaBytes;
}

std::vector<std::wstring> ShownAccountLines(const std::wstring& wire,
                                            const std::wstring& primaryDomain) {
  std::vector<std::wstring> entries, lines;
  SplitText(wire, L';', entries, true);
  for (std::wstring& e : entries) {
    if (e.find(L'@') == std::wstring::npos) e += L"@" + primaryDomain;
    AddAccountLine(lines, e);
  }
  return lines;
}

std::wstring WireAccountList(const std::vector<std::wstring>& lines,
                             const std::wstring& primaryDomain) {
  std::wstring out;
  bool first = true;
  for (const std::wstring& line : lines) {
    if (line.empty()) continue;
    if (!first) out += L';';
    first = false;
    const size_t at = line.find(L'@');
    if (!StartsWith(line, L"@") && !StartsWith(line, L"*@") && at != std::wstring::npos &&
        SameNoCase(line.substr(at + 1), primaryDomain))
      out += line.substr(0, at);
    else
      out += line;
  }
  return out;
}

bool AddAccountLine(std::vector<std::wstring>& lines, const std::wstring& line) {
  for (const std::wstring& l : lines)
    if (SameNoCase(l, line)) return false;
  lines.push_back(line);
  std::sort(lines.begin(), lines.end(),
            [](const std::wstring& a, const std::wstring& b) { return CompareNoCase(a, b) < 0; });
  return true;
}

TypedAccount TakeTypedAccount(const std::wstring& typed, const FolderConnectionInfo& info,
                              std::wstring& entry) {
  entry = Trimmed(typed);
  if (entry.empty()) return TypedAccount::kEmpty;
  size_t at = entry.find(L'@');
  if (at == std::wstring::npos) {
    at = entry.size();
    entry += L"@" + info.primaryDomain;
  }
  if (info.IsDomainAdmin() && !info.Manages(entry.substr(at + 1))) return TypedAccount::kNotManaged;
  return TypedAccount::kAdd;
}

std::vector<MailboxRow> MakeMailboxRows(const std::vector<UserRecord>& users,
                                        const std::vector<DepartmentRecord>& departments) {
  std::map<std::uint32_t, std::wstring> names;
  for (const DepartmentRecord& d : departments) names[d.departmentid] = d.name;
  std::vector<MailboxRow> rows;
  for (const UserRecord& u : users) {
    if (!u.mailhost.empty()) continue;
    MailboxRow r{u.name, u.domain, u.fullname, u.company, u.department};
    if (IsAllDigits(u.department)) {
      const std::uint32_t id = ParseUInt32(u.department);
      auto it = names.find(id);
      if (id != 0 && it != names.end()) r.department = it->second.substr(0, 128);
    }
    rows.push_back(std::move(r));
  }
  std::sort(rows.begin(), rows.end(), [](const MailboxRow& a, const MailboxRow& b) {
    return CompareRows(a, b, PermissionRowSort());
  });
  return rows;
}

void MailboxRowSort::Click(int clicked) {
  if (clicked == column)
    ascending = !ascending;
  else
    column = clicked, ascending = true;
}

MailboxRowSort& PermissionRowSort() {
  static MailboxRowSort sort;
  return sort;
}

bool CompareRows(const MailboxRow& a, const MailboxRow& b, const MailboxRowSort& sort) {
  int c = 0;
  switch (sort.column) {
    case 1: c = CompareTextNoCase(a.fullname, b.fullname); break;
    case 2: c = CompareTextNoCase(a.company, b.company); break;
    case 3: c = CompareTextNoCase(a.department, b.department); break;
    default: c = CompareNoCase(a.name, b.name); break;
  }
  return sort.ascending ? c < 0 : c > 0;
}

std::wstring ShownDepartment(const std::wstring& department) {
  const size_t colon = department.rfind(L':');
  return colon == std::wstring::npos ? department : department.substr(0, colon);
}

std::wstring RowAccount(const MailboxRow& row, const std::wstring& primaryDomain) {
  return row.name + L"@" + (row.domain.empty() ? primaryDomain : row.domain);
}
