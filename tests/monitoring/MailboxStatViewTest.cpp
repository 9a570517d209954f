// The per-mailbox statistics view and its detail sheet against the stand-in: the domain
// combo for each kind of administrator, what searches and what does not, failures, the
// class-wide sort choices, the detail request and its reply check, the export file and keys.
#include "admin/monitoring/MailboxStat.h"
#include "admin/monitoring/MailboxStatIds.h"
#include "admin/monitoring/MailboxStatSheet.h"
#include "admin/monitoring/MailboxStatView.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/shell/ShellIds.h"
#include "tests/monitoring/MonitoringFixture.h"
#include "tests/support/standin/MailboxStatStandIn.h"
#include "tests/support/PlantedLink.h"

#include "shared/codec/TextConv.h"

#include <fstream>
#include <sstream>

namespace {

// Builds one row of the scripted list reply with just two counters, sent local messages and sent
// local bytes. Byte counts are passed as text, so a test sets the exact digits the server sends,
// such as "1048576".
StandInMailboxStat Row(const std::string& name, const std::string& domain, int sendLocal,
                       const std::string& bytes = "0") {
  return {name, domain, {{"sendlocalmsgs", std::to_string(sendLocal)}, {"sendlocalbytes", bytes}}};
}

class MailboxStatViewTest : public MonitoringFixture {
 protected:
  // The sort choices are static and outlive a test, so a header click in one test would reorder
  // the rows of the next; they are put back before a test opens its view. Domain names and rows
  // are scripted out of alphabetical order, which lets a test tell sorted output from reply order.
  void SetUp() override {
    MonitoringFixture::SetUp();
    CMailUserStatView::SortState() = {};
    // Column 0 descending is what makes the newest entry come first on a detail page, since column
    // 0 follows the timestamp.
    CMailUserStatPage1::SortState() = {0, false};
    CMailUserStatPage2::SortState() = {0, false};
    CMailUserStatPage3::SortState() = {0, false};
    Domains({"b.org", "example.com", "a.net"});
    Stats({Row("carol", "example.com", 3), Row("alice", "example.com", 10, "2048"),
           Row("Bob", "example.com", 7)});
  }
  void Domains(const std::vector<std::string>& names) {
    server.SetReply("10315", StandInReply(MailboxStatDomainsReply(names)));
  }
  void Stats(const std::vector<StandInMailboxStat>& rows) {
    server.SetReply("13713", StandInReply(MailboxStatListReply(rows)));
  }
  CMailUserStatView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CMailUserStatView*>(f.GetNodeView(kNodeMailboxStats));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Each call opens another logged-in window, so calling it twice gives two views in one test. The
  // refresh is explicit because opening the window sends no search by itself: after one call the
  // log holds a single 13713. Its result is dropped; tests check the records instead.
  CMailUserStatView& Shown(int adminType = kSuperAdmin, std::vector<std::wstring> managed = {}) {
    CChildFrame& f = OpenLoggedIn(adminType, std::move(managed), L"example.com");
    CMailUserStatView& v = View(f);
    v.Refresh();
    return v;
  }
  static std::vector<std::wstring> Combo(CMailUserStatView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlMailStatDomain); ++i)
      out.push_back(v.ComboGetText(kCtlMailStatDomain, i));
    return out;
  }
  static std::vector<std::wstring> Names(CMailUserStatView& v) { return Column(v, 0); }
  static std::wstring Today(CMailUserStatView& v) { return v.StartDate(); }
};

