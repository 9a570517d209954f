#include "admin/domains/DomainPages.h"

#include <ctime>

#include "admin/domains/DomainView.h"
#include "admin/shell/Globals.h"
#include "platform/ui/Controls.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

using R = DomainRecord;
using F = PageField<R>;

namespace {

// Capacities are kilobytes; quotas bytes; the others bytes or kilobytes with three units.
const SizeUnits kCapacityUnits{{{kStrUnitGb, 20, 4}, {kStrUnitMb, 10, 6}, {kStrUnitKb, 0, 9}}, 0};
const SizeUnits kQuotaUnits{
    {{kStrUnitGb, 30, 3}, {kStrUnitMb, 20, 6}, {kStrUnitKb, 10, 9}, {kStrUnitB, 0, 10}}, 0};
const SizeUnits kPop3SizeUnits{{{kStrUnitMb, 20, 3}, {kStrUnitKb, 10, 6}, {kStrUnitB, 0, 9}}, 0};
F Default(F f, int index) {
  f.defIndex = index;
  return f;
}
F Clamped(F f, std::uint64_t lo, std::uint64_t loValue, std::uint64_t hi) {
  f.flags |= kFieldClamp;
  f.clamp = {lo, loValue, hi};
  return f;
}
F NoElement(F f) {
  f.flags |= kFieldNoElement;
  return f;
}

const std::vector<F> kPage1Fields = {
    Field::Choice(kCtlBasicEncryption, &R::pwdencrypt,
                  {L"MD5", L"SHA1", L"PLAIN", L"CRYPT(MD5)", L"SHA256", L"SM3"}),
    Field::Text(kCtlBasicDescription, &R::description, 128),
    Field::Text(kCtlBasicDomain, &R::domain, 128, kFieldLower),
    NoElement(Field::Text(kCtlBasicType, &R::domain, 64)),
    Field::Size(kCtlBasicCapacity, &R::mailboxstorage, kCtlBasicCapacityUnit, kCapacityUnits, L"0",
                0),
    Field::Number(kCtlBasicMailboxes, &R::mailboxtotal, 5),
    Field::Check(kCtlBasicAddToContacts, &R::publicuserinfo),
    Field::Check(kCtlBasicAddToEveryone, &R::everyonegroup),
    Field::Check(kCtlBasicUserDecidesContacts, &R::pubuserinfobyself),
    Field::Size(kCtlBasicNetdisk, &R::netdiskstorage, kCtlBasicNetdiskUnit, kCapacityUnits, L"0",
                0),
    Field::Check(kCtlBasicContactsDomainOnly, &R::pubuserinfoaccess),
};

// The host name edit takes 256 characters, but the element holds 128: a longer
// name is refused rather than cut.
const std::vector<F> kPage5Fields = {
    Field::Text(kCtlAdvancedNtDomain, &R::authhost, 128),
    Field::Text(kCtlAdvancedAdminMailbox, &R::adminmailbox, 128, kFieldLower),
    Field::Text(kCtlAdvancedDeliverMailbox, &R::defaultmailbox, 64, kFieldLower),
    Field::Radio({kCtlAdvancedBounce, kCtlAdvancedDeliverTo, kCtlAdvancedSendToInternet},
                 &R::allowforward),
    Field::Check(kCtlAdvancedNotifyAdmin, &R::sendnotifymail),
    Field::Check(kCtlAdvancedApproval, &R::adminconfirm),
    Field::Check(kCtlAdvancedRegister, &R::allowregister),
    Field::Text(kCtlAdvancedHostname, &R::directlyvisiturl, 128, kFieldLower),
    Field::Text(kCtlAdvancedIpAddress, &R::directlyvisitip, 64, kFieldLower),
};

const std::vector<F> kPage2Fields = {
    Field::Size(kCtlQuotaMailbox, &R::mailquota, kCtlQuotaMailboxUnit, kQuotaUnits, L"500", 1),
    Field::Number(kCtlQuotaMessages, &R::mailcount, 6, L"50000"),
    Field::Number(kCtlQuotaWarning, &R::warninglimit, 2, L"90"),
    Field::Text(kCtlQuotaMailboxPath, &R::mailstorepath, 256),
    Field::Size(kCtlQuotaNetdisk, &R::ftpquota, kCtlQuotaNetdiskUnit, kQuotaUnits, L"500", 1),
    Field::Number(kCtlQuotaFiles, &R::ftpcount, 6, L"10000"),
    Field::Text(kCtlQuotaNetdiskPath, &R::ftpstorepath, 256),
};

const std::vector<F> kPage3Fields = {
    Field::Number(kCtlSettingsSignatures, &R::signaturenum, 2, L"10"),
    Field::Number(kCtlSettingsContacts, &R::addressnum, 4, L"1000"),
    Field::Number(kCtlSettingsPop3Accounts, &R::pop3mailnum, 2, L"10"),
    Field::Number(kCtlSettingsPop3Count, &R::pop3maxmailcount, 4, L"1000"),
    Field::Size(kCtlSettingsPop3Size, &R::pop3maxmailsize, kCtlSettingsPop3SizeUnit, kPop3SizeUnits,
                L"50", 0),
    Field::Number(kCtlSettingsFilterRules, &R::mailfilternum, 3, L"100"),
};

const std::vector<F> kPage4Fields = {
    Field::Check(kCtlRightsNoSmtp, &R::smtpcontrol),
    Field::Check(kCtlRightsNoPop3, &R::pop3control),
    Field::Check(kCtlRightsNoImap, &R::imapcontrol),
    Field::Check(kCtlRightsNoWebmail, &R::webmailcontrol),
    Field::Check(kCtlRightsNoModifyInfo, &R::modifyuserinfo),
    Field::Check(kCtlRightsNoExternalPop3, &R::externalpop3),
    Field::Check(kCtlRightsNoAutoForward, &R::autoforward),
    Field::Check(kCtlRightsNoAutoReply, &R::autoreply),
    Field::Check(kCtlRightsNoRemoveMail, &R::deletemsg),
    Field::Check(kCtlRightsNoOperationLog, &R::userstat),
    Field::Check(kCtlRightsNoPublicContacts, &R::publiccontact),
    Field::Check(kCtlRightsNoMailNotice, &R::smsnotify),
    Field::Check(kCtlRightsNoQueryArchive, &R::archivemsg),
    Field::Check(kCtlRightsNoPushMail, &R::pushmail),
    Field::Check(kCtlRightsNoNetdisk, &R::netdiskcontrol, kFieldInverted),
    Field::Check(kCtlRightsNoCalendar, &R::calendarcontrol, kFieldInverted),
    Field::Check(kCtlRightsNoNotes, &R::notebookcontrol, kFieldInverted),
};

const std::vector<F> kPage7Fields = {
    NoElement(Field::Text(kCtlSignatureText, &R::signature, 0)),
    Field::Check(kCtlSignatureHtml, &R::signformat),
};

// The strength boxes, by bit of "pwdlevel".
const int kStrengthBoxes[8] = {kCtlPasswordMinLength,  kCtlPasswordLowercase, kCtlPasswordDigits,
                               kCtlPasswordUppercase,  kCtlPasswordSymbols,   kCtlPasswordNotRecent,
                               kCtlPasswordNoUserName, kCtlPasswordNotWeak};

// the shared change rows, then the strength rows
std::vector<F> Page9Fields() {
  std::vector<F> f = PasswordChangeFields<R>();
  std::vector<F> strength = {
      NoElement(Default(Field::Check(kCtlPasswordMinLength, &R::pwdlevel), 1)),
      Clamped(Field::Number(kCtlPasswordLength, &R::pwdlength, 2, L"8"), 4, 4, 32),
      NoElement(Default(Field::Check(kCtlPasswordLowercase, &R::pwdlevel), 1)),
      NoElement(Default(Field::Check(kCtlPasswordDigits, &R::pwdlevel), 1)),
      NoElement(Field::Check(kCtlPasswordUppercase, &R::pwdlevel)),
      NoElement(Field::Check(kCtlPasswordSymbols, &R::pwdlevel)),
      NoElement(Default(Field::Check(kCtlPasswordNotRecent, &R::pwdlevel), 1)),
      Clamped(Field::Number(kCtlPasswordHistory, &R::pwdhistory, 2, L"1"), 1, 1, 20),
      NoElement(Default(Field::Check(kCtlPasswordNoUserName, &R::pwdlevel), 1)),
      NoElement(Default(Field::Check(kCtlPasswordNotWeak, &R::pwdlevel), 1)),
  };
  f.insert(f.end(), strength.begin(), strength.end());
  return f;
}
const std::vector<F> kPage9Fields = Page9Fields();

std::uint64_t NumberOf(const std::wstring& text) {
  std::uint64_t n = 0;
  ParseTypedNumber(text, n);
  return n;
}

}  // namespace

