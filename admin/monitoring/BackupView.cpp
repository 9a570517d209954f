#include "admin/monitoring/BackupView.h"

#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/monitoring/ServiceView.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

CSystemBackupView::CSystemBackupView() : CSettingsTabView(kFormBackup) {
  SettingsTabConfig c;
  c.module = 115;
  c.tabControl = kCtlBackupTab;
  c.tabs = {{kStrTabArchiving, &m_mail}, {kStrTabBackup, &m_data}};
  c.loadOrder = {&m_mail, &m_data};
  c.layout = {{L"<backup>\r\n"}, {L"", &m_mail}, {L"", &m_data}, {L"</backup>\r\n"}};
  // archiving is checked first
  c.checks = {&m_mail, &m_data};
  Configure(std::move(c));
}

std::wstring CSystemBackupView::MakeCommand(int module, int operation) {
  std::wstring text;
  BuildRequest(module, operation, text);
  return text;
}

void RegisterBackupNodeViews() {
  RegisterNode<CSystemServiceView>({kNodeServices,
                                    kStrNodeServices,
                                    kNodeSystemSetup,
                                    kFormServices,
                                    NodeKind::Plain,
                                    {L"sys_service"}});
  RegisterNode<CSystemBackupView>({kNodeBackup,
                                   kStrNodeBackup,
                                   kNodeSystemSetup,
                                   kFormBackup,
                                   NodeKind::Settings,
                                   {L"sys_backup"}});
}
