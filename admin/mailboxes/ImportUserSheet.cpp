#include "admin/mailboxes/ImportUserSheet.h"

#include <chrono>
#include <thread>

#include "admin/mailboxes/MailboxImport.h"
#include "admin/mailboxes/MailboxImportIds.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "admin/shell/SheetButtons.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/PasswordStrength.h"

namespace {

wchar_t LowerAZ(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

std::wstring Filter(int id) {
  std::wstring filter = LoadStringRes(id);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  return filter;
}

// The first two lines, enough for the head.
bool ReadHead(const std::wstring& path, std::string& bytes) {
  return ReadImportHead(path, bytes, 2) == ImportRead::kRead;
}

const int kFileModes[] = {kStrModeFixed, kStrModeNt, kStrModeThirdParty, kStrModeRandom};

}  // namespace

// ---- page one -----------------------------------------------------------------------------

CImportUserPage1::CImportUserPage1() : CPropertyPage(kFormImportFile) {}

bool CImportUserPage1::OnInitDialog() {
  SetDlgItemText(kCtlMbxImportPath, m_path);
  OnCommand(kCtlMbxImportBrowse, [this] { OnBrowse(); });
  return true;
}

bool CImportUserPage1::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

void CImportUserPage1::OnBrowse() {
  if (std::optional<std::wstring> path = AskOpenFileName(L"", Filter(kStrMbxImportFilter))) {
    m_path = *path;
    SetDlgItemText(kCtlMbxImportPath, m_path);
  }
}

int CImportUserPage1::OnWizardNext() {
  m_path = GetDlgItemText(kCtlMbxImportPath);
  if (m_path.empty()) {
    WarningBox(kStrMbxImportPathEmpty);
    return -1;
  }
  return AcceptImportFile(m_path) ? 0 : -1;
}

// ---- page two -----------------------------------------------------------------------------

CImportUserPage2::CImportUserPage2()
    : CPropertyPage(kFormImportFieldMap), m_map(*this, kCtlMbxImportFieldMap) {}

bool CImportUserPage2::OnInitDialog() {
  for (int t : kFileModes) ComboAddString(kCtlMbxImportPasswordMode, LoadStringRes(t));
  ComboSetCurSel(kCtlMbxImportPasswordMode, m_mode);
  SetItemLimitText(kCtlMbxImportFixedPassword, 32);
  SetDlgItemText(kCtlMbxImportFixedPassword, m_fixedPassword);
  CheckDlgButton(kCtlMbxImportMigrate, m_migrate);
  CheckDlgButton(kCtlMbxImportCongratulate, m_congratulate);
  OnSelChange(kCtlMbxImportPasswordMode, [this] { OnPasswordModeChange(); });
  InitFieldMapColumns();
  OnPasswordModeChange();
  return true;
}

void CImportUserPage2::InitFieldMapColumns() {
  m_map.SetSingleSelection(true);
  m_map.InsertColumn(0, L"", LVCFMT_LEFT, 32);
  m_map.InsertColumn(1, LoadStringRes(kStrColImportField), LVCFMT_LEFT, 160);
  m_map.InsertColumn(2, LoadStringRes(kStrColMailboxField), LVCFMT_LEFT, 160);
  m_map.SetHeaderCheckBox(0);
  m_fieldNames = {L"--"};
  for (size_t i = 0; i < kImportFieldCount; ++i)
    m_fieldNames.push_back(LoadStringRes(ImportFields()[i].text));
}

bool CImportUserPage2::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  ReadHeader();
  FillFieldMap();
  FillDomainCombo(*this);
  return true;
}

void CImportUserPage2::ReadHeader() {
  m_columns.clear();
  m_utf8 = false;
  std::string head;
  if (!m_file || !ReadHead(m_file->m_path, head)) return;
  ImportHeader h = ReadImportHeader(head);
  m_utf8 = h.utf8;
  m_columns = std::move(h.names);
}

