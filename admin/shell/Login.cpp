#include "admin/shell/Login.h"

#include <qrcodegen.hpp>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/Branding.h"
#include "admin/shell/Globals.h"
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
  if (value.find(L"||") != std::wstring::npos) SplitTextBy(value, L"||", parts, false);
  else SplitText(value, L':', parts, false);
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
                         L"<username>" + XmlEscape(user) + L"</username>\r\n" +
                         L"<password>" + XmlEscape(password) + L"</password>\r\n" +
                         L"<version>" + std::wstring(kProtocolVersion) + L"</version>\r\n");
}

std::wstring BuildDynamicCodeCommand(const std::wstring& session, const std::wstring& user,
                                     const std::wstring& code, const std::wstring& secret) {
  return MakeCommandText(FormatConnectionCode(190),
                         L"<session>" + XmlEscape(session) + L"</session>\r\n" +
                         L"<username>" + XmlEscape(user) + L"</username>\r\n" +
                         L"<code>" + code + L"</code>\r\n" +
                         L"<secret>" + secret + L"</secret>\r\n");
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
    if (tag == "session") a.session = v;
    else if (tag == "usertype") {
      int t = ToInt(v);
      if (t >= 0 && t <= 2 && !v.empty()) a.adminType = t + 1;
    } else if (tag == "adminrange") a.adminRange = v;
    else if (tag == "mailmonitor") a.mailMonitor = ToInt(v);
    else if (tag == "mailsign") a.mailSign = ToInt(v);
    else if (tag == "twiceauth") a.twiceAuth = ToInt(v) != 0;
    else if (tag == "nosecret") a.noSecret = ToInt(v) != 0;
    else if (tag == "primarydomain") a.primaryDomain = v;
    else if (tag == "newversion") a.newVersion = v;
    else if (tag == "patchversion") a.patchVersion = v;
    else if (tag == "visiturl") a.visitUrl = v;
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

CLoginDlg::CLoginDlg() : CDialog(137) {
  OnCommand(1019, [this] { OnLocalHost(); });
  OnCommand(1020, [this] { OnRemoteHost(); });
  OnSelChange(1025, [this] { OnHostSelChange(); });
  OnCommand(3, [this] { OnDefaultPort(); });
  OnCommand(1099, [this] { OnShowAtStartup(); });
}

void CLoginDlg::ReadControls() {
  m_user = GetDlgItemText(1022).substr(0, 64);
  m_password = GetDlgItemText(1023).substr(0, 64);
  m_hostKind = IsDlgButtonChecked(1020) ? 1 : 0;
  m_showAtStartup = IsDlgButtonChecked(1099);
  m_defaultPort = IsDlgButtonChecked(3);
  m_savePassword = IsDlgButtonChecked(1437);
  bool ok = false;
  unsigned p = GetDlgItemInt(2134, &ok);
  m_port = ok ? p : 0;
  // an entry too large for a port is out of range, not wrapped
  if (GetDlgItemText(2134).size() > 6) m_port = 70000;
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
  ComboResetContent(1025);
  for (int i = 1; i <= 20; ++i) {
    std::wstring name = L"LastHost" + std::to_wstring(i);
    std::wstring v = ReadAdminValue(name);
    if (v.empty()) continue;
    LoginHistoryEntry e = ParseHistoryValue(v);
    bool known = false;
    for (const auto& h : m_history) known = known || EqualsNoCaseAZ(h.host, e.host);
    if (known) continue;
    ComboAddString(1025, e.host);
    m_history.push_back(e);
  }
  SetItemLimitText(1022, 64);
  SetItemLimitText(1023, 64);
  SetDlgItemText(1022, m_user);
  SetDlgItemText(1023, m_password);
  CheckDlgButton(1099, m_showAtStartup);
  CheckDlgButton(3, m_defaultPort);
  SetDlgItemInt(2134, m_port);
  CheckDlgButton(1437, m_savePassword);
  if (ComboGetCount(1025) > 0) ComboSetCurSel(1025, 0);
  if (ToInt(ReadAdminValue(L"HostType")) == 1) {
    CheckRadioButton(1019, 1020, 1020);
    EnableItem(1025, true);
    OnHostSelChange();
  } else {
    CheckRadioButton(1019, 1020, 1019);
    OnLocalHost();
  }
  return true;
}

void CLoginDlg::OnLocalHost() {
  EnableItem(1025, false);
  CheckDlgButton(3, true);
  m_port = 6000;
  SetDlgItemText(2134, L"6000");
  EnableItem(2134, false);
  if (!m_lastUser.empty()) SetDlgItemText(1022, m_lastUser);
  if (!m_lastPassword.empty()) {
    SetDlgItemText(1023, m_lastPassword);
    CheckDlgButton(1437, true);
  } else {
    CheckDlgButton(1437, false);
  }
}

void CLoginDlg::OnRemoteHost() {
  EnableItem(1025, true);
  OnHostSelChange();
}

void CLoginDlg::OnHostSelChange() {
  if (m_history.empty()) return;
  int sel = ComboGetCurSel(1025);
  const LoginHistoryEntry& e = sel >= 0 && sel < int(m_history.size()) ? m_history[sel] : m_history[0];
  SetDlgItemText(2134, std::to_wstring(e.port));
  EnableItem(2134, e.port != 6000);
  CheckDlgButton(3, e.port == 6000);
  SetDlgItemText(1022, e.user);
  SetDlgItemText(1023, e.password);
  CheckDlgButton(1437, !e.password.empty());
}

void CLoginDlg::OnDefaultPort() {
  ReadControls();
  if (m_defaultPort) {
    m_port = 6000;
    SetDlgItemText(2134, L"6000");
    EnableItem(2134, false);
  } else {
    EnableItem(2134, true);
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
    AfxMessageBox(63002, MB_OK | MB_ICONERROR);
    return;
  }
  std::wstring host = m_hostKind == 1 ? GetDlgItemText(1025) : L"127.0.0.1";
  if (host.empty() || host.size() > 128) {
    AfxMessageBox(61468, MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_port == 0 || m_port > 65535) {
    AfxMessageBox(61565, MB_OK | MB_ICONWARNING);
    return;
  }
  std::wstring command = BuildLoginCommand(m_user, m_password);
  host = TrimBlanks(host);
  m_host = host;
  std::wstring failure;
  if (!ConnectServer(host, m_port, m_socket, ConnectPrompt::Ask, &failure)) {
    if (failure == kCertificateChangedText || failure == kCertificateUntrustedText)
      AfxMessageBox(LoadStringRes(201) + L"\n\n" + failure, MB_OK | MB_ICONERROR);
    else
      AfxMessageBox(201, MB_OK | MB_ICONERROR);
    return;
  }
  std::string reply = SendRequest(command, &m_socket, 120);
  LoginAnswer answer;
  std::string result;
  int r = ReadLoginAnswer(reply, answer, result);
  if (r == 1) {
    AfxMessageBox(61451, MB_OK | MB_ICONERROR);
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
      for (int j = -4; j < n + 4; ++j) row.push_back(i >= 0 && j >= 0 && i < n && j < n && qr.getModule(j, i));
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

CLoginQRCodeDlg::CLoginQRCodeDlg(const std::wstring& link) : CDialog(464), m_link(link) {}

bool CLoginQRCodeDlg::OnInitDialog() {
  m_qr.SubclassDlgItem(2097, this);
  m_qr.SetMatrix(MakeQrMatrix(m_link));
  return true;
}

// ---- second factor -------------------------------------------------------------------------

CLoginAuth2Dlg::CLoginAuth2Dlg(const std::wstring& session, const std::wstring& user,
                               CBlockSocket& socket, bool enrol)
    : CDialog(463), m_socket(socket), m_session(session), m_user(user), m_enrol(enrol) {
  OnCommand(2095, [this] { OnScanToBind(); });
}

bool CLoginAuth2Dlg::OnInitDialog() {
  ShowItem(2095, m_enrol);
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
  m_code = GetDlgItemText(2096);
  if (m_code.empty()) {
    AfxMessageBox(288, MB_OK | MB_ICONERROR);
    return;
  }
  std::string reply =
      SendRequest(BuildDynamicCodeCommand(m_session, m_user, m_code, m_secret), &m_socket, 120);
  CXmlDB xml;
  xml.SetDoc(reply);
  if (!xml.FindElem("protocol")) {
    AfxMessageBox(61451, MB_OK | MB_ICONERROR);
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
