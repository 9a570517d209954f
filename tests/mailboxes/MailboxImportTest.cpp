// The mailbox import and export files without a server: header reading, the field map,
// splitting data lines, dates, generated passwords, the result file and the export lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>
#include <set>

#include "admin/mailboxes/ImportUserSheet.h"
#include "admin/mailboxes/MailboxExport.h"
#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/AesCodec.h"

namespace {

class UtcZone : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    RegisterMailboxImportForms();  // the header's texts
  }
};

using MailboxImportFile = UtcZone;

TEST_F(MailboxImportFile, HeaderReading) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
    std::vector<std::wstring> names;
  };
  const Case cases[] = {
      {"mark", "\xEF\xBB\xBF#Mailbox,Full name\r\nx\r\n", true, {L"Mailbox", L"Full name"}},
      {"# utf-8 in capitals", "# UTF-8\r\n#Mailbox,Password,Full name\r\n", true,
       {L"Mailbox", L"Password", L"Full name"}},
      {"mark and # utf-8", "\xEF\xBB\xBF# Utf-8\n#a\n", true, {L"a"}},
      {"without #", "Mailbox,Password\n", false, {L"Mailbox", L"Password"}},
      {"single name", "#Mailbox\n", false, {L"Mailbox"}},
      {"empty header", "\r\nanna\r\n", false, {L""}},
      {"empty file", "", false, {L""}},
      {"blanks and empty names kept", "# a ,,b\n", false, {L" a ", L"", L"b"}},
      {"# utf-8 not the whole line", "# utf-8 x\n", false, {L" utf-8 x"}},
  };
  for (const Case& c : cases) {
    ImportHeader h = ReadImportHeader(c.bytes);
    EXPECT_EQ(h.utf8, c.utf8) << c.what;
    EXPECT_EQ(h.names, c.names) << c.what;
  }
  // a header longer than the 2047 bytes of old is read whole
  std::string longName(5000, 'n');
  EXPECT_EQ(ReadImportHeader("#" + longName + ",Mailbox\n").names,
            (std::vector<std::wstring>{std::wstring(5000, L'n'), L"Mailbox"}));
}

TEST_F(MailboxImportFile, HeaderWithoutMarkGoesThroughTheCodePage) {
  ASSERT_TRUE(platform::SetSystemCodePage("CP936"));
  ImportHeader h = ReadImportHeader("#Mailbox,\xd6\xd0\xce\xc4\r\n");
  std::vector<std::wstring> lines;
  ForEachImportLine("#h\r\nanna,\xd6\xd0\r\n", h.utf8, [&](const std::vector<std::wstring>& v) {
    lines.push_back(v[1]);
  });
  ASSERT_TRUE(platform::SetSystemCodePage("UTF-8"));
  EXPECT_FALSE(h.utf8);
  EXPECT_EQ(h.names, (std::vector<std::wstring>{L"Mailbox", L"\u4e2d\u6587"}));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"\u4e2d"}));
}

TEST_F(MailboxImportFile, FieldMapMatchesTheNineteenNamesAndKeysTickedRows) {
  std::vector<std::wstring> names;
  for (size_t i = 0; i < kImportFieldCount; ++i) names.emplace_back(ImportFields()[i].name);
  for (std::wstring& n : names)
    for (wchar_t& c : n) c = wchar_t(std::towupper(c));  // letter case ignored
  names.insert(names.end(), {L"Used MailQuota", L"--", L"Home address"});
  std::vector<FieldMapRow> rows = FieldMapRows(names);
  ASSERT_EQ(rows.size(), 22u);
  for (size_t i = 0; i < kImportFieldCount; ++i) {
    EXPECT_TRUE(rows[i].ticked) << i;
    EXPECT_EQ(rows[i].choice, int(i) + 1);
  }
  EXPECT_FALSE(rows[19].ticked);
  EXPECT_EQ(rows[19].choice, -1);
  EXPECT_TRUE(rows[20].ticked);  // "--" is an entry too, and gives no key
  EXPECT_EQ(rows[20].choice, 0);
  EXPECT_FALSE(rows[21].ticked);  // "Home address " keeps its blank
  std::vector<std::wstring> keys = ColumnKeys(rows);
  EXPECT_EQ(keys[0], L"mailbox");
  EXPECT_EQ(keys[11], L"address");
  EXPECT_EQ(keys[18], L"expiretime");
  EXPECT_EQ(keys[19], L"");
  EXPECT_EQ(keys[20], L"");
  rows[0].ticked = false;  // cleared: not imported
  rows[19] = {L"Used MailQuota", true, -1};  // ticked without a field
  keys = ColumnKeys(rows);
  EXPECT_EQ(keys[0], L"");
  EXPECT_EQ(keys[19], L"");
  EXPECT_EQ(FieldMapChoices().size(), 20u);
}

