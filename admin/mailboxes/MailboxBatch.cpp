// The mailbox view's Batch Update: the bulk-update sheet over the selected mailboxes, then
// each local one read, changed by the ticked settings within the domain's storage and written.
#include <algorithm>

#include "admin/connection/MailboxRequests.h"
#include "admin/mailboxes/BatchUserSheet.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/UserView.h"
#include "platform/ui/Ui.h"

void CUserView::OnBatchUpdate() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() < 2) {
    ErrorBox(kStrBatchSelectUsers);
    return;
  }
  LoadWeakPasswords();
  CBatchUserSheet sheet(kStrBatchCaption, this, 0);
  DomainRecord d;
  FindDomainRecord(m_current, d);
  sheet.SetContext(m_adminType, d);
  sheet.m_page1.m_domain = m_current;
  sheet.m_page1.m_companies = Companies();
  sheet.m_page1.m_departments = Departments();
  sheet.m_page1.m_weakWords = m_weakWords;
  if (sheet.DoModal() != IDOK) return;

  std::sort(rows.begin(), rows.end());
  const bool mailTicked = sheet.m_page3.IsMailQuotaTicked();
  const bool netdiskTicked = sheet.m_page3.IsNetdiskQuotaTicked();
  int ok = 0, failed = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    UserInfoRecord u;
    if (!GetListedMailbox(rows[i], u)) {
      ++failed;
      continue;
    }
    if (!u.mailhost.empty()) continue;  // another server's: in neither count
    std::string result, status;
    // a mailbox that lost a setting to a NUL is not written back without it
    if (GetUser(result, u, status, 1) != kRecordRead ||
        TakeUnshowableBytes().LeftOutWithin("info")) {
      ++failed;
      continue;
    }
    const BatchOldQuotas old = BatchOldQuotas::Of(u);
    const bool leavesPending = ApplyBatch(sheet, u, std::uint64_t(Now()));
    if (int refusal = BatchStorageRefusal(d, u, old, netdiskTicked)) {
      ErrorBox(refusal);
      // this one and the local mailboxes after it were not updated
      for (std::size_t j = i; j < rows.size(); ++j) {
        UserInfoRecord rest;
        if (!GetListedMailbox(rows[j], rest) || rest.mailhost.empty()) ++failed;
      }
      break;
    }
    result.clear();
    if (ModifyUser(result, u, leavesPending, false, old.mail, old.netdisk) != kPassed) {
      ++failed;
      continue;
    }
    UpdateMailboxInList(u);
    RememberCompany(u);
    BatchUsage(d, u, old, mailTicked, netdiskTicked);
    ++ok;
  }
  if ((mailTicked || netdiskTicked) && !d.domain.empty()) UpdateDomainInList(d);
  BuildMailboxList(false);
  ShowMailboxList();
  if (failed == 0) {
    InfoBox(kStrBatchCompleted);
    return;
  }
  AfxMessageBox(LoadStringRes(kStrBatchCompleted) + L"\r\n" + LoadStringRes(kStrUpdateSuccess) +
                    std::to_wstring(ok) + L"\r\n" + LoadStringRes(kStrUpdateFailed) +
                    std::to_wstring(failed),
                MB_OK | MB_ICONERROR);
}
