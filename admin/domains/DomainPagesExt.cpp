/*
 * Translates between the compound strings of a domain record and the controls of the property
 * pages that edit them. Fill keeps the raw string and splits it into members through a part table,
 * OnInitDialog and Exchange(false) show the members, and Exchange(true) takes the controls back,
 * on most pages from OnKillActive. Read then returns the kept string if UseStored allows it, or
 * else joins the members anew through the same table. Some pages also look up the domain name on
 * the sheet's first page. The customization page maps plain record fields and carries its logo as
 * one encoded value.
 */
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
#include "shared/util/StringHelpers.h"

namespace {

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) { return CompareTextNoCase(a, b) == 0; }

// Blank text has to return early: with no other character found, b is npos and substr would throw.
std::wstring Trimmed(const std::wstring& text) {
  const wchar_t* ws = L" \t\r\n";
  std::size_t b = text.find_first_not_of(ws);
  if (b == std::wstring::npos) return {};
  return text.substr(b, text.find_last_not_of(ws) - b + 1);
}

// Replaces the first %d only; a string resource without one comes back unchanged. With the value
// 6, "at least %d" becomes "at least 6".
std::wstring WithNumber(int stringId, int value) {
  std::wstring t = LoadStringRes(stringId);
  if (std::size_t p = t.find(L"%d"); p != std::wstring::npos)
    t.replace(p, 2, std::to_wstring(value));
  return t;
}

std::wstring Join(const std::vector<std::wstring>& parts, const std::wstring& sep) {
  std::wstring out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Drops every CR, so a CR with no LF after it vanishes instead of becoming a line break.
std::wstring Lf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L'\r') out += c;
  return out;
}
// Goes through Lf first so that text already holding CR LF does not end up with two CRs: "a\r\nb"
// becomes "a\nb" and then "a\r\nb" again.
std::wstring CrLf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : Lf(text)) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// Gives an empty name when the page does not sit in a CDomainSheet, because the cast then yields
// null. Callers paste the result into larger texts and do not test for that.
std::wstring DomainOfSheet(CPropertyPage& page) {
  if (auto* sheet = dynamic_cast<CDomainSheet*>(page.GetSheet()))
    return sheet->m_page1.Text(kCtlBasicDomain);
  return {};
}

// ---- Third-Party Authentication: 8 parts for LDAP, the first 6 for RADIUS ----------------

using AuthPage = CAddDomainPage10;
// The field table needs a function here because C++ has no member pointer that reaches a member
// inside another member, as plain is inside m_password.
std::wstring& AuthPassword(AuthPage& p) { return p.m_password.plain; }

// The first number in each row is the position in the stored string, so it is part of the data
// format: rows may be moved, but renumbering one makes existing records read wrongly. The base DN
// and filter come last so that a RADIUS value can simply stop after part 5.
const ElementTable<AuthPage>::Parts kThirdAuthParts = {
    Part::Keyword(0, &AuthPage::m_type, {L"ldap", L"radius"}, true),
    Part::Text(1, &AuthPage::m_host),
    Part::Text(2, &AuthPage::m_port),
    Part::Switch(3, &AuthPage::m_ssl),
    Part::Text(4, &AuthPage::m_user),
    Part::Sealed(5, &AuthPage::m_password, 4),  // keyed by the user name
    Part::Text(6, &AuthPage::m_baseDn),
    Part::Text(7, &AuthPage::m_filter),
};
const std::vector<PageField<AuthPage>> kThirdAuthFields = {
    Field::Choice(kCtlThirdAuthType, &AuthPage::m_type),
    Field::Text(kCtlThirdAuthHost, &AuthPage::m_host, 64, kFieldPart),
    Field::Text(kCtlThirdAuthPort, &AuthPage::m_port, 5, kFieldPart),
    Field::Check(kCtlThirdAuthSsl, &AuthPage::m_ssl),
    Field::Text(kCtlThirdAuthUser, &AuthPage::m_user, 64, kFieldPart),
    Field::Text(kCtlThirdAuthPassword, &AuthPassword, 64),  // sealed: "||" may stand in it
    Field::Text(kCtlThirdAuthBaseDn, &AuthPage::m_baseDn, 256, kFieldPart),
    Field::Text(kCtlThirdAuthFilter, &AuthPage::m_filter, 256, kFieldPart),
};

// ---- Migration: 8 to 11 parts --------------------------------------------------------------

using MigrationPage = CAddDomainPage11;
const ElementTable<MigrationPage>::Parts kMigrationParts = {
    Part::Switch(0, &MigrationPage::m_enabled),
    Part::Keyword(1, &MigrationPage::m_protocol, {L"pop3", L"imap"}, false, 0),
    Part::Text(2, &MigrationPage::m_inServer),
    Part::Text(3, &MigrationPage::m_inPort),
    Part::Switch(4, &MigrationPage::m_inSsl),
    Part::Text(5, &MigrationPage::m_account),
    Part::Switch(6, &MigrationPage::m_backup),
    Part::Text(7, &MigrationPage::m_count),
    Part::Text(8, &MigrationPage::m_outServer),
    Part::Text(9, &MigrationPage::m_outPort),
    Part::Switch(10, &MigrationPage::m_outSsl),
};
const std::vector<PageField<MigrationPage>> kMigrationFields = {
    Field::Check(kCtlMigrationEnabled, &MigrationPage::m_enabled),
    Field::Choice(kCtlMigrationProtocol, &MigrationPage::m_protocol),
    Field::Text(kCtlMigrationInServer, &MigrationPage::m_inServer, 64, kFieldPart),
    Field::Text(kCtlMigrationInPort, &MigrationPage::m_inPort, 5, kFieldPart),
    Field::Check(kCtlMigrationInSsl, &MigrationPage::m_inSsl),
    Field::Text(kCtlMigrationAccount, &MigrationPage::m_account, 128, kFieldPart),
    Field::Check(kCtlMigrationBackup, &MigrationPage::m_backup),
    Field::Text(kCtlMigrationCount, &MigrationPage::m_count, 4, kFieldPart),
    Field::Text(kCtlMigrationOutServer, &MigrationPage::m_outServer, 64, kFieldPart),
    Field::Text(kCtlMigrationOutPort, &MigrationPage::m_outPort, 5, kFieldPart),
    Field::Check(kCtlMigrationOutSsl, &MigrationPage::m_outSsl),
};

}  // namespace

