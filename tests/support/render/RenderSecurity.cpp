// Renders the security windows to PNG files: the certificate manager with its menus and
// dialogs, the POP3 accounts with theirs, the administrator list with its add and edit
// dialogs, the task list and the own-password view, served by the security stand-ins on
// loopback.
//   render_security_windows <output folder>
#include <filesystem>
#include <iostream>

#include "admin/security/AdministratorView.h"
#include "admin/security/CertView.h"
#include "admin/security/Pop3View.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/ScheduleView.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "tests/support/render/MenuPicture.h"
#include "tests/support/render/RenderScaffold.h"
#include "tests/support/security/CertPop3StandIn.h"
#include "tests/support/security/SecurityStandIn.h"

namespace fs = std::filesystem;

namespace {

// Fills the certificate list with different shapes of entry. The first has an issuer of its own,
// the second names itself as issuer like a self-signed certificate, and the entries of type 0 and
// 2 have neither issuer nor expiry date. The order matters to the picture, because main marks a
// row by its number.
void AddCertificates(CertStandIn& certs) {
  auto entry = [&](const char* name, int type, int flag, const char* subject, const char* issuer,
                   const char* expire) {
    CertStandIn::Entry e;
    e.name = name;
    e.type = type;
    e.flag = flag;
    e.subject = subject;
    e.issuer = issuer;
    e.expire = expire;
    certs.Add(e);
  };
  entry("mail.example.com", 1, 1, "/C=DE/ST=Berlin/O=Example GmbH/CN=mail.example.com",
        "/C=US/O=Example Trust/CN=Example Trust RSA CA", "2027-06-30 23:59:59");
  entry("webmail.example.com", 1, 0, "/C=DE/O=Example GmbH/CN=webmail.example.com",
        "/C=DE/O=Example GmbH/CN=webmail.example.com", "2035-12-24 10:00:00");
  entry("imap.example.org", 0, 0, "/C=DE/ST=Hamburg/L=Hamburg/O=Example e.V./OU=IT/CN=imap.example.org",
        "", "");
  entry("anna.berg@example.com", 3, 0, "/C=DE/O=Example GmbH/CN=anna.berg@example.com",
        "/C=US/O=Example Trust/CN=Example Trust Mail CA", "2026-03-01 00:00:00");
  entry("jonas@example.org", 2, 0, "/C=AT/O=Example/CN=jonas@example.org", "", "");
}

// Adds the accounts with port 110 throughout. The address is filled in for delivery type 0 and
// empty for type 1, and one account is switched off, so the list shows each of these states.
void AddAccounts(Pop3StandIn& pop3) {
  auto account = [&](const char* user, const char* host, const char* enable, const char* type,
                     const char* addr) {
    pop3.Add({{"username", user},
              {"host", host},
              {"port", "110"},
              {"enable", enable},
              {"deliverytype", type},
              {"deliveryaddr", addr}});
  };
  account("info", "pop.provider.example", "1", "0", "info@example.com");
  account("sales.team", "mail.isp.example", "1", "1", "");
  account("archive", "192.0.2.25", "0", "0", "archive@example.com");
  account("support-desk", "pop3.hosting.example.net", "1", "0", "support@example.com");
}

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-sec");
  StartRenderAdmin(argc, argv, RegisterSecurityArea, (reg / "").wstring());
  UiTestScope ui;

