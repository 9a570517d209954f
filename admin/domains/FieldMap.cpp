#include "admin/domains/FieldMap.h"

#include <algorithm>

#include "shared/util/StringHelpers.h"

std::vector<FieldMapEntry> FieldMapEntries() {
  const std::pair<const wchar_t*, int> fields[] = {
      {L"name", 382},         {L"password", 61675},     {L"fullname", 61676},
      {L"description", 383},  {L"mobile", 61678},       {L"company", 290},
      {L"department", 61680}, {L"jobtitle", 61681},     {L"office", 61682},
      {L"officephone", 61683}, {L"homeaddress", 61679}, {L"homephone", 61677}};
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

CDomainSyncLdapFieldDlg::CDomainSyncLdapFieldDlg() : CDialog(458), m_list(*this, 1264) {
  m_list.OnCheckChanged([this](int row) { OnItemChangedFieldList(row); });
  m_list.OnDblClick([this](int) { OnDblclkFieldList(); });
}

bool CDomainSyncLdapFieldDlg::OnInitDialog() {
  m_entries = FieldMapEntries();
  m_list.InsertColumn(0, LoadStringRes(61693), LVCFMT_LEFT, 150);
  m_list.InsertColumn(1, LoadStringRes(61692), LVCFMT_LEFT, 150);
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
    WarningBox(384);
    return;
  }
  m_map = BuildFieldMap(m_entries);
  EndDialog(IDOK);
}

// ---- one row -------------------------------------------------------------------------------

CSyncUserFieldSetDlg::CSyncUserFieldSetDlg() : CDialog(452) {}

bool CSyncUserFieldSetDlg::OnInitDialog() {
  ComboResetContent(2044);
  for (const auto& a : m_attributes) ComboAddString(2044, a);
  SetDlgItemText(2045, m_label);
  int index = -1;
  for (int i = 0; i < ComboGetCount(2044); ++i)
    if (ComboGetText(2044, i) == m_attribute) index = i;
  if (index >= 0) ComboSetCurSel(2044, index);
  SetDlgItemText(2044, m_attribute);
  CheckDlgButton(2137, m_enabled != 0);
  return true;
}

void CSyncUserFieldSetDlg::OnOK() {
  m_attribute = GetDlgItemText(2044);
  m_enabled = IsDlgButtonChecked(2137) ? 1 : 0;
  EndDialog(IDOK);
}
