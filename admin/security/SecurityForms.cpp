// The security area's forms and strings.
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // the administrator list
    {65101, L"User name"}, {65102, L"User type"}, {65103, L"Status"}, {65104, L"Description"},
    {65105, L"Super administrator"}, {65106, L"Domain administrator"},
    {65107, L"Role administrator"}, {65108, L"Disabled"}, {65109, L"Enable"},
    {65110, L"Domain"}, {65111, L"Name"}, {65112, L"Item"},
    // the administrator dialogs
    {65113, L"User name cannot be empty."}, {65114, L"Name format is invalid."},
    {65115, L"Password cannot be empty."},
    {65116, L"New password and confirm password do not match."},
    {65117, L"The domain administrator must manage one domain at least."},
    {65118, L"The role administrator must manage one function at least."},
    // the own password
    {65119, L"Old password can't be empty."}, {65120, L"New password can't be empty."},
    {65121, L"Confirm password can't be empty."}, {65122, L"Change password failed."},
    {65123, L"Change password success."},
};

// The add and edit dialogs share their controls.
std::vector<CtlDef> AdminDialogControls(bool edit) {
  return {
      {IDC_STATIC, Ctl::Text, L"Username"},
      {1022, Ctl::Edit, L"", edit ? unsigned(kReadOnly) : 0u, 30},
      {1974, Ctl::Check, L"Disable", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Password"},
      {1023, Ctl::Password, L"", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Confirm password"},
      {2083, Ctl::Password, L"", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Description"},
      {2149, Ctl::Edit, L"", 0, 44},
      {IDC_STATIC, Ctl::Group, L"Administrator type"},
      {1177, Ctl::Radio, L"Super administrator"},
      {1185, Ctl::Radio, L"Domain administrator", kSameRow},
      {1186, Ctl::Radio, L"Role administrator", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Domains managed"},
      {2153, Ctl::ReportList, L"", kCheckBoxes, 280, 120},
      {1057, Ctl::Check, L"Allow 'Mail Monitoring'"},
      {1058, Ctl::Check, L"Allow 'Mail Signature'", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Functions managed"},
      {1674, Ctl::ReportList, L"", kCheckBoxes | kStretch, 280, 170},
      {IDC_STATIC, Ctl::EndGroup},
      {1059, Ctl::Check, L"Allow 'Mail Archive Management'"},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}};
}

const std::vector<DialogDef> kDialogs = {
    // the administrator list
    {289, L"", {
        {1182, Ctl::ReportList, L"", kStretch | kMultiSelect},
        {1178, Ctl::Button, L"Add"},
        {1179, Ctl::Button, L"Modify"},
        {1180, Ctl::Button, L"Delete"},
        {1181, Ctl::Button, L"Refresh"}}},
    {288, L"Add Administrator", AdminDialogControls(false)},
    {290, L"Edit Administrator", AdminDialogControls(true)},

    // the own password
    {279, L"", {
        {1111, Ctl::Group, L"Change password"},
        {IDC_STATIC, Ctl::Text, L"Old password"},
        {1100, Ctl::Password, L"", 0, 32},
        {IDC_STATIC, Ctl::Text, L"New password"},
        {1101, Ctl::Password, L"", 0, 32},
        {IDC_STATIC, Ctl::Text, L"Confirm password"},
        {1102, Ctl::Password, L"", 0, 32},
        {IDC_STATIC, Ctl::EndGroup},
        {1016, Ctl::Button, L"Apply"},
        {1031, Ctl::Button, L"Reset"},
        {IDC_STATIC, Ctl::Text, L"", kStretch}}},
};

}  // namespace

void RegisterSecurityForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
