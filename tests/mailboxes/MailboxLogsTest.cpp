// The five log pages: status documents to cells, the sort order carried from sheet to
// sheet, the totals, the export bytes and a failed export that leaves the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxSheet.h"
#include "admin/resources/AdminResources.h"
#include "admin/mailboxes/MailboxLogs.h"
#include "platform/ui/UiTest.h"
#include "tests/support/PlantedLink.h"

namespace fs = std::filesystem;

namespace {

// Fixture that opens a user sheet on one log page without showing it. Google Test builds a new
// fixture object for each test, so the queued file answers and recorded message boxes held in ui
// do not pass from one test to another.
class MailboxLogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    RegisterAdminResources();
    RegisterMailboxArea();
  }
  // Each page class keeps its sort order outside the page object, so it outlives the sheet.
  // Without this reset a test's clicks would change the row order seen by the tests after it.
  void SetUp() override {
    for (LogSort* s : {&CAddUserPage10::Sort(), &CAddUserPage12::Sort(), &CAddUserPage14::Sort(),
                       &CAddUserPage16::Sort(), &CAddUserPage17::Sort()})
      *s = {};
  }
  // The sheet offscreen on that page, from that status document.
  std::unique_ptr<CUserSheet> Open(const std::string& doc, int page) {
    auto s = std::make_unique<CUserSheet>(61273, nullptr, 0, false);
    UserInfoRecord u;
    u.name = L"jane";
    s->FillStatus(u, "<status>" + doc + "</status>");
    EXPECT_TRUE(s->Create());
    EXPECT_TRUE(s->SetActivePage(page));
    return s;
  }
  // Reads the cells the way the list asks for them, by row and column, so the result follows the
  // current sort order and the formatting shown to the user.
  static std::vector<std::vector<std::wstring>> Cells(const CMailboxLogPage& p) {
    std::vector<std::vector<std::wstring>> out;
    for (int r = 0; r < int(p.Entries().size()); ++r) {
      out.emplace_back();
      for (int c = 0; c < int(p.Layout().columns.size()); ++c)
        out.back().push_back(p.OnGetDispInfo(r, c));
    }
    return out;
  }
  UiTestScope ui;
};

using Rows = std::vector<std::vector<std::wstring>>;

TEST_F(MailboxLogs, EachPageTurnsItsItemsIntoCells) {
  {
    // 86400 seconds are one day, hence January 2. The ipgeo element has no column and must not
    // appear.
    auto s = Open("<visit><item><timestamp>86400</timestamp><clientip>10.0.0.1</clientip>"
                  "<type>IMAP</type><result>ok</result><ipgeo>x</ipgeo></item></visit>",
                  14);
    EXPECT_EQ(Cells(s->m_page10),
              (Rows{{L"1970/01/02 00:00:00", L"10.0.0.1", L"IMAP", L"ok"}}));
  }
  {
    // The two counts share one cell as "3/4". The size exceeds the signed 32-bit range, and
    // 3000000000 / 1073741824 gives 2.79 GB.
    auto s = Open("<send><item><timestamp>60</timestamp><clientip>1.2.3.4</clientip>"
                  "<rcptto>a@b.c</rcptto><local>3</local><remote>4</remote>"
                  "<size>3000000000</size><queueid>Q1</queueid></item></send>",
                  12);
    EXPECT_EQ(Cells(s->m_page12), (Rows{{L"1970/01/01 00:01:00", L"1.2.3.4", L"a@b.c", L"3/4",
                                         L"2.79 GB", L"Q1"}}));
  }
  {
    // "Remote" only for exactly 1; the folder decoded from modified UTF-7
    auto s = Open("<recv>"
                  "<item><timestamp>3</timestamp><remote>1</remote><folder>&ZeVnLIqe-</folder>"
                  "<from>x@y</from><size>1536</size></item>"
                  "<item><timestamp>2</timestamp><remote>2</remote><folder>INBOX</folder></item>"
                  "<item><timestamp>1</timestamp></item></recv>",
                  13);
    // The items carry falling timestamps 3, 2, 1, so newest-first order leaves them as written and
    // the row numbers below match the document.
    const Rows cells = Cells(s->m_page14);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][1], L"x@y");
    EXPECT_EQ(cells[0][2], L"Remote");
    EXPECT_EQ(cells[0][3], L"1.50 KB");
    EXPECT_EQ(cells[0][5], L"\u65e5\u672c\u8a9e");
    EXPECT_EQ(cells[1][2], L"Local");
    EXPECT_EQ(cells[1][5], L"INBOX");
    EXPECT_EQ(cells[2][2], L"Local");
  }
  {
    // The mail date is blank both for 0 and for 2147483647. The value one below that limit is
    // still an ordinary date.
    auto s = Open("<dele>"
                  "<item><timestamp>3</timestamp><date>0</date><action>IMAP</action></item>"
                  "<item><timestamp>2</timestamp><date>2147483647</date></item>"
                  "<item><timestamp>1</timestamp><date>2147483646</date></item></dele>",
                  15);
    const Rows cells = Cells(s->m_page16);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][3], L"");
    EXPECT_EQ(cells[0][4], L"IMAP");
    EXPECT_EQ(cells[1][3], L"");
    EXPECT_EQ(cells[2][3], L"2038/01/19 03:14:06");
  }
  {
    // This log names its elements time and ip. Its time of 0 is shown as a date, unlike the mail
    // date of a deleted message.
    auto s = Open("<pwdchg><item><time>0</time><ip>::1</ip><type>Webmail</type></item></pwdchg>",
                  16);
    EXPECT_EQ(Cells(s->m_page17), (Rows{{L"1970/01/01 00:00:00", L"::1", L"Webmail"}}));
  }
}

