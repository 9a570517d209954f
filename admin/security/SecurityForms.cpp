// The security area's forms and strings.
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // the administrator list
    {65101, L"User name"},
    {65102, L"User type"},
    {65103, L"Status"},
    {65104, L"Description"},
    {65105, L"Super administrator"},
    {65106, L"Domain administrator"},
    {65107, L"Role administrator"},
    {65108, L"Disabled"},
    {65109, L"Enable"},
    {65110, L"Domain"},
    {65111, L"Name"},
    {65112, L"Item"},
    // the administrator dialogs
    {65113, L"User name cannot be empty."},
    {65114, L"Name format is invalid."},
    {65115, L"Password cannot be empty."},
    {65116, L"New password and confirm password do not match."},
    {65117, L"The domain administrator must manage one domain at least."},
    {65118, L"The role administrator must manage one function at least."},
    // the own password
    {65119, L"Old password can't be empty."},
    {65120, L"New password can't be empty."},
    {65121, L"Confirm password can't be empty."},
    {65122, L"Change password failed."},
    {65123, L"Change password success."},
    // the task list
    {65124, L"Task Name"},
    {65125, L"Action"},
    {65126, L"Type"},
    {65127, L"Status"},
    {65128, L"Recently running time"},
    {65129, L"Download system POP3"},
    {65130, L"Download ETRN mail"},
    {65131, L"Download user's POP3"},
    {65132, L"Delete user's mail"},
    {65133, L"Handle unused mailbox"},
    {65134, L"One Time: At %s"},
    {65135, L"Repeat: Every %d %s"},
    {65136, L"days"},
    {65137, L"hours"},
    {65138, L"minutes"},
    {65139, L"seconds"},
    // the task dialogs
    {65140, L"Task name can't be empty."},
    {65141, L"Characters \"<\" or \">\"  are not allowed."},
    {65142, L"Scheduler time can't be empty."},
    {65143, L"Please input days of clear mail."},
    {65144, L"Please input days of clear user."},
    {65145, L"The start time must be less than the end time."},
};

// The add and edit task dialogs share their controls.
std::vector<CtlDef> TaskDialogControls() {
  return {{IDC_STATIC, Ctl::Text, L"Name"},
          {2100, Ctl::Edit, L"", 0, 32},
          {2137, Ctl::Check, L"Enable", kSameRow},
          {IDC_STATIC, Ctl::Group, L"Type"},
          {2103, Ctl::Radio, L"Once", kGroupStart},
          {1001, Ctl::Date, L"", kSameRow},
          {1002, Ctl::Time, L"", kSameRow},
          {2104, Ctl::Radio, L"Repeat"},
          {IDC_STATIC, Ctl::Text, L"Every", kSameRow},
          {2105, Ctl::Number, L"", kSameRow, 7},
          {1158, Ctl::DropList, L"", kSameRow, 9},
          {1298, Ctl::Button, L"Time Span...", kSameRow},
          {IDC_STATIC, Ctl::EndGroup},
          {IDC_STATIC, Ctl::Group, L"Actions"},
          {2111, Ctl::Radio, L"Download system POP3 ", kGroupStart},
          {2113, Ctl::Radio, L"Download ETRN mail"},
          {2112, Ctl::Radio, L"Download user's POP3"},
          {1573, Ctl::Button, L"Action for...", kSameRow | kRight},
          {2114, Ctl::Radio, L"Delete user's mail(s)"},
          {1574, Ctl::Button, L"Action for...", kSameRow | kRight},
          {IDC_STATIC, Ctl::Text, L"Delete mail(s) older than"},
          {2109, Ctl::Number, L"", 0, 6},
          {IDC_STATIC, Ctl::Text, L"days", kSameRow},
          {1491, Ctl::Check, L"Inbox"},
          {1492, Ctl::Check, L"Sent", kSameRow},
          {1493, Ctl::Check, L"Draft", kSameRow},
          {1494, Ctl::Check, L"Trash", kSameRow},
          {1061, Ctl::Check, L"Spam", kSameRow},
          {1062, Ctl::Check, L"All other folders", kSameRow},
          {2216, Ctl::Radio, L"Handle unused mailbox(es)"},
          {1575, Ctl::Button, L"Action for...", kSameRow | kRight},
          {IDC_STATIC, Ctl::Text, L"Exceed"},
          {2033, Ctl::Number, L"", 0, 6},
          {IDC_STATIC, Ctl::Text, L"days", kSameRow},
          {1495, Ctl::Radio, L"Delete", kGroupStart},
          {1496, Ctl::Radio, L"Disable", kSameRow},
          {1497, Ctl::Radio, L"Suspend", kSameRow},
          {IDC_STATIC, Ctl::EndGroup},
          {IDOK, Ctl::DefButton, L"OK"},
          {IDCANCEL, Ctl::Button, L"Cancel"}};
}