  StandInServer server;
  StandInPin pin;
  if (!StartPinnedStandIn(server, pin)) return 1;
  SecurityStandIn stand;
  CertStandIn certs;
  Pop3StandIn pop3;
  server.SetHandler([&](const StandInRequest& r) -> StandInReply {
    if (auto reply = certs.Handle(r)) return *reply;
    if (auto reply = pop3.Handle(r)) return *reply;
    return stand.Handle(r);
  });
  AddCertificates(certs);
  AddAccounts(pop3);
  // The add dialog further down ticks a domain by its row number, so a change of order here can
  // change which one is ticked.
  stand.SetDomains({"example.com", "sales.example.com", "example.org", "archive.example.net"});
  // The third argument is the kind of administrator, and adminrange follows it: a domain for kind
  // 1, a list of rights joined by semicolons for kind 2. The last entry has status 1 and no range.
  stand.AddAdmin("admin", "x", 0, {{"description", "Built-in administrator"}});
  stand.AddAdmin("postmaster", "x", 1,
                 {{"description", "Mail of the head office"}, {"adminrange", "example.com"}});
  stand.AddAdmin("helpdesk", "x", 2,
                 {{"description", "Users and groups, first-line support"},
                  {"adminrange", "usr_user;usr_group;stat_queue"}});
  stand.AddAdmin("sales.admin", "x", 1,
                 {{"status", "1"}, {"description", "Sales team (on leave)"}});
  // Takes all values as text, in the order of the tags. Tasks of type 1 have short times such as
  // 1800 or 86400 seconds, half an hour and a day, while the one of type 0 has 1893456000, which
  // as a Unix time is the start of 2030 in UTC. The last two have 0 as their last run.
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
    // Each of these views is looked up by node and cast, and a failed cast skips the selection but
    // not the picture.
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

    child->ShowNode(kNodeCertificates);
    child->RefreshCurrentView();
    if (auto* cv = dynamic_cast<CSSLCertView*>(child->GetNodeView(kNodeCertificates))) {
      cv->List().SelectRow(3);
      // The row is selected from code and not with the mouse, so the click handler is called by
      // hand to let the view react to it.
      cv->OnListClick();
      out.Save(frame, "security-certificates");
      const struct {
        int button;
        const char* name;
      } menus[] = {{kCtlCertNew, "security-cert-menu-new"},
                   {kCtlCertView, "security-cert-menu-view"},
                   {kCtlCertImport, "security-cert-menu-import"},
                   {kCtlCertExport, "security-cert-menu-export"}};
      for (auto& m : menus) {
        // The scope collects the menus that code opens. Emptying the list before the click makes
        // the count below speak for this button alone.
        ui.menus.clear();
        cv->ClickItem(m.button);
        // Anything but exactly one menu counts as a failure, and the loop moves on before menus[0]
        // is read from a list that may be empty.
        if (ui.menus.size() != 1) {
          std::cout << "FAILED menu " << m.name << "\n";
          ++out.failures;
          continue;
        }
        // The collected menu is drawn by a window of its own, which works out its size from the
        // entries before it is created.
        MenuPicture pic(ui.menus[0], 260);
        pic.CreatePopup(pic.Width(), pic.Height(), &frame);
        out.Save(pic, m.name);
      }
    }
    child->ShowNode(kNodePop3);
    child->RefreshCurrentView();
    if (auto* pv = dynamic_cast<CPop3View*>(child->GetNodeView(kNodePop3))) pv->List().SelectRow(1);
    out.Save(frame, "security-pop3");

    CSSLCertNewDlg certNew;
    // The mode is chosen before Create, the texts are typed after it, when the controls exist.
    certNew.SetCertificateMode(true);
    certNew.Create(&frame);
    certNew.TypeItemText(kCtlCertName, L"mail.example.com");
    // The country is looked up by its text, so the choice does not depend on the order of the
    // list.
    certNew.SelectComboItem(kCtlCertCountry, certNew.ComboFindString(kCtlCertCountry, L"Germany"));
    certNew.TypeItemText(kCtlCertState, L"Berlin");
    certNew.TypeItemText(kCtlCertCity, L"Berlin");
    certNew.TypeItemText(kCtlCertOrg, L"Example GmbH");
    certNew.TypeItemText(kCtlCertUnit, L"IT");
    certNew.TypeItemText(kCtlCertAltName, L"smtp.example.com");
    out.Save(certNew, "security-cert-new");

