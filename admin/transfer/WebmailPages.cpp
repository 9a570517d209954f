#include "admin/transfer/WebmailPages.h"

#include <algorithm>
#include <cwctype>

#include "admin/connection/Command.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"
#include "admin/transfer/WebmailIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {
bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  size_t n = std::char_traits<wchar_t>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
  return true;
}
template <class M>
SettingRow<M> NoCase(SettingRow<M> r) {
  r.noCase = true;
  return r;
}
// The "item" children of "protocol"/list, each as its children (tag, UTF-8 data).
std::vector<ReplyItem> ReadItems(CXmlDB& doc, const char* list) {
  std::vector<ReplyItem> out;
  if (!FindSettingsElement(doc, {}, list) || !doc.IntoElem()) return out;
  while (doc.FindElem("item")) {
    ReplyItem item;
    doc.ResetChildPos();
    while (doc.FindChildElem()) item.emplace_back(doc.GetChildTagName(), doc.GetChildData());
    out.push_back(std::move(item));
  }
  doc.OutOfElem();
  return out;
}
}  // namespace

std::vector<WebmailChoice> ReadWebmailChoices(CXmlDB& doc, const char* list) {
  std::vector<WebmailChoice> out;
  for (const auto& item : ReadItems(doc, list)) {
    WebmailChoice c;
    for (const auto& [tag, data] : item) {
      if (tag == "id") c.id = Utf8ToWide(data);
      if (tag == "name") c.name = Utf8ToWide(data);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::wstring DefaultWebmailLanguage(const std::wstring& interfaceLanguage) {
  if (EqualsNoCase(interfaceLanguage, L"chinese_gb")) return L"ch_gb";
  if (EqualsNoCase(interfaceLanguage, L"chinese_big5")) return L"ch_big5";
  return L"en";
}

// ---- Index Page ------------------------------------------------------------------------------

namespace {
SettingBlock<WebmailIndexModel> IndexBlock() {
  using M = WebmailIndexModel;
  SettingBlock<M> b;
  b.name = "indexpage";
  b.path = {"webmail"};
  b.rows = {
      Setting::Switch("inputmaildomain", &M::inputDomain, kCtlIdxInputDomain),
      Setting::Switch("allowwebadmin", &M::allowWebAdmin, kCtlIdxAllowWebAdmin),
      Setting::Switch("displaywebadmin", &M::displayWebAdmin, kCtlIdxDisplayWebAdmin),
      Setting::Switch("enablecookie", &M::cookie, kCtlIdxCookie),
      Setting::Switch("enableipcheck", &M::ipCheck, kCtlIdxIpCheck),
      Setting::Switch("allowgetpassword", &M::getPassword, kCtlIdxGetPassword),
      Setting::Switch("allowautologin", &M::autoLogin, kCtlIdxAutoLogin),
      Setting::Switch("onlinehelp", &M::onlineHelp, kCtlIdxOnlineHelp),
      Setting::Switch("displaylanguage", &M::displayLanguage, kCtlIdxDisplayLanguage),
      Setting::Switch("displaytheme", &M::displayTheme, kCtlIdxDisplayTheme),
      Setting::Switch("fixedloginpage", &M::fixedLogin, kCtlIdxFixedLogin),
      Setting::ReplyChoice("defaultlanguage", &M::language, kCtlIdxLanguage, &M::languageIds,
                           &M::languageNames),
      Setting::ReplyChoice("defaulttheme", &M::theme, kCtlIdxTheme, &M::themeIds, &M::themeNames),
      Setting::Digits("checkcode", &M::checkCode),
  };
  // any decimal value is taken; one outside the three entries selects none and goes back as -1
  b.afterRead = [](CXmlDB&, M& m, bool) {
    const std::int64_t n = ParseInt64(m.checkCode);
    m.checkCode = !m.checkCode.empty() && n >= 0 && n <= 2 ? std::to_wstring(n) : L"-1";
  };
  return b;
}

// The list's entries sorted by name as the list shows them (without regard to case).
void SortedChoices(std::vector<WebmailChoice> v, std::vector<std::wstring>& ids,
                   std::vector<std::wstring>& names) {
  std::stable_sort(v.begin(), v.end(), [](const WebmailChoice& a, const WebmailChoice& b) {
    return CompareTextNoCase(a.name, b.name) < 0;
  });
  ids.clear();
  names.clear();
  for (auto& c : v) {
    ids.push_back(std::move(c.id));
    names.push_back(std::move(c.name));
  }
}
}  // namespace

CWebmailParaPage1::CWebmailParaPage1()
    : CModelSettingsPage(
          kFormWebmailIndex, {IndexBlock()},
          {{kCtlIdxDisplayWebAdmin,
            [](const WebmailIndexModel& m) { return m.allowWebAdmin != 0; }},
           {kCtlIdxFixedLogin, [](const WebmailIndexModel& m) { return m.displayTheme != 0; }}}) {
  // before the first reply the webmail language follows the program's own
  m_model.language = DefaultWebmailLanguage(CurrentLanguage);
}

void CWebmailParaPage1::LoadFromXml(CXmlDB& doc) {
  SortedChoices(ReadWebmailChoices(doc, "language"), m_model.languageIds, m_model.languageNames);
  SortedChoices(ReadWebmailChoices(doc, "theme"), m_model.themeIds, m_model.themeNames);
  CModelSettingsPage::LoadFromXml(doc);
  ShowCheckCode();
}

bool CWebmailParaPage1::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  ComboResetContent(kCtlIdxCheckCode);
  for (int id : {kStrCheckNone, kStrCheckAlways, kStrCheckOnError})
    ComboAddString(kCtlIdxCheckCode, LoadStringRes(id));
  OnSelChange(kCtlIdxCheckCode, [this] { Modified(); });
  ShowCheckCode();
  return true;
}

void CWebmailParaPage1::ShowCheckCode() {
  if (IsCreated()) ComboSetCurSel(kCtlIdxCheckCode, ParseInt32(m_model.checkCode));
}

bool CWebmailParaPage1::OnReadBack() {
  m_model.checkCode = std::to_wstring(ComboGetCurSel(kCtlIdxCheckCode));
  return true;
}

bool CWebmailParaPage1::BuildXml(std::wstring& out) {
  // the link cannot show without web administration
  const std::uint32_t shown = m_model.displayWebAdmin;
  if (!m_model.allowWebAdmin) m_model.displayWebAdmin = 0;
  bool ok = CModelSettingsPage::BuildXml(out);
  m_model.displayWebAdmin = shown;
  return ok;
}

// ---- Main Page -------------------------------------------------------------------------------

namespace {
SettingBlock<WebmailMainModel> MainBlock() {
  using M = WebmailMainModel;
  SettingBlock<M> b;
  b.name = "mainpage";
  b.path = {"webmail"};
  b.rows = {
      NoCase(Setting::Choice("defaultpage", &M::defaultPage, kCtlMainDefaultPage,
                             {LoadStringRes(kStrPageToday), LoadStringRes(kStrPageInbox),
                              LoadStringRes(kStrPageOnlyNew), LoadStringRes(kStrPageFolders)},
                             {"today", "inbox", "onlynew", "folder"}, 0, 0)),
      Setting::MinutesSeconds("sessiontimeout", &M::sessionMinutes, kCtlMainSessionTimeout, 3, 30),
      Setting::Text("pubboardfolder", &M::folder),
      Setting::Switch("displayimage", &M::displayImage, kCtlMainDisplayImage),
      NoCase(Setting::Choice("defaulteditor", &M::editor, kCtlMainEditor,
                             {LoadStringRes(kStrEditorHtml), LoadStringRes(kStrEditorText)},
                             {"html", "text"}, 0, -1)),
      NoCase(Setting::Choice("sendcharset", &M::charset, kCtlMainCharset,
                             {LoadStringRes(kStrCharsetDefault), LoadStringRes(kStrCharsetUtf8)},
                             {"txt", "utf"}, 0, -1)),
      Setting::Switch("cloudattach", &M::cloud, kCtlMainCloud),
      Setting::Digits("cloudattachsize", &M::cloudSize, kCtlMainCloudSize),
      Setting::Digits("cloudattachday", &M::cloudDays, kCtlMainCloudDays),
      Setting::Switch("cloudattachclient", &M::cloudClient, kCtlMainCloudClient),
      Setting::Text("cloudattachwebmailurl", &M::cloudUrl, kCtlMainCloudUrl),
      Setting::Switch("autosavetodraft", &M::autoSave, kCtlMainAutoSave),
      Setting::MinutesSeconds("autosavetimespan", &M::autoSaveMinutes, kCtlMainAutoSaveSpan, 3, 5),
      Setting::Switch("savetosent", &M::saveSent, kCtlMainSaveSent),
      Setting::Switch("clienttosent", &M::clientSent, kCtlMainClientSent),
      Setting::Switch("requestnotify", &M::receipt, kCtlMainReceipt),
      Setting::Switch("loginnotify", &M::loginNotify, kCtlMainLoginNotify),
      Setting::Switch("allowauthcode", &M::authCode, kCtlMainAuthCode),
      Setting::Switch("allowsetupsms", &M::setupSms, kCtlMainSetupSms),
  };
  return b;
}
bool CloudOn(const WebmailMainModel& m) { return m.cloud != 0; }
}  // namespace

CWebmailParaPage2::CWebmailParaPage2()
    : CModelSettingsPage(
          kFormWebmailMain, {MainBlock()},
          {{kCtlMainAutoSaveSpan, [](const WebmailMainModel& m) { return m.autoSave != 0; }},
           {kCtlMainClientSent, [](const WebmailMainModel& m) { return m.saveSent != 0; }},
           {kCtlMainCloudSize, CloudOn},
           {kCtlMainCloudDays, CloudOn},
           {kCtlMainCloudClient, CloudOn},
           {kCtlMainCloudUrl, CloudOn}}) {}

void CWebmailParaPage2::LoadFromXml(CXmlDB& doc) {
  m_folders.clear();
  for (const auto& item : ReadItems(doc, "pubmailbox"))
    for (const auto& [tag, data] : item)
      if (tag == "name") {
        // modified UTF-7 straight to wide text: no code page in between
        m_folders.push_back({Utf8ToWide(data), ImapUtf7ToWide(data)});
        break;
      }
  CModelSettingsPage::LoadFromXml(doc);
  ShowBoard();
}

bool CWebmailParaPage2::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  OnSelChange(kCtlMainBoard, [this] { Modified(); });
  ShowBoard();
  return true;
}

void CWebmailParaPage2::ShowBoard() {
  if (!IsCreated()) return;
  ComboResetContent(kCtlMainBoard);
  ComboAddString(kCtlMainBoard, LoadStringRes(kStrNoBoard));
  int sel = m_model.folder.empty() ? 0 : -1;
  for (size_t i = 0; i < m_folders.size(); ++i) {
    ComboAddString(kCtlMainBoard, m_folders[i].display);
    if (sel < 0 && m_folders[i].name == m_model.folder) sel = int(i) + 1;
  }
  // a stored folder the list does not hold selects nothing and goes back unchanged
  ComboSetCurSel(kCtlMainBoard, sel);
}

bool CWebmailParaPage2::OnReadBack() {
  const int sel = ComboGetCurSel(kCtlMainBoard);
  if (sel == 0)
    m_model.folder.clear();
  else if (sel > 0 && sel <= int(m_folders.size()))
    m_model.folder = m_folders[size_t(sel) - 1].name;
  return true;
}

// ---- Register --------------------------------------------------------------------------------

namespace {
SettingBlock<WebmailRegisterModel> RegisterBlock() {
  using M = WebmailRegisterModel;
  SettingBlock<M> b;
  b.name = "regpage";
  b.path = {"webmail"};
  b.rows = {
      Setting::Digits("namelength", &M::nameLength, kCtlRegNameLength, 2),
      Setting::Digits("pwdlength", &M::pwdLength, kCtlRegPwdLength, 2),
      Setting::Switch("checkcode", &M::checkCode, kCtlRegCheckCode),
      Setting::Switch("fullname", &M::fullName, kCtlRegFullName),
      Setting::Switch("pwdquestion", &M::question, kCtlRegQuestion),
      Setting::Switch("pwdanswer", &M::answer, kCtlRegAnswer),
      Setting::Switch("homeaddress", &M::homeAddress, kCtlRegHomeAddress),
      Setting::Switch("homephone", &M::homePhone, kCtlRegHomePhone),
      Setting::Switch("mobile", &M::mobile, kCtlRegMobile),
      Setting::Switch("company", &M::company, kCtlRegCompany),
      Setting::Switch("department", &M::department, kCtlRegDepartment),
      Setting::Switch("jobtitle", &M::jobTitle, kCtlRegJobTitle),
      Setting::Switch("office", &M::office, kCtlRegOffice),
      Setting::Switch("officephone", &M::officePhone, kCtlRegOfficePhone),
      Setting::List("holdmailboxname", &M::held),
  };
  return b;
}
std::wstring Clamped(const std::wstring& text, std::int64_t low, const wchar_t* lowText) {
  const std::int64_t n = ParseInt64(text);
  if (n < low) return lowText;
  if (n > 32) return L"32";
  return text;
}
}  // namespace

CWebmailParaPage3::CWebmailParaPage3()
    : CModelSettingsPage(kFormWebmailRegister, {RegisterBlock()}),
      m_held({kCtlRegHeldEntry, kCtlRegHeldList, kCtlRegHeldAdd, kCtlRegHeldDelete},
             {.sorted = true, .exactDuplicates = false, .normalise = true, .separator = L';'}) {}

bool CWebmailParaPage3::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  m_held.Attach(this, [this] { Modified(); });
  m_held.Show();
  return true;
}

