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
const SizeUnits kCapacityUnits{{{61647, 20, 4}, {61629, 10, 6}, {61630, 0, 9}}, 0};
const SizeUnits kQuotaUnits{{{61647, 30, 3}, {61629, 20, 6}, {61630, 10, 9}, {61631, 0, 10}}, 0};
const SizeUnits kPop3SizeUnits{{{61629, 20, 3}, {61630, 10, 6}, {61631, 0, 9}}, 0};
const SizeUnits kMsgSizeUnits{{{61629, 20, 4}, {61630, 10, 7}, {61631, 0, 10}}, 0};
const SizeUnits kDaySizeUnits{{{61647, 20, 4}, {61629, 10, 7}, {61630, 0, 10}}, 1};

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
    Field::Choice(1538, &R::pwdencrypt, {L"MD5", L"SHA1", L"PLAIN", L"CRYPT(MD5)", L"SHA256", L"SM3"}),
    Field::Text(1033, &R::description, 128),
    Field::Text(1032, &R::domain, 128, kFieldLower),
    NoElement(Field::Text(1037, &R::domain, 64)),
    Field::Size(1187, &R::mailboxstorage, 1188, kCapacityUnits, L"0", 0),
    Field::Number(1189, &R::mailboxtotal, 5),
    Field::Check(1252, &R::publicuserinfo),
    Field::Check(1253, &R::everyonegroup),
    Field::Check(1254, &R::pubuserinfobyself),
    Field::Size(1191, &R::netdiskstorage, 1192, kCapacityUnits, L"0", 0),
    Field::Check(1255, &R::pubuserinfoaccess),
};

// The host name edit takes 256 characters, but the element holds 128: a longer
// name is refused rather than cut.
const std::vector<F> kPage5Fields = {
    Field::Text(1039, &R::authhost, 128),
    Field::Text(1041, &R::adminmailbox, 128, kFieldLower),
    Field::Text(1105, &R::defaultmailbox, 64, kFieldLower),
    Field::Radio({1073, 1071, 1072}, &R::allowforward),
    Field::Check(1173, &R::sendnotifymail),
    Field::Check(1172, &R::adminconfirm),
    Field::Check(1171, &R::allowregister),
    Field::Text(1040, &R::directlyvisiturl, 128, kFieldLower),
    Field::Text(1042, &R::directlyvisitip, 64, kFieldLower),
};

const std::vector<F> kPage2Fields = {
    Field::Size(1041, &R::mailquota, 1153, kQuotaUnits, L"500", 1),
    Field::Number(1043, &R::mailcount, 6, L"50000"),
    Field::Number(1044, &R::warninglimit, 2, L"90"),
    Field::Text(1046, &R::mailstorepath, 256),
    Field::Size(1042, &R::ftpquota, 1154, kQuotaUnits, L"500", 1),
    Field::Number(1045, &R::ftpcount, 6, L"10000"),
    Field::Text(1590, &R::ftpstorepath, 256),
};

const std::vector<F> kPage3Fields = {
    Field::Number(1044, &R::signaturenum, 2, L"10"),
    Field::Number(1045, &R::addressnum, 4, L"1000"),
    Field::Number(1041, &R::pop3mailnum, 2, L"10"),
    Field::Number(1043, &R::pop3maxmailcount, 4, L"1000"),
    Field::Size(1042, &R::pop3maxmailsize, 1153, kPop3SizeUnits, L"50", 0),
    Field::Number(1046, &R::mailfilternum, 3, L"100"),
};

const std::vector<F> kPage4Fields = {
    Field::Check(1453, &R::smtpcontrol),     Field::Check(1448, &R::pop3control),
    Field::Check(1450, &R::imapcontrol),     Field::Check(1447, &R::webmailcontrol),
    Field::Check(1057, &R::modifyuserinfo),  Field::Check(1449, &R::externalpop3),
    Field::Check(1058, &R::autoforward),     Field::Check(1059, &R::autoreply),
    Field::Check(1062, &R::deletemsg),       Field::Check(1547, &R::userstat),
    Field::Check(1455, &R::publiccontact),   Field::Check(1446, &R::smsnotify),
    Field::Check(1456, &R::archivemsg),      Field::Check(1457, &R::pushmail),
    Field::Check(1451, &R::netdiskcontrol, kFieldInverted),
    Field::Check(1452, &R::calendarcontrol, kFieldInverted),
    Field::Check(1454, &R::notebookcontrol, kFieldInverted),
};

