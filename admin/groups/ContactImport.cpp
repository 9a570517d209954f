#include "admin/groups/ContactImport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "admin/groups/ContactFields.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

// Blanks and control characters, as a record's start skips them.
bool IsSpace(wchar_t c) { return unsigned(c) <= 32; }

// A line of the head: from pos to its line feed, the CR before it dropped.
std::string HeadLine(const std::string& bytes, size_t& pos) {
  size_t lf = bytes.find('\n', pos);
  size_t end = lf == std::string::npos ? bytes.size() : lf;
  std::string line = bytes.substr(pos, std::min<size_t>(end - pos, 2047));
  pos = lf == std::string::npos ? bytes.size() : lf + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Decode(std::string_view s, bool utf8, std::wstring& out) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80 && c != 0; })) {
    out.assign(s.begin(), s.end());
    return;
  }
  std::string t(s);
  t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());  // a NUL would end the text
  out = utf8 ? Utf8ToWide(t) : AnsiToWide(t);
}

std::wstring Decode(const std::string& s, bool utf8) {
  std::wstring out;
  Decode(s, utf8, out);
  return out;
}

int FieldIndex(const std::wstring& name) {
  for (size_t i = 0; i < kContactFieldCount; ++i)
    if (SameNoCase(name, ContactFieldName(i))) return int(i);
  return -1;
}

}  // namespace

ContactHeader ReadHeader(const std::string& bytes) {
  ContactHeader h;
  size_t pos = 0;
  std::string line = HeadLine(bytes, pos);
  if (line.compare(0, 3, kMark) == 0) {
    h.utf8 = true;
    line.erase(0, 3);
  }
  if (IsUtf8MarkLine(line)) {
    h.utf8 = true;
    line = HeadLine(bytes, pos);
  }
  std::wstring text = Decode(line, h.utf8);
  if (!text.empty() && text[0] == L'#') text.erase(0, 1);
  SplitText(text, L',', h.names, false);
  return h;
}

std::vector<ContactMapRow> FillMapList(const ContactHeader& header) {
  std::vector<ContactMapRow> rows;
  for (const std::wstring& name : header.names) {
    int field = FieldIndex(name);
    rows.push_back({name, field >= 0, field});
  }
  return rows;
}

std::vector<int> ColumnMap(const std::vector<ContactMapRow>& rows) {
  std::vector<int> map;
  for (const ContactMapRow& r : rows) map.push_back(r.checked ? r.field : -1);
  return map;
}

bool IsMapAccepted(const std::vector<ContactMapRow>& rows) {
  bool name = false;
  bool used[kContactFieldCount] = {};
  for (const ContactMapRow& r : rows) {
    if (!r.checked || r.field < 0 || r.field >= int(kContactFieldCount)) continue;
    if (used[r.field]) return false;
    used[r.field] = true;
    name = name || r.field == 0;
  }
  return name;
}

void ClassifyContactMail(ContactRecord& rec, const std::vector<std::wstring>& domains) {
  size_t b = 0, e = rec.mail.size();
  while (b < e && IsSpace(rec.mail[b])) ++b;
  while (e > b && IsSpace(rec.mail[e - 1])) --e;
  const std::wstring_view mail = std::wstring_view(rec.mail).substr(b, e - b);
  size_t at = mail.find(L'@');
  if (mail.empty() || mail.find(L';') != std::wstring_view::npos ||
      at == std::wstring_view::npos || at == 0 || at + 1 == mail.size())
    return;
  const std::wstring_view domain = mail.substr(at + 1);
  for (const std::wstring& d : domains) {
    if (d.size() != domain.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < d.size(); ++i) same = LowerAZ(d[i]) == LowerAZ(domain[i]);
    if (!same) continue;
    rec.cn.assign(mail.substr(0, at));
    rec.type = 0;
    return;
  }
}

