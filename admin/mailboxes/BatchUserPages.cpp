#include "admin/mailboxes/BatchUserPages.h"

#include <algorithm>
#include <ctime>

#include "admin/mailboxes/MailboxIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/Pickers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"
#include "shared/util/PasswordStrength.h"

using R = UserInfoRecord;
using F = MailboxField;

namespace {

// The mailbox page's field of that element, on the batch form's control when it differs.
template <class M>
F Shared(int form, M R::*member, int control = 0) {
  for (const F& f : MailboxPageFields(form))
    if (f.member == F::Member(member)) {
      F copy = f;
      if (control) copy.control = control;
      return copy;
    }
  return F{};  // the consistency tests name a field without a control
}

// A page value without an element: the page's own code reads it.
F Own(PageFieldKind kind, std::vector<int> ids) {
  F f;
  f.kind = kind;
  f.control = ids.front();
  f.flags = kFieldNoElement;
  if (kind == PageFieldKind::Radio) f.radios = std::move(ids);
  return f;
}

// The flow sizes: the batch page types one character less than the mailbox page in each unit.
const SizeUnits kBatchMsgSizeUnits{{{kStrUnitMb, 20, 3}, {kStrUnitKb, 10, 6}, {kStrUnitB, 0, 9}},
                                   0};
const SizeUnits kBatchDaySizeUnits{{{kStrUnitGb, 20, 3}, {kStrUnitMb, 10, 6}, {kStrUnitKb, 0, 9}},
                                   1};

template <class M>
F Flow(M R::*member, const SizeUnits* units = nullptr) {
  F f = Shared(kFormUserFlowControl, member);
  if (units) f.units = units;
  return f;
}

std::wstring Cut(std::wstring t, std::size_t n) {
  if (t.size() > n) t.resize(n);
  return t;
}

const CBatchUserPage1& General(const CBatchUserPage& p) {
  return static_cast<const CBatchUserPage1&>(p);
}
const CBatchUserPage5& Access(const CBatchUserPage& p) {
  return static_cast<const CBatchUserPage5&>(p);
}
const CBatchUserPage8& Messages(const CBatchUserPage& p) {
  return static_cast<const CBatchUserPage8&>(p);
}

std::vector<BatchRow> MakeFieldMap() {
  const int G = kFormBatchGeneral, Q = kFormBatchQuota, RT = kFormBatchRights,
            SR = kFormBatchSendRecv, FC = kFormBatchFlowControl, AC = kFormBatchAccessControl,
            PP = kFormBatchPasswordPolicy, MS = kFormBatchMessages;
  const int UG = kFormUserGeneral, UI = kFormUserInformation, UO = kFormUserOptions,
            UQ = kFormUserQuota, UR = kFormUserRights, UP = kFormUserPasswordPolicy;
  F spam = Shared(UO, &R::spamdealing, kCtlBatchSpamFolder);
  spam.radios = {kCtlBatchSpamFolder, kCtlBatchSpamSubject};
  const auto& sendRecv = SendRecvFields<R>();
  auto right = [&](int update, std::uint32_t R::*m, int control = 0) {
    F f = Shared(UR, m, control);
    return BatchRow{RT, update, {f.control}, {f}};
  };
  auto acl = [&](int update, int none, int allow, int deny, int list,
                 void (*apply)(const CBatchUserPage&, R&)) {
    return BatchRow{AC,
                    update,
                    {none, allow, deny, list},
                    {Own(PageFieldKind::Radio, {none, allow, deny}), Own(PageFieldKind::Text, {list})},
                    apply};
  };
  return {
      // General
      {G, kCtlBatchAuthTypeUpd, {kCtlGeneralAuthType}, {Shared(UG, &R::authtype)}},
      {G, kCtlBatchStatusUpd, {kCtlGeneralStatus}, {Shared(UG, &R::status)}},
      {G,
       kCtlBatchPasswordUpd,
       {kCtlGeneralPassword, kCtlGeneralShowPassword},
       {Shared(UG, &R::password)}},
      {G, kCtlBatchSecretLevelUpd, {kCtlGeneralSecretLevel}, {Shared(UG, &R::secretlevel)}},
      {G, kCtlBatchExpiryUpd, {kCtlGeneralExpiryCheck, kCtlGeneralExpiry}, {},
       [](const CBatchUserPage& p, R& r) { r.expiretime = General(p).m_expireTime; }},
      {G, kCtlBatchCompanyUpd, {kCtlInfoCompany}, {Shared(UI, &R::company)}},
      {G, kCtlBatchDepartmentUpd, {kCtlInfoDepartment, kCtlInfoSelect}, {},
       [](const CBatchUserPage& p, R& r) {
         r.department = DepartmentElement(General(p).m_departmentName, General(p).m_departmentId);
       }},
      {G, kCtlBatchOfficeUpd, {kCtlInfoOffice}, {Shared(UI, &R::office)}},
      {G, kCtlBatchPublicUpd, {kCtlInfoPublic}, {Shared(UI, &R::publicinfo)}},
      {G,
       kCtlBatchAutoReplyUpd,
       {kCtlBatchAutoReply},
       {Shared(UO, &R::autoreplystatus, kCtlBatchAutoReply)}},
      {G, kCtlBatchSpamUpd, {kCtlBatchSpamFolder, kCtlBatchSpamSubject}, {spam}},
      // Rights
      right(kCtlBatchNoSmtpUpd, &R::smtpcontrol),
      right(kCtlBatchNoPop3Upd, &R::pop3control),
      right(kCtlBatchNoImapUpd, &R::imapcontrol),
      right(kCtlBatchNoWebmailUpd, &R::webmailcontrol),
      right(kCtlBatchNoModifyInfoUpd, &R::modifyuserinfo),
      right(kCtlBatchNoExternalPop3Upd, &R::externalpop3),
      right(kCtlBatchNoAutoForwardUpd, &R::autoforward),
      right(kCtlBatchNoAutoReplyUpd, &R::autoreply),
      right(kCtlBatchNoRemoveMailUpd, &R::deletemsg, kCtlBatchNoRemoveMail),
      right(kCtlBatchNoOperationLogUpd, &R::userstat),
      right(kCtlBatchNoPublicContactsUpd, &R::publiccontact),
      right(kCtlBatchNoNetdiskUpd, &R::netdiskcontrol),
      right(kCtlBatchNoCalendarUpd, &R::calendarcontrol),
      right(kCtlBatchNoNotesUpd, &R::notebookcontrol),
      // Sending/Receiving: the page's bits replace those it shows
      {SR,
       kCtlBatchSendUpd,
       {kCtlSendRecvDenySendOwn, kCtlSendRecvDenySendSystem, kCtlSendRecvDenySendRemote,
        kCtlSendRecvSendExceptions},
       {sendRecv.begin(), sendRecv.begin() + 4}},
      {SR,
       kCtlBatchRecvUpd,
       {kCtlSendRecvDenyRecvOwn, kCtlSendRecvDenyRecvSystem, kCtlSendRecvDenyRecvRemote,
        kCtlSendRecvRecvExceptions},
       {sendRecv.begin() + 4, sendRecv.end()}},
      // Access Control
      acl(kCtlBatchSmtpAclUpd, kCtlAclSmtpNone, kCtlAclSmtpAllow, kCtlAclSmtpDeny,
          kCtlAclSmtpList, [](const CBatchUserPage& p, R& r) { r.smtpacl = Access(p).GetSmtpAcl(); }),
      acl(kCtlBatchPop3AclUpd, kCtlAclPop3None, kCtlAclPop3Allow, kCtlAclPop3Deny,
          kCtlAclPop3List, [](const CBatchUserPage& p, R& r) { r.pop3acl = Access(p).GetPop3Acl(); }),
      acl(kCtlBatchImapAclUpd, kCtlAclImapNone, kCtlAclImapAllow, kCtlAclImapDeny,
          kCtlAclImapList, [](const CBatchUserPage& p, R& r) { r.imapacl = Access(p).GetImapAcl(); }),
      acl(kCtlBatchWebmailAclUpd, kCtlAclWebmailNone, kCtlAclWebmailAllow, kCtlAclWebmailDeny,
          kCtlAclWebmailList,
          [](const CBatchUserPage& p, R& r) { r.webmailacl = Access(p).GetWebmailAcl(); }),
      acl(kCtlBatchFtpAclUpd, kCtlAclFtpNone, kCtlAclFtpAllow, kCtlAclFtpDeny, kCtlAclFtpList,
          [](const CBatchUserPage& p, R& r) { r.ftpacl = Access(p).GetFtpAcl(); }),
      // Quota
      {Q,
       kCtlBatchMailQuotaUpd,
       {kCtlUserQuotaMail, kCtlUserQuotaMailUnit},
       {Shared(UQ, &R::mailquota)}},
      {Q, kCtlBatchMailCountUpd, {kCtlUserQuotaMailCount}, {Shared(UQ, &R::mailcount)}},
      {Q, kCtlBatchWarningLimitUpd, {kCtlUserQuotaWarningLimit}, {Shared(UQ, &R::warninglimit)}},
      {Q,
       kCtlBatchNetdiskQuotaUpd,
       {kCtlUserQuotaNetdisk, kCtlUserQuotaNetdiskUnit},
       {Shared(UQ, &R::ftpquota)}},
      {Q, kCtlBatchFileCountUpd, {kCtlUserQuotaFileCount}, {Shared(UQ, &R::ftpcount)}},
      // Flow Control
      {FC, kCtlBatchMaxRecipientsUpd, {kCtlFlowMaxRecipients}, {Flow(&R::maxrcpt)}},
      {FC,
       kCtlBatchMaxMessageSizeUpd,
       {kCtlFlowMaxMessageSize, kCtlFlowMaxMessageSizeUnit},
       {Flow(&R::maxmsgsize, &kBatchMsgSizeUnits)}},
      {FC, kCtlBatchSendRateUpd, {kCtlFlowSendRate}, {Flow(&R::sendfreq)}},
      {FC, kCtlBatchLocalCountUpd, {kCtlFlowLocalCount}, {Flow(&R::localtimes)}},
      {FC,
       kCtlBatchLocalSizeUpd,
       {kCtlFlowLocalSize, kCtlFlowLocalSizeUnit},
       {Flow(&R::localsize, &kBatchDaySizeUnits)}},
      {FC, kCtlBatchRemoteCountUpd, {kCtlFlowRemoteCount}, {Flow(&R::remotetimes)}},
      {FC,
       kCtlBatchRemoteSizeUpd,
       {kCtlFlowRemoteSize, kCtlFlowRemoteSizeUnit},
       {Flow(&R::remotesize, &kBatchDaySizeUnits)}},
      // Password Policy: the page's bits replace those it shows
      {PP,
       kCtlBatchChgPasswordUpd,
       {kCtlPasswordChangeAtLogon, kCtlPasswordChangeEvery, kCtlPasswordCannotChange,
        kCtlPasswordExpiryDays, kCtlPasswordExpiryDaysLabel},
       {MailboxPageFields(UP)[0], MailboxPageFields(UP)[1], MailboxPageFields(UP)[2],
        MailboxPageFields(UP)[3]}},
      {PP, kCtlBatchAuthCodeUpd, {kCtlPasswordAuthCode}, {Shared(UP, &R::authcode)}},
      {PP, kCtlBatchForceChangeUpd, {kCtlPasswordForceChange}, {Shared(UP, &R::forcechgpwd)}},
      {PP, kCtlBatchTwoFactorUpd, {kCtlPasswordTwoFactor}, {Shared(UP, &R::twiceauth)}},
      // Messages
      {MS, kCtlBatchArchiveUpd, {kCtlMessagesArchive, kCtlMessagesArchiveDays}, {},
       [](const CBatchUserPage& p, R& r) { r.autoarchive = Cut(Messages(p).GetArchiveValue(), 128); }},
      {MS,
       kCtlBatchCleanupUpd,
       {kCtlMessagesTrash, kCtlMessagesTrashDays, kCtlMessagesSpam, kCtlMessagesSpamDays,
        kCtlMessagesSent, kCtlMessagesSentDays, kCtlMessagesOther, kCtlMessagesOtherNumber,
        kCtlMessagesOtherUnit},
       {},
       [](const CBatchUserPage& p, R& r) { r.autocleanup = Cut(Messages(p).GetCleanupValue(), 128); }},
  };
}

// A page's field table: its Update boxes and its rows' fields.
const std::vector<F>& PageFields(int form) {
  static const std::map<int, std::vector<F>> tables = [] {
    std::map<int, std::vector<F>> t;
    for (const BatchRow& row : BatchFieldMap()) {
      auto& fs = t[row.form];
      fs.push_back(Own(PageFieldKind::Check, {row.update}));
      fs.insert(fs.end(), row.fields.begin(), row.fields.end());
    }
    return t;
  }();
  static const std::vector<F> none;
  auto it = tables.find(form);
  return it == tables.end() ? none : it->second;
}

}  // namespace

