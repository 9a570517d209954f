// Renders the security windows to PNG files: the administrator list with rows, its add and
// edit dialogs, and the own-password view, served by the security stand-in on loopback.
//   render_security_windows <output folder>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
#include "admin/security/AdministratorView.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/ScheduleView.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/security/SecurityStandIn.h"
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
  fs::path reg = fs::temp_directory_path() / ("velmora-render-sec-" + std::to_string(getpid()));
  fs::create_directories(reg);
  setenv("VELMORA_REGISTRY_USER_DIR", reg.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", reg.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", reg.c_str(), 1);
  UiInitialize(argc, argv);
  RegisterAdminResources();
  RegisterSecurityArea();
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
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  if (!server.Start(o)) {
    std::cerr << "stand-in server: " << server.Error() << "\n";
    return 1;
  }
  SecurityStandIn stand;
  server.SetHandler(stand.Handler());
  stand.SetDomains({"example.com", "sales.example.com", "example.org", "archive.example.net"});
  stand.AddAdmin("admin", "x", 0, {{"description", "Built-in administrator"}});
  stand.AddAdmin("postmaster", "x", 1,
                 {{"description", "Mail of the head office"}, {"adminrange", "example.com"}});
  stand.AddAdmin("helpdesk", "x", 2,
                 {{"description", "Users and groups, first-line support"},
                  {"adminrange", "usr_user;usr_group;stat_queue"}});
  stand.AddAdmin("sales.admin", "x", 1,
                 {{"status", "1"}, {"description", "Sales team (on leave)"}});
  auto task = [&](const char* name, const char* type, const char* time, const char* action,
                  const char* enable, const char* last) {
    stand.AddTask({{"name", name},
                   {"type", type},
                   {"actiontime", time},
                   {"action", action},
                   {"enable", enable},
                   {"lastruntime", last}});
  };
  task("Morning POP3", "1", "1800", "1", "1", "1798790400");
  task("ETRN relay", "1", "7200", "2", "1", "1798783200");
  task("Clean old mail", "1", "86400", "4", "1", "0");
  task("Unused mailboxes", "0", "1893456000", "5", "0", "0");
  Pin pin;
  pin.fp = server.Fingerprint();
  SetCertificatePinStore(&pin);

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
    child->ShowNode(kNodeAdministrators);
    child->RefreshCurrentView();
    auto* view = dynamic_cast<CAdministratorView*>(child->GetNodeView(kNodeAdministrators));
    if (view) view->List().SelectRow(1);
    save(frame, "security-administrators");
    child->ShowNode(kNodeSchedule);
    child->RefreshCurrentView();
    if (auto* sv = dynamic_cast<CScheduleView*>(child->GetNodeView(kNodeSchedule)))
      sv->List().SelectRow(2);
    save(frame, "security-schedule");
    child->ShowNode(kNodeChangePassword);
    child->RefreshCurrentView();
    if (auto* pw = dynamic_cast<CChgPasswdView*>(child->GetNodeView(kNodeChangePassword))) {
      pw->TypeItemText(kCtlOldPassword, L"old");
      pw->TypeItemText(kCtlNewPassword, L"new");
    }
    save(frame, "security-change-password");

    CScheduleAddDlg taskAdd;
    taskAdd.Create(&frame);
    taskAdd.TypeItemText(kCtlTaskName, L"Nightly clean-up");
    taskAdd.ClickItem(kCtlTaskDeleteMail);
    save(taskAdd, "security-task-add");

    CScheduleEditDlg taskEdit({{"schedulerid", "3"},
                               {"name", "Unused mailboxes"},
                               {"type", "1"},
                               {"actiontime", "604800"},
                               {"action", "5"},
                               {"dealdays", "180"},
                               {"deal", "1"},
                               {"enable", "1"}},
                              3);
    taskEdit.Create(&frame);
    save(taskEdit, "security-task-edit");

    CSchedulerTimespanDlg span(L"0111110", L"8:00", L"18:00");
    span.Create(&frame);
    save(span, "security-task-timespan");

    CAdminAddDlg add(child);
    add.Create(&frame);
    add.TypeItemText(kCtlAdminUserName, L"postmaster2");
    add.TypeItemText(kCtlAdminDescription, L"Second office");
    add.ClickItem(kCtlAdminKindDomain);
    CListCtrl(add, kCtlAdminDomains).SetCheck(1, true);
    save(add, "security-admin-add");

    CAdminEditDlg edit(child);
    AdministratorAccount a;
    a.username = L"helpdesk";
    a.usertype = 2;
    a.description = L"Users and groups, first-line support";
    a.adminrange = L"usr_user;usr_group;stat_queue";
    a.mailarchive = 1;
    edit.LoadAdministrator(a);
    edit.Create(&frame);
    save(edit, "security-admin-edit");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return failures ? 1 : 0;
}
