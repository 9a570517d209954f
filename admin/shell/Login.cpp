#include "admin/shell/Login.h"

#include <qrcodegen.hpp>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/Branding.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "platform/system/SecureRandom.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Base64.h"
#include "shared/util/RegistryHelpers.h"
#include "shared/util/StringHelpers.h"

// ---- stored forms --------------------------------------------------------------------------

std::wstring EncodeStoredPassword(const std::wstring& user, const std::wstring& password) {
  if (password.empty()) return {};
  std::string value = EncodeBase64Value(WideToAnsi(password));
  return AnsiToWide(EncodeAesField(WideToAnsi(user), value));
}

std::wstring DecodeStoredPassword(const std::wstring& user, const std::wstring& stored) {
  if (stored.empty()) return {};
  std::string value = DecodeAesField(WideToAnsi(user), WideToAnsi(stored));
  char buf[513] = {};
  uint32_t n = DecodeBase64Value(buf, 512, value);
  return AnsiToWide(std::string(buf, std::min<uint32_t>(n, 512)));
}

LoginHistoryEntry ParseHistoryValue(const std::wstring& value) {
  std::vector<std::wstring> parts;
  if (value.find(L"||") != std::wstring::npos)
    SplitTextBy(value, L"||", parts, false);
  else
    SplitText(value, L':', parts, false);
  LoginHistoryEntry e;
  if (!parts.empty()) e.host = parts[0];
  e.port = parts.size() < 2 ? 6000 : unsigned(wcstoul(parts[1].c_str(), nullptr, 10));
  if (parts.size() > 2) e.user = parts[2];
  if (parts.size() > 3) e.password = DecodeStoredPassword(e.user, parts[3]);
  return e;
}

std::wstring FormatHistoryValue(const LoginHistoryEntry& e) {
  return e.host + L"||" + std::to_wstring(e.port) + L"||" + e.user + L"||" +
         EncodeStoredPassword(e.user, e.password);
}

// ---- requests and answers ------------------------------------------------------------------

std::wstring BuildLoginCommand(const std::wstring& user, const std::wstring& password) {
  return MakeCommandText(FormatConnectionCode(100),
                         L"<username>" + XmlEscape(user) + L"</username>\r\n" + L"<password>" +
                             XmlEscape(password) + L"</password>\r\n" + L"<version>" +
                             std::wstring(kProtocolVersion) + L"</version>\r\n");
}

std::wstring BuildDynamicCodeCommand(const std::wstring& session, const std::wstring& user,
                                     const std::wstring& code, const std::wstring& secret) {
  return MakeCommandText(FormatConnectionCode(190),
                         L"<session>" + XmlEscape(session) + L"</session>\r\n" + L"<username>" +
                             XmlEscape(user) + L"</username>\r\n" + L"<code>" + code +
                             L"</code>\r\n" + L"<secret>" + secret + L"</secret>\r\n");
}

static int ToInt(const std::wstring& t) { return int(wcstol(t.c_str(), nullptr, 10)); }

int ReadLoginAnswer(const std::string& reply, LoginAnswer& a, std::string& resultText) {
  CXmlDB xml;
  xml.SetDoc(reply);
  if (!xml.FindElem("protocol")) return 1;
  std::vector<std::pair<std::string, std::string>> children;
  while (xml.FindChildElem()) children.emplace_back(xml.GetChildTagName(), xml.GetChildData());
  size_t start = 0;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].first == "result") {
      if (children[i].second != "success") {
        resultText = children[i].second;
        return 2;
      }
      start = i + 1;
      break;
    }
  for (size_t i = start; i < children.size(); ++i) {
    const std::string& tag = children[i].first;
    std::wstring v = AnsiToWide(children[i].second);
    if (tag == "session")
      a.session = v;
    else if (tag == "usertype") {
      int t = ToInt(v);
      if (t >= 0 && t <= 2 && !v.empty()) a.adminType = t + 1;
    } else if (tag == "adminrange")
      a.adminRange = v;
    else if (tag == "mailmonitor")
      a.mailMonitor = ToInt(v);
    else if (tag == "mailsign")
      a.mailSign = ToInt(v);
    else if (tag == "twiceauth")
      a.twiceAuth = ToInt(v) != 0;
    else if (tag == "nosecret")
      a.noSecret = ToInt(v) != 0;
    else if (tag == "primarydomain")
      a.primaryDomain = v;
    else if (tag == "newversion")
      a.newVersion = v;
    else if (tag == "patchversion")
      a.patchVersion = v;
    else if (tag == "visiturl")
      a.visitUrl = v;
  }
  return 0;
}

