// The mailbox area's forms, menus, strings and the department picture.
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

const std::vector<StringDef> kStrings = {
    // column headings
    {61263, L"Name"},
    {61264, L"Full Name"},
    {61349, L"Status"},
    {61359, L"Mobile"},
    {61265, L"Description"},
    {62777, L"Company"},
    {291, L"Department"},
    {261, L"Job Title"},
    {62778, L"Office"},
    {61363, L"Office Phone"},
    {196, L"Mail Host"},
    {62878, L"Used/Max. Mailbox Quota"},
    {62869, L"Used/Max. Mailbox Mails"},
    {62879, L"Used/Max. Netdisk Quota"},
    {62870, L"Used/Max. Netdisk Files"},
    {62781, L"Last Visit Time"},
    {62871, L"Create Time"},
    {62872, L"Expire Time"},
    // cells and the counters line
    {61646, L"Unlimited"},
    {61619, L"Normal"},
    {61622, L"Disabled"},
    {61623, L"Pending"},
    {63049, L"Suspended"},
    {63038, L"Pause"},
    {344, L"Until"},
    {345, L"Freed"},
    {63031, L"Total:%lu (Normal:%lu, Pause:%lu, Disabled:%lu, Pending:%lu, Expired: %lu)"},
    // departments
    {282, L"All departments"},
    {465, L"New department"},
    {466, L"Add department failed! Check for duplicate name."},
    {467, L"Modify department failed! Check for duplicate name."},
    {468, L"Delete department failed!"},
    {472, L"The same department name already exists!"},
    // commands
    {61402, L"Are you sure you want to delete the selected account(s)?"},
    {61340, L"Delete user failed."},
    {61592, L"Successfully deleted user number:"},
    {61593, L"Failed to delete user number:"},
    {62896, L"Update success: "},
    {62897, L"Update failed: "},
    {61688, L"Import Users"},
};

const std::vector<DialogDef> kDialogs = {
    {kFormUserList,
     L"",
     {{IDC_STATIC, Ctl::Group, L""},
      {IDC_STATIC, Ctl::Text, L"Domain"},
      {kCtlUserDomain, Ctl::DropList, L"", kSorted, 24},
      {kCtlDepartmentTree, Ctl::Tree, L"", kStretch | kFixedWidth, 171, 10},
      {kCtlDepartmentAdd, Ctl::Button, L"Add"},
      {kCtlDepartmentModify, Ctl::Button, L"Modify"},
      {kCtlDepartmentDelete, Ctl::Button, L"Delete"},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"", kSameRow},
      {kCtlUserSearchText, Ctl::Edit, L"", 0, 16},
      {kCtlUserSearch, Ctl::Button, L"Search", kSameRow},
      {kCtlUserLocalOnly, Ctl::Check, L"Only show localhost", kSameRow},
      {kCtlUserCounters, Ctl::Text,
       L"Total:0 (Normal:0, Pause:0, Disabled:0, Pending:0, Expired:0)", kSameRow | kRight | kWrap},
      {kCtlUserList, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {kCtlUserAdd, Ctl::Button, L"Add"},
      {kCtlUserModify, Ctl::Button, L"Modify"},
      {kCtlUserDelete, Ctl::Button, L"Delete"},
      {kCtlUserBatch, Ctl::Button, L"Batch Update"},
      {kCtlUserImport, Ctl::Button, L"Import"},
      {kCtlUserExport, Ctl::Button, L"Export"},
      {kCtlUserMigrate, Ctl::Button, L"Migrate"},
      {kCtlUserRefresh, Ctl::Button, L"Refresh"},
      {IDC_STATIC, Ctl::EndGroup}}},
};

const std::vector<MenuDef> kMenus = {
    {kMenuImport,
     {{0,
       L"import",
       {{kCmdImportFromFile, L"Import from file..."},
        {kCmdImportFromWindows, L"Import from Windows..."}}}}},
    {kMenuDepartment,
     {{0,
       L"Add",
       {{kCmdAddDepartment, L"Add department"}, {kCmdAddSubDepartment, L"Add sub-department"}}},
      {0,
       L"Delete",
       {{kCmdDeleteDepartment, L"Delete department"},
        {kCmdDeleteDepartmentTree, L"Delete department and sub-departments"}}},
      {0,
       L"Popup",
       {{kCmdAddDepartment, L"Add department"},
        {kCmdAddSubDepartment, L"Add sub-department"},
        {},
        {kCmdModifyDepartment, L"Modify department"},
        {},
        {kCmdDeleteDepartment, L"Delete department"},
        {kCmdDeleteDepartmentTree, L"Delete department and sub-departments"}}}}},
    {kMenuUserList,
     {{0, L"list", {{kCmdUserAdd, L"Add"}, {kCmdUserEdit, L"Edit"}, {kCmdUserDelete, L"Delete"}}}}},
};

// A department: three small figures under a roof line.
void PaintDepartment(CDC& dc, int) {
  const COLORREF blue = RGB(0x2f, 0x6f, 0xb5), light = RGB(0x8f, 0xb8, 0xe6);
  dc.FillSolidRect(1, 2, 14, 2, blue);
  dc.Ellipse(6, 5, 4, 4, blue);
  dc.FillSolidRect(5, 9, 6, 5, blue);
  dc.Ellipse(1, 7, 3, 3, light);
  dc.FillSolidRect(1, 10, 4, 4, light);
  dc.Ellipse(12, 7, 3, 3, light);
  dc.FillSolidRect(11, 10, 4, 4, light);
}

}  // namespace

void RegisterMailboxForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
  RegisterMenus(kMenus);
  RegisterImageStrips({{kImageDepartment, 16, 16, 1, PaintDepartment}});
}
