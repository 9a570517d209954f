// Renders the monitoring windows to PNG files: system information, the mail queue with 200 messages
// and the live sessions of every service (served by the stand-in's monitoring model on loopback),
// and "Delivery Detail".
//   render_monitoring_windows <output folder>
#include <filesystem>

#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/MonitorStandIn.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-mon");
  StartRenderAdmin(argc, argv, RegisterMonitoringArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  MonitorStandIn model(server);
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  model.queue = MonitorStandIn::GeneratedQueue(200);
  model.sessions = MonitorStandIn::EveryServiceSessions();

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    // Must be in place before the system information node is shown, since that is when the view
    // asks for it. The second frame below gets the same reply.
    model.systemInfoReply =
        "<protocol>\r\n<result>success</result>\r\n<productname>Velmora Mail Server "
        "7.4</productname>\r\n"
        "<operation>Linux 6.1.0 x86_64</operation>\r\n<memorytotal>15.62 GB</memorytotal>\r\n"
        "<memoryfree>6.08 GB</memoryfree>\r\n<systemdisktotal>98.30 GB</systemdisktotal>\r\n"
        "<systemdiskfree>41.77 GB</systemdiskfree>\r\n<mailstoredisktotal>1.79 "
        "TB</mailstoredisktotal>\r\n"
        "<mailstorediskfree>1.12 TB</mailstorediskfree>\r\n<osruntime>12 DD 3 HH 41 MM 5 "
        "SS</osruntime>\r\n"
        "<vqruntime>2 DD 19 HH 7 MM 52 SS</vqruntime>\r\n<havedomaincount>12</havedomaincount>\r\n"
        "<haveusercount>1520</haveusercount>\r\n</protocol>\r\n";
    child->ShowNode(kNodeSystemInfo);
    out.Save(frame, "monitoring-system-info");
    {
      // two connections, each with a button in the selector bar
      CMainFrame connected;
      connected.LoadFrame(kFrameResource);
      connected.SetWindowSize(1000, 640);
      // Both children connect to the same server port; the host names appear in their captions
      // alone. The caption is set before the button is added, so the child already has its title
      // by then.
      for (const wchar_t* host : {L"backup.example.org", L"mail.example.org"}) {
        CChildFrame* c = OpenRenderChild(connected, server.Port(), L"example.org");
        c->SetWindowText(std::wstring(L"admin@") + host + L":6000");
        connected.Selector().AddFrameButton(c, 129);
        c->ShowNode(kNodeSystemInfo);
      }
      out.Save(connected, "main-frame-connected");
    }
    child->ShowNode(kNodeMailQueue);
    // The cast guards the selection: with another view in place no row is selected, and the
    // picture is still taken.
    if (auto* v = dynamic_cast<CMailQueueView*>(child->GetNodeView(kNodeMailQueue)))
      v->List().SelectRow(2);
    out.Save(frame, "monitoring-queue");
    child->ShowNode(kNodeSessions);
    out.Save(frame, "monitoring-sessions");

    // The four recipients carry different state numbers, 11, -1, 2 and 0, and the last has no
    // reply text, so the dialog shows an empty reply cell too.
    CMailQueueDetailDlg dlg({{L"anna@example.com", 11, L"250 2.0.0 Ok: queued as 4F1A"},
                             {L"bob@example.org", -1, L"451 4.7.1 Greylisted, try again later"},
                             {L"carol@corp.test", 2, L"550 5.1.1 User unknown"},
                             {L"dave@b.example", 0, L""}});
    dlg.Create(&frame);
    out.Save(dlg, "monitoring-delivery-detail");
  }
  // Clears the pin store before the local pin object goes out of scope at the end of main.
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
