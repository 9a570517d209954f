#include "admin/groups/LDAPUserImportSheet.h"

#include "admin/groups/ContactFields.h"
#include "admin/groups/ContactFileIds.h"
#include "admin/groups/LDAPUserImportIds.h"
#include "admin/groups/MemberFile.h"
#include "admin/shell/ImportText.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

namespace {

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  return ReadImportText(path, bytes) == ImportRead::kRead;
}

std::vector<std::wstring> FieldNames() {
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < kContactFieldCount; ++i)
    names.push_back(LoadStringRes(ContactFields()[i].name));
  return names;
}

}  // namespace

// ---- Select File ---------------------------------------------------------------------------

CLDAPUserImportPage1::CLDAPUserImportPage1() : CPropertyPage(kFormContactImportFile) {}

bool CLDAPUserImportPage1::OnInitDialog() {
  auto* sheet = dynamic_cast<CLDAPUserImportSheet*>(GetSheet());
  if (sheet) SetDlgItemText(kCtlContactImportPath, sheet->m_path);
  OnCommand(kCtlContactImportBrowse, [this] { OnBrowse(); });
  return true;
}

bool CLDAPUserImportPage1::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

void CLDAPUserImportPage1::OnBrowse() {
  std::wstring filter = LoadStringRes(kStrContactImportFilter);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  if (std::optional<std::wstring> path = AskOpenFileName(L"", filter))
    SetDlgItemText(kCtlContactImportPath, *path);
}

int CLDAPUserImportPage1::OnWizardNext() {
  std::wstring path = GetDlgItemText(kCtlContactImportPath);
  if (path.size() > 256) path.resize(256);
  if (path.empty()) {
    WarningBox(kStrContactImportFileEmpty);
    return -1;
  }
  if (!AcceptImportFile(path)) return -1;
  dynamic_cast<CLDAPUserImportSheet&>(*GetSheet()).m_path = path;
  return 0;
}

// ---- Field Map -----------------------------------------------------------------------------

CLDAPUserImportPage20::CLDAPUserImportPage20()
    : CPropertyPage(kFormContactImportMap), m_list(*this, kCtlContactImportMap) {}

CLDAPUserImportSheet& CLDAPUserImportPage20::Sheet() const {
  return dynamic_cast<CLDAPUserImportSheet&>(*GetSheet());
}

bool CLDAPUserImportPage20::OnInitDialog() {
  m_list.SetSingleSelection(true);
  m_list.InsertColumn(0, L"", LVCFMT_LEFT, 32);
  m_list.InsertColumn(1, LoadStringRes(kStrContactImportField), LVCFMT_LEFT, 160);
  m_list.InsertColumn(2, LoadStringRes(kStrContactField), LVCFMT_LEFT, 160);
  m_list.SetHeaderImageStrip(kImageContactMapHeader);
  m_list.SetHeaderImage(0, 1);
  m_list.SetHeaderImage(1, 0);
  m_list.SetHeaderImage(2, 0);
  return true;
}

bool CLDAPUserImportPage20::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // read again each time: another file may have been chosen on the way back
  ReadHeader();
  FillMapList();
  return true;
}

bool CLDAPUserImportPage20::ReadHeader() {
  CLDAPUserImportSheet& sheet = Sheet();
  sheet.m_importNames.clear();
  sheet.m_utf8 = false;
  std::string bytes;
  if (!ReadWholeFile(sheet.m_path, bytes)) return false;
  ContactHeader head = ::ReadHeader(bytes);
  sheet.m_utf8 = head.utf8;
  sheet.m_importNames = std::move(head.names);
  return true;
}

void CLDAPUserImportPage20::FillMapList() {
  CLDAPUserImportSheet& sheet = Sheet();
  m_list.DeleteAllItems();
  ContactHeader head{sheet.m_utf8, sheet.m_importNames};
  const std::vector<std::wstring> names = FieldNames();
  for (const ContactMapRow& r : ::FillMapList(head)) {
    int row = m_list.InsertItem(m_list.GetItemCount(), L"");
    m_list.SetCheck(row, r.checked);
    m_list.SetItemText(row, 1, r.importName);
    m_list.SetCellChoices(row, 2, names, r.field, 10);
  }
}