// ---- Third-Party Authentication -------------------------------------------------------------

CAddDomainPage10::CAddDomainPage10() : CCompoundDomainPage(kFormPageThirdAuth, kThirdAuthFields) {
  OnSelChange(kCtlThirdAuthType, [this] { OnSelchangeType(); });
}

// The host decides whether the setting exists at all: without it the result is empty whatever the
// other members hold. For RADIUS only six parts are written, so a base DN and filter left over
// from LDAP are not stored.
std::wstring CAddDomainPage10::GetThirdAuthValue() const {
  if (m_host.empty()) return {};
  return JoinParts(ElementTable<AuthPage>::Write(kThirdAuthParts, *this, m_type == 1 ? 6 : 8));
}

// The keyword and the number of parts must agree. "radius" with eight parts, for instance, is
// ignored as a whole and the members keep their values.
void CAddDomainPage10::SetThirdAuthValue(const std::wstring& value) {
  auto p = SplitParts(value);
  bool ldap = p.size() == 8 && EqualsNoCase(p[0], L"ldap");
  bool radius = p.size() == 6 && EqualsNoCase(p[0], L"radius");
  if (!ldap && !radius) return;
  ElementTable<AuthPage>::Read(kThirdAuthParts, p, *this);
  // The SSL box is disabled while RADIUS is selected, so a stored 1 could not be unticked there.
  if (radius) m_ssl = 0;
}

void CAddDomainPage10::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.thirdauth);
  SetThirdAuthValue(rec.thirdauth);
}
// Returning the kept text also preserves a value that SetThirdAuthValue could not parse;
// rebuilding it from the untouched members would lose it.
void CAddDomainPage10::Read(DomainRecord& rec) const {
  rec.thirdauth = UseStored(m_stored) ? *m_stored : GetThirdAuthValue();
}

// The combo entries must exist before Exchange(false) can select one. Their order is the meaning
// of m_type, 0 for LDAP and 1 for RADIUS, and matches the keyword order in kThirdAuthParts.
// OnSelchangeType comes last because it looks at the selection and at the port already shown.
bool CAddDomainPage10::OnInitDialog() {
  ComboResetContent(kCtlThirdAuthType);
  ComboAddString(kCtlThirdAuthType, LoadStringRes(kStrAuthLdap));
  ComboAddString(kCtlThirdAuthType, LoadStringRes(kStrAuthRadius));
  Exchange(false);
  OnSelchangeType();
  return true;
}

bool CAddDomainPage10::Exchange(bool save) {
  // Copied before the base exchange, which overwrites m_user; afterwards there would be nothing
  // left to compare with.
  std::wstring user = m_user;
  if (!CCompoundDomainPage::Exchange(save)) return false;
  // a new key (the user name) seals the password again
  if (save && user != m_user) m_password.shown.clear();
  return true;
}

void CAddDomainPage10::OnSelchangeType() {
  int sel = ComboGetCurSel(kCtlThirdAuthType);
  // With nothing selected the combo gives a negative index, and the earlier type stays in force.
  if (sel >= 0) m_type = sel;
  bool ldap = m_type != 1;
  EnableItems({kCtlThirdAuthSsl, kCtlThirdAuthBaseDn, kCtlThirdAuthFilter}, ldap);
  // The standard port goes only into an empty box, so one that was loaded or typed is not
  // overwritten.
  if (GetDlgItemText(kCtlThirdAuthPort).empty())
    SetDlgItemText(kCtlThirdAuthPort, ldap ? L"389" : L"1812");
}

// ---- Migration ------------------------------------------------------------------------------

CAddDomainPage11::CAddDomainPage11() : CCompoundDomainPage(kFormPageMigration, kMigrationFields) {
  OnCommand(kCtlMigrationEnabled, [this] { OnMigrationClicked(); });
  OnSelChange(kCtlMigrationProtocol, [this] { OnIncomingProtocolChanged(); });
  OnCommand(kCtlMigrationInSsl, [this] { OnIncomingProtocolChanged(); });
  OnCommand(kCtlMigrationOutSsl, [this] { OnOutgoingSslClicked(); });
}

// Without an incoming server there is no setting, not even the enabled switch. Otherwise all 11
// parts are written, so a stored value of 8 parts grows to 11 once it is rebuilt from the members.
std::wstring CAddDomainPage11::GetMigrationValue() const {
  if (m_inServer.empty()) return {};
  return JoinParts(ElementTable<MigrationPage>::Write(kMigrationParts, *this, 11));
}

void CAddDomainPage11::SetMigrationValue(const std::wstring& value) {
  // the outgoing parts are optional
  auto p = SplitParts(value);
  if (p.size() >= 8) ElementTable<MigrationPage>::Read(kMigrationParts, p, *this);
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
  // filling the controls is not a choice of the administrator
  m_filling = !save;
  // The result is held back so that m_filling is cleared on a refused exchange too; otherwise
  // OnIncomingProtocolChanged would stay muted.
  bool taken = CCompoundDomainPage::Exchange(save);
  m_filling = false;
  return taken;
}