TEST_F(MailboxStatViewTest, TheDomainComboForEachKindOfAdministrator) {
  // A super or role administrator sees the server's whole list, sorted, with the example.com
  // passed at login chosen. A domain administrator sees the overlap of managed and server domains,
  // matched without regard to case and shown in the server's spelling: EXAMPLE.com and b.org give
  // b.org and example.com, and the first is chosen.
  const struct {
    const char* name;
    int type;
    std::vector<std::wstring> managed;
    std::vector<std::wstring> combo;
    std::wstring chosen;
    bool searches;
  } cases[] = {
      {"super", kSuperAdmin, {}, {L"a.net", L"b.org", L"example.com"}, L"example.com", true},
      {"role", kRoleAdmin, {}, {L"a.net", L"b.org", L"example.com"}, L"example.com", true},
      {"domain",
       kDomainAdmin,
       {L"EXAMPLE.com", L"b.org"},
       {L"b.org", L"example.com"},
       L"b.org",
       true},
      // no managed domain on the server: nothing is asked, the list stays empty
      {"domain without domains", kDomainAdmin, {L"other.org"}, {}, L"", false},
  };
  for (const auto& c : cases) {
    // Requests accumulate over the windows opened in this loop; without clearing, the second case
    // would count two searches instead of one.
    server.ClearRequests();
    CMailUserStatView& v = Shown(c.type, c.managed);
    EXPECT_EQ(Combo(v), c.combo) << c.name;
    EXPECT_EQ(v.ChosenDomain(), c.chosen) << c.name;
    const auto sent = Requests("13713");
    // Stops the test before sent[0] is read from an empty log. The row count below is 3 for
    // whichever domain is asked, because the scripted reply does not depend on it.
    ASSERT_EQ(sent.size(), c.searches ? 1u : 0u) << c.name;
    EXPECT_EQ(v.Records().size(), c.searches ? 3u : 0u) << c.name;
    if (c.searches) {
      EXPECT_EQ(sent[0].Value("domain"), WideToUtf8(c.chosen)) << c.name;
      EXPECT_EQ(sent[0].Value("startdate"), WideToUtf8(Today(v))) << c.name;
      EXPECT_EQ(sent[0].Value("enddate"), WideToUtf8(Today(v))) << c.name;
    }
  }
}

TEST_F(MailboxStatViewTest, RefreshFillsTheFramesDomainsAndTheComboSearchesButDatesDoNot) {
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"example.com");
  CMailUserStatView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // The frame keeps the names in the server's order, while the combo is sorted; item 0 of the
  // combo is therefore a.net although the server named b.org first.
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"b.org", L"example.com", L"a.net"}));
  // Bob between alice and carol shows a comparison that ignores case: by character code the
  // capital B would come first.
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"alice", L"Bob", L"carol"}));
  size_t searches = Requests("13713").size();
  v.SelectComboItem(kCtlMailStatDomain, 0);
  EXPECT_EQ(Requests("13713").size(), ++searches) << "a domain change searches";
  EXPECT_EQ(Requests("13713").back().Value("domain"), "a.net");
  DateTimeValue d = v.StartPicker().GetTime();
  DateTimeValue earlier = d;
  earlier.day = d.day > 1 ? d.day - 1 : 2;
  if (d.day == 1) earlier.month = d.month > 1 ? d.month - 1 : 1;
  v.StartPicker().PickDate(earlier);
  v.EndPicker().PickDate(earlier);
  EXPECT_EQ(Requests("13713").size(), searches) << "picking dates does not search";
  v.ClickItem(kCtlMailStatSearch);
  ASSERT_EQ(Requests("13713").size(), ++searches);
  wchar_t day[16];
  std::swprintf(day, 16, L"%04d-%02d-%02d", earlier.year, earlier.month, earlier.day);
  EXPECT_EQ(Requests("13713").back().Value("startdate"), WideToUtf8(day));
  // the end picker no longer reaches before the start
  DateTimeValue low, high;
  v.EndPicker().GetRange(low, high);
  EXPECT_EQ(std::make_tuple(low.year, low.month, low.day),
            std::make_tuple(earlier.year, earlier.month, earlier.day));
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.StartDate(), Today(v)) << "Refresh puts both pickers back at today";
  EXPECT_EQ(v.EndDate(), Today(v));
}

TEST_F(MailboxStatViewTest, FailuresKeepTheComboAndEmptyTheList) {
  CMailUserStatView& v = Shown();
  ASSERT_EQ(v.Records().size(), 3u);
  // a refused or unanswered domain list changes nothing
  server.SetReply("10315", StandInReply(StandInRefusalReply("failure")));
  EXPECT_FALSE(v.Refresh());
  // Taking the boxes also clears them, so each step below counts only its own message.
  EXPECT_EQ(TakeBoxIds().size(), 1u);
  server.FailRequest(StandInFault{});
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrNoResponse});
  EXPECT_EQ(Combo(v).size(), 3u);
  EXPECT_EQ(v.Records().size(), 3u);
  // a refused search leaves no rows
  Domains({"example.com"});
  server.SetReply("13713", StandInReply(StandInRefusalReply("failure")));
  // Refresh answers for the domain list alone. The search it starts afterwards was refused, which
  // shows as one message and an emptied list, not as a false result.
  EXPECT_TRUE(v.Refresh()) << "the domains were read";
  EXPECT_EQ(TakeBoxIds().size(), 1u);
  EXPECT_TRUE(v.Records().empty());
  EXPECT_EQ(v.List().GetItemCount(), 0);
  // a reply without the list is an empty list, no message
  server.SetReply("13713", StandInReply(StandInSuccessReply("<other/>")));
  EXPECT_TRUE(v.Search());
  EXPECT_TRUE(TakeBoxIds().empty());
}

