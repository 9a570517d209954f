#include "admin/domains/DomainPages.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "admin/connection/DomainExtRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/domains/AccountPicker.h"
#include "admin/domains/Dkim.h"
#include "admin/domains/FieldMap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {

const std::vector<PageField<DomainRecord>> kCompoundFields;

std::vector<std::wstring> Parts(const std::wstring& value, const wchar_t* sep = L"||") {
  std::vector<std::wstring> parts;
  SplitTextBy(value, sep, parts, false);
  return parts;
}

std::wstring Join(const std::vector<std::wstring>& parts, const std::wstring& sep) {
  std::wstring out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

const wchar_t* Switch(int on) { return on ? L"1" : L"0"; }

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  return CompareTextNoCase(a, b) == 0;
}

std::uint64_t NumberOf(const std::wstring& text) {
  std::uint64_t n = 0;
  ParseTypedNumber(text, n);
  return n;
}

std::wstring Trimmed(const std::wstring& text) {
  const wchar_t* ws = L" \t\r\n";
  std::size_t b = text.find_first_not_of(ws);
  if (b == std::wstring::npos) return {};
  return text.substr(b, text.find_last_not_of(ws) - b + 1);
}

std::wstring WithNumber(int stringId, int value) {
  std::wstring t = LoadStringRes(stringId);
  if (std::size_t p = t.find(L"%d"); p != std::wstring::npos) t.replace(p, 2, std::to_wstring(value));
  return t;
}

std::wstring Lf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L'\r') out += c;
  return out;
}
std::wstring CrLf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : Lf(text)) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::wstring DomainOfSheet(CPropertyPage& page) {
  if (auto* sheet = dynamic_cast<CDomainSheet*>(page.GetSheet())) return sheet->m_page1.Text(kCtlBasicDomain);
  return {};
}

}  // namespace

// ---- the compound page base ----------------------------------------------------------------

CCompoundDomainPage::CCompoundDomainPage(int templateId) : CDomainPage(templateId, kCompoundFields) {}

bool CCompoundDomainPage::TakeText(int id, std::wstring& member, int limit, bool lower) {
  std::wstring t = GetDlgItemText(id);
  if (lower)
    for (auto& c : t) c = wchar_t(std::towlower(c));
  if (!TakePart(id, t)) return false;
  // a stored text longer than the limit may stay as it is
  if (limit > 0 && int(t.size()) > limit && t != member) {
    RefuseTooLong(*this, id, limit);
    return false;
  }
  member = t;
  return true;
}

bool CCompoundDomainPage::TakeWhole(int id, std::wstring& member, int limit) {
  std::wstring t = GetDlgItemText(id);
  if (limit > 0 && int(t.size()) > limit && t != member) {
    RefuseTooLong(*this, id, limit);
    return false;
  }
  member = t;
  return true;
}

bool CCompoundDomainPage::TakePart(int id, const std::wstring& text) {
  // the parts of the element are joined with "||" unescaped: one inside would split it
  if (text.find(L"||") == std::wstring::npos) return true;
  WarningBox(kStrTextHasSeparator);
  SetItemFocus(id);
  return false;
}

void CCompoundDomainPage::PutText(int id, const std::wstring& text, int limit) {
  SetDlgItemText(id, text);
  if (limit > 0) SetItemLimitText(id, std::max<int>(limit, int(text.size())));
}

void SealedPassword::Load(const std::wstring& storedField, const std::string& keyText) {
  field = storedField;
  plain.clear();
  if (!storedField.empty()) {
    std::string sealed = WideToUtf8(storedField);
    std::string b64 = DecodeAesField(keyText, sealed);
    plain = Utf8ToWide(Base64DecodeToString(b64));
  }
  shown = plain;
}

std::wstring SealedPassword::Field(const std::string& keyText) const {
  // an unchanged password goes back as it came, also when it did not decode
  if (!field.empty() && plain == shown) return field;
  if (plain.empty()) return {};
  std::string b64 = Base64Encode(WideToUtf8(plain), false);
  return Utf8ToWide(EncodeAesField(keyText, b64));
}

// ---- Third-Party Authentication -------------------------------------------------------------

CAddDomainPage10::CAddDomainPage10() : CCompoundDomainPage(kFormPageThirdAuth) {
  OnSelChange(kCtlThirdAuthType, [this] { OnSelchangeType(); });
}

std::wstring CAddDomainPage10::GetThirdAuthValue() const {
  if (m_host.empty()) return {};
  std::wstring pw = m_password.Field(WideToUtf8(m_user));
  std::vector<std::wstring> p = {m_type == 1 ? L"radius" : L"ldap", m_host, m_port,
                                 Switch(m_ssl), m_user, pw};
  if (m_type != 1) {
    p.push_back(m_baseDn);
    p.push_back(m_filter);
  }
  return Join(p, L"||");
}

void CAddDomainPage10::SetThirdAuthValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() == 8 && EqualsNoCase(p[0], L"ldap")) {
    m_type = 0;
    m_ssl = p[3] == L"1";
    m_baseDn = p[6];
    m_filter = p[7];
  } else if (p.size() == 6 && EqualsNoCase(p[0], L"radius")) {
    m_type = 1;
    m_ssl = 0;
  } else {
    return;
  }
  m_host = p[1];
  m_port = p[2];
  m_user = p[4];
  m_password.Load(p[5], WideToUtf8(m_user));
}

void CAddDomainPage10::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.thirdauth);
  SetThirdAuthValue(rec.thirdauth);
}
void CAddDomainPage10::Read(DomainRecord& rec) const {
  rec.thirdauth = UseStored(m_stored) ? *m_stored : GetThirdAuthValue();
}

bool CAddDomainPage10::OnInitDialog() {
  ComboResetContent(kCtlThirdAuthType);
  ComboAddString(kCtlThirdAuthType, LoadStringRes(kStrAuthLdap));
  ComboAddString(kCtlThirdAuthType, LoadStringRes(kStrAuthRadius));
  Exchange(false);
  OnSelchangeType();
  return true;
}

