#include "admin/monitoring/MonitoringArea.h"

#include "admin/monitoring/BackupView.h"
#include "admin/monitoring/BroadcastIds.h"
#include "admin/monitoring/BroadcastView.h"
#include "admin/monitoring/LogView.h"
#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MailboxStatForms.h"
#include "admin/monitoring/MailboxStatIds.h"
#include "admin/monitoring/MailboxStatView.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/monitoring/ServiceStatIds.h"
#include "admin/monitoring/ServiceStatView.h"
#include "admin/monitoring/SessionsView.h"
#include "admin/monitoring/SystemInfoView.h"
#include "admin/monitoring/TrafficChartView.h"
#include "admin/shell/NodeViews.h"

void RegisterMonitoringNodeViews() {
  RegisterNodeView<CSystemInfoView>(kNodeSystemInfo, kFormSystemInfo);
  RegisterNodeView<CMailQueueView>(kNodeMailQueue, kFormMailQueue);
  RegisterNodeView<CActiveConnectView>(kNodeSessions, kFormSessions);
  RegisterLogNodeViews();
  RegisterNodeView<CSystemBroadcastView>(kNodeBroadcast, kFormBroadcast);
  RegisterNodeView<CSystemStaticsView>(kNodeServiceStats, kFormServiceStats);
  RegisterNodeView<CSystemFlowView>(kNodeTrafficChart, kFormTrafficChart);
  RegisterNodeView<CMailUserStatView>(kNodeMailboxStats, kFormMailboxStats);
  RegisterBackupNodeViews();
}

void RegisterMonitoringArea() {
  RegisterMonitoringForms();
  RegisterBroadcastForms();
  RegisterMailboxStatForms();
  RegisterBackupForms();
  RegisterMonitoringNodeViews();
}