// The enabling box itself is left out of the list, since it must stay usable to switch the page on
// again.
void CAddDomainPage11::OnMigrationClicked() {
  EnableItems({kCtlMigrationProtocol, kCtlMigrationInServer, kCtlMigrationInPort,
               kCtlMigrationInSsl, kCtlMigrationAccount, kCtlMigrationBackup, kCtlMigrationCount,
               kCtlMigrationOutServer, kCtlMigrationOutPort, kCtlMigrationOutSsl},
              IsDlgButtonChecked(kCtlMigrationEnabled));
}

// Protocol and SSL together decide the port, so both controls lead here: IMAP with SSL gives 993,
// IMAP without it 143, POP3 995 and 110. The port box is overwritten even if it held another
// number, which is why the handler must not run while stored values are being shown.
void CAddDomainPage11::OnIncomingProtocolChanged() {
  if (m_filling) return;
  int protocol = ComboGetCurSel(kCtlMigrationProtocol);
  if (protocol >= 0) m_protocol = protocol;
  m_inSsl = IsDlgButtonChecked(kCtlMigrationInSsl) ? 1 : 0;
  m_inPort = m_protocol == 1 ? (m_inSsl ? L"993" : L"143") : (m_inSsl ? L"995" : L"110");
  SetDlgItemText(kCtlMigrationInPort, m_inPort);
}

// Replaces whatever port was typed, with 465 when SSL is ticked and 25 when it is not.
void CAddDomainPage11::OnOutgoingSslClicked() {
  m_outSsl = IsDlgButtonChecked(kCtlMigrationOutSsl) ? 1 : 0;
  m_outPort = m_outSsl ? L"465" : L"25";
  SetDlgItemText(kCtlMigrationOutPort, m_outPort);
}

// ---- Distributed ----------------------------------------------------------------------------

namespace {

using DistribPage = CAddDomainPage13;
std::wstring& DistribPassword(DistribPage& p) { return p.m_password.plain; }

// 5 parts; the role (part 1, "1" for a master) is the page's code
const ElementTable<DistribPage>::Parts kDistribParts = {
    Part::Switch(0, &DistribPage::m_enabled),
    Part::Sealed(2, &DistribPage::m_password, -1),  // under the empty key text
    Part::Text(3, &DistribPage::m_slaveList),
    Part::Text(4, &DistribPage::m_masterField),
};
// m_role is the index of the radio button, 0 for master and 1 for slave, which is the reverse of
// the stored flag. The slave host box is just an entry line for the Add button; the hosts that get
// stored are those in m_slaves.
const std::vector<PageField<DistribPage>> kDistribFields = {
    Field::Check(kCtlDistribEnabled, &DistribPage::m_enabled),
    Field::Text(kCtlDistribPassword, &DistribPassword, 64),
    Field::Radio({kCtlDistribAsMaster, kCtlDistribAsSlave}, &DistribPage::m_role),
    Field::Text(kCtlDistribSlaveHost, &DistribPage::m_slaveHost, 128, kFieldPart | kFieldLower),
    Field::Text(kCtlDistribMasterHost, &DistribPage::m_masterHost, 128, kFieldPart),
    Field::Text(kCtlDistribMasterPort, &DistribPage::m_masterPort, 5, kFieldPart),
};

}  // namespace

CAddDomainPage13::CAddDomainPage13() : CCompoundDomainPage(kFormPageDistributed, kDistribFields) {
  OnCommand(kCtlDistribEnabled, [this] { OnEnableDistributedClicked(); });
  OnCommand(kCtlDistribAsMaster, [this] { OnAsMasterClicked(); });
  OnCommand(kCtlDistribAsSlave, [this] { OnAsSlaveClicked(); });
  OnCommand(kCtlDistribAddSlave, [this] { OnAddSlaveHost(); });
  OnCommand(kCtlDistribDeleteSlaves, [this] { OnDeleteSlaveHosts(); });
}

// Uses m_slaveList and m_masterField as they stand. OnKillActive rebuilds both from the edited
// hosts and port beforehand, so a call made before that would return the old ones.
std::wstring CAddDomainPage13::GetDistribValue() const {
  auto p = ElementTable<DistribPage>::Write(kDistribParts, *this, 5,
                                            [this](auto& p) { p[1] = m_role == 0 ? L"1" : L"0"; });
  if (p[2].empty()) return {};  // no password, no element
  return JoinParts(p);
}

void CAddDomainPage13::SetDistribValue(const std::wstring& value) {
  auto p = SplitParts(value);
  if (p.size() != 5) return;
  ElementTable<DistribPage>::Read(kDistribParts, p, *this);
  // Turns the stored flag into a radio index: "1" gives role 0, the master, and "0" gives role 1.
  // Text without a leading number counts as 0 and so becomes a slave.
  m_role = std::wcstol(p[1].c_str(), nullptr, 10) != 0 ? 0 : 1;
}

void CAddDomainPage13::Fill(const DomainRecord& rec) {
  Keep(m_stored, rec.distrib);
  SetDistribValue(rec.distrib);
}
void CAddDomainPage13::Read(DomainRecord& rec) const {
  rec.distrib = UseStored(m_stored) ? *m_stored : GetDistribValue();
}

void CAddDomainPage13::BuildSlaveList() { m_slaveList = Join(m_slaves, L";"); }

// Writes four pieces in every case; host mx with port 6000 and nothing carried gives "mx|6000||".
// The two carried pieces have no control on the page and pass through from FillMasterInfo so that
// saving does not lose them.
void CAddDomainPage13::BuildMasterInfo() {
  m_masterField = m_masterHost + L"|" + m_masterPort + L"|" + m_carry3 + L"|" + m_carry4;
}