int CheckDomainText(const std::wstring& domain) {
  if (domain.empty()) return 1;
  return IsValidDomainName(domain, false) ? 0 : 2;
}

// ---- Basic Parameters ---------------------------------------------------------------------

CAddDomainPage1::CAddDomainPage1() : CDomainPage(kFormPageBasic, kPage1Fields) {}

bool CAddDomainPage1::OnInitDialog() {
  Text(kCtlBasicType) = LoadStringRes(m_isPrimary == 1 ? kStrTypePrimary : kStrTypeCommon);
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin())
    EnableItems({kCtlBasicDomain, kCtlBasicEncryption, kCtlBasicCapacity, kCtlBasicCapacityUnit,
                 kCtlBasicMailboxes, kCtlBasicNetdisk, kCtlBasicNetdiskUnit, kCtlBasicAddToContacts,
                 kCtlBasicUserDecidesContacts, kCtlBasicContactsDomainOnly},
                false);
  return true;
}

bool CAddDomainPage1::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  switch (CheckDomainText(Text(kCtlBasicDomain))) {
    case 1:
      WarningBox(kStrDomainEmpty);
      SetItemFocus(kCtlBasicDomain);
      return false;
    case 2:
      WarningBox(kStrDomainInvalid);
      SetItemFocus(kCtlBasicDomain);
      return false;
    default: return true;
  }
}

