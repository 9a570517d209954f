// Per-mailbox statistics without windows: the sheet's record readers, the
// list's order and type-ahead, the detail request and its reply check, and the CSV export
// against Python's csv module (also under a locale with a decimal comma).
#include "admin/monitoring/MailboxStat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// One reply serves the three readers, each with its own container. It mixes plain items with
// awkward ones: an empty item, a number after a space, one with a plus sign, one too large, a
// negative size, a tag in another case and encoded folder names.
const char* kDetail =
    "<protocol><result>success</result>"
    "<visit><item><timestamp>1700000000</timestamp><clientip>192.0.2.7</clientip>"
    "<type>IMAP4</type><result>OK</result><ipgeo>x</ipgeo></item><item/></visit>"
    "<send><item><timestamp> -5</timestamp><clientip>192.0.2.8</clientip>"
    "<rcptto>a@example.com;b@example.com</rcptto><local>2</local><remote>1</remote>"
    "<size>3000000000</size><queueid>Q1</queueid></item>"
    "<item><Size>12</Size><size>12</size></item></send>"
    "<recv><item><timestamp>1</timestamp><clientip>198.51.100.1</clientip>"
    "<from>x@example.net</from><remote>2</remote><size>+512</size><queueid>Q2</queueid>"
    "<folder>&amp;ZeVnLIqe-</folder><storeid>S9</storeid></item>"
    "<item><folder>Tom &amp;- Jerry</folder><size>-3</size></item></recv>"
    "</protocol>";

TEST(MailboxStatSheet, ItemsToRecords) {
  auto visits = ReadVisitRecords(kDetail);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].time, 1700000000);
  EXPECT_EQ(visits[0].clientIp, L"192.0.2.7");
  EXPECT_EQ(visits[0].type, L"IMAP4");
  EXPECT_EQ(visits[0].result, L"OK");
  EXPECT_EQ(visits[1].time, 0);  // an item without children still gives a row
  EXPECT_TRUE(visits[1].clientIp.empty());

  auto sent = ReadSentMailRecords(kDetail);
  ASSERT_EQ(sent.size(), 2u);
  // The space in front of the number is skipped and the sign kept.
  EXPECT_EQ(sent[0].time, -5);
  EXPECT_EQ(sent[0].recipients, L"a@example.com;b@example.com");
  EXPECT_EQ(sent[0].local, 2u);
  EXPECT_EQ(sent[0].remote, 1u);
  // The size 3000000000 is above the largest signed 32-bit value, so it is held at 2147483647
  // instead of wrapping round.
  EXPECT_EQ(sent[0].size, 2147483647u);
  EXPECT_EQ(sent[0].queueId, L"Q1");
  EXPECT_EQ(sent[1].size, 12u);  // "Size" is not "size"

  auto recv = ReadReceivedMailRecords(kDetail);
  ASSERT_EQ(recv.size(), 2u);
  EXPECT_EQ(recv[0].sender, L"x@example.net");
  EXPECT_EQ(recv[0].remote, 2u);
  EXPECT_EQ(recv[0].size, 512u);
  // Two decodings run in a fixed order. The markup entity &amp; first becomes &, and the result is
  // then read as the modified UTF-7 that IMAP uses for folder names.
  EXPECT_EQ(recv[0].folder, L"\u65E5\u672C\u8A9E");
  EXPECT_EQ(recv[0].storeId, L"S9");
  // After the entity the name is "Tom &- Jerry", and in modified UTF-7 the pair &- stands for a
  // single ampersand.
  EXPECT_EQ(recv[1].folder, L"Tom & Jerry");
  // A negative number is not clamped: its bits are kept, so -3 is stored as 4294967293.
  EXPECT_EQ(recv[1].size, uint32_t(-3));
}

TEST(MailboxStatSheet, MissingContainersGiveEmptyPages) {
  // The last reply has its container in capitals. Tag names are matched by case, so it counts as
  // missing, like the empty text and the reply without containers.
  for (const char* reply : {"", "not markup", "<protocol><result>success</result></protocol>",
                            "<protocol><VISIT><item><type>x</type></item></VISIT></protocol>"}) {
    EXPECT_TRUE(ReadVisitRecords(reply).empty()) << reply;
    EXPECT_TRUE(ReadSentMailRecords(reply).empty()) << reply;
    EXPECT_TRUE(ReadReceivedMailRecords(reply).empty()) << reply;
  }
}

