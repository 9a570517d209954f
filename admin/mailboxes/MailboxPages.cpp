#include "admin/mailboxes/MailboxPages.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cwctype>

#include "admin/connection/SettingFields.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/Pickers.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/SortClass.h"
#include "platform/ui/Ui.h"
#include "shared/util/PasswordStrength.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

using R = UserInfoRecord;
using F = MailboxField;

namespace {

std::uint64_t NumberOf(const std::wstring& text) {
  std::uint64_t n = 0;
  ParseTypedNumber(text, n);
  return n;
}

std::wstring Trimmed(const std::wstring& text) {
  const wchar_t* ws = L" \t\r\n";
  std::size_t b = text.find_first_not_of(ws);
  if (b == std::wstring::npos) return L"";
  return text.substr(b, text.find_last_not_of(ws) - b + 1);
}

const std::vector<F>& NoFields() {
  static const std::vector<F> none;
  return none;
}

// Quotas are bytes, shown in GB, MB, KB or B; a stored 0 shows as MB (the domain page: GB).
const SizeUnits kMailboxQuotaUnits{
    {{kStrUnitGb, 30, 3}, {kStrUnitMb, 20, 6}, {kStrUnitKb, 10, 9}, {kStrUnitB, 0, 10}}, 1};

const std::vector<F> kGeneralFields = {
    Field::Text(kCtlGeneralName, &R::name, 64, kFieldLower),
    Field::Text(kCtlGeneralFullName, &R::fullname, 128),
    Field::Choice(kCtlGeneralAuthType, &R::authtype),
    Field::Text(kCtlGeneralPassword, &R::password, 64),
    Field::Choice(kCtlGeneralEncryption, &R::pwdencrypt),
    Field::Text(kCtlGeneralQuestion, &R::pwdquestion, 256),
    Field::Text(kCtlGeneralAnswer, &R::pwdanswer, 64),
    Field::Choice(kCtlGeneralStatus, &R::status),
    Field::Choice(kCtlGeneralSecretLevel, &R::secretlevel),
};

// Longer typed texts are refused; the department's element is built by the page itself.
const std::vector<F> kInformationFields = {
    Field::Text(kCtlInfoCompany, &R::company, 128),
    Field::Text(kCtlInfoDepartment, &R::department, 128),
    Field::Text(kCtlInfoJobTitle, &R::jobtitle, 128),
    Field::Text(kCtlInfoOffice, &R::office, 128),
    Field::Text(kCtlInfoOfficePhone, &R::officephone, 32),
    Field::Text(kCtlInfoMobile, &R::mobile, 32),
    Field::Text(kCtlInfoHomeAddress, &R::homeaddress, 256),
    Field::Text(kCtlInfoHomePhone, &R::homephone, 32),
    Field::Text(kCtlInfoDescription, &R::description, 256),
    Field::Check(kCtlInfoPublic, &R::publicinfo, kFieldOneTicks),
};

const std::vector<F> kQuotaFields = {
    Field::Size(kCtlUserQuotaMail, &R::mailquota, kCtlUserQuotaMailUnit, kMailboxQuotaUnits, L"500",
                1),
    Field::Number(kCtlUserQuotaMailCount, &R::mailcount, 6, L"10000"),
    Field::Number(kCtlUserQuotaWarningLimit, &R::warninglimit, 2, L"90"),
    Field::Text(kCtlUserQuotaMailPath, &R::mailstorepath, 256),
    Field::Size(kCtlUserQuotaNetdisk, &R::ftpquota, kCtlUserQuotaNetdiskUnit, kMailboxQuotaUnits,
                L"500", 1),
    Field::Number(kCtlUserQuotaFileCount, &R::ftpcount, 6, L"10000"),
    Field::Text(kCtlUserQuotaNetdiskPath, &R::ftpstorepath, 256),
};

// The network assistants are enabling switches: "Disable" is ticked only for a stored 0.
const std::vector<F> kRightsFields = {
    Field::Check(kCtlRightNoSmtp, &R::smtpcontrol),
    Field::Check(kCtlRightNoPop3, &R::pop3control),
    Field::Check(kCtlRightNoImap, &R::imapcontrol),
    Field::Check(kCtlRightNoWebmail, &R::webmailcontrol),
    Field::Check(kCtlRightNoModifyInfo, &R::modifyuserinfo),
    Field::Check(kCtlRightNoExternalPop3, &R::externalpop3),
    Field::Check(kCtlRightNoAutoForward, &R::autoforward),
    Field::Check(kCtlRightNoAutoReply, &R::autoreply),
    Field::Check(kCtlRightNoRemoveMail, &R::deletemsg),
    Field::Check(kCtlRightNoOperationLog, &R::userstat),
    Field::Check(kCtlRightNoPublicContacts, &R::publiccontact),
    Field::Check(kCtlRightNoMailNotice, &R::smsnotify),
    Field::Check(kCtlRightNoQueryArchive, &R::archivemsg),
    Field::Check(kCtlRightNoPushMail, &R::pushmail),
    Field::Check(kCtlRightNoNetdisk, &R::netdiskcontrol, kFieldInverted | kFieldZeroTicks),
    Field::Check(kCtlRightNoCalendar, &R::calendarcontrol, kFieldInverted | kFieldZeroTicks),
    Field::Check(kCtlRightNoNotes, &R::notebookcontrol, kFieldInverted | kFieldZeroTicks),
};

const std::vector<F> kOptionsFields = {
    Field::Text(kCtlOptionsForward, &R::forwardaddr, 0, kFieldLower),
    Field::Check(kCtlOptionsSaveCopy, &R::fwdsavecopy),
    Field::Check(kCtlOptionsAutoReply, &R::autoreplystatus),
    Field::Check(kCtlOptionsMailNotify, &R::mailnotify),
    Field::Radio({kCtlOptionsSpamFolder, kCtlOptionsSpamSubject}, &R::spamdealing),
};

// Any character may be typed into the days; the view's own reading of them is in Read.
std::vector<F> PasswordPolicyFields() { return PasswordChangeFields<R>(); }
const std::vector<F> kPasswordPolicyFields = PasswordPolicyFields();

using ACL = CAddUserPage9;

// The five rows' members, reached through accessors (a field names a member of the page).
template <AccessRow ACL::*Row>
std::wstring& ListOf(ACL& p) {
  return (p.*Row).list;
}

}  // namespace