// The sort must use the same case-blind order as the upper_bound in OnAddSlaveHost, which finds
// the right place only in a list sorted that way.
void CAddDomainPage13::FillSlaveList() {
  m_slaves.clear();
  std::vector<std::wstring> hosts;
  SplitText(m_slaveList, L';', hosts, true);
  for (auto& h : hosts) m_slaves.push_back(h);
  std::stable_sort(
      m_slaves.begin(), m_slaves.end(),
      [](const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b) < 0; });
  ShowSlaves();
}

// Rebuilds the whole list so that row i shows m_slaves[i]. OnDeleteSlaveHosts depends on this,
// since it uses the row numbers as indexes into the vector.
void CAddDomainPage13::ShowSlaves() {
  CListCtrl list(*this, kCtlDistribSlaves);
  list.DeleteAllItems();
  for (const auto& h : m_slaves) list.InsertItem(list.GetItemCount(), h);
}

void CAddDomainPage13::FillMasterInfo() {
  std::vector<std::wstring> p;
  // Two notations are accepted. The bar is looked for first, so a colon inside a barred value does
  // not split it; "mx:6000" has no bar and gives host mx and port 6000. With fewer than two pieces
  // the members stay as they are.
  if (m_masterField.find(L'|') != std::wstring::npos)
    SplitText(m_masterField, L'|', p, false);
  else
    SplitText(m_masterField, L':', p, false);
  if (p.size() >= 2) {
    m_masterHost = p[0];
    m_masterPort = p[1];
    if (p.size() >= 3) m_carry3 = p[2];
    if (p.size() >= 4) m_carry4 = p[3];
  }
  // Covers both a missing master field and one with an empty port. The loop below writes the boxes
  // itself because Exchange(false) has already run by this time.
  if (m_masterPort.empty()) m_masterPort = L"6000";
  for (auto [id, text, limit] : {std::tuple{kCtlDistribMasterHost, &m_masterHost, 128},
                                 {kCtlDistribMasterPort, &m_masterPort, 5}}) {
    SetDlgItemText(id, *text);
    SetItemLimitText(id, limit);
  }
}

bool CAddDomainPage13::OnInitDialog() {
  CListCtrl(*this, kCtlDistribSlaves).InsertColumn(0, L"", LVCFMT_LEFT, 280);
  CListCtrl(*this, kCtlDistribSlaves).ShowHeader(false);
  Exchange(false);
  // Reads the check box and radio buttons back into the members, so it must follow
  // Exchange(false); before that it would take the state of unfilled controls.
  OnEnableDistributedClicked();
  FillSlaveList();
  FillMasterInfo();
  // Remembers how the page was opened. OnKillActive compares with this to tell a domain that was
  // already an enabled slave from one that is becoming a slave now.
  m_startEnabled = m_enabled;
  m_startRole = m_role;
  // The whole page is switched off once, here. EnableRoleControls and OnEnableDistributedClicked
  // leave the controls alone for this kind of administrator, so neither can switch them on again.
  if (IsDomainAdmin())
    EnableItems(
        {kCtlDistribEnabled, kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave,
         kCtlDistribSlaveHost, kCtlDistribSlaves, kCtlDistribAddSlave, kCtlDistribDeleteSlaves,
         kCtlDistribMasterHost, kCtlDistribMasterPort, kCtlDistribInterval},
        false);
  SetItemToolTip(kCtlDistribSlaveHost, kStrSlaveHostTip);
  return true;
}

// At most one group is usable: the slave list for a master, or the master address and interval for
// a slave. With distribution off, both are disabled.
void CAddDomainPage13::EnableRoleControls() {
  bool on = m_enabled != 0;
  if (IsDomainAdmin()) return;
  EnableItems(
      {kCtlDistribSlaveHost, kCtlDistribSlaves, kCtlDistribAddSlave, kCtlDistribDeleteSlaves},
      on && m_role == 0);
  EnableItems({kCtlDistribMasterHost, kCtlDistribMasterPort, kCtlDistribInterval},
              on && m_role == 1);
}

void CAddDomainPage13::OnEnableDistributedClicked() {
  m_enabled = IsDlgButtonChecked(kCtlDistribEnabled) ? 1 : 0;
  // Only the slave button is asked, so a page with neither button ticked counts as a master.
  m_role = IsDlgButtonChecked(kCtlDistribAsSlave) ? 1 : 0;
  if (!IsDomainAdmin())
    EnableItems({kCtlDistribPassword, kCtlDistribAsMaster, kCtlDistribAsSlave}, m_enabled != 0);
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
  // Lower case first, because the duplicate search below compares exactly: typing "MX1" then finds
  // an existing "mx1". A duplicate is not reported; the entry box is just emptied.
  for (auto& c : host) c = wchar_t(std::towlower(c));
  host = Trimmed(host);
  if (host.empty()) return;
  if (std::find(m_slaves.begin(), m_slaves.end(), host) == m_slaves.end()) {
    auto at = std::upper_bound(
        m_slaves.begin(), m_slaves.end(), host,
        [](const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b) < 0; });
    m_slaves.insert(at, host);
    ShowSlaves();
  }
  m_slaveHost.clear();
  SetDlgItemText(kCtlDistribSlaveHost, L"");
}

void CAddDomainPage13::OnDeleteSlaveHosts() {
  std::vector<int> rows = CListCtrl(*this, kCtlDistribSlaves).GetSelectedRows();
  // Sorting through reverse iterators puts the highest row first. Erasing rows 1 and 3 in that
  // order works, while erasing 1 first would move the old row 3 to index 2.
  std::sort(rows.rbegin(), rows.rend());
  for (int r : rows)
    if (r >= 0 && r < int(m_slaves.size())) m_slaves.erase(m_slaves.begin() + r);
  ShowSlaves();
}

