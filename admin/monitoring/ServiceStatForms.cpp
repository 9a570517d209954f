// Forms and strings of the statistics views.
#include "admin/monitoring/ServiceStatForms.h"

#include "admin/monitoring/ServiceStatIds.h"
#include "platform/ui/Ui.h"

namespace {

// Captions are looked up by id, so the order here has no effect on the tree; the headings come
// first and the rows then run by service. The same wording sits under several ids, for instance
// "number of attempt connections" under 61302, 61307, 62712, 61377 and 61311. A change of wording
// for every service therefore has to be made at each of them. The first two ids are kStrStatItem
// and kStrStatValue, the column titles of the tree.
const std::vector<StringDef> kStrings = {
    {61295, L"Item"},
    {61296, L"Value"},
    {61297, L"SMTP Statistics"},
    {61354, L"Secure SMTP Statistics"},
    {63034, L"SMTP(MSA) Statistics"},
    {61298, L"POP3 Statistics"},
    {61355, L"Secure POP3 Statistics"},
    {62711, L"IMAP Statistics"},
    {62718, L"Secure IMAP Statistics"},
    {61376, L"FTP Statistics"},
    {61383, L"Secrue FTP Statistics"},
    {61299, L"ADMIN Statistics"},
    {61300, L"Mail Queue Statistics"},
    {61302, L"number of attempt connections"},
    {61303, L"number of rejected connections"},
    {61304, L"number of failed authentications"},
    {61368, L"number of delivered messages"},
    {61305, L"number of delivered bytes"},
    {61306, L"number of filtered"},
    {61307, L"number of attempt connections"},
    {61308, L"number of rejected connections"},
    {61309, L"number of failed authentications"},
    {61372, L"number of downloaded messages"},
    {61310, L"number of downloaded bytes"},
    {62712, L"number of attempt connections"},
    {62713, L"number of rejected connections"},
    {62714, L"number of failed authentications"},
    {62715, L"number of fetched messages"},
    {62717, L"number of fetched bytes"},
    {62716, L"number of appended messages"},
    {61369, L"number of appended bytes"},
    {61377, L"number of attempt connections"},
    {61378, L"number of rejected connections"},
    {61379, L"number of failed authentications"},
    {61380, L"number of uploaded files"},
    {61382, L"number of uploaded bytes"},
    {61381, L"number of downloaded files"},
    {61373, L"number of downloaded bytes"},
    {61311, L"number of attempt connections"},
    {61312, L"number of rejected connections"},
    {61313, L"number of failed authentications"},
    {61318, L"number of delivered messages"},
    {61319, L"number of delivered bytes"},
    {61320, L"number of delivered failure"},
    {61321, L"number of local delivered messages"},
    {61322, L"number of local delivered bytes"},
    {61323, L"number of local delivered failure"},
    {61324, L"number of remote delivered messages"},
    {61325, L"number of remote delivered bytes"},
    {61326, L"number of remote delivered failure"},
    {61327, L"number of filtered messages"},
    {61314, L"number of looped messages"},
    {61315, L"number of delayed messages"},
    {61316, L"number of bounced messages"},
    {61317, L"number of virus messages"},
};

// The tree is only a placeholder here: CSystemStaticsView::OnInitialUpdate attaches its tree list
// to kCtlStatTree, and without that id on the form it returns before adding columns or setting the
// date.
const std::vector<DialogDef> kDialogs = {
    {kFormServiceStats,
     L"",
     {{IDC_STATIC, Ctl::Text, L"Date"},
      {kCtlStatDate, Ctl::Date, L"", kSameRow, 12},
      {kCtlStatTree, Ctl::Placeholder, L"", kStretch, 480, 20},
      {kCtlStatRefresh, Ctl::Button, L"Refresh", kRight}}},
};

}  // namespace

// The lists are namespace-scope vectors filled during static initialization, so a call from
// another source file's static initializer could find them still empty.
void RegisterServiceStatForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}

namespace {

// The ids have gaps (163, 164, 166, 168, 170 and 179 are absent), so a caption cannot be reached
// by adding an index to 162. The last two are kStrFlowDay and kStrFlowMonth.
const std::vector<StringDef> kFlowStrings = {
    {162, L"Connection/SMTP"},
    {165, L"Connection/POP3"},
    {167, L"Connection/IMAP"},
    {169, L"Connection/FTP"},
    {171, L"Messages/Queue"},
    {172, L"Remote Messages/Queue"},
    {173, L"Local Messages/Queue"},
    {174, L"Reject Messages/SMTP"},
    {175, L"Connect Failed/SMTP,POP3,IMAP"},
    {176, L"Auth Failed/SMTP,POP3,IMAP"},
    {177, L"Spam or Virus Messages/Queue"},
    {178, L"Day"},
    {180, L"Month"},
};

// kCtlFlowDate has the same number, 1805, as kCtlStatDate; the two do not meet because they belong
// to different forms.
const std::vector<DialogDef> kFlowDialogs = {
    {kFormTrafficChart,
     L"",
     {{kCtlFlowKindLabel, Ctl::Text, L"Service"},
      {kCtlFlowKind, Ctl::DropList, L"", kSameRow, 28},
      {kCtlFlowPeriodLabel, Ctl::Text, L"View", kSameRow},
      {kCtlFlowPeriod, Ctl::DropList, L"", kSameRow, 10},
      {kCtlFlowDateLabel, Ctl::Text, L"Date", kSameRow},
      {kCtlFlowDate, Ctl::Date, L"", kSameRow, 12},
      // no width of its own: the chart takes the view's
      {kCtlFlowChart, Ctl::Custom, L"", kStretch, 0, 320}}},
};

}  // namespace

// Independent of RegisterServiceStatForms: neither registers the other's strings or form, so a
// program that shows both views needs both calls.
void RegisterTrafficChartForms() {
  RegisterStrings(kFlowStrings);
  RegisterDialogs(kFlowDialogs);
}
