#pragma once
// Registers the service configuration dialog's forms and strings, and the shell seam that
// opens it.
void RegisterServiceDlgForms();
void RegisterServiceDlg();