const std::vector<MailboxField>& MailboxPageFields(int form) {
  switch (form) {
    case kFormUserGeneral: return kGeneralFields;
    case kFormUserInformation: return kInformationFields;
    case kFormUserQuota: return kQuotaFields;
    case kFormUserRights: return kRightsFields;
    case kFormUserOptions: return kOptionsFields;
    case kFormUserPasswordPolicy: return kPasswordPolicyFields;
    case kFormUserSendRecv: return SendRecvFields<R>();
    case kFormUserFlowControl: return FlowControlFields<R>();
    default: return NoFields();
  }
}

UserInfoRecord MailboxDefaults(const DomainRecord& domain) {
  UserInfoRecord u;
#define VELMORA_COPY_SETTING(type, name, cap) u.name = domain.name;
  VELMORA_SHARED_SETTINGS(VELMORA_COPY_SETTING)
#undef VELMORA_COPY_SETTING
  // a new mailbox has store paths of its own only when they are typed
  u.mailstorepath.clear();
  u.ftpstorepath.clear();
  u.rights.clear();
  u.pwdencrypt = domain.pwdencrypt;
  u.domain = domain.domain;
  return u;
}

bool CMailboxPage::OnSetActive() {
  if (CPropertySheet* s = GetSheet(); s && s->IsWizard()) s->SetWizardButtons(m_wizardButtons);
  return CTablePage<UserInfoRecord>::OnSetActive();
}

// ---- General ------------------------------------------------------------------------------

int StrengthImage(const std::wstring& text, const std::wstring& placeholder, int policy,
                  unsigned minLength, const std::wstring& name, const std::wstring& domain,
                  const std::vector<std::wstring>& weakWords) {
  if (text.empty() || text == placeholder) return kImageStrengthNone;
  bool strong = false;
  if (CheckPasswordStrength(text, policy, minLength, name, domain, weakWords, strong) != 0)
    return kImageStrengthWeak;
  return strong ? kImageStrengthStrong : kImageStrengthFair;
}

CAddUserPage1::CAddUserPage1() : CMailboxPage(kFormUserGeneral, kGeneralFields, PSWIZB_NEXT) {
  OnSelChange(kCtlGeneralAuthType, [this] { OnSelchangeAuthType(); });
  OnSelChange(kCtlGeneralStatus,
              [this] { Index(kCtlGeneralStatus) = ComboGetCurSel(kCtlGeneralStatus); });
  OnSelChange(kCtlGeneralEncryption,
              [this] { Index(kCtlGeneralEncryption) = ComboGetCurSel(kCtlGeneralEncryption); });
  OnChange(kCtlGeneralPassword, [this] { OnChangePassword(); });
  OnFocusChange(kCtlGeneralPassword, [this](bool gained) {
    if (gained)
      OnSetfocusPassword();
    else
      OnKillfocusPassword();
  });
  OnCommand(kCtlGeneralShowPassword, [this] { OnClickShowPassword(); });
  OnCommand(kCtlGeneralExpiryCheck, [this] {
    EnableItem(kCtlGeneralExpiry,
               IsDlgButtonChecked(kCtlGeneralExpiryCheck) && IsItemEnabled(kCtlGeneralExpiryCheck));
  });
}

void CAddUserPage1::Fill(const UserInfoRecord& rec) {
  CMailboxPage::Fill(rec);
  m_expireTime = rec.expiretime;
  m_domain = rec.domain;
  m_passwordEnabled = rec.authtype == 0;
  m_passwordChanged = 0;
  // the stored password never comes into the page
  Text(kCtlGeneralPassword) = m_isNew ? L"" : LoadStringRes(kStrPasswordPlaceholder);
}

void CAddUserPage1::FillForAdd(const DomainRecord& domain) {
  m_isNew = 1;
  UserInfoRecord u = MailboxDefaults(domain);
  u.authtype = 0;
  u.status = 0;
  u.secretlevel = 0;
  Fill(u);
  SetDomain(domain);
}

void CAddUserPage1::SetDomain(const DomainRecord& domain) {
  m_passwordPolicy = int(domain.pwdlevel);
  m_minPasswordLength = int(domain.pwdlength);
  m_domainHasNoExpiry = domain.expiretime == 0;
}

void CAddUserPage1::Read(UserInfoRecord& rec) const {
  std::wstring name = rec.name, password = rec.password;
  CMailboxPage::Read(rec);
  if (!m_isNew) {
    rec.name = name;
    if (!m_passwordChanged) rec.password = password;
  }
  rec.expiretime = m_expireTime;
}

bool CAddUserPage1::IsPlaceholder(const std::wstring& text) const {
  return text == LoadStringRes(kStrPasswordPlaceholder);
}

