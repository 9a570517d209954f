// Renders the service list with rows and the backup view's two pages in each enabling state
// (served by the stand-in's service and backup models on loopback).
//   render_backup_windows <output folder>
#include <filesystem>

#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/monitoring/ServiceView.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/standin/BackupStandIn.h"

namespace fs = std::filesystem;

namespace {
StandInService Svc(const char* key, int status, const char* ip) {
  StandInService s;
  s.key = key;
  s.status = status;
  s.autorun = status;
  if (*ip) s.ips.push_back(ip);
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-backup");
  StartRenderAdmin(argc, argv, RegisterMonitoringArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  BackupStandIn model(server);
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  model.services = {Svc("admin", 1, ""),          Svc("smtp", 1, "0.0.0.0|25"),
                    Svc("smtpmsa", 0, ""),        Svc("smtpssl", 1, "192.168.10.20|465"),
                    Svc("pop3", 1, ""),           Svc("pop3ssl", 0, ""),
                    Svc("imap4", 1, "10.0.0.5"),  Svc("imap4ssl", 1, ""),
                    Svc("http", 1, ""),           Svc("httpssl", 0, ""),
                    Svc("ftp", 0, ""),            Svc("ftpssl", 0, ""),
                    Svc("ldap", 1, "")};
  model.mailBlock =
      "<mailbackup><enable>1</enable><local>1</local><incoming>1</incoming><outgoing>1</outgoing>"
      "<relayed>0</relayed><archiveto>0</archiveto><chgsubject>1</chgsubject>"
      "<localto>archive-local@example.com</localto><incomingto>archive-in@example.com</incomingto>"
      "<outgoingto>archive-out@example.com</outgoingto><relayedto></relayedto>"
      "<savebyuser>1</savebyuser><autoclean>1</autoclean><cleandays>12</cleandays>"
      "<archivepath>/var/lib/velmora/archive</archivepath></mailbackup>\r\n";
  model.dataBlock =
      "<databackup><enable>1</enable><type>0</type><interval>1</interval><attime>3:00</attime>"
      "<backuppath>/var/lib/velmora/backup</backuppath><filelist>backup-20260101.zip:"
      "1767225600;backup-20260201.zip:1769904000;backup-20260301.zip:1772323200;manual.zip"
      "</filelist><autoclean>1</autoclean><cleandays>30</cleandays></databackup>\r\n";

  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    frame.SetWindowSize(1100, 760);
    CChildFrame* child = OpenRenderChild(frame, server.Port(), L"");
    child->ShowNode(kNodeServices);
    if (auto* v = dynamic_cast<CSystemServiceView*>(child->GetNodeView(kNodeServices))) {
      v->List().SelectRow(3);
      v->OnListClick();
    }
    out.Save(frame, "backup-services");

    child->ShowNode(kNodeBackup);
    auto* v = dynamic_cast<CSystemBackupView*>(child->GetNodeView(kNodeBackup));
    if (v) {
      CBackupMailDlg& m = v->MailPage();
      out.Save(frame, "backup-archiving-mailbox");
      m.ClickItem(kCtlArcToFolder);
      out.Save(frame, "backup-archiving-folder");
      m.ClickItem(kCtlArcToMailbox);
      out.Save(frame, "backup-archiving-mailbox-again");
      m.ClickItem(kCtlArcToFolder);
      m.ClickItem(kCtlArcAutoClean);
      out.Save(frame, "backup-archiving-folder-nocleanup");
      m.ClickItem(kCtlArcEnable);
      out.Save(frame, "backup-archiving-off");
      v->SelectPage(&v->DataPage());
      v->DataPage().Files().SelectRow(1);
      out.Save(frame, "backup-data");
      v->DataPage().ClickItem(kCtlBakAuto);
      v->DataPage().ClickItem(kCtlBakAutoClean);
      out.Save(frame, "backup-data-manual");
    }
  }
  SetCertificatePinStore(nullptr);
  RemoveShellHooks();
  server.Stop();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
