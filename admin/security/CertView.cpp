/*
 * Runs the certificate manager's view and its four dialogs. A menu or button command takes a name
 * from the list or values from a dialog, builds an operation's text, sends it with SendCertRequest
 * and lets Succeeded or ChangeAccepted judge the outcome. Operations that change the server's
 * entries end in Refresh, which reloads the records, refills the list and resets the command
 * states. Between refreshes m_records is the local truth: list rows carry names, and FindRecord
 * leads from a name back to its record. Clicks on the list work out which commands the pop-up
 * menus offer.
 */
#include "admin/security/CertView.h"

#include <algorithm>
#include <ctime>

#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"
#include "admin/security/ScheduleView.h"
#include "admin/security/SecurityFiles.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

// Both lifetimes are in seconds of 86400 a day: 3650 * 86400 = 315360000 and 365 * 86400 =
// 31536000.
constexpr std::int64_t kServerExpiry = 315360000;  // 3650 days
constexpr std::int64_t kEmailExpiry = 31536000;    // 365 days
// The key limit leaves room for the two blanks CertDetailRows puts before a key: 253 + 2 = 255,
// the same as the value limit.
constexpr size_t kDetailKeyChars = 253, kDetailValueChars = 255;

// Must stay in the order of the Command enum: IsCommandEnabled finds an id's position here and
// uses it as the index into m_states. A swapped pair would enable the wrong menu items without any
// error.
constexpr int kCommandIds[CSSLCertView::kCommandCount] = {
    kCmdNewCertificate, kCmdNewRequest,       kCmdViewRequest,   kCmdViewCertificate,
    kCmdViewDetails,    kCmdImportNew,        kCmdImportSigned,  kCmdExportCertificate,
    kCmdExportRequest,  kCmdExportKey};

DateTimeValue LocalValue(std::int64_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, while the picker takes calendar numbers: tm_year
  // 125 and tm_mon 0 become 2025 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Names are compared without regard to case, so "Mail" and "mail" are one entry to FindRecord and
// to the check before an import.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareTextNoCase(a, b) == 0;
}

