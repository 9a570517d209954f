/*
 * Moves values between public members and controls: the caller sets the members before the dialog
 * runs, OnInitDialog shows them, and in the two dialogs with input OnOK stores the result before
 * EndDialog.
 */
#include "admin/shell/ShellDialogs.h"

#include <vector>

#include "shared/util/StringHelpers.h"

bool CDBRootPwd::OnInitDialog() {
  SetDlgItemText(kCtlDbRootPassword, m_password);
  return true;
}
void CDBRootPwd::OnOK() {
  m_password = GetDlgItemText(kCtlDbRootPassword);
  EndDialog(IDOK);
}

bool CDlgMsgInfo::OnInitDialog() {
  SetItemPainter(kCtlMessageInfoIcon,
                 [](CDC& dc) { dc.DrawStdIcon(StdIcon::Information, 0, 0, 32); });
  SetWindowText(m_caption);
  SetDlgItemText(kCtlMessageInfoText, m_message);
  return true;
}

bool CMigrateDlg::OnInitDialog() {
  ComboAddString(kCtlMigrateHost, L"<localhost>");
  std::vector<std::wstring> hosts;
  SplitText(m_hostList, L';', hosts, true);
  for (const auto& h : hosts)
    if (!h.empty()) ComboAddString(kCtlMigrateHost, h);
  ComboSetCurSel(kCtlMigrateHost, m_host.empty() ? -1 : ComboFindString(kCtlMigrateHost, m_host));
  return true;
}
void CMigrateDlg::OnOK() {
  // Cleared first, so OK with nothing selected leaves an empty host rather than the caller's
  // preselection.
  m_host.clear();
  int sel = ComboGetCurSel(kCtlMigrateHost);
  if (sel >= 0) m_host = ComboGetText(kCtlMigrateHost, sel);
  EndDialog(IDOK);
}
