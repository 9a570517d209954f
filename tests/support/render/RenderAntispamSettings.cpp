// Renders the anti-spam settings views and host sheets to PNG files: "RBL Setup",
// "Greylisting" and "Online Spam Library" with values, and the filtered/trusted and greylist
// sheets with rows and a sort mark, served by the settings stand-in on loopback.
//   render_antispam_settings <output folder>
#include <filesystem>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/GreyListSheet.h"
#include "admin/antispam/SmtpDynamicSheet.h"
#include "tests/support/antispam/AntispamStandIn.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-antispam-settings");
  StartRenderAdmin(argc, argv, RegisterAntispamArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  AntispamStandIn store;
  server.SetHandler(store.Handler());
  store.SetBlock(
      "<rblrwl><rblcheck>1</rblcheck><rblhost>zen.spamhaus.example;bl.spamcop.example;"
      "b.barracuda.example</rblhost><dblcheck>0</dblcheck><dblhost>dbl.example.org</dblhost>"
      "</rblrwl>");
  store.SetBlock(
      "<greylist><greylist>1</greylist><rejecttime>2</rejecttime><cachetime>6</cachetime>"
      "<retaintime>30</retaintime><starttime>8</starttime><endtime>20</endtime>"
      "<greyhost>1542</greyhost><greyreject>37</greyreject></greylist>");
  store.SetBlock(
      "<online><enable>1</enable><improve>0</improve><version>2026.12.27.1</version>"
      "<lasttime>1798368000</lasttime></online>");
  store.SetList("spam", {{{"ip", "203.0.113.7"}, {"domain", "bulk.example.net"},
                          {"time", "1798360000"}, {"info", "RBL zen.spamhaus.example"}},
                         {{"ip", "198.51.100.23"}, {"domain", "offers.example.com"},
                          {"time", "1798350000"}, {"info", "Too many recipients"}},
                         {{"ip", "192.0.2.99"}, {"domain", "mailer.example.org"},
                          {"time", "1798340000"}, {"info", "Spam score 9.2"}}});
  store.SetList("ham", {{{"ip", "10.1.2.3"}, {"domain", "partner.example.com"},
                         {"time", "1798300000"}},
                        {{"ip", "172.16.5.9"}, {"domain", "branch.example.org"},
                         {"time", "1798200000"}}});
  store.SetList("greylist", {{{"ip", "203.0.113.40"}, {"domain", "news.example.com"},
                              {"time", "1798361000"}},
                             {{"ip", "198.51.100.8"}, {"domain", "shop.example.net"},
                              {"time", "1798362000"}}});
  store.SetList("greycache",
                {{{"ip", "192.0.2.50"}, {"helo", "mx1.example.org"}, {"from", "alice@example.org"},
                  {"to", "bob@example.com"}, {"time", "1798363000"}},
                 {{"ip", "192.0.2.51"}, {"helo", "mail.example.net"}, {"from", "news@example.net"},
                  {"to", "carol@example.com"}, {"time", "1798364000"}}});

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    const std::pair<int, const char*> views[] = {{kNodeRblRwl, "antispam-rbl-setup"},
                                                 {kNodeGreyList, "antispam-greylisting"},
                                                 {kNodeOnlineFilter, "antispam-online-library"}};
    for (const auto& [node, name] : views) {
      child->ShowNode(node);
      child->RefreshCurrentView();
      out.Save(frame, name);
    }
    {
      CSmtpDynamicSheet s(kStrSmtpDynamicCaption, &frame);
      s.Create(&frame);
      s.m_page1.List().SelectRow(0);
      out.Save(s, "antispam-smtp-filtered");
      s.SetActivePage(1);
      s.m_page2.OnColumnClick(2);
      out.Save(s, "antispam-smtp-trusted");
    }
    {
      CGreylistSheet s(kStrGreylistCaption, &frame);
      s.Create(&frame);
      out.Save(s, "antispam-greylist-verified");
      s.SetActivePage(1);
      out.Save(s, "antispam-greylist-waiting");
    }
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