// Any type other than the three named here is shown as a server request.
int TypeString(std::int32_t type) {
  switch (type) {
    case kCertServer: return kStrTypeServerCert;
    case kCertEmailRequest: return kStrTypeEmailRequest;
    case kCertEmail: return kStrTypeEmailCert;
    default: return kStrTypeServerRequest;
  }
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

std::vector<std::wstring> CountryList() {
  // The texts are joined before the split, so ";" alone divides the countries; the end of one
  // resource string does not.
  std::wstring joined;
  for (int id : kStrCountries) joined += LoadStringRes(id);
  std::vector<std::wstring> out;
  SplitText(joined, L';', out, true);
  return out;
}

// "Germany (DE)" has 12 characters, so the two from position 9 are taken: "DE". A text shorter
// than three characters gives "", which also keeps size() - 3 from wrapping below zero.
std::wstring CountryCode(const std::wstring& text) {
  return text.size() < 3 ? std::wstring() : text.substr(text.size() - 3, 2);
}

std::vector<std::pair<std::wstring, std::wstring>> CertDetailRows(const std::wstring& subject,
                                                                  const std::wstring& issuer) {
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  auto parts = [&](const std::wstring& dn) {
    std::vector<std::wstring> pieces;
    SplitText(dn, L'/', pieces, true);
    for (const std::wstring& p : pieces) {
      const size_t eq = p.find(L'=');
      // Without "=" eq is npos, so the whole piece becomes the key and the value stays empty. Only
      // the first "=" divides: "CN=a=b" gives "CN" and "a=b".
      std::wstring key = p.substr(0, eq), value;
      if (eq != std::wstring::npos) value = p.substr(eq + 1);
      CutText(key, kDetailKeyChars);
      CutText(value, kDetailValueChars);
      rows.emplace_back(L"  " + key, value);
    }
  };
  rows.emplace_back(L"Subject", L"");
  parts(subject);
  rows.emplace_back(L"Issuer", L"");
  parts(issuer);
  return rows;
}

// The order decides which message the user sees: with both the name and the paths empty, the
// missing name is reported first. The table is built once, on the first call, and the reference
// stays valid afterwards.
const std::vector<CertImportCheck>& CertImportChecks() {
  static const std::vector<CertImportCheck> checks = {
      {[](const CSSLCertImportDlg& d) { return d.m_kind ? kStrEmailEmpty : kStrHostnameEmpty; },
       [](const CSSLCertImportDlg& d) { return d.m_name.empty(); }},
      {[](const CSSLCertImportDlg&) { return int(kStrCertFilesEmpty); },
       [](const CSSLCertImportDlg& d) { return d.m_certPath.empty() || d.m_keyPath.empty(); }},
  };
  return checks;
}

// 0 stands for "no refusal", so a check's message id must not be 0, or OnOK would accept values
// that failed.
int FirstCertImportRefusal(const CSSLCertImportDlg& d) {
  for (const CertImportCheck& c : CertImportChecks())
    if (c.fails(d)) return c.message(d);
  return 0;
}

// ---- the new-certificate dialog -----------------------------------------------------------

CSSLCertNewDlg::CSSLCertNewDlg() : CDialog(kFormCertNew), m_expiry(*this, kCtlCertExpiry) {
  OnCommand(kCtlCertKindServer, [this] { ApplyKind(false); });
  OnCommand(kCtlCertKindEmail, [this] { ApplyKind(true); });
}

void CSSLCertNewDlg::SetExpiry(std::int64_t seconds) { m_expiry.SetTime(LocalValue(seconds)); }

// The way back from LocalValue: the picker works in local time, and LocalMoment turns its fields
// into the seconds the record carries.
std::int64_t CSSLCertNewDlg::ShownExpiry() const {
  const DateTimeValue v = m_expiry.GetTime();
  return LocalMoment(v.year, v.month, v.day, v.hour, v.minute, v.second);
}

// Keeps the radio buttons, the name label, the expiry and the alternative name in step with the
// kind. It runs on opening and on each click of a kind button, and each run sets the expiry afresh
// from the current time, replacing a date already picked.
void CSSLCertNewDlg::ApplyKind(bool email) {
  CheckRadioButton(kCtlCertKindServer, kCtlCertKindEmail,
                   email ? kCtlCertKindEmail : kCtlCertKindServer);
  SetDlgItemText(kCtlCertNameLabel, LoadStringRes(email ? kStrEmail : kStrHostname));
  SetExpiry(std::int64_t(std::time(nullptr)) + (email ? kEmailExpiry : kServerExpiry));
  // An e-mail certificate has no separate alternative name; OnOK uses the name itself for that
  // field.
  EnableItem(kCtlCertAltName, !email);
}

// The title depends on m_certificate, so SetCertificateMode has to be called before DoModal.
bool CSSLCertNewDlg::OnInitDialog() {
  SetWindowText(LoadStringRes(m_certificate ? kStrNewCertificate : kStrNewRequest));
  for (const std::wstring& c : CountryList()) ComboAddString(kCtlCertCountry, c);
  ComboSetCurSel(kCtlCertCountry, -1);
  // The position in this combo is what OnOK stores as encrypt: 0 for the 1024 text, 1 for the 2048
  // text. Reordering the entries would change what is sent.
  ComboAddString(kCtlCertKeySize, LoadStringRes(kStrKey1024));
  ComboAddString(kCtlCertKeySize, LoadStringRes(kStrKey2048));
  ComboSetCurSel(kCtlCertKeySize, 1);
  SetItemLimitText(kCtlCertName, kCertNameChars);
  for (int id : {kCtlCertState, kCtlCertCity, kCtlCertOrg, kCtlCertUnit})
    SetItemLimitText(id, kCertFieldChars);
  SetItemLimitText(kCtlCertAltName, kCertAltNameChars);
  // The range is set before ApplyKind puts the first date into the picker.
  m_expiry.SetRange({2020, 1, 1, 0, 0, 0}, {2050, 12, 31, 0, 0, 0});
  ApplyKind(false);
  return true;
}

void CSSLCertNewDlg::OnOK() {
  const bool email = IsDlgButtonChecked(kCtlCertKindEmail);
  NewCertRecord r;
  r.catype = email ? 1 : 0;
  // With nothing selected the combo reports -1, which becomes 0, the first key size.
  r.encrypt = std::max(0, ComboGetCurSel(kCtlCertKeySize));
  r.expire = ShownExpiry();
  const int country = ComboGetCurSel(kCtlCertCountry);
  // The country is optional: the combo opens with no selection, and the field then stays empty.
  if (country >= 0) r.country = CountryCode(ComboGetText(kCtlCertCountry, country));
  r.state = GetDlgItemText(kCtlCertState);
  r.city = GetDlgItemText(kCtlCertCity);
  r.org = GetDlgItemText(kCtlCertOrg);
  r.unit = GetDlgItemText(kCtlCertUnit);
  r.cn = GetDlgItemText(kCtlCertName);
  // The name is the one required field. Returning without EndDialog keeps the dialog open with
  // what was typed, and m_record is left as it was.
  if (r.cn.empty()) {
    WarningBox(email ? kStrEmailEmpty : kStrHostnameEmpty);
    return;
  }
  r.email = email ? r.cn : GetDlgItemText(kCtlCertAltName);
  // GetRecord hands out this copy, so it holds meaningful values only after DoModal has returned
  // IDOK.
  m_record = r;
  EndDialog(IDOK);
}

// ---- the import dialog --------------------------------------------------------------------

CSSLCertImportDlg::CSSLCertImportDlg() : CDialog(kFormCertImport) {
  OnCommand(kCtlCertKindServer, [this] { ApplyKind(false); });
  OnCommand(kCtlCertKindEmail, [this] { ApplyKind(true); });
  OnCommand(kCtlCertFileBrowse, [this] {
    Browse(kCtlCertFile, L"Certificate Files (*.crt;*.cer;*.pem)|*.crt;*.cer;*.pem||");
  });
  OnCommand(kCtlCertKeyBrowse,
            [this] { Browse(kCtlCertKeyFile, L"Private Key Files (*.key;*.pem)|*.key;*.pem||"); });
}

void CSSLCertImportDlg::ApplyKind(bool email) {
  CheckRadioButton(kCtlCertKindServer, kCtlCertKindEmail,
                   email ? kCtlCertKindEmail : kCtlCertKindServer);
  SetDlgItemText(kCtlCertNameLabel, LoadStringRes(email ? kStrEmail : kStrHostname));
}

void CSSLCertImportDlg::Browse(int editId, const wchar_t* filter) {
  // A cancelled file dialog gives no path, and the edit field keeps its text.
  if (auto path = AskOpenFileName(L"", filter)) SetDlgItemText(editId, *path);
}

bool CSSLCertImportDlg::OnInitDialog() {
  SetItemLimitText(kCtlCertName, kCertNameChars);
  SetItemLimitText(kCtlCertFile, kCertPathChars);
  SetItemLimitText(kCtlCertKeyFile, kCertPathChars);
  // m_kind set by the caller before DoModal picks the kind shown; m_name and the two paths are not
  // put into the controls.
  ApplyKind(m_kind == 1);
  return true;
}

// The values go into the members before the checks because the checks read the dialog object, not
// its controls. After a refusal the members hold the refused values, so callers use them only when
// DoModal returns IDOK.
void CSSLCertImportDlg::OnOK() {
  const bool email = IsDlgButtonChecked(kCtlCertKindEmail);
  m_kind = email ? 1 : 0;
  m_name = GetDlgItemText(kCtlCertName);
  m_certPath = GetDlgItemText(kCtlCertFile);
  m_keyPath = GetDlgItemText(kCtlCertKeyFile);
  if (int refusal = FirstCertImportRefusal(*this)) {
    ErrorBox(refusal);
    return;
  }
  EndDialog(IDOK);
}

// ---- the detail dialog --------------------------------------------------------------------

CSSLCertDetailDlg::CSSLCertDetailDlg() : CDialog(kFormCertDetail), m_list(*this, kCtlCertDetailList) {}

// To be called before DoModal, since OnInitDialog fills the list from these members. The strings
// are the dialog's own, so it doesn't depend on the record they came from.
void CSSLCertDetailDlg::SetData(bool certificate, std::wstring name, std::wstring issuer,
                                std::wstring subject) {
  m_certificate = certificate;
  m_name = std::move(name);
  m_issuer = std::move(issuer);
  m_subject = std::move(subject);
}

bool CSSLCertDetailDlg::OnInitDialog() {
  m_list.InsertColumn(0, LoadStringRes(kStrColDetailItem), LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, LoadStringRes(kStrColDetailValue), LVCFMT_LEFT, 200);
  FillList();
  return true;
}

void CSSLCertDetailDlg::FillList() {
  SetWindowText(m_name + L"  " + LoadStringRes(m_certificate ? kStrCertificate : kStrRequest));
  // Emptying the list first lets FillList run again after another SetData without doubling the
  // rows.
  m_list.DeleteAllItems();
  int row = 0;
  for (const auto& [item, value] : CertDetailRows(m_subject, m_issuer)) {
    m_list.InsertItem(row, item);
    m_list.SetItemText(row, 1, value);
    ++row;
  }
}

// ---- the SSL options ----------------------------------------------------------------------

CSSLCertSetup::CSSLCertSetup() : CDialog(kFormSslOptions) {}

bool CSSLCertSetup::OnInitDialog() {
  CheckDlgButton(kCtlSslV3, m_ssl3 != 0);
  CheckDlgButton(kCtlTlsV10, m_tls1 != 0);
  CheckDlgButton(kCtlTlsV11, m_tls11 != 0);
  CheckDlgButton(kCtlTlsV12, m_tls12 != 0);
  CheckDlgButton(kCtlTlsV13, m_tls13 != 0);
  SetDlgItemText(kCtlSslCipher, m_cipher);
  return true;
}

// The public members serve as both input and output: the caller fills them before DoModal, and
// they change only here, so a cancelled dialog leaves them as they were.
void CSSLCertSetup::OnOK() {
  m_ssl3 = IsDlgButtonChecked(kCtlSslV3);
  m_tls1 = IsDlgButtonChecked(kCtlTlsV10);
  m_tls11 = IsDlgButtonChecked(kCtlTlsV11);
  m_tls12 = IsDlgButtonChecked(kCtlTlsV12);
  m_tls13 = IsDlgButtonChecked(kCtlTlsV13);
  m_cipher = GetDlgItemText(kCtlSslCipher);
  EndDialog(IDOK);
}

// ---- the view -----------------------------------------------------------------------------

CSSLCertView::CSSLCertView() : CFormView(kFormCertificates), m_list(*this, kCtlCertList) {
  // Every command counts as enabled until the first successful Refresh or click on the list works
  // out the real states.
  m_states.fill(true);
  // b is captured by value because the handlers run long after the loop variable is gone.
  for (int b : {kCtlCertNew, kCtlCertView, kCtlCertImport, kCtlCertExport})
    OnCommand(b, [this, b] { OnPopup(b); });
  OnCommand(kCtlCertRemove, [this] { OnRemove(); });
  OnCommand(kCtlCertSetup, [this] { OnSslOptions(); });
  OnCommand(kCtlCertSetDefault, [this] { OnSetDefault(); });
  OnCommand(kCtlCertRefresh, [this] { Refresh(); });
  OnCommand(kCmdNewCertificate, [this] { OnNewCertificate(); });
  OnCommand(kCmdNewRequest, [this] { OnNewRequest(); });
  OnCommand(kCmdViewDetails, [this] { OnViewDetails(); });
  OnCommand(kCmdViewCertificate, [this] { OnViewCertificate(); });
  OnCommand(kCmdViewRequest, [this] { OnViewRequest(); });
  OnCommand(kCmdImportNew, [this] { OnImportNewCertificate(); });
  OnCommand(kCmdImportSigned, [this] { OnImportSignedCertificate(); });
  OnCommand(kCmdExportCertificate, [this] { OnExportCertificate(); });
  OnCommand(kCmdExportRequest, [this] { OnExportRequest(); });
  OnCommand(kCmdExportKey, [this] { OnExportPrivateKey(); });
}

// The folder with the viewing copies lives as long as the view, since the program that shows a
// certificate may still need the file after OnViewCertificate returns.
CSSLCertView::~CSSLCertView() { RemoveViewingCopy(); }

void CSSLCertView::OnInitialUpdate() {
  const std::pair<int, int> columns[] = {{kStrCertColName, 200},   {kStrCertColType, 100},
                                         {kStrCertColIssuer, 150}, {kStrCertColSubject, 150},
                                         {kStrCertColExpire, 180}, {kStrCertColStatus, 80}};
  // The position in this array is the column number that Refresh writes to, 0 for the name up to 5
  // for the status, so both must change together.
  int i = 0;
  for (auto [heading, width] : columns)
    m_list.InsertColumn(i++, LoadStringRes(heading), LVCFMT_LEFT, width);
  m_list.SetImageStrip(kImageCertificates);
  m_list.OnDblClick([this](int) { OnViewDetails(); });
  // a click decides the states once the list has moved its selection
  m_list.OnLButtonDownAt([this](int, int) {
    // The states are worked out at once and again on each selection change while the flag is set,
    // because the selection may not have moved yet at the time of the click.
    m_clickPending = true;
    OnListClick();
  });
  m_list.OnSelChanged([this] {
    if (m_clickPending) OnListClick();
  });
  m_list.OnKeyMessage([this](const MSG& m) {
    // A key ends the click, so selection changes made from the keyboard don't recompute the
    // command states.
    m_clickPending = false;
    return PreTranslateMessage(m);
  });
}

std::wstring CSSLCertView::MakeCertCommand(int operation, const std::wstring& body) {
  UpdateData(true);
  return CertCommandText(operation, body);
}

// An id that isn't in the table counts as disabled, so OnPopup grays such a menu item.
bool CSSLCertView::IsCommandEnabled(int commandId) const {
  for (int i = 0; i < kCommandCount; ++i)
    if (kCommandIds[i] == commandId) return m_states[size_t(i)];
  return false;
}

void CSSLCertView::SetStates(const States& states, bool setDefault) {
  m_states = states;
  EnableItem(kCtlCertSetDefault, setDefault);
}

// The new rows are read into a local vector and replace m_records only once the request has
// succeeded; a failure leaves records, list and states untouched. Success invalidates the pointers
// FindRecord has given out.
bool CSSLCertView::Refresh() {
  std::vector<CertRecord> rows;
  std::string result;
  if (ReportListFailure(GetCertificates(result, rows), result)) return false;
  m_records = std::move(rows);
  // Cleared before the list is emptied, so that selection changes caused by the refill don't run
  // OnListClick.
  m_clickPending = false;
  m_list.DeleteAllItems();
  // the list shows the entries by name; the records keep the reply's order
  std::vector<size_t> order(m_records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Positions are sorted instead of records. The sort is stable, so names that differ only in case
  // keep the reply's order: a reply of "b", "A", "a" gives the positions 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CompareTextNoCase(m_records[a].name, m_records[b].name) < 0;
  });
  int row = 0;
  for (size_t k : order) {
    const CertRecord& r = m_records[k];
    const bool cert = IsCertificateType(r.type);
    m_list.InsertItem(row, r.name);
    m_list.SetItemImage(row, cert ? 0 : 1);
    m_list.SetItemText(row, 1, LoadStringRes(TypeString(r.type)));
    // Issuer and expiry cells stay empty for a request; only certificates fill them.
    if (cert) m_list.SetItemText(row, 2, CertCommonName(r.issuer));
    m_list.SetItemText(row, 3, CertCommonName(r.subject));
    if (cert) m_list.SetItemText(row, 4, r.expire);
    if (r.type == kCertServer && r.flag) m_list.SetItemText(row, 5, LoadStringRes(kStrCertDefault));
    ++row;
  }
  // The refilled list has no selection to act on, so just the three commands that need none are
  // on.
  States s{};
  s[kNewCertificate] = s[kNewRequest] = s[kImportNew] = true;
  SetStates(s, false);
  return true;
}

