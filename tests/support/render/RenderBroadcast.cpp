// Renders the broadcast view to a PNG file, its target list filled by the stand-in.
//   render_broadcast_window <output folder>
#include <filesystem>

#include "admin/monitoring/BroadcastIds.h"
#include "admin/monitoring/BroadcastView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-broadcast");
  StartRenderAdmin(argc, argv, RegisterMonitoringArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  server.SetReply("13513", StandInSuccessReply(
                               "<domainlist>example.com;branch.example.org;1abc.com</domainlist>"));
  {
    // The inner block destroys the frame before the pin store is cleared and the server stops.
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"example.com");
    child->ShowNode(kNodeBroadcast);
    // If the cast fails, the frame is still saved, only without the typed text.
    if (auto* v = dynamic_cast<CSystemBroadcastView*>(child->GetNodeView(kNodeBroadcast))) {
      v->TypeItemText(kCtlBroadcastSubject, L"Maintenance on Saturday");
      v->TypeItemText(kCtlBroadcastContent,
                      L"Dear users,\n\nthe mail service is down for maintenance on Saturday "
                      L"from 02:00 to 04:00.\n\nThe postmaster");
    }
    out.Save(frame, "monitoring-broadcast");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