const std::vector<F> kPage6Fields = {
    Field::Bit(1057, &R::sendcontrol, 0x2),
    Field::Bit(1058, &R::sendcontrol, 0x4),
    Field::Bit(1059, &R::sendcontrol, 0x8),
    Field::Text(1566, &R::senddomainlist, 0, kFieldLower),
    Field::Bit(1060, &R::recvcontrol, 0x2),
    Field::Bit(1446, &R::recvcontrol, 0x4),
    Field::Bit(1447, &R::recvcontrol, 0x8),
    Field::Text(1522, &R::recvdomainlist, 0, kFieldLower),
};

const std::vector<F> kPage7Fields = {
    NoElement(Field::Text(1119, &R::signature, 0)),
    Field::Check(1498, &R::signformat),
};

const std::vector<F> kPage8Fields = {
    Field::Number(1045, &R::maxrcpt, 4),
    Field::Size(1039, &R::maxmsgsize, 1153, kMsgSizeUnits, L"0", 0),
    Field::Number(1040, &R::sendfreq, 4),
    Field::Number(1041, &R::localtimes, 4),
    Field::Size(1042, &R::localsize, 1154, kDaySizeUnits, L"0", 1),
    Field::Number(1043, &R::remotetimes, 4),
    Field::Size(1044, &R::remotesize, 1155, kDaySizeUnits, L"0", 1),
};

// The strength boxes, by bit of "pwdlevel".
const int kStrengthBoxes[8] = {2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056};

const std::vector<F> kPage9Fields = {
    Field::Bit(1766, &R::chgpassword, 0x4),
    Field::Bit(1767, &R::chgpassword, 0x2),
    Clamped(Field::Number(1771, &R::pwdexpiredays, 3, L"30"), 1, 30, 999),
    Field::Bit(1768, &R::chgpassword, 0x1),
    NoElement(Default(Field::Check(2049, &R::pwdlevel), 1)),
    Clamped(Field::Number(1665, &R::pwdlength, 2, L"8"), 4, 4, 32),
    NoElement(Default(Field::Check(2050, &R::pwdlevel), 1)),
    NoElement(Default(Field::Check(2051, &R::pwdlevel), 1)),
    NoElement(Field::Check(2052, &R::pwdlevel)),
    NoElement(Field::Check(2053, &R::pwdlevel)),
    NoElement(Default(Field::Check(2054, &R::pwdlevel), 1)),
    Clamped(Field::Number(1666, &R::pwdhistory, 2, L"1"), 1, 1, 20),
    NoElement(Default(Field::Check(2055, &R::pwdlevel), 1)),
    NoElement(Default(Field::Check(2056, &R::pwdlevel), 1)),
    Field::Check(2027, &R::authcode),
    Field::Check(2028, &R::forcechgpwd),
    Field::Check(2029, &R::twiceauth),
};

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

CAddDomainPage1::CAddDomainPage1() : CDomainPage(147, kPage1Fields) {}

bool CAddDomainPage1::OnInitDialog() {
  Text(1037) = LoadStringRes(m_isPrimary == 1 ? 61551 : 61552);
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin())
    EnableItems({1032, 1538, 1187, 1188, 1189, 1191, 1192, 1252, 1254, 1255}, false);
  return true;
}

bool CAddDomainPage1::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  switch (CheckDomainText(Text(1032))) {
    case 1: WarningBox(61333); SetItemFocus(1032); return false;
    case 2: WarningBox(61334); SetItemFocus(1032); return false;
    default: return true;
  }
}

// ---- Advanced Properties ------------------------------------------------------------------

CAddDomainPage5::CAddDomainPage5() : CDomainPage(344, kPage5Fields) {
  for (int id : {1073, 1071, 1072}) OnCommand(id, [this] { EnableDeliverTo(); });
  OnCommand(1171, [this] { EnableRegistration(); });
}

void CAddDomainPage5::EnableDeliverTo() { EnableItem(1105, IsDlgButtonChecked(1071)); }
void CAddDomainPage5::EnableRegistration() {
  bool on = IsDlgButtonChecked(1171);
  EnableItems({1172, 1173}, on);
}