TEST(MailboxStatSheet, ColumnOrders) {
  std::vector<SentMailRecord> sent(3);
  // The local counts 1, 3, 2 are chosen against the remote ones. Sorting by the sums 10, 3 and 7
  // would put the second record first, so the checks below tell the two rules apart.
  sent[0].local = 1, sent[0].remote = 9, sent[0].time = 30;
  sent[1].local = 3, sent[1].remote = 0, sent[1].time = 10;
  sent[2].local = 2, sent[2].remote = 5, sent[2].time = 20;
  SortDetailRecords(sent, SentMailColumns(), 3, true);  // "Local/Remote": the local count alone
  EXPECT_EQ(sent[0].local, 1u);
  EXPECT_EQ(sent[2].local, 3u);
  SortDetailRecords(sent, SentMailColumns(), 0, false);  // newest first
  EXPECT_EQ(sent[0].time, 30);
  EXPECT_EQ(sent[2].time, 10);
  // The cell shows both counts although the sort uses one of them. The record in front is now the
  // newest, with 1 local and 9 remote.
  EXPECT_EQ(SentMailColumns()[3].cell(sent[0]), L"1/9");
  SortDetailRecords(sent, SentMailColumns(), 99, true);  // no such column: by time
  EXPECT_EQ(sent[0].time, 10);

  std::vector<ReceivedMailRecord> recv(3);
  recv[0].sender = L"bob", recv[1].sender = L"Alice", recv[2].sender = L"carol";
  SortDetailRecords(recv, ReceivedMailColumns(), 1, true);
  EXPECT_EQ(recv[0].sender, L"Alice");
  EXPECT_EQ(recv[2].sender, L"carol");
  EXPECT_EQ(VisitColumns().size(), 4u);
  EXPECT_EQ(SentMailColumns().size(), 6u);
  EXPECT_EQ(ReceivedMailColumns().size(), 8u);
}

// Sets just the fields the list tests look at; the others keep the defaults of the record. Without
// a domain the name stands alone.
DomainStatRecord Row(std::wstring name, int32_t sendlocalmsgs, int64_t sendlocalbytes,
                     std::wstring domain = L"") {
  DomainStatRecord r;
  r.name = std::move(name);
  r.domain = std::move(domain);
  r.sendlocalmsgs = sendlocalmsgs;
  r.sendlocalbytes = sendlocalbytes;
  return r;
}

TEST(MailboxStatList, OrderAndTypeAhead) {
  std::vector<DomainStatRecord> rows{Row(L"bob", 5, 10), Row(L"Anna", -1, 3), Row(L"carl", 7, 2048)};
  SortMailboxStats(rows, 0, true);
  EXPECT_EQ(rows[0].name, L"Anna");
  EXPECT_EQ(rows[2].name, L"carl");
  // Counts are stored signed but compared and shown as unsigned 32-bit values. Anna's -1 is
  // therefore 4294967295 and comes before carl's 7 in descending order.
  SortMailboxStats(rows, 1, false);  // signed -1 is the largest unsigned count
  EXPECT_EQ(rows[0].name, L"Anna");
  EXPECT_EQ(rows[1].name, L"carl");
  // Orders by the byte counts 3, 10 and 2048. The type-ahead checks below depend on this order.
  SortMailboxStats(rows, 2, true);
  EXPECT_EQ(rows[0].name, L"Anna");
  EXPECT_EQ(rows[2].name, L"carl");
  EXPECT_EQ(MailboxStatColumns()[1].cell(Row(L"x", -1, 0)), L"4294967295");
  EXPECT_EQ(MailboxStatColumns()[2].cell(rows[2]), L"2.00 KB");
  ASSERT_EQ(MailboxStatColumns().size(), 19u);
  EXPECT_EQ(MailboxStatColumns()[15].headerId, 142);  // webmail before FTP

  // rows: Anna, bob, carl
  EXPECT_EQ(FindMailboxStat(rows, 0, L"B"), 1);
  // The search from row 2 finds nothing in carl, goes on at row 0 and matches Anna without regard
  // to case.
  EXPECT_EQ(FindMailboxStat(rows, 2, L"an"), 0);  // wraps
  EXPECT_EQ(FindMailboxStat(rows, 7, L"carl"), 2);  // outside: from row 0
  EXPECT_EQ(FindMailboxStat(rows, 0, L"zed"), -1);
  EXPECT_EQ(FindMailboxStat({}, 0, L"a"), -1);
}