bool CAddDomainPage10::Exchange(bool save) {
  if (!save) {
    ComboSetCurSel(kCtlThirdAuthType, m_type);
    PutText(kCtlThirdAuthHost, m_host, 64);
    PutText(kCtlThirdAuthPort, m_port, 5);
    PutCheck(kCtlThirdAuthSsl, m_ssl);
    PutText(kCtlThirdAuthUser, m_user, 64);
    PutText(kCtlThirdAuthPassword, m_password.plain, 64);
    PutText(kCtlThirdAuthBaseDn, m_baseDn, 256);
    PutText(kCtlThirdAuthFilter, m_filter, 256);
    return true;
  }
  std::wstring host = m_host, port = m_port, user = m_user, pw = m_password.plain, dn = m_baseDn,
               filter = m_filter;
  if (!TakeText(kCtlThirdAuthHost, host, 64) || !TakeText(kCtlThirdAuthPort, port, 5) || !TakeText(kCtlThirdAuthUser, user, 64) ||
      !TakeWhole(kCtlThirdAuthPassword, pw, 64) || !TakeText(kCtlThirdAuthBaseDn, dn, 256) || !TakeText(kCtlThirdAuthFilter, filter, 256))
    return false;
  int type = ComboGetCurSel(kCtlThirdAuthType);
  m_type = type < 0 ? m_type : type;
  m_host = host, m_port = port, m_baseDn = dn, m_filter = filter;
  // a new key (the user name) seals the password again
  if (user != m_user) m_password.shown.clear();
  m_user = user;
  m_password.plain = pw;
  m_ssl = TakeCheck(kCtlThirdAuthSsl);
  return true;
}

void CAddDomainPage10::OnSelchangeType() {
  int sel = ComboGetCurSel(kCtlThirdAuthType);
  if (sel >= 0) m_type = sel;
  bool ldap = m_type != 1;
  EnableItems({kCtlThirdAuthSsl, kCtlThirdAuthBaseDn, kCtlThirdAuthFilter}, ldap);
  if (GetDlgItemText(kCtlThirdAuthPort).empty()) SetDlgItemText(kCtlThirdAuthPort, ldap ? L"389" : L"1812");
}

// ---- Migration ------------------------------------------------------------------------------

CAddDomainPage11::CAddDomainPage11() : CCompoundDomainPage(kFormPageMigration) {
  OnCommand(kCtlMigrationEnabled, [this] { OnMigrationClicked(); });
  OnSelChange(kCtlMigrationProtocol, [this] { OnIncomingProtocolChanged(); });
  OnCommand(kCtlMigrationInSsl, [this] { OnIncomingProtocolChanged(); });
  OnCommand(kCtlMigrationOutSsl, [this] { OnOutgoingSslClicked(); });
}

std::wstring CAddDomainPage11::GetMigrationValue() const {
  if (m_inServer.empty()) return {};
  return Join({Switch(m_enabled), m_protocol == 1 ? L"imap" : L"pop3", m_inServer, m_inPort,
               Switch(m_inSsl), m_account, Switch(m_backup), m_count, m_outServer, m_outPort,
               Switch(m_outSsl)},
              L"||");
}

void CAddDomainPage11::SetMigrationValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() < 8) return;
  m_enabled = p[0] == L"1";
  m_protocol = p[1] == L"imap" ? 1 : 0;
  m_inServer = p[2];
  m_inPort = p[3];
  m_inSsl = p[4] == L"1";
  m_account = p[5];
  m_backup = p[6] == L"1";
  m_count = p[7];
  if (p.size() > 8) m_outServer = p[8];
  if (p.size() > 9) m_outPort = p[9];
  if (p.size() > 10) m_outSsl = p[10] == L"1";
}

void CAddDomainPage11::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.migration);
  SetMigrationValue(rec.migration);
}
void CAddDomainPage11::Read(DomainRecord& rec) const {
  rec.migration = UseStored(m_stored) ? *m_stored : GetMigrationValue();
}

bool CAddDomainPage11::OnInitDialog() {
  ComboResetContent(kCtlMigrationProtocol);
  ComboAddString(kCtlMigrationProtocol, L"POP3");
  ComboAddString(kCtlMigrationProtocol, L"IMAP");
  if (m_account.empty()) m_account = L"$uid@" + DomainOfSheet(*this);
  Exchange(false);
  OnMigrationClicked();
  return true;
}

bool CAddDomainPage11::Exchange(bool save) {
  if (!save) {
    m_filling = true;
    PutCheck(kCtlMigrationEnabled, m_enabled);
    ComboSetCurSel(kCtlMigrationProtocol, m_protocol);
    PutText(kCtlMigrationInServer, m_inServer, 64);
    PutText(kCtlMigrationInPort, m_inPort, 5);
    PutCheck(kCtlMigrationInSsl, m_inSsl);
    PutText(kCtlMigrationAccount, m_account, 128);
    PutCheck(kCtlMigrationBackup, m_backup);
    PutText(kCtlMigrationCount, m_count, 4);
    PutText(kCtlMigrationOutServer, m_outServer, 64);
    PutText(kCtlMigrationOutPort, m_outPort, 5);
    PutCheck(kCtlMigrationOutSsl, m_outSsl);
    m_filling = false;
    return true;
  }
  std::wstring in = m_inServer, inPort = m_inPort, account = m_account, count = m_count,
               out = m_outServer, outPort = m_outPort;
  if (!TakeText(kCtlMigrationInServer, in, 64) || !TakeText(kCtlMigrationInPort, inPort, 5) || !TakeText(kCtlMigrationAccount, account, 128) ||
      !TakeText(kCtlMigrationCount, count, 4) || !TakeText(kCtlMigrationOutServer, out, 64) || !TakeText(kCtlMigrationOutPort, outPort, 5))
    return false;
  m_inServer = in, m_inPort = inPort, m_account = account, m_count = count, m_outServer = out,
  m_outPort = outPort;
  m_enabled = TakeCheck(kCtlMigrationEnabled);
  int protocol = ComboGetCurSel(kCtlMigrationProtocol);
  if (protocol >= 0) m_protocol = protocol;
  m_inSsl = TakeCheck(kCtlMigrationInSsl);
  m_backup = TakeCheck(kCtlMigrationBackup);
  m_outSsl = TakeCheck(kCtlMigrationOutSsl);
  return true;
}

void CAddDomainPage11::OnMigrationClicked() {
  EnableItems({kCtlMigrationProtocol, kCtlMigrationInServer, kCtlMigrationInPort, kCtlMigrationInSsl, kCtlMigrationAccount, kCtlMigrationBackup, kCtlMigrationCount, kCtlMigrationOutServer, kCtlMigrationOutPort, kCtlMigrationOutSsl},
              IsDlgButtonChecked(kCtlMigrationEnabled));
}

