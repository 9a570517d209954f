#pragma once
// admin's string table, dialog and form templates, menus, accelerators and tool bars, keyed
// by their resource numbers. Each area adds its tables in its own file and one line to
// RegisterAdminResources.

// Registers every table with the user-interface layer; safe to call more than once.
void RegisterAdminResources();

void RegisterShellResources();
void RegisterFrameResources();
void RegisterDomainResources();
void RegisterDomainExtResources();
