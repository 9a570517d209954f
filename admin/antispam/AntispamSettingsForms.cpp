// The forms and strings of the anti-spam settings views and of the host list sheets.
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

// The host sheets and the greylist sheet have ids of their own even where the words agree: "Time"
// is both 229 and 222, so one caption can be reworded without touching the other. The vector is
// built by dynamic initialisation, in no fixed order against the globals of other files, so a
// global's constructor elsewhere must not rely on it.
const std::vector<StringDef> kStrings = {
    {kStrSmtpDynamicCaption, L"SMTP Dynamic "},
    {kStrHostTime, L"Time"},
    {kStrHostIp, L"IP"},
    {kStrHostDomain, L"Domain"},
    {kStrHostInfo, L"Information"},
    {kStrGreylistCaption, L"Greylist"},
    {kStrGreyTime, L"Time"},
    {kStrGreyIp, L"IP"},
    {kStrGreyDomain, L"Domain"},
    {kStrGreyHelo, L"Helo"},
    {kStrGreyFrom, L"From"},
    {kStrGreyTo, L"To"},
    {kStrInvalidDomainChars, L"Domain contains invalid characters."},
    {kStrSheetOk, L"OK"},
    {kStrSheetCancel, L"Cancel"},
    {kStrSheetBack, L"< Back"},
    {kStrSheetNext, L"Next >"},
    {kStrSheetFinish, L"Finish"},
};

// A host list page is a single stretching report list, followed by a row with Delete and Empty if
// it is editable. Pages built with editable false do not have those two controls at all, so code
// shared by the pages must not count on them.
DialogDef HostPage(int id, const wchar_t* title, bool editable, int width = 680) {
  // The last value grows by one for every five units of width beyond 680, in whole numbers: the
  // default 680 gives 115, and the 740 of the waiting list gives 115 + 60 / 5 = 127.
  DialogDef d{id, title, {{kCtlHostList, Ctl::ReportList, L"", kStretch, width, 340}},
              115 + (width - 680) / 5};
  if (editable) {
    d.controls.push_back({kCtlHostDelete, Ctl::Button, L"Delete"});
    d.controls.push_back({kCtlHostEmpty, Ctl::Button, L"Empty", kSameRow});
  }
  return d;
}

// The frame of a settings form grows with the view; Apply and Reset sit at its lower right.
void AddApplyReset(DialogDef& d) {
  // Ends the frame group that each settings form opens as its first control. A form must have
  // ended its inner groups before this call, or this entry would end one of them and leave the
  // frame open. Controls added after the call land outside the frame.
  d.controls.push_back({IDC_STATIC, Ctl::EndGroup});
  d.controls.push_back({kCtlApply, Ctl::Button, L"Apply", kRight});
  d.controls.push_back({kCtlReset, Ctl::Button, L"Reset", kSameRow});
}

// Opens three groups, the frame, Statistics and Time span, but ends only the inner two;
// AddApplyReset ends the frame. The three time fields count in minutes, hours and days, which only
// the caption behind each field tells, so their values cannot be compared as they stand. Both drop
// lists are declared without items.
DialogDef GreyListForm() {
  DialogDef d{kFormGreyList,
              L"",
              {{kCtlSettingsFrame, Ctl::Group, L"", kStretch},
               {IDC_STATIC, Ctl::Text,
                L"*Note: The function will cause delays in receiving external emails, so enable "
                L"it with caution.",
                kWrap | kNoLabelColumn | kBold, 130},
               {IDC_STATIC, Ctl::Text,
                L"Graylisting: When the mail system receives a sender and IP address that has not "
                L"passed verification for the first time, velmora will respond with a temporary "
                L"error code of 4xx and wait for the sending system to try again. ",
                kWrap | kNoLabelColumn, 130},
               {IDC_STATIC, Ctl::Text,
                L"When the sender's mail system retries, velmora will accept the email and add "
                L"the sender's domain name and IP to the verified list. In the future, it will "
                L"be directly received. ",
                kWrap | kNoLabelColumn, 130},
               {IDC_STATIC, Ctl::Text, L"Greylisting can improve the recognition rate of spam.",
                kWrap | kNoLabelColumn, 130},
               {kCtlGreyEnable, Ctl::Check, L"Enable greylisting"},
               {IDC_STATIC, Ctl::Text, L"Rejected time of first"},
               {kCtlGreyReject, Ctl::Edit, L"", 0, 6},
               {IDC_STATIC, Ctl::Text, L"minutes", kSameRow},
               {IDC_STATIC, Ctl::Text, L"Waiting time for retry"},
               {kCtlGreyCache, Ctl::Edit, L"", 0, 6},
               {IDC_STATIC, Ctl::Text, L"hours", kSameRow},
               {IDC_STATIC, Ctl::Text, L"Greylisting host retain"},
               {kCtlGreyRetain, Ctl::Edit, L"", 0, 6},
               {IDC_STATIC, Ctl::Text, L"days", kSameRow},
               {IDC_STATIC, Ctl::Group, L"Statistics"},
               {IDC_STATIC, Ctl::Text, L"Number of verified host"},
               {kCtlGreyVerified, Ctl::Edit, L"", kReadOnly, 10},
               {IDC_STATIC, Ctl::Text, L"Number of waiting for verification", kSameRow},
               {kCtlGreyWaiting, Ctl::Edit, L"", kReadOnly | kSameRow, 10},
               {kCtlGreyHosts, Ctl::Button, L"Greylisting", kSameRow},
               {IDC_STATIC, Ctl::EndGroup},
               {IDC_STATIC, Ctl::Group, L"Time span"},
               {IDC_STATIC, Ctl::Text, L"Start time"},
               {kCtlGreyStart, Ctl::DropList, L"", 0, 8},
               {IDC_STATIC, Ctl::Text, L"End time", kSameRow},
               {kCtlGreyEnd, Ctl::DropList, L"", kSameRow, 8},
               {IDC_STATIC, Ctl::Text,
                L"Note: If the start and end times are the same, it will run all day.",
                kNoLabelColumn},
               {IDC_STATIC, Ctl::EndGroup}}};
  AddApplyReset(d);
  return d;
}