bool CSSLCertView::SelectedName(std::wstring& name) const {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return false;
  // With several rows selected the topmost counts, whatever order the list reports them in: rows 4
  // and 2 give the name in row 2.
  name = m_list.GetItemText(*std::min_element(rows.begin(), rows.end()), 0);
  return true;
}

// The pointer leads into m_records and is good until the next successful Refresh. Among names
// equal but for case, the first in the reply's order is found.
const CertRecord* CSSLCertView::FindRecord(const std::wstring& name) const {
  for (const CertRecord& r : m_records)
    if (SameName(r.name, name)) return &r;
  return nullptr;
}

void CSSLCertView::OnListClick() {
  States s{};
  s[kNewCertificate] = s[kNewRequest] = s[kImportNew] = true;
  bool setDefault = false;
  std::vector<int> rows = m_list.GetSelectedRows();
  const CertRecord* r = nullptr;
  // Commands on an entry need exactly one selected row; with none or several, r stays null and
  // only the three general commands remain.
  if (rows.size() == 1) r = FindRecord(m_list.GetItemText(rows[0], 0));
  if (r) {
    s[kViewDetails] = true;
    s[kExportKey] = true;
    if (IsCertificateType(r->type)) {
      s[kViewCertificate] = s[kExportCertificate] = true;
      // Offered for a server certificate that isn't the default yet; e-mail certificates and
      // requests don't qualify.
      setDefault = r->type == kCertServer && r->flag == 0;
    } else {
      // A signed certificate answers a request, so its import is offered on a request and not on a
      // finished certificate.
      s[kViewRequest] = s[kImportSigned] = s[kExportRequest] = true;
    }
  }
  SetStates(s, setDefault);
}

