// Renders the mailbox sheet itself to PNG files: the add wizard (first and last page, with
// Finish beside Next), and the modify sheet on each page it adds after the eleven.
//   render_mailbox_sheet <output folder>

#include <filesystem>

#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxSheet.h"
#include "admin/mailboxes/MailboxSheetIds.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

namespace {

UserInfoRecord Mailbox() {
  UserInfoRecord u;
  u.userid = 42;
  u.name = L"jane.doe";
  u.domain = L"sales.example.com";
  u.fullname = L"Jane Doe";
  u.createtime = 1672531200;
  u.lastvisittime = 1766822400;
  u.usedmailquota = 1288490188;
  u.usedmailcount = 18342;
  u.usedftpquota = 73400320;
  u.usedftpcount = 214;
  u.weixin = L"wxid_7h2k9q4m1p";
  u.ding = L"ding-03815527";
  return u;
}

const char* kStatus =
    "<status><signature>2</signature><externalpop3>1</externalpop3>"
    "<mailfilter>6</mailfilter><contact>148</contact>"
    "<lastchgpwdtime>1761955200</lastchgpwdtime></status>";

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-mbs");
  StartRenderAdmin(argc, argv, RegisterMailboxArea, (reg / "").wstring());
  UiTestScope ui;
  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    DomainRecord d;
    d.domain = L"sales.example.com";
    d.pwdlevel = 0x1EF;
    d.pwdlength = 8;
    {
      CUserSheet wizard(kStrAddUserCaption, &frame, 0, true);
      wizard.SetAdminType(1);
      wizard.FillForAdd(d);
      wizard.Create(&frame);
      out.Save(wizard, "mailbox-sheet-wizard-first");
      wizard.SetActivePage(wizard.GetPageCount() - 1);
      out.Save(wizard, "mailbox-sheet-wizard-last");
      wizard.EndDialog(IDCANCEL);
    }
    {
      CUserSheet sheet(kStrModifyUserCaption, &frame, 0, false);
      sheet.SetAdminType(1);
      const UserInfoRecord u = Mailbox();
      sheet.FillForModify(u, d);
      sheet.FillStatus(u, kStatus);
      sheet.Create(&frame);
      const char* names[] = {"status"};
      for (int i = 11; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        out.Save(sheet, std::string("mailbox-sheet-") + std::to_string(i + 1) + "-" +
                            names[i - 11]);
      }
      sheet.EndDialog(IDCANCEL);
    }
  }
  RemoveShellHooks();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
