/*
 * Puts the wizard's SMTP settings into system.cfg in one pass of load, edit and save, stopping at
 * the first step that fails.
 */
#include "maildata/WizardStores.h"

#include "maildata/SystemCfg.h"

WizardSmtpWrite WriteWizardSmtpOptions(const std::string& primaryDomain, std::string& why) {
  why.clear();
  CSystemCfg cfg(false);
  // What a damaged file still parses would be written back with it.
  if (!cfg.LoadProblem().empty()) {
    why = "system.cfg cannot be read: " + cfg.LoadProblem();
    return WizardSmtpWrite::kFailed;
  }
  const std::string bounce = primaryDomain.empty() ? std::string() : "postmaster@" + primaryDomain;
  // Without the option node this returns with why still empty.
  if (!cfg.EditSmtpOptions(bounce)) return WizardSmtpWrite::kNoPlace;
  if (cfg.Save()) return WizardSmtpWrite::kWritten;
  why = cfg.SaveProblem();
  return WizardSmtpWrite::kFailed;
}
