#include "admin/rules/RuleArea.h"

#include "admin/rules/MailTemplateView.h"
#include "admin/rules/RuleIds.h"
#include "admin/rules/RuleView.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/NodeViews.h"

void RegisterRuleNodeViews() {
  RegisterNode<CMailTemplateView>({kNodeMailTemplates,
                                   kStrNodeMailTemplates,
                                   kNodeAdvanced,
                                   kFormMailTemplates,
                                   NodeKind::Settings,
                                   {L"sys_template"}});
  RegisterNode<CMonitorView>({kNodeMonitor,
                              kStrNodeMailMonitoring,
                              kNodeAdvanced,
                              kFormMonitor,
                              NodeKind::Plain,
                              {L"sys_monitor", DomainAdmins::WithMailMonitor}});
  RegisterNode<CMailSignView>({kNodeMailSign,
                               kStrNodeMailSigning,
                               kNodeAdvanced,
                               kFormMailSign,
                               NodeKind::Plain,
                               {L"sys_sign", DomainAdmins::WithMailSign}});
}

void RegisterRuleArea() {
  RegisterRuleForms();
  RegisterRuleNodeViews();
}
