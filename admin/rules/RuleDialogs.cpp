#include "admin/rules/RuleDialogs.h"

#include <algorithm>

#include "admin/connection/DomainRequests.h"
#include "admin/rules/RuleIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/FilterConditionEditor.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/util/StringHelpers.h"

namespace {

constexpr int kInputLen = 128, kNameLen = 64, kDomainLen = 128;

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && CompareAnsiNoCase(a, b) == 0;
}

RuleDialogDesign SignDesign(bool add, ListSortState& sort) {
  return {&SignRuleKind(),
          add,
          add ? kFormSignAdd : kFormSignEdit,
          kCtlSignName,
          {kCtlSignSend, kCtlSignReceive, kCtlSignNotify},
          {{kCtlSignBoxes, kCtlSignBoxesAdd, kCtlSignBoxesRemove},
           {kCtlSignListA, kCtlSignListAAdd, kCtlSignListARemove},
           {kCtlSignListB, kCtlSignListBAdd, kCtlSignListBRemove}},
          kStrSignListsEmpty,
          &sort};
}

RuleDialogDesign MonitorDesign(bool add, ListSortState& sort) {
  return {&MonitorRuleKind(),
          add,
          add ? kFormMonitorAdd : kFormMonitorEdit,
          kCtlMonitorName,
          {kCtlMonitorLocal, kCtlMonitorRemote, kCtlMonitorPrefix},
          {{kCtlMonitorBoxes, kCtlMonitorBoxesAdd, kCtlMonitorBoxesRemove},
           {kCtlMonitorListA, kCtlMonitorListAAdd, kCtlMonitorListARemove},
           {kCtlMonitorListB, kCtlMonitorListBAdd, kCtlMonitorListBRemove}},
          kStrMonitorListsEmpty,
          &sort};
}

}  // namespace

CRuleDialog::CRuleDialog(const RuleDialogDesign& design, CWnd* parent)
    : CDialog(design.form, parent), m_design(design), m_picker(*this, kCtlRulePicker) {
  m_data = NewRuleData(*design.kind);
  const RuleListControls* l = m_design.lists;
  OnCommand(l[kMailboxes].add, [this] { OnAddToMailboxes(); });
  OnCommand(l[kManagersA].add, [this] { OnAddToManagersA(); });
  OnCommand(l[kManagersB].add, [this] { OnAddToManagersB(); });
  OnCommand(l[kMailboxes].remove, [this] { OnRemoveMailboxes(); });
  OnCommand(l[kManagersA].remove, [this] { OnRemoveManagersA(); });
  OnCommand(l[kManagersB].remove, [this] { OnRemoveManagersB(); });
  OnCommand(kCtlRuleAdvance, [this] { OnAdvance(); });
  OnSelChange(kCtlRuleDomain, [this] { FillPicker(); });
}

bool CRuleDialog::OnInitDialog() {
  SetItemLimitText(kCtlRuleInput, kInputLen);
  SetItemLimitText(m_design.nameEdit, kNameLen);
  ShowMembers();
  static const int kHeadings[] = {kStrPickName, kStrPickFullName, kStrPickCompany,
                                  kStrPickDepartment};
  for (int i = 0; i < 4; ++i) m_picker.InsertColumn(i, LoadStringRes(kHeadings[i]), LVCFMT_LEFT, 100);
  m_picker.SetImageStrip(kNodeStrip);
  m_picker.SetOwnerData([this](int r, int c) { return OnPickerGetDispInfo(r, c); });
  m_picker.SetOwnerImage([this](int r) { return OnPickerImage(r); });
  m_picker.OnColumnClick([this](int c) { OnPickerColumnClick(c); });
  m_picker.OnFindItem([this](int s, const std::wstring& t) { return OnPickerFindItem(s, t); });
  TakeConnectionData();
  FillDomainCombo();
  FillPicker();
  return true;
}

bool CRuleEditDialog::OnInitDialog() {
  CRuleDialog::OnInitDialog();
  FillRuleLists();
  return true;
}

void CRuleDialog::ShowMembers() {
  SetDlgItemText(kCtlRuleInput, m_input);
  SetDlgItemText(m_design.nameEdit, m_data.name);
  for (int i = 0; i < 3; ++i) CheckDlgButton(m_design.switches[i], m_data.switches[i] != 0);
}