void CSSLCertView::OnPopup(int button) {
  const MenuDef* m = FindMenuTemplate(kMenuCertificates);
  const size_t index = button == kCtlCertNew      ? 0
                       : button == kCtlCertView   ? 1
                       : button == kCtlCertImport ? 2
                                                  : 3;
  if (!m || m->popups.size() <= index) return;
  // A copy, so that graying the items doesn't alter the shared menu template.
  std::vector<MenuItemDef> items = m->popups[index].popup;
  for (MenuItemDef& i : items)
    i.flags = IsCommandEnabled(i.id) ? (i.flags & ~kMenuGrayed) : (i.flags | kMenuGrayed);
  const CRect r = GetItemRect(button);
  const int cmd = TrackPopupMenu(items, this, r.left, r.bottom);
  // 0 means the menu was closed without a choice. The second test keeps a disabled command from
  // running whatever the menu returns.
  if (cmd && IsCommandEnabled(cmd)) DispatchCommand(cmd);
}

// result is a reference, so callers can nest the SendCertRequest call that fills it in the first
// argument: the body reads it after that call is done. kTextUnusable counts as success and shows
// no message.
bool CSSLCertView::Succeeded(TextOutcome outcome, const std::string& result) {
  switch (outcome) {
    case kTextNoReply: ErrorBox(kStrNoResponse); return false;
    case kTextRefused: ShowResultMessage(result); return false;
    case kTextSuccess:
    case kTextUnusable: return true;
  }
  return false;
}

