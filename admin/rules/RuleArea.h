#pragma once
// The rule area: the mail approval and mail monitoring rules with their dialogs, and the
// notification templates.

void RegisterRuleForms();
void RegisterRuleNodeViews();
void RegisterRuleArea();
