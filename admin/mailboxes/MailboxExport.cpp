#include "admin/mailboxes/MailboxExport.h"

#include <algorithm>
#include <ctime>

#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/mailboxes/MailboxList.h"
#include "admin/shell/CsvFile.h"
#include "platform/ui/Ui.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"

namespace {

// The columns' names in the string table, which the import maps back
const int kHeader[] = {
    kStrFieldMailbox,       kStrFieldPassword,     kStrFieldFullName,      kStrFieldAuthType,
    kStrFieldStatus,        kStrFieldMobile,       kStrFieldCompany,       kStrFieldDepartment,
    kStrFieldJobTitle,      kStrFieldOffice,       kStrFieldOfficePhone,   kStrFieldHomeAddress,
    kStrFieldHomePhone,     kStrFieldMailQuota,    kStrFieldUsedMailQuota, kStrFieldMailCount,
    kStrFieldUsedMailCount, kStrFieldFtpQuota,     kStrFieldUsedFtpQuota,  kStrFieldFtpCount,
    kStrFieldUsedFtpCount,  kStrFieldCreateDate,   kStrFieldLastVisit,     kStrFieldExpireDate};

// Text in the file's character set; ASCII as it is.
void Convert(const std::wstring& text, bool utf8, std::string& out) {
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return unsigned(c) < 0x80; })) {
    out.assign(text.begin(), text.end());
    return;
  }
  out = utf8 ? BstrToString(text) : WideToAnsi(text);
}

void Text(std::string& line, const std::wstring& text, bool utf8, std::string& work,
          bool first = false) {
  if (!first) line += ',';
  Convert(text, utf8, work);
  AppendCsvField(line, work, first);
}

void Number(std::string& line, std::uint64_t v) {
  line += ',';
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  line.append(p, size_t(buf + sizeof buf - p));
}

void Date(std::string& line, std::uint64_t seconds) {
  line += ',';
  if (seconds == 0) return;
  const std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return;
  char buf[32];
  line.append(buf, std::strftime(buf, sizeof buf, "%Y/%m/%d", &tm));
}

}  // namespace

std::string FormatHeader(bool utf8) {
  std::wstring text = L"#";
  for (size_t i = 0; i < std::size(kHeader); ++i) {
    if (i) text += L',';
    text += LoadStringRes(kHeader[i]);
  }
  std::string out;
  Convert(text + L"\r\n", utf8, out);
  return out;
}

std::string FormatLine(const UserRecord& rec, const std::wstring& domain, bool utf8) {
  std::string line, work;
  line.reserve(256);
  Text(line, rec.name + L"@" + (rec.domain.empty() ? domain : rec.domain), utf8, work, true);
  // the stored form, enciphered unless it already has the enciphered shape
  line += ',';
  const std::string password = EncodeKeyField(BstrToString(rec.name), BstrToString(rec.password));
  Convert(AnsiToWide(password), utf8, work);
  AppendCsvField(line, work);
  Text(line, rec.fullname, utf8, work);
  Number(line, rec.authtype);
  line += rec.status == 1 ? ",disabled" : rec.status == 2 ? ",pending" : ",normal";
  Text(line, rec.mobile, utf8, work);
  Text(line, rec.company, utf8, work);
  Text(line, DepartmentNameOf(rec.department), utf8, work);
  Text(line, rec.jobtitle, utf8, work);
  Text(line, rec.office, utf8, work);
  Text(line, rec.officephone, utf8, work);
  Text(line, rec.homeaddress, utf8, work);
  Text(line, rec.homephone, utf8, work);
  Number(line, rec.mailquota);
  Number(line, rec.usedmailquota);
  Number(line, rec.mailcount);
  Number(line, rec.usedmailcount);
  Number(line, rec.ftpquota);
  Number(line, rec.usedftpquota);
  Number(line, rec.ftpcount);
  Number(line, rec.usedftpcount);
  Date(line, rec.createtime);
  Date(line, rec.lastvisittime);
  Date(line, rec.expiretime);
  line += "\r\n";
  return line;
}

std::string ExportFileBytes(const std::vector<UserRecord>& rows, const std::wstring& domain,
                            bool utf8) {
  std::string out;
  if (utf8) out = "\xEF\xBB\xBF# utf-8\r\n";
  out += FormatHeader(utf8);
  for (const UserRecord& r : rows)
    if (r.mailhost.empty()) out += FormatLine(r, domain, utf8);
  return out;
}

std::wstring ProposedExportFileName(const std::wstring& domain) {
  std::wstring name = domain;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\') c = L'_';
  return name + L"-users.csv";
}