// ---- Advanced Properties ------------------------------------------------------------------

CAddDomainPage5::CAddDomainPage5() : CDomainPage(kFormPageAdvanced, kPage5Fields) {
  for (int id : {kCtlAdvancedBounce, kCtlAdvancedDeliverTo, kCtlAdvancedSendToInternet})
    OnCommand(id, [this] { EnableDeliverTo(); });
  OnCommand(kCtlAdvancedRegister, [this] { EnableRegistration(); });
}

void CAddDomainPage5::EnableDeliverTo() {
  EnableItem(kCtlAdvancedDeliverMailbox, IsDlgButtonChecked(kCtlAdvancedDeliverTo));
}
void CAddDomainPage5::EnableRegistration() {
  bool on = IsDlgButtonChecked(kCtlAdvancedRegister);
  EnableItems({kCtlAdvancedApproval, kCtlAdvancedNotifyAdmin}, on);
}

bool CAddDomainPage5::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (auto* sheet = dynamic_cast<CDomainSheet*>(GetSheet()))
    SetDlgItemText(kCtlAdvancedDeliverDomain, L"@" + sheet->m_page1.Text(kCtlBasicDomain));
  EnableDeliverTo();
  EnableRegistration();
  if (IsDomainAdmin())
    EnableItems({kCtlAdvancedNtDomain, kCtlAdvancedHostname, kCtlAdvancedIpAddress,
                 kCtlAdvancedBounce, kCtlAdvancedDeliverTo, kCtlAdvancedSendToInternet},
                false);
  return true;
}

