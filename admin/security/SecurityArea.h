#pragma once
// The security area: certificates, external POP3 accounts, scheduled tasks, administrator
// accounts and the own password.
#include <vector>

#include "platform/ui/Ui.h"

// Its forms and strings, and its views on the child frame's nodes; once at start-up.
void RegisterSecurityArea();
void RegisterSecurityForms();
void RegisterSecurityNodeViews();
void RegisterCertPop3Forms();
// The country texts of the new-certificate dialog.
const std::vector<StringDef>& CountryStrings();
