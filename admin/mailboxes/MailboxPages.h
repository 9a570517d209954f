#pragma once
// The eleven pages of the mailbox sheet and the add-mailbox wizard. Each page keeps its values
// apart from its window (PageValues or members of its own), filled before the sheet opens -
// from the mailbox's UserInfoRecord (modify) or from its domain's DomainRecord (add) - and
// read back into the record after OK or Finish; a page never opened hands back what it was
// given. The send/receive, flow-control, password-change and messages pieces are the domain
// sheet's own (admin/shell/SharedPages.h).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/MailboxPageIds.h"
#include "admin/shell/SharedPages.h"
#include "platform/ui/Controls.h"

using MailboxField = PageField<UserInfoRecord>;

// The record a new mailbox's pages start from: the domain's default of every setting the two
// records share, its password encryption and its name as the mailbox's domain.
UserInfoRecord MailboxDefaults(const DomainRecord& domain);

class CMailboxPage : public CTablePage<UserInfoRecord> {
 public:
  CMailboxPage(int form, const std::vector<MailboxField>& fields,
               unsigned wizardButtons = PSWIZB_BACK | PSWIZB_NEXT)
      : CTablePage<UserInfoRecord>(form, fields), m_wizardButtons(wizardButtons) {}
  // The add wizard: the values a new mailbox of the domain starts with.
  virtual void FillForAdd(const DomainRecord& domain) { Fill(MailboxDefaults(domain)); }
  // What the page checks against and enables by (add and modify alike).
  virtual void SetDomain(const DomainRecord&) {}
  int m_adminType = 0;  // AdminType: 2 (domain administrator) finds controls disabled
  // what the page asks of the wizard (PSWIZB_...) when it becomes active
  void SetWizardButtonsOnActive(unsigned buttons) { m_wizardButtons = buttons; }

 protected:
  bool IsDomainAdmin() const { return m_adminType == 2; }
  void EnableItems(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableItem(id, enable);
  }
  bool OnSetActive() override;
  unsigned m_wizardButtons;  // what the page asks of the wizard when it becomes active
};

// The field table of a page by its form (empty for a form without one): the bulk update
// takes the fields it shares with these pages from here.
const std::vector<MailboxField>& MailboxPageFields(int form);

// The "department" element: empty, the name alone (id 0) or name, ":" and the id, within the
// element's length (the name is cut, never the id).
std::wstring DepartmentElement(std::wstring name, std::uint32_t id);

// The message for a result of CheckPasswordStrength other than 0.
std::wstring PasswordCheckMessage(int result, int minLength);

// ---- General (157) -----------------------------------------------------------------------

// The strength bar's picture for a typed text: none, fails the policy, passes, passes strong.
int StrengthImage(const std::wstring& text, const std::wstring& placeholder, int policy,
                  unsigned minLength, const std::wstring& name, const std::wstring& domain,
                  const std::vector<std::wstring>& weakWords);

class CAddUserPage1 : public CMailboxPage {
 public:
  CAddUserPage1();
  void Fill(const UserInfoRecord& rec) override;
  void FillForAdd(const DomainRecord& domain) override;
  void SetDomain(const DomainRecord& domain) override;
  void Read(UserInfoRecord& rec) const override;
  // false with the message to show in message
  bool CheckPassword(std::wstring& message);
  bool CheckAnswer(std::wstring& message);

  int m_isNew = 1;
  int m_passwordChanged = 0;
  int m_passwordEnabled = 1;
  std::uint64_t m_expireTime = 0;  // seconds since 1970 of local midnight, 0 none
  std::wstring m_domain;
  int m_passwordPolicy = 0x1EF;
  int m_minPasswordLength = 6;
  bool m_domainHasNoExpiry = false;
  std::vector<std::wstring> m_weakWords;
  int m_strengthImage = kImageStrengthNone;  // what the bar shows

 protected:
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  bool OnWizardFinish() override;

 private:
  void OnSelchangeAuthType();
  void OnChangePassword();
  void OnSetfocusPassword();
  void OnKillfocusPassword();
  void OnClickShowPassword();
  void ShowExpiry();
  void ShowStrength(int image);
  bool IsPlaceholder(const std::wstring& text) const;
  bool Refuse(int control, const std::wstring& message);
  bool CheckAddWizard();
  void ReadExpiry();
  DateTimeValue m_shownDate;  // what the picker was given
  bool m_settingText = false;
};

