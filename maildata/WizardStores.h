// What the set-up wizard writes beside the stores' own operations.
#pragma once

#include <string>

// The wizard's SMTP step on data/system.cfg: with a primary domain, WriteSmtpOptions with
// "postmaster@" + primaryDomain; without one only database/smtpoption/option/sendauth is set
// to "1" (where it exists) and the bounce address is left as it is, since "postmaster@"
// alone is no address. Either way the file is saved through its ".bak" copy. False when
// a level up to "option" is missing or the save fails.
bool WriteWizardSmtpOptions(const std::string& primaryDomain);