std::wstring PercentEncode(const std::wstring& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string utf8 = WideToUtf8(text);
  std::wstring out;
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += wchar_t(c);
    } else {
      out += L'%';
      out += wchar_t(hex[c >> 4]);
      out += wchar_t(hex[c & 15]);
    }
  }
  return out;
}

std::wstring BuildEnrolmentLink(const std::wstring& user, const std::wstring& secret) {
  return L"otpauth://totp/" + PercentEncode(user) + L"?secret=" + secret + L"&issuer=" +
         PercentEncode(L"VelmoraAdmin");
}

// ---- login dialog --------------------------------------------------------------------------

CLoginDlg::CLoginDlg() : CDialog(kFormLogin) {
  OnCommand(kCtlLoginLocalHost, [this] { OnLocalHost(); });
  OnCommand(kCtlLoginRemoteHost, [this] { OnRemoteHost(); });
  OnSelChange(kCtlLoginHost, [this] { OnHostSelChange(); });
  OnCommand(3, [this] { OnDefaultPort(); });
  OnCommand(kCtlLoginShowAtStartup, [this] { OnShowAtStartup(); });
}

void CLoginDlg::ReadControls() {
  m_user = GetDlgItemText(kCtlLoginUser).substr(0, 64);
  m_password = GetDlgItemText(kCtlLoginPassword).substr(0, 64);
  m_hostKind = IsDlgButtonChecked(kCtlLoginRemoteHost) ? 1 : 0;
  m_showAtStartup = IsDlgButtonChecked(kCtlLoginShowAtStartup);
  m_defaultPort = IsDlgButtonChecked(3);
  m_savePassword = IsDlgButtonChecked(kCtlLoginSavePassword);
  bool ok = false;
  unsigned p = GetDlgItemInt(kCtlLoginPort, &ok);
  m_port = ok ? p : 0;
  // an entry too large for a port is out of range, not wrapped
  if (GetDlgItemText(kCtlLoginPort).size() > 6) m_port = 70000;
}

bool CLoginDlg::OnInitDialog() {
  m_savePassword = false;
  m_lastUser = ReadRegString(kAdminKey, L"LastUser");
  m_lastPassword = ReadRegString(kAdminKey, L"LastPwd");
  if (m_lastUser.empty()) {
    m_lastUser = ReadRegString(kAdminWowKey, L"LastUser");
    m_lastPassword = ReadRegString(kAdminWowKey, L"LastPwd");
  }
  if (!m_lastPassword.empty()) {
    m_lastPassword = DecodeStoredPassword(m_lastUser, m_lastPassword);
    m_savePassword = !m_lastPassword.empty();
  }
  m_history.clear();
  ComboResetContent(kCtlLoginHost);
  for (int i = 1; i <= 20; ++i) {
    std::wstring name = L"LastHost" + std::to_wstring(i);
    std::wstring v = ReadAdminValue(name);
    if (v.empty()) continue;
    LoginHistoryEntry e = ParseHistoryValue(v);
    bool known = false;
    for (const auto& h : m_history) known = known || EqualsNoCaseAZ(h.host, e.host);
    if (known) continue;
    ComboAddString(kCtlLoginHost, e.host);
    m_history.push_back(e);
  }
  SetItemLimitText(kCtlLoginUser, 64);
  SetItemLimitText(kCtlLoginPassword, 64);
  SetDlgItemText(kCtlLoginUser, m_user);
  SetDlgItemText(kCtlLoginPassword, m_password);
  CheckDlgButton(kCtlLoginShowAtStartup, m_showAtStartup);
  CheckDlgButton(3, m_defaultPort);
  SetDlgItemInt(kCtlLoginPort, m_port);
  CheckDlgButton(kCtlLoginSavePassword, m_savePassword);
  if (ComboGetCount(kCtlLoginHost) > 0) ComboSetCurSel(kCtlLoginHost, 0);
  if (ToInt(ReadAdminValue(L"HostType")) == 1) {
    CheckRadioButton(kCtlLoginLocalHost, kCtlLoginRemoteHost, kCtlLoginRemoteHost);
    EnableItem(kCtlLoginHost, true);
    OnHostSelChange();
  } else {
    CheckRadioButton(kCtlLoginLocalHost, kCtlLoginRemoteHost, kCtlLoginLocalHost);
    OnLocalHost();
  }
  return true;
}