void CAddDomainPage11::OnIncomingProtocolChanged() {
  if (m_filling) return;
  int protocol = ComboGetCurSel(kCtlMigrationProtocol);
  if (protocol >= 0) m_protocol = protocol;
  m_inSsl = TakeCheck(kCtlMigrationInSsl);
  m_inPort = m_protocol == 1 ? (m_inSsl ? L"993" : L"143") : (m_inSsl ? L"995" : L"110");
  SetDlgItemText(kCtlMigrationInPort, m_inPort);
}

void CAddDomainPage11::OnOutgoingSslClicked() {
  m_outSsl = TakeCheck(kCtlMigrationOutSsl);
  m_outPort = m_outSsl ? L"465" : L"25";
  SetDlgItemText(kCtlMigrationOutPort, m_outPort);
}

// ---- Default Messages -----------------------------------------------------------------------

std::wstring MessageRetention::GetArchiveValue() const {
  return std::wstring(Switch(archive)) + L"||" + archiveDays;
}

std::wstring MessageRetention::GetCleanupValue() const {
  std::uint64_t days = NumberOf(otherNumber);
  if (otherUnit == 0) days *= 365;
  return Join({Switch(trash), trashDays, Switch(spam), spamDays, Switch(sent), sentDays,
               Switch(other), std::to_wstring(days)},
              L"||");
}

void MessageRetention::SetArchiveValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() != 2) return;
  archive = p[0] == L"1";
  archiveDays = p[1];
}

void MessageRetention::SetCleanupValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() != 8) return;
  trash = p[0] == L"1";
  trashDays = p[1];
  spam = p[2] == L"1";
  spamDays = p[3];
  sent = p[4] == L"1";
  sentDays = p[5];
  other = p[6] == L"1";
  otherNumber = p[7];
  otherUnit = 1;
}

void MessageRetention::ShowOtherInYears() {
  std::uint64_t n = NumberOf(otherNumber);
  if (otherUnit != 1) return;
  if (n == 0 || n % 365 != 0) return;
  otherNumber = std::to_wstring(n / 365);
  otherUnit = 0;
}

CAddDomainPage12::CAddDomainPage12() : CCompoundDomainPage(kFormPageMessages) {
  const std::pair<int, int> boxes[] = {{kCtlMessagesArchive, kCtlMessagesArchiveDays}, {kCtlMessagesTrash, kCtlMessagesTrashDays}, {kCtlMessagesSpam, kCtlMessagesSpamDays}, {kCtlMessagesSent, kCtlMessagesSentDays}};
  for (auto [box, edit] : boxes) {
    int b = box, e = edit;
    OnCommand(b, [this, b, e] { EnableItem(e, IsDlgButtonChecked(b)); });
  }
  OnCommand(kCtlMessagesOther, [this] { OnOtherFoldersCheck(); });
  OnSelChange(kCtlMessagesOtherUnit, [this] { OnSelchangeOtherFoldersUnit(); });
}

void CAddDomainPage12::Fill(const DomainRecord& rec) {
  Keep(m_storedArchive, rec.autoarchive);
  Keep(m_storedCleanup, rec.autocleanup);
  m_rules.SetArchiveValue(rec.autoarchive);
  m_rules.SetCleanupValue(rec.autocleanup);
}
void CAddDomainPage12::Read(DomainRecord& rec) const {
  rec.autoarchive = UseStored(m_storedArchive) ? *m_storedArchive : m_rules.GetArchiveValue();
  rec.autocleanup = UseStored(m_storedCleanup) ? *m_storedCleanup : m_rules.GetCleanupValue();
}

bool CAddDomainPage12::OnInitDialog() {
  ComboResetContent(kCtlMessagesOtherUnit);
  ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrYears));
  ComboAddString(kCtlMessagesOtherUnit, LoadStringRes(kStrDays));
  m_rules.ShowOtherInYears();
  Exchange(false);
  EnableItem(kCtlMessagesArchiveDays, m_rules.archive);
  EnableItem(kCtlMessagesTrashDays, m_rules.trash);
  EnableItem(kCtlMessagesSpamDays, m_rules.spam);
  EnableItem(kCtlMessagesSentDays, m_rules.sent);
  OnOtherFoldersCheck();
  OnSelchangeOtherFoldersUnit();
  return true;
}

bool CAddDomainPage12::Exchange(bool save) {
  MessageRetention& r = m_rules;
  struct Row { int box; int* on; int edit; std::wstring* days; };
  Row rows[] = {{kCtlMessagesArchive, &r.archive, kCtlMessagesArchiveDays, &r.archiveDays}, {kCtlMessagesTrash, &r.trash, kCtlMessagesTrashDays, &r.trashDays},
                {kCtlMessagesSpam, &r.spam, kCtlMessagesSpamDays, &r.spamDays},       {kCtlMessagesSent, &r.sent, kCtlMessagesSentDays, &r.sentDays},
                {kCtlMessagesOther, &r.other, kCtlMessagesOtherNumber, &r.otherNumber}};
  if (!save) {
    for (auto& row : rows) {
      PutCheck(row.box, *row.on);
      PutText(row.edit, *row.days, 4);
    }
    ComboSetCurSel(kCtlMessagesOtherUnit, r.otherUnit);
    return true;
  }
  std::wstring texts[5];
  for (int i = 0; i < 5; ++i) {
    texts[i] = *rows[i].days;
    if (!TakeText(rows[i].edit, texts[i], 4)) return false;
  }
  for (int i = 0; i < 5; ++i) {
    *rows[i].days = texts[i];
    *rows[i].on = TakeCheck(rows[i].box);
  }
  int unit = ComboGetCurSel(kCtlMessagesOtherUnit);
  if (unit >= 0) r.otherUnit = unit;
  return true;
}

void CAddDomainPage12::OnOtherFoldersCheck() {
  bool on = IsDlgButtonChecked(kCtlMessagesOther);
  EnableItems({kCtlMessagesOtherNumber, kCtlMessagesOtherUnit}, on);
}

void CAddDomainPage12::OnSelchangeOtherFoldersUnit() {
  int unit = ComboGetCurSel(kCtlMessagesOtherUnit);
  if (unit >= 0) m_rules.otherUnit = unit;
  std::wstring t = GetDlgItemText(kCtlMessagesOtherNumber);
  int limit = m_rules.otherUnit == 0 ? 2 : 4;
  if (int(t.size()) > limit) t.resize(std::size_t(limit));
  m_rules.otherNumber = t;
  SetItemLimitText(kCtlMessagesOtherNumber, limit);
  SetDlgItemText(kCtlMessagesOtherNumber, t);
}

// ---- Distributed ----------------------------------------------------------------------------