bool CAddDomainPage5::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  auto* sheet = dynamic_cast<CDomainSheet*>(GetSheet());
  const std::wstring& nt = Text(kCtlAdvancedNtDomain);
  if (!nt.empty() && sheet && sheet->View() &&
      sheet->View()->IsNtDomainUsed(sheet->m_page1.Text(kCtlBasicDomain), nt)) {
    WarningBox(kStrNtDomainUsed);
    SetItemFocus(kCtlAdvancedNtDomain);
    return false;
  }
  if (Index(kCtlAdvancedBounce) == 1) {
    const std::wstring& box = Text(kCtlAdvancedDeliverMailbox);
    if (box.empty() || !IsValidMailLocalPart(box)) {
      WarningBox(box.empty() ? kStrDeliverToEmpty : kStrDeliverToInvalid);
      SetItemFocus(kCtlAdvancedDeliverMailbox);
      return false;
    }
  }
  return true;
}

// ---- Default Quota ------------------------------------------------------------------------

CAddDomainPage2::CAddDomainPage2() : CDomainPage(kFormPageQuota, kPage2Fields) {}

bool CAddDomainPage2::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin()) EnableItems({kCtlQuotaMailboxPath, kCtlQuotaNetdiskPath}, false);
  return true;
}

bool CAddDomainPage2::OnKillActive() {
  return CDomainPage::OnKillActive() && CheckQuotasAndPaths();
}

bool CAddDomainPage2::CheckQuotasAndPaths() {
  auto refuse = [this](int message, int control) {
    WarningBox(message);
    SetItemFocus(control);
    return false;
  };
  if (IsDomainAdmin()) {
    if (auto* sheet = dynamic_cast<CDomainSheet*>(GetSheet())) {
      // the totals as typed on the first page, whatever their units
      std::uint64_t mailbox = NumberOf(sheet->m_page1.Text(kCtlBasicCapacity));
      std::uint64_t netdisk = NumberOf(sheet->m_page1.Text(kCtlBasicNetdisk));
      if (mailbox != 0 && NumberOf(Text(kCtlQuotaMailbox)) == 0)
        return refuse(kStrMailQuotaZero, kCtlQuotaMailbox);
      if (netdisk != 0 && NumberOf(Text(kCtlQuotaNetdisk)) == 0)
        return refuse(kStrNetdiskQuotaZero, kCtlQuotaNetdisk);
    }
  }
  for (int id : {kCtlQuotaMailboxPath, kCtlQuotaNetdiskPath}) {
    const std::wstring& path = Text(id);
    if (path.empty()) continue;
    if (!IsPrintableAscii(path)) return refuse(kStrPathNotAscii, id);
    if (!IsValidStorePath(path)) return refuse(kStrPathInvalid, id);
  }
  return true;
}

// ---- Mailbox Settings ---------------------------------------------------------------------

CAddDomainPage3::CAddDomainPage3() : CDomainPage(kFormPageMailboxSettings, kPage3Fields) {}

bool CAddDomainPage3::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin())
    EnableItems({kCtlSettingsPop3SizeUnit, kCtlSettingsPop3Accounts, kCtlSettingsPop3Size,
                 kCtlSettingsPop3Count, kCtlSettingsSignatures, kCtlSettingsContacts,
                 kCtlSettingsFilterRules},
                false);
  return true;
}

// ---- Default Rights -----------------------------------------------------------------------

CAddDomainPage4::CAddDomainPage4() : CDomainPage(kFormPageRights, kPage4Fields) {
  OnCommand(kExpiryCheck, [this] {
    EnableItem(kCtlRightsExpiry, IsDlgButtonChecked(kExpiryCheck) && IsItemEnabled(kExpiryCheck));
  });
}

void CAddDomainPage4::Fill(const DomainRecord& rec) {
  CDomainPage::Fill(rec);
  m_expire = rec.expiretime;
}
void CAddDomainPage4::Read(DomainRecord& rec) const {
  CDomainPage::Read(rec);
  rec.expiretime = m_expire;
}

