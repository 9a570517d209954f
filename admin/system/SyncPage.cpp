#include "admin/system/SyncPage.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/SystemOptionRequests.h"
#include "admin/shell/DirectoryPickers.h"
#include "admin/system/OptionPagesIds.h"
#include "admin/system/SystemIds.h"
#include "shared/util/StringHelpers.h"

namespace {
using M = SyncModel;

constexpr std::uint32_t kAdsi = 0, kLdap = 1, kFixedPassword = 2;
constexpr std::uint64_t kMinInterval = 5;
constexpr size_t kMinFixedPassword = 6;

// The rows of the field-map list, in the order they are shown.
const std::pair<const wchar_t*, int> kFields[] = {
    {L"name", kStrSyncFieldUserName},         {L"password", kStrSyncFieldPassword},
    {L"fullname", kStrSyncFieldFullName},     {L"description", kStrSyncFieldDescription},
    {L"mobile", kStrSyncFieldMobile},         {L"company", kStrSyncFieldCompany},
    {L"department", kStrSyncFieldDepartment}, {L"jobtitle", kStrSyncFieldJobTitle},
    {L"office", kStrSyncFieldOffice},         {L"officephone", kStrSyncFieldOfficePhone},
    {L"homeaddress", kStrSyncFieldHomeAddress}, {L"homephone", kStrSyncFieldHomePhone}};

const wchar_t* const kPasswordTypes[] = {L"NT domain authentication", L"Third-party authentication",
                                         L"Fixed password(Password auth)"};

std::vector<std::wstring> SplitDropEmpty(const std::wstring& text) {
  std::vector<std::wstring> parts;
  SplitText(text, L';', parts, true);
  return parts;
}

std::wstring ShownInterval(const std::wstring& text) {
  return SettingsParseNumber(SettingsWideToUtf8(text)) < kMinInterval ? L"5" : text;
}
}  // namespace

CSystemParaPage7Dlg::CSystemParaPage7Dlg()
    : CModelSettingsPage(kFormSysSync, {}), m_map(NewFieldMap()), m_list(*this, kCtlSyncFieldMap) {
  m_fields = {Field::Check(kCtlSyncEnable, &M::enabled),
              Field::Text(kCtlSyncServer, &M::server, 128),
              Field::Text(kCtlSyncUser, &M::user, 64),
              Field::Text(kCtlSyncPassword, &M::password, 64),
              Field::Text(kCtlSyncFilter, &M::filter, 0),
              Field::Text(kCtlSyncFixedPassword, &M::fixedPassword, 64),
              Field::Check(kCtlSyncUpdate, &M::update),
              Field::Text(kCtlSyncInterval, &M::interval, 4)};
  PageTable<M>::Defaults(m_fields, m_values);
  m_list.OnCheckChanged([this](int row) { OnFieldMapCheck(row); });
  m_list.OnDblClick([this](int) { OnFieldMapDblClick(); });
}

// ---- the field map ---------------------------------------------------------------------------

CSystemParaPage7Dlg::FieldMap CSystemParaPage7Dlg::NewFieldMap() {
  FieldMap map;
  for (auto [key, label] : kFields) map[key] = FieldMapEntry{false, label, {}};
  return map;
}

std::wstring CSystemParaPage7Dlg::FieldMapText(const FieldMap& map) {
  std::wstring text;
  for (const auto& [key, e] : map) {
    if (!e.enabled || e.importField.empty()) continue;
    if (!text.empty()) text += L';';
    text += key + L':' + e.importField;
  }
  return text;
}

void CSystemParaPage7Dlg::ApplyFieldMapText(const std::wstring& text, FieldMap& map) {
  for (const auto& part : SplitDropEmpty(text)) {
    const size_t colon = part.find(L':');
    if (colon == std::wstring::npos || colon == 0 || colon + 1 == part.size()) continue;
    auto it = map.find(part.substr(0, colon));
    if (it == map.end()) continue;
    it->second.enabled = true;
    it->second.importField = part.substr(colon + 1);
  }
}

