// The filtered and trusted host sheet against the stand-in: the exact requests, the first
// start order, sorting, delete and empty with their failures, and the count cap.
#include <cstdio>

#include "admin/antispam/SmtpDynamicSheet.h"
#include "admin/shell/Globals.h"
#include "tests/antispam/AntispamSettingsFixture.h"
#include "tests/support/ListColumn.h"

namespace {

using W = std::vector<std::wstring>;
using Item = AntispamStandIn::Item;

class SmtpDynamicSheetTest : public AntispamSettingsFixture {
 protected:
  void SetUp() override {
    // The expected times are written out in UTC, so the zone is fixed before a page formats one;
    // tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
    AntispamSettingsFixture::SetUp();
    // Both sort states are static and outlive the sheet, so they are set back here. Column 0 with
    // ascending false means the IP column, descending.
    CSmtpDynamicPage1::SortState() = {0, false};
    CSmtpDynamicPage2::SortState() = {0, false};
    // The times 100, 2000000000 and 30 order differently as text and as numbers. Two domains
    // differ only in case, and two entries have no "info", so their cells must come out empty.
    store.SetList("spam", {{{"ip", "9.1.1.1"}, {"domain", "b.com"}, {"time", "100"}, {"info", "x"}},
                           {{"ip", "10.0.0.1"}, {"domain", "A&B.com"}, {"time", "2000000000"}},
                           {{"ip", "10.0.0.10"}, {"ipgeo", "zz"}, {"domain", "a&b.com"}, {"time", "30"}}});
    store.SetList("ham", {{{"ip", "1.2.3.4"}, {"domain", "h.org"}, {"time", "5"}, {"info", "no"}}});
  }
  // Runs the sheet modally; the handler sees it built, with page 1 shown.
  void Run(std::function<void(CSmtpDynamicSheet&)> handler) {
    // The handler is registered before the sheet is opened, since OpenSmtpDynamicSheet returns
    // only after the sheet is closed. The Cancel click after the handler is what ends it.
    ui.OnModal<CSmtpDynamicSheet>([handler](CSmtpDynamicSheet& s) {
      handler(s);
      s.ClickItem(IDCANCEL);
    });
    OpenSmtpDynamicSheet(nullptr);
  }
};

TEST_F(SmtpDynamicSheetTest, ListsPage1FirstAndPage2OnlyWhenShown) {
  Child();
  Run([&](CSmtpDynamicSheet& s) {
    EXPECT_EQ(s.GetWindowText(), L"SMTP Dynamic ");
    EXPECT_EQ(s.GetDlgItemText(IDOK), L"OK");
    EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
    // A missing Apply button and a hidden one both pass; visibility is asked only when the item
    // exists.
    EXPECT_FALSE(s.HasItem(ID_APPLY_NOW) && s.IsItemVisible(ID_APPLY_NOW));
    // Opening the sheet reads the first page's list alone; the ham request must wait for its tab.
    EXPECT_EQ(Bodies("13920"), (std::vector<std::string>{"<type>spam</type>\r\n"}));
    auto& p1 = s.m_page1;
    // IP descending as text: "9..." before "10..."
    EXPECT_EQ(Column(p1, 0), (W{L"9.1.1.1", L"10.0.0.10", L"10.0.0.1"}));
    EXPECT_EQ(Column(p1, 1), (W{L"b.com", L"a&b.com", L"A&B.com"}));
    EXPECT_EQ(Column(p1, 3), (W{L"x", L"", L""}));
    EXPECT_EQ(p1.OnGetDispInfo(0, 2), L"1970/01/01 00:01:40");  // TZ=UTC date -d @100
    // There are three entries, so row 5 is out of range and gives an empty text.
    EXPECT_EQ(p1.OnGetDispInfo(5, 0), L"");
    // time ascending as numbers, then descending
    p1.List().ClickColumn(2);
    // The times in this order are 30, 100 and 2000000000; compared as text, 30 would come last.
    EXPECT_EQ(Column(p1, 0), (W{L"10.0.0.10", L"9.1.1.1", L"10.0.0.1"}));
    p1.List().ClickColumn(2);
    EXPECT_EQ(Column(p1, 0), (W{L"10.0.0.1", L"9.1.1.1", L"10.0.0.10"}));
    EXPECT_TRUE(s.SetActivePage(1));
    EXPECT_EQ(Bodies("13920").size(), 2u);
    EXPECT_EQ(Bodies("13920")[1], "<type>ham</type>\r\n");
    EXPECT_EQ(Column(s.m_page2, 0), (W{L"1.2.3.4"}));
    EXPECT_EQ(s.m_page2.OnGetDispInfo(0, 3), L"") << "the trusted page has no information";
  });
  // The state is read after the sheet is gone: two clicks on the time column left it descending.
  EXPECT_EQ(CSmtpDynamicPage1::SortState().column, 2);
  EXPECT_FALSE(CSmtpDynamicPage1::SortState().ascending);
  EXPECT_EQ(CSmtpDynamicPage2::SortState().column, 0) << "each page class sorts on its own";
  Run([&](CSmtpDynamicSheet&) {});
  // The three requests are spam and ham from the first sheet and spam from the second.
  EXPECT_EQ(Bodies("13920").size(), 3u) << "a sheet never shown its second tab reads one list";
}

TEST_F(SmtpDynamicSheetTest, DeleteAndEmptyBytesAndFailures) {
  Child();
  Run([&](CSmtpDynamicSheet& s) {
    auto& p1 = s.m_page1;
    p1.OnDelete();
    EXPECT_TRUE(Requests("13911").empty()) << "nothing selected, nothing sent";
    p1.List().SelectRow(1);  // 10.0.0.10, a&b.com
    p1.OnDelete();
    ASSERT_EQ(Bodies("13911").size(), 1u);
    EXPECT_EQ(Bodies("13911")[0],
              "<type>spam</type>\r\n<item><ip>10.0.0.10</ip><domain>a&amp;b.com</domain></item>");
    EXPECT_EQ(Column(p1, 0), (W{L"9.1.1.1", L"10.0.0.1"}));
    EXPECT_EQ(store.List("spam").size(), 2u);
    // a refused delete or empty keeps every row
    server.QueueAny(StandInRefusalReply("Disk full"));
    // The queued refusal answers whichever request comes next, so it is set directly before the
    // action it is meant for.
    p1.List().SelectRow(0);
    p1.OnDelete();
    server.QueueAny(StandInRefusalReply("Disk full"));
    p1.OnEmpty();
    EXPECT_EQ(Column(p1, 0), (W{L"9.1.1.1", L"10.0.0.1"}));
    EXPECT_EQ(TakeBoxes(), (W{L"Disk full", L"Disk full"}));
    s.m_page1.OnEmpty();
    EXPECT_EQ(Bodies("13916").back(), "<type>spam</type>\r\n");
    EXPECT_EQ(p1.List().GetItemCount(), 0);
    EXPECT_TRUE(store.List("spam").empty());
    // The single 13920 is the read at opening; the rows are removed locally after the server
    // agrees, so the list is not fetched again.
    EXPECT_TRUE(Requests("13920").size() == 1) << "no re-read after an action";
  });
}

TEST_F(SmtpDynamicSheetTest, SortStateSharedAcrossServersAndHugeCount) {
  StandInServer other;
  AntispamStandIn otherStore;
  ASSERT_TRUE(StartStandIn(other));
  // The second server answers the list request itself and leaves all other codes to its own store,
  // so nothing is shared with the first server.
  other.SetHandler([&](const StandInRequest& r) -> StandInReply {
    if (r.code == "13920")
      return StandInSuccessReply(
          "<spam><count>4000000000</count><item><ip>7.7.7.7</ip><time>-1</time></item>"
          "<item><ip>8.8.8.8</ip><time>99999999999</time></item></spam>");
    return otherStore.Handle(r);
  });
  // The second port needs its own fingerprint entry, added before OpenChild connects to it.
  portPins.pins.emplace_back(other.Port(), other.Fingerprint());
  Child();
  Run([&](CSmtpDynamicSheet& s) { s.m_page1.List().ClickColumn(1); });
  OpenChild(other.Port(), L"admin", 1);
  Run([&](CSmtpDynamicSheet& s) {
    EXPECT_EQ(CSmtpDynamicPage1::SortState().column, 1) << "the sort outlives the sheet";
    EXPECT_TRUE(CSmtpDynamicPage1::SortState().ascending);
    auto& e = s.m_page1.Entries();
    ASSERT_EQ(e.size(), 2u);
    // The reply announces 4000000000 entries but holds two. The announced count may guide how much
    // is reserved only up to the cap, since it is just a number in the reply.
    EXPECT_LE(e.capacity(), kMaxReservedItems);
    s.m_page1.List().ClickColumn(2);
    // The click starts ascending, so -1 comes before 99999999999. Read as unsigned, -1 would be
    // the largest value and the rows would swap.
    EXPECT_EQ(Column(s.m_page1, 0), (W{L"7.7.7.7", L"8.8.8.8"})) << "times are signed 64-bit";
    EXPECT_EQ(s.m_page1.OnGetDispInfo(0, 2), L"") << "before 1970 shows nothing";
    // TZ=UTC date -d @99999999999: no 2038 clamp
    EXPECT_EQ(s.m_page1.OnGetDispInfo(1, 2), L"5138/11/16 09:46:39");
  });
  // The handler refers to otherStore, a local of this test, so the server is stopped before the
  // locals go out of scope.
  other.Stop();
}

}  // namespace