// The seven ids are plain ints told apart by position alone, so two swapped arguments still
// compile and give a control the wrong id. The caller opens and ends the surrounding group.
void AddZoneHalf(DialogDef& d, int check, const wchar_t* caption, int entry, int add, int list,
                 int remove, int up, int down) {
  auto& c = d.controls;
  c.push_back({check, Ctl::Check, caption});
  c.push_back({entry, Ctl::Edit, L"", kNoLabelColumn, 40});
  c.push_back({add, Ctl::Button, L"Add", kSameRow});
  c.push_back({list, Ctl::ListBox, L"", kMultiSelect, 40, 6});
  // Delete, Up and Down join the row of the list through kSameRow, so they must stay directly
  // behind it; a control put in between on a row of its own would take them along.
  c.push_back({remove, Ctl::Button, L"Delete", kSameRow});
  c.push_back({up, Ctl::Button, L"Up", kSameRow});
  c.push_back({down, Ctl::Button, L"Down", kSameRow});
}

DialogDef RblRwlForm() {
  DialogDef d{kFormRblRwl, L"", {{kCtlSettingsFrame, Ctl::Group, L"", kStretch}}};
  // Ids need to be unique only within this form: 2070 is Delete here and also the bad side's
  // Delete on the bad and good list pages.
  AddZoneHalf(d, kCtlRblCheck, L"Use RBL(Real-time Black List)", kCtlRblEntry, kCtlRblAdd,
              kCtlRblList, kCtlRblDelete, kCtlRblUp, kCtlRblDown);
  AddZoneHalf(d, kCtlDblCheck, L"Use DBL(Domain Block List)", kCtlDblEntry, kCtlDblAdd,
              kCtlDblList, kCtlDblDelete, kCtlDblUp, kCtlDblDown);
  AddApplyReset(d);
  return d;
}

// Version and last checking time are read-only, so the two check boxes are all that a user can
// change here.
DialogDef OnlineFilterForm() {
  DialogDef d{kFormOnlineFilter,
              L"",
              {{kCtlSettingsFrame, Ctl::Group, L"", kStretch},
               {kCtlOnlineEnable, Ctl::Check, L"Enable online update spam library"},
               {IDC_STATIC, Ctl::Text, L"Spam library version"},
               {kCtlOnlineVersion, Ctl::Edit, L"", kReadOnly, 24},
               {IDC_STATIC, Ctl::Text, L"Last checking time"},
               {kCtlOnlineLastTime, Ctl::Edit, L"", kReadOnly, 24},
               {kCtlOnlineImprove, Ctl::Check, L"Help improve spam filtering"}}};
  AddApplyReset(d);
  return d;
}

std::vector<DialogDef> Dialogs() {
  // The two SMTP lists get Delete and Empty, while the two greylist lists are for viewing only.
  return {GreyListForm(), RblRwlForm(), OnlineFilterForm(),
          HostPage(kFormSmtpFiltered, L"SMTP Filtered List", true),
          HostPage(kFormSmtpTrusted, L"SMTP Trusted List", true),
          HostPage(kFormGreyVerified, L"Verified Host List", false),
          HostPage(kFormGreyWaiting, L"Waiting For Verification List", false, 740)};
}

}  // namespace

void RegisterAntispamSettingsForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Dialogs());
}