TEST(MailboxStatDetail, RequestAndReplyCheck) {
  EXPECT_EQ(MailboxDetailRequest(Row(L"joe", 0, 0, L"example.com"), L"2026-12-01", L"2026-12-26"),
            L"<command>13718</command>\r\n<userid>joe@example.com</userid>\r\n"
            L"<startdate>2026-12-01</startdate>\r\n<enddate>2026-12-26</enddate>\r\n");
  // An empty domain leaves out the @ as well. The name is escaped for the markup, and empty dates
  // still send their tags.
  EXPECT_EQ(MailboxDetailRequest(Row(L"a<b", 0, 0), L"", L""),
            L"<command>13718</command>\r\n<userid>a&lt;b</userid>\r\n"
            L"<startdate></startdate>\r\n<enddate></enddate>\r\n");
  // A reply without the protocol element is no reply, and a result other than success is a
  // refusal. A protocol element with no result at all still opens the sheet.
  const struct {
    std::string reply;
    MailboxDetailReply check;
  } cases[] = {
      {"", MailboxDetailReply::NoReply},
      {"<other/>\r\n.\r\n", MailboxDetailReply::NoReply},
      {"<protocol><result>no such user</result></protocol>\r\n.\r\n", MailboxDetailReply::Refused},
      {"<protocol><result>success</result><visit/></protocol>\r\n.\r\n", MailboxDetailReply::Open},
      {"<protocol><visit/></protocol>\r\n.\r\n", MailboxDetailReply::Open},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(CheckMailboxDetailReply(c.reply, text), c.check) << c.reply;
    if (c.check == MailboxDetailReply::Refused) {
      // A refusal hands back the server's own wording through the second argument.
      EXPECT_EQ(text, "no such user");
    }
  }
}

TEST(MailboxStatExport, SuggestedNames) {
  // When both dates are equal the name carries the date once; a longer range carries both.
  EXPECT_EQ(MailboxStatFileName(L"example.com", L"2026-12-01", L"2026-12-01"),
            L"example.com-2026-12-01-userstat.csv");
  EXPECT_EQ(MailboxStatFileName(L"example.com", L"2026-12-01", L"2026-12-26"),
            L"example.com-2026-12-01-2026-12-26-userstat.csv");
  // Slash, backslash and line feed each become an underscore. Leading dots stay here, unlike in
  // QueueDownloadName.
  EXPECT_EQ(MailboxStatFileName(L"../x/y\\z\n", L"a", L"a"), L".._x_y_z_-a-userstat.csv");
}

