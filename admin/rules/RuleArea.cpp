#include "admin/rules/RuleArea.h"

#include "admin/rules/MailTemplateView.h"
#include "admin/rules/RuleIds.h"
#include "admin/rules/RuleView.h"
#include "admin/shell/NodeViews.h"

void RegisterRuleNodeViews() {
  RegisterNodeView<CMailTemplateView>(kNodeMailTemplates, kFormMailTemplates);
  RegisterNodeView<CMonitorView>(kNodeMonitor, kFormMonitor);
  RegisterNodeView<CMailSignView>(kNodeMailSign, kFormMailSign);
}

void RegisterRuleArea() {
  RegisterRuleForms();
  RegisterRuleNodeViews();
}
