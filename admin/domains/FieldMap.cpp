#include "admin/domains/FieldMap.h"

#include <algorithm>

#include "admin/domains/DomainIds.h"
#include "shared/util/StringHelpers.h"

std::vector<FieldMapEntry> FieldMapEntries() {
  const std::pair<const wchar_t*, int> fields[] = {
      {L"name", kStrFieldUserName},           {L"password", kStrFieldPassword},
      {L"fullname", kStrFieldFullName},       {L"description", kStrFieldDescription},
      {L"mobile", kStrFieldMobile},           {L"company", kStrFieldCompany},
      {L"department", kStrFieldDepartment},   {L"jobtitle", kStrFieldJobTitle},
      {L"office", kStrFieldOffice},           {L"officephone", kStrFieldOfficePhone},
      {L"homeaddress", kStrFieldHomeAddress}, {L"homephone", kStrFieldHomePhone}};
  std::vector<FieldMapEntry> out;
  for (auto [field, label] : fields) out.push_back(FieldMapEntry{field, label, false, {}});
  return out;
}

void ParseFieldMap(const std::wstring& map, std::vector<FieldMapEntry>& entries) {
  std::vector<std::wstring> pairs;
  SplitText(map, L';', pairs, true);
  for (const auto& p : pairs) {
    std::size_t colon = p.find(L':');
    if (colon == std::wstring::npos || colon == 0 || colon + 1 == p.size()) continue;
    std::wstring field = p.substr(0, colon);
    for (auto& e : entries)
      if (e.field == field) {
        e.on = true;
        e.attribute = p.substr(colon + 1);
      }
  }
}

std::wstring BuildFieldMap(const std::vector<FieldMapEntry>& entries) {
  std::vector<const FieldMapEntry*> sorted;
  for (const auto& e : entries)
    if (e.on && !e.attribute.empty()) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(),
            [](const FieldMapEntry* a, const FieldMapEntry* b) { return a->field < b->field; });
  std::wstring out;
  for (const auto* e : sorted) {
    if (!out.empty()) out += L';';
    out += e->field + L':' + e->attribute;
  }
  return out;
}

bool FieldMapHasName(const std::wstring& map) {
  auto entries = FieldMapEntries();
  ParseFieldMap(map, entries);
  return entries.front().on && !entries.front().attribute.empty();
}

// ---- the whole map -------------------------------------------------------------------------

CDomainSyncLdapFieldDlg::CDomainSyncLdapFieldDlg()
    : CDialog(kFormImportFields), m_list(*this, kCtlImportFieldsList) {
  m_list.OnCheckChanged([this](int row) { OnItemChangedFieldList(row); });
  m_list.OnDblClick([this](int) { OnDblclkFieldList(); });
}

bool CDomainSyncLdapFieldDlg::OnInitDialog() {
  m_entries = FieldMapEntries();
  m_list.InsertColumn(0, LoadStringRes(kStrColMailboxField), LVCFMT_LEFT, 150);
  m_list.InsertColumn(1, LoadStringRes(kStrColImportField), LVCFMT_LEFT, 150);
  ParseFieldMap(m_map, m_entries);
  FillFieldList();
  return true;
}

void CDomainSyncLdapFieldDlg::FillFieldList() {
  m_filling = true;
  m_list.DeleteAllItems();
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const auto& e = m_entries[i];
    int row = m_list.InsertItem(int(i), LoadStringRes(e.label));
    m_list.SetItemText(row, 1, e.attribute);
    m_list.SetCheck(row, e.on && !e.attribute.empty());
  }
  m_filling = false;
}

void CDomainSyncLdapFieldDlg::OnItemChangedFieldList(int row) {
  if (m_filling || row < 0) return;
  std::wstring label = m_list.GetItemText(row, 0);
  for (auto& e : m_entries)
    if (LoadStringRes(e.label) == label) e.on = m_list.GetCheck(row);
}

void CDomainSyncLdapFieldDlg::OnDblclkFieldList() {
  int row = m_list.GetSelectionMark();
  if (row < 0) return;
  std::wstring label = m_list.GetItemText(row, 0);
  for (auto& e : m_entries) {
    if (LoadStringRes(e.label) != label) continue;
    CSyncUserFieldSetDlg dlg;
    dlg.m_attributes = m_attributes;
    dlg.m_label = label;
    dlg.m_attribute = e.attribute;
    dlg.m_enabled = e.on ? 1 : 0;
    if (dlg.DoModal() == IDOK) {
      e.attribute = dlg.m_attribute;
      e.on = dlg.m_enabled != 0;
      FillFieldList();
    }
    return;
  }
}

void CDomainSyncLdapFieldDlg::OnOK() {
  const FieldMapEntry& name = m_entries.front();
  if (!name.on || name.attribute.empty()) {
    WarningBox(kStrFieldMapNoName);
    return;
  }
  m_map = BuildFieldMap(m_entries);
  EndDialog(IDOK);
}

// ---- one row -------------------------------------------------------------------------------

CSyncUserFieldSetDlg::CSyncUserFieldSetDlg() : CDialog(kFormSelectField) {}

bool CSyncUserFieldSetDlg::OnInitDialog() {
  ComboResetContent(kCtlSelectFieldAttribute);
  for (const auto& a : m_attributes) ComboAddString(kCtlSelectFieldAttribute, a);
  SetDlgItemText(kCtlSelectFieldLabel, m_label);
  int index = -1;
  for (int i = 0; i < ComboGetCount(kCtlSelectFieldAttribute); ++i)
    if (ComboGetText(kCtlSelectFieldAttribute, i) == m_attribute) index = i;
  if (index >= 0) ComboSetCurSel(kCtlSelectFieldAttribute, index);
  SetDlgItemText(kCtlSelectFieldAttribute, m_attribute);
  CheckDlgButton(kCtlSelectFieldEnabled, m_enabled != 0);
  return true;
}

void CSyncUserFieldSetDlg::OnOK() {
  m_attribute = GetDlgItemText(kCtlSelectFieldAttribute);
  m_enabled = IsDlgButtonChecked(kCtlSelectFieldEnabled) ? 1 : 0;
  EndDialog(IDOK);
}