void CAddDomainPage4::ShowExpiry() {
  CDateTimeCtrl picker(*this, kCtlRightsExpiry);
  std::time_t t = m_expire ? std::time_t(m_expire) : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTimeValue v{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  picker.SetTime(v);
  m_shownDate = picker.GetTime();
  CheckDlgButton(kExpiryCheck, m_expire != 0);
  EnableItem(kCtlRightsExpiry, m_expire != 0 && IsItemEnabled(kExpiryCheck));
}

bool CAddDomainPage4::OnInitDialog() {
  CDomainPage::OnInitDialog();
  CDateTimeCtrl(*this, kCtlRightsExpiry)
      .SetFormat(DatePickerFormat.empty() ? L"yyyy/MM/dd" : DatePickerFormat);
  if (IsDomainAdmin())
    EnableItems(
        {kExpiryCheck, kCtlRightsExpiry, kCtlRightsNoWebmail, kCtlRightsNoPop3, kCtlRightsNoImap,
         kCtlRightsNoNetdisk, kCtlRightsNoCalendar, kCtlRightsNoNotes, kCtlRightsNoMailNotice,
         kCtlRightsNoOperationLog, kCtlRightsNoQueryArchive, kCtlRightsNoPushMail},
        false);
  ShowExpiry();
  for (int id : {kCtlRightsNoMailNotice, kCtlRightsNoQueryArchive, kCtlRightsNoPushMail})
    ShowItem(id, false);
  return true;
}

bool CAddDomainPage4::OnSetActive() {
  if (IsCreated()) ShowExpiry();
  return CDomainPage::OnSetActive();
}

bool CAddDomainPage4::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  m_expire = 0;
  if (IsDlgButtonChecked(kExpiryCheck)) {
    DateTimeValue v = CDateTimeCtrl(*this, kCtlRightsExpiry).GetTime();
    // a chosen date lies in the picker's range, 2020-01-01 to 2050-12-31; a stored date
    // outside it that was left alone stays as it is
    if (!(v == m_shownDate)) {
      if (v.year < 2020) v = {2020, 1, 1, 0, 0, 0};
      if (v.year > 2050) v = {2050, 12, 31, 0, 0, 0};
    }
    std::tm tm{};
    tm.tm_year = v.year - 1900;
    tm.tm_mon = v.month - 1;
    tm.tm_mday = v.day;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    m_expire = t > 0 ? std::uint64_t(t) : 0;
  }
  return true;
}

// ---- Default Send/Recv --------------------------------------------------------------------

CAddDomainPage6::CAddDomainPage6()
    : CSendRecvPageT(kFormPageSendRecv, SendRecvFields<DomainRecord>()) {}

// ---- Signature ----------------------------------------------------------------------------

CAddDomainPage7::CAddDomainPage7() : CDomainPage(kFormPageSignature, kPage7Fields) {}

std::wstring CAddDomainPage7::GetSignatureValue() const {
  auto it = Values().text.find(kCtlSignatureText);
  if (it == Values().text.end() || it->second.empty()) return L"";
  return Utf8ToWide(EncodeBase64Value(WideToUtf8(it->second)));
}

void CAddDomainPage7::SetSignatureValue(const std::wstring& value) {
  if (value.empty()) return;
  Text(kCtlSignatureText) = Utf8ToWide(DecodeBase64ValueToString(WideToAnsi(value)));
}

void CAddDomainPage7::Fill(const DomainRecord& rec) {
  CDomainPage::Fill(rec);
  SetSignatureValue(rec.signature);
}
void CAddDomainPage7::Read(DomainRecord& rec) const {
  CDomainPage::Read(rec);
  rec.signature = GetSignatureValue();
}

// ---- Default Flow Control -----------------------------------------------------------------

CAddDomainPage8::CAddDomainPage8()
    : CDomainPage(kFormPageFlowControl, FlowControlFields<DomainRecord>()) {}

bool CAddDomainPage8::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin()) DisableFlowInputs(*this);
  return true;
}

// ---- Default Password Policy --------------------------------------------------------------