    CSSLCertImportDlg certImport;
    certImport.Create(&frame);
    certImport.TypeItemText(kCtlCertName, L"mail.example.com");
    certImport.TypeItemText(kCtlCertFile, L"/home/admin/certs/mail.example.com.crt");
    certImport.TypeItemText(kCtlCertKeyFile, L"/home/admin/certs/mail.example.com.key");
    out.Save(certImport, "security-cert-import");

    CSSLCertDetailDlg certDetail;
    // Uses the name and subject of the imap.example.org entry added above, so keep the two alike.
    certDetail.SetData(false, L"imap.example.org", L"",
                       L"/C=DE/ST=Hamburg/L=Hamburg/O=Example e.V./OU=IT/CN=imap.example.org");
    certDetail.Create(&frame);
    out.Save(certDetail, "security-cert-detail");

    CSSLCertSetup sslSetup;
    sslSetup.m_cipher = SslOptions::kDefaultCipher;
    sslSetup.Create(&frame);
    out.Save(sslSetup, "security-ssl-options");

    CPop3AddDlg pop3Add;
    pop3Add.Create(&frame);
    pop3Add.TypeItemText(kCtlPop3Host, L"pop.provider.example");
    pop3Add.TypeItemText(kCtlPop3User, L"info");
    pop3Add.TypeItemText(kCtlPop3Password, L"secret");
    pop3Add.TypeItemText(kCtlPop3DeliveryAddr, L"info@example.com");
    out.Save(pop3Add, "security-pop3-add");

    CPop3EditDlg pop3Edit;
    // The dialog reads a reply text directly, without a request. The id 2 is both in the text and
    // passed as an argument, and the two have to agree. The values suit each other: port 995 with
    // usessl 1 is POP3 over TLS, and maxsize 10485760 is 10 * 1024 * 1024.
    pop3Edit.LoadFromReply(
        "<protocol><pop3id>2</pop3id><host>mail.isp.example</host><port>995</port>"
        "<username>sales.team</username><timeout>120</timeout><maxsize>10485760</maxsize>"
        "<maxtotal>500</maxtotal><deliverytype>1</deliverytype><errordeal>1</errordeal>"
        "<errordeliveryaddr>postmaster@example.com</errordeliveryaddr><savecopy>1</savecopy>"
        "<savedays>14</savedays><enable>1</enable><usessl>1</usessl>"
        "<parsefield>110110</parsefield></protocol>",
        2);
    pop3Edit.Create(&frame);
    out.Save(pop3Edit, "security-pop3-edit");

    CPop3DetailDlg fields(L"110111", L"X-Original-To");
    fields.Create(&frame);
    out.Save(fields, "security-pop3-fields");

    CScheduleAddDlg taskAdd;
    taskAdd.Create(&frame);
    taskAdd.TypeItemText(kCtlTaskName, L"Nightly clean-up");
    taskAdd.ClickItem(kCtlTaskDeleteMail);
    out.Save(taskAdd, "security-task-add");

    // This record is separate from the task of the same name in the list: here it has type 1 and
    // 604800 seconds, which is 7 * 86400, one week. The id 3 is given twice, as in the account
    // dialog.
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

    // The administrator dialogs take the connection window as constructor argument, while the
    // frame is still the parent for Create.
    CAdminAddDlg add(child);
    add.Create(&frame);
    add.TypeItemText(kCtlAdminUserName, L"postmaster2");
    add.TypeItemText(kCtlAdminDescription, L"Second office");
    // The domain kind is chosen before a domain is ticked in the list that belongs to it. Row 1 is
    // the second domain.
    add.ClickItem(kCtlAdminKindDomain);
    CListCtrl(add, kCtlAdminDomains).SetCheck(1, true);
    out.Save(add, "security-admin-add");

    CAdminEditDlg edit(child);
    // Repeats the helpdesk administrator by hand, with mailarchive added, since nothing is fetched
    // for this dialog.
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