// One path for certificates and requests: the flag sets the dialog's title and goes into the body,
// while the operation number is 10 for both. Cancelling sends nothing.
void CSSLCertView::OnNew(bool certificate) {
  CSSLCertNewDlg dlg;
  dlg.SetCertificateMode(certificate);
  if (dlg.DoModal() != IDOK) return;
  std::string result, reply;
  const std::wstring request = MakeCertCommand(10, NewCertBody(dlg.GetRecord(), certificate));
  if (Succeeded(SendCertRequest(result, request, reply), result)) Refresh();
}
void CSSLCertView::OnNewCertificate() { OnNew(true); }
void CSSLCertView::OnNewRequest() { OnNew(false); }

void CSSLCertView::ShowContentText(const std::wstring& name, int kindString,
                                   const std::string& content) {
  MessageBoxW(AnsiToWide(content), name + L"  " + LoadStringRes(kindString), MB_OK);
}

void CSSLCertView::OnViewRequest() {
  std::wstring name;
  if (!SelectedName(name)) return;
  std::string result, reply, content;
  if (!Succeeded(SendCertRequest(result, MakeCertCommand(13, name), reply), result)) return;
  if (CertReplyContent(reply, content)) ShowContentText(name, kStrRequest, content);
}

void CSSLCertView::RemoveViewingCopy() {
  if (!m_viewingFolder.empty()) RemovePrivateFolder(m_viewingFolder);
  // Clearing the name as well makes a later WriteViewingCopy create a new folder instead of
  // writing into the removed one.
  m_viewingFolder.clear();
  m_viewingCopy.clear();
}

