#include "admin/mailboxes/MailboxSheet.h"

#include "admin/mailboxes/AliasList.h"
#include "admin/mailboxes/MailboxSheetIds.h"
#include "admin/shell/SheetButtons.h"
#include "platform/ui/Ui.h"
#include "shared/util/StringHelpers.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrAddUserCaption, L"Add User"},
    {kStrModifyUserCaption, L"Modify User"},
    {kStrUserSheetOk, L"OK"},
    {kStrUserSheetCancel, L"Cancel"},
    {kStrUserSheetBack, L"< Back"},
    {kStrUserSheetNext, L"Next >"},
    {kStrUserSheetFinish, L"Finish"},
    {kStrAddUserFailed, L"Add user failed."},
    {kStrModifyUserFailed, L"Modify user failed."},
    {kStrUserNotLocal, L"Can't modify the user on non-local server!"},
    {kStrMailboxTotalReached,
     L"In this domain, the number of mailboxes has reached to the domain limited."},
    {kStrMailboxStorageReached,
     L"In this domain, the quota of mailboxes has reached to the domain limited."},
    {kStrNetdiskStorageReached, L"the quota of netdisks has attached the domain limited."},
};

constexpr std::uint32_t kStatusPending = 2, kStatusPause = 3;
constexpr std::uint32_t kMustChangeAtLogon = 4, kCannotChange = 1;

// The signed change of a quota in kilobytes, rounded toward zero.
std::int64_t KilobyteChange(std::uint64_t now, std::uint64_t before) {
  return (std::int64_t(now) - std::int64_t(before)) / 1024;
}

}  // namespace

CUserSheet::CUserSheet(int captionId, CWnd* parent, int firstPage, bool add)
    : CPropertySheet(LoadStringRes(captionId), parent), m_add(add), m_firstPage(firstPage) {
  for (CMailboxPage* p : Pages()) AddPage(p);
  if (!add) {
    AddPage(&m_page5);
    for (CMailboxLogPage* p : LogPages()) AddPage(p);
  }
  if (add) {
    SetWizardMode();
    SetWizardHasFinish();
    // the last page has nowhere to go on to
    m_page15.SetWizardButtonsOnActive(PSWIZB_BACK);
  }
}

bool CUserSheet::OnInitDialog() {
  InitAccountSheetButtons(*this);
  if (m_firstPage > 0) SetActivePage(m_firstPage);
  return true;
}

void CUserSheet::FillStatus(const UserInfoRecord& u, const std::string& statusDocument) {
  m_page5.userId = u.userid;
  m_page5.userName = u.name;
  m_page5.userDomain = u.domain;
  m_page5.statusDocument = statusDocument;
  m_page5.createTime = u.createtime;
  m_page5.lastVisitTime = u.lastvisittime;
  m_page5.usedMailQuota = u.usedmailquota;
  m_page5.usedMailCount = u.usedmailcount;
  m_page5.usedFtpQuota = u.usedftpquota;
  m_page5.usedFtpCount = u.usedftpcount;
  m_page5.weixinId = u.weixin;
  m_page5.dingId = u.ding;
  m_page5.feishuId = u.feishu;
  for (CMailboxLogPage* p : LogPages()) {
    p->m_status = statusDocument;
    p->m_name = u.name;
    p->m_domain = u.domain;
  }
}

void CUserSheet::ReadStatus(UserInfoRecord& u) const {
  u.createtime = m_page5.createTime;
  if (m_page5.lastVisitTime != 0) u.lastvisittime = m_page5.lastVisitTime;
  u.usedmailquota = m_page5.usedMailQuota;
  u.usedmailcount = m_page5.usedMailCount;
  u.usedftpquota = m_page5.usedFtpQuota;
  u.usedftpcount = m_page5.usedFtpCount;
}

int AddCapacityRefusal(const DomainRecord& d) {
  if (d.mailboxtotal != 0 && d.usedmailboxtotal >= d.mailboxtotal) return kStrMailboxTotalReached;
  if (d.mailboxstorage != 0 && d.usedmailboxstorage >= d.mailboxstorage)
    return kStrMailboxStorageReached;
  return 0;
}

int QuotaRefusal(const DomainRecord& d, const UserInfoRecord& u, int adminType,
                 std::uint64_t oldMailQuota, std::uint64_t oldFtpQuota) {
  const bool domainAdmin = adminType == 2;
  if (d.mailboxstorage != 0) {
    if (domainAdmin && u.mailquota == 0) return kStrSheetQuotaMailZero;
    if (KilobyteChange(u.mailquota, oldMailQuota) + std::int64_t(d.usedmailboxstorage) >
        std::int64_t(d.mailboxstorage))
      return kStrMailboxStorageReached;
  }
  if (u.netdiskcontrol == 1 && d.netdiskstorage != 0) {
    if (domainAdmin && u.ftpquota == 0) return kStrSheetQuotaNetdiskZero;
    if (KilobyteChange(u.ftpquota, oldFtpQuota) + std::int64_t(d.usednetdiskstorage) >
        std::int64_t(d.netdiskstorage))
      return kStrNetdiskStorageReached;
  }
  return 0;
}

std::vector<GroupRecord> DefaultGroups(const DomainRecord& d, bool domainHasEveryone) {
  if (d.everyonegroup == 0 || domainHasEveryone) return {};
  GroupRecord g;
  g.name = L"everyone";
  g.domain = d.type == 1 ? L"" : d.domain;
  return {g};
}

std::wstring AddFailureText(int code, const std::wstring& name) {
  std::wstring text = LoadStringRes(kStrAddUserFailed);
  if (int detail = AliasRefusalReason(code)) {
    std::wstring format = LoadStringRes(detail);
    if (auto at = format.find(L"%s"); at != std::wstring::npos) format.replace(at, 2, name);
    text += format;
  }
  return text;
}

bool ApplyChangeRules(UserInfoRecord& u, const UserInfoRecord& loaded, const DomainRecord& d,
                      bool newPassword, std::uint64_t now) {
  const bool leavesPending = loaded.status == kStatusPending && u.status != kStatusPending;
  if (u.status == kStatusPause && loaded.status != kStatusPause) u.pausetime = now;
  if (newPassword) {
    u.lastchgpwdtime = now;
    if ((d.chgpassword & kMustChangeAtLogon) && !(u.chgpassword & kCannotChange))
      u.chgpassword |= kMustChangeAtLogon;
  } else {
    u.password = loaded.password;
    u.lastchgpwdtime = 0;
  }
  u.name = loaded.name;
  u.domain = loaded.domain;
  if (u.pwdexpiredays < 1) u.pwdexpiredays = 30;
  if (u.pwdexpiredays > 999) u.pwdexpiredays = 999;
  return leavesPending;
}

void RegisterMailboxSheetForms() { RegisterStrings(kStrings); }
