// Renders the eight pages of the bulk-update sheet to PNG files, each with some Update boxes
// ticked and values typed beside them.
//   render_mailbox_batch <output folder>

#include <filesystem>

#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxArea.h"
#include "tests/support/render/RenderScaffold.h"

namespace fs = std::filesystem;

namespace {

// Opens the bulk-update sheet over a plain frame with no server behind it, and changes and saves
// its pages one at a time. The department, companies and domain record are given to the sheet
// before it is created. Each page then has its own function in a list, which ticks Update boxes
// through Tick and sets the values beside some of them.
void Tick(CWnd& page, int box) {
  page.CheckDlgButton(box, true);
  // CheckDlgButton changes the box without sending a command, so the page's handler for the box
  // has to be called here.
  page.DispatchCommand(box);
}

}  // namespace

int main(int argc, char** argv) {
  RenderOutput out(argc, argv);
  const fs::path reg = MakeRenderRegistry("render-mbb");
  StartRenderAdmin(argc, argv, RegisterMailboxArea, (reg / "").wstring());
  UiTestScope ui;
  const char* names[] = {"general", "quota",  "rights",   "sendrecv",
                         "flow",    "access", "password", "messages"};
  {
    CMainFrame frame;
    frame.LoadFrame(kFrameResource);
    CBatchUserSheet sheet(kStrBatchCaption, &frame, 0);
    DomainRecord d;
    d.domain = L"sales.example.com";
    // 0x1EF is binary 1 1110 1111: of the low nine bits only bit 4 is clear.
    d.pwdlevel = 0x1EF;
    d.pwdlength = 8;
    d.netdiskcontrol = 1;
    sheet.SetContext(1, d);
    sheet.m_page1.m_companies = {L"Example Inc.", L"Northwind"};
    sheet.m_page1.m_departmentName = L"Sales";
    sheet.m_page1.m_departmentId = 12;
    sheet.Create(&frame);
    sheet.SetWindowText(LoadStringRes(kStrBatchCaption));
    // Matched to the pages by position, like names, so all three orders must agree. Page order
    // differs from member numbers: index 1 is m_page3, index 2 is m_page2, index 4 is m_page6 and
    // index 5 is m_page5.
    std::vector<std::function<void(CBatchUserSheet&)>> fill = {
        [](CBatchUserSheet& s) {
          Tick(s.m_page1, kCtlBatchPasswordUpd);
          s.m_page1.TypeItemText(kCtlGeneralPassword, L"Spring#2027x");
          Tick(s.m_page1, kCtlBatchStatusUpd);
          s.m_page1.SelectComboItem(kCtlGeneralStatus, 3);
          Tick(s.m_page1, kCtlBatchDepartmentUpd);
          Tick(s.m_page1, kCtlBatchSpamUpd);
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page3, kCtlBatchMailQuotaUpd);
          s.m_page3.SetDlgItemText(kCtlUserQuotaMail, L"2");
          s.m_page3.SelectComboItem(kCtlUserQuotaMailUnit, 0);
          Tick(s.m_page3, kCtlBatchWarningLimitUpd);
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page2, kCtlBatchNoPop3Upd);
          s.m_page2.CheckDlgButton(kCtlRightNoPop3, true);
          Tick(s.m_page2, kCtlBatchNoNetdiskUpd);
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page4, kCtlBatchSendUpd);
          s.m_page4.CheckDlgButton(kCtlSendRecvDenySendRemote, true);
          s.m_page4.SetDlgItemText(kCtlSendRecvSendExceptions, L"partner.example.net");
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page6, kCtlBatchMaxRecipientsUpd);
          s.m_page6.SetDlgItemText(kCtlFlowMaxRecipients, L"50");
          Tick(s.m_page6, kCtlBatchLocalSizeUpd);
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page5, kCtlBatchSmtpAclUpd);
          // CheckDlgButton does not clear the other buttons of a group, so the old choice is
          // unchecked by hand before the new one is set.
          s.m_page5.CheckDlgButton(kCtlAclSmtpNone, false);
          s.m_page5.CheckDlgButton(kCtlAclSmtpAllow, true);
          s.m_page5.SetDlgItemText(kCtlAclSmtpList, L"10.0.0.0/8;192.168.1.10");
        },
        [](CBatchUserSheet& s) {
          Tick(s.m_page7, kCtlBatchChgPasswordUpd);
          Tick(s.m_page7, kCtlBatchTwoFactorUpd);
        },
        [](CBatchUserSheet& s) { Tick(s.m_page8, kCtlBatchCleanupUpd); },
    };
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      // Runs after the page is active and before it is saved, so the picture shows the ticks.
      fill[size_t(i)](sheet);
      // The fixed "0" gives two digits up to page nine: i = 0 becomes mailbox-batch-01-general.
      out.Save(sheet, std::string("mailbox-batch-0") + std::to_string(i + 1) + "-" + names[i]);
    }
    sheet.EndDialog(IDCANCEL);
  }
  RemoveShellHooks();
  fs::remove_all(reg);
  return out.failures ? 1 : 0;
}
