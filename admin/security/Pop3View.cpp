#include "admin/security/Pop3View.h"

#include <algorithm>

#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

namespace {

constexpr int kFieldIds[6] = {kCtlFieldTo,         kCtlFieldCc,         kCtlFieldDeliveredTo,
                              kCtlFieldReceived,   kCtlFieldEnvelopeTo, kCtlFieldUser};
constexpr int kAccountIcon = 5;

bool ByHeader(const Pop3Account& a) { return a.deliverytype == L"1"; }
bool ErrorDeliver(const Pop3Account& a) { return ByHeader(a) && a.errordeal == L"1"; }

int CompareNumbers(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

// ---- sorting and checks ---------------------------------------------------------------------

bool CompareAccounts(const Pop3AccountRecord& a, const Pop3AccountRecord& b,
                     const ListSortState& sort) {
  int c = 0;
  switch (sort.column) {
    case 1: c = CompareTextNoCase(a.host, b.host); break;
    case 2: c = CompareNumbers(std::uint32_t(a.enable), std::uint32_t(b.enable)); break;
    case 3: c = CompareNumbers(std::uint32_t(a.deliverytype), std::uint32_t(b.deliverytype)); break;
    default: c = CompareTextNoCase(a.username, b.username);
  }
  return sort.ascending ? c < 0 : c > 0;
}

const std::vector<Pop3Check>& Pop3OkChecks() {
  static const std::vector<Pop3Check> checks = {
      {kStrMailAddressEmpty,
       [](const Pop3Account& a) { return ErrorDeliver(a) && a.errordeliveryaddr.empty(); }},
      {kStrMailboxInvalid,
       [](const Pop3Account& a) {
         return ErrorDeliver(a) && !IsValidMailAddress(a.errordeliveryaddr);
       }},
      {kStrMailAddressEmpty,
       [](const Pop3Account& a) { return !ByHeader(a) && a.deliveryaddr.empty(); }},
      {kStrMailboxInvalid,
       [](const Pop3Account& a) { return !ByHeader(a) && !IsValidMailAddress(a.deliveryaddr); }},
      {kStrPop3HostEmpty, [](const Pop3Account& a) { return a.host.empty(); }},
      {kStrPop3AccountEmpty, [](const Pop3Account& a) { return a.username.empty(); }},
      {kStrHostInvalid,
       [](const Pop3Account& a) {
         return !IsValidHostName(a.host, true) && !IsValidIpAddress(a.host, true);
       }},
      {kStrAccountInvalid, [](const Pop3Account& a) { return !IsValidAccountChars(a.username); }},
      {kStrPortRange, [](const Pop3Account& a) { return !IsValidPortNumber(a.port); }},
  };
  return checks;
}

int FirstPop3Refusal(const Pop3Account& account) {
  for (const Pop3Check& c : Pop3OkChecks())
    if (c.fails(account)) return c.message;
  return 0;
}

// ---- the field picker -----------------------------------------------------------------------

CPop3DetailDlg::CPop3DetailDlg(std::wstring flags, std::wstring field)
    : CDialog(kFormPop3Fields), m_flags(std::move(flags)), m_field(std::move(field)) {
  for (int i = 0; i < 6; ++i) OnCommand(kFieldIds[i], [this, i] { OnToggleField(i); });
}

bool CPop3DetailDlg::OnInitDialog() {
  if (m_flags.size() < 4) {
    m_flags = L"111110";
  } else if (m_flags.size() < 6) {
    m_flags.resize(6, L'0');
    m_flags[4] = L'1';
    m_flags[5] = L'0';
  }
  for (int i = 0; i < 6; ++i) CheckDlgButton(kFieldIds[i], m_flags[size_t(i)] == L'1');
  SetItemLimitText(kCtlFieldUserName, kPop3UserFieldChars);
  SetDlgItemText(kCtlFieldUserName, m_field);
  return true;
}

void CPop3DetailDlg::OnToggleField(int index) {
  wchar_t& f = m_flags[size_t(index)];
  f = f == L'1' ? L'0' : L'1';
  CheckDlgButton(kFieldIds[index], f == L'1');
}

void CPop3DetailDlg::OnOK() {
  m_field = GetDlgItemText(kCtlFieldUserName);
  if (m_flags[5] == L'1' && m_field.empty()) {
    WarningBox(kStrUserFieldEmpty);
    return;
  }
  EndDialog(IDOK);
}

// ---- the add and modify dialogs -------------------------------------------------------------

CPop3AddDlg::CPop3AddDlg() : CPop3AddDlg(kFormPop3Add, false) { m_account = NewPop3Account(); }

CPop3AddDlg::CPop3AddDlg(int templateId, bool edit) : CDialog(templateId), m_edit(edit) {
  // each radio shares its row with a field, so the dialog keeps the pairs exclusive itself
  for (int id : {kCtlPop3DeliverTo, kCtlPop3DeliverByHeader})
    OnCommand(id, [this, id] {
      CheckRadioButton(kCtlPop3DeliverTo, kCtlPop3DeliverByHeader, id);
      OnDeliveryChoice();
    });
  OnCommand(kCtlPop3ErrorDiscard, [this] { OnErrorDiscard(); });
  OnCommand(kCtlPop3ErrorDeliver, [this] { OnErrorDeliver(); });
  OnCommand(kCtlPop3UseSsl, [this] { OnDefaultPort(); });
  OnCommand(kCtlPop3DefaultPort, [this] { OnDefaultPort(); });
  OnSelChange(kCtlPop3SizeUnit, [this] { OnSizeUnit(); });
  OnCommand(kCtlPop3SelectField, [this] { OnSelectField(); });
}

void CPop3AddDlg::FillControls() {
  const Pop3Account& a = m_account;
  SetDlgItemText(kCtlPop3Host, a.host);
  SetDlgItemText(kCtlPop3Port, a.port);
  SetDlgItemText(kCtlPop3User, a.username);
  SetDlgItemText(kCtlPop3Password, a.password);
  SetDlgItemText(kCtlPop3Timeout, a.timeout);
  SetDlgItemText(kCtlPop3MaxSize, a.maxsize);
  SetDlgItemText(kCtlPop3MaxTotal, a.maxtotal);
  SetDlgItemText(kCtlPop3DeliveryAddr, a.deliveryaddr);
  SetDlgItemText(kCtlPop3ErrorAddr, a.errordeliveryaddr);
  SetDlgItemText(kCtlPop3SaveDays, a.savedays);
  CheckDlgButton(kCtlPop3SaveCopy, a.savecopy);
  CheckDlgButton(kCtlPop3Enable, a.enable);
  CheckDlgButton(kCtlPop3AutoReplace, a.autoreplace);
  CheckDlgButton(kCtlPop3UseSsl, a.usessl);
  CheckRadioButton(kCtlPop3DeliverTo, kCtlPop3DeliverByHeader,
                   ByHeader(a) ? kCtlPop3DeliverByHeader : kCtlPop3DeliverTo);
  const bool errorDeliver = a.errordeal == L"1";
  CheckDlgButton(kCtlPop3ErrorDiscard, !errorDeliver);
  CheckDlgButton(kCtlPop3ErrorDeliver, errorDeliver);
}

bool CPop3AddDlg::OnInitDialog() {
  const std::pair<int, int> limits[] = {
      {kCtlPop3Host, kPop3HostChars},         {kCtlPop3Port, kPop3PortChars},
      {kCtlPop3User, kPop3UserChars},         {kCtlPop3Password, kPop3PasswordChars},
      {kCtlPop3Timeout, kPop3TimeoutChars},   {kCtlPop3MaxTotal, kPop3MaxTotalChars},
      {kCtlPop3DeliveryAddr, kPop3AddrChars}, {kCtlPop3ErrorAddr, kPop3AddrChars},
      {kCtlPop3SaveDays, kPop3DaysChars}};
  for (auto [id, chars] : limits) SetItemLimitText(id, chars);
  FillControls();
  OnDeliveryChoice();
  for (int s : {kStrUnitMB, kStrUnitKB, kStrUnitB}) ComboAddString(kCtlPop3SizeUnit, LoadStringRes(s));
  ComboSetCurSel(kCtlPop3SizeUnit, m_account.sizeUnit);
  OnSizeUnit();
  return true;
}

void CPop3AddDlg::OnDeliveryChoice() {
  const bool byHeader = IsDlgButtonChecked(kCtlPop3DeliverByHeader);
  EnableItem(kCtlPop3DeliveryAddr, !byHeader);
  EnableItem(kCtlPop3ErrorDiscard, byHeader);
  EnableItem(kCtlPop3ErrorDeliver, byHeader);
  EnableItem(kCtlPop3AutoReplace, byHeader);
  EnableItem(kCtlPop3ErrorAddr, byHeader && IsDlgButtonChecked(kCtlPop3ErrorDeliver));
}

void CPop3AddDlg::OnErrorDiscard() {
  CheckDlgButton(kCtlPop3ErrorDiscard, true);
  CheckDlgButton(kCtlPop3ErrorDeliver, false);
  EnableItem(kCtlPop3ErrorAddr, false);
}

void CPop3AddDlg::OnErrorDeliver() {
  CheckDlgButton(kCtlPop3ErrorDiscard, false);
  CheckDlgButton(kCtlPop3ErrorDeliver, true);
  EnableItem(kCtlPop3ErrorAddr, true);
}

void CPop3AddDlg::OnDefaultPort() {
  m_account.usessl = IsDlgButtonChecked(kCtlPop3UseSsl);
  SetDlgItemText(kCtlPop3Port, m_account.usessl ? L"995" : L"110");
}

void CPop3AddDlg::OnSizeUnit() {
  int unit = ComboGetCurSel(kCtlPop3SizeUnit);
  if (unit < 0) unit = kUnitMB;
  m_account.sizeUnit = unit;
  const int digits = Pop3SizeDigits(unit);
  SetItemLimitText(kCtlPop3MaxSize, digits);
  std::wstring text = GetDlgItemText(kCtlPop3MaxSize);
  if (int(text.size()) > digits) SetDlgItemText(kCtlPop3MaxSize, text.substr(0, size_t(digits)));
}

void CPop3AddDlg::OnSelectField() {
  CPop3DetailDlg dlg(L"111110", L"");
  if (dlg.DoModal() != IDOK) return;
  m_account.parsefield = dlg.m_flags;
  m_account.userfield = dlg.m_field;
}

void CPop3AddDlg::TakeControls() {
  Pop3Account& a = m_account;
  a.host = GetDlgItemText(kCtlPop3Host);
  a.port = GetDlgItemText(kCtlPop3Port);
  a.username = GetDlgItemText(kCtlPop3User);
  a.password = GetDlgItemText(kCtlPop3Password);
  a.timeout = GetDlgItemText(kCtlPop3Timeout);
  a.maxsize = GetDlgItemText(kCtlPop3MaxSize);
  a.sizeUnit = std::max(0, ComboGetCurSel(kCtlPop3SizeUnit));
  a.maxtotal = GetDlgItemText(kCtlPop3MaxTotal);
  a.deliveryaddr = GetDlgItemText(kCtlPop3DeliveryAddr);
  a.errordeliveryaddr = GetDlgItemText(kCtlPop3ErrorAddr);
  a.savedays = GetDlgItemText(kCtlPop3SaveDays);
  a.savecopy = IsDlgButtonChecked(kCtlPop3SaveCopy);
  a.enable = IsDlgButtonChecked(kCtlPop3Enable);
  a.autoreplace = IsDlgButtonChecked(kCtlPop3AutoReplace);
  a.usessl = IsDlgButtonChecked(kCtlPop3UseSsl);
  if (IsDlgButtonChecked(kCtlPop3DeliverByHeader)) {
    a.deliverytype = L"1";
    a.errordeal = IsDlgButtonChecked(kCtlPop3ErrorDeliver) ? L"1" : L"0";
  } else {
    a.deliverytype = L"0";  // errordeal keeps its value
  }
}

void CPop3AddDlg::OnOK() {
  TakeControls();
  if (int refusal = FirstPop3Refusal(m_account)) {
    WarningBox(refusal);
    return;
  }
  EndDialog(IDOK);
}

std::wstring CPop3AddDlg::BuildRequest() const { return Pop3Body(m_account, m_edit); }

CPop3EditDlg::CPop3EditDlg() : CPop3AddDlg(kFormPop3Edit, true) {}

void CPop3EditDlg::LoadFromReply(const std::string& reply, std::uint32_t pop3id) {
  m_account.pop3id = pop3id;
  LoadPop3Reply(reply, m_account);
}

void CPop3EditDlg::OnSelectField() {
  CPop3DetailDlg dlg(m_account.parsefield, m_account.userfield);
  if (dlg.DoModal() != IDOK) return;
  m_account.parsefield = dlg.m_flags;
  m_account.userfield = dlg.m_field;
}

// ---- the view -------------------------------------------------------------------------------

CPop3View::CPop3View()
    : CRecordListView(kFormPop3, {.list = kCtlPop3List,
                                  .columns = {{kStrPop3ColAccount, 250},
                                              {kStrPop3ColHost, 250},
                                              {kStrPop3ColStatus, 80},
                                              {kStrPop3ColDelivery, 250}},
                                  .image = kAccountIcon,
                                  .enterModifies = true}) {
  OnCommand(kCtlPop3Add, [this] { OnAdd(); });
  OnCommand(kCtlPop3Modify, [this] { OnModify(); });
  OnCommand(kCtlPop3Delete, [this] { OnDelete(); });
  OnCommand(kCtlPop3Import, [this] { OnImport(); });
  OnCommand(kCtlPop3Export, [this] { OnExport(); });
  OnCommand(kCtlPop3Refresh, [this] { Refresh(); });
}

ListSortState& CPop3View::SortState() {
  static ListSortState state;
  return state;
}

int CPop3View::ReadList(std::string& result, std::vector<Pop3AccountRecord>& rows) {
  std::string reply;
  const ListOutcome rc = GetPop3Accounts(result, rows, reply);
  if (rc == kListRead) {
    m_reply = std::move(reply);
    m_readAny = true;
  }
  return rc;
}

void CPop3View::SortRows(std::vector<Pop3AccountRecord>& rows, const ListSortState& s) const {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Pop3AccountRecord& a, const Pop3AccountRecord& b) {
                     return CompareAccounts(a, b, s);
                   });
}

