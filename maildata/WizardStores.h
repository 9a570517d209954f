// What the set-up wizard writes beside the stores' own operations.
#pragma once

#include <string>

enum class WizardSmtpWrite {
  kWritten,  // saved through the ".bak" copy
  kNoPlace,  // system.cfg has no database/smtpoption/option (or no document): nothing saved
  kFailed,   // the save failed; why says where and why
};

// The wizard's SMTP step on data/system.cfg: with a primary domain, sets
// database/smtpoption/option/sendauth to "1" and its bouncemailaddress to "postmaster@" +
// primaryDomain; without one only sendauth is set and the bounce address is left as it is,
// since "postmaster@" alone is no address. Children that do not exist are not created; either
// way the file is saved through its ".bak" copy once "option" is there. A file that exists but
// cannot be read is not written (kFailed).
WizardSmtpWrite WriteWizardSmtpOptions(const std::string& primaryDomain, std::string& why);