void CAddUserPage1::ShowStrength(int image) {
  m_strengthImage = image;
  SetItemPainter(kCtlGeneralStrength, [image](CDC& dc) { dc.DrawStripImage(image, 0, 0, 1); });
}

bool CAddUserPage1::OnInitDialog() {
  const std::pair<int, std::vector<int>> combos[] = {
      {kCtlGeneralAuthType, {kStrAuthInternal, kStrAuthNt, kStrAuthThird}},
      {kCtlGeneralStatus,
       {kStrStatusNormal, kStrStatusDisabled, kStrStatusPending, kStrStatusPause,
        kStrStatusSuspended}},
      {kCtlGeneralEncryption,
       {kStrEncMd5, kStrEncSha1, kStrEncPlain, kStrEncCryptMd5, kStrEncSha256, kStrEncSm3}},
      {kCtlGeneralSecretLevel,
       {kStrSecretNone, kStrSecretClassified, kStrSecretSecret, kStrSecretConfidential}}};
  for (const auto& [id, texts] : combos) {
    ComboResetContent(id);
    for (int t : texts) ComboAddString(id, LoadStringRes(t));
  }
  CMailboxPage::OnInitDialog();
  SetItemReadOnly(kCtlGeneralName, !m_isNew);
  EnableItem(kCtlGeneralPassword, m_passwordEnabled);
  EnableItem(kCtlGeneralEncryption, false);
  SetItemPasswordMode(kCtlGeneralPassword, false);
  ShowStrength(kImageStrengthNone);
  SetItemPainter(kCtlGeneralShowPassword,
                 [](CDC& dc) { dc.DrawStripImage(kImageShowPassword, 0, 0, 0); });
  CDateTimeCtrl(*this, kCtlGeneralExpiry)
      .SetFormat(DatePickerFormat.empty() ? L"yyyy/MM/dd" : DatePickerFormat);
  ShowExpiry();
  return true;
}