bool CAddDomainPage5::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (auto* sheet = dynamic_cast<CDomainSheet*>(GetSheet()))
    SetDlgItemText(1108, L"@" + sheet->m_page1.Text(1032));
  EnableDeliverTo();
  EnableRegistration();
  if (IsDomainAdmin()) EnableItems({1039, 1040, 1042, 1073, 1071, 1072}, false);
  return true;
}

bool CAddDomainPage5::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  auto* sheet = dynamic_cast<CDomainSheet*>(GetSheet());
  const std::wstring& nt = Text(1039);
  if (!nt.empty() && sheet && sheet->View() &&
      sheet->View()->IsNtDomainUsed(sheet->m_page1.Text(1032), nt)) {
    WarningBox(61582);
    SetItemFocus(1039);
    return false;
  }
  if (Index(1073) == 1) {
    const std::wstring& box = Text(1105);
    if (box.empty() || !IsValidMailLocalPart(box)) {
      WarningBox(box.empty() ? 61563 : 61564);
      SetItemFocus(1105);
      return false;
    }
  }
  return true;
}

// ---- Default Quota ------------------------------------------------------------------------

CAddDomainPage2::CAddDomainPage2() : CDomainPage(149, kPage2Fields) {}

bool CAddDomainPage2::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin()) EnableItems({1046, 1590}, false);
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
      std::uint64_t mailbox = NumberOf(sheet->m_page1.Text(1187));
      std::uint64_t netdisk = NumberOf(sheet->m_page1.Text(1191));
      if (mailbox != 0 && NumberOf(Text(1041)) == 0) return refuse(262, 1041);
      if (netdisk != 0 && NumberOf(Text(1042)) == 0) return refuse(62882, 1042);
    }
  }
  for (int id : {1046, 1590}) {
    const std::wstring& path = Text(id);
    if (path.empty()) continue;
    if (!IsPrintableAscii(path)) return refuse(62942, id);
    if (!IsValidStorePath(path)) return refuse(62959, id);
  }
  return true;
}

// ---- Mailbox Settings ---------------------------------------------------------------------

CAddDomainPage3::CAddDomainPage3() : CDomainPage(287, kPage3Fields) {}

bool CAddDomainPage3::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin()) EnableItems({1153, 1041, 1042, 1043, 1044, 1045, 1046}, false);
  return true;
}

// ---- Default Rights -----------------------------------------------------------------------