void CImportUserPage2::FillFieldMap() {
  m_map.DeleteAllItems();
  for (const FieldMapRow& r : FieldMapRows(m_columns)) {
    const int row = m_map.InsertItem(m_map.GetItemCount(), L"");
    m_map.SetCheck(row, r.ticked);
    m_map.SetItemText(row, 1, r.column);
    m_map.SetCellChoices(row, 2, m_fieldNames, r.choice, 10);
  }
}

void ImportDomainChoice::FillDomainCombo(CWnd& page) const {
  page.ComboResetContent(kCtlMbxImportDomain);
  for (const DomainRecord& d : m_domains) page.ComboAddString(kCtlMbxImportDomain, d.domain);
  page.ComboSetCurSel(kCtlMbxImportDomain, page.ComboFindString(kCtlMbxImportDomain, m_domain));
}

bool ImportDomainChoice::FindDomain(const std::wstring& name, DomainRecord& rec) const {
  rec.Clear();
  for (const DomainRecord& d : m_domains)
    if (SameNoCase(d.domain, name)) {
      rec = d;
      return true;
    }
  return false;
}

bool ImportDomainChoice::RefusesFixedPassword(const std::wstring& password) const {
  if (password.empty()) {
    WarningBox(kStrFixedPasswordEmpty);
    return true;
  }
  DomainRecord d;
  const bool found = FindDomain(m_domain, d);
  return RefuseFixedPassword(password, found ? &d : nullptr, m_domain, m_weakWords);
}

void CImportUserPage2::OnPasswordModeChange() {
  EnableItem(kCtlMbxImportFixedPassword, ComboGetCurSel(kCtlMbxImportPasswordMode) == 0);
}

bool RefuseFixedPassword(const std::wstring& password, const DomainRecord* domain,
                         const std::wstring& domainName, const std::vector<std::wstring>& weak) {
  bool strong = false;
  const int length = domain ? int(domain->pwdlength) : 6;
  const int result = CheckPasswordStrength(password, domain ? int(domain->pwdlevel) : 1,
                                           unsigned(length), L"", domainName, weak, strong);
  const std::pair<int, int> texts[] = {{2, kStrPwdLower}, {3, kStrPwdDigit}, {4, kStrPwdUpper},
                                       {5, kStrPwdSymbol}, {7, kStrPwdHasName}, {8, kStrPwdWeak}};
  if (result == 1) {
    std::wstring text = LoadStringRes(kStrPwdTooShort);
    if (size_t p = text.find(L"%d"); p != std::wstring::npos)
      text.replace(p, 2, std::to_wstring(length));
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return true;
  }
  for (auto [code, text] : texts)
    if (result == code) {
      WarningBox(text);
      return true;
    }
  return false;
}

int CImportUserPage2::OnWizardNext() {
  if (int sel = ComboGetCurSel(kCtlMbxImportDomain); sel >= 0)
    m_domain = ComboGetText(kCtlMbxImportDomain, sel);
  m_mode = ComboGetCurSel(kCtlMbxImportPasswordMode);
  m_fixedPassword = GetDlgItemText(kCtlMbxImportFixedPassword).substr(0, 32);
  m_migrate = IsDlgButtonChecked(kCtlMbxImportMigrate);
  m_congratulate = IsDlgButtonChecked(kCtlMbxImportCongratulate);
  if (m_mode == 0 && RefusesFixedPassword(m_fixedPassword)) return -1;
  std::vector<FieldMapRow> rows;
  const std::vector<std::wstring> choices = FieldMapChoices();
  for (int r = 0; r < m_map.GetItemCount(); ++r) {
    const std::wstring text = m_map.GetItemText(r, 2);
    FieldMapRow row{m_columns[size_t(r)], m_map.GetCheck(r), -1};
    for (size_t k = 1; k < choices.size(); ++k)
      if (SameNoCase(text, LoadStringRes(ImportFields()[k - 1].text))) row.choice = int(k);
    rows.push_back(row);
  }
  m_keys = ColumnKeys(rows);
  return 0;
}

