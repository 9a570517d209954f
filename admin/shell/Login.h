#pragma once
// The login dialog with its history, the second factor and the enrolment QR code.
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"
#include "shared/net/BlockSocket.h"

struct LoginHistoryEntry {
  std::wstring host;
  unsigned port = 6000;
  std::wstring user;
  std::wstring password;  // plain in memory
};

// Stored forms of a saved password (empty stays empty).
std::wstring EncodeStoredPassword(const std::wstring& user, const std::wstring& password);
std::wstring DecodeStoredPassword(const std::wstring& user, const std::wstring& stored);
// One "LastHost%d" value: "host||port||user||stored"; an older "host:port" form is read too.
LoginHistoryEntry ParseHistoryValue(const std::wstring& value);
std::wstring FormatHistoryValue(const LoginHistoryEntry& entry);

// What the login answer carried.
struct LoginAnswer {
  std::wstring session, host;
  int adminType = 0;  // 1 super, 2 domain, 3 role administrator
  std::wstring adminRange;
  int mailMonitor = 0, mailSign = 0;
  bool twiceAuth = false, noSecret = false;
  std::wstring primaryDomain, newVersion, patchVersion, visitUrl;
};
// Reads the answer elements of a login reply into answer (a reply without <result> counts
// as success). Result: 0 success, 1 no <protocol>, 2 refused (resultText holds the result).
int ReadLoginAnswer(const std::string& reply, LoginAnswer& answer, std::string& resultText);
std::wstring BuildLoginCommand(const std::wstring& user, const std::wstring& password);
std::wstring BuildDynamicCodeCommand(const std::wstring& session, const std::wstring& user,
                                     const std::wstring& code, const std::wstring& secret);
// "otpauth://totp/" link with the user name and issuer percent-encoded.
std::wstring BuildEnrolmentLink(const std::wstring& user, const std::wstring& secret);
std::wstring PercentEncode(const std::wstring& text);

class CLoginDlg : public CDialog {
 public:
  CLoginDlg();
  // Members, as the dialog's controls give them after OK.
  std::wstring m_user = L"admin", m_password;
  int m_hostKind = 0;  // 0 local, 1 remote
  bool m_showAtStartup = true, m_defaultPort = true, m_savePassword = false;
  unsigned m_port = 6000;
  std::wstring m_host;  // the host connected to
  std::wstring m_lastUser, m_lastPassword;
  CBlockSocket m_socket{120, true};
  LoginAnswer m_answer;
  std::vector<LoginHistoryEntry> m_history;

  void OnLocalHost();
  void OnRemoteHost();
  void OnHostSelChange();
  void OnDefaultPort();
  void OnShowAtStartup();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ReadControls();
  void SaveHistory();
};

class CQRCodeCtrl : public CWnd {
 public:
  static constexpr int kLeft = 50, kTop = 20, kCell = 5;
  void SetMatrix(const std::vector<std::vector<bool>>& matrix);
  void OnPaint(CDC& dc) override;

 private:
  std::vector<std::vector<bool>> matrix_;
};

// The QR symbol of text at level LOW with a light border of four modules; empty when the
// text does not fit a symbol.
std::vector<std::vector<bool>> MakeQrMatrix(const std::wstring& text);

class CLoginQRCodeDlg : public CDialog {
 public:
  explicit CLoginQRCodeDlg(const std::wstring& link);
  CQRCodeCtrl m_qr;
  std::wstring m_link;

 protected:
  bool OnInitDialog() override;
};

class CLoginAuth2Dlg : public CDialog {
 public:
  CLoginAuth2Dlg(const std::wstring& session, const std::wstring& user, CBlockSocket& socket,
                 bool enrol);
  void MakeSecret();
  void OnScanToBind();
  const std::wstring& Secret() const { return m_secret; }
  bool Confirmed() const { return m_confirmed; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CBlockSocket& m_socket;
  std::wstring m_session, m_user, m_code, m_secret;
  bool m_enrol, m_confirmed = false;
};
