// Every settings view of admin against the demo handlers on a fresh folder: it opens without
// a message, its Apply on the demo's first document passes the view's own checks and is
// accepted, and a view of a new window reads back what the first one changed.
#include "DemoFrameFixture.h"
#include "SettingsViews.h"

namespace {

class DemoSettingsViews : public DemoFrameFixture {
 protected:
  void SetUp() override {
    InitSocketLibrary();
    demoFolder = MakeDemoFolder();
    PrepareFolder("demo-views", RegisterSettingsViewAreas);
    StartDemo();
  }
};

TEST_F(DemoSettingsViews, EachViewOpensAndAppliesItsFirstDocument) {
  std::vector<SettingsViewNode> nodes = TransferSettingsNodes();
  for (auto more : {SystemSettingsNodes(), AntispamSettingsNodes()})
    nodes.insert(nodes.end(), more.begin(), more.end());
  CChildFrame& f = Open();
  for (const auto& [node, name] : nodes) {
    f.ShowNode(node);
    CWnd* view = f.GetNodeView(node);
    ASSERT_NE(view, nullptr) << name;
    f.RefreshCurrentView();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{}) << name << " opened with a message";
    bool applied = false;
    EXPECT_TRUE(ApplyTransferView(view, applied) || ApplySystemView(view, applied) ||
                ApplyAntispamView(view, applied))
        << name << ": no view class";
    EXPECT_TRUE(applied) << name;
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{}) << name << " applied with a message";
  }
}

TEST_F(DemoSettingsViews, TheServiceListShowsEveryService) {
  CChildFrame& f = Open();
  for (const auto& [node, name] : ListViewNodes()) {
    f.ShowNode(node);
    CWnd* view = f.GetNodeView(node);
    ASSERT_NE(view, nullptr) << name;
    f.RefreshCurrentView();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{}) << name << " opened with a message";
    EXPECT_EQ(ListViewRows(view), 13) << name;  // every service the view names; not "msms"
  }
}

TEST_F(DemoSettingsViews, AChangeShowsInANewWindow) {
  ASSERT_TRUE(ApplySmtpMaxRecipients(Open(), L"77"));
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{});
  std::wstring value;
  ASSERT_TRUE(ReadSmtpMaxRecipients(Open(), value));
  EXPECT_EQ(value, L"77");
}

}  // namespace
