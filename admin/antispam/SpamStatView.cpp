/*
 * Asks the server for filter statistics between two picked dates and shows them in a sortable
 * list. LoadStatistics sends the dates and replaces the rows but does not redraw, so Refresh and
 * OnSearch call SortAndShow after it. Refresh first sets both dates to today, whereas OnSearch
 * keeps the picked ones. Export writes the rows already in the list without a new query.
 */
#include "admin/antispam/SpamStatView.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "admin/antispam/QuarantineIds.h"
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"

namespace {

constexpr std::time_t kRangeSeconds = 7776000;  // 90 days

DateTimeValue LocalValue(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTimeValue Now() { return LocalValue(std::time(nullptr)); }

}  // namespace

ListSortState& CSpamStatView::SortChoice() {
  // One state serves the class for the whole run, so a view opened later starts with the last sort
  // choice.
  static ListSortState s;
  return s;
}

std::wstring CSpamStatView::DateText(const DateTimeValue& v) {
  wchar_t buf[24];
  // The time of day is dropped and the parts are zero-padded: 5 March 2024 gives "2024-03-05", ten
  // characters plus the terminator.
  std::swprintf(buf, 24, L"%04d-%02d-%02d", v.year, v.month, v.day);
  return buf;
}

CSpamStatView::CSpamStatView()
    : CFormView(kFormSpamStat),
      m_start(*this, kCtlStatStart),
      m_end(*this, kCtlStatEnd),
      m_list(*this, kCtlStatList, SortChoice(), SpamStatLess, SpamStatCell) {
  OnCommand(kCtlStatRefresh, [this] { OnRefresh(); });
  OnCommand(kCtlStatExport, [this] { OnExport(); });
  OnCommand(kCtlStatSearch, [this] { OnSearch(); });
  OnChange(kCtlStatStart, [this] { OnStartDateChange(); });
}

CSpamStatView::~CSpamStatView() { m_list.Detach(); }

void CSpamStatView::OnInitialUpdate() {
  m_start.SetFormat(DatePickerFormat);
  m_end.SetFormat(DatePickerFormat);
  // The clock is read once, so both pickers get identical limits.
  const std::time_t now = std::time(nullptr);
  for (CDateTimeCtrl* p : {&m_start, &m_end}) {
    p->SetRange(LocalValue(now - kRangeSeconds), LocalValue(now));
    p->SetTime(LocalValue(now));
  }
  m_list.Setup({{kStrStatType, 200}, {kStrStatItem, 250}, {kStrStatTimes, 100}});
  m_list.List().SetImageStrip(kNavStrip);
  m_list.List().SetOwnerImage([](int) { return kStatRowImage; });
  // The written return type matters: a deduced one would return a copy of the text and not a
  // reference into the row.
  m_list.SetFindKey([](const SpamStatEntry& e) -> const std::wstring& { return e.type; });
  m_list.List().OnKeyDown([this](int key) { OnListKeyDown(key); });
  // Escape is swallowed (Enter on Search presses the button)
  SetKeySwallow([](unsigned key) { return key == 0x1B; });
}

void CSpamStatView::OnStartDateChange() {
  // the end date cannot lie before the start date
  m_end.SetRange(m_start.GetTime(), Now());
}

bool CSpamStatView::Refresh() {
  // a view made on an earlier day can still be set to today
  const DateTimeValue now = Now();
  // The upper limit moves before the date is set. In a view opened on the 1st and refreshed on the
  // 3rd, the 3rd would otherwise lie outside the range. The lower limit is read back and kept.
  for (CDateTimeCtrl* p : {&m_start, &m_end}) {
    DateTimeValue low, high;
    p->GetRange(low, high);
    p->SetRange(low, now);
    p->SetTime(now);
  }
  const bool ok = LoadStatistics();
  SortAndShow();
  return ok;
}

bool CSpamStatView::LoadStatistics() {
  // Clearing before the request means a failure leaves an empty list, not the figures of an
  // earlier range.
  m_list.Rows().clear();
  const std::wstring body = L"<startdate>" + DateText(m_start.GetTime()) + L"</startdate>\r\n" +
                            L"<enddate>" + DateText(m_end.GetTime()) + L"</enddate>\r\n";
  std::string result;
  std::vector<SpamStatEntry> rows;
  const ListOutcome rc = ReadSpamStatReply(SendCommand(139, 15, body), rows, result);
  if (rc == kListRead) m_list.Rows() = std::move(rows);
  // the rows read, with a word for any left out; a reply without "protocol" says nothing
  if (ReportListFailure(rc, result)) return false;
  // An outcome that ReportListFailure passes over still counts as a failure here unless the list
  // was read.
  return rc == kListRead;
}

void CSpamStatView::OnSearch() {
  LoadStatistics();
  SortAndShow();
}

void CSpamStatView::OnListKeyDown(int key) {
  // F5 does a full Refresh, so picked dates go back to today; Search is the way to repeat a query
  // for them.
  if (unsigned(key) == kVkF5) Refresh();
}

void CSpamStatView::OnExport() {
  const std::wstring start = DateText(m_start.GetTime()), end = DateText(m_end.GetTime());
  std::optional<std::wstring> path =
      AskSaveFileName(L"", LoadStringRes(kStrCsvFilter), SpamStatFileName(start, end));
  // Cancelling the file dialog ends the export without a message.
  if (!path) return;
  const std::string bytes = SpamStatCsv(m_list.Rows(), LoadStringRes(kStrStatType),
                                        LoadStringRes(kStrStatItem), LoadStringRes(kStrStatTimes));
  if (WriteFileReplacing(*path, bytes, FileAccess::Shared))
    InfoBox(kStrExportSuccess);
  else
    WarningBox(kStrExportFailed);
}