// ---- reading and writing -----------------------------------------------------------------------

void CSystemParaPage7Dlg::LoadFromXml(CXmlDB& doc) {
  M& m = m_model;
  m_domains.clear();
  if (FindSettingsElement(doc, {}, "domainlist"))
    for (const auto& d : SplitDropEmpty(SettingsUtf8ToWide(doc.GetData()))) m_domains.push_back(d);
  const bool advanced = FindSettingsElement(doc, {}, "advanced");
  bool havePassword = false, haveFixed = false;
  std::string password, fixed;
  if (advanced && FindSettingsElement(doc, {"advanced"}, "syncoption")) {
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName();
      const std::string data = doc.GetChildData();
      const std::wstring text = SettingsUtf8ToWide(data);
      if (tag == "enable")
        m.enabled = ReadSwitch(SwitchRule::NonZero, data) ? 1 : 0;
      else if (tag == "type")
        m.kind = SettingsParseNumber(data) == 1 ? kLdap : kAdsi;
      else if (tag == "server")
        m.server = text;
      else if (tag == "username")
        m.user = text;
      else if (tag == "password")
        havePassword = true, password = data;
      else if (tag == "filter")
        m.filter = text;
      else if (tag == "field")
        m_mapText = text;
      else if (tag == "domain")
        m_domain = text;
      else if (tag == "pwdtype")
        m.pwdType = std::uint32_t(std::min<std::uint64_t>(SettingsParseNumber(data), 0xFFFFFFFF));
      else if (tag == "fixedpwd")
        haveFixed = true, fixed = data;
      else if (tag == "update")
        m.update = ReadSwitch(SwitchRule::NonZero, data) ? 1 : 0;
      else if (tag == "interval")
        m.interval = ShownInterval(text);
      else if (tag == "exception")
        m_exceptions = SplitDropEmpty(text);
      else if (tag == "lastsynctime")
        m_lastSync = text;
    }
  }
  if (advanced) {
    // keyed by the user and the domain the block holds, wherever they stand in it
    auto decipher = [](const std::wstring& key, const std::string& stored, std::wstring& text,
                       std::string& kept) {
      kept.clear();
      text.clear();
      if (!stored.empty() &&
          !DecodeSecret(SecretForm::AesOfBase64, SettingsWideToUtf8(key), stored, text))
        kept = stored;
    };
    if (havePassword) decipher(m.user, password, m.password, m_keptPassword);
    if (haveFixed) decipher(m_domain, fixed, m.fixedPassword, m_keptFixed);
    // the map is the one stored: entries of an earlier read or of unsaved edits would
    // otherwise be written back although the server no longer holds them
    if (m.kind == kLdap && !m_mapText.empty()) {
      m_map = NewFieldMap();
      ApplyFieldMapText(m_mapText, m_map);
    }
  }
  // the stored domain chosen when the list holds it; one it lacks is written back as it came
  m_domainChoice = -1;
  for (size_t i = 0; i < m_domains.size() && m_domainChoice < 0; ++i)
    if (!m_domain.empty() && CompareTextNoCase(m_domains[i], m_domain) == 0)
      m_domainChoice = int(i);
  m_importFields.clear();
  ShowAll();
}

bool CSystemParaPage7Dlg::WireSecret(const std::wstring& key, const std::wstring& text,
                                     const std::string& kept, std::wstring& out) const {
  if (text.empty()) {
    out = SettingsEscape(SettingsUtf8ToWide(kept));  // as it came, escaped again
    return true;
  }
  std::string wire;
  if (!EncodeSecret(SecretForm::AesOfBase64, SettingsWideToUtf8(key), text, wire)) return false;
  out = SettingsUtf8ToWide(wire);
  return true;
}

std::wstring CSystemParaPage7Dlg::TargetDomain() const {
  return m_domainChoice >= 0 && size_t(m_domainChoice) < m_domains.size()
             ? m_domains[size_t(m_domainChoice)]
             : m_domain;
}

