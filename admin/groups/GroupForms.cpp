// The groups area's forms and strings: the group view and the member picker.
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "platform/ui/Ui.h"

namespace {

// Ties each string id to its text. The picker's Name and Full Name have their own ids, so its
// wording can change without touching the group view's. The text of kStrGroupTotal is a
// printf-style format: %lu needs an unsigned long argument.
const std::vector<StringDef> kStrings = {
    {kStrGroupName, L"Name"},
    {kStrGroupFullName, L"Full Name"},
    {kStrGroupDescription, L"Description"},
    {kStrGroupAddress, L"Group E-Mail"},
    {kStrGroupMailHost, L"Mail Host"},
    {kStrGroupMembers, L"Number of Members"},
    {kStrGroupOrder, L"Display Order"},
    {kStrGroupTotal, L"Total:%lu"},
    {kStrPickName, L"Name"},
    {kStrPickFullName, L"Full Name"},
    {kStrPickCompany, L"Company"},
    {kStrPickDepartment, L"Department"},
};

// The search box and button carry the same ids in both forms, so a control id identifies a control
// only together with its form. The label Total:0 is what kStrGroupTotal gives for a count of zero,
// so the two texts should change together.
const std::vector<DialogDef> kDialogs = {
    {kFormGroupView,
     L"",
     {{IDC_STATIC, Ctl::Text, L"Domain"},
      {kCtlGroupDomain, Ctl::DropList, L"", kSorted, 24},
      {kCtlGroupSearchText, Ctl::Edit, L"", kSameRow, 14},
      {kCtlGroupSearch, Ctl::Button, L"Search", kSameRow},
      {kCtlGroupLocalOnly, Ctl::Check, L"Only show localhost ", kSameRow},
      {kCtlGroupTotal, Ctl::Text, L"Total:0", kSameRow | kRight, 12},
      {kCtlGroupTree, Ctl::Placeholder, L"", kStretch},
      {kCtlGroupAdd, Ctl::Button, L"Add"},
      {kCtlGroupModify, Ctl::Button, L"Modify"},
      {kCtlGroupDelete, Ctl::Button, L"Delete"},
      {kCtlGroupImport, Ctl::Button, L"Import"},
      {kCtlGroupExport, Ctl::Button, L"Export"},
      {kCtlGroupRefresh, Ctl::Button, L"Refresh", kRight}}},
    {kFormSelectMember,
     L"Select User",
     {{IDC_STATIC, Ctl::Text, L"Domain"},
      {kCtlPickDomain, Ctl::DropList, L"", kSorted, 24},
      {kCtlPickSearchText, Ctl::Edit, L"", kSameRow, 14},
      {kCtlPickSearch, Ctl::Button, L"Search", kSameRow},
      {kCtlPickList, Ctl::ReportList, L"", kStretch | kMultiSelect, 0, 12},
      {kCtlPickAdd, Ctl::Button, L"->"},
      {kCtlPickRemove, Ctl::Button, L"<-"},
      {IDC_STATIC, Ctl::Text, L"Selected Users", kNoLabelColumn},
      {kCtlPickSelected, Ctl::ListBox, L"", kMultiSelect, 0, 6},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}},
     72},
};

}  // namespace

// Call this once static initialization is over: both tables are vectors built at program start,
// and another file's static initializer could run before they exist.
void RegisterGroupForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
