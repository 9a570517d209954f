#include "admin/system/ProxyView.h"

#include <cstdlib>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/PageModel.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/SettingsModel.h"
#include "admin/shell/ShellIds.h"
#include "admin/system/ProxyIds.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {
constexpr int kModuleInternet = 110;
// the read, the write, and the test of the settings on screen (sent like the write)
constexpr int kOpRead = 13, kOpWrite = 14, kOpTest = 18;

const std::vector<StringDef> kStrings = {
    {62862, L"Socks4"},
    {62863, L"Socks5"},
    {61468, L"The hostname format is invalid."},
    {62775, L"Connection to the proxy server succeeded."},
    {62776, L"Failed to connecting the proxy server. Please check your settings and try again."},
};

DialogDef Form() {
  return {kFormInternetPara,
          L"",
          {{kCtlPxGroup, Ctl::Group, L"Proxy"},
           {kCtlPxUse, Ctl::Check, L"Use socks proxy"},
           {IDC_STATIC, Ctl::Text, L"Socks type"},
           {kCtlPxType, Ctl::DropList, L"", kSorted, 10},
           {IDC_STATIC, Ctl::Text, L"Proxy host"},
           {kCtlPxHost, Ctl::Edit, L"", 0, 32},
           {IDC_STATIC, Ctl::Text, L"Proxy port"},
           {kCtlPxPort, Ctl::Number, L"", 0, 6},
           {IDC_STATIC, Ctl::Text, L"Username"},
           {kCtlPxUser, Ctl::Edit, L"", 0, 32},
           {IDC_STATIC, Ctl::Text, L"Password"},
           {kCtlPxPass, Ctl::Password, L"", 0, 32},
           {kCtlPxTest, Ctl::Button, L"Test Proxy"},
           {IDC_STATIC, Ctl::EndGroup},
           {IDC_STATIC, Ctl::Text, L"", kStretch | kNoLabelColumn},
           {kCtlApply, Ctl::Button, L"Apply", kRight},
           {kCtlReset, Ctl::Button, L"Reset", kSameRow}}};
}

long long Decimal(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }
}  // namespace

CInternetParaView::CInternetParaView() : CFormView(kFormInternetPara) {}

void CInternetParaView::OnInitialUpdate() {
  SetItemLimitText(kCtlPxHost, 65);
  SetItemLimitText(kCtlPxPass, 65);
  ComboResetContent(kCtlPxType);
  ComboAddString(kCtlPxType, LoadStringRes(kStrPxSocks4));
  ComboAddString(kCtlPxType, LoadStringRes(kStrPxSocks5));
  ComboSetCurSel(kCtlPxType, 0);
  SetDlgItemInt(kCtlPxPort, 1080);
  OnCommand(kCtlPxUse, [this] {
    UpdateControls();
    Modified();
  });
  OnSelChange(kCtlPxType, [this] {
    UpdateControls();
    Modified();
  });
  for (int id : {kCtlPxHost, kCtlPxPort, kCtlPxUser, kCtlPxPass})
    OnChange(id, [this] { Modified(); });
  OnCommand(kCtlPxTest, [this] { OnTestProxy(); });
  OnCommand(kCtlApply, [this] { OnApply(); });
  OnCommand(kCtlReset, [this] { OnReset(); });
  // Escape never leaves the view; Enter only on its buttons
  SetKeySwallow([this](unsigned vk) {
    int f = GetFocusItem();
    return vk == 0x1B || !(f == kCtlApply || f == kCtlReset || f == kCtlPxTest);
  });
  UpdateControls();
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
}

void CInternetParaView::Modified() {
  EnableItem(kCtlApply, !m_partly);
  EnableItem(kCtlReset, true);
}

void CInternetParaView::UpdateControls() {
  const bool use = IsDlgButtonChecked(kCtlPxUse);
  const int type = ComboGetCurSel(kCtlPxType);
  EnableItem(kCtlPxType, use);
  EnableItem(kCtlPxTest, use);
  const bool address = use && (type == 0 || type == 1);
  EnableItem(kCtlPxHost, address);
  EnableItem(kCtlPxPort, address);
  EnableItem(kCtlPxUser, use && type == 1);
  EnableItem(kCtlPxPass, use && type == 1);
}

void CInternetParaView::LoadFromXml(CXmlDB& doc) {
  doc.ResetPos();
  if (doc.FindElem("protocol")) {
    doc.IntoElem();
    if (doc.FindElem("internet")) {
      std::string pass;
      bool havePass = false;
      while (doc.FindChildElem()) {
        const std::string tag = doc.GetChildTagName();
        const std::string data = doc.GetChildData();
        if (tag == "userproxy")
          CheckDlgButton(kCtlPxUse, Decimal(data) != 0);
        else if (tag == "proxytype") {
          long long t = Decimal(data);
          ComboSetCurSel(kCtlPxType, t == 0 || t == 1 ? int(t) : -1);
        } else if (tag == "proxyhost")
          SetDlgItemText(kCtlPxHost, Utf8ToWide(data));
        else if (tag == "proxyuser")
          SetDlgItemText(kCtlPxUser, Utf8ToWide(data));
        else if (tag == "proxypass") {
          pass = data;
          havePass = true;
        } else if (tag == "proxyport")
          SetDlgItemText(kCtlPxPort, std::to_wstring(int(Decimal(data))));
      }
      if (havePass) {
        std::wstring shown;
        m_keptPass.clear();
        if (!pass.empty() &&
            !DecodeSecret(SecretForm::AesOfBase64, WideToUtf8(GetDlgItemText(kCtlPxUser)), pass,
                          shown))
          m_keptPass = pass;
        SetDlgItemText(kCtlPxPass, shown);
      }
    }
    doc.OutOfElem();
  }
  UpdateControls();
}