CAddDomainPage13::CAddDomainPage13() : CCompoundDomainPage(kFormPageDistributed) {
  OnCommand(kCtlDistribEnabled, [this] { OnEnableDistributedClicked(); });
  OnCommand(kCtlDistribAsMaster, [this] { OnAsMasterClicked(); });
  OnCommand(kCtlDistribAsSlave, [this] { OnAsSlaveClicked(); });
  OnCommand(kCtlDistribAddSlave, [this] { OnAddSlaveHost(); });
  OnCommand(kCtlDistribDeleteSlaves, [this] { OnDeleteSlaveHosts(); });
}

std::wstring CAddDomainPage13::GetDistribValue() const {
  std::wstring sealed = m_password.Field(std::string());
  if (sealed.empty()) return {};
  return Join({Switch(m_enabled), m_role == 0 ? L"1" : L"0", sealed,
               m_slaveList, m_masterField},
              L"||");
}

void CAddDomainPage13::SetDistribValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() != 5) return;
  m_enabled = p[0] == L"1";
  m_role = std::wcstol(p[1].c_str(), nullptr, 10) != 0 ? 0 : 1;
  m_password.Load(p[2], std::string());
  m_slaveList = p[3];
  m_masterField = p[4];
}

void CAddDomainPage13::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.distrib);
  SetDistribValue(rec.distrib);
}
void CAddDomainPage13::Read(DomainRecord& rec) const {
  rec.distrib = UseStored(m_stored) ? *m_stored : GetDistribValue();
}

void CAddDomainPage13::BuildSlaveList() { m_slaveList = Join(m_slaves, L";"); }

void CAddDomainPage13::BuildMasterInfo() {
  m_masterField = m_masterHost + L"|" + m_masterPort + L"|" + m_carry3 + L"|" + m_carry4;
}

void CAddDomainPage13::FillSlaveList() {
  m_slaves.clear();
  std::vector<std::wstring> hosts;
  SplitText(m_slaveList, L';', hosts, true);
  for (auto& h : hosts) m_slaves.push_back(h);
  std::stable_sort(m_slaves.begin(), m_slaves.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareTextNoCase(a, b) < 0;
  });
  ShowSlaves();
}

void CAddDomainPage13::ShowSlaves() {
  CListCtrl list(*this, kCtlDistribSlaves);
  list.DeleteAllItems();
  for (const auto& h : m_slaves) list.InsertItem(list.GetItemCount(), h);
}

void CAddDomainPage13::FillMasterInfo() {
  std::vector<std::wstring> p;
  if (m_masterField.find(L'|') != std::wstring::npos) SplitText(m_masterField, L'|', p, false);
  else SplitText(m_masterField, L':', p, false);
  if (p.size() >= 2) {
    m_masterHost = p[0];
    m_masterPort = p[1];
    if (p.size() >= 3) m_carry3 = p[2];
    if (p.size() >= 4) m_carry4 = p[3];
  }
  if (m_masterPort.empty()) m_masterPort = L"6000";
  PutText(kCtlDistribMasterHost, m_masterHost, 128);
  PutText(kCtlDistribMasterPort, m_masterPort, 5);
}

bool CAddDomainPage13::OnInitDialog() {
  CListCtrl(*this, kCtlDistribSlaves).InsertColumn(0, L"", LVCFMT_LEFT, 280);
  CListCtrl(*this, kCtlDistribSlaves).ShowHeader(false);
  Exchange(false);
  OnEnableDistributedClicked();
  FillSlaveList();
  FillMasterInfo();
  m_startEnabled = m_enabled;
  m_startRole = m_role;
  if (IsDomainAdmin())
    EnableItems({kCtlDistribEnabled, kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave, kCtlDistribSlaveHost, kCtlDistribSlaves, kCtlDistribAddSlave, kCtlDistribDeleteSlaves, kCtlDistribMasterHost, kCtlDistribMasterPort, kCtlDistribInterval}, false);
  SetItemToolTip(kCtlDistribSlaveHost, kStrSlaveHostTip);
  return true;
}

bool CAddDomainPage13::Exchange(bool save) {
  if (!save) {
    PutCheck(kCtlDistribEnabled, m_enabled);
    PutText(kCtlDistribPassword, m_password.plain, 64);
    CheckDlgButton(kCtlDistribAsMaster, m_role == 0);
    CheckDlgButton(kCtlDistribAsSlave, m_role == 1);
    PutText(kCtlDistribSlaveHost, m_slaveHost, 128);
    PutText(kCtlDistribMasterHost, m_masterHost, 128);
    PutText(kCtlDistribMasterPort, m_masterPort, 5);
    return true;
  }
  std::wstring pw = m_password.plain, host = m_slaveHost, master = m_masterHost, port = m_masterPort;
  if (!TakeWhole(kCtlDistribPassword, pw, 64) || !TakeText(kCtlDistribSlaveHost, host, 128, true) || !TakeText(kCtlDistribMasterHost, master, 128) ||
      !TakeText(kCtlDistribMasterPort, port, 5))
    return false;
  m_password.plain = pw, m_slaveHost = host, m_masterHost = master, m_masterPort = port;
  m_enabled = TakeCheck(kCtlDistribEnabled);
  m_role = IsDlgButtonChecked(kCtlDistribAsSlave) ? 1 : 0;
  return true;
}

void CAddDomainPage13::EnableRoleControls() {
  bool on = m_enabled != 0;
  if (IsDomainAdmin()) return;
  EnableItems({kCtlDistribSlaveHost, kCtlDistribSlaves, kCtlDistribAddSlave, kCtlDistribDeleteSlaves}, on && m_role == 0);
  EnableItems({kCtlDistribMasterHost, kCtlDistribMasterPort, kCtlDistribInterval}, on && m_role == 1);
}

void CAddDomainPage13::OnEnableDistributedClicked() {
  m_enabled = TakeCheck(kCtlDistribEnabled);
  m_role = IsDlgButtonChecked(kCtlDistribAsSlave) ? 1 : 0;
  if (!IsDomainAdmin()) EnableItems({kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave}, m_enabled != 0);
  EnableRoleControls();
}
void CAddDomainPage13::OnAsMasterClicked() {
  m_role = 0;
  EnableRoleControls();
}
void CAddDomainPage13::OnAsSlaveClicked() {
  m_role = 1;
  EnableRoleControls();
}

