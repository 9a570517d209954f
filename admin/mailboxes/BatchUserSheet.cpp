#include "admin/mailboxes/BatchUserSheet.h"

#include "admin/mailboxes/MailboxSheetIds.h"
#include "platform/ui/Ui.h"

namespace {

constexpr std::uint32_t kStatusPending = 2, kStatusPause = 3;

// The signed change of a quota in kilobytes, rounded toward zero.
std::int64_t KilobyteChange(std::uint64_t now, std::uint64_t before) {
  return (std::int64_t(now) - std::int64_t(before)) / 1024;
}

void Lower(std::uint64_t& used, std::uint64_t by) { used = used > by ? used - by : 0; }

}  // namespace

CBatchUserSheet::CBatchUserSheet(int captionId, CWnd* parent, int firstPage)
    : CPropertySheet(LoadStringRes(captionId), parent), m_firstPage(firstPage) {
  for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{
           &m_page1, &m_page3, &m_page2, &m_page4, &m_page6, &m_page5, &m_page7, &m_page8})
    AddPage(p);
}

bool CBatchUserSheet::OnInitDialog() {
  SetDlgItemText(IDOK, LoadStringRes(kStrUserSheetOk));
  SetDlgItemText(IDCANCEL, LoadStringRes(kStrUserSheetCancel));
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  if (m_firstPage > 0) SetActivePage(m_firstPage);
  return true;
}

std::vector<const CBatchUserPage*> CBatchUserSheet::ApplyOrder() const {
  return {&m_page1, &m_page2, &m_page4, &m_page5, &m_page3, &m_page6, &m_page7, &m_page8};
}

void CBatchUserSheet::SetContext(int adminType, const DomainRecord& domain) {
  for (const CBatchUserPage* p : ApplyOrder()) {
    auto* page = const_cast<CBatchUserPage*>(p);
    page->m_adminType = adminType;
    page->SetDomain(domain);
  }
}

bool ApplyBatch(const CBatchUserSheet& sheet, UserInfoRecord& u, std::uint64_t now) {
  const std::uint32_t before = u.status;
  for (const CBatchUserPage* p : sheet.ApplyOrder()) p->Read(u);
  if (!sheet.m_page1.IsTicked(kCtlBatchStatusUpd)) return false;
  if (u.status == kStatusPause && before != kStatusPause) u.pausetime = now;
  return before == kStatusPending && u.status != kStatusPending;
}

BatchOldQuotas BatchOldQuotas::Of(const UserInfoRecord& u) {
  return {u.mailquota, u.netdiskcontrol != 0 ? u.ftpquota : 0, u.netdiskcontrol};
}

int BatchStorageRefusal(const DomainRecord& d, const UserInfoRecord& u, const BatchOldQuotas& old,
                        bool netdiskQuotaTicked) {
  // a sum below zero is below every limit
  const bool mailOver = u.mailquota != old.mail && d.mailboxstorage != 0 &&
                        KilobyteChange(u.mailquota, old.mail) +
                                std::int64_t(d.usedmailboxstorage) >
                            std::int64_t(d.mailboxstorage);
  if (netdiskQuotaTicked && u.netdiskcontrol == 1 &&
      !(old.netdiskOn == 1 && old.netdisk == u.ftpquota) && d.netdiskstorage != 0 &&
      KilobyteChange(u.ftpquota, old.netdisk) + std::int64_t(d.usednetdiskstorage) >
          std::int64_t(d.netdiskstorage))
    return kStrNetdiskStorageReached;
  return mailOver ? kStrMailboxStorageReached : 0;
}

void BatchUsage(DomainRecord& d, const UserInfoRecord& u, const BatchOldQuotas& old,
                bool mailQuotaTicked, bool netdiskQuotaTicked) {
  if (mailQuotaTicked) {
    if (old.mail != 0) Lower(d.usedmailboxstorage, old.mail / 1024);
    d.usedmailboxstorage += u.mailquota / 1024;
  }
  if (netdiskQuotaTicked) {
    if (old.netdisk != 0) Lower(d.usednetdiskstorage, old.netdisk / 1024);
    if (u.netdiskcontrol == 1) d.usednetdiskstorage += u.ftpquota / 1024;
  }
}