void CLoginDlg::OnLocalHost() {
  EnableItem(kCtlLoginHost, false);
  CheckDlgButton(3, true);
  m_port = 6000;
  SetDlgItemText(kCtlLoginPort, L"6000");
  EnableItem(kCtlLoginPort, false);
  if (!m_lastUser.empty()) SetDlgItemText(kCtlLoginUser, m_lastUser);
  if (!m_lastPassword.empty()) {
    SetDlgItemText(kCtlLoginPassword, m_lastPassword);
    CheckDlgButton(kCtlLoginSavePassword, true);
  } else {
    CheckDlgButton(kCtlLoginSavePassword, false);
  }
}

void CLoginDlg::OnRemoteHost() {
  EnableItem(kCtlLoginHost, true);
  OnHostSelChange();
}

void CLoginDlg::OnHostSelChange() {
  if (m_history.empty()) return;
  int sel = ComboGetCurSel(kCtlLoginHost);
  const LoginHistoryEntry& e =
      sel >= 0 && sel < int(m_history.size()) ? m_history[sel] : m_history[0];
  SetDlgItemText(kCtlLoginPort, std::to_wstring(e.port));
  EnableItem(kCtlLoginPort, e.port != 6000);
  CheckDlgButton(3, e.port == 6000);
  SetDlgItemText(kCtlLoginUser, e.user);
  SetDlgItemText(kCtlLoginPassword, e.password);
  CheckDlgButton(kCtlLoginSavePassword, !e.password.empty());
}

void CLoginDlg::OnDefaultPort() {
  ReadControls();
  if (m_defaultPort) {
    m_port = 6000;
    SetDlgItemText(kCtlLoginPort, L"6000");
    EnableItem(kCtlLoginPort, false);
  } else {
    EnableItem(kCtlLoginPort, true);
  }
}

void CLoginDlg::OnShowAtStartup() {
  ReadControls();
  WriteAdminValue(L"ShowDilaog", m_showAtStartup ? L"1" : L"0");
}

static std::wstring TrimBlanks(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t\r\n");
  if (b == std::wstring::npos) return {};
  return s.substr(b, s.find_last_not_of(L" \t\r\n") - b + 1);
}

void CLoginDlg::OnOK() {
  ReadControls();
  if (m_user.empty() || m_password.empty()) {
    AfxMessageBox(kStrLoginFailed, MB_OK | MB_ICONERROR);
    return;
  }
  std::wstring host = m_hostKind == 1 ? GetDlgItemText(kCtlLoginHost) : L"127.0.0.1";
  if (host.empty() || host.size() > 128) {
    AfxMessageBox(kStrBadHostName, MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_port == 0 || m_port > 65535) {
    AfxMessageBox(kStrBadPort, MB_OK | MB_ICONWARNING);
    return;
  }
  std::wstring command = BuildLoginCommand(m_user, m_password);
  host = TrimBlanks(host);
  m_host = host;
  std::wstring failure;
  if (!ConnectServer(host, m_port, m_socket, ConnectPrompt::Ask, &failure)) {
    if (failure == kCertificateChangedText || failure == kCertificateUntrustedText ||
        IsWeakServerKeyRefusal(failure))
      AfxMessageBox(LoadStringRes(kStrConnectFailed) + L"\n\n" + failure, MB_OK | MB_ICONERROR);
    else
      AfxMessageBox(kStrConnectFailed, MB_OK | MB_ICONERROR);
    return;
  }
  std::string reply = SendRequest(command, &m_socket, 120);
  LoginAnswer answer;
  std::string result;
  int r = ReadLoginAnswer(reply, answer, result);
  if (r == 1) {
    AfxMessageBox(kStrNoResponse, MB_OK | MB_ICONERROR);
    m_socket.Close();
    return;
  }
  if (r == 2) {
    ShowResultMessage(result);
    m_socket.Close();
    return;
  }
  answer.host = host;
  if (answer.twiceAuth) {
    CLoginAuth2Dlg auth(answer.session, m_user, m_socket, answer.noSecret);
    if (auth.DoModal() != IDOK || !auth.Confirmed()) {
      m_socket.Close();
      return;
    }
  }
  if (answer.adminType == 2) {
    answer.newVersion.clear();
    answer.patchVersion.clear();
    answer.visitUrl.clear();
  }
  m_answer = answer;
  WriteAdminValue(L"HostType", std::to_wstring(m_hostKind));
  WriteAdminValue(L"Charset", L"utf-8");
  SaveHistory();
  EndDialog(IDOK);
}

void CLoginDlg::SaveHistory() {
  if (m_hostKind == 1) {
    LoginHistoryEntry cur{m_host, m_port, m_user, m_savePassword ? m_password : L""};
    WriteAdminValue(L"LastHost1", FormatHistoryValue(cur));
    int n = 2;
    for (const auto& e : m_history) {
      if (n > 20) break;
      if (EqualsNoCaseAZ(e.host, m_host)) continue;
      WriteAdminValue(L"LastHost" + std::to_wstring(n++), FormatHistoryValue(e));
    }
  } else {
    std::wstring stored = m_savePassword ? EncodeStoredPassword(m_user, m_password) : L"";
    WriteAdminValue(L"LastUser", m_user);
    WriteAdminValue(L"LastPwd", stored);
    if (stored.empty()) WriteRegString(kAdminWowKey, L"LastPwd", L"");
  }
}

// ---- QR code -------------------------------------------------------------------------------

std::vector<std::vector<bool>> MakeQrMatrix(const std::wstring& text) {
  std::vector<std::vector<bool>> m;
  try {
    auto qr = qrcodegen::QrCode::encodeText(WideToAnsi(text).c_str(), qrcodegen::QrCode::Ecc::LOW);
    int n = qr.getSize();
    for (int i = -4; i < n + 4; ++i) {
      std::vector<bool> row;
      for (int j = -4; j < n + 4; ++j)
        row.push_back(i >= 0 && j >= 0 && i < n && j < n && qr.getModule(j, i));
      m.push_back(std::move(row));
    }
  } catch (const std::exception&) {
    m.clear();  // too long for a symbol
  }
  return m;
}

void CQRCodeCtrl::SetMatrix(const std::vector<std::vector<bool>>& matrix) {
  matrix_ = matrix;
  Invalidate();
}

void CQRCodeCtrl::OnPaint(CDC& dc) {
  dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), RGB(255, 255, 255));
  for (size_t i = 0; i < matrix_.size(); ++i)
    for (size_t j = 0; j < matrix_[i].size(); ++j)
      if (matrix_[i][j])
        dc.FillSolidRect(kLeft + kCell * int(j), kTop + kCell * int(i), kCell, kCell, RGB(0, 0, 0));
}

