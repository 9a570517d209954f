#pragma once
// The bulk-update sheet ("Bulk Update": eight pages, OK and Cancel) and the rules the mailbox
// view's batch run applies to each selected mailbox: the ticked settings, the status stamps,
// the domain's storage check and its usage afterwards.
#include <cstdint>

#include "admin/connection/Records.h"
#include "admin/mailboxes/BatchUserPages.h"
#include "platform/ui/Sheet.h"

// The eight pages, a base so that they outlive the sheet's window.
struct CBatchUserPages {
  CBatchUserPage1 m_page1;
  CBatchUserPage3 m_page3;
  CBatchUserPage2 m_page2;
  CBatchUserPage4 m_page4;
  CBatchUserPage6 m_page6;
  CBatchUserPage5 m_page5;
  CBatchUserPage7 m_page7;
  CBatchUserPage8 m_page8;
};

class CBatchUserSheet : public CBatchUserPages, public CPropertySheet {
 public:
  CBatchUserSheet(int captionId, CWnd* parent, int firstPage);
  // What the pages check against and enable by: the administrator and the current domain.
  void SetContext(int adminType, const DomainRecord& domain);
  // The pages in the order the run applies them.
  std::vector<const CBatchUserPage*> ApplyOrder() const;


 protected:
  bool OnInitDialog() override;

 private:
  int m_firstPage;
};

// The ticked settings into the mailbox as it was read, with the status stamps: a mailbox
// that leaves Pending returns true (its congratulations mail); one paused now gets now as
// its pause time, one already paused keeps its own.
bool ApplyBatch(const CBatchUserSheet& sheet, UserInfoRecord& mailbox, std::uint64_t now);

// What the run remembers of a mailbox before the settings are applied.
struct BatchOldQuotas {
  std::uint64_t mail = 0;        // bytes
  std::uint64_t netdisk = 0;     // bytes; 0 when the netdisk was off
  std::uint32_t netdiskOn = 0;   // the old "netdiskcontrol"
  static BatchOldQuotas Of(const UserInfoRecord& read);
};

// 0, or the message that the changed mailbox does not fit the domain's storage: the netdisk
// message before the mailbox message when both are over.
int BatchStorageRefusal(const DomainRecord& domain, const UserInfoRecord& mailbox,
                        const BatchOldQuotas& old, bool netdiskQuotaTicked);

// The domain's allocated storage after a mailbox was written.
void BatchUsage(DomainRecord& domain, const UserInfoRecord& mailbox, const BatchOldQuotas& old,
                bool mailQuotaTicked, bool netdiskQuotaTicked);
