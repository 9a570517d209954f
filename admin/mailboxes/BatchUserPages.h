#pragma once
// The eight pages of the bulk update. Every setting has an "Update" box beside it: the box
// enables the setting's controls and decides whether the setting reaches the mailboxes. The
// settings are rows of one field map (BatchFieldMap), which the pages show and the run applies
// to each mailbox; its fields are the mailbox pages' own, on the batch forms' controls.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/MailboxBatchIds.h"
#include "admin/mailboxes/MailboxPages.h"
#include "admin/shell/SharedPages.h"

class CBatchUserPage;

// One setting: its page, its Update box, the controls the box enables, the elements its
// fields write from the page's values, and what the page's own code writes (apply).
struct BatchRow {
  int form = 0;
  int update = 0;
  std::vector<int> controls;
  std::vector<MailboxField> fields;
  void (*apply)(const CBatchUserPage&, UserInfoRecord&) = nullptr;
};

// Every setting, in the order the run applies them: General, Rights, Sending/Receiving,
// Access Control, Quota, Flow Control, Password Policy, Messages.
const std::vector<BatchRow>& BatchFieldMap();

class CBatchUserPage : public CTablePage<UserInfoRecord> {
 public:
  explicit CBatchUserPage(int form);
  // the page's rows of the field map
  const std::vector<const BatchRow*>& Rows() const { return m_rows; }
  bool IsTicked(int update) const;
  // The ticked settings into rec; a page never opened has none.
  void Read(UserInfoRecord& rec) const override;
  // The pages never fill from a mailbox.
  void Fill(const UserInfoRecord&) override {}
  // What the page enables by (the view's current domain).
  virtual void SetDomain(const DomainRecord&) {}
  int m_adminType = 0;  // AdminType: 2 (domain administrator) finds Update boxes disabled

 protected:
  bool OnInitDialog() override;
  virtual void OnUpdateClicked(const BatchRow& row);
  bool IsDomainAdmin() const { return m_adminType == 2; }
  void EnableItems(const std::vector<int>& ids, bool enable) {
    for (int id : ids) EnableItem(id, enable);
  }
  void EnableRow(const BatchRow& row) { EnableItems(row.controls, IsDlgButtonChecked(row.update)); }

 private:
  std::vector<const BatchRow*> m_rows;
};

// ---- General (347) ------------------------------------------------------------------------

class CBatchUserPage1 : public CBatchUserPage {
 public:
  CBatchUserPage1();
  void SetDomain(const DomainRecord& domain) override;
  // false with the message to show in message
  bool CheckPassword(std::wstring& message);
  void OnSelectDepartment();

  std::wstring m_domain;
  bool m_domainHasNoExpiry = true;
  bool m_domainOffersPublicContacts = true;
  bool m_domainAllowsMailNotify = true;
  std::set<std::wstring> m_companies;
  std::map<std::uint32_t, DepartmentRecord> m_departments;
  int m_passwordPolicy = 1;
  int m_minPasswordLength = 6;
  std::vector<std::wstring> m_weakWords;
  std::uint64_t m_expireTime = 0;  // seconds since 1970 of local midnight, 0 none
  std::wstring m_departmentName;
  std::uint32_t m_departmentId = 0;
  int m_strengthImage = kImageStrengthNone;  // what the bar shows
  // The department picker (PickDepartment; a test puts its own here); false on Cancel.
  std::function<bool(const std::map<std::uint32_t, DepartmentRecord>&, std::wstring& name,
                     std::uint32_t& id)>
      m_pickDepartment;

 protected:
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;

 private:
  void OnChangePassword();
  void OnClickShowPassword();
  void ShowExpiry();
  void ShowStrength(int image);
};

// ---- Quota (348) --------------------------------------------------------------------------

class CBatchUserPage3 : public CBatchUserPage {
 public:
  CBatchUserPage3();
  void SetDomain(const DomainRecord& domain) override;
  // true when the page may be left; on false it has shown its warning
  bool CheckQuotas();
  bool IsMailQuotaTicked() const { return IsTicked(kCtlBatchMailQuotaUpd); }
  bool IsNetdiskQuotaTicked() const { return IsTicked(kCtlBatchNetdiskQuotaUpd); }

  std::uint64_t m_domainMailCapacity = 0;     // kilobytes, 0 unlimited
  std::uint64_t m_domainNetdiskCapacity = 0;  // kilobytes, 0 unlimited
  bool m_domainAllowsNetdisk = false;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;
};

// ---- Rights (349) -------------------------------------------------------------------------

class CBatchUserPage2 : public CBatchUserPage {
 public:
  CBatchUserPage2();
  void SetDomain(const DomainRecord& domain) override;
  std::map<int, bool> m_domainAllows;  // by Update box: the domain lets its mailboxes have it

 protected:
  bool OnInitDialog() override;
};

// ---- Sending/Receiving (354) --------------------------------------------------------------

class CBatchUserPage4 : public CSendRecvPageT<CBatchUserPage> {
 public:
  CBatchUserPage4();
};

// ---- Access Control (363) -----------------------------------------------------------------

class CBatchUserPage5 : public CBatchUserPage {
 public:
  CBatchUserPage5();
  // "%d:%s" of the mode and the list, only for Allow or Deny with a list; else empty
  std::wstring GetSmtpAcl() const;
  std::wstring GetPop3Acl() const;
  std::wstring GetImapAcl() const;
  std::wstring GetWebmailAcl() const;
  std::wstring GetFtpAcl() const;
};

// ---- Flow Control (380) -------------------------------------------------------------------

class CBatchUserPage6 : public CBatchUserPage {
 public:
  CBatchUserPage6();

 protected:
  bool OnInitDialog() override;
};

// ---- Password Policy (384) ----------------------------------------------------------------

class CBatchUserPage7 : public CPasswordChangePageT<CBatchUserPage> {
 public:
  CBatchUserPage7();

 protected:
  void OnUpdateClicked(const BatchRow& row) override;
};

// ---- Messages (419) -----------------------------------------------------------------------

class CBatchUserPage8 : public CBatchUserPage {
 public:
  CBatchUserPage8();
  std::wstring GetArchiveValue() const { return m_rules.GetArchiveValue(); }
  std::wstring GetCleanupValue() const { return m_rules.GetCleanupValue(); }
  MessageRetention m_rules;

 protected:
  bool OnInitDialog() override;
  bool OnKillActive() override;
  std::vector<std::string> FieldProblems() const override;

 private:
  MemberFields<MessageRetention> m_members;
};

// The batch forms and strings (with the mailbox area's registration).
void RegisterBatchUserForms();
