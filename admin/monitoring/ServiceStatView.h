#pragma once
// The counters of every service for one of the last 90 days (node 45), as an expanded
// two-column tree: one group per service, one row per counter.
#include <string>

#include "admin/monitoring/ServiceStat.h"
#include "admin/shell/TreeList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CSystemStaticsView : public CFormView {
 public:
  CSystemStaticsView();
  void OnInitialUpdate() override;
  // Always true; the tree shows what the request read, or nothing after a failure.
  bool Refresh();
  bool LoadStatistics(const std::wstring& date);
  void ShowStatistics();
  void OnRefresh() { Refresh(); }
  void OnDateChange() { Refresh(); }
  void OnTreeKeyDown(unsigned key);

  CTreeListCtrl& Tree() { return m_treeList.Tree(); }
  const ServiceStats& Stats() const { return m_stats; }
  CDateTimeCtrl& Date() { return m_date; }

 private:
  void RenewPickerRange();
  void ShowGroup(const ServiceStatSection& section);
  // One writer per record kind, all over the group table.
  void ShowSmtpStat(const ServiceStatSection& s) { ShowGroup(s); }
  void ShowPop3Stat(const ServiceStatSection& s) { ShowGroup(s); }
  void ShowImapStat(const ServiceStatSection& s) { ShowGroup(s); }
  void ShowFtpStat(const ServiceStatSection& s) { ShowGroup(s); }
  void ShowAdminStat(const ServiceStatSection& s) { ShowGroup(s); }
  void ShowQueueStat(const ServiceStatSection& s) { ShowGroup(s); }

  CTreeListWnd m_treeList;
  CDateTimeCtrl m_date;
  ServiceStats m_stats;
};