void CWebmailParaPage3::LoadFromXml(CXmlDB& doc) {
  // a reply without the list leaves the list as it stands
  m_model.held = m_held.Model().Items();
  CModelSettingsPage::LoadFromXml(doc);
}

void CWebmailParaPage3::OnLoaded() {
  m_held.Model().Assign(m_model.held);
  m_held.Show();
}

bool CWebmailParaPage3::OnReadBack() {
  m_model.held = m_held.Model().Items();
  return true;
}

bool CWebmailParaPage3::BuildXml(std::wstring& out) {
  const std::wstring name = m_model.nameLength, pwd = m_model.pwdLength;
  m_model.nameLength = Clamped(name, 1, L"1");
  m_model.pwdLength = Clamped(pwd, 4, L"4");
  bool ok = CModelSettingsPage::BuildXml(out);
  m_model.nameLength = name;
  m_model.pwdLength = pwd;
  return ok;
}

SettingsCheck CWebmailParaPage3::Validate() {
  if (ParseInt64(m_model.pwdLength) < 4) return {false, kStrPasswordLength, kCtlRegPwdLength};
  return {};
}

// ---- Weak Passwords --------------------------------------------------------------------------

CWebmailParaPage4::CWebmailParaPage4()
    : CSettingsPage(kFormWebmailWeak),
      // case kept and compared exactly; a word is never split
      m_words({kCtlWeakEntry, kCtlWeakList, kCtlWeakAdd, kCtlWeakDelete, kCtlWeakImport,
               kCtlWeakExport, 0, 0, L"weakpassword.txt", kStrWebmailListFilter},
              {.sorted = true, .exactDuplicates = true, .normalise = true, .separator = L'\0'}) {
}

