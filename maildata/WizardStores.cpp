#include "maildata/WizardStores.h"

#include "maildata/SystemCfg.h"

bool WriteWizardSmtpOptions(const std::string& primaryDomain) {
  if (!primaryDomain.empty()) return WriteSmtpOptions("postmaster@" + primaryDomain);
  CSystemCfg cfg(false);
  return cfg.TurnOnSendAuth() && cfg.Save();
}
