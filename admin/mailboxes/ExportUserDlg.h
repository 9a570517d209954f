#pragma once
// The dialog that writes the mailboxes the view lists into a comma-separated file the import
// reads back.
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "platform/ui/Wnd.h"

class CExportUserDlg : public CDialog {
 public:
  explicit CExportUserDlg(CWnd* parent = nullptr);
  std::wstring m_path;
  bool m_utf8 = false;
  std::wstring m_domain;
  const std::vector<UserRecord>* m_rows = nullptr;  // the view's, not owned
  void OnBrowse();
  void OnExport();

 protected:
  bool OnInitDialog() override;
};