// The picker shows the expiry (or today, without a date); a stored date outside the picker's
// range is shown as it is and kept unless another date is picked.
void CAddUserPage1::ShowExpiry() {
  CDateTimeCtrl picker(*this, kCtlGeneralExpiry);
  std::time_t t = m_expireTime ? std::time_t(m_expireTime) : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTimeValue v{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  if (v.year >= 2020 && v.year <= 2050 && !(v.year == 2050 && (v.month == 12 && v.day == 31)))
    picker.SetRange({2020, 1, 1, 0, 0, 0}, {2050, 12, 31, 0, 0, 0});
  picker.SetTime(v);
  m_shownDate = picker.GetTime();
  CheckDlgButton(kCtlGeneralExpiryCheck, m_expireTime != 0);
  bool locked = IsDomainAdmin() && !m_domainHasNoExpiry;
  EnableItem(kCtlGeneralExpiryCheck, !locked);
  EnableItem(kCtlGeneralExpiry, m_expireTime != 0 && !locked);
}

void CAddUserPage1::ReadExpiry() {
  if (!IsCreated()) return;
  if (!IsDlgButtonChecked(kCtlGeneralExpiryCheck)) {
    m_expireTime = 0;
    return;
  }
  DateTimeValue v = CDateTimeCtrl(*this, kCtlGeneralExpiry).GetTime();
  if (v == m_shownDate && m_expireTime != 0) return;  // left as it was: kept to the second
  if (v.year < 2020) v = {2020, 1, 1, 0, 0, 0};
  if (v.year > 2050) v = {2050, 12, 31, 0, 0, 0};
  std::tm tm{};
  tm.tm_year = v.year - 1900;
  tm.tm_mon = v.month - 1;
  tm.tm_mday = v.day;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  m_expireTime = t > 0 ? std::uint64_t(t) : 0;
}

bool CAddUserPage1::OnSetActive() {
  if (IsCreated()) ShowExpiry();
  return CMailboxPage::OnSetActive();
}

void CAddUserPage1::OnSelchangeAuthType() {
  int i = ComboGetCurSel(kCtlGeneralAuthType);
  Index(kCtlGeneralAuthType) = i;
  m_passwordEnabled = i == 0;
  EnableItem(kCtlGeneralPassword, m_passwordEnabled);
  EnableItem(kCtlGeneralEncryption, m_passwordEnabled && m_passwordChanged);
}

void CAddUserPage1::OnChangePassword() {
  if (m_settingText) return;
  if (m_isNew) {
    std::wstring name = GetDlgItemText(kCtlGeneralName);
    for (auto& c : name) c = wchar_t(std::towlower(c));
    Text(kCtlGeneralName) = name;
  }
  std::wstring text = GetDlgItemText(kCtlGeneralPassword);
  if (text.empty() || IsPlaceholder(text)) {
    ShowStrength(kImageStrengthNone);
    return;
  }
  if (!IsItemPasswordMode(kCtlGeneralPassword)) SetItemPasswordMode(kCtlGeneralPassword, true);
  ShowStrength(StrengthImage(text, L"", m_passwordPolicy,
                             unsigned(std::max(0, m_minPasswordLength)), Text(kCtlGeneralName),
                             m_domain, m_weakWords));
  m_passwordChanged = 1;
  EnableItem(kCtlGeneralEncryption, true);
}

void CAddUserPage1::OnSetfocusPassword() {
  if (m_isNew || m_passwordChanged) return;
  if (IsPlaceholder(GetDlgItemText(kCtlGeneralPassword))) {
    m_settingText = true;
    SetDlgItemText(kCtlGeneralPassword, L"");
    m_settingText = false;
  }
  SetItemPasswordMode(kCtlGeneralPassword, true);
}

void CAddUserPage1::OnKillfocusPassword() {
  if (m_isNew) return;
  if (m_passwordChanged && !GetDlgItemText(kCtlGeneralPassword).empty()) return;
  m_settingText = true;
  SetDlgItemText(kCtlGeneralPassword, LoadStringRes(kStrPasswordPlaceholder));
  m_settingText = false;
  SetItemPasswordMode(kCtlGeneralPassword, false);
  ShowStrength(kImageStrengthNone);
  m_passwordChanged = 0;
}

void CAddUserPage1::OnClickShowPassword() {
  std::wstring text = GetDlgItemText(kCtlGeneralPassword);
  if (text.empty() || IsPlaceholder(text)) return;
  SetItemPasswordMode(kCtlGeneralPassword, !IsItemPasswordMode(kCtlGeneralPassword));
}

bool CAddUserPage1::CheckPassword(std::wstring& message) {
  std::wstring& password = Text(kCtlGeneralPassword);
  password = Trimmed(password);
  if (password.empty()) {
    message = LoadStringRes(kStrUserPasswordEmpty);
    return false;
  }
  bool strong = false;
  int r =
      CheckPasswordStrength(password, m_passwordPolicy, unsigned(std::max(0, m_minPasswordLength)),
                            Text(kCtlGeneralName), m_domain, m_weakWords, strong);
  if (r == 0) return true;
  message = PasswordCheckMessage(r, m_minPasswordLength);
  return false;
}

std::wstring DepartmentElement(std::wstring name, std::uint32_t id) {
  if (name.empty()) return L"";
  if (id == 0) {
    if (name.size() > UserInfoRecord::kDepartmentLen) name.resize(UserInfoRecord::kDepartmentLen);
    return name;
  }
  // the id is never cut: the name gives way
  std::wstring tail = L":" + std::to_wstring(id);
  std::size_t room = UserInfoRecord::kDepartmentLen - tail.size();
  if (name.size() > room) name.resize(room);
  return name + tail;
}

std::wstring PasswordCheckMessage(int result, int minLength) {
  switch (result) {
    case 1: {
      std::wstring t = LoadStringRes(kStrPwdTooShort);
      if (std::size_t p = t.find(L"%d"); p != std::wstring::npos)
        t.replace(p, 2, std::to_wstring(minLength));
      return t;
    }
    case 2: return LoadStringRes(kStrPwdNoLower);
    case 3: return LoadStringRes(kStrPwdNoDigit);
    case 4: return LoadStringRes(kStrPwdNoUpper);
    case 5: return LoadStringRes(kStrPwdNoSymbol);
    case 7: return LoadStringRes(kStrPwdHasName);
    default: return LoadStringRes(kStrPwdWeak);
  }
}

bool CAddUserPage1::CheckAnswer(std::wstring& message) {
  std::wstring& answer = Text(kCtlGeneralAnswer);
  answer = Trimmed(answer);
  if (answer.size() <= 3) {
    message = LoadStringRes(kStrAnswerShort);
    return false;
  }
  const std::wstring& name = Text(kCtlGeneralName);
  for (const std::wstring& other : {name, name + L"@" + m_domain, Text(kCtlGeneralFullName)})
    if (CompareTextNoCase(answer, other) == 0) {
      message = LoadStringRes(kStrAnswerSame);
      return false;
    }
  return true;
}

bool CAddUserPage1::Refuse(int control, const std::wstring& message) {
  SetItemFocus(control);
  AfxMessageBox(message, MB_OK | MB_ICONWARNING);
  return false;
}

bool CAddUserPage1::CheckAddWizard() {
  if (!UpdateData(true)) return false;
  switch (CheckAccountName(Text(kCtlGeneralName))) {
    case 1: return Refuse(kCtlGeneralName, LoadStringRes(kStrNameEmpty));
    case 2: return Refuse(kCtlGeneralName, LoadStringRes(kStrNameInvalid));
    default: break;
  }
  std::wstring message;
  if (m_passwordEnabled && !CheckPassword(message)) return Refuse(kCtlGeneralPassword, message);
  if (!Text(kCtlGeneralAnswer).empty() && !CheckAnswer(message))
    return Refuse(kCtlGeneralAnswer, message);
  ReadExpiry();
  return true;
}

int CAddUserPage1::OnWizardNext() { return CheckAddWizard() ? 0 : -1; }
bool CAddUserPage1::OnWizardFinish() { return CheckAddWizard(); }

bool CAddUserPage1::OnKillActive() {
  if (!UpdateData(true)) return false;
  std::wstring message;
  if (m_passwordEnabled && m_passwordChanged && !CheckPassword(message))
    return Refuse(kCtlGeneralPassword, message);
  if (!Text(kCtlGeneralAnswer).empty() && !CheckAnswer(message))
    return Refuse(kCtlGeneralAnswer, message);
  ReadExpiry();
  return true;
}

// ---- Information --------------------------------------------------------------------------

CAddUserPage6::CAddUserPage6() : CMailboxPage(kFormUserInformation, kInformationFields) {
  OnCommand(kCtlInfoSelect, [this] { OnSelectDepartment(); });
  m_pickDepartment = PickDepartment;
}

void CAddUserPage6::Fill(const UserInfoRecord& rec) {
  CMailboxPage::Fill(rec);
  m_departmentId = 0;
  ResolveDepartment();
}

void CAddUserPage6::FillForAdd(const DomainRecord& domain, std::uint32_t treeDepartment) {
  UserInfoRecord u;
  u.publicinfo = domain.publicuserinfo != 0 ? 1 : 0;
  if (treeDepartment) u.department = std::to_wstring(treeDepartment);
  Fill(u);
}

// A department text that begins with a known id shows that department's name.
void CAddUserPage6::ResolveDepartment() {
  std::wstring& text = Text(kCtlInfoDepartment);
  if (text.empty()) return;
  std::uint64_t id = 0;
  if (!ParseTypedNumber(text, id) || id > 0xFFFFFFFFull) id = 0;
  m_departmentId = std::uint32_t(id);
  auto it = m_departments.find(m_departmentId);
  if (it != m_departments.end()) text = it->second.name;
}

void CAddUserPage6::Read(UserInfoRecord& rec) const {
  CMailboxPage::Read(rec);
  const auto& v = Values().text;
  auto it = v.find(kCtlInfoDepartment);
  std::wstring text = it == v.end() ? L"" : it->second;
  rec.department = DepartmentElement(text, m_departmentId);
}

bool CAddUserPage6::OnInitDialog() {
  ComboResetContent(kCtlInfoCompany);
  for (const auto& c : m_companies) ComboAddString(kCtlInfoCompany, c);
  CMailboxPage::OnInitDialog();
  const std::wstring& company = Text(kCtlInfoCompany);
  if (!company.empty()) {
    int i = ComboFindString(kCtlInfoCompany, company);
    if (i >= 0) {
      ComboSetCurSel(kCtlInfoCompany, i);
      SetDlgItemText(kCtlInfoCompany, ComboGetText(kCtlInfoCompany, i));
    } else {
      SetDlgItemText(kCtlInfoCompany, company);
    }
  }
  return true;
}

void CAddUserPage6::OnSelectDepartment() {
  if (!m_pickDepartment) return;
  std::wstring name = IsCreated() ? GetDlgItemText(kCtlInfoDepartment) : Text(kCtlInfoDepartment);
  std::uint32_t id = m_departmentId;
  if (!m_pickDepartment(m_departments, name, id)) return;
  m_departmentId = id;
  Text(kCtlInfoDepartment) = id ? name : L"";
  if (IsCreated()) SetDlgItemText(kCtlInfoDepartment, Text(kCtlInfoDepartment));
}

// ---- Groups -------------------------------------------------------------------------------

namespace {
// One sort state for every groups page of the program.
SortColumnState& GroupsSort() {
  static SortColumnState state;
  return state;
}
}  // namespace

CAddUserPage2::CAddUserPage2() : CMailboxPage(kFormUserGroups, NoFields()) {
  OnCommand(kCtlGroupsAdd, [this] { OnAdd(); });
  OnCommand(kCtlGroupsDelete, [this] { OnDelete(); });
  m_pickGroups = PickGroups;
}

bool CAddUserPage2::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  FillList();
  return true;
}

