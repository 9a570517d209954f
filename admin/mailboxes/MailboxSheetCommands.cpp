// The mailbox view's Add and Modify: the sheet between the domain's limits and the server.
#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/shell/ShellIds.h"
#include "admin/connection/ResultMessage.h"
#include "admin/mailboxes/MailboxSheet.h"
#include "admin/mailboxes/MailboxSheetIds.h"
#include "admin/mailboxes/UserView.h"
#include "shared/util/StringHelpers.h"

namespace {

bool IsEveryone(const std::wstring& name) { return CompareTextNoCase(name, L"everyone") == 0; }

// A failed membership change is shown with the server's text; the mailbox itself stands.
void SendGroups(const UserInfoRecord& u, const std::vector<GroupRecord>& groups) {
  std::string result;
  if (SetUserGroups(result, u.name, u.domain, groups) != kPassed) ShowResultMessage(result);
}

}  // namespace

void CUserView::OnAddMailbox() {
  DomainRecord d;
  FindDomainRecord(m_current, d);
  if (int refusal = AddCapacityRefusal(d)) {
    ErrorBox(refusal);
    return;
  }
  std::uint32_t treeDepartment = 0;
  if (DepartmentRecord dept; FindDepartmentByItem(m_tree.GetSelectedItem(), dept))
    treeDepartment = dept.departmentid;
  LoadWeakPasswords();

  CUserSheet sheet(kStrAddUserCaption, this, 0, true);
  sheet.SetAdminType(m_adminType);
  sheet.m_page1.m_weakWords = m_weakWords;
  sheet.m_page1.m_domain = m_current;
  sheet.m_page6.m_companies = Companies();
  sheet.m_page6.m_departments = Departments();
  sheet.m_page2.m_domain = m_primary;
  sheet.FillForAdd(d, treeDepartment);
  sheet.m_page2.m_groups = DefaultGroups(d, Everyone());
  if (sheet.DoModal() != ID_WIZFINISH) return;

  UserInfoRecord u;
  InitUserInfoRecord(u);
  sheet.ReadPages(u);
  u.domain = d.type == 1 ? L"" : d.domain;
  u.usedmailquota = u.usedftpquota = 0;
  u.usedmailcount = u.usedftpcount = 0;
  std::vector<GroupRecord> groups = sheet.m_page2.m_groups;
  // a mailbox named "everyone" is not a member of the group of that name
  if (IsEveryone(u.name))
    std::erase_if(groups, [](const GroupRecord& g) { return IsEveryone(g.name); });
  if (int refusal = QuotaRefusal(d, u, m_adminType, 0, 0)) {
    ErrorBox(refusal);
    return;
  }
  std::string result;
  if (ErrorCodeOutcome rc = AddUser(result, u, true); !rc.Succeeded()) {
    AfxMessageBox(AddFailureText(rc, u.name), MB_OK | MB_ICONERROR);
    return;
  }
  AddMailboxToList(u);
  RememberCompany(u);
  BuildMailboxList(false);
  ShowMailboxList();
  if (!d.domain.empty()) {
    Correct(d, u, true);
    UpdateDomainInList(d);
  }
  SendGroups(u, groups);
}

void CUserView::OnModifyMailbox() {
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  DomainRecord d;
  FindDomainRecord(m_current, d);
  UserInfoRecord u;
  if (!GetListedMailbox(rows.front(), u)) {
    ErrorBox(kStrUserDetailFailed);
    return;
  }
  const std::uint64_t oldMailQuota = u.mailquota;
  std::string result, status;
  if (GetUser(result, u, status, 0) != kRecordRead) {
    ErrorBox(kStrUserDetailFailed);
    return;
  }
  const UnshowableBytes userLeft = TakeUnshowableBytes();
  // a mailbox that lost a setting to a NUL would be written back without it; its logs are
  // only shown
  if (userLeft.LeftOutWithin("info")) {
    WarningBox(kStrSettingsUnshowable);
    return;
  }
  const bool logsCut = userLeft.held;
  const std::uint64_t oldFtpQuota = u.netdiskcontrol == 1 ? u.ftpquota : 0;
  // without the groups, OK would take the mailbox out of every group it is in
  std::vector<GroupRecord> groups;
  result.clear();
  if (GetUserGroups(result, u.name, u.domain, groups) != kPassed || !result.empty()) {
    ErrorBox(kStrUserDetailFailed);
    return;
  }
  // a group list read without some of its groups is not written back: OK would take the
  // mailbox out of them
  const bool groupsCut = TakeUnshowableBytes().held;
  LoadWeakPasswords();

  CUserSheet sheet(kStrModifyUserCaption, this, 0, false);
  sheet.SetAdminType(m_adminType);
  sheet.m_page1.m_weakWords = m_weakWords;
  sheet.m_page1.m_domain = m_current;
  sheet.m_page6.m_companies = Companies();
  sheet.m_page6.m_departments = Departments();
  sheet.m_page2.m_domain = m_primary;
  sheet.FillForModify(u, d);
  sheet.m_page2.m_groups = groups;
  sheet.FillStatus(u, status);
  if (logsCut || groupsCut) WarningBox(kStrReplyUnshowable);
  if (sheet.DoModal() != IDOK) return;

  if (!u.mailhost.empty()) {
    ErrorBox(kStrUserNotLocal);
    return;
  }
  UserInfoRecord changed = u;
  sheet.ReadPages(changed);
  sheet.ReadStatus(changed);
  const bool newPassword = sheet.m_page1.m_passwordChanged != 0;
  const bool leavesPending = ApplyChangeRules(changed, u, d, newPassword, std::uint64_t(Now()));
  if (int refusal = QuotaRefusal(d, changed, m_adminType, oldMailQuota, oldFtpQuota)) {
    ErrorBox(refusal);
    return;
  }
  if (ModifyUser(result, changed, leavesPending, newPassword, oldMailQuota, oldFtpQuota) !=
      kPassed) {
    ErrorBox(kStrModifyUserFailed);
    return;
  }
  UpdateMailboxInList(changed);
  RememberCompany(changed);
  BuildMailboxList(false);
  ShowMailboxList();
  if (!d.domain.empty()) {
    UserInfoRecord old = u;
    old.mailquota = oldMailQuota;
    old.ftpquota = oldFtpQuota;
    old.netdiskcontrol = oldFtpQuota != 0 ? 1 : 0;
    const std::uint64_t total = d.usedmailboxtotal;  // the same mailbox: only its storage moves
    Correct(d, old, false);
    Correct(d, changed, true);
    d.usedmailboxtotal = total;
    UpdateDomainInList(d);
  }
  if (!groupsCut) SendGroups(changed, sheet.m_page2.m_groups);
}
