#include "admin/shell/SettingsText.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <iterator>

#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

// ---- list files ------------------------------------------------------------------------------

bool WriteListFile(const std::wstring& path, const std::vector<std::wstring>& lines,
                   const std::wstring& header) {
  std::string out;
  if (!header.empty()) out += WideToUtf8(header) + "\r\n";
  for (const auto& l : lines) out += WideToUtf8(l) + "\r\n";
  // addresses and hosts: private
  return WriteFileReplacing(path, out, FileAccess::Private);
}

void SplitListFileBytes(const std::string& bytes, std::vector<std::wstring>& lines) {
  lines.clear();
  size_t pos = 0;
  // a byte-order mark some editors add is not part of the first entry
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  lines.reserve(size_t(std::count(bytes.begin() + long(pos), bytes.end(), '\n')) + 1);
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t len = end - pos;
    if (len && bytes[pos + len - 1] == '\r') --len;
    if (len <= kListFileLineMax) lines.push_back(Utf8ToWide(bytes.data() + pos, int(len)));
    pos = next;
  }
}

bool ReadListFile(const std::wstring& path, std::vector<std::wstring>& lines) {
  lines.clear();
  std::string bytes;
  if (ReadImportText(path, bytes, ImportEncoding::kUtf8) != ImportRead::kRead) return false;
  SplitListFileBytes(bytes, lines);
  return true;
}

// ---- the model -------------------------------------------------------------------------------

namespace {
std::wstring Folded(const std::wstring& s) {
  std::wstring f(s);
  for (auto& c : f) {
    if (c < 0x80) {
      if (c >= L'A' && c <= L'Z') c = wchar_t(c + 32);
    } else {
      c = wchar_t(std::towlower(wint_t(c)));
    }
  }
  return f;
}
bool Folds(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z';
  return wchar_t(std::towlower(wint_t(c))) != c;
}
bool Blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool NeedsNormalising(const std::wstring& s, bool lower) {
  if (s.empty()) return false;
  if (Blank(s.front()) || Blank(s.back())) return true;
  for (wchar_t c : s)
    if (c == L'\t' || (lower && Folds(c))) return true;
  return false;
}
// Eight characters, each clamped to a byte, in order: never orders two texts against their
// order (a tie only says the texts must be compared).
std::uint64_t PrefixKey(const std::wstring& s) {
  std::uint64_t k = 0;
  for (size_t i = 0; i < 8; ++i) {
    const std::uint64_t c = i < s.size() ? std::min<std::uint64_t>(std::uint64_t(s[i]), 255) : 0;
    k = (k << 8) | c;
  }
  return k;
}
}  // namespace

StringListModel::Entry StringListModel::MakeEntry(std::wstring text) {
  Entry e;
  for (wchar_t c : text)
    if (Folds(c)) {
      e.folded = Folded(text);
      break;
    }
  e.text = std::move(text);
  return e;
}

const std::vector<std::wstring>& StringListModel::Items() const {
  if (m_opt.sorted && m_stale) {
    m_items.clear();
    m_items.reserve(m_sorted.size());
    for (const auto& e : m_sorted) m_items.push_back(e.text);
    m_stale = false;
  }
  return m_items;
}

bool StringListModel::Listed(const Entry& e) const {
  if (!m_opt.sorted) return m_index.find(m_opt.exactDuplicates ? e.text : e.Key()) != m_index.end();
  auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), Entry{e.Key(), {}}, Before);
  for (; it != m_sorted.end() && it->Key() == e.Key(); ++it)
    if (!m_opt.exactDuplicates || it->text == e.text) return true;
  return false;
}

void StringListModel::Rebuild(std::vector<std::wstring> items) {
  m_index.clear();
  m_sorted.clear();
  m_items.clear();
  m_stale = false;
  if (m_opt.sorted) {
    m_sorted.reserve(items.size());
    for (auto& i : items) m_sorted.push_back(MakeEntry(std::move(i)));
    std::stable_sort(m_sorted.begin(), m_sorted.end(), Before);
    m_stale = true;
  } else {
    for (auto& i : items) m_index.insert(m_opt.exactDuplicates ? i : Folded(i));
    m_items = std::move(items);
  }
}

void StringListModel::Assign(std::vector<std::wstring> items) { Rebuild(std::move(items)); }

std::wstring StringListModel::Normalise(const std::wstring& text, bool lower) {
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  std::wstring out;
  out.reserve(e - b);
  for (size_t i = b; i < e; ++i) {
    if (text[i] == L'\t') continue;
    out += lower ? wchar_t(std::towlower(wint_t(text[i]))) : text[i];
  }
  return out;
}

bool StringListModel::AddEntry(const std::wstring& text) {
  std::wstring t = m_opt.normalise ? Normalise(text, !m_opt.exactDuplicates) : text;
  if (t.empty()) return false;
  Entry e = MakeEntry(std::move(t));
  if (Listed(e)) return false;
  if (m_opt.sorted) {
    m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), e, Before), e);
    m_stale = true;
  } else {
    m_index.insert(m_opt.exactDuplicates ? e.text : e.Key());
    m_items.push_back(std::move(e.text));
  }
  return true;
}

