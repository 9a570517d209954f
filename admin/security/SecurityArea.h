#pragma once
// The security area: scheduled tasks, administrator accounts and the own password.

// Its forms and strings, and its views on the child frame's nodes; once at start-up.
void RegisterSecurityArea();
void RegisterSecurityForms();
void RegisterSecurityNodeViews();