void CAddUserPage2::FillList() {
  CListCtrl list(*this, kCtlGroupsList);
  list.SetImageStrip(kNodeStrip);
  if (list.GetColumnCount() == 0) {
    list.InsertColumn(0, LoadStringRes(kStrColGroupName), LVCFMT_LEFT, 100);
    list.InsertColumn(1, LoadStringRes(kStrColGroupDomain), LVCFMT_LEFT, 100);
    list.InsertColumn(2, LoadStringRes(kStrColGroupFullName), LVCFMT_LEFT, 100);
    list.InsertColumn(3, LoadStringRes(kStrColGroupDescription), LVCFMT_LEFT, 150);
    list.OnColumnClick([this](int column) { OnColumnClick(column); });
  }
  if (m_clearForEveryone) {
    std::wstring name;
    if (auto* sheet = GetSheet())
      if (auto* general = dynamic_cast<CAddUserPage1*>(sheet->GetPage(0)))
        name = general->Text(kCtlGeneralName);
    if (CompareTextNoCase(name, L"everyone") == 0) m_groups.clear();
  }
  InsertRows();
  CSortClass sort(list, 0);
  sort.Sort(true, kSortText);
}

void CAddUserPage2::InsertRows() {
  CListCtrl list(*this, kCtlGroupsList);
  list.DeleteAllItems();
  for (const auto& g : m_groups) {
    int row = list.InsertItem(list.GetItemCount(), g.name);
    list.SetItemImage(row, kNodeUsersAndGroups + 2);
    list.SetItemText(row, 1, g.domain.empty() ? m_domain : g.domain);
    list.SetItemText(row, 2, g.fullname);
    list.SetItemText(row, 3, g.description);
  }
}

void CAddUserPage2::OnAdd() {
  if (!m_pickGroups) return;
  std::vector<GroupRecord> chosen = m_groups;
  if (!m_pickGroups(chosen)) return;
  m_groups = std::move(chosen);
  InsertRows();
}

void CAddUserPage2::OnDelete() {
  CListCtrl list(*this, kCtlGroupsList);
  std::vector<int> rows = list.GetSelectedRows();
  std::sort(rows.begin(), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    std::wstring name = list.GetItemText(*it, 0).substr(0, GroupRecord::kNameLen);
    std::wstring domain = list.GetItemText(*it, 1).substr(0, GroupRecord::kDomainLen);
    if (CompareTextNoCase(domain, m_domain) == 0) domain.clear();
    RemoveGroup(name, domain);
    list.DeleteItem(*it);
  }
}

bool CAddUserPage2::RemoveGroup(const std::wstring& name, const std::wstring& domain) {
  if (name.empty()) return false;
  auto same = [](const std::wstring& a, const std::wstring& b) {
    return CompareTextNoCase(a, b) == 0;
  };
  for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
    if (!same(it->name, name)) continue;
    if (same(it->domain, domain) || (it->domain.empty() && same(domain, m_domain)) ||
        (domain.empty() && same(it->domain, m_domain))) {
      m_groups.erase(it);
      return true;
    }
  }
  return false;
}