// Turns the server's answer into a message for the user, where an empty string means the check
// passed. "success" must match exactly, while the error codes are compared in lower case. An err_2
// reply with the user element "a;b" gives the duplicates text followed by the line "Users: a;b".
std::wstring CAddDomainPage13::CheckReplyMessage(const std::string& reply) {
  std::string result, error, user, alias, group;
  bool usable = false;
  if (!reply.empty()) {
    CXmlDB xml;
    xml.SetDoc(std::string_view(reply));
    if (xml.FindElem("protocol")) {
      while (xml.FindChildElem()) {
        std::string tag = xml.GetChildTagName();
        if (tag == "result")
          result = xml.GetChildData(), usable = true;
        else if (tag == "error")
          error = xml.GetChildData();
        else if (tag == "user")
          user = xml.GetChildData();
        else if (tag == "aliasuser")
          alias = xml.GetChildData();
        else if (tag == "group")
          group = xml.GetChildData();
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
    // Cuts a long list at the first semicolon from position 128 on, so no name is split: with one
    // at 130, the first 130 bytes and "..." remain. A list without a later semicolon stays whole.
    // The cut is made on the UTF-8 bytes, and a semicolon byte never lies inside a longer
    // character.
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
  // Both strings are brought up to date before any return that lets the page go, so Read gets the
  // current hosts even when distribution is off.
  BuildSlaveList();
  BuildMasterInfo();
  if (!m_enabled) return true;
  // Must come before the server check: without a password GetDistribValue returns an empty string
  // and there would be nothing to send.
  if (m_password.plain.empty()) {
    WarningBox(kStrPasswordEmpty);
    SetItemFocus(kCtlDistribPassword);
    return false;
  }
  // The server is asked only when this domain newly becomes a slave. A master passes at once, and
  // so does a page that opened as an enabled slave; one that opened as a slave but disabled is
  // checked when it is switched on.
  if (m_role == 0 || (m_startRole == 1 && m_startEnabled)) return true;
  std::string reply = SendDistributedCheck(DomainOfSheet(*this), GetDistribValue());
  std::wstring message = CheckReplyMessage(reply);
  if (message.empty()) return true;
  AfxMessageBox(message, MB_OK | MB_ICONWARNING);
  return false;
}

// ---- DKIM Settings --------------------------------------------------------------------------

namespace {

using DkimPage = CAddDomainPage14;
const ElementTable<DkimPage>::Parts kDkimParts = {
    Part::Text(0, &DkimPage::m_selector),
    Part::Text(1, &DkimPage::m_key),  // with its CR LF line breaks
};
// The key has no row here because its line breaks differ between the edit control and the record;
// Exchange and TakeKey move it by hand.
const std::vector<PageField<DkimPage>> kDkimFields = {
    Field::Text(kCtlDkimSelector, &DkimPage::m_selector, 0),
};

}  // namespace

CAddDomainPage14::CAddDomainPage14() : CCompoundDomainPage(kFormPageDkim, kDkimFields) {
  OnCommand(kCtlDkimGenerate, [this] { OnGenerate(); });
  OnCommand(kCtlDkimCopy, [this] { OnCopy(); });
  OnChange(kCtlDkimKey, [this] { OnChangePrivateKey(); });
}

// A selector without a key, or a key without a selector, counts as no setting and gives an empty
// value.
std::wstring CAddDomainPage14::GetDkimKeyValue() const {
  if (m_selector.empty() || m_key.empty()) return {};
  return JoinParts(ElementTable<DkimPage>::Write(kDkimParts, *this, 2));
}

void CAddDomainPage14::SetDkimKeyValue(const std::wstring& value) {
  auto p = SplitParts(value);
  if (p.size() == 2) ElementTable<DkimPage>::Read(kDkimParts, p, *this);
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
  // The page may open with a warning: this call is not quiet, so a stored key without its markers
  // is reported right away. An empty key returns without a word.
  UpdateDnsRecord();
  return true;
}

bool CAddDomainPage14::Exchange(bool save) {
  if (save) {
    CCompoundDomainPage::Exchange(true);
    TakeKey();
    return true;
  }
  // Muted so that showing the stored key does not run OnChangePrivateKey, which would mark the key
  // as edited.
  m_filling = true;
  CCompoundDomainPage::Exchange(false);
  // the DNS texts are shown only
  for (auto [id, text] : {std::pair{kCtlDkimKey, Lf(m_key)},
                          {kCtlDkimDnsType, m_dnsType},
                          {kCtlDkimDnsHost, m_dnsHost},
                          {kCtlDkimDnsValue, m_dnsValue}})
    SetDlgItemText(id, text);
  m_filling = false;
  return true;
}

void CAddDomainPage14::TakeKey() {
  // the edit keeps LF; the element keeps the key's CR LF line breaks
  std::wstring k = CrLf(GetDlgItemText(kCtlDkimKey));
  // Both sides are compared with the same line breaks. If the stored key uses bare LF and nobody
  // touched it, the texts match and m_key keeps its exact form; a plain comparison would rewrite
  // it.
  if (CrLf(m_key) != k) m_key = k;
}

// Derives the public half from the private key and shapes it as a DNS record. Selector "s1" gives
// the host "s1._domainkey" and a TXT value starting "v=DKIM1; k=rsa; p=". A key that cannot be
// used ends the method early, and the quiet flag only decides whether missing markers are
// reported.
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
  // A filled DNS value means a working key is already there. Replacing it makes the published
  // record useless, since receivers check signatures against the old public key until the DNS
  // entry is changed, so the user is asked first.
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
  // The selector is taken straight from its box, because text typed since the last exchange is not
  // yet in m_selector and the DNS host is built from it.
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
  // No key is a valid choice, so the page can be left without one.
  if (m_key.empty()) return true;
  std::string pem = WideToAnsi(m_key);
  // Two tests are needed: the markers can be intact around a damaged body, and then only the empty
  // public key shows that the text is unusable.
  if (!HasPrivateKeyMarkers(pem) || DkimPublicKeyBase64(pem).empty()) {
    WarningBox(kStrDkimKeyInvalid);
    SetItemFocus(kCtlDkimKey);
    return false;
  }
  if (m_keyEdited) UpdateDnsRecord(true);
  return true;
}

// ---- Customization --------------------------------------------------------------------------

namespace {

const std::vector<PageField<DomainRecord>> kCustomFields = {
    Field::Text(kCtlCustomCompany, &DomainRecord::company, 256),
    Field::Text(kCtlCustomWebsite, &DomainRecord::website, 256, kFieldLower),
    Field::Text(kCtlCustomIcp, &DomainRecord::icpno, 128),
};

}  // namespace

CAddDomainPage15::CAddDomainPage15() : CDomainPage(kFormPageCustomization, kCustomFields) {
  OnCommand(kCtlCustomBrowse, [this] { OnBrowseLogo(); });
  OnCommand(kCtlCustomClear, [this] { OnClearLogo(); });
}

// The logo has no row in the field table, so it is copied by hand here and in Read. It travels in
// its encoded form and so survives even if the page is never shown or the image cannot be decoded.
void CAddDomainPage15::Fill(const DomainRecord& rec) {
  CDomainPage::Fill(rec);
  m_logoValue = rec.logoimage;
}
void CAddDomainPage15::Read(DomainRecord& rec) const {
  CDomainPage::Read(rec);
  rec.logoimage = m_logoValue;
}

bool CAddDomainPage15::OnSetActive() {
  // Decoding waits until the page is first shown. Once a path is set, later visits reuse that
  // file, and after Clear the placeholder flag keeps the step from running.
  if (m_logoPath.empty() && !m_placeholder) DecodeLogoImage();
  DrawLogo();
  return CDomainPage::OnSetActive();
}

void CAddDomainPage15::EncodeLogoImage() {
  std::string value = EncodeLogoFile(WideToUtf8(m_logoPath), std::uint64_t(std::time(nullptr)));
  // If the chosen file cannot be encoded, the value is empty and the earlier logo stays in the
  // record.
  if (!value.empty()) m_logoValue = Utf8ToWide(value);
}

// Drawing works from a file, so the decoded bytes are written to m_temp and its path becomes the
// logo path. When a step fails the path stays empty and DrawLogo paints the frame alone.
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
  // The painter gets its own copy of the path, so it does not depend on the page's member when it
  // is called. That is also why each change of the logo has to go through DrawLogo again.
  std::wstring path = m_logoPath;
  SetItemPainter(kCtlCustomLogo, [path](CDC& dc) {
    int w = dc.Width(), h = dc.Height();
    dc.SetPen(GetSysColor(COLOR_BTNSHADOW));
    dc.FrameRect(0, 0, w, h);
    if (!path.empty()) dc.DrawImageFile(1, 1, w - 2, h - 2, path);
  });
}

void CAddDomainPage15::OnBrowseLogo() {
  // Takes the typed texts into the members before the file dialog; the UpdateData(false) further
  // down writes the members back and would otherwise undo unsaved typing.
  UpdateData(true);
  auto path = AskOpenFileName(L"",
                              L"Images Files (*.jpg;*.jpe;*.jpeg;*.gif;*.png)|"
                              L"*.jpg;*.jpe;*.jpeg;*.gif;*.png||");
  if (!path || path->empty()) return;
  m_logoPath = *path;
  m_placeholder = false;
  UpdateData(false);
  DrawLogo();
  EncodeLogoImage();
}

// Emptying m_logoValue is what removes the logo from the record. Only the temporary file is
// deleted; a picture the user browsed to is not touched.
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
// The row number is m_source. The same order is repeated in the keywords of kSyncParts, the combo
// entries in OnInitDialog and the unused table in GetSyncApiValue, so a new source has to be added
// at the same place in all of them.
const SourceLayout kSources[5] = {
    {{kStrAdsiPath, kStrAdsiUser, kStrAdsiPassword, kStrAdsiReserve4, kStrAdsiReserve5,
      kStrAdsiReserve6},
     {true, true, true, false, false, false},
     true,
     false,
     false},
    {{kStrLdapUrl, kStrLdapBindDn, kStrLdapPassword, kStrLdapFilter, kStrLdapReserve5,
      kStrLdapReserve6},
     {true, true, true, true, false, false},
     false,
     false,
     true},
    {{kStrWeChatCorpId, kStrWeChatSecret, kStrWeChatToken, kStrWeChatAesKey, kStrWeChatWebmailUrl,
      kStrWeChatAgentId},
     {true, true, true, true, true, true},
     true,
     true,
     false},
    {{kStrDingCorpId, kStrDingAppKey, kStrDingAppSecret, kStrDingReserve4, kStrDingWebmailUrl,
      kStrDingAgentId},
     {true, true, true, false, true, true},
     true,
     true,
     false},
    {{kStrFeishuReserve1, kStrFeishuAppKey, kStrFeishuAppSecret, kStrFeishuReserve4,
      kStrFeishuWebmailUrl, kStrFeishuReserve6},
     {false, true, true, false, true, false},
     true,
     true,
     false},
};
const int kLabelIds[6] = {kCtlSyncLabel1, kCtlSyncLabel2, kCtlSyncLabel3,
                          kCtlSyncLabel4, kCtlSyncLabel5, kCtlSyncLabel6};
const int kEditIds[6] = {kCtlSyncText1, kCtlSyncText2, kCtlSyncText3,
                         kCtlSyncText4, kCtlSyncText5, kCtlSyncText6};

// An index outside 0 to 4 falls back to the first source, the same choice GetSyncApiValue makes,
// so the labels and the stored form agree.
const SourceLayout& LayoutOf(int source) {
  return kSources[source >= 0 && source < 5 ? source : 0];
}

using SyncPage = CAddDomainPage16;
// A member pointer cannot name one element of an array, so each index gets its own accessor
// function. Counting starts at 0 here: SyncText<0> is what the labels and comments call text 1.
template <int N>
std::wstring& SyncText(SyncPage& p) {
  return p.m_text[N];
}

// 15 parts and the kept tail. Part 5 is the field map for LDAP and text 5 otherwise; texts 2-4
// and the fixed password are enciphered under text 1.
const ElementTable<SyncPage>::Parts kSyncParts = {
    Part::Keyword(0, &SyncPage::m_source, {L"adsi", L"ldap", L"qywx", L"ding", L"feishu"}, false),
    Part::Text(1, &SyncText<0>),
    Part::Secret(2, &SyncText<1>, 1),
    Part::Secret(3, &SyncText<2>, 1),
    Part::Secret(4, &SyncText<3>, 1),
    Part::Text(6, &SyncText<5>),
    Part::Number(7, &SyncPage::m_auth, 2),
    Part::Secret(8, &SyncPage::m_fixedPassword, 1),
    Part::Switch(9, &SyncPage::m_syncUser),
    Part::Switch(10, &SyncPage::m_syncGroup),
    Part::Switch(11, &SyncPage::m_updateUser),
    Part::Switch(12, &SyncPage::m_addToGroup),
    Part::Text(13, &SyncPage::m_exceptions),
    Part::Switch(14, &SyncPage::m_notify),
    Part::Tail(15, &SyncPage::m_tail, &SyncPage::m_hasTail),
};
// texts 1, 5 and 6 go into the element as they are; the others are enciphered
const std::vector<PageField<SyncPage>> kSyncFields = {
    Field::Choice(kCtlSyncSource, &SyncPage::m_source),
    Field::Choice(kCtlSyncAuth, &SyncPage::m_auth),
    Field::Text(kCtlSyncText1, &SyncText<0>, 0, kFieldPart),
    Field::Text(kCtlSyncText2, &SyncText<1>, 0),
    Field::Text(kCtlSyncText3, &SyncText<2>, 0),
    Field::Text(kCtlSyncText4, &SyncText<3>, 0),
    Field::Text(kCtlSyncText5, &SyncText<4>, 0, kFieldPart),
    Field::Text(kCtlSyncText6, &SyncText<5>, 0, kFieldPart),
    Field::Text(kCtlSyncFixedPassword, &SyncPage::m_fixedPassword, 0),
    Field::Check(kCtlSyncSyncUser, &SyncPage::m_syncUser),
    Field::Check(kCtlSyncUpdateUser, &SyncPage::m_updateUser),
    Field::Check(kCtlSyncSyncGroup, &SyncPage::m_syncGroup),
    Field::Check(kCtlSyncAddToGroup, &SyncPage::m_addToGroup),
    Field::Check(kCtlSyncNotify, &SyncPage::m_notify),
};

}  // namespace