std::vector<std::vector<std::wstring>> Lines(const std::string& bytes, bool utf8 = true) {
  std::vector<std::vector<std::wstring>> out;
  ForEachImportLine(bytes, utf8, [&](const std::vector<std::wstring>& v) { out.push_back(v); });
  return out;
}

TEST_F(MailboxImportFile, LineSplitting) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::vector<std::wstring>> expect;
  };
  const Case cases[] = {
      {"short line", "anna\r\n", {{L"anna"}}},
      {"extra and empty fields", "a,,b,\r\n", {{L"a", L"", L"b", L""}}},
      {"blanks kept", " a , b \n", {{L" a ", L" b "}}},
      {"comments, empty lines and the mark",
       "\xEF\xBB\xBF# utf-8\r\n#h\r\n\r\n\nx\r\n#y\n", {{L"x"}}},
      {"a line beginning with a comma is a line", ",b\n", {{L"", L"b"}}},
      {"no line end at the end", "a,b", {{L"a", L"b"}}},
      {"quoted commas, doubled quotes and line breaks",
       "a,\"1 Main St, \"\"B\"\"\r\nx\",c\r\nd\n", {{L"a", L"1 Main St, \"B\"\r\nx", L"c"}, {L"d"}}},
      {"a quote inside a field is text", "a,b\"c,d\n", {{L"a", L"b\"c", L"d"}}},
      {"an unterminated quote runs to the end", "a,\"b\nc,d\n", {{L"a", L"b\nc,d\n"}}},
      {"UTF-8 decoded", "\xc3\xa9,x\n", {{L"\u00e9", L"x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.expect) << c.what;
  // a line of 100,000 bytes is one line, not 25 of them
  std::string big = "anna@example.com," + std::string(100000, 'x') + "\r\nbert\r\n";
  auto lines = Lines(big);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][1].size(), 100000u);
  EXPECT_EQ(lines[1][0], L"bert");
}

TEST_F(MailboxImportFile, Dates) {
  struct Case {
    const wchar_t* value;
    bool ok;
    std::uint64_t seconds;
  };
  const Case cases[] = {
      {L"2024/03/05", true, 1709596800}, {L"2024-03-05", true, 1709596800},
      {L"2024.03.05 10:00", true, 1709596800}, {L"1970/01/01", true, 0},
      {L"2024/3/5", false, 0},       // 8 characters: the day is read at the 9th
      {L"2024/03/5", true, 1709596800},
      {L"2024/13/01", false, 0}, {L"2024/00/01", false, 0}, {L"2024/01/32", false, 0},
      {L"24/1/1", false, 0}, {L"abcdefghij", false, 0}, {L"1969/12/31", false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t t = 99;
    EXPECT_EQ(ParseImportDate(c.value, t), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(t, c.seconds) << c.value;
    }
  }
}

TEST_F(MailboxImportFile, GeneratedPasswordsHaveTheirFormAndVary) {
  const std::wregex form(L"^[0-9a-f]{1,4}[0-9A-F]{1,8}[0-9a-f]{1,4}[0-9A-F]{1,4}$");
  std::set<std::wstring> seen;
  for (int i = 0; i < 200; ++i) {
    std::wstring p = GeneratePassword();
    EXPECT_TRUE(std::regex_match(p, form)) << p;
    seen.insert(p);
  }
  EXPECT_GT(seen.size(), 190u);
  // the time and r4 make the second number: at time 0 it is below 0x8000
  std::wstring p = GeneratePassword(0xFFFFFFFFll);  // low 32 bits wrap
  EXPECT_TRUE(std::regex_match(p, form)) << p;
}

TEST_F(MailboxImportFile, ResultFileBytes) {
  EXPECT_EQ(ImportResultFileBytes(L"a@x.org,P1,Anna \u00c5\r\n"),
            "\xEF\xBB\xBFMailbox,Password,Full name\r\na@x.org,P1,Anna \xc3\x85\r\n");
}

using MailboxExportFile = UtcZone;

const char kHeaderText[] =
    "#Mailbox,Password,Full name,Auth Type,Status,Mobile,Company,Department,Job title,Office,"
    "Office Phone,Home address ,Home phone,Max. MailQuota,Used MailQuota,Max. MailMsgs,"
    "Used MailMsgs,Max. FtpQuota,Used FtpQuota,Max. FtpFiles,Used FtpFiles,Create Date,"
    "Last Visit Date,Expire Date\r\n";

TEST_F(MailboxExportFile, HeaderAndEmptyList) {
  EXPECT_EQ(ExportFileBytes({}, L"x.org", false), kHeaderText);
  EXPECT_EQ(ExportFileBytes({}, L"x.org", true), std::string("\xEF\xBB\xBF# utf-8\r\n") + kHeaderText);
  EXPECT_EQ(ProposedExportFileName(L"a/b.org"), L"a_b.org-users.csv");
}

TEST_F(MailboxExportFile, HeaderTakesTheStringTablesTexts) {
  const std::wstring mailbox = LoadStringRes(kStrFieldMailbox), last = LoadStringRes(kStrFieldLastVisit);
  ReplaceStrings({{kStrFieldMailbox, L"Postfach"}, {kStrFieldLastVisit, L"Letzter Besuch \u00e4"}});
  const std::string utf8 = FormatHeader(true);
  ReplaceStrings({{kStrFieldMailbox, mailbox}, {kStrFieldLastVisit, last}});
  EXPECT_EQ(utf8.rfind("#Postfach,Password,", 0), 0u) << utf8;
  EXPECT_NE(utf8.find(",Used FtpFiles,Create Date,Letzter Besuch \xc3\xa4,Expire Date\r\n"),
            std::string::npos)
      << utf8;
}

TEST_F(MailboxExportFile, Lines) {
  UserRecord base;
  base.name = L"anna";

  const std::string b64 = "QUFBQUFBQUFBQUFBQUFBQQ==";  // 16 bytes: Base64-shaped
  struct Case {
    const char* what;
    std::function<void(UserRecord&)> set;
    std::string expect;  // the line after the password column
  };
  const Case cases[] = {
      {"defaults", [](UserRecord&) {}, ",,0,normal,,,,,,,,,0,0,0,0,0,0,0,0,,,\r\n"},
      {"status words", [](UserRecord& r) { r.status = 1; }, ",,0,disabled,,,,,,,,,0,0,0,0,0,0,0,0,,,\r\n"},
      {"pending", [](UserRecord& r) { r.status = 2; }, ",,0,pending,,,,,,,,,0,0,0,0,0,0,0,0,,,\r\n"},
      {"paused reads normal", [](UserRecord& r) { r.status = 3; }, ",,0,normal,,,,,,,,,0,0,0,0,0,0,0,0,,,\r\n"},
      {"department up to its last colon",
       [](UserRecord& r) { r.department = L"R:D:12"; }, ",,0,normal,,,R:D,,,,,,0,0,0,0,0,0,0,0,,,\r\n"},
      {"numbers without grouping",
       [](UserRecord& r) {
         r.authtype = 2;
         r.mailquota = 18446744073709551615ull;
         r.usedmailquota = 1;
         r.mailcount = 4294967295u;
         r.usedmailcount = 2;
         r.ftpquota = 3;
         r.usedftpquota = 4;
         r.ftpcount = 5;
         r.usedftpcount = 6;
       },
       ",,2,normal,,,,,,,,,18446744073709551615,1,4294967295,2,3,4,5,6,,,\r\n"},
      {"dates", [](UserRecord& r) {
         r.createtime = 1709596800;
         r.lastvisittime = 1709683199;
         r.expiretime = 0;
       }, ",,0,normal,,,,,,,,,0,0,0,0,0,0,0,0,2024/03/05,2024/03/05,\r\n"},
      {"texts quoted where they must be", [](UserRecord& r) {
         r.fullname = L"Doe, \"J\"";
         r.homeaddress = L"1 Main St, Springfield";
         r.mobile = L"#1";  // not the first field: no quotes
       }, ",\"Doe, \"\"J\"\"\",0,normal,#1,,,,,,\"1 Main St, Springfield\",,0,0,0,0,0,0,0,0,,,\r\n"},
  };
  for (const Case& c : cases) {
    UserRecord r = base;
    c.set(r);
    EXPECT_EQ(FormatLine(r, L"x.org", true), "anna@x.org," + c.expect) << c.what;
  }
  // the password: enciphered under the name unless already shaped so
  UserRecord r = base;
  r.domain = L"own.org";
  r.password = L"{md5}abc";
  std::string line = FormatLine(r, L"x.org", false);
  ASSERT_EQ(line.rfind("anna@own.org,", 0), 0u);
  std::string field = line.substr(13, line.find(',', 13) - 13);
  EXPECT_NE(field, "{md5}abc");
  EXPECT_TRUE(IsBase64Shaped(field));
  EXPECT_EQ(DecodeKeyField("anna", field), "{md5}abc");
  r.password = std::wstring(b64.begin(), b64.end());
  EXPECT_EQ(FormatLine(r, L"x.org", false).substr(13, b64.size() + 1), b64 + ",");
  // a mailbox kept on another server is left out; a first field beginning with "#" is quoted
  UserRecord away = base, hash = base;
  away.mailhost = L"mx2";
  hash.name = L"#x";
  std::string bytes = ExportFileBytes({away, hash}, L"x.org", false);
  EXPECT_EQ(bytes.substr(sizeof kHeaderText - 1, 9), "\"#x@x.org");
  EXPECT_EQ(bytes.find("anna"), std::string::npos);
}

}  // namespace