bool CSSLCertView::WriteViewingCopy(const std::string& content) {
  // a private folder and a new name each time: nobody else can put a file in its place
  if (m_viewingFolder.empty() && !MakePrivateFolder(m_viewingFolder)) return false;
  std::wstring path;
  if (!WritePrivateFile(m_viewingFolder, L".crt", content, path)) return false;
  m_viewingCopy = path;
  return true;
}

void CSSLCertView::OnViewCertificate() {
  std::wstring name;
  if (!SelectedName(name)) return;
  std::string result, reply, content;
  if (!Succeeded(SendCertRequest(result, MakeCertCommand(13, name), reply), result)) return;
  CertReplyContent(reply, content);
  // The order matters: m_viewingCopy names the new file only once WriteViewingCopy has succeeded,
  // and opening it otherwise would show an earlier certificate. If either step fails, the text
  // appears in a message box instead.
  if (!WriteViewingCopy(content) || !ShellOpen(m_viewingCopy))
    ShowContentText(name, kStrCertificate, content);
}

// Also reached by double click and by Return in the list. A certificate is fetched from the server
// and opened as a file; a request is shown part by part from the record already held, without
// asking the server.
void CSSLCertView::OnViewDetails() {
  std::wstring name;
  if (!SelectedName(name)) return;
  const CertRecord* r = FindRecord(name);
  if (!r) return;
  if (IsCertificateType(r->type)) {
    OnViewCertificate();
    return;
  }
  CSSLCertDetailDlg dlg;
  dlg.SetData(false, r->name, r->issuer, r->subject);
  dlg.DoModal();
}

