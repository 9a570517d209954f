// Renders the SMTP filter options and the bad and good list view with each of its five tabs to
// PNG files, served by the anti-spam settings stand-in on loopback.
//   render_bad_good_lists <output folder>
#include <filesystem>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/antispam/BgListSetupView.h"
#include "tests/support/antispam/AntispamStandIn.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-bad-good-lists");
  StartRenderAdmin(argc, argv, RegisterAntispamArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  AntispamStandIn store;
  server.SetHandler(store.Handler());
  store.SetBlock(
      "<option><mailfromempty>1</mailfromempty><checkaddress>1</checkaddress>"
      "<dnscheck>1</dnscheck><checksenderserver>1</checksenderserver><checkehlo>1</checkehlo>"
      "<ehlomatchtype>2</ehlomatchtype><spfcheck>1</spfcheck><trapcheck>1</trapcheck>"
      "<trapmailbox>trap@example.com</trapmailbox><spammsgdeal>1</spammsgdeal>"
      "<spammsgto>spam@example.com</spammsgto><flowcontrol>1</flowcontrol>"
      "<maxsendfreq>200</maxsendfreq>"
      "<badmailfrom>bulk@offers.example.net;*@spam.example.org;newsletter@ads.example.com"
      "</badmailfrom><goodmailfrom>partner.example.com;boss@example.org</goodmailfrom>"
      "<badrcptto>old-staff@example.com</badrcptto><goodrcptto>abuse@example.com</goodrcptto>"
      "<badhost>203.0.113.;198.51.100.23</badhost><badehlo>localhost;unknown</badehlo>"
      "</option>");
  store.SetBlock(
      "<autoblock><interval>15</interval><rejecttimes>10</rejecttimes>"
      "<blocktime>30</blocktime><firewall>1</firewall></autoblock>");

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 720);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->ShowNode(kNodeSmtpFilter);
    child->RefreshCurrentView();
    out.Save(frame, "antispam-smtp-filter");
    child->ShowNode(kNodeBgList);
    child->RefreshCurrentView();
    auto* v = dynamic_cast<CBgListSetupView*>(child->GetNodeView(kNodeBgList));
    const char* names[] = {"antispam-bglist-mailfrom", "antispam-bglist-rcptto",
                           "antispam-bglist-ip", "antispam-bglist-heloptr",
                           "antispam-bglist-autoblock"};
    for (int tab = 0; v && tab < 5; ++tab) {
      v->ComboSetCurSel(kCtlBgTab, tab);
      out.Save(frame, names[tab]);
    }
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