void CAddUserPage2::OnColumnClick(int column) {
  bool ascending = GroupsSort().Click(column);
  CListCtrl list(*this, kCtlGroupsList);
  CSortClass sort(list, column);
  sort.Sort(ascending, kSortText);
}

// ---- Quota --------------------------------------------------------------------------------

namespace {
std::int64_t Available(std::uint64_t capacity, std::uint64_t used, std::uint64_t own) {
  // a domain allocated beyond its capacity has nothing left
  std::int64_t left = std::int64_t(capacity) - std::int64_t(used) + std::int64_t(own);
  return std::max<std::int64_t>(0, left);
}
}  // namespace

CAddUserPage4::CAddUserPage4() : CMailboxPage(kFormUserQuota, kQuotaFields) {}

void CAddUserPage4::SetDomain(const DomainRecord& domain) {
  m_domainMailCapacity = domain.mailboxstorage;
  m_domainNetdiskCapacity = domain.netdiskstorage;
  m_mailAvailable = Available(domain.mailboxstorage, domain.usedmailboxstorage, 0);
  m_netdiskAvailable = Available(domain.netdiskstorage, domain.usednetdiskstorage, 0);
  m_domainAllowsNetdisk = domain.netdiskcontrol != 0;
}

void CAddUserPage4::SetDomain(const DomainRecord& domain, const UserInfoRecord& mailbox) {
  SetDomain(domain);
  m_mailAvailable =
      Available(domain.mailboxstorage, domain.usedmailboxstorage, mailbox.mailquota / 1024);
  m_netdiskAvailable =
      Available(domain.netdiskstorage, domain.usednetdiskstorage, mailbox.ftpquota / 1024);
}

void CAddUserPage4::FillForAdd(const DomainRecord& domain) {
  SetDomain(domain);
  UserInfoRecord u = MailboxDefaults(domain);
  // the domain's default, lowered to what the domain still has free
  std::uint64_t mailFree = std::uint64_t(m_mailAvailable) << 10;
  if (m_domainMailCapacity && u.mailquota > mailFree) u.mailquota = mailFree;
  std::uint64_t netdiskFree = std::uint64_t(m_netdiskAvailable) << 10;
  if (domain.netdiskcontrol == 1 && m_domainNetdiskCapacity && u.ftpquota > netdiskFree)
    u.ftpquota = netdiskFree;
  Fill(u);
}

bool CAddUserPage4::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  if (IsDomainAdmin()) {
    EnableItems({kCtlUserQuotaMailPath, kCtlUserQuotaNetdiskPath}, false);
    if (!m_domainAllowsNetdisk)
      EnableItems({kCtlUserQuotaNetdisk, kCtlUserQuotaNetdiskUnit, kCtlUserQuotaFileCount}, false);
  }
  return true;
}

bool CAddUserPage4::OnKillActive() { return CMailboxPage::OnKillActive() && CheckQuota(); }

bool CAddUserPage4::NetdiskDisabledOnRights() const {
  if (CPropertySheet* sheet = GetSheet())
    if (auto* rights = dynamic_cast<CAddUserPage3*>(sheet->GetPage(4))) {
      if (rights->IsCreated()) return rights->IsDlgButtonChecked(kCtlRightNoNetdisk);
      auto it = rights->Values().index.find(kCtlRightNoNetdisk);
      return it != rights->Values().index.end() && it->second;
    }
  return false;
}

bool CAddUserPage4::CheckQuota() {
  auto refuse = [this](int message, int control) {
    if (IsCreated()) SetItemFocus(control);
    WarningBox(message);
    return false;
  };
  // the typed number in bytes, in 64 bits
  auto bytes = [this](int edit, int unitControl) {
    std::uint64_t n = NumberOf(Text(edit));
    int unit = Index(unitControl);
    const auto& units = kMailboxQuotaUnits.units;
    int shift = unit >= 0 && unit < int(units.size()) ? units[std::size_t(unit)].shift : 0;
    return n > (~std::uint64_t(0) >> shift) ? ~std::uint64_t(0) : n << shift;
  };
  std::uint64_t mail = bytes(kCtlUserQuotaMail, kCtlUserQuotaMailUnit);
  std::uint64_t netdisk = bytes(kCtlUserQuotaNetdisk, kCtlUserQuotaNetdiskUnit);
  if (IsDomainAdmin()) {
    if (m_domainMailCapacity != 0 && mail == 0) return refuse(kStrQuotaMailZero, kCtlUserQuotaMail);
    if (m_domainNetdiskCapacity != 0 && netdisk == 0)
      return refuse(kStrQuotaNetdiskZero, kCtlUserQuotaNetdisk);
  }
  if (m_domainMailCapacity != 0 && mail / 1024 > std::uint64_t(m_mailAvailable))
    return refuse(kStrQuotaMailOver, kCtlUserQuotaMail);
  if (!NetdiskDisabledOnRights() && m_domainNetdiskCapacity != 0 &&
      netdisk / 1024 > std::uint64_t(m_netdiskAvailable))
    return refuse(kStrQuotaNetdiskOver, kCtlUserQuotaNetdisk);
  for (int id : {kCtlUserQuotaMailPath, kCtlUserQuotaNetdiskPath}) {
    const std::wstring& path = Text(id);
    if (path.empty()) continue;
    if (!IsPrintableAscii(path)) return refuse(kStrQuotaPathAscii, id);
    if (!IsValidStorePath(path)) return refuse(kStrQuotaPathInvalid, id);
  }
  return true;
}