bool CInternetParaView::ReadPort(std::uint64_t& port) {
  const std::wstring portText = GetDlgItemText(kCtlPxPort);
  if (!portText.empty() && portText[0] >= L'0' && portText[0] <= L'9' &&
      ParseTypedNumber(portText, port) && port <= 0x7FFFFFFF)
    return true;
  SetItemFocus(kCtlPxPort);
  ShowMessage(LoadStringRes(kStrSetEnterInteger), MessageIcon::Warning);
  return false;
}

bool CInternetParaView::BuildXml(std::wstring& block) {
  std::uint64_t port = 0;
  if (!ReadPort(port)) return false;
  const std::wstring user = GetDlgItemText(kCtlPxUser), pass = GetDlgItemText(kCtlPxPass);
  std::string wire;
  if (!pass.empty()) {
    if (!EncodeSecret(SecretForm::AesOfBase64, WideToUtf8(user), pass, wire)) {
      ShowMessage(LoadStringRes(kStrSetOperationFailed), MessageIcon::Error);
      return false;
    }
  } else {
    wire = m_keptPass;
  }
  block = SettingLine("userproxy", IsDlgButtonChecked(kCtlPxUse) ? L"1" : L"0");
  block += SettingLine("proxytype", ComboGetCurSel(kCtlPxType) == 1 ? L"1" : L"0");
  block += SettingLine("proxyhost", XmlEscape(GetDlgItemText(kCtlPxHost), false));
  block += SettingLine("proxyport", std::to_wstring(port));
  block += SettingLine("proxyuser", XmlEscape(user, false));
  block += SettingLine("proxypass", Utf8ToWide(wire));
  return true;
}

bool CInternetParaView::Send(int operation, std::string& reply) {
  std::wstring body;
  if (operation != kOpRead) {
    std::wstring block;
    if (!BuildXml(block)) return false;
    body = L"<internet>\r\n" + block + L"</internet>\r\n";
  }
  reply = SendRequest(MakeCommand(kModuleInternet, operation, body), nullptr, 120);
  if (operation != kOpRead) return ReplyAccepted(reply);
  // a setting that held a NUL is left out and said so, and the block is not written back
  UnshowableBytes left;
  const bool read = PrepareViewReply(reply, left, kStrSettingsUnshowable);
  m_partly = left.LeftOutAny();
  if (!read && m_partly) EnableItem(kCtlApply, false);
  return read;
}

bool CInternetParaView::Refresh() {
  std::string reply;
  if (!Send(kOpRead, reply)) return false;
  CXmlDB doc;
  doc.SetDoc(reply);
  LoadFromXml(doc);
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  if (m_partly) WarningBox(kStrSettingsUnshowable);
  return true;
}

bool CInternetParaView::OnApply() {
  if (m_partly) {
    WarningBox(kStrSettingsUnshowable);
    return false;
  }
  // the values are taken before they are checked: an unreadable port stops first
  std::uint64_t port = 0;
  if (!ReadPort(port)) return false;
  if (IsDlgButtonChecked(kCtlPxUse)) {
    const std::wstring host = GetDlgItemText(kCtlPxHost);
    if (host.empty() || !(IsValidHostName(host, true) || IsValidIpAddress(host, true))) {
      SetItemFocus(kCtlPxHost);
      ShowMessage(LoadStringRes(kStrPxHostInvalid), MessageIcon::Warning);
      return false;
    }
    const std::wstring user = GetDlgItemText(kCtlPxUser);
    if (ComboGetCurSel(kCtlPxType) == 1 && (user.empty() || !IsValidAccountChars(user))) {
      SetItemFocus(kCtlPxUser);
      ShowMessage(LoadStringRes(kStrFormatInvalid), MessageIcon::Warning);
      return false;
    }
  }
  std::string reply;
  if (!Send(kOpWrite, reply)) return false;
  EnableItem(kCtlApply, false);
  EnableItem(kCtlReset, false);
  return true;
}

void CInternetParaView::OnTestProxy() {
  std::string reply;
  if (!Send(kOpTest, reply)) return;
  CXmlDB doc;
  doc.SetDoc(reply);
  bool ok = doc.FindElem("protocol") && doc.FindChildElem("proxytest") &&
            Decimal(doc.GetChildData()) == 1;
  if (ok)
    ShowMessage(LoadStringRes(kStrPxTestOk), MessageIcon::Information);
  else
    ShowMessage(LoadStringRes(kStrPxTestFailed), MessageIcon::Warning);
}

void RegisterProxyView() {
  RegisterStrings(kStrings);
  RegisterDialogs({Form()});
}