bool CWebmailParaPage4::OnInitDialog() {
  m_words.Attach(this, [this] { Modified(); });
  m_words.Show();
  return true;
}

void CWebmailParaPage4::LoadFromXml(CXmlDB& doc) {
  std::vector<std::wstring> words;
  doc.ResetPos();
  if (doc.FindElem("protocol")) {
    doc.ResetChildPos();
    if (doc.FindChildElem("weakpassword")) {
      std::vector<std::string> lines;
      SplitString(doc.GetChildData(), '\n', lines, true);
      for (auto& l : lines) {
        TrimString(l, 0, " \r\n");
        std::wstring w = Utf8ToWide(l);  // a word that is not UTF-8 reads as empty: left out
        if (!w.empty()) words.push_back(std::move(w));
      }
    }
  }
  m_words.Model().Assign(std::move(words));
  m_words.Show();
  PublishWords();
}

bool CWebmailParaPage4::BuildXml(std::wstring& out) {
  out += L"<weakpassword>\r\n";
  for (const auto& w : m_words.Model().Items())
    if (!w.empty()) out += XmlEscape(w, false) + L"\r\n";
  out += L"</weakpassword>\r\n";
  return true;
}

void CWebmailParaPage4::PublishWords() {
  if (CChildFrame* f = FrameForView(HostView() ? HostView() : this))
    f->m_weakWords = m_words.Model().Items();
}