// ---- Rights -------------------------------------------------------------------------------

CAddUserPage3::CAddUserPage3() : CMailboxPage(kFormUserRights, kRightsFields) {}

void CAddUserPage3::SetDomain(const DomainRecord& d) {
  m_domainAllows = {
      {kCtlRightNoSmtp, d.smtpcontrol == 0},         {kCtlRightNoPop3, d.pop3control == 0},
      {kCtlRightNoImap, d.imapcontrol == 0},         {kCtlRightNoWebmail, d.webmailcontrol == 0},
      {kCtlRightNoMailNotice, d.smsnotify == 0},     {kCtlRightNoQueryArchive, d.archivemsg == 0},
      {kCtlRightNoPushMail, d.pushmail == 0},        {kCtlRightNoNetdisk, d.netdiskcontrol != 0},
      {kCtlRightNoCalendar, d.calendarcontrol != 0}, {kCtlRightNoNotes, d.notebookcontrol != 0}};
}

bool CAddUserPage3::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  if (IsDomainAdmin())
    for (auto [box, allows] : m_domainAllows)
      if (!allows) EnableItem(box, false);
  for (int id : {kCtlRightNoMailNotice, kCtlRightNoQueryArchive, kCtlRightNoPushMail})
    ShowItem(id, false);
  return true;
}

// ---- Sending/Receiving, Flow Control, Password Policy --------------------------------------

CAddUserPage8::CAddUserPage8() : CSendRecvPageT(kFormUserSendRecv, SendRecvFields<R>()) {}

CAddUserPage11::CAddUserPage11() : CMailboxPage(kFormUserFlowControl, FlowControlFields<R>()) {}

bool CAddUserPage11::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  if (IsDomainAdmin()) DisableFlowInputs(*this);
  return true;
}

CAddUserPage13::CAddUserPage13()
    : CPasswordChangePageT(kFormUserPasswordPolicy, kPasswordPolicyFields) {}

// The days as a signed number (blanks skipped, a sign, digits up to the first other
// character); 0 is 30 and anything beyond 999, a negative number too, is 999.
void CAddUserPage13::Read(UserInfoRecord& rec) const {
  CPasswordChangePageT::Read(rec);
  auto it = Values().text.find(kCtlPasswordExpiryDays);
  std::wstring t = it == Values().text.end() ? L"" : it->second;
  long n = std::wcstol(t.c_str(), nullptr, 10);
  if (n > 0x7FFFFFFFL || n < -0x7FFFFFFFL - 1) n = -1;
  std::uint32_t days = std::uint32_t(std::int32_t(n));
  rec.pwdexpiredays = days == 0 ? 30 : std::min<std::uint32_t>(days, 999);
}

bool CAddUserPage13::OnInitDialog() {
  const std::wstring& days = Text(kCtlPasswordExpiryDays);
  if (std::wcstol(days.c_str(), nullptr, 10) == 0) Text(kCtlPasswordExpiryDays) = L"30";
  CPasswordChangePageT::OnInitDialog();
  ShowChangeSwitches(*this);
  return true;
}

// ---- Access Control -----------------------------------------------------------------------

void AccessRow::Set(const std::wstring& value) {
  stored.clear();
  if (value.empty()) {
    mode = 0;
    list.clear();
  } else {
    mode = value[0] - L'0';
    list = value.size() > 2 ? value.substr(2) : L"";
    if (mode < 0 || mode > 2) {
      mode = -1;
      stored = value;
    }
  }
  shownList = list;
}

std::wstring AccessRow::Get() const {
  if (mode < 0 && list == shownList) return stored;  // untouched
  int m = std::max(0, mode);
  if (m == 0 && list.empty()) return L"";
  return std::to_wstring(m) + L":" + list;
}

namespace {
const std::vector<PageField<ACL>>& AccessFields() {
  static const std::vector<PageField<ACL>> fields = {
      Field::Radio({kCtlAclSmtpNone, kCtlAclSmtpAllow, kCtlAclSmtpDeny}, &ACL::m_smtpMode),
      Field::Text(kCtlAclSmtpList, &ListOf<&ACL::m_smtp>, 0),
      Field::Radio({kCtlAclPop3None, kCtlAclPop3Allow, kCtlAclPop3Deny}, &ACL::m_pop3Mode),
      Field::Text(kCtlAclPop3List, &ListOf<&ACL::m_pop3>, 0),
      Field::Radio({kCtlAclImapNone, kCtlAclImapAllow, kCtlAclImapDeny}, &ACL::m_imapMode),
      Field::Text(kCtlAclImapList, &ListOf<&ACL::m_imap>, 0),
      Field::Radio({kCtlAclWebmailNone, kCtlAclWebmailAllow, kCtlAclWebmailDeny},
                   &ACL::m_webmailMode),
      Field::Text(kCtlAclWebmailList, &ListOf<&ACL::m_webmail>, 0),
      Field::Radio({kCtlAclFtpNone, kCtlAclFtpAllow, kCtlAclFtpDeny}, &ACL::m_ftpMode),
      Field::Text(kCtlAclFtpList, &ListOf<&ACL::m_ftp>, 0),
  };
  return fields;
}
}  // namespace

CAddUserPage9::CAddUserPage9()
    : CMailboxPage(kFormUserAccessControl, NoFields()), m_members(AccessFields()) {}