int StringListModel::AddText(const std::wstring& typed) {
  std::wstring t = Normalise(typed, false);
  if (t.empty()) return -1;
  if (m_opt.validate)
    if (int msg = m_opt.validate(t)) return msg;
  size_t start = 0;
  while (start <= t.size()) {
    size_t e = t.find(m_opt.separator, start);
    if (e == std::wstring::npos) e = t.size();
    if (e > start) AddEntry(t.substr(start, e - start));
    start = e + 1;
  }
  return 0;
}

int StringListModel::Delete(const std::vector<int>& selected, int caret) {
  if (selected.empty()) return Size() ? std::max(0, caret) : -1;
  std::vector<std::wstring> all = Items();
  std::vector<int> sel = selected;
  std::sort(sel.begin(), sel.end());
  for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    if (*it >= 0 && *it < int(all.size())) all.erase(all.begin() + *it);
  Rebuild(std::move(all));
  if (Size() == 0) return -1;
  int next = caret - 1;
  if (next < 0) next = 0;
  return std::min(next, int(Size()) - 1);
}

int StringListModel::MoveUp(int index) {
  if (m_opt.sorted || index <= 0 || index >= int(m_items.size())) return -1;
  std::swap(m_items[size_t(index)], m_items[size_t(index) - 1]);
  return index - 1;
}
int StringListModel::MoveDown(int index) {
  if (m_opt.sorted || index < 0 || index + 1 >= int(m_items.size())) return -1;
  std::swap(m_items[size_t(index)], m_items[size_t(index) + 1]);
  return index + 1;
}

size_t StringListModel::Import(std::vector<std::wstring> lines) {
  std::vector<Entry> add;
  add.reserve(lines.size());
  const bool lower = !m_opt.exactDuplicates;
  for (auto& l : lines) {
    // a line that normalising leaves as it is moves into its entry
    std::wstring t =
        m_opt.normalise && NeedsNormalising(l, lower) ? Normalise(l, lower) : std::move(l);
    if (t.empty()) continue;
    if (m_opt.validate && m_opt.validate(t)) continue;
    if (!m_opt.normalise || t.find(m_opt.separator) == std::wstring::npos) {
      add.push_back(MakeEntry(std::move(t)));
      continue;
    }
    // a line takes several entries as the entry box does, each one checked for duplicates
    size_t start = 0;
    while (start <= t.size()) {
      size_t e = t.find(m_opt.separator, start);
      if (e == std::wstring::npos) e = t.size();
      std::wstring part = Normalise(t.substr(start, e - start), lower);
      if (!part.empty()) add.push_back(MakeEntry(std::move(part)));
      start = e + 1;
    }
  }
  if (!m_opt.sorted) {
    size_t added = 0;
    for (auto& e : add)
      if (!Listed(e)) {
        m_index.insert(m_opt.exactDuplicates ? e.text : e.Key());
        m_items.push_back(std::move(e.text));
        ++added;
      }
    return added;
  }
  // many at once: sort the new entries, keep the first of each duplicate, leave out those
  // already listed and merge. The sort orders small handles (a key of the first eight
  // folded characters and the position) and compares texts only where the keys tie.
  struct Handle {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Handle> order(add.size());
  for (size_t i = 0; i < add.size(); ++i) order[i] = {PrefixKey(add[i].Key()), std::uint32_t(i)};
  const bool exact = m_opt.exactDuplicates;
  std::sort(order.begin(), order.end(), [&](const Handle& a, const Handle& b) {
    if (a.key != b.key) return a.key < b.key;
    const Entry &x = add[a.index], &y = add[b.index];
    const int c = x.Key().compare(y.Key());
    if (c != 0) return c < 0;
    if (exact) {
      const int t = x.text.compare(y.text);
      if (t != 0) return t < 0;
    }
    return a.index < b.index;  // the first of equal entries stays first
  });
  auto same = [exact](const Entry& a, const Entry& b) {
    return a.Key() == b.Key() && (!exact || a.text == b.text);
  };
  std::vector<Entry> fresh;
  fresh.reserve(add.size());
  for (const Handle& h : order) {
    Entry& e = add[h.index];
    if (!fresh.empty() && same(fresh.back(), e)) continue;
    if (!m_sorted.empty() && Listed(e)) continue;
    fresh.push_back(std::move(e));
  }
  if (fresh.empty()) return 0;
  const size_t added = fresh.size();
  if (m_sorted.empty()) {
    m_sorted = std::move(fresh);
  } else {
    std::vector<Entry> merged;
    merged.reserve(m_sorted.size() + fresh.size());
    std::merge(std::make_move_iterator(m_sorted.begin()), std::make_move_iterator(m_sorted.end()),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
               std::back_inserter(merged), Before);
    m_sorted = std::move(merged);
  }
  m_stale = true;
  return added;
}

std::vector<std::wstring> SplitRecordFields(const std::wstring& text) {
  std::vector<std::wstring> out;
  if (text.find(L"||") != std::wstring::npos)
    SplitTextBy(text, L"||", out, false);
  else
    SplitText(text, L':', out, false);
  return out;
}