TEST_F(MailboxStatViewTest, SortChoiceIsSharedByEveryConnectionsView) {
  // The byte counts sort differently as text and as numbers: 1048576, 2048, 5 as text, but 5,
  // 2048, 1048576 as numbers. The shown values divide by 1024, so 2048 gives 2.00 KB and 1048576
  // gives 1.00 MB.
  Stats({Row("carol", "example.com", 3, "5"), Row("alice", "example.com", 10, "1048576"),
         Row("Bob", "example.com", 7, "2048")});
  CMailUserStatView& first = Shown();
  EXPECT_EQ(Names(first), (std::vector<std::wstring>{L"alice", L"Bob", L"carol"}));
  // A click on the column already sorted flips its direction; a click on another column starts
  // ascending.
  first.OnColumnClick(0);
  EXPECT_EQ(Names(first), (std::vector<std::wstring>{L"carol", L"Bob", L"alice"}));
  first.OnColumnClick(2);  // bytes as numbers, ascending on a new column
  EXPECT_EQ(Column(first, 2), (std::vector<std::wstring>{L"5 B", L"2.00 KB", L"1.00 MB"}));
  CMailUserStatView& second = Shown();
  EXPECT_EQ(Names(second), (std::vector<std::wstring>{L"carol", L"Bob", L"alice"}))
      << "a new view sorts as the last one was left";
  // The second view flips the direction it inherited from the first, so its rows now run alice,
  // Bob, carol by falling bytes. The find checks rely on that order: "b" is row 1, and "A",
  // searched from row 2, is found at row 0.
  second.OnColumnClick(2);
  EXPECT_FALSE(CMailUserStatView::SortState().ascending);
  // type-ahead ignores case and wraps; an unknown prefix finds nothing
  EXPECT_EQ(second.OnFindItem(0, L"b"), 1);
  EXPECT_EQ(second.OnFindItem(2, L"A"), 0) << "wraps from the last row";
  EXPECT_EQ(second.OnFindItem(0, L"zz"), -1);
}

TEST_F(MailboxStatViewTest, ViewSendsTheDetailRequestAndOpensTheSheetOnlyOnAReply) {
  Stats({Row("alice", "example.com", 1), Row("bob", "", 2), Row("carol", "example.com", 3)});
  CMailUserStatView& v = Shown();
  const StandInStatItems visit = {
      {{"timestamp", "1700000000"}, {"clientip", "192.0.2.1"}, {"type", "IMAP4"}, {"result", "OK"}},
      {{"timestamp", "1700000100"}, {"clientip", "192.0.2.2"}}};
  const StandInStatItems send = {{{"timestamp", "5"}, {"local", "2"}, {"remote", "1"}}};
  // The folder name is sent in IMAP's modified UTF-7 and must reach the third page decoded, as the
  // three UTF-16 units checked in the handler.
  const StandInStatItems recv = {{{"timestamp", "6"}, {"remote", "1"}, {"folder", "&ZeVnLIqe-"}}};
  server.SetReply("13718", StandInReply(MailboxDetailReplyText(visit, send, recv)));
  const struct {
    const char* name;
    // Rows sort by name, so alice is row 0 and bob row 1. The user id joins name and domain with
    // "@", and an empty domain leaves the bare name instead of falling back on the chosen
    // example.com.
    int row;
    std::string userid;
  } rows[] = {{"with its domain", 0, "alice@example.com"}, {"without a domain", 1, "bob"}};
  for (const auto& c : rows) {
    v.List().ClearSelection();
    v.List().SelectRow(c.row);
    size_t pages = 0;
    // The handler has to be registered before the click, since it runs when the click opens the
    // sheet. pages remains 0 if no sheet comes up, so the check after the click catches that.
    ui.OnModal([&](CDialog& d) {
      auto& sheet = dynamic_cast<CMailUserStatSheet&>(d);
      EXPECT_EQ(sheet.m_page1.Records().size(), 2u);
      EXPECT_EQ(sheet.m_page1.OnGetDispInfo(0, 1), L"192.0.2.2") << "newest first";
      EXPECT_TRUE(sheet.m_page2.Records().empty()) << "read when first shown";
      // Pages two and three are filled on first activation, so each must be activated before its
      // rows are read. 2 local and 1 remote show as "2/1" in one column.
      sheet.SetActivePage(1);
      sheet.SetActivePage(2);
      EXPECT_EQ(sheet.m_page2.OnGetDispInfo(0, 3), L"2/1");
      EXPECT_EQ(sheet.m_page3.OnGetDispInfo(0, 2), L"Remote");
      EXPECT_EQ(sheet.m_page3.Records()[0].folder, L"\x65E5\x672C\x8A9E");
      pages = 3;
    });
    v.ClickItem(kCtlMailStatView);
    EXPECT_EQ(pages, 3u) << c.name;
    const auto sent = Requests("13718");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Value("userid"), c.userid) << c.name;
    EXPECT_EQ(sent.back().Value("startdate"), WideToUtf8(v.StartDate()));
    EXPECT_EQ(sent.back().Value("enddate"), WideToUtf8(v.EndDate()));
  }
  // refused, unusable or unanswered: a message and no sheet
  const struct {
    const char* name;
    std::function<void()> script;
  } failures[] = {
      {"refused", [&] { server.SetReply("13718", StandInReply(StandInRefusalReply("failure"))); }},
      {"no protocol", [&] {
         StandInReply r("<other/>\r\n");
         r.closeAfter = true;  // the reply ends with the connection
         server.SetReply("13718", r);
       }},
      {"no reply", [&] { server.FailRequest(StandInFault{}); }},
  };
  for (const auto& c : failures) {
    c.script();
    v.ClickItem(kCtlMailStatView);
    EXPECT_FALSE(ui.PendingModalHandlers()) << c.name;
    EXPECT_EQ(TakeBoxIds().size(), 1u) << c.name;
  }
  // two rows chosen: View, a double-click and Enter do nothing
  const size_t sent = Requests("13718").size();
  v.List().SelectRow(0);
  v.List().SelectRow(2);
  v.ClickItem(kCtlMailStatView);
  EXPECT_TRUE(v.PreTranslateMessage(MSG{WM_KEYDOWN, kVkReturn, nullptr}, kCtlMailStatList));
  EXPECT_EQ(Requests("13718").size(), sent);
}