// A click on a new column sorts it ascending, and a second click turns it round. The date column
// starts out descending, so its first click already gives oldest first.
TEST_F(MailboxLogs, NewestFirstThenByClicksAndTheOrderGoesToTheNextSheet) {
  const std::string doc =
      "<visit>"
      "<item><timestamp>200</timestamp><clientip>10.0.0.2</clientip></item>"
      "<item><timestamp>300</timestamp><clientip>10.0.0.1</clientip></item>"
      "<item><timestamp>100</timestamp><clientip>10.0.0.3</clientip></item></visit>";
  auto ips = [](const CMailboxLogPage& p) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(p.Entries().size()); ++r) out.push_back(p.OnGetDispInfo(r, 1));
    return out;
  };
  using V = std::vector<std::wstring>;
  {
    auto s = Open(doc, 14);
    CAddUserPage10& p = s->m_page10;
    EXPECT_EQ(ips(p), (V{L"10.0.0.1", L"10.0.0.2", L"10.0.0.3"})) << "newest first";
    p.OnColumnClick(0);
    EXPECT_EQ(ips(p), (V{L"10.0.0.3", L"10.0.0.2", L"10.0.0.1"})) << "oldest first";
    p.OnColumnClick(1);
    EXPECT_EQ(ips(p), (V{L"10.0.0.1", L"10.0.0.2", L"10.0.0.3"}));
    p.OnColumnClick(1);
    EXPECT_EQ(ips(p), (V{L"10.0.0.3", L"10.0.0.2", L"10.0.0.1"}));
  }
  // The first sheet is gone by now. The default order would give .1, .2, .3, so the reverse can
  // only come from the order kept after the last click.
  auto s = Open(doc, 14);
  EXPECT_EQ(ips(s->m_page10), (V{L"10.0.0.3", L"10.0.0.2", L"10.0.0.1"})) << "kept for the run";
  EXPECT_EQ(CAddUserPage12::Sort().column, 0) << "each page its own";
}

