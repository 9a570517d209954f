#pragma once
// The fields of an SMTP host that the "Domain Delivery" and "Relay Server" dialogs share: host,
// port as typed, SSL, sender, and the user name and password when authentication is on.
#include <string>

#include "platform/ui/Wnd.h"

class CSmtpHostDlg : public CDialog {
 public:
  std::wstring m_host, m_port, m_mailfrom, m_user, m_password;
  bool m_ssl = false, m_auth = false;

 protected:
  explicit CSmtpHostDlg(int form) : CDialog(form) {}
  // Reads the shared fields into the members.
  void ReadHostFields();
  // User name and password are editable only with authentication on.
  void EnableAuth();
};
