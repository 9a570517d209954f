#include "wizard/Firewall.h"

const FirewallRule kFirewallRules[11] = {
    {"Velmora SMTP", 25},
    {"Velmora Secure SMTP", 465},
    {"Velmora SMTP MSA", 587},
    {"Velmora POP3", 110},
    {"Velmora Secure POP3", 995},
    {"Velmora IMAP", 143},
    {"Velmora Secure IMAP", 993},
    {"Velmora HTTP", 80},
    {"Velmora Secure HTTP", 443},
    {"Velmora Webmail", 6080},
    {"Velmora Secure Webmail", 6443},
};

const char* const kFirewallRuleMarkers[6] = {
    "Velmora SMTP",        "Velmora POP3",        "Velmora IMAP",
    "Velmora Secure SMTP", "Velmora Secure POP3", "Velmora Secure IMAP",
};

bool FirewallRulesPresent(platform::FirewallBackend& backend) {
  std::string listing;
  if (!backend.ListRules(listing)) return false;
  for (const char* marker : kFirewallRuleMarkers)
    if (listing.find(marker) != std::string::npos) return true;
  return false;
}

bool AddFirewallRules(WizardStepContext& ctx, std::vector<std::string>* failedRules) {
  platform::FirewallBackend backend(ctx.Runner(), ctx.settings.firewall);
  if (backend.Kind() == platform::FirewallKind::None) return false;
  if (FirewallRulesPresent(backend)) return true;
  for (const FirewallRule& rule : kFirewallRules) {
    if (!backend.AddRule(rule.name, rule.port) && failedRules) failedRules->push_back(rule.name);
  }
  return true;
}