// Sizes sort as the unsigned numbers the server sends, recipients by their text ignoring the
// case of A to Z, each both ways.
TEST_F(MailboxLogs, SizesAndRecipientsSortBothWays) {
  auto s = Open("<send>"
                "<item><timestamp>1</timestamp><rcptto>bob@x.org</rcptto><size>5</size></item>"
                "<item><timestamp>2</timestamp><rcptto>Carol@x.org</rcptto>"
                "<size>3000000000</size></item>"
                "<item><timestamp>3</timestamp><rcptto>alice@x.org</rcptto><size>70</size></item>"
                "</send>",
                12);
  CAddUserPage12& p = s->m_page12;
  auto column = [&p](int c) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(p.Entries().size()); ++r) out.push_back(p.OnGetDispInfo(r, c));
    return out;
  };
  using V = std::vector<std::wstring>;
  // Read as a signed 32-bit number, 3000000000 would be negative and put Carol first; sorted by
  // the shown text, "2.79 GB" would also precede "5 B".
  p.OnColumnClick(4);
  EXPECT_EQ(column(2), (V{L"bob@x.org", L"alice@x.org", L"Carol@x.org"})) << "smallest first";
  p.OnColumnClick(4);
  EXPECT_EQ(column(2), (V{L"Carol@x.org", L"alice@x.org", L"bob@x.org"}));
  // A plain byte comparison would place the capital C before a and b, so Carol coming last shows
  // that case is ignored.
  p.OnColumnClick(2);
  EXPECT_EQ(column(2), (V{L"alice@x.org", L"bob@x.org", L"Carol@x.org"}));
  p.OnColumnClick(2);
  EXPECT_EQ(column(2), (V{L"Carol@x.org", L"bob@x.org", L"alice@x.org"}));
}

TEST_F(MailboxLogs, TotalsOfSendingAndReceiving) {
  auto s = Open("<sendlocaltimes>3</sendlocaltimes><sendlocalsize>1536</sendlocalsize>"
                "<recvremotetimes>7</recvremotetimes><recvremotesize>1048576</recvremotesize>",
                12);
  // Control 1039 shows the local total and 1040 the remote one, as count and size. Elements absent
  // from the document count as zero, and receive totals must not leak into the sending page.
  EXPECT_EQ(s->m_page12.GetDlgItemText(1039), L"3/1.50 KB");
  EXPECT_EQ(s->m_page12.GetDlgItemText(1040), L"0/0 B");
  EXPECT_TRUE(s->m_page12.Entries().empty()) << "no send element";
  // An empty log still exports the byte order mark and the header. The literal is split after \xBF
  // because the D of Date is itself a hex digit and would be read as part of the escape.
  EXPECT_EQ(s->m_page12.ExportText(),
            "\xEF\xBB\xBF" "Date,IP,Rcpt-to,Local,Remote,Size,Queue-ID\r\n");
  ASSERT_TRUE(s->SetActivePage(13));
  EXPECT_EQ(s->m_page14.GetDlgItemText(1040), L"7/1.00 MB");
  EXPECT_EQ(s->m_page14.GetDlgItemText(1039), L"0/0 B");
}

