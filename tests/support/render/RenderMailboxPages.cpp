// Renders the eleven pages of the mailbox sheet to PNG files, each in the add wizard and in the
// tabbed modify sheet, filled as for a mailbox of a domain with limits.
//   render_mailbox_pages <output folder>

#include <filesystem>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxPages.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

namespace {

// Builds one domain and one mailbox in memory and shows them in the mailbox pages, first as the
// add wizard and then as the modify sheet. Domain supplies the limits for both runs, Mailbox is
// used for the modify run alone, and Prepare puts in the companies, departments and groups the
// pages offer, so no server is started. For each mode main prepares a new host, sets the admin
// type, fills it, creates the window and then saves page after page. A picture that cannot be
// written is counted in the output object and turns into exit code 1.
DomainRecord Domain() {
  DomainRecord d;
  d.domain = L"sales.example.com";
  d.pwdencrypt = 4;
  d.mailboxstorage = 10485760;
  d.usedmailboxstorage = 2097152;
  d.netdiskstorage = 5242880;
  d.netdiskcontrol = 1;
  d.calendarcontrol = 1;
  d.notebookcontrol = 1;
  // Sizes are written as shifts: 1 << 30 is 1073741824 bytes, and 500 << 20 further down is
  // 524288000.
  d.mailquota = 1ull << 30;
  d.mailcount = 50000;
  d.warninglimit = 90;
  d.ftpquota = 500ull << 20;
  d.ftpcount = 10000;
  d.autoforward = 1;
  d.sendcontrol = 0x8;
  d.recvdomainlist = L"example.com;example.org";
  d.maxmsgsize = 50u << 20;
  d.localsize = 2u << 20;
  d.pwdexpiredays = 90;
  // 0x1EF sets bits 0 to 8 except bit 4, so the password page has both set and clear flags to
  // show.
  d.pwdlevel = 0x1EF;
  d.pwdlength = 8;
  d.publicuserinfo = 1;
  d.autoarchive = L"1||180";
  d.autocleanup = L"1||30||1||30||0||90||1||1095";
  return d;
}

// Several values differ on purpose of display from those in Domain, such as 365 against 180 in
// autoarchive and notebookcontrol 0 against 1, so a picture tells which record a field was filled
// from.
UserInfoRecord Mailbox() {
  UserInfoRecord u;
  u.name = L"jane.doe";
  u.domain = L"sales.example.com";
  u.fullname = L"Jane Doe";
  u.pwdencrypt = 4;
  u.pwdquestion = L"First school";
  u.pwdanswer = L"Hillside";
  // Seconds since 1970: 1924992000 is midnight UTC on 1 January 2031.
  u.expiretime = 1924992000;
  u.company = L"Example Inc.";
  // The department is held as its id in text form; "12" matches the entry Prepare stores under key
  // 12, which carries the name Sales.
  u.department = L"12";
  u.jobtitle = L"Account manager";
  u.office = L"Building 2, room 214";
  u.officephone = L"+1 555 0100";
  u.mobile = L"+1 555 0199";
  u.description = L"Key accounts, west region";
  u.publicinfo = 1;
  // The ull suffix matters: 2 << 30 is 2147483648, one more than a signed 32-bit int can hold.
  u.mailquota = 2ull << 30;
  u.mailcount = 50000;
  u.warninglimit = 90;
  u.mailstorepath = L"D:\\mail\\sales";
  u.ftpquota = 1536ull << 20;
  u.ftpcount = 10000;
  u.netdiskcontrol = 1;
  u.calendarcontrol = 1;
  u.notebookcontrol = 0;
  u.autoforward = 1;
  u.sendcontrol = 0xA;
  u.senddomainlist = L"partner.example.net";
  u.maxmsgsize = 10485760;
  u.localsize = 2097152;
  u.remotesize = 1000;
  u.maxrcpt = 100;
  u.chgpassword = 0x6;
  u.pwdexpiredays = 90;
  u.authcode = 1;
  u.smtpacl = L"1:10.0.0.0/8;192.168.1.10";
  u.webmailacl = L"2:203.0.113.7";
  u.forwardaddr = L"jane@home.example.org";
  u.fwdsavecopy = 1;
  u.autoreplystatus = 1;
  u.autoarchive = L"1||365";
  u.autocleanup = L"1||14||1||30||0||90||1||730";
  return u;
}

// Runs before the host is filled and created, so the choices are in place when the pages take
// their values. The map key and departmentid must both be 12 to agree with the mailbox record.
void Prepare(CMailboxPages& p) {
  p.m_page6.m_companies = {L"Example Inc.", L"Example Labs", L"Northwind"};
  DepartmentRecord dep;
  dep.departmentid = 12;
  dep.name = L"Sales";
  p.m_page6.m_departments[12] = dep;
  GroupRecord everyone, sales, managers;
  everyone.name = L"everyone";
  everyone.fullname = L"Everyone";
  everyone.description = L"All mailboxes of the domain";
  sales.name = L"sales-team";
  sales.domain = L"sales.example.com";
  sales.fullname = L"Sales team";
  sales.description = L"Account managers and assistants";
  managers.name = L"managers";
  managers.fullname = L"Managers";
  p.m_page2.m_groups = {everyone, sales, managers};
  p.m_page2.m_domain = L"example.com";
}

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-mbp");
  StartRenderAdmin(argc, argv, RegisterMailboxArea, (reg / "").wstring());
  UiTestScope ui;
  // Indexed by page number, so the order must follow the host's pages and there must be a name for
  // every page it has.
  const char* names[] = {"general", "information", "groups", "quota",   "rights",  "sendrecv",
                         "flow",    "password",    "access", "options", "messages"};
  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    for (int mode = 0; mode < 2; ++mode) {
      bool wizard = mode == 0;
      CMailboxPageHost host(wizard, -1, &frame);
      Prepare(host);
      host.SetAdminType(1);
      if (wizard)
        host.FillForAdd(Domain());
      else
        host.FillForModify(Mailbox(), Domain());
      host.Create(&frame);
      host.SetWindowText(wizard ? L"Add User" : L"Modify User");
      for (int i = 0; i < host.GetPageCount(); ++i) {
        host.SetActivePage(i);
        if (wizard && i == 0) {
          host.m_page1.TypeItemText(kCtlGeneralName, L"john.smith");
          host.m_page1.TypeItemText(kCtlGeneralPassword, L"Secret2024x");
        }
        // Pads to two digits so the files sort in page order: i = 0 gives
        // mailbox-wizard-01-general, i = 10 gives mailbox-wizard-11-messages.
        std::string n = std::to_string(i + 1);
        if (n.size() < 2) n = "0" + n;
        out.Save(host,
                 std::string("mailbox-") + (wizard ? "wizard-" : "sheet-") + n + "-" + names[i]);
      }
      host.EndDialog(IDCANCEL);
    }
  }
  RemoveShellHooks();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
