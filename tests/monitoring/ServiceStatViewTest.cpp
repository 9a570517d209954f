// The per-service statistics view against scripted 12115 replies: all eleven groups, what a
// day's reply fills, failures leaving the tree empty, and what refreshes it.
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/monitoring/ServiceStatView.h"
#include "admin/shell/RecordListView.h"
#include "tests/monitoring/MonitoringFixture.h"

namespace {

class ServiceStatViewTest : public MonitoringFixture {
 protected:
  void Reply(const std::string& stat) {
    server.SetReply("12115", StandInReply(StandInSuccessReply(stat)));
  }
  // Showing the node is what loads the view: no Refresh is called here, yet one 12115 request is
  // logged afterwards. The caller gets the frame back through f, for firing the frame's timer.
  CSystemStaticsView& Shown(CChildFrame*& f) {
    f = &OpenFrame();
    f->ShowNode(kNodeServiceStats);
    auto* v = dynamic_cast<CSystemStaticsView*>(f->GetNodeView(kNodeServiceStats));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // heading -> (caption, value) rows, in tree order.
  static std::vector<std::pair<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>>
  TreeRows(CSystemStaticsView& v) {
    std::vector<std::pair<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>> out;
    CTreeListCtrl& t = v.Tree();
    // Top-level items are the headings and their children the counter rows, so walking siblings at
    // both levels keeps the order on screen.
    for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextSiblingItem(h)) {
      out.push_back({t.GetItemText(h, 0), {}});
      EXPECT_TRUE(t.IsExpanded(h)) << "heading expanded";
      for (HTREEITEM c = t.GetChildItem(h); c; c = t.GetNextSiblingItem(c))
        out.back().second.push_back({t.GetItemText(c, 0), t.GetItemText(c, 1)});
    }
    return out;
  }
};

TEST_F(ServiceStatViewTest, ElevenGroupsFromADaysReply) {
  Reply("<stat><smtp><connect>12</connect><sendbytes>1048576</sendbytes></smtp>"
        "<queue><loop>3</loop><time>1</time></queue></stat>");
  CChildFrame* f = nullptr;
  CSystemStaticsView& v = Shown(f);
  auto rows = TreeRows(v);
  // Has to stop the test here, because the indexes below reach rows[10].
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0].first, L"SMTP Statistics");
  EXPECT_EQ(rows[8].first, L"Secrue FTP Statistics");
  EXPECT_EQ(rows[10].first, L"Mail Queue Statistics");
  ASSERT_EQ(rows[0].second.size(), 6u);
  EXPECT_EQ(rows[0].second[0], std::make_pair(std::wstring(L"number of attempt connections"),
                                              std::wstring(L"12")));
  // 1048576 is 1024 times 1024, so the byte row reads 1.00 MB, while plain counts such as the 12
  // above stay unscaled.
  EXPECT_EQ(rows[0].second[4].second, L"1.00 MB");
  EXPECT_EQ(rows[1].second[0].second, L"0");
  EXPECT_EQ(rows[10].second.size(), 14u);
  EXPECT_EQ(rows[10].second[10], std::make_pair(std::wstring(L"number of looped messages"),
                                                std::wstring(L"3")));
  const auto sent = Requests("12115");
  ASSERT_EQ(sent.size(), 1u);
  // The expected date comes from the picker instead of the clock, so the check compares the
  // request with what the view shows. Digits and hyphens alone are copied from wide to narrow, ten
  // characters.
  const DateTimeValue d = v.Date().GetTime();
  wchar_t today[16];
  std::swprintf(today, 16, L"%04d-%02d-%02d", d.year, d.month, d.day);
  EXPECT_EQ(sent[0].Value("date"), std::string(today, today + 10));

  // A day with fewer services shows zeros, not the previous day's counts.
  Reply("<stat><pop3><connect>4</connect></pop3></stat>");
  ASSERT_TRUE(v.Refresh());
  rows = TreeRows(v);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0].second[0].second, L"0");
  // Group 3 is the one fed by pop3; the smtp count of 12 from the first reply is back to 0.
  EXPECT_EQ(rows[3].second[0].second, L"4");
  // a refresh scrolls to the top and selects nothing
  EXPECT_EQ(v.Tree().GetSelectedItem(), nullptr);
}

TEST_F(ServiceStatViewTest, FailuresLeaveTheTreeEmpty) {
  Reply("<stat><smtp><connect>1</connect></smtp></stat>");
  CChildFrame* f = nullptr;
  CSystemStaticsView& v = Shown(f);
  ASSERT_EQ(TreeRows(v).size(), 11u);
  const struct {
    const char* name;
    std::function<void()> script;
    // Tells whether the failure is announced: a reply with no stat element empties the tree
    // without a message.
    bool box;
  } cases[] = {
      {"refused", [&] { server.SetReply("12115", StandInReply(StandInRefusalReply("failure"))); },
       true},
      {"lost connection", [&] {
         server.SetReply("12115", StandInReply(StandInRefusalReply("1007")));
       }, true},
      {"no reply", [&] {
         Reply("");
         server.FailRequest(StandInFault{});
       }, true},
      {"no stat", [&] { Reply("<other/>"); }, false},
  };
  for (const auto& c : cases) {
    c.script();
    // Refresh returns true for failures too, so the empty tree and the box count carry the result.
    EXPECT_TRUE(v.Refresh()) << c.name;
    EXPECT_EQ(v.Tree().GetCount(), 0) << c.name;
    EXPECT_EQ(ui.Boxes().size(), c.box ? 1u : 0u) << c.name;
    ui.ClearBoxes();
    // A good reply after each failure must fill the tree again, so no case leaves the connection
    // unusable for the next.
    Reply("<stat><smtp><connect>1</connect></smtp></stat>");
    ASSERT_TRUE(v.Refresh());
    ASSERT_EQ(TreeRows(v).size(), 11u) << "reconnected after " << c.name;
  }
}

TEST_F(ServiceStatViewTest, DateChangeAndF5RefreshButTheTimerDoesNot) {
  Reply("<stat/>");
  CChildFrame* f = nullptr;
  CSystemStaticsView& v = Shown(f);
  size_t sent = Requests("12115").size();
  const DateTimeValue today = v.Date().GetTime();
  DateTimeValue earlier = today;
  earlier.day = today.day > 1 ? today.day - 1 : 2;
  if (today.day == 1) earlier.month = today.month > 1 ? today.month - 1 : 1;
  // Picking a date sends a request at once, without a search button.
  v.Date().PickDate(earlier);
  EXPECT_EQ(Requests("12115").size(), ++sent);
  v.OnTreeKeyDown(kVkF5);
  EXPECT_EQ(Requests("12115").size(), ++sent);
  // Enter and the auto-refresh timer leave the total as it is; F5 raised it by one.
  v.OnTreeKeyDown(kVkReturn);
  EXPECT_EQ(Requests("12115").size(), sent);
  ui.FireTimer(f, kAutoRefreshTimer);
  EXPECT_EQ(Requests("12115").size(), sent);

  // The picker reaches back 90 days and ends today.
  DateTimeValue low, high;
  v.Date().GetRange(low, high);
  // Folding each date into one number compares the three parts at once: month 3, day 5 adds 305 to
  // the year times 10000.
  EXPECT_EQ(high.year * 10000 + high.month * 100 + high.day,
            today.year * 10000 + today.month * 100 + today.day);
}

}  // namespace
