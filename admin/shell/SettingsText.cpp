#include "admin/shell/SettingsText.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

// ---- list files ------------------------------------------------------------------------------

bool WriteListFile(const std::wstring& path, const std::vector<std::wstring>& lines,
                   const std::wstring& header) {
  std::ofstream f(WideToUtf8(path), std::ios::binary | std::ios::trunc);
  if (!f) return false;
  std::string out;
  if (!header.empty()) out += WideToUtf8(header) + "\r\n";
  for (const auto& l : lines) out += WideToUtf8(l) + "\r\n";
  f.write(out.data(), std::streamsize(out.size()));
  f.close();
  return bool(f);
}

void SplitListFileBytes(const std::string& bytes, std::vector<std::wstring>& lines) {
  lines.clear();
  size_t pos = 0;
  // a byte-order mark some editors add is not part of the first entry
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t len = end - pos;
    if (len && bytes[pos + len - 1] == '\r') --len;
    if (len <= kListFileLineMax) lines.push_back(Utf8ToWide(bytes.substr(pos, len)));
    pos = next;
  }
}

bool ReadListFile(const std::wstring& path, std::vector<std::wstring>& lines) {
  std::ifstream f(WideToUtf8(path), std::ios::binary);
  if (!f) return false;
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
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
}  // namespace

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
  if (!m_opt.sorted)
    return m_index.find(m_opt.exactDuplicates ? e.text : e.folded) != m_index.end();
  auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), Entry{e.folded, {}}, Before);
  for (; it != m_sorted.end() && it->folded == e.folded; ++it)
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
    for (auto& i : items) m_sorted.push_back({Folded(i), std::move(i)});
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
  Entry e{Folded(t), std::move(t)};
  if (Listed(e)) return false;
  if (m_opt.sorted) {
    m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), e, Before), e);
    m_stale = true;
  } else {
    m_index.insert(m_opt.exactDuplicates ? e.text : e.folded);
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

size_t StringListModel::Import(const std::vector<std::wstring>& lines) {
  std::vector<Entry> add;
  for (const auto& l : lines) {
    std::wstring t = m_opt.normalise ? Normalise(l, !m_opt.exactDuplicates) : l;
    if (t.empty()) continue;
    if (m_opt.validate && m_opt.validate(t)) continue;
    if (!m_opt.normalise) {
      add.push_back({Folded(t), std::move(t)});
      continue;
    }
    // a line takes several entries as the entry box does, each one checked for duplicates
    size_t start = 0;
    while (start <= t.size()) {
      size_t e = t.find(m_opt.separator, start);
      if (e == std::wstring::npos) e = t.size();
      std::wstring part = Normalise(t.substr(start, e - start), !m_opt.exactDuplicates);
      if (!part.empty()) add.push_back({Folded(part), std::move(part)});
      start = e + 1;
    }
  }
  if (!m_opt.sorted) {
    size_t added = 0;
    for (auto& e : add)
      if (!Listed(e)) {
        m_index.insert(m_opt.exactDuplicates ? e.text : e.folded);
        m_items.push_back(std::move(e.text));
        ++added;
      }
    return added;
  }
  // many at once: sort the new entries, keep the first of each duplicate, leave out those
  // already listed and merge
  auto byKey = [this](const Entry& a, const Entry& b) {
    return m_opt.exactDuplicates ? Before(a, b) : a.folded < b.folded;
  };
  auto same = [this](const Entry& a, const Entry& b) {
    return a.folded == b.folded && (!m_opt.exactDuplicates || a.text == b.text);
  };
  std::stable_sort(add.begin(), add.end(), byKey);
  add.erase(std::unique(add.begin(), add.end(), same), add.end());
  add.erase(std::remove_if(add.begin(), add.end(), [this](const Entry& e) { return Listed(e); }),
            add.end());
  if (add.empty()) return 0;
  // one entry a folded text is left (or, exact, the order was already the list's): sorted
  std::vector<Entry> merged;
  merged.reserve(m_sorted.size() + add.size());
  std::merge(std::make_move_iterator(m_sorted.begin()), std::make_move_iterator(m_sorted.end()),
             std::make_move_iterator(add.begin()), std::make_move_iterator(add.end()),
             std::back_inserter(merged), Before);
  m_sorted = std::move(merged);
  m_stale = true;
  return add.size();
}

std::vector<std::wstring> SplitRecordFields(const std::wstring& text) {
  std::vector<std::wstring> out;
  if (text.find(L"||") != std::wstring::npos)
    SplitTextBy(text, L"||", out, false);
  else
    SplitText(text, L':', out, false);
  return out;
}
