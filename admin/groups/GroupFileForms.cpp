// Strings of the group exports and the group import wizards.
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupFileIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrImportGroupsCaption, L"Import Groups"},
    {kStrImportMembersCaption, L"Import Group Members"},
    {kStrGroupNotFound, L"Failed! not found the group."},
    {kStrImportFileEmpty, L"The import file can't be empty."},
    {kStrGroupFileFilter, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {kStrImportSuccess, L"Success."},
    {kStrImportFailed, L"Failed."},
    {kStrImportBadAddress, L"Failed! Invalid address."},
    {kStrImportNameExists, L"Failed! The same name has existed."},
    {kStrImportMailbox, L"Mailbox"},
    {kStrImportResult, L"Result"},
};

std::vector<CtlDef> FilePage() {
  return {{IDC_STATIC, Ctl::Text, L"Select the file to import:"},
          {kCtlImportPath, Ctl::Edit, L"", 0, 48},
          {kCtlImportBrowse, Ctl::Button, L"Browse...", kSameRow}};
}
std::vector<CtlDef> ListPage(int id) {
  return {{id, Ctl::ReportList, L"", kStretch, 0, 14}};
}

const std::vector<DialogDef> kDialogs = {
    {kFormImportGroupFile, L"Select File", FilePage(), 70},
    {kFormImportGroupList, L"Group List", ListPage(kCtlImportGroups), 70},
    {kFormImportGroupResult, L"Result", ListPage(kCtlImportResults), 70},
    {kFormImportMemberFile, L"Select File", FilePage(), 70},
    {kFormImportMemberList, L"Group List", ListPage(kCtlImportGroups), 70},
    {kFormImportMemberResult, L"Result", ListPage(kCtlImportResults), 70},
};

}  // namespace

void RegisterGroupFileForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