std::wstring CertExportFileName(const std::wstring& name, const std::wstring& extension) {
  const std::wstring base = FileNameFromText(name);
  // An empty base gives an empty proposal instead of a bare extension such as ".crt".
  return base.empty() ? std::wstring() : base + L"." + extension;
}

// exportType is 0 for a request, 1 for a certificate and 2 for a private key. The content is
// fetched before the file name is asked for, so a refused request never opens the save dialog.
void CSSLCertView::OnExport(int exportType, const wchar_t* extension, const wchar_t* filter) {
  std::wstring name;
  if (!SelectedName(name)) return;
  std::string result, reply, content;
  if (!Succeeded(SendCertRequest(result, MakeCertCommand(20, ExportCertBody(exportType, name)),
                                 reply),
                 result))
    return;
  CertReplyContent(reply, content);
  std::optional<std::wstring> path =
      AskSaveFileName(L"", filter, CertExportFileName(name, extension));
  if (!path) return;
  std::wstring target = *path;
  const size_t slash = target.find_last_of(L'/');
  // The search for a dot starts after the last slash, so a dot in a folder name doesn't count:
  // "/home/a.b/site" becomes "/home/a.b/site.crt". A file name that already contains a dot stays
  // as typed.
  if (target.find(L'.', slash == std::wstring::npos ? 0 : slash + 1) == std::wstring::npos)
    target += std::wstring(L".") + extension;
  // a private key is readable by its owner only
  if (!WriteFileReplacing(target, content,
                          exportType == 2 ? FileAccess::Private : FileAccess::Shared))
    ErrorBox(kStrCannotOpenFile);
}
void CSSLCertView::OnExportCertificate() {
  OnExport(1, L"crt", L"Certificate Files (*.crt)|*.crt||");
}
void CSSLCertView::OnExportRequest() { OnExport(0, L"csr", L"Request Files (*.csr)|*.csr||"); }
void CSSLCertView::OnExportPrivateKey() {
  OnExport(2, L"key", L"Private Key Files (*.key)|*.key||");
}

void CSSLCertView::OnRemove() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // The list may report rows in any order; sorting sends the names in the order shown.
  std::sort(rows.begin(), rows.end());
  std::vector<std::wstring> names;
  for (int r : rows) names.push_back(m_list.GetItemText(r, 0));
  std::string result, reply;
  if (ChangeAccepted(SendCertRequest(result, MakeCertCommand(11, RemoveCertBody(names)), reply),
                     result))
    Refresh();
}