void CAddDomainPage13::OnAddSlaveHost() {
  std::wstring host = GetDlgItemText(kCtlDistribSlaveHost);
  for (auto& c : host) c = wchar_t(std::towlower(c));
  host = Trimmed(host);
  if (host.empty()) return;
  if (std::find(m_slaves.begin(), m_slaves.end(), host) == m_slaves.end()) {
    auto at = std::upper_bound(m_slaves.begin(), m_slaves.end(), host,
                               [](const std::wstring& a, const std::wstring& b) {
                                 return CompareTextNoCase(a, b) < 0;
                               });
    m_slaves.insert(at, host);
    ShowSlaves();
  }
  m_slaveHost.clear();
  SetDlgItemText(kCtlDistribSlaveHost, L"");
}

void CAddDomainPage13::OnDeleteSlaveHosts() {
  std::vector<int> rows = CListCtrl(*this, kCtlDistribSlaves).GetSelectedRows();
  std::sort(rows.rbegin(), rows.rend());
  for (int r : rows)
    if (r >= 0 && r < int(m_slaves.size())) m_slaves.erase(m_slaves.begin() + r);
  ShowSlaves();
}

std::wstring CAddDomainPage13::CheckReplyMessage(const std::string& reply) {
  std::string result, error, user, alias, group;
  bool usable = false;
  if (!reply.empty()) {
    CXmlDB xml;
    xml.SetDoc(std::string_view(reply));
    if (xml.FindElem("protocol")) {
      while (xml.FindChildElem()) {
        std::string tag = xml.GetChildTagName();
        if (tag == "result") result = xml.GetChildData(), usable = true;
        else if (tag == "error") error = xml.GetChildData();
        else if (tag == "user") user = xml.GetChildData();
        else if (tag == "aliasuser") alias = xml.GetChildData();
        else if (tag == "group") group = xml.GetChildData();
      }
    }
  }
  // no reply or no result is a failed check, as a lost connection is
  if (usable && result == "success") return {};
  auto lower = ToLowerCopy(result);
  if (usable && lower == "err_1") {
    std::wstring text = LoadStringRes(kStrDistribMasterUnreachable);
    if (!error.empty()) text += L"\nError: " + Utf8ToWide(error);
    return text;
  }
  if (usable && lower == "err_2") {
    auto shorten = [](std::string list) {
      if (list.size() > 128) {
        std::size_t semi = list.find(';', 128);
        if (semi != std::string::npos) list = list.substr(0, semi) + "...";
      }
      return Utf8ToWide(list);
    };
    std::wstring text = LoadStringRes(kStrDistribDuplicates);
    if (!user.empty()) text += L"\nUsers: " + shorten(user);
    if (!alias.empty()) text += L"\nAliases: " + shorten(alias);
    if (!group.empty()) text += L"\nGroups: " + shorten(group);
    return text;
  }
  return LoadStringRes(kStrDistribCheckFailed);
}

bool CAddDomainPage13::OnKillActive() {
  if (!Exchange(true)) return false;
  BuildSlaveList();
  BuildMasterInfo();
  if (!m_enabled) return true;
  if (m_password.plain.empty()) {
    WarningBox(kStrPasswordEmpty);
    SetItemFocus(kCtlDistribPassword);
    return false;
  }
  if (m_role == 0 || (m_startRole == 1 && m_startEnabled)) return true;
  std::string reply = SendDistributedCheck(DomainOfSheet(*this), GetDistribValue());
  std::wstring message = CheckReplyMessage(reply);
  if (message.empty()) return true;
  AfxMessageBox(message, MB_OK | MB_ICONWARNING);
  return false;
}

// ---- DKIM Settings --------------------------------------------------------------------------

CAddDomainPage14::CAddDomainPage14() : CCompoundDomainPage(kFormPageDkim) {
  OnCommand(kCtlDkimGenerate, [this] { OnGenerate(); });
  OnCommand(kCtlDkimCopy, [this] { OnCopy(); });
  OnChange(kCtlDkimKey, [this] { OnChangePrivateKey(); });
}

std::wstring CAddDomainPage14::GetDkimKeyValue() const {
  if (m_selector.empty() || m_key.empty()) return {};
  return m_selector + L"||" + m_key;
}

void CAddDomainPage14::SetDkimKeyValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() != 2) return;
  m_selector = p[0];
  m_key = p[1];
}

void CAddDomainPage14::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.dkimkey);
  SetDkimKeyValue(rec.dkimkey);
}
void CAddDomainPage14::Read(DomainRecord& rec) const {
  rec.dkimkey = UseStored(m_stored) ? *m_stored : GetDkimKeyValue();
}

bool CAddDomainPage14::OnInitDialog() {
  Exchange(false);
  SetDlgItemText(kCtlDkimDnsHostDomain, L"." + DomainOfSheet(*this));
  UpdateDnsRecord();
  return true;
}

bool CAddDomainPage14::Exchange(bool save) {
  if (!save) {
    m_filling = true;
    SetDlgItemText(kCtlDkimSelector, m_selector);
    SetDlgItemText(kCtlDkimKey, Lf(m_key));
    SetDlgItemText(kCtlDkimDnsType, m_dnsType);
    SetDlgItemText(kCtlDkimDnsHost, m_dnsHost);
    SetDlgItemText(kCtlDkimDnsValue, m_dnsValue);
    m_filling = false;
    return true;
  }
  m_selector = GetDlgItemText(kCtlDkimSelector);
  TakeKey();
  return true;
}

void CAddDomainPage14::TakeKey() {
  // the edit keeps LF; the element keeps the key's CR LF line breaks
  std::wstring k = CrLf(GetDlgItemText(kCtlDkimKey));
  if (CrLf(m_key) != k) m_key = k;
}

void CAddDomainPage14::UpdateDnsRecord(bool quiet) {
  if (m_key.empty()) return;
  std::string pem = WideToAnsi(m_key);
  if (!HasPrivateKeyMarkers(pem)) {
    if (!quiet) WarningBox(kStrDkimKeyInvalid);
    return;
  }
  std::string body = DkimPublicKeyBase64(pem);
  if (body.empty()) return;
  m_dnsType = L"TXT";
  m_dnsHost = m_selector + L"._domainkey";
  m_dnsValue = L"v=DKIM1; k=rsa; p=" + AnsiToWide(body);
  if (IsCreated()) {
    SetDlgItemText(kCtlDkimDnsType, m_dnsType);
    SetDlgItemText(kCtlDkimDnsHost, m_dnsHost);
    SetDlgItemText(kCtlDkimDnsValue, m_dnsValue);
  }
}