void CRuleDialog::ReadControls() {
  m_input = GetDlgItemText(kCtlRuleInput).substr(0, kInputLen);
  m_data.name = GetDlgItemText(m_design.nameEdit).substr(0, kNameLen);
  for (int i = 0; i < 3; ++i) m_data.switches[i] = IsDlgButtonChecked(m_design.switches[i]) ? 1 : 0;
}

bool CRuleDialog::TakeConnectionData() {
  CChildFrame* f = ActiveChildFrame();
  if (!f) return false;
  ConnectionAccess a = f->Access();
  m_primaryDomain = a.primaryDomain;
  m_adminType = a.adminType;
  m_managed = a.managedDomains;
  if (a.domainNames) m_domains = a.domainNames;
  if (a.caches) m_caches = a.caches;
  return true;
}

void CRuleDialog::FillDomainCombo() {
  ComboResetContent(kCtlRuleDomain);
  if (m_domains->empty()) {
    std::string result;
    GetDomainList(result, *m_domains);
  }
  std::vector<std::wstring> shown;
  for (const std::wstring& d : *m_domains) {
    if (m_adminType == kDomainAdmin &&
        std::none_of(m_managed.begin(), m_managed.end(),
                     [&](const std::wstring& m) { return EqualsNoCase(d, m); }))
      continue;
    shown.push_back(d);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareAnsiNoCase(a, b) < 0;
  });
  for (const std::wstring& d : shown) ComboAddString(kCtlRuleDomain, d);
  int selected = -1;
  if (m_adminType == kDomainAdmin) {
    selected = shown.empty() ? -1 : 0;
  } else {
    for (size_t i = 0; i < shown.size() && selected < 0; ++i)
      if (StartsWithNoCase(shown[i], m_primaryDomain)) selected = int(i);
  }
  ComboSetCurSel(kCtlRuleDomain, selected);
}

void CRuleDialog::FillPicker() {
  m_items.clear();
  const int sel = ComboGetCurSel(kCtlRuleDomain);
  const std::wstring domain =
      sel < 0 ? L"" : ComboGetText(kCtlRuleDomain, sel).substr(0, kDomainLen);
  const std::wstring key = EqualsNoCase(domain, m_primaryDomain) ? L"*" : domain;
  std::string result;
  if (!m_caches->departments.count(key))
    GetCachedDepartments(result, m_caches->departments, key);
  if (!m_caches->users.count(key)) GetCachedUsers(result, m_caches->users, key);
  if (!m_caches->groups.count(key)) GetCachedGroups(result, m_caches->groups, key);
  BuildRulePickerRows(&m_caches->users[key], &m_caches->groups[key],
                      &m_caches->departments[key], m_items);
  SortPicker();
}

void CRuleDialog::SortPicker() {
  SortRulePickerRows(m_items, *m_design.pickerSort);
  m_picker.SetItemCount(int(m_items.size()));
  m_picker.ClearSelection();
  UpdateSortArrows();
}

void CRuleDialog::UpdateSortArrows() {
  m_picker.SetSortArrow(m_design.pickerSort->column, m_design.pickerSort->ascending ? 1 : 0);
}

bool CRuleDialog::GetPickerItem(int row, PickerItem& item) const {
  if (row < 0 || row >= int(m_items.size())) return false;
  item = m_items[size_t(row)];
  return true;
}

std::wstring CRuleDialog::OnPickerGetDispInfo(int row, int column) const {
  if (row < 0 || row >= int(m_items.size())) return L"";
  return RulePickerCell(m_items[size_t(row)], column);
}

int CRuleDialog::OnPickerImage(int row) const {
  if (row < 0 || row >= int(m_items.size())) return -1;
  return m_items[size_t(row)].type == PickerItem::kGroup ? kImageGroup : kImageMailbox;
}

int CRuleDialog::OnPickerFindItem(int start, const std::wstring& text) const {
  return FindRowByPrefix(int(m_items.size()), start, text,
                         [this](int i) -> const std::wstring& { return m_items[size_t(i)].name; });
}