// Recipient, queue id, folder and store id are quoted even when empty or plain, whereas an address
// field gets quotes only if its text needs them, as "x,y" does. Inner quotes are doubled, and a
// mail field starting with = or - gets a leading apostrophe.
TEST_F(MailboxLogs, ExportBytesQuoteWhatNeedsItAndDisarmFormulas) {
  auto s = Open("<send>"
                "<item><timestamp>120</timestamp><clientip>1.2.3.4</clientip>"
                "<rcptto>a@b.c</rcptto><local>1</local><remote>0</remote><size>2048</size>"
                "<queueid>Q1</queueid></item>"
                "<item><timestamp>60</timestamp><clientip>x,y</clientip>"
                "<rcptto>=cmd|' /C calc'!A0</rcptto><local>0</local><remote>2</remote>"
                "<size>0</size><queueid>say \"hi\"</queueid></item></send>"
                "<dele><item><timestamp>60</timestamp><sender>-2+3</sender><date>0</date>"
                "<folder>Trash</folder><action>POP3</action></item></dele>",
                12);
  EXPECT_EQ(s->m_page12.ExportText(),
            "\xEF\xBB\xBF" "Date,IP,Rcpt-to,Local,Remote,Size,Queue-ID\r\n"
            "1970/01/01 00:02:00,1.2.3.4,\"a@b.c\",1,0,2.00 KB,\"Q1\"\r\n"
            "1970/01/01 00:01:00,\"x,y\",\"'=cmd|' /C calc'!A0\",0,2,0 B,\"say \"\"hi\"\"\"\r\n");
  EXPECT_EQ(s->m_page12.SuggestedFileName(), L"jane-send.csv");
  ASSERT_TRUE(s->SetActivePage(15));
  // Local and remote are separate columns only in the send log. Here the empty IP and the blank
  // mail date stay bare, while the empty store id is written as a quoted empty field.
  EXPECT_EQ(s->m_page16.ExportText(),
            "\xEF\xBB\xBF" "Date,IP,Sender,Mail-date,Folder,Store-ID,Delete method\r\n"
            "1970/01/01 00:01:00,,\"'-2+3\",,\"Trash\",\"\",POP3\r\n");
  EXPECT_EQ(CsvField(L"plain", false, true), L"plain");
  EXPECT_EQ(CsvField(L"a\r\nb", false, false), L"\"a\r\nb\"");
  EXPECT_EQ(CsvField(L"@x", false, false), L"@x") << "only fields from mail";
}

TEST_F(MailboxLogs, ExportReplacesALinkAtTheChosenName) {
  // The process id in the folder name keeps test processes running at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("mbx-logs-link-" + std::to_string(getpid()));
  auto s = Open("<visit><item><timestamp>0</timestamp><clientip>1.1.1.1</clientip></item>"
                "</visit>",
                14);
  ExpectLinksAtTargetReplaced(dir, "jane-visit.csv", SharedFileMode(), [&](const fs::path& target) {
    // The answer must be queued before the click, because the export asks for its file name while
    // the click is being handled.
    ui.fileAnswers.push_back(target.wstring());
    s->m_page10.ClickItem(1257);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
    // The callback may run for more than one target, and each run expects exactly one box.
    ui.ClearBoxes();
  });
  fs::remove_all(dir);
}

TEST_F(MailboxLogs, ExportWritesTheFileAndAFailedWriteKeepsTheOldOne) {
  const fs::path dir = fs::temp_directory_path() / ("mbx-logs-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "jane-visit.csv";
  auto s = Open("<visit><item><timestamp>0</timestamp><clientip>1.1.1.1</clientip></item>"
                "</visit>",
                14);
  ui.fileAnswers.push_back(file.wstring());
  s->m_page10.ClickItem(1257);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
  ui.ClearBoxes();
  // Binary mode keeps the byte order mark and the line ends as they are on disk, so the comparison
  // covers the exact bytes.
  std::ifstream in(file, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), s->m_page10.ExportText());

  // in a child with a file-size limit below the export, the write fails: the old file stays
  {
    // The inner block closes the stream, so "old" has reached the file before the process forks.
    std::ofstream old(file, std::ios::binary | std::ios::trunc);
    old << "old";
  }
  // The limit applies to a whole process, and a lowered hard limit cannot normally be raised
  // again, so it is set in a child and the test process keeps its own.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which would end the child. With the signal ignored, the
    // write call returns an error that the function can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{10, 10};
    setrlimit(RLIMIT_FSIZE, &lim);
    // The limit is 10 bytes and the content 100, so the write cannot complete; exit code 0 means
    // that failure was reported. _exit skips the exit handlers and the flushing of buffers
    // inherited from the parent.
    _exit(WriteFileReplacing(file.wstring(), std::string(100, 'x')) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported failure";
  std::ifstream again(file, std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), "old");
  // The folder may hold only the old file. A temporary file left by the failed write would make
  // the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no private file left behind";
  // a folder that cannot be written: the message
  ui.fileAnswers.push_back((dir / "missing" / "x.csv").wstring());
  s->m_page10.ClickItem(1257);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export failed.");
  fs::remove_all(dir);
}

}  // namespace
