#include "maildata/WizardStores.h"

#include "maildata/SystemCfg.h"

bool WriteWizardSmtpOptions(const std::string& primaryDomain) {
  if (!primaryDomain.empty()) return WriteSmtpOptions("postmaster@" + primaryDomain);
  CSystemCfg cfg(false);
  CXmlDB& doc = *cfg.GetDocument();
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem()) return false;
  if (!doc.FindElem("smtpoption") || !doc.IntoElem()) return false;
  if (!doc.FindElem("option")) return false;
  doc.ResetChildPos();
  if (doc.FindChildElem("sendauth")) doc.SetChildData("1");
  return cfg.Save();
}