CAddDomainPage16::CAddDomainPage16() : CCompoundDomainPage(kFormPageSync, kSyncFields) {
  OnSelChange(kCtlSyncSource, [this] { OnSelchangeSourceType(); });
  OnSelChange(kCtlSyncAuth, [this] { OnSelchangeAuthType(); });
  for (int id : kEditIds) OnChange(id, [this, id] { OnChangeSourceText(id); });
  OnCommand(kCtlSyncFieldMap, [this] { OnFieldMapping(); });
  OnCommand(kCtlSyncExceptions, [this] { OnException(); });
}

std::wstring CAddDomainPage16::GetSyncApiValue() const {
  const int source = m_source >= 0 && m_source < 5 ? m_source : 0;
  bool complete = false;
  // the server-owned tail goes back unless the directory itself was edited
  auto p = ElementTable<SyncPage>::Write(
      kSyncParts, *this, !m_changed && m_hasTail ? 16 : 15, [&](std::vector<std::wstring>& p) {
        // This source has no first text on the page, yet part 1 must not be empty for the value to
        // count as complete, so a fixed word fills it.
        if (source == 4) p[1] = L"feishu";
        p[5] = m_text[4];
        // the texts (0-based) a source does not have
        static const std::vector<int> unused[5] = {{3, 4, 5}, {4, 5}, {}, {3}, {3, 5}};
        // Text i sits in part i + 1, so for source 0 the entries 3, 4 and 5 clear parts 4, 5 and
        // 6. Texts left over from a source chosen earlier are thereby kept out of the record.
        for (int i : unused[source]) p[std::size_t(i) + 1].clear();
        // Must follow the clearing loop: part 5 is on this source's unused list, and the field map
        // would be wiped if it were set earlier.
        if (source == 1) p[5] = m_fieldMap;
        complete = !p[1].empty() && !p[2].empty() && !p[3].empty();
      });
  // the switch stays as it is, so reading twice gives the same value
  return complete ? JoinParts(p) : std::wstring();
}

