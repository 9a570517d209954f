#include "admin/groups/ImportGroupSheet.h"

#include "admin/groups/GroupFileIds.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
#include "admin/groups/MemberFile.h"
#include "admin/shell/ImportText.h"
#include "admin/shell/SheetButtons.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

namespace {

void AddColumn(CListCtrl& list, int heading, int width) {
  list.InsertColumn(list.GetColumnCount(), LoadStringRes(heading), LVCFMT_LEFT, width);
}

void SortByFirstColumn(CListCtrl& list) {
  std::vector<std::wstring> keys;
  for (int i = 0; i < list.GetItemCount(); ++i) keys.push_back(list.GetItemText(i, 0));
  list.SortItems([&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
}

}  // namespace

bool CImportFilePage::OnInitDialog() {
  SetDlgItemText(kCtlImportPath, m_path);
  OnCommand(kCtlImportBrowse, [this] { OnBrowse(); });
  return true;
}

bool CImportFilePage::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return true;
}

void CImportFilePage::OnBrowse() {
  std::wstring filter = LoadStringRes(kStrMemberFilter);
  while (!filter.empty() && filter.back() == L'|') filter.pop_back();
  if (std::optional<std::wstring> path = AskOpenFileName(L"", filter)) {
    m_path = *path;
    SetDlgItemText(kCtlImportPath, m_path);
  }
}

int CImportFilePage::OnWizardNext() {
  m_path = GetDlgItemText(kCtlImportPath);
  if (m_path.empty()) {
    WarningBox(kStrImportFileEmpty);
    return -1;
  }
  return AcceptImportFile(m_path) ? 0 : -1;
}

CImportListPage::CImportListPage(int form, GroupImportKind kind)
    : CPropertyPage(form), m_kind(kind), m_list(*this, kCtlImportGroups) {}

bool CImportListPage::OnInitDialog() {
  AddColumn(m_list, kStrGroupAddress, 200);
  if (m_kind == GroupImportKind::kGroups) AddColumn(m_list, kStrGroupFullName, 150);
  AddColumn(m_list, kStrGroupMembers, 100);
  return true;
}

bool CImportListPage::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // another file chosen on the way back is read, not the first one imported
  const std::wstring path = m_file ? m_file->m_path : std::wstring();
  if (!m_read || path != m_readPath) {
    m_readPath = path;
    m_read = true;
    ReadFile();
    FillGroupList();
  }
  return true;
}

void CImportListPage::ReadFile() {
  m_groups.clear();
  std::string bytes;
  if (ReadImportText(m_readPath, bytes) != ImportRead::kRead) return;
  ReadImportFile(bytes, [this](const std::vector<std::wstring>& fields) {
    m_kind == GroupImportKind::kGroups ? ParseGroupLine(fields, m_scope, m_groups)
                                       : ParseMemberLine(fields, m_scope, m_groups);
  });
}

void CImportListPage::FillGroupList() {
  if (!m_list.IsValid()) return;
  m_list.DeleteAllItems();
  for (const GroupRecord& g : m_groups) {
    int row = m_list.InsertItem(m_list.GetItemCount(), GroupAddress(g, m_scope.primaryDomain));
    int column = 1;
    if (m_kind == GroupImportKind::kGroups) m_list.SetItemText(row, column++, g.fullname);
    m_list.SetItemText(row, column, std::to_wstring(CountMembers(g.memberlist)));
  }
  SortByFirstColumn(m_list);
}

CImportResultPage::CImportResultPage(int form, GroupImportKind kind)
    : CPropertyPage(form), m_kind(kind), m_results(*this, kCtlImportResults) {}

bool CImportResultPage::OnInitDialog() {
  AddColumn(m_results, kStrImportMailbox, 200);
  AddColumn(m_results, kStrImportResult, 200);
  return true;
}

bool CImportResultPage::OnSetActive() {
  CPropertySheet* sheet = GetSheet();
  sheet->SetWizardButtons(PSWIZB_FINISH);
  sheet->EnableItem(IDCANCEL, false);
  m_results.DeleteAllItems();
  {
    CWaitCursor wait;
    const std::vector<GroupRecord> groups = m_list ? m_list->m_groups : std::vector<GroupRecord>();
    DomainCaches none;
    m_rows = RunGroupImport(m_kind, groups, m_caches ? *m_caches : none, m_primary);
  }
  for (const GroupImportResult& r : m_rows) {
    int row = m_results.InsertItem(m_results.GetItemCount(), r.address);
    m_results.SetItemText(row, 1, LoadStringRes(r.message));
  }
  SortByFirstColumn(m_results);
  return true;
}

CImportGroupPage1::CImportGroupPage1() : CImportFilePage(kFormImportGroupFile) {}
CImportGroupPage2::CImportGroupPage2()
    : CImportListPage(kFormImportGroupList, GroupImportKind::kGroups) {}
CImportGroupPage3::CImportGroupPage3()
    : CImportResultPage(kFormImportGroupResult, GroupImportKind::kGroups) {}
CImportGroupMemberPage1::CImportGroupMemberPage1() : CImportFilePage(kFormImportMemberFile) {}
CImportGroupMemberPage2::CImportGroupMemberPage2()
    : CImportListPage(kFormImportMemberList, GroupImportKind::kMembers) {}
CImportGroupMemberPage3::CImportGroupMemberPage3()
    : CImportResultPage(kFormImportMemberResult, GroupImportKind::kMembers) {}

template <class P1, class P2, class P3>
CImportSheet<P1, P2, P3>::CImportSheet(int caption, CWnd* parent)
    : CPropertySheet(LoadStringRes(caption), parent) {
  AddPage(&m_page1);
  AddPage(&m_page2);
  AddPage(&m_page3);
  m_page2.m_file = &m_page1;
  m_page3.m_list = &m_page2;
  SetWizardMode();
}

template <class P1, class P2, class P3>
bool CImportSheet<P1, P2, P3>::OnInitDialog() {
  InitAccountSheetButtons(*this);
  return true;
}

CImportGroupSheet::CImportGroupSheet(CWnd* parent) : CImportSheet(kStrImportGroupsCaption, parent) {}
CImportGroupMemberSheet::CImportGroupMemberSheet(CWnd* parent)
    : CImportSheet(kStrImportMembersCaption, parent) {}

template class CImportSheet<CImportGroupPage1, CImportGroupPage2, CImportGroupPage3>;
template class CImportSheet<CImportGroupMemberPage1, CImportGroupMemberPage2,
                            CImportGroupMemberPage3>;
