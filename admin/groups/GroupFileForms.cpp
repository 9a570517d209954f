// Strings of the group exports and the group import wizards.
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupFileIds.h"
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
};

}  // namespace

void RegisterGroupFileForms() { RegisterStrings(kStrings); }