const std::vector<BatchRow>& BatchFieldMap() {
  static const std::vector<BatchRow> map = MakeFieldMap();
  return map;
}

// ---- every page ---------------------------------------------------------------------------

CBatchUserPage::CBatchUserPage(int form) : CTablePage<UserInfoRecord>(form, PageFields(form)) {
  for (const BatchRow& row : BatchFieldMap())
    if (row.form == form) {
      m_rows.push_back(&row);
      const BatchRow* r = &row;
      OnCommand(row.update, [this, r] { OnUpdateClicked(*r); });
    }
}

bool CBatchUserPage::IsTicked(int update) const {
  auto it = Values().index.find(update);
  return it != Values().index.end() && it->second != 0;
}

void CBatchUserPage::Read(UserInfoRecord& rec) const {
  for (const BatchRow* row : m_rows) {
    if (!IsTicked(row->update)) continue;
    PageTable<UserInfoRecord>::Read(row->fields, Values(), rec);
    if (row->apply) row->apply(*this, rec);
  }
}

bool CBatchUserPage::OnInitDialog() {
  CTablePage<UserInfoRecord>::OnInitDialog();
  for (const BatchRow* row : m_rows) EnableRow(*row);
  return true;
}

void CBatchUserPage::OnUpdateClicked(const BatchRow& row) { EnableRow(row); }

