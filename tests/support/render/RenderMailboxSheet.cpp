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

// Renders the complete mailbox sheet from records and a status reply held in memory. Main makes
// the add wizard first and saves its first and last page, then makes the modify sheet and saves
// the pages from index 11 on. Both are filled from the same small domain record, while Mailbox and
// kStatus supply the modify sheet. In each case the admin type and the data are set before Create,
// and the dialog is ended before its block destroys it.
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

// Status reply that feeds the pages after the eleven. Its lists hold two items each, chosen to
// differ: a successful and a refused visit, a remote and a local delivery, a deleted message with
// a date and one whose date is 0. The size 3000000000 is above the signed 32-bit maximum of
// 2147483647, so it shows whether large sizes survive parsing and display. Times are seconds since
// 1970; 1766736000 is exactly one day before 1766822400.
const char* kStatus =
    "<status><signature>2</signature><externalpop3>1</externalpop3>"
    "<mailfilter>6</mailfilter><contact>148</contact>"
    "<lastchgpwdtime>1761955200</lastchgpwdtime>"
    "<sendlocaltimes>12</sendlocaltimes><sendlocalsize>1536000</sendlocalsize>"
    "<sendremotetimes>3</sendremotetimes><sendremotesize>52428800</sendremotesize>"
    "<recvlocaltimes>40</recvlocaltimes><recvlocalsize>8388608</recvlocalsize>"
    "<recvremotetimes>17</recvremotetimes><recvremotesize>2097152</recvremotesize>"
    "<visit><item><timestamp>1766822400</timestamp><clientip>203.0.113.7</clientip>"
    "<type>IMAP</type><result>success</result></item><item><timestamp>1766736000</timestamp>"
    "<clientip>198.51.100.23</clientip><type>Webmail</type><result>wrong password</result>"
    "</item></visit>"
    "<send><item><timestamp>1766822400</timestamp><clientip>203.0.113.7</clientip>"
    "<rcptto>bob@partner.example.net</rcptto><local>0</local><remote>1</remote>"
    "<size>48213</size><queueid>20261227080000.A1B2C3</queueid></item>"
    "<item><timestamp>1766818800</timestamp><clientip>10.0.0.4</clientip>"
    "<rcptto>team@sales.example.com</rcptto><local>6</local><remote>0</remote>"
    "<size>3000000000</size><queueid>20261227070000.D4E5F6</queueid></item></send>"
    "<recv><item><timestamp>1766822400</timestamp><clientip>192.0.2.10</clientip>"
    "<from>news@vendor.example</from><remote>1</remote><size>1536</size>"
    "<queueid>Q-88341</queueid><folder>&ZeVnLIqe-</folder><storeid>S-0001</storeid></item>"
    "<item><timestamp>1766736000</timestamp><clientip>10.0.0.9</clientip>"
    "<from>anna@sales.example.com</from><remote>0</remote><size>20480</size>"
    "<queueid>Q-88120</queueid><folder>INBOX</folder><storeid>S-0002</storeid></item></recv>"
    "<dele><item><timestamp>1766822400</timestamp><clientip>203.0.113.7</clientip>"
    "<action>IMAP</action><sender>promo@shop.example</sender><date>1766700000</date>"
    "<folder>Trash</folder><storeid>S-0031</storeid></item>"
    "<item><timestamp>1766736000</timestamp><clientip>10.0.0.9</clientip>"
    "<action>Webmail</action><sender>old@archive.example</sender><date>0</date>"
    "<folder>INBOX</folder><storeid>S-0007</storeid></item></dele>"
    "<pwdchg><item><time>1761955200</time><ip>203.0.113.7</ip><type>Webmail</type></item>"
    "<item><time>1756684800</time><ip>10.0.0.4</ip><type>Administrator</type></item></pwdchg>"
    "</status>";

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  // MakeRenderRegistry gives this run a folder of its own, which is removed at the end. Appending
  // an empty path on the next line adds the trailing separator to the name passed on.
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
      // The last argument picks the form: true makes the add wizard, false below the modify sheet.
      CUserSheet wizard(kStrAddUserCaption, &frame, 0, true);
      wizard.SetAdminType(1);
      wizard.FillForAdd(d);
      wizard.Create(&frame);
      out.Save(wizard, "mailbox-sheet-wizard-first");
      // Taken from the page count rather than a fixed index, so the picture stays on the last page
      // if pages are added.
      wizard.SetActivePage(wizard.GetPageCount() - 1);
      out.Save(wizard, "mailbox-sheet-wizard-last");
      wizard.EndDialog(IDCANCEL);
    }
    {
      CUserSheet sheet(kStrModifyUserCaption, &frame, 0, false);
      sheet.SetAdminType(1);
      const UserInfoRecord u = Mailbox();
      sheet.FillForModify(u, d);
      // Receives the same user record as FillForModify, together with the reply text, and runs
      // before Create so the added pages have their rows when first shown.
      sheet.FillStatus(u, kStatus);
      sheet.Create(&frame);
      const char* names[] = {"status", "send", "recv", "access", "deleted", "pwdchg"};
      // Index 11 is the twelfth page. The name is looked up with i - 11 while the file number is i
      // + 1, so the first picture is mailbox-sheet-12-status. The six names cover indices 11 to
      // 16; another page on the sheet needs another name here.
      for (int i = 11; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        sheet.GetPage(i);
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
