// The traffic chart view against scripted 12113 replies: the request of each choice, the bars
// handed to the graph control, and a failure keeping the previous chart.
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

}  // namespace
