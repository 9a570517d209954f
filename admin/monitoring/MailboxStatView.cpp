#include "admin/monitoring/MailboxStatView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/DomainRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/connection/ResultMessage.h"
#include "admin/monitoring/MailboxStat.h"
#include "admin/monitoring/MailboxStatIds.h"
#include "admin/monitoring/MailboxStatSheet.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

constexpr std::time_t kPickableSeconds = 31536000;  // a year back
constexpr int kUsersImage = 37;
constexpr int kDetailTimeout = 120;

DateTimeValue LocalValue(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::wstring DayText(const DateTimeValue& d) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

RecordListLayout Layout() {
  RecordListLayout l;
  l.list = kCtlMailStatList;
  for (const MailboxStatColumn& c : MailboxStatColumns())
    l.columns.push_back({c.headerId, c.width});
  l.image = kUsersImage;
  l.enterModifies = true;  // Enter on the list opens the chosen mailbox
  l.deleteKey = false;
  return l;
}

}  // namespace

ListSortState& CMailUserStatView::SortState() {
  static ListSortState state;
  return state;
}

CMailUserStatView::CMailUserStatView()
    : CRecordListView(kFormMailboxStats, Layout()),
      m_start(*this, kCtlMailStatStart),
      m_end(*this, kCtlMailStatEnd) {
  OnCommand(kCtlMailStatRefresh, [this] { Refresh(); });
  OnCommand(kCtlMailStatSearch, [this] { OnSearch(); });
  OnSelChange(kCtlMailStatDomain, [this] { OnSearch(); });
  OnChange(kCtlMailStatStart, [this] { OnStartDateChange(); });
  OnCommand(kCtlMailStatView, [this] { OnView(); });
  OnCommand(kCtlMailStatExport, [this] { OnExport(); });
}

void CMailUserStatView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  for (CDateTimeCtrl* p : {&m_start, &m_end}) p->SetFormat(DatePickerFormat);
  SetPickersToNow();
  m_list.OnDblClick([this](int) {
    if (!m_list.GetSelectedRows().empty()) OnView();
  });
  SetMessageFilter([this](const MSG& m) { return PreTranslateMessage(m, GetFocusItem()); });
}

// Both pickers at the current day, their ranges ending today also in a program left running
// past midnight.
void CMailUserStatView::SetPickersToNow() {
  const std::time_t now = std::time(nullptr);
  for (CDateTimeCtrl* p : {&m_start, &m_end}) {
    p->SetRange(LocalValue(now - kPickableSeconds), LocalValue(now));
    p->SetTime(LocalValue(now));
  }
}

bool CMailUserStatView::Refresh() {
  if (CChildFrame* f = Frame()) m_primary = f->m_data.primaryDomain;
  ReadAdminRange(this, m_adminType, m_managed);
  SetPickersToNow();
  std::vector<std::wstring> names;
  std::string result;
  if (ReportListFailure(GetDomainList(result, names), result)) return false;
  m_domainNames = std::move(names);
  FillDomainCombo();
  Search();
  if (CChildFrame* f = Frame()) f->m_domainNames = m_domainNames;
  return true;
}

void CMailUserStatView::FillDomainCombo() {
  ComboResetContent(kCtlMailStatDomain);
  // the combo is sorted
  for (const std::wstring& d : m_domainNames)
    if (!IsDomainAdmin() || InNameList(m_managed, d)) ComboAddString(kCtlMailStatDomain, d);
  const int count = ComboGetCount(kCtlMailStatDomain);
  int sel = -1;
  if (IsDomainAdmin()) {
    sel = count > 0 ? 0 : -1;
  } else {
    for (int i = 0; i < count && sel < 0; ++i)
      if (StartsWithNoCase(ComboGetText(kCtlMailStatDomain, i), m_primary)) sel = i;
  }
  ComboSetCurSel(kCtlMailStatDomain, sel);
}

std::wstring CMailUserStatView::ChosenDomain() const {
  const int sel = ComboGetCurSel(kCtlMailStatDomain);
  return sel >= 0 ? ComboGetText(kCtlMailStatDomain, sel) : std::wstring();
}
std::wstring CMailUserStatView::StartDate() const { return DayText(m_start.GetTime()); }
std::wstring CMailUserStatView::EndDate() const { return DayText(m_end.GetTime()); }

int CMailUserStatView::ReadList(std::string& result, std::vector<DomainStatRecord>& rows) {
  const std::wstring domain = ChosenDomain();
  // A domain administrator without a domain asks for nothing: an empty domain may mean all.
  if (domain.empty() && IsDomainAdmin()) return kListRead;
  return GetDomainStatistics(result, domain, StartDate(), EndDate(), rows);
}

std::wstring CMailUserStatView::Cell(const DomainStatRecord& row, int column) const {
  const auto& columns = MailboxStatColumns();
  if (column < 0 || size_t(column) >= columns.size()) return L"";
  return columns[size_t(column)].cell(row);
}

void CMailUserStatView::SortRows(std::vector<DomainStatRecord>& rows,
                                 const ListSortState& sort) const {
  SortMailboxStats(rows, sort.column, sort.ascending);
}

void CMailUserStatView::OnStartDateChange() {
  m_end.SetRange(m_start.GetTime(), LocalValue(std::time(nullptr)));
}

void CMailUserStatView::OnView() {
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1 || rows[0] < 0 || rows[0] >= int(ShownRows().size())) return;
  const DomainStatRecord& r = ShownRows()[size_t(rows[0])];
  std::wstring mailbox = r.name;
  if (!r.domain.empty()) mailbox += L"@" + r.domain;
  std::string reply;
  SendRequest(reply, MailboxDetailRequest(r, StartDate(), EndDate()), nullptr, kDetailTimeout);
  // an unanswered or refused request opens no sheet of empty pages
  std::string resultText;
  switch (CheckMailboxDetailReply(reply, resultText)) {
    case MailboxDetailReply::NoReply: ErrorBox(kStrNoResponse); return;
    case MailboxDetailReply::Refused: ShowResultMessage(resultText); return;
    case MailboxDetailReply::Open: break;
  }
  // what the pages will leave out for bytes they cannot show is said once, here
  std::string prepared = reply;
  const bool readable = PrepareListReply(prepared);
  const bool cut = TakeUnshowableBytes().held;
  CMailUserStatSheet sheet(kStrMailStatSheet, this, 0);
  sheet.SetReply(mailbox, reply);
  if (cut || !readable) WarningBox(kStrReplyUnshowable);
  sheet.DoModal();
}

void CMailUserStatView::OnExport() {
  const std::wstring domain = ChosenDomain(), start = StartDate(), end = EndDate();
  auto path = AskSaveFileName(L"", LoadStringRes(kStrMailStatExportFilter),
                              MailboxStatFileName(domain, start, end));
  if (!path) return;
  std::vector<std::wstring> headers;
  for (const MailboxStatColumn& c : MailboxStatColumns())
    headers.push_back(LoadStringRes(c.headerId));
  bool ok;
  {
    CWaitCursor wait;
    ok = WriteFileReplacing(*path, MailboxStatCsv(ShownRows(), domain, headers),
                            FileAccess::Shared);
  }
  if (ok)
    InfoBox(kStrMailStatExportDone);
  else
    WarningBox(kStrMailStatExportFailed);
}

bool CMailUserStatView::PreTranslateMessage(const MSG& msg, int focus) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == kVkEscape) return true;
  if (msg.wParam != kVkReturn) return false;
  if (focus == kCtlMailStatList) {
    OnView();
    return true;
  }
  return false;
}