void CRuleDialog::OnPickerColumnClick(int column) {
  ListSortState& s = *m_design.pickerSort;
  if (column == s.column)
    s.ascending = !s.ascending;
  else
    s = {column, true};
  // the domain's stores are filled already: the rows they give are the ones shown
  SortPicker();
}

void CRuleDialog::ShowList(int which, int select) {
  const int id = m_design.lists[which].list;
  ComboResetContent(id);
  for (const std::wstring& e : m_lists[which].Entries()) ComboAddString(id, e);
  if (select >= 0) ListSetSel(id, select);
}

void CRuleDialog::AddTo(int which) {
  ReadControls();
  if (!m_input.empty()) {
    const std::wstring entry = TypedRuleEntry(m_input, m_primaryDomain);
    if (which == kMailboxes && m_adminType == kDomainAdmin && !EntryInDomains(entry, m_managed)) {
      ErrorBox(kStrNotManagedDomain);
      return;
    }
    m_lists[which].Add(entry);
    ShowList(which);
    m_input.clear();
    SetDlgItemText(kCtlRuleInput, m_input);
    SetItemFocus(kCtlRuleInput);
    return;
  }
  for (int row : m_picker.GetSelectedRows()) {
    PickerItem item;
    if (!GetPickerItem(row, item)) continue;
    if (which != kMailboxes && item.type == PickerItem::kGroup) continue;
    m_lists[which].Add(PickedRuleEntry(item, m_primaryDomain));
  }
  ShowList(which);
}

void CRuleDialog::RemoveFrom(int which) {
  const int id = m_design.lists[which].list;
  const std::vector<int> selected = ListGetSelItems(id);
  if (selected.empty()) return;
  // the focused entry: the last one selected
  const int next = m_lists[which].Remove(selected, selected.back());
  ShowList(which, next);
}

void CRuleDialog::FillRuleLists() {
  m_lists[kMailboxes].Load(m_data.mailboxes, m_primaryDomain);
  m_lists[kManagersA].Load(m_data.managersA, m_primaryDomain);
  m_lists[kManagersB].Load(m_data.managersB, m_primaryDomain);
  for (int i = 0; i < 3; ++i) ShowList(i);
}

void CRuleDialog::OnAdvance() {
  std::string filter = m_data.filter;
  if (EditFilterConditions(this, filter)) m_data.filter = filter;
}

void CRuleDialog::OnOK() {
  ReadControls();
  m_data.mailboxes = m_lists[kMailboxes].JoinText(m_primaryDomain);
  m_data.managersB = m_lists[kManagersB].JoinText(m_primaryDomain);
  m_data.managersA = m_lists[kManagersA].JoinText(m_primaryDomain);
  if (!m_data.mailboxes.empty() && (!m_data.managersA.empty() || !m_data.managersB.empty())) {
    EndDialog(IDOK);
    return;
  }
  WarningBox(m_design.emptyListsMessage);
}

std::wstring CRuleDialog::BuildRequestBody() {
  return BuildRuleBody(*m_design.kind, m_design.add, m_data);
}

// ---- the four classes ---------------------------------------------------------------------

CMailSignAddDlg::CMailSignAddDlg(CWnd* parent) : CRuleDialog(SignDesign(true, SortState()), parent) {}
CMailSignEditDlg::CMailSignEditDlg(CWnd* parent)
    : CRuleEditDialog(SignDesign(false, SortState()), parent) {}
CMonitorAddDlg::CMonitorAddDlg(CWnd* parent)
    : CRuleDialog(MonitorDesign(true, SortState()), parent) {}
CMonitorEditDlg::CMonitorEditDlg(CWnd* parent)
    : CRuleEditDialog(MonitorDesign(false, SortState()), parent) {}

#define RULE_SORT_STATE(Class)        \
  ListSortState& Class::SortState() { \
    static ListSortState state;       \
    return state;                     \
  }
RULE_SORT_STATE(CMailSignAddDlg)
RULE_SORT_STATE(CMailSignEditDlg)
RULE_SORT_STATE(CMonitorAddDlg)
RULE_SORT_STATE(CMonitorEditDlg)
#undef RULE_SORT_STATE
