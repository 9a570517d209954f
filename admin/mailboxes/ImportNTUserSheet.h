#pragma once
// The wizard that creates mailboxes for the accounts of a directory the server reads: the
// path and its reading account, the listed users moved into an import list, the domain and
// password mode, and the result of each chosen user.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/mailboxes/ImportUserSheet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Sheet.h"

class CImportNTUserPage1 : public CPropertyPage, public ImportDomainChoice {
 public:
  CImportNTUserPage1();
  // the page's data
  std::wstring m_path, m_account, m_password;
  std::vector<UserInfoRecord> m_users;
  std::vector<std::wstring> m_chosen;  // no two equal, letter case ignored
  int m_mode = 0;  // 0 NT, 1 third-party, 2 fixed, 3 random
  std::wstring m_fixedPassword;
  bool m_congratulate = false;

  bool OnSetActive() override;
  int OnWizardNext() override;
  void InitUserLists();
  void OnListUsers();
  void OnAddUsers();
  void OnRemoveUsers();
  void OnPasswordModeChange();
  CListCtrl& Users() { return m_userList; }
  CListCtrl& Chosen() { return m_chosenList; }

 protected:
  bool OnInitDialog() override;

 private:
  CListCtrl m_userList, m_chosenList;
};

class CImportNTUserPage2 : public CImportResultList {
 public:
  CImportNTUserPage2();
  const CImportNTUserPage1* m_source = nullptr;
  void RunImport() override;
};

struct CImportNTUserPages {
  CImportNTUserPage1 m_page1;
  CImportNTUserPage2 m_page2;
};

class CImportNTUserSheet : public CImportNTUserPages, public CMailboxImportSheet {
 public:
  CImportNTUserSheet(int caption, CWnd* parent);
  void Prepare(const std::vector<DomainRecord>& domains, const std::wstring& current,
               const std::vector<std::wstring>& weak, const std::wstring& primary) {
    Hand(m_page1, m_page2, domains, current, weak, primary);
  }
};
