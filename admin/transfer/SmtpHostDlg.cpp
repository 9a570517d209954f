#include "admin/transfer/SmtpHostDlg.h"

#include "admin/transfer/SmtpIds.h"

void CSmtpHostDlg::ReadHostFields() {
  m_host = GetDlgItemText(kCtlHostHost);
  m_port = GetDlgItemText(kCtlHostPort);
  m_ssl = IsDlgButtonChecked(kCtlHostSsl);
  m_mailfrom = GetDlgItemText(kCtlHostSender);
  m_auth = IsDlgButtonChecked(kCtlHostAuth);
  m_user = GetDlgItemText(kCtlHostUser);
  m_password = GetDlgItemText(kCtlHostPassword);
}

void CSmtpHostDlg::EnableAuth() {
  bool on = IsDlgButtonChecked(kCtlHostAuth);
  EnableItem(kCtlHostUser, on);
  EnableItem(kCtlHostPassword, on);
}