std::wstring CPop3View::Cell(const Pop3AccountRecord& a, int column) const {
  switch (column) {
    case 0: return a.username;
    case 1: return a.host;
    case 2: return LoadStringRes(a.enable ? kStrPop3Enable : kStrPop3Disabled);
    case 3:
      return a.deliverytype == 0 ? StringWith(kStrPop3DeliverTo, a.deliveryaddr)
                                 : LoadStringRes(kStrPop3DeliverByHeader);
    default: return L"";
  }
}

void CPop3View::OnAdd() {
  CPop3AddDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  std::string result;
  AfterChangeRequest(AddPop3Account(result, dlg.BuildRequest()), result);
}

void CPop3View::OnModify() {
  const Pop3AccountRecord* row = ChosenRow();
  if (!row) return;
  const std::uint32_t id = row->pop3id;
  std::string result, reply;
  if (!RecordReadForChange(ReadPop3Account(result, id, reply), result)) return;
  CPop3EditDlg dlg;
  dlg.LoadFromReply(reply, id);
  if (dlg.DoModal() != IDOK) return;
  AfterChangeRequest(ModifyPop3Account(result, dlg.BuildRequest()), result);
}

void CPop3View::OnDelete() {
  DeleteChosenInOneRequest<std::uint32_t>(&Pop3AccountRecord::pop3id, DeletePop3Accounts);
}