bool CSystemParaPage7Dlg::BuildXml(std::wstring& out) {
  const M& m = m_model;
  const std::wstring domain = TargetDomain();
  std::wstring password, fixed;
  if (!WireSecret(m.user, m.password, m_keptPassword, password) ||
      !WireSecret(domain, m.fixedPassword, m_keptFixed, fixed)) {
    ShowMessage(LoadStringRes(kStrOperationFailed), MessageIcon::Error);
    return false;
  }
  std::wstring s = L"<syncoption>\r\n";
  s += SettingLine("enable", m.enabled ? L"1" : L"0");
  s += SettingLine("type", m.kind == kLdap ? L"1" : L"0");
  s += SettingLine("server", SettingsEscape(m.server));
  s += SettingLine("username", SettingsEscape(m.user));
  s += SettingLine("password", password);
  if (m.kind == kLdap) {
    m_mapText = FieldMapText(m_map);
    s += SettingLine("filter", SettingsEscape(m.filter));
    s += SettingLine("field", SettingsEscape(m_mapText));
  }
  s += SettingLine("domain", SettingsEscape(domain));
  s += SettingLine("pwdtype", std::to_wstring(m.pwdType));
  s += SettingLine("fixedpwd", fixed);
  s += SettingLine("update", m.update ? L"1" : L"0");
  // digits as typed; escaped all the same, since a reply may have put anything in the box
  s += SettingLine("interval", m.interval.empty() ? L"10" : SettingsEscape(m.interval));
  std::wstring exceptions;
  for (const auto& e : m_exceptions) {
    if (!exceptions.empty()) exceptions += L';';
    exceptions += SettingsEscape(e);
  }
  s += SettingLine("exception", exceptions);
  s += SettingLine("lastsynctime", SettingsEscape(m_lastSync));
  s += L"</syncoption>\r\n";
  out += s;
  return true;
}

SettingsCheck CSystemParaPage7Dlg::Validate() {
  const M& m = m_model;
  if (!m.enabled) return {};
  if (m.kind == kLdap && !m.server.empty()) {
    const FieldMapEntry& name = m_map.at(L"name");
    if (!name.enabled || name.importField.empty()) return {false, kStrSyncNoName, kCtlSyncFieldMap};
  }
  // a stored fixed password that did not decipher is still one: it goes back as it came
  if (m.pwdType == kFixedPassword && !m.server.empty() &&
      !(m.fixedPassword.empty() && !m_keptFixed.empty())) {
    if (m.fixedPassword.empty()) return {false, kStrSyncFixedEmpty, kCtlSyncFixedPassword};
    if (m.fixedPassword.size() < kMinFixedPassword) {
      std::wstring text = LoadStringRes(kStrSyncPasswordLength);
      if (size_t p = text.find(L"%d"); p != std::wstring::npos)
        text.replace(p, 2, std::to_wstring(kMinFixedPassword));
      ShowMessage(text, MessageIcon::Warning);
      return {false, 0, kCtlSyncFixedPassword};
    }
  }
  if (SettingsParseNumber(SettingsWideToUtf8(m.interval)) < kMinInterval)
    return {false, kStrSyncInterval, kCtlSyncInterval};
  return {};
}

// ---- controls --------------------------------------------------------------------------------

bool CSystemParaPage7Dlg::OnInitDialog() {
  CModelSettingsPage::OnInitDialog();
  ComboResetContent(kCtlSyncPwdType);
  for (const wchar_t* t : kPasswordTypes) ComboAddString(kCtlSyncPwdType, t);
  m_list.InsertColumn(0, LoadStringRes(kStrSyncColMailboxField), LVCFMT_LEFT, 150);
  m_list.InsertColumn(1, LoadStringRes(kStrSyncColImportField), LVCFMT_LEFT, 150);
  OnCommand(kCtlSyncAdsi, [this] { OnSource(kAdsi); });
  OnCommand(kCtlSyncLdap, [this] { OnSource(kLdap); });
  OnSelChange(kCtlSyncPwdType, [this] {
    Modified();
    UpdateControls();
  });
  OnSelChange(kCtlSyncDomain, [this] { Modified(); });
  OnCommand(kCtlSyncAdd, [this] { OnAdd(); });
  OnCommand(kCtlSyncDelete, [this] { OnDelete(); });
  ShowAll();
  return true;
}

