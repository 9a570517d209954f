#pragma once
// The mailbox sheet: the add wizard (eleven pages, Finish on every one) and the tabbed
// sheet that changes a mailbox, with the rules the mailbox view applies to what the
// pages hand back: the domain's limits, the groups a new mailbox starts with, the status
// and password stamps of a change.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/mailboxes/MailboxLogs.h"
#include "admin/mailboxes/MailboxStatus.h"
#include "platform/ui/Sheet.h"

// The pages the modify sheet shows after the eleven: what the server recorded. A base, so
// that they outlive the sheet's window as the eleven do.
struct CUserSheetRecordPages {
  CAddUserPage5 m_page5;
  CAddUserPage12 m_page12;
  CAddUserPage14 m_page14;
  CAddUserPage10 m_page10;
  CAddUserPage16 m_page16;
  CAddUserPage17 m_page17;
  std::vector<CMailboxLogPage*> LogPages() {
    return {&m_page12, &m_page14, &m_page10, &m_page16, &m_page17};
  }
};

class CUserSheet : public CMailboxPages, public CUserSheetRecordPages, public CPropertySheet {
 public:
  // add: the wizard; otherwise the tabbed sheet with OK and Cancel
  CUserSheet(int captionId, CWnd* parent, int firstPage, bool add);
  // modify: the Status and log pages from the mailbox and its status document; and back
  void FillStatus(const UserInfoRecord& mailbox, const std::string& statusDocument);
  void ReadStatus(UserInfoRecord& mailbox) const;

 protected:
  bool OnInitDialog() override;

 private:
  bool m_add;
  int m_firstPage;
};

// Before the wizard: 0, or the message that the domain has no room for another mailbox.
int AddCapacityRefusal(const DomainRecord& domain);

// After the sheet: 0, or the message that the mailbox's quotas do not fit the domain's
// storage. The old quotas (bytes) are what the mailbox held so far: 0 for a new one.
int QuotaRefusal(const DomainRecord& domain, const UserInfoRecord& mailbox, int adminType,
                 std::uint64_t oldMailQuota, std::uint64_t oldFtpQuota);

// The groups a new mailbox of the domain starts with: "everyone" when the domain has
// that group and no mailbox of that name.
std::vector<GroupRecord> DefaultGroups(const DomainRecord& domain, bool domainHasEveryone);

// The text shown when adding a mailbox is refused with that result code.
std::wstring AddFailureText(int code, const std::wstring& name);

// A change read back from the sheet against the mailbox as it was loaded: the status
// stamps, the password and its change time, the password-change bit. Returns whether the
// mailbox leaves "Pending".
bool ApplyChangeRules(UserInfoRecord& changed, const UserInfoRecord& loaded,
                      const DomainRecord& domain, bool newPassword, std::uint64_t now);

// The sheet's strings (with the mailbox area's registration).
void RegisterMailboxSheetForms();
