/*
 * Lets the user pick a kind of traffic, a period and a day, requests the statistics and draws them
 * as bars. A change in one of the three controls runs UpdateChart, which sends the request, has
 * BuildTrafficChart make the bars and stores them in m_data. DrawChart then paints from m_data
 * alone, so it can be repeated without a new request.
 */
#include "admin/monitoring/TrafficChartView.h"

#include <cstdio>
#include <ctime>

#include "admin/connection/MonitorRequests.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/shell/Globals.h"
#include "admin/shell/RecordListView.h"

namespace {

DateTimeValue LocalValue(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

CSystemFlowView::CSystemFlowView() : CFormView(kFormTrafficChart), m_date(*this, kCtlFlowDate) {
  OnSelChange(kCtlFlowKind, [this] { UpdateChart(); });
  OnSelChange(kCtlFlowPeriod, [this] { UpdateChart(); });
  OnChange(kCtlFlowDate, [this] { UpdateChart(); });
}

void CSystemFlowView::OnInitialUpdate() {
  m_date.SetFormat(DatePickerFormat);
  RenewPickerRange();
  m_date.SetTime(LocalValue(std::time(nullptr)));
  ComboResetContent(kCtlFlowKind);
  // Filled in the order of TrafficKinds, because UpdateChart uses the selected index as the kind
  // number. The period box likewise follows TrafficPeriod: index 0 is the day, 1 the month.
  for (const auto& k : TrafficKinds()) ComboAddString(kCtlFlowKind, LoadStringRes(k.captionId));
  ComboSetCurSel(kCtlFlowKind, 0);
  ComboResetContent(kCtlFlowPeriod);
  ComboAddString(kCtlFlowPeriod, LoadStringRes(kStrFlowDay));
  ComboAddString(kCtlFlowPeriod, LoadStringRes(kStrFlowMonth));
  ComboSetCurSel(kCtlFlowPeriod, 0);
  m_chart.SubclassDlgItem(kCtlFlowChart, this);
  m_chart.SetBackgroundColor(kTrafficBackground);
  m_chart.SetAxisColor(kTrafficAxis);
  m_chart.SetTextColor(kTrafficText);
  SetMessageFilter([this](const MSG& m) { return PreTranslateMessage(m); });
}

// The range ends today also in a program left running past midnight.
void CSystemFlowView::RenewPickerRange() {
  const std::time_t now = std::time(nullptr);
  m_date.SetRange(LocalValue(now - 90 * 86400), LocalValue(now));
}

void CSystemFlowView::UpdateChart() {
  const int kind = ComboGetCurSel(kCtlFlowKind);
  if (kind < 0 || kind >= int(TrafficKinds().size())) return;
  RenewPickerRange();
  const DateTimeValue d = m_date.GetTime();
  wchar_t date[16];
  std::swprintf(date, 16, L"%04d-%02d-%02d", d.year, d.month, d.day);
  // Without a selection the period falls back to the day.
  const int period = ComboGetCurSel(kCtlFlowPeriod) == 1 ? 1 : 0;
  std::string error, markup;
  const int rc = GetFlowStatistics(error, TrafficKinds()[size_t(kind)].serviceSet, date,
                                   std::uint32_t(period), markup);
  if (ReportListFailure(rc, error)) return;
  TrafficChartData data;
  // Built in a local object, so a reply without usable markup leaves m_data and the drawn bars as
  // they were.
  if (!BuildTrafficChart(markup, kind, TrafficPeriod(period), d.year, d.month, d.day, data))
    return;
  m_data = std::move(data);
  DrawChart();
}

void CSystemFlowView::DrawChart() {
  m_chart.RemoveAllBars();
  m_chart.SetRange(0, int(m_data.maximum));
  // The maximum is a multiple of 100, so its tenth is a whole number: a top of 300 gives steps of
  // 30.
  m_chart.SetStep(int(m_data.maximum / 10));
  for (const auto& b : m_data.bars) m_chart.AddBar(int(b.count), kTrafficBar, b.label);
  m_chart.DrawGraph();
}

// Enter and Escape do nothing in this view.
bool CSystemFlowView::PreTranslateMessage(const MSG& msg) {
  return msg.message == WM_KEYDOWN && (msg.wParam == kVkReturn || msg.wParam == kVkEscape);
}