namespace {

// The bounds of v with blanks and control characters trimmed at both ends.
void TrimBounds(const std::wstring& v, size_t& b, size_t& e) {
  while (b < e && IsSpace(v[b])) ++b;
  while (e > b && IsSpace(v[e - 1])) --e;
}

// v trimmed, cut to keep characters and trimmed again (so the value reads back the same from
// an export), into out.
void AssignValue(const std::wstring& v, size_t keep, std::wstring& out) {
  size_t b = 0, e = v.size();
  TrimBounds(v, b, e);
  e = std::min(e, b + keep);
  TrimBounds(v, b, e);
  out.assign(v, b, e - b);
}

// A field's value into out as the import keeps it; an e-mail address loses its blanks first.
void AssignField(const std::wstring& v, bool mail, size_t keep, std::wstring& out) {
  if (mail && v.find(L' ') != std::wstring::npos) {
    std::wstring t = v;
    t.erase(std::remove(t.begin(), t.end(), L' '), t.end());
    AssignValue(t, keep, out);
    return;
  }
  AssignValue(v, keep, out);
}

// A value as the file holds it, its quotes resolved, not decoded yet.
struct RawValue {
  const char* p = "";
  size_t n = 0;
  bool empty() const { return n == 0; }
};

bool IsPlainAscii(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if ((unsigned char)p[i] >= 0x80 || p[i] == 0) return false;
  return true;
}

bool IsSpaceByte(char c) { return (unsigned char)c <= 32; }

// The same from the bytes: a plain ASCII value (one character a byte) is trimmed and cut as
// bytes and widened straight into out, which must be empty; any other is decoded first.
void AssignField(RawValue v, bool utf8, bool mail, size_t keep, std::wstring& out,
                 std::wstring& scratch) {
  if (!IsPlainAscii(v.p, v.n) || (mail && std::memchr(v.p, ' ', v.n))) {
    Decode(std::string_view(v.p, v.n), utf8, scratch);
    AssignField(scratch, mail, keep, out);
    return;
  }
  size_t b = 0, e = v.n;
  while (b < e && IsSpaceByte(v.p[b])) ++b;
  while (e > b && IsSpaceByte(v.p[e - 1])) --e;
  e = std::min(e, b + keep);
  while (e > b && IsSpaceByte(v.p[e - 1])) --e;
  out.resize(e - b);
  for (size_t i = b; i < e; ++i) out[i - b] = wchar_t((unsigned char)v.p[i]);
}

// A fresh record from the values of its fields (fields[i] for contact field i); assign(value,
// mail, keep, out) stores one value. False when the name is empty.
template <class Value, class Assign>
bool FillContact(const Value* const (&fields)[kContactFieldCount],
                 const std::vector<std::wstring>& domains, ContactRecord& rec, Assign&& assign) {
  const ContactField* table = ContactFields();
  assign(*fields[0], false, table[0].keep, rec.cn);
  if (rec.cn.empty()) return false;
  rec.sn = rec.cn;
  rec.type = 1;
  for (size_t i = 1; i < kContactFieldCount; ++i)
    if (!fields[i]->empty()) assign(*fields[i], i == 1, table[i].keep, rec.*table[i].member);
  ClassifyContactMail(rec, domains);
  return true;
}

// Splits the file's bytes (the mark skipped) into records: field(index, value) for each value
// of a record (quoted values point into a buffer the next value reuses), then record(count).
// Records that begin with "#" or "," (after blanks) are passed over. The split is on bytes:
// ",", double quotes and line feeds never occur inside a character of UTF-8 or of the
// double-byte code pages.
template <class Field, class Record>
void SplitRecords(const std::string& bytes, Field&& field, Record&& record) {
  std::string raw;
  size_t pos = bytes.size() > 2 && bytes.compare(0, 3, kMark) == 0 ? 3 : 0, count = 0;
  const size_t n = bytes.size();
  const char* d = bytes.data();
  while (pos < n) {
    while (pos < n && (unsigned char)d[pos] <= 32) ++pos;
    if (pos >= n) break;
    if (d[pos] == '#' || d[pos] == ',') {
      const void* lf = std::memchr(d + pos, '\n', n - pos);
      pos = lf ? size_t(static_cast<const char*>(lf) - d) + 1 : n;
      continue;
    }
    count = 0;
    for (;;) {
      bool quoted = false;
      if (pos < n && d[pos] == '"') {
        quoted = true;
        raw.clear();
        ++pos;
        while (pos < n) {
          const void* qp = std::memchr(d + pos, '"', n - pos);
          size_t q = qp ? size_t(static_cast<const char*>(qp) - d) : n;
          raw.append(d + pos, q - pos);
          pos = q + 1;
          if (q < n && pos < n && d[pos] == '"') {
            raw += '"';
            ++pos;
          } else {
            break;
          }
        }
        pos = std::min(pos, n);
      }
      size_t stop = pos;
      while (stop < n && d[stop] != ',' && d[stop] != '\n') ++stop;
      RawValue v{d + pos, stop - pos};
      if (quoted) {
        raw.append(v.p, v.n);
        v = {raw.data(), raw.size()};
      }
      pos = stop;
      field(count++, v, quoted);
      if (pos < n && d[pos] == ',') {
        ++pos;
        continue;
      }
      if (pos < n) ++pos;  // the line feed
      break;
    }
    record(count);
  }
}

}  // namespace