void CAddDomainPage16::SetSyncApiValue(const std::wstring& value) {
  auto p = SplitParts(value);
  if (p.size() >= 15) {
    // Read sets m_source, and the next step needs it to decide whether part 5 is the field map or
    // the fifth text, so the two cannot be swapped.
    ElementTable<SyncPage>::Read(kSyncParts, p, *this);
    (m_source == 1 ? m_fieldMap : m_text[4]) = p[5];
  }
  // A freshly filled page counts as unedited, even when the value was too short to parse. Edits
  // made after this set the flag, and GetSyncApiValue then leaves the tail out.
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
  for (int id :
       {kStrSourceAdsi, kStrSourceLdap, kStrSourceWeChatWork, kStrSourceDingTalk, kStrSourceFeishu})
    ComboAddString(kCtlSyncSource, LoadStringRes(id));
  ComboResetContent(kCtlSyncAuth);
  for (int id : {kStrAuthNtDomain, kStrAuthThirdParty, kStrAuthFixedPassword})
    ComboAddString(kCtlSyncAuth, LoadStringRes(id));
  ApplySource(m_source);
  Exchange(false);
  // OnSelchangeAuthType does nothing while the controls are being filled, so the password box gets
  // its first state here.
  EnableItem(kCtlSyncFixedPassword, m_auth == 2);
  return true;
}

