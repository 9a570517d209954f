// Renders "System Options" with each tab the view builds, read from the stand-in settings
// handler, inside a connection window (build/<preset>/render/system).
#include <filesystem>

#include "admin/shell/LeftView.h"
#include "tests/support/render/RenderOutput.h"
#include "admin/system/AutoShield.h"
#include "admin/system/OptionPagesIds.h"
#include "admin/system/DnsCache.h"
#include "admin/system/Whitelist.h"
#include "tests/system/ListsFixture.h"

namespace {

namespace fs = std::filesystem;

class SystemRender : public ListsFixture {
 protected:
  static fs::path Out() {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    return fs::path(bin ? bin : ".") / "render" / "system";
  }
};

TEST_F(SystemRender, EveryBuiltTab) {
  mainFrame->SetWindowSize(1200, 860);
  CChildFrame& f = *frame;
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeSystemOptions);
  CSystemParaView& v = View(f);
  RenderOutput out(Out());
  struct Tab {
    int index;
    const char* name;
  };
  for (const auto& t : std::vector<Tab>{{0, "basic"},
                                        {1, "store"},
                                        {3, "dns"},
                                        {2, "ipv6"},
                                        {4, "reports"},
                                        {5, "signature"},
                                        {7, "http"},
                                        {9, "admin"},
                                        {6, "ftp"},
                                        {8, "ldap"}}) {
    v.ComboSetCurSel(kCtlSysTab, t.index);
    out.Save(*mainFrame, t.name);
  }
  // an ordinary laptop screen: 1366x768 less a 40-pixel panel
  mainFrame->SetWindowSize(1366, 728);
  v.ComboSetCurSel(kCtlSysTab, 0);
  out.Save(*mainFrame, "basic-1366x728");
  v.ComboSetCurSel(kCtlSysTab, 11);
  out.Save(*mainFrame, "sync-ldap-1366x728");
  mainFrame->SetWindowSize(1200, 860);
  // the database page with each back end chosen
  v.ComboSetCurSel(kCtlSysTab, 10);
  const int radios[] = {2029, 2044, 2030, 2036, 2042};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) v.DatabasePage().CheckDlgButton(radios[j], i == j);
    out.Save(*mainFrame, "database-" + std::to_string(i));
  }
  // the synchronisation page from an LDAP directory (the document's) and from Windows
  v.ComboSetCurSel(kCtlSysTab, 11);
  out.Save(*mainFrame, "sync-ldap");
  v.SyncPage().ClickItem(kCtlSyncAdsi);
  out.Save(*mainFrame, "sync-adsi");
  // the sheets and the dialog the pages open
  lists->SetShield("autoshield",
                   {{"smtp", "203.0.113.7", "password guessing", "1700000000", "1699990000", "12"},
                    {"pop3", "198.51.100.23", "", "1700003600", "1700000000", "5"},
                    {"imap", "192.0.2.200", "too many logins", "1700007200", "1700003600", "31"}});
  lists->SetDns({{"example.com", "mx1.example.com", "1", "3600", "1700000000"},
                 {"example.org", "192.0.2.10", "5", "300", "1700000300"},
                 {"10.2.0.192.in-addr.arpa", "host.example.org", "2", "86400", "1700000600"}});
  {
    CAutoShieldSheet s(kStrAutoShieldCaption, nullptr);
    EXPECT_TRUE(s.Create());
    out.Save(s, "autoshield");
  }
  {
    CDnsCacheSheet s(kStrDnsCacheCaption, nullptr);
    EXPECT_TRUE(s.Create());
    out.Save(s, "dnscache");
  }
  {
    CWhitelistSheet s(kStrWhitelistCaption, nullptr);
    s.m_page1.m_text = L"10.0.0.1;192.168.;172.16.0.0/12";
    EXPECT_TRUE(s.Create());
    out.Save(s, "whitelist");
  }
  {
    CSystemOtherStoreDlg d;
    d.m_id = L"8";
    d.m_directory = L"F:\\store8";
    EXPECT_TRUE(d.Create());
    out.Save(d, "otherstore");
  }
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
