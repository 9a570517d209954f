#include "admin/shell/ShellDialogs.h"

#include <vector>

#include "shared/util/StringHelpers.h"

bool CDBRootPwd::OnInitDialog() {
  SetDlgItemText(1039, m_password);
  return true;
}
void CDBRootPwd::OnOK() {
  m_password = GetDlgItemText(1039);
  EndDialog(IDOK);
}

bool CDlgMsgInfo::OnInitDialog() {
  SetItemPainter(259, [](CDC& dc) { dc.DrawStdIcon(StdIcon::Information, 0, 0, 32); });
  SetWindowText(m_caption);
  SetDlgItemText(1765, m_message);
  return true;
}

bool CMigrateDlg::OnInitDialog() {
  ComboAddString(1046, L"<localhost>");
  std::vector<std::wstring> hosts;
  SplitText(m_hostList, L';', hosts, true);
  for (const auto& h : hosts)
    if (!h.empty()) ComboAddString(1046, h);
  ComboSetCurSel(1046, m_host.empty() ? -1 : ComboFindString(1046, m_host));
  return true;
}
void CMigrateDlg::OnOK() {
  m_host.clear();
  int sel = ComboGetCurSel(1046);
  if (sel >= 0) m_host = ComboGetText(1046, sel);
  EndDialog(IDOK);
}