// ---- General ------------------------------------------------------------------------------

CBatchUserPage1::CBatchUserPage1() : CBatchUserPage(kFormBatchGeneral) {
  m_pickDepartment = PickDepartment;
  OnChange(kCtlGeneralPassword, [this] { OnChangePassword(); });
  OnCommand(kCtlGeneralShowPassword, [this] { OnClickShowPassword(); });
  OnCommand(kCtlInfoSelect, [this] { OnSelectDepartment(); });
  OnCommand(kCtlGeneralExpiryCheck, [this] {
    EnableItem(kCtlGeneralExpiry,
               IsDlgButtonChecked(kCtlGeneralExpiryCheck) && IsDlgButtonChecked(kCtlBatchExpiryUpd));
  });
}

void CBatchUserPage1::SetDomain(const DomainRecord& d) {
  m_domain = d.domain;
  m_domainHasNoExpiry = d.expiretime == 0;
  m_domainOffersPublicContacts = d.publiccontact != 0;
  m_domainAllowsMailNotify = d.smsnotify == 0;
  m_passwordPolicy = int(d.pwdlevel);
  m_minPasswordLength = int(d.pwdlength);
}

bool CBatchUserPage1::OnInitDialog() {
  const std::pair<int, std::vector<int>> combos[] = {
      {kCtlGeneralAuthType, {kStrAuthInternal, kStrAuthNt, kStrAuthThird}},
      {kCtlGeneralStatus,
       {kStrStatusNormal, kStrStatusDisabled, kStrStatusPending, kStrStatusPause,
        kStrStatusSuspended}},
      {kCtlGeneralSecretLevel,
       {kStrSecretNone, kStrSecretClassified, kStrSecretSecret, kStrSecretConfidential}}};
  for (const auto& [id, texts] : combos) {
    ComboResetContent(id);
    for (int t : texts) ComboAddString(id, LoadStringRes(t));
  }
  ComboResetContent(kCtlInfoCompany);
  for (const std::wstring& c : m_companies) ComboAddString(kCtlInfoCompany, c);
  CBatchUserPage::OnInitDialog();
  SetDlgItemText(kCtlInfoDepartment, m_departmentName);
  SetItemPasswordMode(kCtlGeneralPassword, false);
  ShowStrength(kImageStrengthNone);
  SetItemPainter(kCtlGeneralShowPassword,
                 [](CDC& dc) { dc.DrawStripImage(kImageShowPassword, 0, 0, 0); });
  CDateTimeCtrl picker(*this, kCtlGeneralExpiry);
  picker.SetFormat(DatePickerFormat.empty() ? L"yyyy/MM/dd" : DatePickerFormat);
  picker.SetRange({2020, 1, 1, 0, 0, 0}, {2050, 12, 31, 0, 0, 0});
  ShowExpiry();
  if (IsDomainAdmin()) {
    if (!m_domainHasNoExpiry) EnableItem(kCtlBatchExpiryUpd, false);
    if (!m_domainOffersPublicContacts) EnableItem(kCtlBatchPublicUpd, false);
  }
  ShowItem(kCtlBatchMailNotifyUpd, false);
  ShowItem(kCtlBatchMailNotify, false);
  return true;
}