// ---- Information (216) -------------------------------------------------------------------

class CAddUserPage6 : public CMailboxPage {
 public:
  CAddUserPage6();
  void Fill(const UserInfoRecord& rec) override;
  void Read(UserInfoRecord& rec) const override;
  // the add wizard: the department chosen in the view's tree (0: the root or none)
  void FillForAdd(const DomainRecord& domain, std::uint32_t treeDepartment);
  void FillForAdd(const DomainRecord& domain) override { FillForAdd(domain, 0); }
  void OnSelectDepartment();

  std::set<std::wstring> m_companies;
  std::map<std::uint32_t, DepartmentRecord> m_departments;  // set before Fill
  std::uint32_t m_departmentId = 0;
  // The department picker (PickDepartment; a test puts its own here): the map, the name to
  // preselect and the id in; the chosen id and name out (0 and "" for "All departments");
  // false on Cancel.
  std::function<bool(const std::map<std::uint32_t, DepartmentRecord>&, std::wstring& name,
                     std::uint32_t& id)>
      m_pickDepartment;

 protected:
  bool OnInitDialog() override;

 private:
  void ResolveDepartment();
};

// ---- Groups (158) ------------------------------------------------------------------------

class CAddUserPage2 : public CMailboxPage {
 public:
  CAddUserPage2();
  // the page never fills from a record: the view hands it the mailbox's groups
  void Fill(const UserInfoRecord&) override {}
  void Read(UserInfoRecord&) const override {}
  void FillForAdd(const DomainRecord&) override {}
  bool RemoveGroup(const std::wstring& name, const std::wstring& domain);
  void FillList();
  void OnAdd();
  void OnDelete();
  void OnColumnClick(int column);

  std::vector<GroupRecord> m_groups;
  std::wstring m_domain;  // the primary domain's name, shown for groups without a domain
  bool m_clearForEveryone = true;
  // The group picker (PickGroups; a test puts its own here) over a copy of the groups;
  // false on Cancel.
  std::function<bool(std::vector<GroupRecord>&)> m_pickGroups;

 protected:
  bool OnInitDialog() override;

 private:
  void InsertRows();
};

// ---- Quota (160) -------------------------------------------------------------------------

class CAddUserPage4 : public CMailboxPage {
 public:
  CAddUserPage4();
  void FillForAdd(const DomainRecord& domain) override;
  void SetDomain(const DomainRecord& domain) override;
  // modify: the mailbox's own quotas are part of what is free for it
  void SetDomain(const DomainRecord& domain, const UserInfoRecord& mailbox);
  bool CheckQuota();

  std::uint64_t m_domainMailCapacity = 0;     // kilobytes, 0 unlimited
  std::int64_t m_mailAvailable = 0;           // kilobytes, never below 0
  std::uint64_t m_domainNetdiskCapacity = 0;  // kilobytes, 0 unlimited
  std::int64_t m_netdiskAvailable = 0;
  bool m_domainAllowsNetdisk = true;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;

 private:
  bool NetdiskDisabledOnRights() const;
};

// ---- Rights (159) ------------------------------------------------------------------------

class CAddUserPage3 : public CMailboxPage {
 public:
  CAddUserPage3();
  void SetDomain(const DomainRecord& domain) override;
  std::map<int, bool> m_domainAllows;  // by box: the domain lets its mailboxes have it

 protected:
  bool OnInitDialog() override;
};

// ---- Sending/Receiving (353) -------------------------------------------------------------

class CAddUserPage8 : public CSendRecvPageT<CMailboxPage> {
 public:
  CAddUserPage8();
};

// ---- Flow Control (377) ------------------------------------------------------------------

class CAddUserPage11 : public CMailboxPage {
 public:
  CAddUserPage11();

 protected:
  bool OnInitDialog() override;
};

// ---- Password Policy (383) ---------------------------------------------------------------

class CAddUserPage13 : public CPasswordChangePageT<CMailboxPage> {
 public:
  CAddUserPage13();
  void Read(UserInfoRecord& rec) const override;

