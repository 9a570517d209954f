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
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

void RegisterMonitoringNodeViews() {
  RegisterNode<CSystemInfoView>({kNodeSystemInfo,
                                 kStrNodeSystemInfo,
                                 -1,
                                 kFormSystemInfo,
                                 NodeKind::Plain,
                                 {.domain = DomainAdmins::All, .everyRole = true}});
  RegisterNode<CMailQueueView>({kNodeMailQueue,
                                kStrNodeMailQueue,
                                kNodeSystemStatus,
                                kFormMailQueue,
                                NodeKind::Auto,
                                {L"stat_queue"}});
  RegisterNode<CActiveConnectView>({kNodeSessions,
                                    kStrNodeSessions,
                                    kNodeSystemStatus,
                                    kFormSessions,
                                    NodeKind::Auto,
                                    {L"stat_active"}});
  RegisterLogNodeViews();
  RegisterNode<CSystemBroadcastView>({kNodeBroadcast,
                                      kStrNodeBroadcast,
                                      kNodeAdvanced,
                                      kFormBroadcast,
                                      NodeKind::Plain,
                                      {L"sys_broadcast"}});
  RegisterNode<CSystemStaticsView>({kNodeServiceStats,
                                    kStrNodeServiceStats,
                                    kNodeSystemStatus,
                                    kFormServiceStats,
                                    NodeKind::Plain,
                                    {L"stat_system"}});
  RegisterNode<CSystemFlowView>({kNodeTrafficChart,
                                 kStrNodeTrafficChart,
                                 kNodeSystemStatus,
                                 kFormTrafficChart,
                                 NodeKind::Plain,
                                 {L"stat_flow"}});
  RegisterNode<CMailUserStatView>({kNodeMailboxStats,
                                   kStrNodeMailboxStats,
                                   kNodeSystemStatus,
                                   kFormMailboxStats,
                                   NodeKind::Plain,
                                   {L"stat_user"}});
  RegisterBackupNodeViews();
}

void RegisterMonitoringArea() {
  RegisterMonitoringForms();
  RegisterBroadcastForms();
  RegisterMailboxStatForms();
  RegisterBackupForms();
  RegisterMonitoringNodeViews();
}