// ---- the result pages ---------------------------------------------------------------------

CImportResultList::CImportResultList(int form) : CPropertyPage(form), m_list(*this, kCtlMbxImportResults) {}

bool CImportResultList::OnInitDialog() {
  m_list.InsertColumn(0, LoadStringRes(kStrColResultMailbox), LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, LoadStringRes(kStrColResult), LVCFMT_LEFT, 200);
  m_list.SetSingleSelection(false);
  return true;
}

bool CImportResultList::OnSetActive() {
  CPropertySheet* sheet = GetSheet();
  sheet->SetWizardButtons(PSWIZB_FINISH);
  for (int id : {int(IDCANCEL), int(ID_WIZNEXT), int(ID_WIZBACK)})
    if (sheet->HasItem(id)) sheet->EnableItem(id, false);
  if (!m_ran) SetTimer(1, 500);
  return true;
}

void CImportResultList::OnTimer(int id) {
  if (id != 1) return;
  KillTimer(1);
  if (m_ran) return;
  m_ran = true;
  RunImport();
}

void CImportResultList::AddRow(const std::wstring& address, int text) {
  const int row = m_list.InsertItem(m_list.GetItemCount(), address);
  m_list.SetItemText(row, 1, LoadStringRes(text));
  m_list.EnsureVisible(row);
  UpdateWindow();
  if (m_pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
}

void CImportResultList::OfferResultFile(const std::wstring& generated) {
  if (generated.empty()) return;
  if (AfxMessageBox(kStrSaveRandomPasswords, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  const std::string bytes = ImportResultFileBytes(generated);
  // the passwords exist nowhere else: ask again until saved or given up
  while (std::optional<std::wstring> path =
             AskSaveFileName(L"", L"Text Files (*.txt)|*.txt", L"import_result.txt")) {
    std::wstring target = *path;
    const size_t slash = target.find_last_of(L'/');
    if (target.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos)
      target += L".txt";
    if (WriteFileReplacing(WideToUtf8(target), bytes)) return;
    WarningBox(kStrExportFailed);
  }
}

CImportUserPage3::CImportUserPage3() : CImportResultList(kFormImportResult) {}

void CImportUserPage3::RunImport() {
  FileImportSettings s;
  if (m_map) {
    s.defaultDomain = m_map->m_domain;
    s.keys = m_map->m_keys;
    s.passwordMode = m_map->m_mode;
    s.fixedPassword = m_map->m_fixedPassword;
    s.migrate = m_map->m_migrate;
    s.congratulate = m_map->m_congratulate;
  }
  List().DeleteAllItems();
  CMailboxImportRun run(m_domains, m_primary);
  {
    CWaitCursor wait;
    std::string bytes;
    const std::wstring path = m_file ? m_file->m_path : std::wstring();
    if (ReadImportText(path, bytes) != ImportRead::kRead) {
      AddRow(path, kStrMbxImportFailed);
    } else {
      std::wstring address;
      ForEachImportLine(bytes, m_map && m_map->m_utf8, [&](const std::vector<std::wstring>& v) {
        const int text = run.ImportLine(s, v, address);
        AddRow(address, text);
      });
    }
    for (const ImportResultRow& r : run.UpdateEveryoneGroups()) AddRow(r.address, r.text);
  }
  OfferResultFile(run.GeneratedPasswords());
}

// ---- the sheet ----------------------------------------------------------------------------

CImportUserSheet::CImportUserSheet(int caption, CWnd* parent)
    : CMailboxImportSheet(LoadStringRes(caption), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
  AddPage(&m_page3);
  m_page2.m_file = &m_page1;
  m_page3.m_file = &m_page1;
  m_page3.m_map = &m_page2;
  SetWizardMode();
}

bool CMailboxImportSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  InitAccountSheetButtons(*this);
  return true;
}
