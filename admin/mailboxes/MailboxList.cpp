#include "admin/mailboxes/MailboxList.h"

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <numeric>

#include "admin/mailboxes/MailboxIds.h"
#include "admin/shell/Globals.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

bool AllDigits(const std::wstring& t) {
  return !t.empty() &&
         std::all_of(t.begin(), t.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}
std::uint32_t DigitsValue(const std::wstring& t) {
  std::uint64_t v = 0;
  for (wchar_t c : t) {
    v = v * 10 + std::uint64_t(c - L'0');
    if (v > 0xFFFFFFFFull) return 0;  // no department has such an id
  }
  return std::uint32_t(v);
}
// "everyone" without regard to case, without the cost of a general comparison per row.
bool IsEveryone(const std::wstring& name) {
  static const wchar_t kWord[] = L"everyone";
  if (name.size() != 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (std::towlower(name[i]) != wint_t(kWord[i])) return false;
  return true;
}
std::wstring FoldWide(const std::wstring& t) {
  std::wstring f = t;
  for (auto& c : f) c = wchar_t(std::towlower(c));
  return f;
}
std::wstring Printf(const wchar_t* format, ...) {
  wchar_t buf[128];
  va_list ap;
  va_start(ap, format);
  int n = std::vswprintf(buf, 128, format, ap);
  va_end(ap);
  return n < 0 ? std::wstring() : std::wstring(buf, size_t(n));
}

enum class KeyKind { Wide, Ansi, Unsigned, Signed };
KeyKind KindOf(int column) {
  switch (column) {
    case 0:
    case 3:
    case 9:
    case 10: return KeyKind::Wide;
    case 2:
    case 11:
    case 12:
    case 13:
    case 14: return KeyKind::Unsigned;
    case 15:
    case 16:
    case 17: return KeyKind::Signed;
    default: return KeyKind::Ansi;
  }
}
const std::wstring& TextOf(const UserRecord& u, int column) {
  switch (column) {
    case 1: return u.fullname;
    case 3: return u.mobile;
    case 4: return u.description;
    case 5: return u.company;
    case 6: return u.department;
    case 7: return u.jobtitle;
    case 8: return u.office;
    case 9: return u.officephone;
    case 10: return u.mailhost;
    default: return u.name;
  }
}
std::uint64_t UnsignedOf(const UserRecord& u, int column) {
  switch (column) {
    case 2: return u.status;
    case 11: return u.usedmailquota;
    case 12: return u.usedmailcount;
    case 13: return u.usedftpquota;
    default: return u.usedftpcount;
  }
}
std::int64_t SignedOf(const UserRecord& u, int column) {
  switch (column) {
    case 15: return std::int64_t(u.lastvisittime);
    case 16: return std::int64_t(u.createtime);
    default: return std::int64_t(u.expiretime);
  }
}
template <class T>
int Cmp(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

// ---- department texts -------------------------------------------------------------------

std::wstring DepartmentNameOf(const std::wstring& text) {
  size_t p = text.rfind(L':');
  return p == std::wstring::npos ? text : text.substr(0, p);
}

std::uint32_t DepartmentIdOf(const std::wstring& text) {
  size_t p = text.rfind(L':');
  p = p == std::wstring::npos ? 0 : p + 1;
  if (p >= text.size()) return 0;
  std::uint64_t v = 0;
  for (size_t i = p; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c < L'0' || c > L'9') return 0;
    v = v * 10 + std::uint64_t(c - L'0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  return std::uint32_t(v);
}

std::wstring DepartmentText(const std::wstring& name, std::uint32_t id) {
  std::wstring tail = L":" + std::to_wstring(id);
  const size_t room = UserRecord::kDepartmentLen - tail.size();
  return (name.size() > room ? name.substr(0, room) : name) + tail;
}

std::size_t RenameDepartmentOfMailboxes(std::vector<UserRecord>& mailboxes, std::uint32_t id,
                                        const std::wstring* name) {
  if (id == 0) return 0;
  std::size_t changed = 0;
  for (UserRecord& u : mailboxes) {
    // a bare id is looked up where it is shown; only a written name can be out of date
    if (u.department.find(L':') == std::wstring::npos || DepartmentIdOf(u.department) != id)
      continue;
    std::wstring text = name ? DepartmentText(*name, id) : std::to_wstring(id);
    if (text == u.department) continue;
    u.department = std::move(text);
    ++changed;
  }
  return changed;
}

// ---- cells ------------------------------------------------------------------------------

std::wstring MailboxTimeText(std::uint64_t t) {
  if (t == 0) return L"";
  std::time_t tt = std::time_t(t);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return L"";
  wchar_t buf[64];
  size_t n = std::wcsftime(
      buf, 64, DateTimeFormat.empty() ? L"%Y/%m/%d %H:%M:%S" : DateTimeFormat.c_str(), &tm);
  return std::wstring(buf, n);
}

std::wstring MailboxStatusWord(const UserRecord& u, std::int64_t now) {
  switch (u.status) {
    case 1: return LoadStringRes(kStrStatusDisabled);
    case 2: return LoadStringRes(kStrStatusPending);
    case 4: return LoadStringRes(kStrStatusSuspended);
    case 3: {
      std::wstring w = LoadStringRes(kStrStatusPause) + L"(";
      const std::int64_t until = std::int64_t(u.pausetime) + 600;
      if (u.pausetime != 0 && now < until) {
        std::time_t tt = std::time_t(until);
        std::tm tm{};
        wchar_t buf[16] = L"";
        if (localtime_r(&tt, &tm)) std::wcsftime(buf, 16, L"%H:%M:%S", &tm);
        w += LoadStringRes(kStrPauseUntil) + L" " + buf;
      } else {
        w += LoadStringRes(kStrPauseFreed);
      }
      return w + L")";
    }
    default: return LoadStringRes(kStrStatusNormal);
  }
}

std::wstring MailboxQuotaText(std::uint64_t used, std::uint64_t max) {
  if (max == 0)
    return Printf(L"%9.2f MB/%ls", double(used) / 1048576.0, LoadStringRes(kStrUnlimited).c_str());
  return Printf(L"%9.2f MB/%.0f MB", double(used) / 1048576.0, double(max) / 1048576.0);
}

std::wstring MailboxCountText(std::uint32_t used, std::uint32_t max) {
  if (max == 0) return Printf(L"%6u/%ls", used, LoadStringRes(kStrUnlimited).c_str());
  return Printf(L"%6u/%u", used, max);
}

std::wstring MailboxCell(const UserRecord& u, int column, std::int64_t now) {
  switch (column) {
    case 2: return MailboxStatusWord(u, now);
    case 6: return DepartmentNameOf(u.department);
    case 11: return MailboxQuotaText(u.usedmailquota, u.mailquota);
    case 12: return MailboxCountText(u.usedmailcount, u.mailcount);
    case 13: return MailboxQuotaText(u.usedftpquota, u.ftpquota);
    case 14: return MailboxCountText(u.usedftpcount, u.ftpcount);
    case 15: return MailboxTimeText(u.lastvisittime);
    case 16: return MailboxTimeText(u.createtime);
    case 17: return MailboxTimeText(u.expiretime);
    default:
      if (column < 0 || column > 17) return L"";
      return TextOf(u, column);
  }
}

std::wstring MailboxCountersLine(std::size_t total, const MailboxCounters& c) {
  std::wstring f = LoadStringRes(kStrCountersLine);
  const unsigned long values[] = {
      static_cast<unsigned long>(total), c.normal, c.pause, c.disabled, c.pending, c.expired};
  std::wstring out;
  size_t next = 0, i = 0;
  while (i < f.size()) {
    if (f.compare(i, 3, L"%lu") == 0 && next < 6) {
      out += std::to_wstring(values[next++]);
      i += 3;
    } else {
      out += f[i++];
    }
  }
  return out;
}

// ---- order ------------------------------------------------------------------------------

bool CompareMailboxes(const UserRecord& a, const UserRecord& b, const MailboxSort& s) {
  int c = 0;
  switch (KindOf(s.column)) {
    case KeyKind::Wide: c = CompareTextNoCase(TextOf(a, s.column), TextOf(b, s.column)); break;
    case KeyKind::Ansi:
      c = NoCaseSortKey(TextOf(a, s.column)).compare(NoCaseSortKey(TextOf(b, s.column)));
      break;
    case KeyKind::Unsigned: c = Cmp(UnsignedOf(a, s.column), UnsignedOf(b, s.column)); break;
    case KeyKind::Signed: c = Cmp(SignedOf(a, s.column), SignedOf(b, s.column)); break;
  }
  return s.ascending ? c < 0 : c > 0;
}

namespace {

// The order the sort gives: order[p] is the row that goes to place p. Each key is made once
// per row.
void SortOrder(const std::vector<UserRecord>& rows, const MailboxSort& s,
               std::vector<std::uint32_t>& order) {
  const size_t n = rows.size();
  order.resize(n);
  std::iota(order.begin(), order.end(), 0u);
  if (n < 2) return;
  auto sortBy = [&](auto keyOf) {
    using K = decltype(keyOf(rows[0]));
    std::vector<K> keys;
    keys.reserve(n);
    for (const auto& r : rows) keys.push_back(keyOf(r));
    if (s.ascending)
      std::sort(order.begin(), order.end(),
                [&](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
    else
      std::sort(order.begin(), order.end(),
                [&](std::uint32_t x, std::uint32_t y) { return keys[y] < keys[x]; });
  };
  const int col = s.column;
  switch (KindOf(col)) {
    case KeyKind::Wide:
      sortBy([&](const UserRecord& r) { return FoldWide(TextOf(r, col)); });
      break;
    case KeyKind::Ansi:
      sortBy([&](const UserRecord& r) { return NoCaseSortKey(TextOf(r, col)); });
      break;
    case KeyKind::Unsigned: sortBy([&](const UserRecord& r) { return UnsignedOf(r, col); }); break;
    case KeyKind::Signed: sortBy([&](const UserRecord& r) { return SignedOf(r, col); }); break;
  }
}

// Moves rows[order[p]] to place p, in place, cycle by cycle, so that every row keeps its
// buffers and moves once.
void ApplyOrder(std::vector<UserRecord>& rows, const std::vector<std::uint32_t>& order) {
  const size_t n = rows.size();
  std::vector<bool> placed(n, false);
  for (size_t start = 0; start < n; ++start) {
    if (placed[start] || order[start] == start) {
      placed[start] = true;
      continue;
    }
    UserRecord held = std::move(rows[start]);
    size_t at = start;
    while (order[at] != start) {
      rows[at] = std::move(rows[order[at]]);
      placed[at] = true;
      at = order[at];
    }
    rows[at] = std::move(held);
    placed[at] = true;
  }
}

// True when the two rows have the same sort key in the column: the same text or number.
bool SameKey(const UserRecord& a, const UserRecord& b, int column) {
  switch (KindOf(column)) {
    case KeyKind::Unsigned: return UnsignedOf(a, column) == UnsignedOf(b, column);
    case KeyKind::Signed: return SignedOf(a, column) == SignedOf(b, column);
    default: return TextOf(a, column) == TextOf(b, column);
  }
}

}  // namespace

void SortMailboxes(std::vector<UserRecord>& rows, const MailboxSort& s) {
  std::vector<std::uint32_t> order;
  SortOrder(rows, s, order);
  ApplyOrder(rows, order);
}

// ---- single entries ---------------------------------------------------------------------

bool SameMailbox(const UserRecord& e, const UserRecord& rec) {
  if (e.userid != 0) return e.userid == rec.userid;
  return e.name == rec.name && CompareTextNoCase(e.domain, rec.domain) == 0;
}

void CMailboxIndex::Build(const std::vector<UserRecord>& list) {
  m_byId.clear();
  m_byId.reserve(list.size());
  m_byName.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const UserRecord& u = list[i];
    if (u.userid != 0)
      m_byId.emplace(u.userid, i);
    else
      m_byName.emplace(std::make_pair(u.name, FoldWide(u.domain)), i);
  }
  m_size = list.size();
  m_valid = true;
}

long CMailboxIndex::Find(const std::vector<UserRecord>& list, const UserRecord& rec) {
  for (int pass = 0; pass < 2; ++pass) {
    if (!m_valid || m_size != list.size()) Build(list);
    long best = -1;
    bool stale = false;
    if (rec.userid != 0)
      if (auto it = m_byId.find(rec.userid); it != m_byId.end()) {
        if (it->second < list.size() && SameMailbox(list[it->second], rec))
          best = long(it->second);
        else
          stale = true;
      }
    if (auto it = m_byName.find({rec.name, FoldWide(rec.domain)}); it != m_byName.end()) {
      if (it->second < list.size() && SameMailbox(list[it->second], rec)) {
        if (best < 0 || long(it->second) < best) best = long(it->second);
      } else {
        stale = true;
      }
    }
    if (!stale) return best;
    m_valid = false;  // the list changed behind the index
  }
  return -1;
}

void CMailboxList::Build(std::vector<UserRecord>* cached, const DepartmentMap& departments,
                         const MailboxFilter& f, std::int64_t now) {
  m_counters = {};
  m_everyone = false;
  m_remembered.clear();
  m_localOnly = f.localOnly;
  m_rowIndex.Invalidate();
  m_cacheIndex.Invalidate();
  m_source.clear();
  // the rows of the last sort stand where it put them until they are written over, so each
  // shown entry's key is compared with the one it had then
  bool keep = m_sortedBy.has_value();
  const int keyColumn = keep ? m_sortedBy->column : 0;
  if (cached) {
    for (size_t ci = 0; ci < cached->size(); ++ci) {
      UserRecord& u = (*cached)[ci];
      if (f.localOnly && !u.mailhost.empty()) continue;
      if (IsEveryone(u.name)) m_everyone = true;
      if (!f.search.empty() && u.name.find(f.search) == std::wstring::npos &&
          u.fullname.find(f.search) == std::wstring::npos)
        continue;
      if (AllDigits(u.department)) {
        std::uint32_t id = DigitsValue(u.department);
        if (id != 0)
          if (auto it = departments.find(id); it != departments.end())
            u.department = DepartmentText(it->second.name, id);
      }
      if (f.department != 0 &&
          (u.department.empty() || DepartmentIdOf(u.department) != f.department))
        continue;
      switch (u.status) {
        case 1: ++m_counters.disabled; break;
        case 2: ++m_counters.pending; break;
        case 3: ++m_counters.pause; break;
        default: ++m_counters.normal;
      }
      if (u.expiretime != 0 && std::int64_t(u.expiretime) <= now) ++m_counters.expired;
      if (keep) {
        const size_t k = m_source.size();
        keep = k < m_placeOf.size() && SameKey(u, m_rows[m_placeOf[k]], keyColumn);
      }
      m_source.push_back(std::uint32_t(ci));
    }
  }
  const size_t shown = m_source.size();
  m_fresh = true;
  if (keep && shown == m_rows.size()) {
    for (size_t k = 0; k < shown; ++k) m_rows[m_placeOf[k]] = (*cached)[m_source[k]];
    m_placed = true;
    return;
  }
  m_sortedBy.reset();
  m_placed = false;
  // rows of the last build are written over in place: their strings keep their buffers
  while (m_rows.size() > shown) {
    m_spare.push_back(std::move(m_rows.back()));
    m_rows.pop_back();
  }
  while (m_rows.size() < shown) {
    if (!m_spare.empty()) {
      m_rows.push_back(std::move(m_spare.back()));
      m_spare.pop_back();
    } else {
      m_rows.emplace_back();
    }
  }
  for (size_t k = 0; k < shown; ++k) m_rows[k] = (*cached)[m_source[k]];
}

std::set<std::wstring> CMailboxList::Companies(const std::vector<UserRecord>* cached) const {
  std::set<std::wstring> out = m_remembered;
  if (!cached) return out;
  // a domain has few companies: the last one met is compared first, the set asked only for
  // another
  const std::wstring* last = nullptr;
  for (const UserRecord& u : *cached) {
    if (u.company.empty() || (m_localOnly && !u.mailhost.empty())) continue;
    if (last && *last == u.company) continue;
    out.insert(u.company);
    last = &u.company;
  }
  return out;
}

void CMailboxList::Unplace() const {
  if (!m_placed) return;
  ApplyOrder(m_rows, m_placeOf);
  m_placed = false;
  m_sortedBy.reset();
}

void CMailboxList::Sort(const MailboxSort& sort) {
  m_rowIndex.Invalidate();
  if (m_placed && *m_sortedBy == sort) {
    m_placed = false;
    m_fresh = false;
    return;
  }
  Unplace();
  if (!m_fresh) {
    // rows sorted before: sorted again as they stand
    SortMailboxes(m_rows, sort);
    m_sortedBy.reset();
    return;
  }
  std::vector<std::uint32_t> order;
  SortOrder(m_rows, sort, order);
  ApplyOrder(m_rows, order);
  m_placeOf.resize(order.size());
  for (size_t p = 0; p < order.size(); ++p) m_placeOf[order[p]] = std::uint32_t(p);
  m_sortedBy = sort;
  m_fresh = false;
}

std::wstring CMailboxList::Cell(int row, int column, std::int64_t now) const {
  Unplace();
  if (row < 0 || row >= int(m_rows.size())) return L"";
  return MailboxCell(m_rows[size_t(row)], column, now);
}

int CMailboxList::FindByPrefix(int start, const std::wstring& text) const {
  Unplace();
  const int n = int(m_rows.size());
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::wstring& name = m_rows[size_t(i)].name;
    if (name.size() < text.size()) continue;
    bool same = true;
    for (size_t j = 0; j < text.size() && same; ++j)
      same = std::towlower(name[j]) == std::towlower(text[j]);
    if (same) return i;
  }
  return -1;
}

void CMailboxList::Add(std::vector<UserRecord>* cached, const UserRecord& rec) {
  if (cached) cached->push_back(rec);
  Unplace();
  m_rows.push_back(rec);
  m_sortedBy.reset();
  if (IsEveryone(rec.name)) m_everyone = true;
}

void CMailboxList::Update(std::vector<UserRecord>* cached, const UserRecord& rec) {
  // the keys of the index are the matching fields: only a changed name or id moves the entry,
  // so a run over many mailboxes does not rebuild the index for each
  auto put = [&rec](std::vector<UserRecord>& list, CMailboxIndex& index) {
    long i = index.Find(list, rec);
    if (i < 0) return;
    UserRecord& e = list[size_t(i)];
    const bool sameKeys = e.userid == rec.userid && e.name == rec.name &&
                          FoldWide(e.domain) == FoldWide(rec.domain);
    e = rec;
    if (!sameKeys) index.Invalidate();
  };
  if (cached) put(*cached, m_cacheIndex);
  Unplace();
  if (m_sortedBy)
    if (long i = m_rowIndex.Find(m_rows, rec);
        i >= 0 && !SameKey(m_rows[size_t(i)], rec, m_sortedBy->column))
      m_sortedBy.reset();  // a changed key may move the row
  put(m_rows, m_rowIndex);
}

void CMailboxList::Remove(std::vector<UserRecord>* cached, const UserRecord& rec) {
  if (cached)
    if (long i = m_cacheIndex.Find(*cached, rec); i >= 0) {
      cached->erase(cached->begin() + i);
      m_cacheIndex.Invalidate();
    }
  Unplace();
  if (long i = m_rowIndex.Find(m_rows, rec); i >= 0) {
    m_rows.erase(m_rows.begin() + i);
    m_rowIndex.Invalidate();
    m_sortedBy.reset();
  }
  if (IsEveryone(rec.name)) m_everyone = false;
}

// ---- departments ------------------------------------------------------------------------

namespace {
std::uintptr_t Place(DepartmentMap& map, std::uintptr_t fallback, std::uint32_t id,
                     std::uintptr_t root, const DepartmentInsert& insert,
                     std::set<std::uint32_t>& placing) {
  auto it = map.find(id);
  if (it == map.end()) return 0;
  if (it->second.treeitem) return it->second.treeitem;
  if (placing.count(id)) {
    // a cycle of parent ids: this one starts at the top
    it->second.treeitem = insert(root, it->second);
    return it->second.treeitem;
  }
  placing.insert(id);
  std::uintptr_t parent = fallback;
  if (it->second.parentid != 0)
    if (std::uintptr_t p = Place(map, fallback, it->second.parentid, root, insert, placing))
      parent = p;
  placing.erase(id);
  if (!it->second.treeitem) it->second.treeitem = insert(parent, it->second);
  return it->second.treeitem;
}
}  // namespace

std::uintptr_t PlaceDepartment(DepartmentMap& map, std::uintptr_t fallback, std::uint32_t id,
                               std::uintptr_t root, const DepartmentInsert& insert) {
  std::set<std::uint32_t> placing;
  return Place(map, fallback, id, root, insert, placing);
}

void PlaceDepartments(DepartmentMap& map, std::uintptr_t root, const DepartmentInsert& insert) {
  for (auto& [id, d] : map)
    if (!d.treeitem) PlaceDepartment(map, root, id, root, insert);
}

// ---- conversions ------------------------------------------------------------------------

namespace {
// The fields a list row and a mailbox's info have in common, either way.
template <class From, class To>
void CopyMailboxFields(const From& f, To& t) {
  t.userid = f.userid;
  t.name = f.name;
  t.domain = f.domain;
  t.password = f.password;
  t.authtype = f.authtype;
  t.status = f.status;
  t.fullname = f.fullname;
  t.description = f.description;
  t.publicinfo = f.publicinfo;
  t.mobile = f.mobile;
  t.company = f.company;
  t.department = f.department;
  t.jobtitle = f.jobtitle;
  t.office = f.office;
  t.officephone = f.officephone;
  t.homeaddress = f.homeaddress;
  t.homephone = f.homephone;
  t.mailquota = f.mailquota;
  t.mailcount = f.mailcount;
  t.usedmailquota = f.usedmailquota;
  t.usedmailcount = f.usedmailcount;
  t.ftpquota = f.ftpquota;
  t.ftpcount = f.ftpcount;
  t.usedftpquota = f.usedftpquota;
  t.usedftpcount = f.usedftpcount;
  t.netdiskcontrol = f.netdiskcontrol;
  t.warninglimit = f.warninglimit;
  t.createtime = f.createtime;
  t.expiretime = f.expiretime;
  t.lastvisittime = f.lastvisittime;
  t.pausetime = f.pausetime;
  t.mailhost = f.mailhost;
}
}  // namespace

void MailboxToInfo(const UserRecord& u, UserInfoRecord& r) {
  InitUserInfoRecord(r);
  CopyMailboxFields(u, r);
}

UserRecord InfoToMailbox(const UserInfoRecord& r) {
  UserRecord u;
  CopyMailboxFields(r, u);
  return u;
}
