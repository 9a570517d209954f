#include "admin/mailboxes/MailboxImport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "platform/system/SecureRandom.h"
#include "shared/codec/TextConv.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";

const ImportField kFields[kImportFieldCount] = {
    {kStrFieldMailbox, L"Mailbox", L"mailbox"},
    {kStrFieldPassword, L"Password", L"password"},
    {kStrFieldAuthType, L"Auth Type", L"authtype"},
    {kStrFieldStatus, L"Status", L"status"},
    {kStrFieldFullName, L"Full name", L"fullname"},
    {kStrFieldMobile, L"Mobile", L"mobile"},
    {kStrFieldCompany, L"Company", L"company"},
    {kStrFieldDepartment, L"Department", L"department"},
    {kStrFieldJobTitle, L"Job title", L"jobtitle"},
    {kStrFieldOffice, L"Office", L"office"},
    {kStrFieldOfficePhone, L"Office Phone", L"officephone"},
    {kStrFieldHomeAddress, L"Home address ", L"address"},
    {kStrFieldHomePhone, L"Home phone", L"homephone"},
    {kStrFieldMailQuota, L"Max. MailQuota", L"mailquota"},
    {kStrFieldMailCount, L"Max. MailMsgs", L"mailcount"},
    {kStrFieldFtpQuota, L"Max. FtpQuota", L"ftpquota"},
    {kStrFieldFtpCount, L"Max. FtpFiles", L"ftpcount"},
    {kStrFieldCreateDate, L"Create Date", L"createtime"},
    {kStrFieldExpireDate, L"Expire Date", L"expiretime"},
};

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

// The line at pos without its line end; pos moves past the line feed.
std::string_view Line(std::string_view bytes, size_t& pos) {
  size_t lf = bytes.find('\n', pos);
  size_t end = lf == std::string_view::npos ? bytes.size() : lf;
  std::string_view line = bytes.substr(pos, end - pos);
  pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A NUL byte would end the text wherever the record goes, so it is left out.
void Decode(std::string& s, bool utf8, std::wstring& out) {
  if (s.find('\0') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
  if (std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; }))
    out.assign(s.begin(), s.end());
  else
    out = utf8 ? Utf8ToWide(s) : AnsiToWide(s);
}

// Leading decimal digits from pos; -1 when there are none.
long long NumberAt(const std::wstring& v, size_t pos) {
  long long n = -1;
  for (size_t i = pos; i < v.size() && v[i] >= L'0' && v[i] <= L'9' && n < 100000; ++i)
    n = (n < 0 ? 0 : n * 10) + (v[i] - L'0');
  return n;
}

}  // namespace

const ImportField* ImportFields() { return kFields; }

std::vector<std::wstring> FieldMapChoices() {
  std::vector<std::wstring> out{L"--"};
  for (const ImportField& f : kFields) out.emplace_back(f.name);
  return out;
}

ImportHeader ReadImportHeader(std::string_view bytes) {
  ImportHeader h;
  size_t pos = 0;
  std::string_view line = Line(bytes, pos);
  if (line.substr(0, 3) == kMark) {
    h.utf8 = true;
    line.remove_prefix(3);
  }
  if (IsUtf8MarkLine(line)) {
    h.utf8 = true;
    line = Line(bytes, pos);
  }
  std::string raw(line);
  std::wstring text;
  Decode(raw, h.utf8, text);
  if (!text.empty() && text[0] == L'#') text.erase(0, 1);
  for (size_t b = 0;;) {
    size_t e = text.find(L',', b);
    h.names.push_back(text.substr(b, e == std::wstring::npos ? std::wstring::npos : e - b));
    if (e == std::wstring::npos) break;
    b = e + 1;
  }
  return h;
}

std::vector<FieldMapRow> FieldMapRows(const std::vector<std::wstring>& names) {
  const std::vector<std::wstring> choices = FieldMapChoices();
  std::vector<FieldMapRow> rows;
  rows.reserve(names.size());
  for (const std::wstring& n : names) {
    FieldMapRow r{n, false, -1};
    for (size_t i = 0; i < choices.size() && r.choice < 0; ++i)
      if (SameNoCase(n, choices[i])) r = {n, true, int(i)};
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<std::wstring> ColumnKeys(const std::vector<FieldMapRow>& rows) {
  std::vector<std::wstring> keys;
  for (const FieldMapRow& r : rows)
    keys.emplace_back(r.ticked && r.choice >= 1 && r.choice <= int(kImportFieldCount)
                          ? kFields[r.choice - 1].key
                          : L"");
  return keys;
}

void ForEachImportLine(std::string_view bytes, bool utf8,
                       const std::function<void(const std::vector<std::wstring>&)>& each) {
  std::vector<std::wstring> values;
  std::string raw;
  size_t pos = bytes.substr(0, 3) == kMark ? 3 : 0;
  // the header line names the columns and is never a mailbox, whether or not it has a "#"
  if (IsUtf8MarkLine(Line(bytes, pos))) Line(bytes, pos);
  const size_t n = bytes.size();
  while (pos < n) {
    if (bytes[pos] == '#' || bytes[pos] == '\n' || bytes.substr(pos, 2) == "\r\n" ||
        (bytes[pos] == '\r' && pos + 1 == n)) {
      Line(bytes, pos);
      continue;
    }
    size_t count = 0;
    for (bool more = true; more;) {
      more = ReadCsvField(bytes, pos, raw);
      if (values.size() <= count) values.emplace_back();
      Decode(raw, utf8, values[count++]);
    }
    values.resize(count);
    each(values);
  }
}

bool ParseImportDate(const std::wstring& value, std::uint64_t& seconds) {
  seconds = 0;
  if (value.size() < 8) return false;
  const long long year = NumberAt(value, 0), month = NumberAt(value, 5), day = NumberAt(value, 8);
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::tm tm{};
  tm.tm_year = int(year - 1900);
  tm.tm_mon = int(month - 1);
  tm.tm_mday = int(day);
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t < 0) return false;
  seconds = std::uint64_t(t);
  return true;
}

std::wstring GeneratePassword(std::int64_t now) {
  std::uint32_t r[5];
  for (std::uint32_t& v : r) v = platform::SecureRandomBelow(32768);
  wchar_t text[40];
  std::swprintf(text, 40, L"%x%X%x%X", r[4], std::uint32_t(std::uint64_t(now) + r[3]), r[2],
                r[0] + r[1]);
  return text;
}

std::wstring GeneratePassword() { return GeneratePassword(std::int64_t(std::time(nullptr))); }

std::string ImportResultFileBytes(const std::wstring& generated) {
  return std::string(kMark) + BstrToString(std::wstring(kFields[0].name) + L"," +
                                           kFields[1].name + L"," + kFields[4].name + L"\r\n" +
                                           generated);
}
