#pragma once
// The wizard that creates mailboxes from a comma-separated file: the file, the field map with
// the defaults and the fixed password's check, and the result of each line, which the last
// page produces 500 ms after it is shown.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/MailboxImportRun.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

// What the opener hands the page of either import wizard that chooses the domain.
struct ImportDomainChoice {
  std::vector<DomainRecord> m_domains;
  std::wstring m_domain;
  std::vector<std::wstring> m_weakWords;
  // The domain combo of page: every domain, the chosen one selected.
  void FillDomainCombo(CWnd& page) const;
  bool FindDomain(const std::wstring& name, DomainRecord& rec) const;
  // A fixed password's checks: empty, or failing the chosen domain's policy; true after the
  // message.
  bool RefusesFixedPassword(const std::wstring& password) const;
};

class CImportUserPage1 : public CPropertyPage {
 public:
  CImportUserPage1();
  std::wstring m_path;
  bool OnSetActive() override;
  int OnWizardNext() override;
  void OnBrowse();

 protected:
  bool OnInitDialog() override;
};

class CImportUserPage2 : public CPropertyPage, public ImportDomainChoice {
 public:
  CImportUserPage2();
  const CImportUserPage1* m_file = nullptr;
  // what the page hands on
  std::vector<std::wstring> m_columns, m_keys;
  bool m_utf8 = false;
  int m_mode = 0;
  std::wstring m_fixedPassword;
  bool m_migrate = false, m_congratulate = false;

  bool OnSetActive() override;
  int OnWizardNext() override;
  void ReadHeader();
  void FillFieldMap();
  void InitFieldMapColumns();
  void OnPasswordModeChange();
  CListCtrl& FieldMap() { return m_map; }

 protected:
  bool OnInitDialog() override;

 private:
  CListCtrl m_map;
  std::vector<std::wstring> m_fieldNames;  // "--" and the mailbox fields, the cells' choices
};

// The result list of both import wizards.
class CImportResultList : public CPropertyPage {
 public:
  explicit CImportResultList(int form);
  CListCtrl& List() { return m_list; }
  std::vector<DomainRecord> m_domains;
  std::wstring m_primary;
  // the pause after each row (tests and measurements set 0)
  int m_pauseMs = 10;
  bool OnSetActive() override;
  void OnTimer(int id) override;
  virtual void RunImport() = 0;

 protected:
  bool OnInitDialog() override;
  void AddRow(const std::wstring& address, int text);
  // Offers "import_result.txt" for the generated passwords, again after a failed write.
  void OfferResultFile(const std::wstring& generated);
  bool m_ran = false;

 private:
  CListCtrl m_list;
};

// Declares the password check's failure; false when the fixed password passes the domain's
// policy (pwdlevel and pwdlength of the domain, 1 and 6 when it is not listed).
bool RefuseFixedPassword(const std::wstring& password, const DomainRecord* domain,
                         const std::wstring& domainName, const std::vector<std::wstring>& weak);

// What both import wizards' sheets share: the shell's button texts, and the opener's data
// handed to the page that chooses the domain and to the result list.
class CMailboxImportSheet : public CPropertySheet {
 public:
  using CPropertySheet::CPropertySheet;

 protected:
  bool OnInitDialog() override;
  template <class Choice>
  static void Hand(Choice& choice, CImportResultList& run, const std::vector<DomainRecord>& domains,
                   const std::wstring& current, const std::vector<std::wstring>& weak,
                   const std::wstring& primary) {
    choice.m_domains = domains;
    choice.m_domain = current;
    choice.m_weakWords = weak;
    run.m_domains = domains;
    run.m_primary = primary;
  }
};

class CImportUserPage3 : public CImportResultList {
 public:
  CImportUserPage3();
  const CImportUserPage1* m_file = nullptr;
  const CImportUserPage2* m_map = nullptr;
  void RunImport() override;
};

struct CImportUserPages {
  CImportUserPage1 m_page1;
  CImportUserPage2 m_page2;
  CImportUserPage3 m_page3;
};

class CImportUserSheet : public CImportUserPages, public CMailboxImportSheet {
 public:
  CImportUserSheet(int caption, CWnd* parent);
  // What the opener hands the pages.
  void Prepare(const std::vector<DomainRecord>& domains, const std::wstring& current,
               const std::vector<std::wstring>& weak, const std::wstring& primary) {
    Hand(m_page2, m_page3, domains, current, weak, primary);
  }
};

void RegisterMailboxImportForms();