std::vector<std::string> CAddUserPage9::FieldProblems() const {
  return CheckPageFields(TemplateId(), m_members.Fields());
}

void CAddUserPage9::Fill(const UserInfoRecord& rec) {
  SetSmtpAcl(rec.smtpacl);
  SetPop3Acl(rec.pop3acl);
  SetImapAcl(rec.imapacl);
  SetWebmailAcl(rec.webmailacl);
  SetFtpAcl(rec.ftpacl);
}

void CAddUserPage9::Read(UserInfoRecord& rec) const {
  rec.smtpacl = GetSmtpAcl();
  rec.pop3acl = GetPop3Acl();
  rec.imapacl = GetImapAcl();
  rec.webmailacl = GetWebmailAcl();
  rec.ftpacl = GetFtpAcl();
}

namespace {
const int kAclRadios[5][3] = {{kCtlAclSmtpNone, kCtlAclSmtpAllow, kCtlAclSmtpDeny},
                              {kCtlAclPop3None, kCtlAclPop3Allow, kCtlAclPop3Deny},
                              {kCtlAclImapNone, kCtlAclImapAllow, kCtlAclImapDeny},
                              {kCtlAclWebmailNone, kCtlAclWebmailAllow, kCtlAclWebmailDeny},
                              {kCtlAclFtpNone, kCtlAclFtpAllow, kCtlAclFtpDeny}};
}  // namespace

bool CAddUserPage9::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  SyncModes(true);
  m_members.ToControls(*this, *this);
  // a mode no button stands for shows none of them
  AccessRow* rows[] = {&m_smtp, &m_pop3, &m_imap, &m_webmail, &m_ftp};
  for (int r = 0; r < 5; ++r)
    if (rows[r]->mode < 0)
      for (int id : kAclRadios[r]) CheckDlgButton(id, false);
  return true;
}

bool CAddUserPage9::OnKillActive() {
  AccessRow* rows[] = {&m_smtp, &m_pop3, &m_imap, &m_webmail, &m_ftp};
  bool picked[5];
  for (int r = 0; r < 5; ++r) {
    picked[r] = false;
    for (int id : kAclRadios[r]) picked[r] = picked[r] || IsDlgButtonChecked(id);
  }
  SyncModes(true);
  if (!m_members.FromControls(*this, *this)) return false;
  int before[5];
  for (int r = 0; r < 5; ++r) before[r] = rows[r]->mode;
  SyncModes(false);
  for (int r = 0; r < 5; ++r)
    if (!picked[r]) rows[r]->mode = before[r];
  return true;
}

// The radio fields move the m_*Mode members; the rows keep the modes.
void CAddUserPage9::SyncModes(bool toFields) {
  std::pair<AccessRow*, int*> rows[] = {{&m_smtp, &m_smtpMode},
                                        {&m_pop3, &m_pop3Mode},
                                        {&m_imap, &m_imapMode},
                                        {&m_webmail, &m_webmailMode},
                                        {&m_ftp, &m_ftpMode}};
  for (auto [row, mode] : rows)
    if (toFields)
      *mode = row->mode;
    else
      row->mode = *mode;
}

// ---- Options ------------------------------------------------------------------------------

CAddUserPage7::CAddUserPage7() : CMailboxPage(kFormUserOptions, kOptionsFields) {}

void CAddUserPage7::SetDomain(const DomainRecord& domain) {
  m_domainAllowsMailNotify = domain.smsnotify == 0;
}

bool CAddUserPage7::OnInitDialog() {
  CMailboxPage::OnInitDialog();
  if (IsDomainAdmin() && !m_domainAllowsMailNotify) EnableItem(kCtlOptionsMailNotify, false);
  ShowItem(kCtlOptionsMailNotify, false);
  return true;
}

// ---- Messages -----------------------------------------------------------------------------

CAddUserPage15::CAddUserPage15() : CMessagesPageT(kFormUserMessages) {
  m_wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
}

// ---- the pages together -------------------------------------------------------------------

std::vector<CMailboxPage*> CMailboxPages::Pages() {
  return {&m_page1,  &m_page6,  &m_page2, &m_page4, &m_page3, &m_page8,
          &m_page11, &m_page13, &m_page9, &m_page7, &m_page15};
}

void CMailboxPages::SetAdminType(int adminType) {
  for (CMailboxPage* p : Pages()) p->m_adminType = adminType;
}

void CMailboxPages::FillForAdd(const DomainRecord& domain, std::uint32_t treeDepartment) {
  for (CMailboxPage* p : Pages()) {
    p->SetDomain(domain);
    p->FillForAdd(domain);
  }
  m_page6.FillForAdd(domain, treeDepartment);
}

void CMailboxPages::FillForModify(const UserInfoRecord& mailbox, const DomainRecord& domain) {
  m_page1.m_isNew = 0;
  m_page2.m_clearForEveryone = false;
  for (CMailboxPage* p : Pages()) {
    p->SetDomain(domain);
    p->Fill(mailbox);
  }
  m_page4.SetDomain(domain, mailbox);
}

void CMailboxPages::ReadPages(UserInfoRecord& rec) {
  for (CMailboxPage* p : Pages()) p->Read(rec);
}

CMailboxPageHost::CMailboxPageHost(bool wizard, int page, CWnd* parent)
    : CPropertySheet(L"", parent) {
  std::vector<CMailboxPage*> pages = Pages();
  for (int i = 0; i < int(pages.size()); ++i)
    if (page < 0 || page == i) AddPage(pages[size_t(i)]);
  if (wizard) SetWizardMode();
}

bool CMailboxPageHost::OnInitDialog() {
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}
