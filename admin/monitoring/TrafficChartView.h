#pragma once
// The traffic chart (node 46): one kind of traffic by hour of a day or by day of the 30 days
// ending with the picked one, drawn by the graph control.
#include <string>
#include <vector>

#include "admin/monitoring/TrafficChart.h"
#include "admin/shell/GraphCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CSystemFlowView : public CFormView {
 public:
  CSystemFlowView();
  void OnInitialUpdate() override;
  bool Refresh() {
    UpdateChart();
    return true;
  }
  // Requests the chosen kind, period and day; a failure keeps the chart shown.
  void UpdateChart();
  void DrawChart();
  bool PreTranslateMessage(const MSG& msg);

  CGraphCtrl& Chart() { return m_chart; }
  CDateTimeCtrl& Date() { return m_date; }
  const TrafficChartData& Data() const { return m_data; }

 private:
  void RenewPickerRange();
  CDateTimeCtrl m_date;
  CGraphCtrl m_chart;
  TrafficChartData m_data;
};
