#pragma once
// The groups area's one registration: the group view with the child frame's node table, the
// forms and strings with the user-interface layer. Calling it again is harmless.
void RegisterGroupArea();

void RegisterGroupForms();      // GroupForms.cpp
void RegisterGroupNodeViews();  // GroupView.cpp
void RegisterGroupFileForms();  // GroupFileForms.cpp
void RegisterContactFileForms();  // ContactFileForms.cpp
void RegisterLDAPUserImportForms();  // LDAPUserImportForms.cpp