// ---- Two-factor authentication ---------------------------------------------------------------

namespace {
constexpr int kChannelIds[5] = {kCtlTfaSms, kCtlTfaWx, kCtlTfaDd, kCtlTfaFs, kCtlTfaTotp};
constexpr int kProviderFieldIds[10] = {
    kCtlTfaProvider,      kCtlTfaAppKey,        kCtlTfaAppSecret,   kCtlTfaTemplate,
    kCtlTfaSign,          kCtlTfaProviderLabel, kCtlTfaAppKeyLabel, kCtlTfaAppSecretLabel,
    kCtlTfaTemplateLabel, kCtlTfaSignLabel};

SettingBlock<WebmailTwiceAuthModel> TwiceAuthBlock() {
  using M = WebmailTwiceAuthModel;
  SettingBlock<M> b;
  b.name = "twiceauth";
  b.path = {"webmail"};
  SettingRow<M> channel;
  channel.kind = SettingKind::Choice;
  channel.element = "auth2type";
  channel.field = Field::Radio<M>(std::vector<int>(std::begin(kChannelIds), std::end(kChannelIds)),
                                  &M::channel, 0);
  channel.wire = {"sms", "wx", "dd", "fs", "totp"};  // compared with case
  channel.unknown = -1;                              // another word keeps the choice
  SettingRow<M> secret = Setting::Secret<M>("appsecret", &M::appSecret, SecretForm::Base64Only,
                                            nullptr, kCtlTfaAppSecret);
  secret.field.limit = 128;
  b.rows = {
      Setting::Switch("enable", &M::enable, kCtlTfaEnable),
      Setting::Switch("login", &M::login, kCtlTfaLogin),
      Setting::Switch("forgotpwd", &M::forgot, kCtlTfaForgot),
      Setting::Switch("changepwd", &M::change, kCtlTfaChange),
      channel,
      Setting::ReplyChoice("provider", &M::provider, kCtlTfaProvider, &M::providers),
      Setting::Text("appkey", &M::appKey, kCtlTfaAppKey, 128),
      secret,
      Setting::Text("template", &M::templateText, kCtlTfaTemplate, 32),
      Setting::Text("sign", &M::sign, kCtlTfaSign, 32),
  };
  return b;
}
}  // namespace

