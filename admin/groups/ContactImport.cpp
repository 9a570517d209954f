#include "admin/groups/ContactImport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "admin/groups/ContactFields.h"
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

bool IsUtf8Marker(const std::string& line) {
  static const char kTag[] = "# utf-8";
  if (line.size() != sizeof kTag - 1) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kTag[i]) return false;
  }
  return true;
}

void Decode(const std::string& s, bool utf8, std::wstring& out) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80 && c != 0; })) {
    out.assign(s.begin(), s.end());
    return;
  }
  std::string t = s;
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
  if (IsUtf8Marker(line)) {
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

}  // namespace

bool ParseContactLine(const std::vector<std::wstring>& values, const std::vector<int>& map,
                      const std::vector<std::wstring>& domains, ContactRecord& rec) {
  InitContactRecord(rec);
  static const std::wstring kEmpty;
  const std::wstring* fields[kContactFieldCount];
  for (auto& f : fields) f = &kEmpty;
  for (size_t j = 0; j < values.size() && j < map.size(); ++j)
    if (map[j] >= 0 && map[j] < int(kContactFieldCount)) fields[map[j]] = &values[j];
  const ContactField* table = ContactFields();
  AssignValue(*fields[0], table[0].keep, rec.cn);
  if (rec.cn.empty()) return false;
  rec.sn = rec.cn;
  rec.type = 1;
  for (size_t i = 1; i < kContactFieldCount; ++i) {
    if (fields[i]->empty()) continue;
    if (i == 1 && fields[1]->find(L' ') != std::wstring::npos) {
      std::wstring v = *fields[1];
      v.erase(std::remove(v.begin(), v.end(), L' '), v.end());
      AssignValue(v, table[1].keep, rec.mail);
      continue;
    }
    AssignValue(*fields[i], table[i].keep, rec.*table[i].member);
  }
  ClassifyContactMail(rec, domains);
  return true;
}

void ForEachContactRecord(const std::string& bytes, bool utf8,
                          const std::function<void(const std::vector<std::wstring>&)>& each) {
  // split as bytes (",", double quotes and line feeds never occur inside a character of
  // UTF-8 or of the double-byte code pages), each value decoded into a text kept from record
  // to record
  std::vector<std::wstring> values;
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
      raw.clear();
      if (pos < n && d[pos] == '"') {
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
      raw.append(d + pos, stop - pos);
      pos = stop;
      if (values.size() <= count) values.emplace_back();
      Decode(raw, utf8, values[count++]);
      if (pos < n && d[pos] == ',') {
        ++pos;
        continue;
      }
      if (pos < n) ++pos;  // the line feed
      break;
    }
    values.resize(count);
    each(values);
  }
}

std::vector<ContactRecord> ReadDataFile(const std::string& bytes, bool utf8,
                                        const std::vector<int>& map,
                                        const std::vector<std::wstring>& domains) {
  std::vector<ContactRecord> out;
  out.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  ContactRecord rec;
  ForEachContactRecord(bytes, utf8, [&](const std::vector<std::wstring>& values) {
    if (ParseContactLine(values, map, domains, rec)) out.push_back(std::move(rec));
  });
  return out;
}

bool BuildContactItem(const ContactRecord& rec, std::wstring& item) {
  item.clear();
  if (rec.cn.empty()) return false;
  item = L"<item><cn>" + XmlEscape(rec.cn) + L"</cn><type>" + (rec.type == 1 ? L"1" : L"0") +
         L"</type>";
  struct Element {
    const wchar_t* name;
    std::wstring ContactRecord::*member;
  };
  static const Element kOrder[] = {
      {L"sn", &ContactRecord::sn},
      {L"mail", &ContactRecord::mail},
      {L"homephone", &ContactRecord::homephone},
      {L"homepostaladdress", &ContactRecord::homepostaladdress},
      {L"mobile", &ContactRecord::mobile},
      {L"otherfacsimiletelephonenumber", &ContactRecord::otherfacsimiletelephonenumber},
      {L"o", &ContactRecord::o},
      {L"c", &ContactRecord::c},
      {L"st", &ContactRecord::st},
      {L"l", &ContactRecord::l},
      {L"postaladdress", &ContactRecord::postaladdress},
      {L"postalcode", &ContactRecord::postalcode},
      {L"title", &ContactRecord::title},
      {L"ou", &ContactRecord::ou},
      {L"physicaldeliveryofficename", &ContactRecord::physicaldeliveryofficename},
      {L"telephonenumber", &ContactRecord::telephonenumber},
      {L"facsimiletelephonenumber", &ContactRecord::facsimiletelephonenumber},
      {L"pager", &ContactRecord::pager},
      {L"ipphone", &ContactRecord::ipphone},
      {L"uid", &ContactRecord::uid}};
  for (const Element& e : kOrder) {
    const std::wstring& v = rec.*e.member;
    if (v.empty()) continue;
    item += L"<" + std::wstring(e.name) + L">" + XmlEscape(v) + L"</" + e.name + L">";
  }
  item += L"</item>";
  return true;
}