CAddDomainPage9::CAddDomainPage9() : CPasswordChangePageT(kFormPagePasswordPolicy, kPage9Fields) {}

int CAddDomainPage9::GetPwdLevel() const {
  auto& v = Values().index;
  int level = 0x100;
  for (int bit = 0; bit < 8; ++bit) {
    auto it = v.find(kStrengthBoxes[bit]);
    if (it != v.end() && it->second) level |= 1 << bit;
  }
  return level;
}

void CAddDomainPage9::SetPwdLevel(int level) {
  int rules;
  if (level & 0x100)
    rules = level & 0xFF;
  else {
    switch (level) {
      case 0: rules = 0xE7; break;
      case 2: rules = 0xFF; break;
      case 3: rules = 0; break;
      default: rules = 0xEF;
    }
  }
  for (int bit = 0; bit < 8; ++bit) Index(kStrengthBoxes[bit]) = (rules >> bit) & 1;
}

void CAddDomainPage9::Fill(const DomainRecord& rec) {
  CDomainPage::Fill(rec);
  SetPwdLevel(int(rec.pwdlevel));
}
void CAddDomainPage9::Read(DomainRecord& rec) const {
  CDomainPage::Read(rec);
  rec.pwdlevel = std::uint32_t(GetPwdLevel());
}

bool CAddDomainPage9::OnInitDialog() {
  // a stored 0 opens with the default of its rule
  if (NumberOf(Text(kCtlPasswordExpiryDays)) == 0) Text(kCtlPasswordExpiryDays) = L"30";
  if (NumberOf(Text(kCtlPasswordLength)) == 0) Text(kCtlPasswordLength) = L"8";
  if (NumberOf(Text(kCtlPasswordHistory)) == 0) Text(kCtlPasswordHistory) = L"1";
  CDomainPage::OnInitDialog();
  ShowChangeSwitches(*this);
  return true;
}

bool CAddDomainPage9::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  if (Index(kCtlPasswordMinLength) && NumberOf(Text(kCtlPasswordLength)) <= 3) {
    WarningBox(kStrPasswordLengthTooShort);
    SetItemFocus(kCtlPasswordLength);
    return false;
  }
  return true;
}

// ---- the sheet ----------------------------------------------------------------------------

CDomainSheet::CDomainSheet(int captionId, CDomainView* view)
    : CPropertySheet(LoadStringRes(captionId), view), m_view(view) {
  for (CDomainPage* p : Pages()) AddPage(p);
}

std::vector<CDomainPage*> CDomainSheet::Pages() const {
  auto* self = const_cast<CDomainSheet*>(this);
  return {&self->m_page1,  &self->m_page5,  &self->m_page2,  &self->m_page4,
          &self->m_page6,  &self->m_page8,  &self->m_page9,  &self->m_page12,
          &self->m_page10, &self->m_page11, &self->m_page7,  &self->m_page15,
          &self->m_page14, &self->m_page13, &self->m_page16, &self->m_page3};
}

void CDomainSheet::SetAdminType(int adminType) {
  for (CDomainPage* p : Pages())
    if (p != &m_page14) p->m_adminType = adminType;
}

void CDomainSheet::FillPages(const DomainRecord& rec) {
  for (CDomainPage* p : Pages()) p->Fill(rec);
}
void CDomainSheet::ReadPages(DomainRecord& rec) const {
  for (CDomainPage* p : Pages()) p->Read(rec);
}

bool CDomainSheet::OnInitDialog() {
  const std::pair<int, int> buttons[] = {{IDOK, kStrSheetOk},
                                         {IDCANCEL, kStrSheetCancel},
                                         {ID_WIZBACK, kStrSheetBack},
                                         {ID_WIZNEXT, kStrSheetNext},
                                         {ID_WIZFINISH, kStrSheetFinish}};
  for (auto [id, text] : buttons)
    if (HasItem(id)) SetDlgItemText(id, LoadStringRes(text));
  // OK and Cancel only
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}
