#include "admin/system/DirectoryPage.h"

#include "admin/connection/Command.h"
#include "admin/connection/SystemOptionRequests.h"
#include "admin/system/OptionPagesIds.h"
#include "admin/system/SystemIds.h"

namespace {
using M = DirectoryModel;
}

CSystemParaPage5Dlg::CSystemParaPage5Dlg() : CModelSettingsPage(kFormSysLdap, {}) {
  m_fields = {Field::Text(kCtlLdapPassword, &M::password, 32),
              Field::Text(kCtlLdapConfirm, &M::confirm, 32),
              Field::Check(kCtlLdapAnonymous, &M::anonymous),
              Field::Check(kCtlLdapSsl, &M::ssl)};
  PageTable<M>::Defaults(m_fields, m_values);
}

bool CSystemParaPage5Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  OnCommand(kCtlLdapClear, [this] { OnClear(); });
  return true;
}

void CSystemParaPage5Dlg::LoadFromXml(CXmlDB& doc) {
  if (FindSettingsElement(doc, {}, "ldapinfo")) {
    m_model = DirectoryModel{};
    m_keptPassword.clear();
    std::string stored;
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName();
      if (tag == "basedn")
        m_model.baseDn = SettingsUtf8ToWide(doc.GetChildData());
      else if (tag == "rootdn")
        m_model.rootDn = SettingsUtf8ToWide(doc.GetChildData());
      else if (tag == "rootpwd")
        stored = doc.GetChildData();
      else if (tag == "anonymous")
        m_model.anonymous = ReadSwitch(SwitchRule::NonZero, doc.GetChildData()) ? 1 : 0;
      else if (tag == "ssl")
        m_model.ssl = ReadSwitch(SwitchRule::NonZero, doc.GetChildData()) ? 1 : 0;
    }
    // keyed by the root DN the block holds, wherever the two stand in it
    if (!stored.empty() && !DecodeSecret(SecretForm::AesOfBase64,
                                         SettingsWideToUtf8(m_model.rootDn), stored,
                                         m_model.password))
      m_keptPassword = stored;
    m_model.confirm = m_model.password;
  }
  ShowModel();
  m_changed = false;
}

bool CSystemParaPage5Dlg::BuildXml(std::wstring& out) {
  std::wstring pwd;
  if (m_model.password.empty() && !m_keptPassword.empty()) {
    pwd = SettingsEscape(SettingsUtf8ToWide(m_keptPassword));
  } else {
    std::string wire;
    if (!EncodeSecret(SecretForm::AesOfBase64, SettingsWideToUtf8(m_model.rootDn),
                      m_model.password, wire)) {
      ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
      return false;
    }
    pwd = SettingsUtf8ToWide(wire);
  }
  out += L"<ldapinfo>\r\n";
  out += SettingLine("basedn", SettingsEscape(m_model.baseDn));
  out += SettingLine("rootdn", SettingsEscape(m_model.rootDn));
  out += SettingLine("rootpwd", pwd);
  out += SettingLine("anonymous", m_model.anonymous ? L"1" : L"0");
  out += SettingLine("ssl", m_model.ssl ? L"1" : L"0");
  out += SettingLine("version", L"3");
  out += L"</ldapinfo>\r\n";
  return true;
}

SettingsCheck CSystemParaPage5Dlg::Validate() {
  // a stored password that did not decipher is still a password: it goes back as it came
  const bool kept = m_model.password.empty() && m_model.confirm.empty() && !m_keptPassword.empty();
  if (kept) return {};
  int message = 0;
  if (m_model.password.empty())
    message = kStrLdapPasswordEmpty;
  else if (m_model.password != m_model.confirm)
    message = kStrLdapPasswordMismatch;
  if (!message) return {};
  ShowMessage(LoadStringRes(message), MessageIcon::Error);
  return {false, 0, kCtlLdapPassword};
}

void CSystemParaPage5Dlg::OnClear() {
  if (ShowMessage(LoadStringRes(kStrLdapEmptyAsk), MessageIcon::Question, kMsgYesNo) != kIdYes)
    return;
  std::string result;
  // only "success" empties: no reply, no "result" or any other result is a failure here
  if (CheckRequestReply(EmptyBuiltinDirectory(), result) == ReplyState::Success)
    ShowMessage(LoadStringRes(kStrLdapEmptied), MessageIcon::Information);
  else
    ShowMessage(LoadStringRes(kStrLdapEmptyFailed), MessageIcon::Warning);
}