CWebmailParaPage5::CWebmailParaPage5()
    : CModelSettingsPage(kFormWebmailTwiceAuth, {TwiceAuthBlock()}) {
  // the list sorts its entries; a stored identifier it does not hold is kept unchanged
  m_model.providers = {L"aliyun.sms", L"myself", L"qq.sms"};
  SetEnterControls(
      {kCtlTfaProvider, kCtlTfaAppKey, kCtlTfaAppSecret, kCtlTfaTemplate, kCtlTfaSign});
}

bool CWebmailParaPage5::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  for (int id : kChannelIds)
    OnCommand(id, [this] {
      Modified();
      UpdateProviderFields();
    });
  UpdateControls();
  return true;
}

void CWebmailParaPage5::LoadFromXml(CXmlDB& doc) {
  CModelSettingsPage::LoadFromXml(doc);
  UpdateControls();
}

void CWebmailParaPage5::OnFieldChanged(int control) {
  if (control == kCtlTfaEnable)
    UpdateControls();
  else if (control == kCtlTfaLogin || control == kCtlTfaForgot || control == kCtlTfaChange)
    UpdateChannels();
}

void CWebmailParaPage5::UpdateControls() {
  if (!IsCreated()) return;
  const bool on = IsDlgButtonChecked(kCtlTfaEnable);
  for (int id : {kCtlTfaLogin, kCtlTfaForgot, kCtlTfaChange}) EnableItem(id, on);
  if (on) {
    UpdateChannels();
    return;
  }
  for (int id : kChannelIds) EnableItem(id, false);
  for (int id : kProviderFieldIds) EnableItem(id, false);
}

void CWebmailParaPage5::UpdateChannels() {
  if (!IsCreated()) return;
  const bool any = IsDlgButtonChecked(kCtlTfaLogin) || IsDlgButtonChecked(kCtlTfaForgot) ||
                   IsDlgButtonChecked(kCtlTfaChange);
  for (int id : kChannelIds) EnableItem(id, any);
  if (any) {
    UpdateProviderFields();
    return;
  }
  for (int id : kProviderFieldIds) EnableItem(id, false);
}

void CWebmailParaPage5::UpdateProviderFields() {
  if (!IsCreated()) return;
  const bool sms = IsDlgButtonChecked(kCtlTfaSms);
  for (int id : kProviderFieldIds) EnableItem(id, sms);
}