// A NUL in one received mail's sender (mail from outside) stopped the parser there: all
// three pages came up empty with no word. Now only that mail is left out, and the view says so.
TEST_F(MailboxStatViewTest, ANulInOneSenderLeavesOutThatMailAndSaysSo) {
  Stats({Row("alice", "example.com", 1)});
  CMailUserStatView& v = Shown();
  const StandInStatItems visit = {{{"timestamp", "1"}, {"clientip", "192.0.2.1"}}};
  const StandInStatItems send = {{{"timestamp", "2"}, {"local", "1"}}};
  // The length is given explicitly because building the string from the literal alone would stop
  // at the first NUL and send just "spam". The second mail is intact and must survive next to it.
  const StandInStatItems recv = {{{"timestamp", "3"}, {"from", std::string("spam\0mer@x", 11)}},
                                 {{"timestamp", "4"}, {"from", "kept@example.net"}}};
  server.SetReply("13718", StandInReply(MailboxDetailReplyText(visit, send, recv)));
  v.List().SelectRow(0);
  bool shown = false;
  ui.OnModal([&](CDialog& d) {
    auto& sheet = dynamic_cast<CMailUserStatSheet&>(d);
    EXPECT_EQ(sheet.m_page1.Records().size(), 1u);
    sheet.SetActivePage(1);
    sheet.SetActivePage(2);
    EXPECT_EQ(sheet.m_page2.Records().size(), 1u);
    // A failed ASSERT leaves just this lambda, not the test; shown then stays false and the check
    // after the click fails as well.
    ASSERT_EQ(sheet.m_page3.Records().size(), 1u);
    EXPECT_EQ(sheet.m_page3.Records()[0].sender, L"kept@example.net");
    shown = true;
  });
  v.ClickItem(kCtlMailStatView);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrReplyUnshowable});
}

