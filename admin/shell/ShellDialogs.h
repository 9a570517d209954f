#pragma once
// Three small dialogs: the database root password, a message under a caller's caption, and
// the choice of the mail host that mailboxes move to.
#include <string>

#include "admin/shell/ShellIds.h"
#include "platform/ui/Wnd.h"

class CDBRootPwd : public CDialog {
 public:
  explicit CDBRootPwd(CWnd* parent = nullptr) : CDialog(kFormDbRootPassword, parent) {}
  std::wstring m_password;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CDlgMsgInfo : public CDialog {
 public:
  explicit CDlgMsgInfo(CWnd* parent = nullptr) : CDialog(kFormMessageInfo, parent) {}
  std::wstring m_caption, m_message;

 protected:
  bool OnInitDialog() override;
};

class CMigrateDlg : public CDialog {
 public:
  explicit CMigrateDlg(CWnd* parent = nullptr) : CDialog(kFormMigrate, parent) {}
  std::wstring m_host;      // preselected; the chosen host after OK ("<localhost>" or a host)
  std::wstring m_hostList;  // host names separated by ";"
 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
