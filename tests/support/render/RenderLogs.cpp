// Renders the log views to PNG files: the SMTP log with a few hundred lines, a wrapped long
// line and a selection, the administration log (no Empty and Delete), the find window and the
// log text's context menu (menu 182), served by the stand-in's log files on loopback.
//   render_log_windows <output folder>
#include <filesystem>
#include <iostream>

#include "admin/monitoring/LogView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "tests/support/render/MenuPicture.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/LogStandIn.h"

namespace fs = std::filesystem;

namespace {

std::string Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, "%Y%m%d", &tm);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-logs");
  StartRenderAdmin(argc, argv, RegisterMonitoringArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  LogStandIn logs(server);
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  std::string smtp = LogStandIn::GeneratedLog(40000);
  smtp += "2026-12-27 23:59:58.001 [00099999] 10.1.2.3 DATA a long line that wraps at the width "
          "of the view: " +
          std::string(40, '-') + " X-Spam-Status: No, score=-2.1 required=5.0 tests=BAYES_00,"
                                 "DKIM_SIGNED,DKIM_VALID,SPF_PASS autolearn=ham\r\n"
                                 "2026-12-27 23:59:59.250 [00100000] 10.1.2.3 QUIT 221 bye\r\n";
  logs.AddService("smtp.log", Today(), 6, smtp);
  logs.AddService("admin.log", Today(), 2,
                  "2026-12-27 09:12:40 admin login from 127.0.0.1\r\n"
                  "2026-12-27 09:13:02 admin changed domain example.com\r\n");

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->ShowNode(kNodeLogSmtp);
    auto* v = dynamic_cast<CLogView*>(child->GetNodeView(kNodeLogSmtp));
    if (!v) return 1;
    // a selection over the last lines but one
    const std::int64_t n = std::int64_t(v->LogText().GetTextLength());
    v->LogText().SetSel(n - 420, n - 150);
    out.Save(frame, "logs-smtp");

    v->OnFind();
    if (!v->FindWindows().empty()) {
      CFindReplaceDialog* find = v->FindWindows().back();
      find->SetDlgItemText(CFindReplaceDialog::kFindWhat, L"RCPT TO");
      find->CheckDlgButton(CFindReplaceDialog::kMatchCase, true);
      out.Save(*find, "logs-find");
    } else {
      std::cout << "FAILED find window\n";
      ++out.failures;
    }

    child->ShowNode(kNodeLogAdmin);
    out.Save(frame, "logs-admin");

    const MenuDef* def = FindMenuTemplate(kMenuLog);
    if (def && !def->popups.empty()) {
      MenuPicture pic(def->popups[0].popup, 240);
      pic.CreatePopup(pic.Width(), pic.Height(), &frame);
      out.Save(pic, "logs-menu-182");
    } else {
      std::cout << "FAILED menu 182\n";
      ++out.failures;
    }
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
