// The traffic chart view against scripted 12113 replies: the request of each choice, the bars
// handed to the graph control, and a failure keeping the previous chart.
#include <QApplication>

#include "admin/monitoring/ServiceStatIds.h"
#include "admin/monitoring/TrafficChartView.h"
#include "admin/shell/RecordListView.h"
#include "tests/monitoring/MonitoringFixture.h"

namespace {

class TrafficChartViewTest : public MonitoringFixture {
 protected:
  void Reply(const std::string& stat) {
    server.SetReply("12113", StandInReply(StandInSuccessReply(stat)));
  }
  CSystemFlowView& Shown() {
    CChildFrame& f = OpenFrame();
    f.ShowNode(kNodeTrafficChart);
    auto* v = dynamic_cast<CSystemFlowView*>(f.GetNodeView(kNodeTrafficChart));
    EXPECT_NE(v, nullptr);
    return *v;
  }
};

TEST_F(TrafficChartViewTest, ChoicesToRequestsAndBars) {
  Reply("<stat><queue><days>0</days><msgs>150</msgs></queue></stat>");
  CSystemFlowView& v = Shown();
  auto sent = Requests("12113");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("parameter"), "7");
  EXPECT_EQ(sent[0].Value("view"), "0");
  EXPECT_EQ(v.Chart().Bars().size(), 24u);
  EXPECT_EQ(v.Chart().RangeMax(), 100);
  EXPECT_EQ(v.Chart().Step(), 10);

  v.SelectComboItem(kCtlFlowKind, 4);  // messages of the queue
  v.SelectComboItem(kCtlFlowPeriod, 1);
  sent = Requests("12113");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].Value("parameter"), "512");
  EXPECT_EQ(sent[2].Value("view"), "1");
  ASSERT_EQ(v.Chart().Bars().size(), 30u);
  EXPECT_EQ(v.Chart().Bars()[29].value, 150);
  EXPECT_EQ(v.Chart().Bars()[29].colour, COLORREF(0xE4A63A));
  EXPECT_EQ(v.Chart().RangeMax(), 200);
  EXPECT_EQ(v.Chart().Step(), 20);

  // failures keep the chart
  server.SetReply("12113", StandInReply(StandInRefusalReply("failure")));
  v.Refresh();
  EXPECT_EQ(ui.Boxes().size(), 1u);
  ui.ClearBoxes();
  Reply("<other/>");
  v.Refresh();
  EXPECT_TRUE(ui.Boxes().empty());
  ASSERT_EQ(v.Chart().Bars().size(), 30u);
  EXPECT_EQ(v.Chart().Bars()[29].value, 150);

  EXPECT_TRUE(v.PreTranslateMessage(MSG{WM_KEYDOWN, kVkReturn, nullptr}));
  EXPECT_TRUE(v.PreTranslateMessage(MSG{WM_KEYDOWN, kVkEscape, nullptr}));
  EXPECT_FALSE(v.PreTranslateMessage(MSG{WM_KEYDOWN, 'A', nullptr}));
}

// The chart takes the view's width and height, ending as far from the view's right edge as
// the fields start from its left one, on a wide frame and on a laptop's.
TEST_F(TrafficChartViewTest, TheChartReachesTheViewsRightMargin) {
  Reply("<stat><smtp><days>0</days><connect>150</connect></smtp></stat>");
  mainFrame->ShowWindow(true);
  CChildFrame& f = OpenFrame();
  f.MaximizeChild();
  f.ShowNode(kNodeTrafficChart);
  auto* v = dynamic_cast<CSystemFlowView*>(f.GetNodeView(kNodeTrafficChart));
  ASSERT_NE(v, nullptr);
  for (auto [width, height] : {std::pair{1600, 900}, {1280, 800}, {900, 600}}) {
    mainFrame->SetWindowSize(width, height);
    QApplication::processEvents();
    const CRect view = v->GetClientRect();
    const CRect chart = v->GetItemRect(kCtlFlowChart);
    const CRect label = v->GetItemRect(kCtlFlowKindLabel);
    const std::string at = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_EQ(chart.left, label.left) << at;
    EXPECT_EQ(view.Width() - chart.right, chart.left) << at << ": the right margin as the left";
    EXPECT_GT(chart.Height(), 250) << at;
    EXPECT_LE(chart.bottom, view.bottom) << at;
  }
}

}  // namespace
