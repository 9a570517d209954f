// The online spam library view: block -> screen -> exact 13914 bytes, "lasttime" shown as a
// local time and sent back as read, no "version" sent, no "smtpoption" fallback, and the
// clean start.
#include "admin/antispam/OnlineFilterView.h"
#include "admin/shell/Globals.h"
#include "tests/antispam/AntispamSettingsFixture.h"

namespace {

// Pins the time zone and the date format before the base fixture starts, because the view turns
// the "lasttime" seconds into local text and the expected strings would otherwise depend on the
// machine. Shown switches the frame to the view's node, which is what triggers the read, while
// GetNodeView alone leaves the view unread.
class OnlineFilterViewTest : public AntispamSettingsFixture {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the zone just set.
    tzset();
    DateTimeFormat = L"%Y/%m/%d %H:%M:%S";
    AntispamSettingsFixture::SetUp();
  }
  COnlineFilterView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeOnlineFilter);
    auto* v = dynamic_cast<COnlineFilterView*>(f.GetNodeView(kNodeOnlineFilter));
    // ASSERT_NE can only be used in a function returning void, so a method that returns a
    // reference has to use EXPECT_NE.
    EXPECT_NE(v, nullptr);
    return *v;
  }
};

TEST_F(OnlineFilterViewTest, BlockToScreenToWrite) {
  struct Case {
    const char* name;
    std::string block;
    bool smtpOption;
    std::wstring version, shownTime;
    bool enabled;
    std::string written;
  };
  // 2000000000 seconds is 2033/05/18 03:33:20 in UTC. A time that is not a plain number, such as
  // "-5 x", shows as blank but is written back unchanged, so the view must keep the raw text
  // beside the displayed one. Missing flags are written as 0.
  const Case cases[] = {
      {"full", "<online><enable>1</enable><improve>1</improve><version>v&amp;2</version>"
               "<lasttime>2000000000</lasttime></online>",
       false, L"v&2", L"2033/05/18 03:33:20", true,
       "<online>\r\n<enable>1</enable>\r\n<improve>1</improve>\r\n<lasttime>2000000000</lasttime>\r\n</online>\r\n"},
      {"off, odd time kept as read", "<online><enable>0</enable><lasttime>-5 x</lasttime></online>",
       false, L"", L"", false,
       "<online>\r\n<enable>0</enable>\r\n<improve>0</improve>\r\n<lasttime>-5 x</lasttime>\r\n</online>\r\n"},
      {"under smtpoption: not read", "<online><enable>1</enable><lasttime>9</lasttime></online>",
       true, L"", L"", false,
       "<online>\r\n<enable>0</enable>\r\n<improve>0</improve>\r\n<lasttime></lasttime>\r\n</online>\r\n"},
  };
  for (const auto& c : cases) {
    store.UseSmtpOption(c.smtpOption);
    store.SetBlock(c.block);
    CChildFrame& f = Child();
    COnlineFilterView& v = Shown(f);
    EXPECT_EQ(v.GetDlgItemText(kCtlOnlineVersion), c.version) << c.name;
    EXPECT_EQ(v.GetDlgItemText(kCtlOnlineLastTime), c.shownTime) << c.name;
    EXPECT_EQ(v.IsItemEnabled(kCtlOnlineImprove), c.enabled) << c.name;
    EXPECT_EQ(v.IsItemEnabled(kCtlOnlineLastTime), c.enabled) << c.name;
    EXPECT_FALSE(v.IsModified()) << c.name;
    // Two clicks return the box to its old state but still mark the view as modified: the flag
    // records that an edit took place, not that a value differs. Apply then writes the values as
    // they were read.
    v.ClickItem(kCtlOnlineEnable);
    v.ClickItem(kCtlOnlineEnable);
    EXPECT_TRUE(v.IsModified()) << c.name;
    ASSERT_TRUE(v.Apply()) << c.name;
    EXPECT_EQ(Bodies("13914").back(), c.written) << c.name;
    store.UseSmtpOption(false);
  }
}

TEST_F(OnlineFilterViewTest, EnableRuleMissingTimeAndCleanStart) {
  store.SetBlock("<online><enable>0</enable><lasttime>100</lasttime></online>");
  CChildFrame& f = Child();
  // Fetched without switching to the node, so no read has happened yet.
  auto& v = *dynamic_cast<COnlineFilterView*>(f.GetNodeView(kNodeOnlineFilter));
  EXPECT_FALSE(v.IsModified()) << "the view starts clean";
  EXPECT_FALSE(v.HasReadOnce());
  EXPECT_TRUE(v.IsItemEnabled(kCtlOnlineImprove)) << "enabled until the first read";
  // a failed first read: still clean, so leaving writes nothing
  server.QueueAny(StandInRefusalReply("Disk full"));
  Shown(f);
  EXPECT_FALSE(v.HasReadOnce());
  EXPECT_FALSE(v.IsModified());
  TakeBoxes();
  // Reset reads the block again, this time with a usable reply. Its enable of 0 is what now
  // disables the improve box.
  v.OnReset();
  EXPECT_TRUE(v.HasReadOnce());
  EXPECT_FALSE(v.IsItemEnabled(kCtlOnlineImprove));
  v.ClickItem(kCtlOnlineEnable);
  EXPECT_TRUE(v.IsItemEnabled(kCtlOnlineImprove));
  EXPECT_TRUE(v.IsItemEnabled(kCtlOnlineVersion));
  EXPECT_TRUE(v.IsModified());
  // a block without "lasttime" leaves the edit and sends the time last read
  store.SetBlock("<online><enable>1</enable></online>");
  v.OnReset();
  // 100 seconds after the start of 1970 is 00:01:40. The text comes from the earlier read, since
  // the new block holds no time.
  EXPECT_EQ(v.GetDlgItemText(kCtlOnlineLastTime), L"1970/01/01 00:01:40");
  v.ClickItem(kCtlOnlineImprove);
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(Bodies("13914").back(),
            "<online>\r\n<enable>1</enable>\r\n<improve>1</improve>\r\n<lasttime>100</lasttime>\r\n</online>\r\n");
  EXPECT_EQ(Bodies("13914").back().find("version"), std::string::npos);
}

}  // namespace