// The add and edit dialogs share their controls.
std::vector<CtlDef> AdminDialogControls(bool edit) {
  return {{IDC_STATIC, Ctl::Text, L"Username"},
          {1022, Ctl::Edit, L"", edit ? unsigned(kReadOnly) : 0u, 30},
          {1974, Ctl::Check, L"Disable", kSameRow},
          {IDC_STATIC, Ctl::Text, L"Password"},
          {1023, Ctl::Password, L"", 0, 30},
          {IDC_STATIC, Ctl::Text, L"Confirm password"},
          {2083, Ctl::Password, L"", 0, 30},
          {IDC_STATIC, Ctl::Text, L"Description"},
          {2149, Ctl::Edit, L"", 0, 44},
          {IDC_STATIC, Ctl::Group, L"Administrator type"},
          {1177, Ctl::Radio, L"Super administrator", kGroupStart},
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
    // the task list
    {251,
     L"",
     {{2095, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {2096, Ctl::Button, L"Add"},
      {2097, Ctl::Button, L"Modify"},
      {2098, Ctl::Button, L"Delete"},
      {2099, Ctl::Button, L"Refresh"}}},
    {252, L"Add Task", TaskDialogControls()},
    {253, L"Edit Task", TaskDialogControls()},
    {221,
     L"Select Time Span",
     {{IDC_STATIC, Ctl::Text, L"Start time"},
      {1291, Ctl::DropList, L"", 0, 8},
      {IDC_STATIC, Ctl::Text, L"End time", kSameRow},
      {1154, Ctl::DropList, L"", kSameRow, 8},
      {IDC_STATIC, Ctl::Text,
       L"Note: If the start and end times are the same, the task will run all day.",
       kWrap | kNoLabelColumn, 40},
      {IDC_STATIC, Ctl::Group, L"Day of the Week"},
      {1290, Ctl::Check, L"Sunday"},
      {1292, Ctl::Check, L"Monday", kSameRow},
      {1293, Ctl::Check, L"Tuesday", kSameRow},
      {1287, Ctl::Check, L"Wednesday", kSameRow},
      {1294, Ctl::Check, L"Thursday"},
      {1289, Ctl::Check, L"Friday", kSameRow},
      {1288, Ctl::Check, L"Saturday", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}}},

    // the administrator list
    {289,
     L"",
     {{1182, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {1178, Ctl::Button, L"Add"},
      {1179, Ctl::Button, L"Modify"},
      {1180, Ctl::Button, L"Delete"},
      {1181, Ctl::Button, L"Refresh"}}},
    {288, L"Add Administrator", AdminDialogControls(false)},
    {290, L"Edit Administrator", AdminDialogControls(true)},

    // the own password
    {279,
     L"",
     {{1111, Ctl::Group, L"Change password"},
      {IDC_STATIC, Ctl::Text, L"Old password"},
      {1100, Ctl::Password, L"", 0, 32},
      {IDC_STATIC, Ctl::Text, L"New password"},
      {1101, Ctl::Password, L"", 0, 32},
      {IDC_STATIC, Ctl::Text, L"Confirm password"},
      {1102, Ctl::Password, L"", 0, 32},
      {IDC_STATIC, Ctl::EndGroup},
      {1016, Ctl::Button, L"Apply"},
      {1031, Ctl::Button, L"Reset"}}},
};

}  // namespace

void RegisterSecurityForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
