// Renders the security windows to PNG files: the administrator list with rows, its add and
// edit dialogs, and the own-password view, served by the security stand-in on loopback.
//   render_security_windows <output folder>
#include <filesystem>

#include "admin/security/AdministratorView.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/ScheduleView.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/security/SecurityStandIn.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-sec");
  StartRenderAdmin(argc, argv, RegisterSecurityArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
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

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1200, 640);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->ShowNode(kNodeAdministrators);
    child->RefreshCurrentView();
    auto* view = dynamic_cast<CAdministratorView*>(child->GetNodeView(kNodeAdministrators));
    if (view) view->List().SelectRow(1);
    out.Save(frame, "security-administrators");
    child->ShowNode(kNodeSchedule);
    child->RefreshCurrentView();
    if (auto* sv = dynamic_cast<CScheduleView*>(child->GetNodeView(kNodeSchedule)))
      sv->List().SelectRow(2);
    out.Save(frame, "security-schedule");
    child->ShowNode(kNodeChangePassword);
    child->RefreshCurrentView();
    if (auto* pw = dynamic_cast<CChgPasswdView*>(child->GetNodeView(kNodeChangePassword))) {
      pw->TypeItemText(kCtlOldPassword, L"old");
      pw->TypeItemText(kCtlNewPassword, L"new");
    }
    out.Save(frame, "security-change-password");

    CScheduleAddDlg taskAdd;
    taskAdd.Create(&frame);
    taskAdd.TypeItemText(kCtlTaskName, L"Nightly clean-up");
    taskAdd.ClickItem(kCtlTaskDeleteMail);
    out.Save(taskAdd, "security-task-add");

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
    out.Save(taskEdit, "security-task-edit");

    CSchedulerTimespanDlg span(L"0111110", L"8:00", L"18:00");
    span.Create(&frame);
    out.Save(span, "security-task-timespan");

    CAdminAddDlg add(child);
    add.Create(&frame);
    add.TypeItemText(kCtlAdminUserName, L"postmaster2");
    add.TypeItemText(kCtlAdminDescription, L"Second office");
    add.ClickItem(kCtlAdminKindDomain);
    CListCtrl(add, kCtlAdminDomains).SetCheck(1, true);
    out.Save(add, "security-admin-add");

    CAdminEditDlg edit(child);
    AdministratorAccount a;
    a.username = L"helpdesk";
    a.usertype = 2;
    a.description = L"Users and groups, first-line support";
    a.adminrange = L"usr_user;usr_group;stat_queue";
    a.mailarchive = 1;
    edit.LoadAdministrator(a);
    edit.Create(&frame);
    out.Save(edit, "security-admin-edit");
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