void CAddDomainPage14::OnGenerate() {
  if (!m_dnsValue.empty() &&
      AfxMessageBox(kStrDkimRegenerate, MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  std::string pem = GenerateDkimPrivateKey(1024);
  if (pem.empty() || !HasRsaPrivateKeyMarkers(pem)) return;
  pem = ReplaceAll(pem, "\n", "\r\n");
  m_key = AnsiToWide(pem);
  m_filling = true;
  SetDlgItemText(kCtlDkimKey, Lf(m_key));
  m_filling = false;
  m_selector = GetDlgItemText(kCtlDkimSelector);
  UpdateDnsRecord();
}

void CAddDomainPage14::OnCopy() {
  SelectItemText(kCtlDkimDnsValue);
  SetClipboardText(GetDlgItemText(kCtlDkimDnsValue));
  ShowItemBalloonTip(kCtlDkimDnsValue, L"", kStrCopied);
}

void CAddDomainPage14::OnChangePrivateKey() {
  if (m_filling) return;
  m_keyEdited = 1;
  // a pasted key that reads shows its record at once; a broken one is reported on leaving
  TakeKey();
  m_selector = GetDlgItemText(kCtlDkimSelector);
  UpdateDnsRecord(true);
}

bool CAddDomainPage14::OnKillActive() {
  Exchange(true);
  if (m_key.empty()) return true;
  std::string pem = WideToAnsi(m_key);
  if (!HasPrivateKeyMarkers(pem) || DkimPublicKeyBase64(pem).empty()) {
    WarningBox(kStrDkimKeyInvalid);
    SetItemFocus(kCtlDkimKey);
    return false;
  }
  if (m_keyEdited) UpdateDnsRecord(true);
  return true;
}

// ---- Customization --------------------------------------------------------------------------

CAddDomainPage15::CAddDomainPage15() : CCompoundDomainPage(kFormPageCustomization) {
  OnCommand(kCtlCustomBrowse, [this] { OnBrowseLogo(); });
  OnCommand(kCtlCustomClear, [this] { OnClearLogo(); });
}

void CAddDomainPage15::Fill(const DomainRecord& rec) {
  m_company = rec.company;
  m_website = rec.website;
  m_icpno = rec.icpno;
  m_logoValue = rec.logoimage;
}
void CAddDomainPage15::Read(DomainRecord& rec) const {
  rec.company = m_company;
  rec.website = m_website;
  rec.icpno = m_icpno;
  rec.logoimage = m_logoValue;
}

bool CAddDomainPage15::OnInitDialog() {
  Exchange(false);
  return true;
}

bool CAddDomainPage15::Exchange(bool save) {
  if (!save) {
    PutText(kCtlCustomCompany, m_company, 256);
    PutText(kCtlCustomWebsite, m_website, 256);
    PutText(kCtlCustomIcp, m_icpno, 128);
    return true;
  }
  std::wstring company = m_company, website = m_website, icp = m_icpno;
  if (!TakeWhole(kCtlCustomCompany, company, 256) || !TakeWhole(kCtlCustomWebsite, website, 256) ||
      !TakeWhole(kCtlCustomIcp, icp, 128))
    return false;
  for (auto& c : website) c = wchar_t(std::towlower(c));
  m_company = company, m_website = website, m_icpno = icp;
  return true;
}

bool CAddDomainPage15::OnSetActive() {
  if (m_logoPath.empty() && !m_placeholder) DecodeLogoImage();
  DrawLogo();
  return CCompoundDomainPage::OnSetActive();
}

void CAddDomainPage15::EncodeLogoImage() {
  std::string value = EncodeLogoFile(WideToUtf8(m_logoPath), std::uint64_t(std::time(nullptr)));
  if (!value.empty()) m_logoValue = Utf8ToWide(value);
}

void CAddDomainPage15::DecodeLogoImage() {
  if (m_logoValue.empty()) return;
  std::string type, bytes;
  if (!DecodeLogoValue(WideToUtf8(m_logoValue), type, bytes)) return;
  if (m_temp.Write(type, bytes)) m_logoPath = Utf8ToWide(m_temp.Path());
}

void CAddDomainPage15::DrawLogo() {
  if (!IsCreated()) return;
  if (m_placeholder) {
    SetItemPainter(kCtlCustomLogo, [](CDC& dc) {
      int w = dc.Width(), h = dc.Height();
      dc.FillSolidRect(0, 0, w, h, GetSysColor(COLOR_BTNFACE));
      dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
      dc.FrameRect(0, 0, w, h);
      dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
      dc.DrawText(1, 1, w - 2, h - 2, L"180 x 60", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
    return;
  }
  std::wstring path = m_logoPath;
  SetItemPainter(kCtlCustomLogo, [path](CDC& dc) {
    int w = dc.Width(), h = dc.Height();
    dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
    dc.FrameRect(0, 0, w, h);
    if (!path.empty()) dc.DrawImageFile(1, 1, w - 2, h - 2, path);
  });
}

void CAddDomainPage15::OnBrowseLogo() {
  Exchange(true);
  auto path = AskOpenFileName(L"", L"Images Files (*.jpg;*.jpe;*.jpeg;*.gif;*.png)|"
                                   L"*.jpg;*.jpe;*.jpeg;*.gif;*.png||");
  if (!path || path->empty()) return;
  m_logoPath = *path;
  m_placeholder = false;
  Exchange(false);
  DrawLogo();
  EncodeLogoImage();
}

void CAddDomainPage15::OnClearLogo() {
  m_logoValue.clear();
  m_logoPath.clear();
  m_temp.Remove();
  m_placeholder = true;
  DrawLogo();
}

// ---- Synchronize ----------------------------------------------------------------------------

namespace {

// Per source: the six labels (string ids) and whether each label and edit is enabled; the
// group boxes, the notification box and the field-map button.
struct SourceLayout {
  int labels[6];
  bool on[6];
  bool groups, notify, fieldMap;
};
const SourceLayout kSources[5] = {
    {{kStrAdsiPath, kStrAdsiUser, kStrAdsiPassword, kStrAdsiReserve4, kStrAdsiReserve5, kStrAdsiReserve6}, {true, true, true, false, false, false}, true, false, false},
    {{kStrLdapUrl, kStrLdapBindDn, kStrLdapPassword, kStrLdapFilter, kStrLdapReserve5, kStrLdapReserve6}, {true, true, true, true, false, false}, false, false, true},
    {{kStrWeChatCorpId, kStrWeChatSecret, kStrWeChatToken, kStrWeChatAesKey, kStrWeChatWebmailUrl, kStrWeChatAgentId}, {true, true, true, true, true, true}, true, true, false},
    {{kStrDingCorpId, kStrDingAppKey, kStrDingAppSecret, kStrDingReserve4, kStrDingWebmailUrl, kStrDingAgentId}, {true, true, true, false, true, true}, true, true, false},
    {{kStrFeishuReserve1, kStrFeishuAppKey, kStrFeishuAppSecret, kStrFeishuReserve4, kStrFeishuWebmailUrl, kStrFeishuReserve6}, {false, true, true, false, true, false}, true, true, false},
};
const int kLabelIds[6] = {kCtlSyncLabel1, kCtlSyncLabel2, kCtlSyncLabel3, kCtlSyncLabel4, kCtlSyncLabel5, kCtlSyncLabel6};
const int kEditIds[6] = {kCtlSyncText1, kCtlSyncText2, kCtlSyncText3, kCtlSyncText4, kCtlSyncText5, kCtlSyncText6};
const wchar_t* const kSourceKeys[5] = {L"adsi", L"ldap", L"qywx", L"ding", L"feishu"};

const SourceLayout& LayoutOf(int source) {
  return kSources[source >= 0 && source < 5 ? source : 0];
}

std::wstring Seal(const std::string& key, const std::wstring& text) {
  if (text.empty()) return {};
  return Utf8ToWide(EncodeAesField(key, WideToUtf8(text)));
}
std::wstring Unseal(const std::string& key, const std::wstring& text) {
  if (text.empty()) return {};
  return Utf8ToWide(DecodeAesField(key, WideToUtf8(text)));
}

}  // namespace

CAddDomainPage16::CAddDomainPage16() : CCompoundDomainPage(kFormPageSync) {
  OnSelChange(kCtlSyncSource, [this] { OnSelchangeSourceType(); });
  OnSelChange(kCtlSyncAuth, [this] { OnSelchangeAuthType(); });
  for (int id : kEditIds) OnChange(id, [this, id] { OnChangeSourceText(id); });
  OnCommand(kCtlSyncFieldMap, [this] { OnFieldMapping(); });
  OnCommand(kCtlSyncExceptions, [this] { OnException(); });
}

std::wstring CAddDomainPage16::GetSyncApiValue() const {
  std::wstring t[6];
  for (int i = 0; i < 6; ++i) t[i] = m_text[i];
  std::wstring result;
  int source = m_source >= 0 && m_source < 5 ? m_source : 0;
  if (source == 4) t[0] = L"feishu";
  if (!t[0].empty() && !t[1].empty() && !t[2].empty()) {
    switch (source) {
      case 0: t[3].clear(), t[4].clear(), t[5].clear(); break;
      case 1: t[4].clear(), t[5].clear(); break;
      case 3: t[3].clear(); break;
      case 4: t[3].clear(), t[5].clear(); break;
      default: break;
    }
    const std::string key = WideToUtf8(t[0]);
    std::wstring auth = m_auth >= 0 && m_auth <= 2 ? std::to_wstring(m_auth) : L"0";
    std::vector<std::wstring> p = {kSourceKeys[source], t[0], Seal(key, t[1]), Seal(key, t[2]),
                                   Seal(key, t[3]), source == 1 ? m_fieldMap : t[4], t[5], auth,
                                   Seal(key, m_fixedPassword), Switch(m_syncUser),
                                   Switch(m_syncGroup), Switch(m_updateUser),
                                   Switch(m_addToGroup), m_exceptions, Switch(m_notify)};
    // the server-owned tail goes back unless the directory itself was edited
    if (!m_changed && m_hasTail) p.push_back(m_tail);
    result = Join(p, L"||");
  }
  // the switch stays as it is, so reading twice gives the same value
  return result;
}

void CAddDomainPage16::SetSyncApiValue(const std::wstring& value) {
  auto p = Parts(value);
  if (p.size() >= 15) {
    for (int i = 0; i < 5; ++i)
      if (p[0] == kSourceKeys[i]) m_source = i;
    for (int i = 0; i < 4; ++i) m_text[i] = p[std::size_t(i) + 1];
    if (m_source == 1) m_fieldMap = p[5];
    else m_text[4] = p[5];
    m_text[5] = p[6];
    m_auth = int(std::wcstol(p[7].c_str(), nullptr, 10));
    m_fixedPassword = p[8];
    m_syncUser = p[9] == L"1";
    m_syncGroup = p[10] == L"1";
    m_updateUser = p[11] == L"1";
    m_addToGroup = p[12] == L"1";
    m_exceptions = p[13];
    m_notify = p[14] == L"1";
    // a value this page wrote with its tail has 16 parts
    m_hasTail = p.size() >= 16;
    m_tail = m_hasTail ? p[15] : std::wstring();
    const std::string key = WideToUtf8(m_text[0]);
    for (int i = 1; i < 4; ++i) m_text[i] = Unseal(key, m_text[i]);
    m_fixedPassword = Unseal(key, m_fixedPassword);
  }
  m_changed = 0;
}

void CAddDomainPage16::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.syncapi);
  SetSyncApiValue(rec.syncapi);
}
void CAddDomainPage16::Read(DomainRecord& rec) const {
  rec.syncapi = UseStored(m_stored) ? *m_stored : GetSyncApiValue();
}

int CAddDomainPage16::EditOf(int text) const { return kEditIds[text]; }

bool CAddDomainPage16::OnInitDialog() {
  ComboResetContent(kCtlSyncSource);
  for (int id : {kStrSourceAdsi, kStrSourceLdap, kStrSourceWeChatWork, kStrSourceDingTalk, kStrSourceFeishu}) ComboAddString(kCtlSyncSource, LoadStringRes(id));
  ComboResetContent(kCtlSyncAuth);
  for (int id : {kStrAuthNtDomain, kStrAuthThirdParty, kStrAuthFixedPassword}) ComboAddString(kCtlSyncAuth, LoadStringRes(id));
  ApplySource(m_source);
  Exchange(false);
  EnableItem(kCtlSyncFixedPassword, m_auth == 2);
  return true;
}

bool CAddDomainPage16::Exchange(bool save) {
  const int limits[6] = {0, 0, 0, 0, 0, 0};
  if (!save) {
    m_filling = true;
    ComboSetCurSel(kCtlSyncSource, m_source);
    ComboSetCurSel(kCtlSyncAuth, m_auth);
    for (int i = 0; i < 6; ++i) PutText(EditOf(i), m_text[i], limits[i]);
    PutText(kCtlSyncFixedPassword, m_fixedPassword, 0);
    PutCheck(kCtlSyncSyncUser, m_syncUser);
    PutCheck(kCtlSyncUpdateUser, m_updateUser);
    PutCheck(kCtlSyncSyncGroup, m_syncGroup);
    PutCheck(kCtlSyncAddToGroup, m_addToGroup);
    PutCheck(kCtlSyncNotify, m_notify);
    m_filling = false;
    return true;
  }
  std::wstring texts[6];
  for (int i = 0; i < 6; ++i) {
    texts[i] = GetDlgItemText(EditOf(i));
    // texts 1, 5 and 6 go into the element as they are; the others are enciphered
    if ((i == 0 || i >= 4) && !TakePart(EditOf(i), texts[i])) return false;
  }
  for (int i = 0; i < 6; ++i) m_text[i] = texts[i];
  m_fixedPassword = GetDlgItemText(kCtlSyncFixedPassword);
  int source = ComboGetCurSel(kCtlSyncSource);
  if (source >= 0) m_source = source;
  int auth = ComboGetCurSel(kCtlSyncAuth);
  if (auth >= 0) m_auth = auth;
  m_syncUser = TakeCheck(kCtlSyncSyncUser);
  m_updateUser = TakeCheck(kCtlSyncUpdateUser);
  m_syncGroup = TakeCheck(kCtlSyncSyncGroup);
  m_addToGroup = TakeCheck(kCtlSyncAddToGroup);
  m_notify = TakeCheck(kCtlSyncNotify);
  return true;
}

void CAddDomainPage16::ApplySource(int source) {
  m_source = source;
  const SourceLayout& l = LayoutOf(source);
  m_filling = true;
  for (int i = 0; i < 6; ++i) {
    SetDlgItemText(kLabelIds[i], LoadStringRes(l.labels[i]));
    EnableItem(kLabelIds[i], l.on[i]);
    EnableItem(kEditIds[i], l.on[i]);
  }
  // "Secret" and "EncodingAESKey" are masked; 2071 always is
  bool masked = source == 2;
  SetItemPasswordMode(kCtlSyncText2, masked);
  SetItemPasswordMode(kCtlSyncText3, true);
  SetItemPasswordMode(kCtlSyncText4, masked);
  m_filling = false;
  EnableItems({kCtlSyncSyncGroup, kCtlSyncAddToGroup}, l.groups);
  EnableItem(kCtlSyncNotify, l.notify);
  EnableItem(kCtlSyncFieldMap, l.fieldMap);
}

void CAddDomainPage16::OnSelchangeSourceType() {
  if (m_filling) return;
  int source = ComboGetCurSel(kCtlSyncSource);
  if (source < 0 || source == m_source) return;
  ApplySource(source);
  m_changed = 1;
}

void CAddDomainPage16::OnSelchangeAuthType() {
  if (m_filling) return;
  EnableItem(kCtlSyncFixedPassword, ComboGetCurSel(kCtlSyncAuth) == 2);
}

void CAddDomainPage16::OnChangeSourceText(int id) {
  if (m_filling) return;
  int text = -1;
  for (int i = 0; i < 6; ++i)
    if (EditOf(i) == id) text = i;
  if (text < 0) return;
  if (GetDlgItemText(id) == m_text[text]) return;
  if (text < 4) {
    m_users.clear();
    m_attributes.clear();
  }
  m_changed = 1;
}

bool CAddDomainPage16::OnKillActive() {
  if (!Exchange(true)) return false;
  auto stay = [this](const std::wstring& message, int control) {
    AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    SetItemFocus(control);
    return false;
  };
  if (m_source == 1 && !m_text[0].empty() && !FieldMapHasName(m_fieldMap)) {
    WarningBox(kStrFieldMapNoName);
    return false;
  }
  if (m_auth == 2 && !m_text[0].empty()) {
    if (m_fixedPassword.empty()) return stay(LoadStringRes(kStrFixedPasswordEmpty), kCtlSyncFixedPassword);
    if (m_fixedPassword.size() < 6) return stay(WithNumber(kStrPasswordMinLength, 6), kCtlSyncFixedPassword);
  }
  // a half-filled directory would be stored as an empty setting, erasing it: ask for the rest
  const bool feishu = m_source == 4;
  bool any = false, all = true;
  for (int i = feishu ? 1 : 0; i < 3; ++i) {
    any = any || !m_text[i].empty();
    all = all && !m_text[i].empty();
  }
  if (any && !all) {
    for (int i = feishu ? 1 : 0; i < 3; ++i)
      if (m_text[i].empty()) {
        std::wstring text = LoadStringRes(kStrTextEmpty);
        if (std::size_t p = text.find(L"%1"); p != std::wstring::npos)
          text.replace(p, 2, LoadStringRes(LayoutOf(m_source).labels[i]));
        return stay(text, EditOf(i));
      }
  }
  return true;
}

void CAddDomainPage16::OnFieldMapping() {
  Exchange(true);
  if (m_attributes.empty()) {
    std::vector<std::wstring> names;
    int got = GetLdapFieldNames({m_text[0], m_text[1], m_text[2], m_text[3]}, names);
    if (got == kDirectoryRefused) {
      WarningBox(kStrLdapFieldsFailed);
      return;
    }
    if (got == kDirectoryRead) m_attributes = names;
  }
  CDomainSyncLdapFieldDlg dlg;
  dlg.m_map = m_fieldMap;
  dlg.m_attributes = m_attributes;
  if (dlg.DoModal() == IDOK) m_fieldMap = dlg.m_map;
}

void CAddDomainPage16::OnException() {
  Exchange(true);
  if (m_users.empty()) {
    DirectoryQuery q{m_text[0], m_text[1], m_text[2], m_text[3]};
    int source = ComboGetCurSel(kCtlSyncSource);
    if (source < 0) source = m_source;
    if (source == 0) {
      std::string result;
      GetNtUserList(result, m_text[0], m_text[1], m_text[2], m_users);
    } else {
      int got;
      if (source == 1) {
        got = GetLdapUsers(q, m_fieldMap, m_users);
      } else {
        std::string filter;
        if (!m_tail.empty()) filter = DecodeAesField(WideToUtf8(m_text[0]), WideToUtf8(m_tail));
        got = GetApiUsers(q, filter, m_users);
      }
      if (got == kDirectoryRefused) {
        m_users.clear();
        WarningBox(kStrUserListFailed);
        return;
      }
    }
  }
  CSelectNTUserDlg dlg;
  dlg.m_accounts = m_users;
  SplitTextBy(m_exceptions, L";", dlg.m_names, false);
  if (dlg.DoModal() == IDOK) m_exceptions = Join(dlg.m_names, L";");
}
