#pragma once
// The firewall step of the set-up run: opens the mail server's ports, once per machine.

#include <string>
#include <vector>

#include "platform/system/FirewallBackend.h"
#include "wizard/Report.h"

struct FirewallRule {
  const char* name;
  int port;
};

// The eleven rules, in the order they are added.
extern const FirewallRule kFirewallRules[11];
// The names whose presence in the rule listing means the rules were added before.
extern const char* const kFirewallRuleMarkers[6];

// True when the backend's rule listing holds one of the six names (exact substring, so
// "Velmora SMTP MSA" counts as "Velmora SMTP").
bool FirewallRulesPresent(platform::FirewallBackend& backend);

// False when there is no firewall backend (nothing is run); else true. The rules are added
// one after the other, each command waited for, unless FirewallRulesPresent. The names of
// rules whose command failed go to failedRules when given. Writes nothing to the pane.
bool AddFirewallRules(WizardStepContext& ctx, std::vector<std::string>* failedRules = nullptr);
