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
  if (!cfg.TurnOnSendAuth()) return WizardSmtpWrite::kNoPlace;
  if (!primaryDomain.empty()) {
    CXmlDB& doc = *cfg.GetDocument();
    doc.ResetChildPos();
    if (doc.FindChildElem("bouncemailaddress")) doc.SetChildData(("postmaster@" + primaryDomain).c_str());
  }
  if (cfg.Save()) return WizardSmtpWrite::kWritten;
  why = cfg.SaveProblem();
  return WizardSmtpWrite::kFailed;
}
