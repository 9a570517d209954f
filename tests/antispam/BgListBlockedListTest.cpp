// The auto-block page's "Blocked list" against the system options area's auto-shield sheet
// and its module-141 stand-in: the sheet lists the auto-block list, not the auto-shield one.
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "admin/shell/BlockedList.h"
#include "admin/system/AutoShield.h"
#include "admin/system/SystemArea.h"
#include "tests/antispam/AntispamSettingsFixture.h"
#include "tests/support/settings/SystemStandIn.h"

namespace {

// Joins two areas for one test: the anti-spam view supplies the button, the system area supplies
// the sheet it opens. The link between them is the opener function set here.
class BgListBlockedList : public AntispamSettingsFixture {
 protected:
  // The base runs first because it starts the server and installs the store's handler, which the
  // last line replaces.
  void SetUp() override {
    AntispamSettingsFixture::SetUp();
    RegisterSystemForms();
    SetBlockedListOpener(OpenAutoShieldSheet);
    server.SetHandler(lists.Handler());
  }
  void TearDown() override {
    // The opener outlives the fixture, so it is cleared before the base takes the windows down.
    SetBlockedListOpener({});
    AntispamSettingsFixture::TearDown();
  }
  // Wraps the store's handler, which exists by now because base members are constructed first.
  SystemListsStandIn lists{store.Handler()};
};

TEST_F(BgListBlockedList, OpensTheAutoBlockList) {
  // Two rows here and one in the other list, so the row count alone tells which list was shown.
  lists.SetShield("autoblock", {{"smtp", "192.0.2.9", "", "1", "1", "1"},
                                {"smtp", "192.0.2.10", "", "1", "1", "1"}});
  lists.SetShield("autoshield", {{"pop3", "198.51.100.1", "", "1", "1", "1"}});
  CChildFrame& f = Child();
  f.SwitchView(kNodeBgList);
  auto* v = dynamic_cast<CBgListSetupView*>(f.GetNodeView(kNodeBgList));
  ASSERT_NE(v, nullptr);
  std::wstring caption;
  int rows = -1;
  // Registered before the click, because the sheet runs modally inside it and can only be
  // inspected while open.
  ui.OnModal<CAutoShieldSheet>([&](CAutoShieldSheet& s) {
    caption = s.GetWindowText();
    rows = s.m_page1.List().GetItemCount();
  });
  v->Page5().ClickItem(kCtlAbBlockedList);
  EXPECT_EQ(caption, L"Auto Shield");
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(lists.Bodies(), std::vector<std::string>{"<type>autoblock</type>\r\n"});
  EXPECT_FALSE(v->IsModified()) << "nothing on the page changes";
}

}  // namespace