void CSSLCertView::OnSetDefault() {
  std::wstring name;
  if (!SelectedName(name)) return;
  std::string result, reply;
  if (!Succeeded(SendCertRequest(result, MakeCertCommand(18, name), reply), result)) return;
  InfoBox(kStrSslSetupDone);
  // Reloads the flags, so the default mark moves to the chosen certificate and its button state is
  // worked out anew.
  Refresh();
}

void CSSLCertView::OnImportNewCertificate() {
  CSSLCertImportDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  std::string cert, key;
  // Both files are read before anything is sent, so an unreadable one ends the import with the
  // server unchanged.
  if (!ReadWholeFile(dlg.m_certPath, cert) || !ReadWholeFile(dlg.m_keyPath, key)) {
    ErrorBox(kStrCannotOpenFile);
    return;
  }
  // The name is looked up in the records of the last Refresh, without asking the server. The
  // question appears only when the name is there, and anything but OK drops the import.
  if (FindRecord(dlg.m_name) &&
      AfxMessageBox(kStrCertExists, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    return;
  std::string result, reply;
  const std::wstring request =
      MakeCertCommand(19, ImportNewCertBody(dlg.m_kind, cert, key, dlg.m_name));
  if (Succeeded(SendCertRequest(result, request, reply), result)) Refresh();
}

// Uses operation 19 like the import of a new certificate, but with the selected entry's name and
// no key file; the body tells the two apart.
void CSSLCertView::OnImportSignedCertificate() {
  std::wstring name;
  if (!SelectedName(name)) return;
  std::optional<std::wstring> path = AskOpenFileName(
      L"", L"Certificate Files (*.crt)|*.crt|Certificate Files (*.cer)|*.cer||");
  if (!path) return;
  std::string cert;
  if (!ReadWholeFile(*path, cert)) {
    ErrorBox(kStrCannotOpenFile);
    return;
  }
  std::string result, reply;
  if (Succeeded(SendCertRequest(result, MakeCertCommand(19, ImportSignedCertBody(name, cert)),
                                reply),
                result))
    Refresh();
}

void CSSLCertView::OnSslOptions() {
  std::string result, reply;
  // the command line alone, without taking the controls' values
  if (!Succeeded(SendCertRequest(result, CertCommandText(12), reply), result)) return;
  // o is edited in place and sent back whole, so whatever the dialog doesn't show returns to the
  // server as it was read.
  SslOptions o = ReadSslOptions(reply);
  CSSLCertSetup dlg;
  dlg.m_ssl3 = o.ssl3;
  dlg.m_tls1 = o.tls1;
  dlg.m_tls11 = o.tls11;
  dlg.m_tls12 = o.tls12;
  dlg.m_tls13 = o.tls13;
  dlg.m_cipher = o.cipher;
  // Cancelling sends nothing, so the server keeps its options.
  if (dlg.DoModal() != IDOK) return;
  o.ssl3 = dlg.m_ssl3;
  o.tls1 = dlg.m_tls1;
  o.tls11 = dlg.m_tls11;
  o.tls12 = dlg.m_tls12;
  o.tls13 = dlg.m_tls13;
  o.cipher = dlg.m_cipher;
  if (ChangeAccepted(SendCertRequest(result, MakeCommand(128, 14, SslOptionsBody(o)), reply),
                     result))
    InfoBox(kStrSslSetupDone);
}

// True means the key is used up here. The list's own key handler calls this too, after ending a
// pending click.
bool CSSLCertView::PreTranslateMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN) {
    if (msg.wParam == kVkEscape) return true;
    // Return opens the details only while the list has the focus; elsewhere it goes on to its
    // usual handling.
    if (msg.wParam == kVkReturn && m_list.HasFocus()) {
      OnViewDetails();
      return true;
    }
  } else if (msg.message == kCharMessage) {
    // These two change the selection but still return false, so the character goes on to its usual
    // handling as well.
    if (msg.wParam == kCharSelectAll)
      m_list.SelectAll();
    else if (msg.wParam == kVkTab)
      m_list.ClearSelection();
  }
  return false;
}