void CSystemParaPage7Dlg::ShowAll() {
  ShowModel();
  if (!IsCreated()) return;
  CheckDlgButton(kCtlSyncAdsi, m_model.kind != kLdap);
  CheckDlgButton(kCtlSyncLdap, m_model.kind == kLdap);
  ComboSetCurSel(kCtlSyncPwdType, m_model.pwdType < 3 ? int(m_model.pwdType) : -1);
  ComboResetContent(kCtlSyncDomain);
  for (const auto& d : m_domains) ComboAddString(kCtlSyncDomain, d);  // a sorted combo
  int sel = -1;
  if (m_domainChoice >= 0)
    for (int i = 0; i < ComboGetCount(kCtlSyncDomain) && sel < 0; ++i)
      if (ComboGetText(kCtlSyncDomain, i) == m_domains[size_t(m_domainChoice)]) sel = i;
  ComboSetCurSel(kCtlSyncDomain, sel);
  FillExceptions();
  FillFieldMapList();
  UpdateControls();
}

bool CSystemParaPage7Dlg::OnReadBack() {
  if (!IsCreated()) return true;
  m_model.kind = IsDlgButtonChecked(kCtlSyncLdap) ? kLdap : kAdsi;
  if (int t = ComboGetCurSel(kCtlSyncPwdType); t >= 0) m_model.pwdType = std::uint32_t(t);
  if (int d = ComboGetCurSel(kCtlSyncDomain); d >= 0) {
    const std::wstring text = ComboGetText(kCtlSyncDomain, d);
    for (size_t i = 0; i < m_domains.size(); ++i)
      if (m_domains[i] == text) m_domainChoice = int(i);
  }
  return true;
}

void CSystemParaPage7Dlg::UpdateControls() {
  if (!IsCreated()) return;
  const bool on = IsDlgButtonChecked(kCtlSyncEnable);
  const bool ldap = IsDlgButtonChecked(kCtlSyncLdap);
  for (int id : {kCtlSyncAdsi, kCtlSyncLdap, kCtlSyncServer, kCtlSyncUser, kCtlSyncPassword,
                 kCtlSyncDomain, kCtlSyncPwdType, kCtlSyncUpdate, kCtlSyncInterval,
                 kCtlSyncExceptions, kCtlSyncAdd, kCtlSyncDelete})
    EnableItem(id, on);
  EnableItem(kCtlSyncFilter, on && ldap);
  EnableItem(kCtlSyncFieldMap, on && ldap);
  EnableItem(kCtlSyncFixedPassword,
             on && ComboGetCurSel(kCtlSyncPwdType) == int(kFixedPassword));
}

void CSystemParaPage7Dlg::OnFieldChanged(int control) {
  switch (control) {
    case kCtlSyncEnable: UpdateControls(); break;
    case kCtlSyncServer:
    case kCtlSyncUser:
    case kCtlSyncPassword:
    case kCtlSyncFilter: m_importFields.clear(); break;  // another directory, other attributes
    default: break;
  }
}

void CSystemParaPage7Dlg::OnSource(std::uint32_t kind) {
  Modified();
  m_importFields.clear();
  m_model.kind = kind;
  UpdateControls();
  FillFieldMapList();
}