 protected:
  bool OnInitDialog() override;
};

// ---- Access Control (362) ----------------------------------------------------------------

// One service's row: the mode (0 None, 1 Allow, 2 Deny; -1 a stored value of another mode,
// which no radio button shows) and the addresses.
struct AccessRow {
  int mode = 0;
  std::wstring list;
  std::wstring stored;  // a value of an unknown mode, written back while the row is untouched
  std::wstring shownList;
  void Set(const std::wstring& value);
  std::wstring Get() const;
};

class CAddUserPage9 : public CMailboxPage {
 public:
  CAddUserPage9();
  void Fill(const UserInfoRecord& rec) override;
  void Read(UserInfoRecord& rec) const override;
  void FillForAdd(const DomainRecord&) override {}
  std::vector<std::string> FieldProblems() const override;
  void SetSmtpAcl(const std::wstring& v) { m_smtp.Set(v); }
  void SetPop3Acl(const std::wstring& v) { m_pop3.Set(v); }
  void SetImapAcl(const std::wstring& v) { m_imap.Set(v); }
  void SetWebmailAcl(const std::wstring& v) { m_webmail.Set(v); }
  void SetFtpAcl(const std::wstring& v) { m_ftp.Set(v); }
  std::wstring GetSmtpAcl() const { return m_smtp.Get(); }
  std::wstring GetPop3Acl() const { return m_pop3.Get(); }
  std::wstring GetImapAcl() const { return m_imap.Get(); }
  std::wstring GetWebmailAcl() const { return m_webmail.Get(); }
  std::wstring GetFtpAcl() const { return m_ftp.Get(); }

  AccessRow m_smtp, m_pop3, m_imap, m_webmail, m_ftp;
  // the radio groups' values while the page is open
  int m_smtpMode = 0, m_pop3Mode = 0, m_imapMode = 0, m_webmailMode = 0, m_ftpMode = 0;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;

 private:
  void SyncModes(bool toFields);
  MemberFields<CAddUserPage9> m_members;
};

// ---- Options (342) -----------------------------------------------------------------------

class CAddUserPage7 : public CMailboxPage {
 public:
  CAddUserPage7();
  // the view sets nothing on this page for a new mailbox
  void FillForAdd(const DomainRecord&) override {}
  void SetDomain(const DomainRecord& domain) override;
  bool m_domainAllowsMailNotify = true;

 protected:
  bool OnInitDialog() override;
};

// ---- Messages (404) ----------------------------------------------------------------------

class CAddUserPage15 : public CMessagesPageT<UserInfoRecord, CMailboxPage> {
 public:
  CAddUserPage15();
};

// ---- the pages together ------------------------------------------------------------------

// The eleven pages in the wizard's order; Rights is the fifth (index 4).
struct CMailboxPages {
  CAddUserPage1 m_page1;
  CAddUserPage6 m_page6;
  CAddUserPage2 m_page2;
  CAddUserPage4 m_page4;
  CAddUserPage3 m_page3;
  CAddUserPage8 m_page8;
  CAddUserPage11 m_page11;
  CAddUserPage13 m_page13;
  CAddUserPage9 m_page9;
  CAddUserPage7 m_page7;
  CAddUserPage15 m_page15;
  std::vector<CMailboxPage*> Pages();
  void SetAdminType(int adminType);
  // add: every page from the domain; modify: from the mailbox, with the domain's limits
  // treeDepartment: the department chosen in the view's tree (0: the root or none)
  void FillForAdd(const DomainRecord& domain, std::uint32_t treeDepartment = 0);
  void FillForModify(const UserInfoRecord& mailbox, const DomainRecord& domain);
  void ReadPages(UserInfoRecord& rec);
};

// The pages' forms, strings and pictures (with the mailbox area's registration).
void RegisterMailboxPageForms();

// Shows the pages without the mailbox view: all eleven or one alone, as the add wizard or as
// the tabbed sheet, so each page can be run, tested and drawn by itself.
class CMailboxPageHost : public CMailboxPages, public CPropertySheet {
 public:
  // page -1: all eleven
  CMailboxPageHost(bool wizard, int page = -1, CWnd* parent = nullptr);

 protected:
  bool OnInitDialog() override;  // no Apply
};
