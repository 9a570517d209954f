/*
 * Turns contact records into the text of an export file that the contact import can read back.
 * ContactFileBytes is the entry point: it builds the header and each contact line as wide text,
 * converts each one separately to UTF-8 or the system code page, and appends the bytes.
 */
#include "admin/groups/ContactExport.h"

#include "shared/codec/TextConv.h"

namespace {

// first: the line's first value, quoted also when it begins with "#" so it reads as no comment
void AppendValue(std::wstring& line, const std::wstring& v, bool first = false) {
  // A first value of #1 Sales is written in quotes because the import passes over a record that
  // starts with a bare #.
  if (v.find_first_of(L",\"\r\n") == std::wstring::npos && !(first && !v.empty() && v[0] == L'#')) {
    line += v;
    return;
  }
  line += L'"';
  for (wchar_t c : v) {
    if (c == L'"') line += L'"';
    line += c;
  }
  line += L'"';
}

}  // namespace

std::wstring BuildHeaderLine(const ContactExportOptions& options) {
  std::wstring line = L"#" + ContactFieldName(0);
  for (size_t i = 1; i < kContactFieldCount; ++i)
    if (options.columns[i]) line += L"," + ContactFieldName(i);
  return line + L"\r\n";
}

std::wstring BuildContactLine(const ContactExportOptions& options, const ContactRecord& rec) {
  std::wstring line;
  // Column 0 is taken from sn, while the table's entry 0 points at cn, so the loop below starts at
  // 1.
  AppendValue(line, rec.sn, true);
  const ContactField* fields = ContactFields();
  for (size_t i = 1; i < kContactFieldCount; ++i) {
    if (!options.columns[i]) continue;
    line += L',';
    AppendValue(line, rec.*fields[i].member);
  }
  return line + L"\r\n";
}

std::string ContactFileBytes(const ContactExportOptions& options,
                             const std::vector<ContactRecord>& contacts) {
  auto convert = [&](const std::wstring& line) {
    return options.utf8 ? BstrToString(line) : WideToAnsi(line);
  };
  std::string out;
  if (options.utf8) out = "\xEF\xBB\xBF# utf-8\r\n";
  if (options.header) out += convert(BuildHeaderLine(options));
  for (const ContactRecord& c : contacts) out += convert(BuildContactLine(options, c));
  return out;
}

std::wstring ProposedContactFileName(const std::wstring& domain) {
  std::wstring name = domain;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\') c = L'_';
  return name + L"-contacts.csv";
}