bool ParseContactLine(const std::vector<std::wstring>& values, const std::vector<int>& map,
                      const std::vector<std::wstring>& domains, ContactRecord& rec) {
  InitContactRecord(rec);
  static const std::wstring kEmpty;
  const std::wstring* fields[kContactFieldCount];
  for (auto& f : fields) f = &kEmpty;
  for (size_t j = 0; j < values.size() && j < map.size(); ++j)
    if (map[j] >= 0 && map[j] < int(kContactFieldCount)) fields[map[j]] = &values[j];
  return FillContact(fields, domains, rec,
                     [](const std::wstring& v, bool mail, size_t keep, std::wstring& out) {
                       AssignField(v, mail, keep, out);
                     });
}

std::vector<ContactRecord> ReadDataFile(const std::string& bytes, bool utf8,
                                        const std::vector<int>& map,
                                        const std::vector<std::wstring>& domains) {
  // The values stay bytes until they are stored: a plain ASCII one is widened once, straight
  // into its record, which is made in place. Quoted values are kept per column until the
  // record ends; the buffers and spans serve every record.
  std::vector<ContactRecord> out;
  out.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  std::vector<RawValue> values;
  std::vector<char> quotedAt;
  std::vector<std::string> quoted;
  std::wstring scratch;
  auto assign = [&](RawValue v, bool mail, size_t keep, std::wstring& to) {
    AssignField(v, utf8, mail, keep, to, scratch);
  };
  SplitRecords(
      bytes,
      [&](size_t j, RawValue v, bool isQuoted) {
        if (values.size() <= j) {
          values.resize(j + 1);
          quotedAt.resize(j + 1);
        }
        values[j] = v;
        quotedAt[j] = isQuoted;
        if (isQuoted) {
          if (quoted.size() <= j) quoted.resize(j + 1);
          quoted[j].assign(v.p, v.n);
        }
      },
      [&](size_t count) {
        static const RawValue kEmpty;
        const RawValue* fields[kContactFieldCount];
        for (auto& f : fields) f = &kEmpty;
        for (size_t j = 0; j < count && j < map.size(); ++j) {
          if (map[j] < 0 || map[j] >= int(kContactFieldCount)) continue;
          if (quotedAt[j]) values[j] = {quoted[j].data(), quoted[j].size()};
          fields[map[j]] = &values[j];
        }
        if (!FillContact(fields, domains, out.emplace_back(), assign)) out.pop_back();
      });
  return out;
}

bool BuildContactItem(const ContactRecord& rec, std::wstring& item) {
  item.clear();
  if (rec.cn.empty()) return false;
  item = L"<item><cn>" + XmlEscape(rec.cn) + L"</cn><type>" + (rec.type == 1 ? L"1" : L"0") +
         L"</type>";
  auto append = [&item](const wchar_t* name, const std::wstring& v) {
    if (!v.empty()) item += L"<" + std::wstring(name) + L">" + XmlEscape(v) + L"</" + name + L">";
  };
  for (const auto& [tag, member] : kContactAttributes) append(tag, rec.*member);
  append(L"uid", rec.uid);
  item += L"</item>";
  return true;
}
