// The public mail folder view's form, the sheet's two pages and their strings.
#include "admin/groups/PublicFolderIds.h"
#include "admin/groups/PublicFolderView.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {kStrFolderName, L"Folder Name"},
    {kStrFolderQuota, L"Folder Quota"},
    {kStrFolderMessages, L"Max. Number of Messages"},
    {kStrFolderUnlimited, L"Unlimited"},
    {kStrAddFolder, L"Add Public Mail Folder"},
    {kStrEditFolder, L"Edit Public Mail Folder"},
    {kStrConfirmFolderDelete,
     L"Are you sure you want to delete the mail folder, \nand delete all mail in the mail folder?"},
    {kStrFolderNameEmpty, L"The public mailbox name can't be empty."},
    {kStrFolderPositiveInteger, L"Enter a positive integer."},
    {kStrFolderUnitGb, L"GB"},
    {kStrFolderUnitMb, L"MB"},
    {kStrFolderUnitKb, L"KB"},
    {kStrFolderUnitB, L"B"},
    {kStrNotManagedAddress, L"The mail address isn't in your managed domain!"},
};

const std::vector<DialogDef> kDialogs = {
    {kFormPublicFolderView,
     L"",
     {{kCtlFolderList, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {kCtlFolderAdd, Ctl::Button, L"Add"},
      {kCtlFolderModify, Ctl::Button, L"Modify"},
      {kCtlFolderDelete, Ctl::Button, L"Delete"},
      {kCtlFolderRefresh, Ctl::Button, L"Refresh"}}},
    {kFormPublicFolderParameters,
     L"Parameters",
     {{IDC_STATIC, Ctl::Text, L"Folder name"},
      {kCtlFolderName, Ctl::Edit, L"", 0, 36},
      {IDC_STATIC, Ctl::Group, L"Quota"},
      {IDC_STATIC, Ctl::Text, L"Folder quota"},
      {kCtlFolderQuota, Ctl::Number, L"", 0, 10},
      {kCtlFolderQuotaUnit, Ctl::DropList, L"", kSameRow, 6},
      {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Max. number of messages"},
      {kCtlFolderMessages, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow},
      {IDC_STATIC, Ctl::EndGroup}},
     56},
    {kFormPublicFolderPermissions,
     L"Permissions",
     {{IDC_STATIC, Ctl::Text,
       L"Input account (Note: \"@domain\" means all the accounts in this domain)", kNoLabelColumn},
      {kCtlPermAccount, Ctl::Edit, L"", kLowerCase, 36},
      {IDC_STATIC, Ctl::Text, L"Read only"},
      {kCtlPermReadList, Ctl::ListBox, L"", kMultiSelect, 30, 5},
      {kCtlPermAddRead, Ctl::Button, L"->", kSameRow},
      {kCtlPermRemoveRead, Ctl::Button, L"<-", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Select account"},
      {kCtlPermDomain, Ctl::DropList, L"", kSorted, 30},
      {kCtlPermMailboxes, Ctl::ReportList, L"", kStretch | kMultiSelect, 0, 6},
      {IDC_STATIC, Ctl::Text, L"Read/Write"},
      {kCtlPermWriteList, Ctl::ListBox, L"", kMultiSelect, 30, 5},
      {kCtlPermAddWrite, Ctl::Button, L"->", kSameRow},
      {kCtlPermRemoveWrite, Ctl::Button, L"<-", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Read/Write/Delete"},
      {kCtlPermDeleteList, Ctl::ListBox, L"", kMultiSelect, 30, 5},
      {kCtlPermAddDelete, Ctl::Button, L"->", kSameRow},
      {kCtlPermRemoveDelete, Ctl::Button, L"<-", kSameRow}},
     72},
};

}  // namespace

void RegisterPublicFolderForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
