/*
 * Shows one day's service counters as a tree. The refresh button, a date change and F5 in the tree
 * all lead to Refresh, which clears the old counters, takes the day from the picker and has
 * LoadStatistics request and parse it before ShowStatistics builds the groups. m_stats carries the
 * counters between those two steps and stays all zeros when the load within a Refresh fails.
 * OnInitialUpdate has to attach the tree before anything can be shown.
 */
#include "admin/monitoring/ServiceStatView.h"

#include <cstdio>
#include <ctime>

#include "admin/connection/MonitorRequests.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"

namespace {

constexpr std::time_t kPickableDays = 90;

// The C library counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
// 2024 and 1.
DateTimeValue LocalValue(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

CSystemStaticsView::CSystemStaticsView() : CFormView(kFormServiceStats), m_date(*this, kCtlStatDate) {
  OnCommand(kCtlStatRefresh, [this] { OnRefresh(); });
  OnChange(kCtlStatDate, [this] { OnDateChange(); });
}

void CSystemStaticsView::OnInitialUpdate() {
  if (!m_treeList.SubclassDlgItem(kCtlStatTree, this)) return;
  m_treeList.SetNotify([this](unsigned message, std::uintptr_t wParam) {
    if (message == WM_TREELIST_KEYDOWN) OnTreeKeyDown(unsigned(wParam));
  });
  Tree().InsertColumn(0, LoadStringRes(kStrStatItem), LVCFMT_LEFT, 350);
  Tree().InsertColumn(1, LoadStringRes(kStrStatValue), LVCFMT_LEFT, 120);
  m_date.SetFormat(DatePickerFormat);
  RenewPickerRange();
  m_date.SetTime(LocalValue(std::time(nullptr)));
}

// The range ends today also in a program left running past midnight.
void CSystemStaticsView::RenewPickerRange() {
  // Goes back 90 times 86400 seconds, not 90 calendar days, so a daylight saving change in between
  // moves the local time of the lower end by that shift.
  const std::time_t now = std::time(nullptr);
  m_date.SetRange(LocalValue(now - kPickableDays * 86400), LocalValue(now));
}

bool CSystemStaticsView::Refresh() {
  // Cleared before the request, so a failure cannot leave the previous day's counters standing
  // under the new date.
  m_stats = ServiceStats{};
  if (m_treeList.IsValid()) Tree().DeleteAllItems();
  RenewPickerRange();
  const DateTimeValue d = m_date.GetTime();
  wchar_t date[16];
  std::swprintf(date, 16, L"%04d-%02d-%02d", d.year, d.month, d.day);
  if (LoadStatistics(date)) ShowStatistics();
  // Back to the top of the tree; nothing is selected.
  if (m_treeList.IsValid())
    if (HTREEITEM first = Tree().GetRootItem()) Tree().EnsureVisible(first);
  return true;
}

bool CSystemStaticsView::LoadStatistics(const std::wstring& date) {
  std::string error, markup;
  const int rc = GetSystemStatistics(error, date, markup);
  if (ReportListFailure(rc, error)) return false;
  // Parsed into a local first; m_stats is replaced only once the whole read has succeeded.
  ServiceStats fresh;
  if (!ReadServiceStats(markup, fresh)) return false;
  m_stats = fresh;
  return true;
}

void CSystemStaticsView::ShowStatistics() {
  if (!m_treeList.IsValid()) return;
  Tree().DeleteAllItems();
  const auto sections = FormatServiceStats(m_stats);
  // Groups in table order: three SMTP, two POP3, two IMAP, two FTP, admin, queue.
  for (size_t i = 0; i < sections.size(); ++i) {
    // The bounds are running totals of the group sizes: 3, then 5, 7, 9 and 10, with index 10 and
    // above going to the queue writer. A group inserted into the table shifts the ones after it,
    // so the bounds have to move too.
    if (i < 3) ShowSmtpStat(sections[i]);
    else if (i < 5) ShowPop3Stat(sections[i]);
    else if (i < 7) ShowImapStat(sections[i]);
    else if (i < 9) ShowFtpStat(sections[i]);
    else if (i < 10) ShowAdminStat(sections[i]);
    else ShowQueueStat(sections[i]);
  }
}

void CSystemStaticsView::ShowGroup(const ServiceStatSection& section) {
  CTreeListCtrl& t = Tree();
  HTREEITEM heading = t.InsertItem(LoadStringRes(section.headingId), TVI_ROOT, TVI_LAST);
  t.SetItemText(heading, 1, L"");
  for (const auto& line : section.lines) {
    HTREEITEM row = t.InsertItem(LoadStringRes(line.captionId), heading, TVI_LAST);
    t.SetItemText(row, 1, line.value);
  }
  // Expanded last, because a heading has nothing to open until its rows are in.
  t.Expand(heading);
}

void CSystemStaticsView::OnTreeKeyDown(unsigned key) {
  if (key == kVkF5) Refresh();
}