TEST_F(MailboxStatViewTest, DetailPagesKeepTheirSortChoiceAcrossSheets) {
  Stats({Row("alice", "example.com", 1)});
  CMailUserStatView& v = Shown();
  // By time these read a (300), C (200), b (100) from the newest. By address, ignoring case, they
  // read a, b, C; a plain character comparison would put C first.
  const StandInStatItems visit = {{{"timestamp", "100"}, {"clientip", "b"}},
                                  {{"timestamp", "300"}, {"clientip", "a"}},
                                  {{"timestamp", "200"}, {"clientip", "C"}}};
  server.SetReply("13718", StandInReply(MailboxDetailReplyText(visit, {}, {})));
  v.List().SelectRow(0);
  // Reads the cells as displayed, row by row, so the result follows the page's current sort and
  // not the order of the reply.
  auto ips = [](CMailUserStatSheet& s) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(s.m_page1.Records().size()); ++r)
      out.push_back(s.m_page1.OnGetDispInfo(r, 1));
    return out;
  };
  ui.OnModal([&](CDialog& d) {
    auto& s = dynamic_cast<CMailUserStatSheet&>(d);
    EXPECT_EQ(ips(s), (std::vector<std::wstring>{L"a", L"C", L"b"})) << "newest first";
    s.m_page1.OnColumnClick(0);
    EXPECT_EQ(ips(s), (std::vector<std::wstring>{L"b", L"C", L"a"})) << "then oldest first";
    s.m_page1.OnColumnClick(1);
  });
  v.ClickItem(kCtlMailStatView);
  ui.OnModal([&](CDialog& d) {
    auto& s = dynamic_cast<CMailUserStatSheet&>(d);
    EXPECT_EQ(ips(s), (std::vector<std::wstring>{L"a", L"b", L"C"})) << "as the last one was left";
  });
  v.ClickItem(kCtlMailStatView);
  // Both handlers were used, so the sheet really opened twice and the checks inside ran.
  EXPECT_FALSE(ui.PendingModalHandlers());
}

TEST_F(MailboxStatViewTest, ExportReplacesALinkAtTheChosenName) {
  CMailUserStatView& v = Shown();
  ExpectLinksAtTargetReplaced(dir_, "stats.csv", SharedFileMode(),
                              [&](const std::filesystem::path& target) {
                                // One answer per export: the file dialog takes the queued name,
                                // and with none queued it counts as cancelled.
                                ui.fileAnswers.push_back(target.wstring());
                                v.ClickItem(kCtlMailStatExport);
                                EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrMailStatExportDone});
                              });
}

TEST_F(MailboxStatViewTest, ExportWritesTheListAsShownAndReportsTheOutcome) {
  CMailUserStatView& v = Shown();
  const std::filesystem::path file = dir_ / "out" / "stats.csv";
  ui.fileAnswers.push_back(file.wstring());
  v.ClickItem(kCtlMailStatExport);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrMailStatExportDone});
  // Binary, so that CR LF and the byte order mark are compared as written.
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::wstring> headers;
  for (const MailboxStatColumn& c : MailboxStatColumns())
    headers.push_back(LoadStringRes(c.headerId));
  EXPECT_EQ(bytes.str(), MailboxStatCsv(v.Records(), L"example.com", headers));
  // 28 bytes are the 3-byte UTF-8 mark plus 25 characters of heading, up to the "Send" of the
  // third column.
  EXPECT_EQ(bytes.str().substr(0, 28), "\xEF\xBB\xBFName,Send Local Msgs,Send");
  EXPECT_NE(bytes.str().find("\r\nalice@example.com,10,2.00 KB,"), std::string::npos);
  // cancelled: nothing; a folder that does not exist: the failure
  v.ClickItem(kCtlMailStatExport);
  EXPECT_TRUE(TakeBoxIds().empty());
  ui.fileAnswers.push_back((dir_ / "no" / "such" / "x.csv").wstring());
  v.ClickItem(kCtlMailStatExport);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrMailStatExportFailed});
}

TEST_F(MailboxStatViewTest, Keys) {
  CMailUserStatView& v = Shown();
  const MSG esc{WM_KEYDOWN, kVkEscape, nullptr}, enter{WM_KEYDOWN, kVkReturn, nullptr};
  EXPECT_TRUE(v.PreTranslateMessage(esc, kCtlMailStatDomain)) << "Escape is swallowed";
  size_t searches = Requests("13713").size();
  UiTestScope::SendKeys(v, L"Return", kCtlMailStatSearch);
  EXPECT_EQ(Requests("13713").size(), ++searches) << "Enter on Search searches once";
  EXPECT_FALSE(v.PreTranslateMessage(enter, kCtlMailStatDomain));
  // through the keyboard: Enter on the list opens the chosen row, F5 refreshes
  server.SetReply("13718", StandInReply(MailboxDetailReplyText({}, {}, {})));
  v.List().SelectRow(0);
  bool opened = false;
  ui.OnModal([&](CDialog&) { opened = true; });
  v.PressItemKey(kCtlMailStatList, kVkReturn);
  EXPECT_TRUE(opened);
  const size_t domains = Requests("10315").size();
  v.PressItemKey(kCtlMailStatList, kVkF5);
  EXPECT_EQ(Requests("10315").size(), domains + 1);
}

}  // namespace