// The picker shows the expiry, or today without a date.
void CBatchUserPage1::ShowExpiry() {
  CDateTimeCtrl picker(*this, kCtlGeneralExpiry);
  std::time_t t = m_expireTime ? std::time_t(m_expireTime) : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  picker.SetTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
  CheckDlgButton(kCtlGeneralExpiryCheck, m_expireTime != 0);
  bool on = IsDlgButtonChecked(kCtlBatchExpiryUpd);
  EnableItem(kCtlGeneralExpiryCheck, on);
  EnableItem(kCtlGeneralExpiry, on && m_expireTime != 0);
}

bool CBatchUserPage1::OnSetActive() {
  if (IsCreated()) ShowExpiry();
  return CBatchUserPage::OnSetActive();
}

bool CBatchUserPage1::OnKillActive() {
  if (!CBatchUserPage::OnKillActive()) return false;
  if (IsTicked(kCtlBatchPasswordUpd)) {
    std::wstring message;
    if (!CheckPassword(message)) {
      SetItemFocus(kCtlGeneralPassword);
      AfxMessageBox(message, MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  m_expireTime = 0;
  if (IsTicked(kCtlBatchExpiryUpd) && IsDlgButtonChecked(kCtlGeneralExpiryCheck)) {
    DateTimeValue v = CDateTimeCtrl(*this, kCtlGeneralExpiry).GetTime();
    std::tm tm{};
    tm.tm_year = v.year - 1900;
    tm.tm_mon = v.month - 1;
    tm.tm_mday = v.day;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    m_expireTime = t > 0 ? std::uint64_t(t) : 0;
  }
  return true;
}

void CBatchUserPage1::ShowStrength(int image) {
  m_strengthImage = image;
  SetItemPainter(kCtlGeneralStrength, [image](CDC& dc) { dc.DrawStripImage(image, 0, 0, 1); });
}

void CBatchUserPage1::OnChangePassword() {
  if (!IsDlgButtonChecked(kCtlBatchPasswordUpd)) return;
  if (!IsItemPasswordMode(kCtlGeneralPassword)) SetItemPasswordMode(kCtlGeneralPassword, true);
  // no account name: the domain's name alone takes part
  ShowStrength(StrengthImage(GetDlgItemText(kCtlGeneralPassword), L"", m_passwordPolicy,
                             unsigned(std::max(0, m_minPasswordLength)), L"", m_domain,
                             m_weakWords));
}

void CBatchUserPage1::OnClickShowPassword() {
  if (!IsDlgButtonChecked(kCtlBatchPasswordUpd)) return;
  SetItemPasswordMode(kCtlGeneralPassword, !IsItemPasswordMode(kCtlGeneralPassword));
}

bool CBatchUserPage1::CheckPassword(std::wstring& message) {
  std::wstring& password = Text(kCtlGeneralPassword);
  const wchar_t* ws = L" \t\r\n";
  std::size_t b = password.find_first_not_of(ws);
  password = b == std::wstring::npos ? L"" : password.substr(b, password.find_last_not_of(ws) - b + 1);
  if (password.empty()) {
    message = LoadStringRes(kStrUserPasswordEmpty);
    return false;
  }
  bool strong = false;
  int r = CheckPasswordStrength(password, m_passwordPolicy,
                                unsigned(std::max(0, m_minPasswordLength)), L"", m_domain,
                                m_weakWords, strong);
  if (r == 0) return true;
  message = PasswordCheckMessage(r, m_minPasswordLength);
  return false;
}

void CBatchUserPage1::OnSelectDepartment() {
  if (!m_pickDepartment) return;
  std::wstring name = m_departmentName;
  std::uint32_t id = m_departmentId;
  if (!m_pickDepartment(m_departments, name, id)) return;
  m_departmentId = id;
  m_departmentName = name;
  if (IsCreated()) SetDlgItemText(kCtlInfoDepartment, name);
}

// ---- Quota --------------------------------------------------------------------------------

CBatchUserPage3::CBatchUserPage3() : CBatchUserPage(kFormBatchQuota) {}

void CBatchUserPage3::SetDomain(const DomainRecord& d) {
  m_domainMailCapacity = d.mailboxstorage;
  m_domainNetdiskCapacity = d.netdiskstorage;
  m_domainAllowsNetdisk = d.netdiskcontrol != 0;
}

bool CBatchUserPage3::OnInitDialog() {
  CBatchUserPage::OnInitDialog();
  if (IsDomainAdmin() && !m_domainAllowsNetdisk)
    for (int id : {kCtlBatchNetdiskQuotaUpd, kCtlBatchFileCountUpd}) EnableItem(id, false);
  return true;
}

bool CBatchUserPage3::OnKillActive() { return CBatchUserPage::OnKillActive() && CheckQuotas(); }

bool CBatchUserPage3::CheckQuotas() {
  // the byte counts as the run writes them, ticked or not
  UserInfoRecord bytes;
  for (const BatchRow* row : Rows())
    if (row->update == kCtlBatchMailQuotaUpd || row->update == kCtlBatchNetdiskQuotaUpd)
      PageTable<UserInfoRecord>::Read(row->fields, Values(), bytes);
  if (!IsDomainAdmin()) return true;
  int refusal = 0, control = 0;
  if (m_domainMailCapacity != 0 && bytes.mailquota == 0) {
    refusal = kStrQuotaMailZero;
    control = kCtlUserQuotaMail;
  } else if (m_domainNetdiskCapacity != 0 && bytes.ftpquota == 0) {
    refusal = kStrQuotaNetdiskZero;
    control = kCtlUserQuotaNetdisk;
  }
  if (!refusal) return true;
  if (IsCreated()) SetItemFocus(control);
  WarningBox(refusal);
  return false;
}

// ---- Rights -------------------------------------------------------------------------------

CBatchUserPage2::CBatchUserPage2() : CBatchUserPage(kFormBatchRights) {}

void CBatchUserPage2::SetDomain(const DomainRecord& d) {
  m_domainAllows = {{kCtlBatchNoSmtpUpd, d.smtpcontrol == 0},
                    {kCtlBatchNoPop3Upd, d.pop3control == 0},
                    {kCtlBatchNoImapUpd, d.imapcontrol == 0},
                    {kCtlBatchNoWebmailUpd, d.webmailcontrol == 0},
                    {kCtlBatchNoNetdiskUpd, d.netdiskcontrol != 0},
                    {kCtlBatchNoCalendarUpd, d.calendarcontrol != 0},
                    {kCtlBatchNoNotesUpd, d.notebookcontrol != 0},
                    {kCtlBatchNoMailNoticeUpd, d.smsnotify == 0},
                    {kCtlBatchNoQueryArchiveUpd, d.archivemsg == 0},
                    {kCtlBatchNoPushMailUpd, d.pushmail == 0}};
}

bool CBatchUserPage2::OnInitDialog() {
  CBatchUserPage::OnInitDialog();
  if (IsDomainAdmin())
    for (auto [box, allows] : m_domainAllows)
      if (!allows) EnableItem(box, false);
  for (int id : {kCtlBatchNoMailNoticeUpd, kCtlRightNoMailNotice, kCtlBatchMailNoticeNote,
                 kCtlBatchNoQueryArchiveUpd, kCtlBatchNoQueryArchive, kCtlBatchQueryArchiveNote,
                 kCtlBatchNoPushMailUpd, kCtlBatchNoPushMail, kCtlBatchPushMailNote})
    ShowItem(id, false);
  return true;
}

// ---- Sending/Receiving --------------------------------------------------------------------

CBatchUserPage4::CBatchUserPage4() : CSendRecvPageT(kFormBatchSendRecv) {}

// ---- Access Control -----------------------------------------------------------------------

CBatchUserPage5::CBatchUserPage5() : CBatchUserPage(kFormBatchAccessControl) {}

namespace {
std::wstring AccessValue(const CBatchUserPage5& p, int update) {
  for (const BatchRow* row : p.Rows()) {
    if (row->update != update) continue;
    auto mode = p.Values().index.find(row->fields[0].control);
    auto list = p.Values().text.find(row->fields[1].control);
    int m = mode == p.Values().index.end() ? 0 : mode->second;
    if (m == 0 || list == p.Values().text.end() || list->second.empty()) return L"";
    return std::to_wstring(m) + L":" + list->second;
  }
  return L"";
}
}  // namespace

std::wstring CBatchUserPage5::GetSmtpAcl() const { return AccessValue(*this, kCtlBatchSmtpAclUpd); }
std::wstring CBatchUserPage5::GetPop3Acl() const { return AccessValue(*this, kCtlBatchPop3AclUpd); }
std::wstring CBatchUserPage5::GetImapAcl() const { return AccessValue(*this, kCtlBatchImapAclUpd); }
std::wstring CBatchUserPage5::GetWebmailAcl() const {
  return AccessValue(*this, kCtlBatchWebmailAclUpd);
}
std::wstring CBatchUserPage5::GetFtpAcl() const { return AccessValue(*this, kCtlBatchFtpAclUpd); }

// ---- Flow Control -------------------------------------------------------------------------

CBatchUserPage6::CBatchUserPage6() : CBatchUserPage(kFormBatchFlowControl) {}

bool CBatchUserPage6::OnInitDialog() {
  CBatchUserPage::OnInitDialog();
  if (IsDomainAdmin())
    for (const BatchRow* row : Rows())
      if (row->update != kCtlBatchMaxRecipientsUpd) EnableItem(row->update, false);
  return true;
}

// ---- Password Policy ----------------------------------------------------------------------

CBatchUserPage7::CBatchUserPage7() : CPasswordChangePageT(kFormBatchPasswordPolicy) {}

void CBatchUserPage7::OnUpdateClicked(const BatchRow& row) {
  if (row.update != kCtlBatchChgPasswordUpd || !IsDlgButtonChecked(row.update)) {
    EnableRow(row);
    return;
  }
  UpdateData(true);
  const bool must = IsDlgButtonChecked(kCtlPasswordChangeAtLogon) ||
                    IsDlgButtonChecked(kCtlPasswordChangeEvery);
  const bool cannot = IsDlgButtonChecked(kCtlPasswordCannotChange);
  for (int id : {kCtlPasswordChangeAtLogon, kCtlPasswordChangeEvery, kCtlPasswordExpiryDays,
                 kCtlPasswordExpiryDaysLabel})
    EnableItem(id, must || !cannot);
  EnableItem(kCtlPasswordCannotChange, !must);
}

// ---- Messages -----------------------------------------------------------------------------

CBatchUserPage8::CBatchUserPage8()
    : CBatchUserPage(kFormBatchMessages), m_members(MessagesFields()) {
  OnSelChange(kCtlMessagesOtherUnit, [this] { MessagesOtherFoldersUnit(*this, m_rules); });
}

std::vector<std::string> CBatchUserPage8::FieldProblems() const {
  std::vector<std::string> out = CBatchUserPage::FieldProblems();
  for (auto& p : CheckPageFields(TemplateId(), m_members.Fields())) out.push_back(p);
  return out;
}

// The folder boxes enable nothing: the page follows its two Update boxes.
bool CBatchUserPage8::OnInitDialog() {
  ComboResetContent(kCtlMessagesOtherUnit);
  ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrYears));
  ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrDays));
  m_rules.ShowOtherInYears();
  m_members.ToControls(*this, m_rules);
  MessagesOtherFoldersUnit(*this, m_rules);
  CBatchUserPage::OnInitDialog();
  return true;
}

bool CBatchUserPage8::OnKillActive() {
  return CBatchUserPage::OnKillActive() && m_members.FromControls(*this, m_rules);
}