CLoginQRCodeDlg::CLoginQRCodeDlg(const std::wstring& link) : CDialog(kFormQrCode), m_link(link) {}

bool CLoginQRCodeDlg::OnInitDialog() {
  m_qr.SubclassDlgItem(kCtlQrCodeImage, this);
  m_qr.SetMatrix(MakeQrMatrix(m_link));
  return true;
}

// ---- second factor -------------------------------------------------------------------------

CLoginAuth2Dlg::CLoginAuth2Dlg(const std::wstring& session, const std::wstring& user,
                               CBlockSocket& socket, bool enrol)
    : CDialog(kFormSecondFactor),
      m_socket(socket),
      m_session(session),
      m_user(user),
      m_enrol(enrol) {
  OnCommand(kCtlSecondFactorScanToBind, [this] { OnScanToBind(); });
}

bool CLoginAuth2Dlg::OnInitDialog() {
  ShowItem(kCtlSecondFactorScanToBind, m_enrol);
  return true;
}

void CLoginAuth2Dlg::MakeSecret() {
  if (!m_secret.empty()) return;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  unsigned char bytes[20];
  if (!platform::SecureRandomBytes(bytes, sizeof bytes)) return;
  // 160 bits, five at a time
  std::wstring s;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      s += wchar_t(kAlphabet[(buffer >> (bits - 5)) & 31]);
      bits -= 5;
    }
  }
  m_secret = s;
}

void CLoginAuth2Dlg::OnScanToBind() {
  if (m_secret.empty() && m_enrol) MakeSecret();
  CLoginQRCodeDlg dlg(BuildEnrolmentLink(m_user, m_secret));
  dlg.DoModal();
}

void CLoginAuth2Dlg::OnOK() {
  m_confirmed = false;
  m_code = GetDlgItemText(kCtlSecondFactorCode);
  if (m_code.empty()) {
    AfxMessageBox(kStrDynamicCodeEmpty, MB_OK | MB_ICONERROR);
    return;
  }
  std::string reply =
      SendRequest(BuildDynamicCodeCommand(m_session, m_user, m_code, m_secret), &m_socket, 120);
  CXmlDB xml;
  xml.SetDoc(reply);
  if (!xml.FindElem("protocol")) {
    AfxMessageBox(kStrNoResponse, MB_OK | MB_ICONERROR);
    return;
  }
  if (xml.FindChildElem("result")) {
    std::string r = xml.GetChildData();
    if (r == "success") {
      m_confirmed = true;
      EndDialog(IDOK);
    } else {
      ShowResultMessage(r);
    }
    return;
  }
  EndDialog(IDOK);
}