// Writes pure ASCII, so the file does not depend on an encoding. The four-digit escape is enough
// for characters up to U+FFFF, and the names in these tests keep below that.
std::string Json(const std::wstring& w) {
  std::string out = "\"";
  for (wchar_t c : w) {
    char buf[16];
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c > 0x7E) {
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The same records written by Python's csv module, formatting the cells itself.
std::string PythonCsv(const std::vector<DomainStatRecord>& rows, const std::wstring& domain,
                      const std::vector<std::wstring>& headers, const std::filesystem::path& dir) {
  std::ofstream in(dir / "rows.json");
  in << "{\"domain\":" << Json(domain) << ",\"headers\":[";
  for (size_t i = 0; i < headers.size(); ++i) in << (i ? "," : "") << Json(headers[i]);
  in << "],\"rows\":[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    in << (i ? "," : "") << "[" << Json(r.name);
    // The order is the contract with the script below, which knows the values by position alone.
    // Counted from 0 after the name, 1, 3, 5 and 7 are byte counts, and webmail comes before FTP
    // as in the list.
    for (int64_t v : {int64_t(r.sendlocalmsgs), r.sendlocalbytes, int64_t(r.sendremotemsgs),
                      r.sendremotebytes, int64_t(r.recvlocalmsgs), r.recvlocalbytes,
                      int64_t(r.recvremotemsgs), r.recvremotebytes, int64_t(r.smtpsuccess),
                      int64_t(r.smtpfailed), int64_t(r.pop3success), int64_t(r.pop3failed),
                      int64_t(r.imap4success), int64_t(r.imap4failed), int64_t(r.websuccess),
                      int64_t(r.webfailed), int64_t(r.ftpsuccess), int64_t(r.ftpfailed)})
      in << "," << v;
    in << "]";
  }
  in << "]}";
  // Closing flushes the buffer; Python would otherwise read a file that is not complete.
  in.close();
  std::ofstream py(dir / "write.py");
  // The script gets raw numbers and formats them by itself, so it is an independent check. Masking
  // turns negative counts into unsigned ones, and utf-8-sig writes the byte order mark at the
  // start.
  py << R"(import csv, json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
def size(b):
    b &= (1 << 64) - 1
    for unit, p in (('GB', 30), ('MB', 20), ('KB', 10)):
        if b >= 1 << p:
            return '%.2f %s' % (b / (1 << p), unit)
    return '%d B' % b
with open(sys.argv[2], 'w', newline='', encoding='utf-8-sig') as f:
    w = csv.writer(f, lineterminator='\r\n')
    w.writerow(d['headers'])
    for r in d['rows']:
        cells = [r[0] + '@' + d['domain']]
        for i, v in enumerate(r[1:]):
            cells.append(size(v) if i in (1, 3, 5, 7) else str(v & 0xFFFFFFFF))
        w.writerow(cells)
)";
  py.close();
  const std::string cmd = "python3 '" + (dir / "write.py").string() + "' '" +
                          (dir / "rows.json").string() + "' '" + (dir / "py.csv").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  // Read as binary so that the CR LF line ends take part in the comparison.
  std::ifstream out(dir / "py.csv", std::ios::binary);
  std::stringstream s;
  s << out.rdbuf();
  return s.str();
}

class MailboxStatExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("mailboxstat-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // One header for the name and eighteen for the values.
    for (int i = 0; i < 19; ++i) headers_.push_back(L"Column " + std::to_wstring(i));
    DomainStatRecord a = Row(L"anna", 3, 1536);
    // The product is 1.5 * 1024^3, shown as "1.50 GB". The LL suffix is needed because the
    // multiplication by 3 passes the 32-bit range before the division.
    a.recvremotebytes = 1073741824LL * 3 / 2;
    a.webfailed = -2;
    a.ftpsuccess = 9;
    // The names cover what CSV has to quote, namely a comma, a quotation mark and a line break,
    // and also letters outside ASCII.
    rows_ = {a, Row(L"smith, john", 0, 1023), Row(L"say \"hi\"", 1, 1048576),
             Row(L"j\u00F6rg\u65E5", 2, 0), Row(L"line\r\nbreak", 0, 5)};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void ExpectSameAsPython() {
    const std::string ours = MailboxStatCsv(rows_, L"example.com", headers_);
    EXPECT_EQ(ours, PythonCsv(rows_, L"example.com", headers_, dir_));
    // Without rows the export is still the byte order mark and the header line.
    EXPECT_EQ(MailboxStatCsv({}, L"example.com", headers_),
              PythonCsv({}, L"example.com", headers_, dir_));
  }
  std::filesystem::path dir_;
  std::vector<std::wstring> headers_;
  std::vector<DomainStatRecord> rows_;
};

TEST_F(MailboxStatExportTest, SameBytesAsPythonsCsvModule) {
  ExpectSameAsPython();
  const std::string ours = MailboxStatCsv(rows_, L"example.com", headers_);
  // The literal is split because C is a hex digit: written in one piece, the escape for the last
  // byte would run on into "Column". Searching backwards from position 0 tests the beginning of
  // the text.
  EXPECT_EQ(ours.rfind("\xEF\xBB\xBF" "Column 0,", 0), 0u);
  EXPECT_NE(ours.find("\"smith, john@example.com\",0,1023 B,"), std::string::npos);
  EXPECT_NE(ours.find(",1.50 KB,"), std::string::npos);
}

TEST_F(MailboxStatExportTest, DecimalCommaLocaleKeepsPoints) {
  const auto locales = dir_ / "locales";
  std::filesystem::create_directories(locales);
  // Building the locale inside the test folder avoids depending on what the system has installed.
  const std::string make = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() +
                           "' >/dev/null 2>&1";
  // A failing exit code alone does not skip the test; it goes on if the locale was written all the
  // same.
  if (std::system(make.c_str()) != 0 && !std::filesystem::exists(locales / "de_DE.UTF-8"))
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
  // Must be set before setlocale, which looks here for the locale just built.
  setenv("LOCPATH", locales.c_str(), 1);
  // Copied into a string, because a later setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 1.5);
  EXPECT_STREQ(probe, "1,50");  // the locale really has the comma
  const std::string ours = MailboxStatCsv(rows_, L"example.com", headers_);
  // The old locale is back before the comparison, so just the export itself ran with the decimal
  // comma.
  std::setlocale(LC_ALL, previous.c_str());
  unsetenv("LOCPATH");
  EXPECT_EQ(ours, PythonCsv(rows_, L"example.com", headers_, dir_));
}

}  // namespace
