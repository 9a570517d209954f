// Renders "SMTP Setup" with its seven tabs, read from the stand-in settings handler inside a
// connection window, and its three entry dialogs (build/<preset>/render/smtp).
#include <filesystem>

#include "admin/shell/LeftView.h"
#include "tests/smtp/SmtpFixture.h"
#include "tests/support/render/RenderOutput.h"

namespace {

namespace fs = std::filesystem;

class SmtpRender : public SmtpFixture {
 protected:
  static fs::path Out() {
    const char* bin = std::getenv("VELMORA_BINARY_DIR");
    return fs::path(bin ? bin : ".") / "render" / "smtp";
  }
};

TEST_F(SmtpRender, EveryTabAndDialog) {
  mainFrame->SetWindowSize(1200, 900);
  CChildFrame& f = OpenFrame();
  f.SetWindowText(L"admin@mail.example.com:6000");
  f.ShowMaximized();
  f.GetLeftView().FillTree();
  f.ShowNode(kNodeSmtpSetup);
  CSmtpParaView& v = View(f);
  RenderOutput out(Out());
  const char* names[] = {"basic",           "remote-delivery", "open-relay", "trusted-hosts",
                         "domain-delivery", "header-replace",  "secret"};
  for (int i = 0; i < 7; ++i) {
    v.ComboSetCurSel(kCtlSmtpTab, i);
    out.Save(*mainFrame, std::string("smtp-") + names[i]);
  }
  // an ordinary laptop screen: 1366x768 less a 40-pixel panel
  mainFrame->SetWindowSize(1366, 728);
  v.ComboSetCurSel(kCtlSmtpTab, 0);
  out.Save(*mainFrame, "smtp-basic-1366x728");
  mainFrame->SetWindowSize(1200, 900);

  CSmtpRelayDlg relay;
  relay.FromEntry(v.DeliveryPage().Entries()[0]);
  relay.m_password = L"secret";
  relay.Create(mainFrame.get());
  out.Save(relay, "smtp-dlg-relay-server");

  CSmtpDomainHostDlg host;
  host.FromRule(v.DomainDeliveryPage().Rules()[1]);
  host.m_auth = true;
  host.m_user = L"relayuser";
  host.Create(mainFrame.get());
  out.Save(host, "smtp-dlg-domain-delivery");

  CSmtpReplaceDlg replace;
  replace.m_rule = v.HeaderReplacePage().Rules()[0];
  replace.Create(mainFrame.get());
  out.Save(replace, "smtp-dlg-header-replace");
  EXPECT_EQ(out.failures, 0);
}

}  // namespace