void CSystemParaPage7Dlg::FillFieldMapList() {
  if (!IsCreated()) return;
  m_filling = true;
  m_list.DeleteAllItems();
  if (IsDlgButtonChecked(kCtlSyncLdap))
    for (auto [key, label] : kFields) {
      const FieldMapEntry& e = m_map.at(key);
      const int row = m_list.InsertItem(m_list.GetItemCount(), LoadStringRes(e.label));
      m_list.SetItemText(row, 1, e.importField);
      m_list.SetCheck(row, e.enabled && !e.importField.empty());
    }
  m_filling = false;
}

void CSystemParaPage7Dlg::OnFieldMapCheck(int row) {
  if (m_filling || row < 0) return;
  const std::wstring label = m_list.GetItemText(row, 0);
  for (auto& [key, e] : m_map)
    if (LoadStringRes(e.label) == label) e.enabled = m_list.GetCheck(row);
  Modified();
}

void CSystemParaPage7Dlg::FetchImportFields() {
  const M& m = m_model;
  if (m.server.empty() || m.user.empty() || m.password.empty() || m.filter.empty()) return;
  // the mapping dialog's choices only: a failed read leaves them empty, without a message
  std::vector<std::wstring> names;
  if (GetSyncImportFields({m.server, m.user, m.password, m.filter}, names) == kListRead)
    m_importFields = std::move(names);
}

void CSystemParaPage7Dlg::OnFieldMapDblClick() {
  if (m_importFields.empty() && ReadBack()) FetchImportFields();
  const int row = m_list.GetSelectionMark();
  if (row < 0) return;
  const std::wstring label = m_list.GetItemText(row, 0);
  for (auto& [key, e] : m_map) {
    if (LoadStringRes(e.label) != label) continue;
    std::wstring attribute = e.importField;
    bool enabled = e.enabled;
    if (!EditFieldMapRow(m_importFields, label, attribute, enabled)) return;
    e.importField = attribute;
    e.enabled = enabled;
    FillFieldMapList();
    Modified();
    return;
  }
}

void CSystemParaPage7Dlg::OnAdd() {
  if (!ReadBack()) return;
  const M& m = m_model;
  if (m.server.empty()) {
    ShowMessage(LoadStringRes(kStrSyncPathEmpty), MessageIcon::Warning);
    return;
  }
  std::vector<UserInfoRecord> users;
  std::string result;
  ListOutcome got =
      m.kind == kLdap
          ? GetSyncDirectoryUsers({m.server, m.user, m.password, m.filter}, FieldMapText(m_map),
                                  result, users)
          : GetNtUserList(result, m.server, m.user, m.password, users);
  // a failed read opens no picker: its OK would empty the list of excepted users
  if (got == kListRefused) {
    ShowMessage(LoadStringRes(kStrSyncUserListFailed), MessageIcon::Warning);
    return;
  }
  if (got != kListRead) {
    ShowNoReplyMessage();
    return;
  }
  std::vector<std::wstring> names = m_exceptions;
  if (!PickDirectoryAccounts(users, names)) return;
  m_exceptions = std::move(names);
  FillExceptions();
  Modified();
}

void CSystemParaPage7Dlg::FillExceptions() {
  if (!IsCreated()) return;
  ComboResetContent(kCtlSyncExceptions);
  for (const auto& e : m_exceptions) ComboAddString(kCtlSyncExceptions, e);
}

void CSystemParaPage7Dlg::OnDelete() {
  const std::vector<int> selected = ListGetSelItems(kCtlSyncExceptions);
  if (selected.empty()) return;
  std::vector<std::wstring> gone;
  for (int i : selected) gone.push_back(ComboGetText(kCtlSyncExceptions, i));
  for (const auto& g : gone) {
    auto it = std::find(m_exceptions.begin(), m_exceptions.end(), g);
    if (it != m_exceptions.end()) m_exceptions.erase(it);
  }
  int caret = ComboGetCurSel(kCtlSyncExceptions);
  if (caret < 0) caret = selected.back();
  FillExceptions();
  const int next = std::max(caret - 1, 0);  // the entry before the caret
  if (next < ComboGetCount(kCtlSyncExceptions)) ListSetSel(kCtlSyncExceptions, next);
  Modified();
}