int CLDAPUserImportPage20::OnWizardNext() {
  CLDAPUserImportSheet& sheet = Sheet();
  std::vector<ContactMapRow> rows;
  for (int r = 0; r < m_list.GetItemCount(); ++r)
    rows.push_back({m_list.GetItemText(r, 1), m_list.GetCheck(r), m_list.GetCellChoice(r, 2)});
  sheet.m_flags.clear();
  for (const ContactMapRow& r : rows) sheet.m_flags.push_back(r.checked ? 1 : 0);
  sheet.m_map = ColumnMap(rows);
  if (!IsMapAccepted(rows)) {
    AfxMessageBox(kStrContactMapRefused, MB_OK);
    return -1;
  }
  CWaitCursor wait;
  sheet.ReadDataFile();
  return 0;
}

// ---- Contact List and Result ---------------------------------------------------------------

CLDAPUserContactPage::CLDAPUserContactPage(int form)
    : CPropertyPage(form), m_list(*this, kCtlContactImportContacts) {}

CLDAPUserImportSheet& CLDAPUserContactPage::Sheet() const {
  return dynamic_cast<CLDAPUserImportSheet&>(*GetSheet());
}

bool CLDAPUserContactPage::OnInitDialog() {
  m_list.SetSingleSelection(true);
  m_list.SetImageStrip(kImageContactNodes);
  for (std::size_t i = 0; i < kContactFieldCount; ++i)
    m_list.InsertColumn(int(i), LoadStringRes(ContactFields()[i].name), LVCFMT_LEFT,
                        i == 0 ? 100 : 120);
  return true;
}

void CLDAPUserContactPage::Fill(const std::vector<ContactRecord>& contacts) {
  m_list.DeleteAllItems();
  const ContactField* fields = ContactFields();
  for (const ContactRecord& c : contacts) {
    int row = m_list.InsertItem(m_list.GetItemCount(), c.sn.empty() ? c.cn : c.sn);
    for (std::size_t i = 1; i < kContactFieldCount; ++i)
      m_list.SetItemText(row, int(i), c.*fields[i].member);
    m_list.SetItemImage(row, c.type == 0 ? kImageContactInternal : kImageContactOutside);
  }
  // the list keeps its rows in the order of their first cell
  std::vector<std::wstring> keys;
  for (int r = 0; r < m_list.GetItemCount(); ++r) keys.push_back(m_list.GetItemText(r, 0));
  m_list.SortItems([&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
}

CLDAPUserImportPage2::CLDAPUserImportPage2() : CLDAPUserContactPage(kFormContactImportList) {}

bool CLDAPUserImportPage2::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  Fill(Sheet().m_parsed);
  return true;
}

int CLDAPUserImportPage2::OnWizardNext() {
  CWaitCursor wait;
  Sheet().RunImport();
  return 0;
}

CLDAPUserImportPage3::CLDAPUserImportPage3() : CLDAPUserContactPage(kFormContactImportResult) {}

bool CLDAPUserImportPage3::OnSetActive() {
  CPropertySheet* sheet = GetSheet();
  // after the import the wizard can only be finished
  sheet->SetWizardButtons(PSWIZB_FINISH);
  sheet->EnableItem(IDCANCEL, false);
  sheet->EnableItem(ID_WIZBACK, false);
  sheet->EnableItem(ID_WIZNEXT, false);
  Fill(Sheet().m_imported);
  return true;
}

// ---- the sheet -----------------------------------------------------------------------------

CLDAPUserImportSheet::CLDAPUserImportSheet(const std::vector<std::wstring>& domains, CWnd* parent)
    : CPropertySheet(LoadStringRes(kStrContactImportCaption), parent), m_domains(domains) {
  AddPage(&m_page1);
  AddPage(&m_page20);
  AddPage(&m_page2);
  AddPage(&m_page3);
  SetWizardMode();
}

void CLDAPUserImportSheet::ReadDataFile() {
  m_parsed.clear();
  std::string bytes;
  if (!ReadWholeFile(m_path, bytes)) return;
  m_parsed = ::ReadDataFile(bytes, m_utf8, m_map, m_domains);
}

void CLDAPUserImportSheet::RunImport() { m_imported = ::RunImport(m_parsed); }
