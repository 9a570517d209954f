#pragma once
// The shell's string table, dialog and form templates, menus, accelerators and tool bars.
// An area's own tables live in its folder and are registered by the area's registration
// function (RegisterDomainArea...).

// Registers every table of the shell with the user-interface layer; safe to call more than once.
void RegisterAdminResources();

void RegisterShellResources();
void RegisterFrameResources();
