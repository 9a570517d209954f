#pragma once
// "Select User From Windows" (375): a check list of directory accounts. The caller hands in
// the accounts and the names to tick; after OK m_names holds the ticked names in row order.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "platform/ui/Controls.h"

class CSelectNTUserDlg : public CDialog {
 public:
  CSelectNTUserDlg();
  std::vector<UserInfoRecord> m_accounts;  // only the name and the full name are read
  std::vector<std::wstring> m_names;
  CListCtrl& List() { return m_list; }
  void InitAccountList();
  void FillAccountList();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CListCtrl m_list;
};