bool CAddDomainPage16::Exchange(bool save) {
  m_filling = !save;
  bool taken = CCompoundDomainPage::Exchange(save);
  m_filling = false;
  return taken;
}

// Changes the labels, the enabled state and the masking but leaves the texts in the edits, so
// switching the source and back does not lose what was typed. The labels of the slots a source
// does not use are replaced too, though disabled.
void CAddDomainPage16::ApplySource(int source) {
  m_source = source;
  const SourceLayout& l = LayoutOf(source);
  m_filling = true;
  for (int i = 0; i < 6; ++i) {
    SetDlgItemText(kLabelIds[i], LoadStringRes(l.labels[i]));
    EnableItem(kLabelIds[i], l.on[i]);
    EnableItem(kEditIds[i], l.on[i]);
  }
  // "Secret" and "EncodingAESKey" are masked; the third text always is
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
  // Picking the same source again is not an edit. Treating it as one would set m_changed and drop
  // the tail from the stored value.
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
  // Text equal to the member is no change, so putting the old value back does not raise the flag
  // by itself.
  if (GetDlgItemText(id) == m_text[text]) return;
  // The first four texts are what the directory queries are made with, so names fetched under the
  // old ones are thrown away and fetched again on demand. Texts 5 and 6 are not part of those
  // queries and leave the lists alone.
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
  // The first text stands for a configured directory here and in the password test below; while it
  // is empty neither question is asked.
  if (m_source == 1 && !m_text[0].empty() && !FieldMapHasName(m_fieldMap)) {
    WarningBox(kStrFieldMapNoName);
    return false;
  }
  if (m_auth == 2 && !m_text[0].empty()) {
    if (m_fixedPassword.empty())
      return stay(LoadStringRes(kStrFixedPasswordEmpty), kCtlSyncFixedPassword);
    // Five characters are refused and six are enough.
    if (m_fixedPassword.size() < 6)
      return stay(WithNumber(kStrPasswordMinLength, 6), kCtlSyncFixedPassword);
  }
  // a half-filled directory would be stored as an empty setting, erasing it: ask for the rest
  const bool feishu = m_source == 4;
  bool any = false, all = true;
  // Starts at the second text for Feishu, whose first one is disabled and could not be filled in.
  // All texts empty means no synchronization and passes, as does a full set. A path with no
  // password leaves any true and all false, which stops the page.
  for (int i = feishu ? 1 : 0; i < 3; ++i) {
    any = any || !m_text[i].empty();
    all = all && !m_text[i].empty();
  }
  if (any && !all) {
    for (int i = feishu ? 1 : 0; i < 3; ++i)
      if (m_text[i].empty()) {
        std::wstring text = LoadStringRes(kStrTextEmpty);
        // The message names the missing box by the label it has for the current source, and only
        // the first empty one is reported.
        if (std::size_t p = text.find(L"%1"); p != std::wstring::npos)
          text.replace(p, 2, LoadStringRes(LayoutOf(m_source).labels[i]));
        return stay(text, EditOf(i));
      }
  }
  return true;
}

void CAddDomainPage16::OnFieldMapping() {
  // Takes the typed texts first, so the query uses what is on the page and not what was last
  // loaded.
  Exchange(true);
  if (m_attributes.empty()) {
    std::vector<std::wstring> names;
    int got = GetLdapFieldNames({m_text[0], m_text[1], m_text[2], m_text[3]}, names);
    // A refusal stops here without opening the dialog. With a result that is neither a refusal nor
    // a successful read, the dialog still opens, just without attribute names to offer.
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
  // The user list is fetched once and reused until OnChangeSourceText empties it, so reopening the
  // dialog does not query the directory again.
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
        // For the sources reached through an API, the kept tail serves as the filter. It is
        // enciphered under the first text like the secrets, so it has to be decoded before use.
        if (!m_tail.empty()) filter = DecodeAesField(WideToUtf8(m_text[0]), WideToUtf8(m_tail));
        got = GetApiUsers(q, filter, m_users);
      }
      if (got == kDirectoryRefused) {
        // Names that arrived before the refusal are dropped, because a list that is not empty
        // would be taken as complete the next time.
        m_users.clear();
        WarningBox(kStrUserListFailed);
        return;
      }
    }
  }
  CSelectNTUserDlg dlg;
  dlg.m_accounts = m_users;
  // The exceptions are stored as one string such as "anna;bob", split for the dialog and joined
  // again on OK. Cancel leaves them as they were.
  SplitTextBy(m_exceptions, L";", dlg.m_names, false);
  if (dlg.DoModal() == IDOK) m_exceptions = Join(dlg.m_names, L";");
}