CAddDomainPage4::CAddDomainPage4() : CDomainPage(343, kPage4Fields) {
  OnCommand(kExpiryCheck, [this] { EnableItem(1469, IsDlgButtonChecked(kExpiryCheck) && IsItemEnabled(kExpiryCheck)); });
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
  CDateTimeCtrl picker(*this, 1469);
  std::time_t t = m_expire ? std::time_t(m_expire) : std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTimeValue v{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  picker.SetTime(v);
  m_shownDate = picker.GetTime();
  CheckDlgButton(kExpiryCheck, m_expire != 0);
  EnableItem(1469, m_expire != 0 && IsItemEnabled(kExpiryCheck));
}

bool CAddDomainPage4::OnInitDialog() {
  CDomainPage::OnInitDialog();
  CDateTimeCtrl(*this, 1469).SetFormat(DatePickerFormat.empty() ? L"yyyy/MM/dd" : DatePickerFormat);
  if (IsDomainAdmin())
    EnableItems({kExpiryCheck, 1469, 1447, 1448, 1450, 1451, 1452, 1454, 1446, 1547, 1456, 1457}, false);
  ShowExpiry();
  for (int id : {1446, 1456, 1457}) ShowItem(id, false);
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
    DateTimeValue v = CDateTimeCtrl(*this, 1469).GetTime();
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

CAddDomainPage6::CAddDomainPage6() : CDomainPage(356, kPage6Fields) {}

int CAddDomainPage6::GetSendControl() const {
  auto& v = Values().index;
  auto on = [&](int id) { auto it = v.find(id); return it != v.end() && it->second; };
  return (on(1057) ? 0x2 : 0) | (on(1058) ? 0x4 : 0) | (on(1059) ? 0x8 : 0);
}
void CAddDomainPage6::SetSendControl(int bits) {
  Index(1057) = (bits & 0x2) != 0;
  Index(1058) = (bits & 0x4) != 0;
  Index(1059) = (bits & 0x8) != 0;
}
int CAddDomainPage6::GetRecvControl() const {
  auto& v = Values().index;
  auto on = [&](int id) { auto it = v.find(id); return it != v.end() && it->second; };
  return (on(1060) ? 0x2 : 0) | (on(1446) ? 0x4 : 0) | (on(1447) ? 0x8 : 0);
}
void CAddDomainPage6::SetRecvControl(int bits) {
  Index(1060) = (bits & 0x2) != 0;
  Index(1446) = (bits & 0x4) != 0;
  Index(1447) = (bits & 0x8) != 0;
}

// ---- Signature ----------------------------------------------------------------------------

CAddDomainPage7::CAddDomainPage7() : CDomainPage(366, kPage7Fields) {}

std::wstring CAddDomainPage7::GetSignatureValue() const {
  auto it = Values().text.find(1119);
  if (it == Values().text.end() || it->second.empty()) return L"";
  return Utf8ToWide(EncodeBase64Value(WideToUtf8(it->second)));
}

void CAddDomainPage7::SetSignatureValue(const std::wstring& value) {
  if (value.empty()) return;
  Text(1119) = Utf8ToWide(DecodeBase64ValueToString(WideToAnsi(value)));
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

CAddDomainPage8::CAddDomainPage8() : CDomainPage(379, kPage8Fields) {}

bool CAddDomainPage8::OnInitDialog() {
  CDomainPage::OnInitDialog();
  if (IsDomainAdmin())
    EnableItems({1039, 1040, 1045, 1153, 1041, 1042, 1154, 1043, 1044, 1155}, false);
  return true;
}

// ---- Default Password Policy --------------------------------------------------------------

CAddDomainPage9::CAddDomainPage9() : CDomainPage(382, kPage9Fields) {
  OnCommand(1766, [this] { OnMustChangeClicked(); });
  OnCommand(1767, [this] { OnMustChangeClicked(); });
  OnCommand(1768, [this] { OnCannotChangeClicked(); });
}

int CAddDomainPage9::GetChgPassword() const {
  auto& v = Values().index;
  auto on = [&](int id) { auto it = v.find(id); return it != v.end() && it->second; };
  return (on(1766) ? 0x4 : 0) | (on(1767) ? 0x2 : 0) | (on(1768) ? 0x1 : 0);
}
void CAddDomainPage9::SetChgPassword(int bits) {
  Index(1766) = (bits & 0x4) != 0;
  Index(1767) = (bits & 0x2) != 0;
  Index(1768) = (bits & 0x1) != 0;
}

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
  if (level & 0x100) rules = level & 0xFF;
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
  if (NumberOf(Text(1771)) == 0) Text(1771) = L"30";
  if (NumberOf(Text(1665)) == 0) Text(1665) = L"8";
  if (NumberOf(Text(1666)) == 0) Text(1666) = L"1";
  CDomainPage::OnInitDialog();
  bool must = IsDlgButtonChecked(1766) || IsDlgButtonChecked(1767);
  if (must) {
    EnableItems({1766, 1767, 1771, 1772}, true);
    EnableItem(1768, false);
  } else if (IsDlgButtonChecked(1768)) {
    EnableItems({1766, 1767, 1771, 1772}, false);
    EnableItem(1768, true);
  }
  return true;
}

void CAddDomainPage9::OnMustChangeClicked() {
  EnableItems({1766, 1767, 1771, 1772}, true);
  EnableItem(1768, !IsDlgButtonChecked(1766) && !IsDlgButtonChecked(1767));
}
void CAddDomainPage9::OnCannotChangeClicked() {
  EnableItem(1768, true);
  EnableItems({1766, 1767, 1771, 1772}, !IsDlgButtonChecked(1768));
}

bool CAddDomainPage9::OnKillActive() {
  if (!CDomainPage::OnKillActive()) return false;
  if (Index(2049) && NumberOf(Text(1665)) <= 3) {
    WarningBox(63022);
    SetItemFocus(1665);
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
  const std::pair<int, int> buttons[] = {{IDOK, 61546}, {IDCANCEL, 61547}, {ID_WIZBACK, 61548},
                                         {ID_WIZNEXT, 61549}, {ID_WIZFINISH, 61550}};
  for (auto [id, text] : buttons)
    if (HasItem(id)) SetDlgItemText(id, LoadStringRes(text));
  // OK and Cancel only
  if (HasItem(ID_APPLY_NOW)) ShowItem(ID_APPLY_NOW, false);
  return true;
}
