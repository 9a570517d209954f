#include "admin/rules/RuleView.h"

#include <algorithm>

#include "admin/rules/RuleIds.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

CRuleListView::CRuleListView(RuleViewDesign design)
    : CRecordListView(design.form, {.list = design.list,
                                    .columns = design.columns,
                                    .image = design.node,
                                    .enterModifies = true}),
      m_design(std::move(design)) {
  OnCommand(m_design.add, [this] { OnAdd(); });
  OnCommand(m_design.modify, [this] { OnModify(); });
  OnCommand(m_design.remove, [this] { OnDelete(); });
  OnCommand(m_design.refresh, [this] { Refresh(); });
}

bool CRuleListView::Refresh() { return CRecordListView::Refresh(); }

void CRuleListView::BeforeRefresh() {
  if (CChildFrame* f = Frame()) m_primaryDomain = f->m_data.primaryDomain;
}

int CRuleListView::ReadList(std::string& result, std::vector<MailRuleRecord>& rows) {
  const int rc = GetMailRules(*m_design.kind, result, rows);
  if (rc == kListRead && IsDomainAdmin())
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](const MailRuleRecord& r) {
                                return !IsRuleInManagedDomains(r.mailboxes);
                              }),
               rows.end());
  return rc;
}

bool CRuleListView::CompareRecords(const MailRuleRecord& a, const MailRuleRecord& b) const {
  return MailRuleLess(a, b, SortChoice());
}

bool CRuleListView::ChangeSucceeded(int operation, const std::wstring& body,
                                    bool noResultRefreshes) {
  std::string result;
  const ReplyState state = SendRuleRequest(*m_design.kind, operation, body, result);
  return ReplyAccepted(state, result) && (state != ReplyState::NoResult || noResultRefreshes);
}

void CRuleListView::OnAdd() {
  std::unique_ptr<CRuleDialog> dlg = m_design.addDialog(this);
  if (dlg->DoModal() != IDOK) return;
  if (ChangeSucceeded(kRuleAdd, dlg->BuildRequestBody(), true)) Refresh();
}

void CRuleListView::OnModify() {
  const MailRuleRecord* row = ChosenRow();
  if (!row) return;
  const std::uint64_t id = row->id;
  std::string result, reply;
  // a failed read opens no dialog: OK would send a modify of rule 0
  if (!ReplyAccepted(SendRuleRequest(*m_design.kind, kRuleRead, RuleIdElement(*m_design.kind, id),
                                     result, &reply),
                     result))
    return;
  // nor does a rule a NUL took a field of: OK would write it back without it
  UnshowableBytes left;
  if (!PrepareAcceptedReply(reply, left, kStrSettingsUnshowable) ||
      ReportLeftOut(left, kStrSettingsUnshowable))
    return;
  std::unique_ptr<CRuleEditDialog> dlg = m_design.editDialog(this);
  dlg->ReadRule(reply);
  if (dlg->DoModal() != IDOK) return;
  if (ChangeSucceeded(kRuleModify, dlg->BuildRequestBody(), false)) Refresh();
}

void CRuleListView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  std::sort(rows.begin(), rows.end());
  std::vector<std::uint64_t> ids;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size())) ids.push_back(m_shown[size_t(r)].id);
  if (ChangeSucceeded(kRuleDelete, RuleDeleteBody(*m_design.kind, ids), false)) Refresh();
}

// ---- the two views ------------------------------------------------------------------------

CMailSignView::CMailSignView()
    : CRuleListView({&SignRuleKind(),
                     kNodeMailSign,
                     kFormMailSign,
                     kCtlSignList,
                     kCtlSignAdd,
                     kCtlSignModify,
                     kCtlSignDelete,
                     kCtlSignRefresh,
                     {{kStrColSignName, 150},
                      {kStrColSignBoxes, 250},
                      {kStrColSignA, 250},
                      {kStrColSignB, 250}},
                     &SortState(),
                     [](CWnd* p) { return std::make_unique<CMailSignAddDlg>(p); },
                     [](CWnd* p) { return std::make_unique<CMailSignEditDlg>(p); }}) {}

CMonitorView::CMonitorView()
    : CRuleListView({&MonitorRuleKind(),
                     kNodeMonitor,
                     kFormMonitor,
                     kCtlMonitorList,
                     kCtlMonitorAdd,
                     kCtlMonitorModify,
                     kCtlMonitorDelete,
                     kCtlMonitorRefresh,
                     {{kStrColMonitorName, 150},
                      {kStrColMonitorBoxes, 250},
                      {kStrColMonitorA, 250},
                      {kStrColMonitorB, 250}},
                     &SortState(),
                     [](CWnd* p) { return std::make_unique<CMonitorAddDlg>(p); },
                     [](CWnd* p) { return std::make_unique<CMonitorEditDlg>(p); }}) {}

ListSortState& CMailSignView::SortState() {
  static ListSortState state;
  return state;
}
ListSortState& CMonitorView::SortState() {
  static ListSortState state;
  return state;
}
