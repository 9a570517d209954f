// Renders the monitoring windows to PNG files: system information, the mail queue with 200 messages
// and the live sessions of every service (served by the stand-in's monitoring model on loopback),
// and "Delivery Detail".
//   render_monitoring_windows <output folder>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "admin/connection/Connection.h"
#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/MonitorStandIn.h"
#include "tests/support/standin/StandIn.h"

namespace fs = std::filesystem;

namespace {
class Pin : public ICertificatePinStore {
 public:
  std::string fp;
  std::string FindPin(const std::wstring&, unsigned) override { return fp; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};
}  // namespace

int main(int argc, char** argv) {
  fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("render");
  fs::create_directories(out);
  fs::path reg = fs::temp_directory_path() / ("velmora-render-mon-" + std::to_string(getpid()));
  fs::create_directories(reg);
  setenv("VELMORA_REGISTRY_USER_DIR", reg.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", reg.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", reg.c_str(), 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterMonitoringArea();
  ProgramFolder = (reg / "").wstring();
  LoadOemBranding();
  CreateRegKey(kAdminKey);
  InstallShellHooks();
  InitSocketLibrary();
  UiTestScope ui;
  int failures = 0;
  auto save = [&](CWnd& w, const std::string& name) {
    fs::path p = out / (name + ".png");
    bool ok = w.SaveImage(p.wstring());
    std::cout << (ok ? "rendered " : "FAILED ") << p.string() << "\n";
    failures += !ok;
  };

  StandInServer server;
  MonitorStandIn model(server);
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  if (!server.Start(o)) {
    std::cerr << "stand-in server: " << server.Error() << "\n";
    return 1;
  }
  Pin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);
  model.queue = MonitorStandIn::GeneratedQueue(200);
  model.sessions = MonitorStandIn::EveryServiceSessions();

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    child->Create(&frame, 129);
    child->m_data.session = L"S-1";
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = server.Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = 1;
    child->SetWindowText(L"admin@mail.example.com:6000");
    ConnectServer(L"127.0.0.1", server.Port(), child->m_socket);
    child->MDIActivate();
    child->ShowMaximized();
    child->GetLeftView().FillTree();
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
    save(frame, "monitoring-system-info");
    child->ShowNode(kNodeMailQueue);
    if (auto* v = dynamic_cast<CMailQueueView*>(child->GetNodeView(kNodeMailQueue)))
      v->List().SelectRow(2);
    save(frame, "monitoring-queue");
    child->ShowNode(kNodeSessions);
    save(frame, "monitoring-sessions");

    CMailQueueDetailDlg dlg({{L"anna@example.com", 11, L"250 2.0.0 Ok: queued as 4F1A"},
                             {L"bob@example.org", -1, L"451 4.7.1 Greylisted, try again later"},
                             {L"carol@corp.test", 2, L"550 5.1.1 User unknown"},
                             {L"dave@b.example", 0, L""}});
    dlg.Create(&frame);
    save(dlg, "monitoring-delivery-detail");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return failures ? 1 : 0;
}