void CPop3View::OnExport() {
  std::optional<std::wstring> path =
      AskSaveFileName(L"", LoadStringRes(kStrTextFileFilter), L"pop3.txt");
  if (!path) return;
  CWaitCursor wait;
  std::string text;
  // the file carries the stored passwords: only its owner may read it
  if (m_readAny) Pop3ExportText(m_reply, text);  // a list without "pop3" writes nothing
  if (!m_readAny || !WriteFileReplacing(*path, text, FileAccess::Private)) {
    AfxMessageBox(kStrExportFailed, MB_OK | MB_ICONWARNING);
    return;
  }
  AfxMessageBox(kStrExportDone, MB_OK | MB_ICONINFORMATION);
}

void CPop3View::OnImport() {
  std::optional<std::wstring> path = AskOpenFileName(L"", LoadStringRes(kStrTextFileFilter));
  if (!path) return;
  std::string text;
  const ImportRead read = ReadImportText(*path, text);
  if (read == ImportRead::kNotText) {
    ShowNotTextFile(*path);
    return;
  }
  CWaitCursor wait;
  if (read == ImportRead::kRead) {
    std::string result;
    // the replies are not examined: the refresh shows what the server holds
    for (const std::wstring& body : Pop3ImportBodies(text)) AddPop3Account(result, body);
  }
  Refresh();
}
