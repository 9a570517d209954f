// The monitoring area's forms and strings: the mail queue with "Delivery Detail", the live
// sessions, and the fourteen log views with their context menu.
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/monitoring/ServiceStatForms.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // the mail queue
    {453, L"No"},
    {61288, L"Queue ID"},
    {61289, L"Create Time"},
    {61290, L"Last Send Time"},
    {61291, L"Size"},
    {61292, L"From"},
    {61293, L"To"},
    {61294, L"Status"},
    {63024, L"Auth user"},
    {63039, L"Client IP"},
    {63035, L"Information"},
    {62808, L"Wait for delivery"},
    {62809, L"Wait for retry"},
    {62810, L"Delivering"},
    {62811, L"Wait for signature"},
    {63036, L"OK"},
    {62834, L"Failed"},
    {62805,
     L"Queue overflow. This list displays some of the messages. You may be able to handle them on "
     L"the server."},
    {61502, L"Failed to delete message of queue!"},
    {61503, L"Failed to empty message of queue!"},
    {61504, L"Are you sure you want to empty queue's mail?"},
    {61620, L"Failed to read message of queue!"},
    {455, L"Failed to send message of queue!"},
    {63050, L"EML Files (*.eml)|*.eml|All Files (*.*)|*.*||"},
    // the live sessions
    {452, L"No"},
    {153, L"Time"},
    {155, L"Service"},
    {158, L"SSL"},
    {154, L"Remote"},
    {289, L"Recent activity time"},
    {156, L"Keep Time"},
    {331, L"Thread ID"},
    {159, L"User"},
    {157, L"Infomation"},
    {160, L"Yes"},
    {161, L"No"},
    {275, L"Operate failed!"},
    // system information
    {61518, L"Item"},
    {61519, L"Value"},
    {61513, L"Product name"},
    {61520, L"OS"},
    {61521, L"Total memory"},
    {61522, L"Free memory"},
    {61523, L"Total disk space of the system"},
    {61524, L"Free disk space of the system"},
    {61525, L"Total disk space of the mail store "},
    {61526, L"Free disk space of the mail store"},
    {318, L"OS runtime"},
    {319, L"Mail server runtime"},
    {62954, L"The number of assigned domains"},
    {62884, L"The number of assigned mailboxes"},
    {352, L"Official website"},
    {351, L"Support E-Mail"},
    {61625, L"days"},
    {61626, L"hours"},
    {61627, L"minutes"},
    {61628, L"seconds"},
    {62938,
     L"The available disk space of program is below the smallest limit! \nThe mail server has been "
     L"stoped. \nPlease release more disk space."},
    {62939, L"The available disk space of program is small! \nPlease release more disk space."},
    {62940,
     L"The available disk space of mail store is below the smallest limit! \nThe mail server has "
     L"been stoped. \nPlease release more disk space."},
    {62941, L"The available disk space of mail store is small! \nPlease release more disk space."},
};

const std::vector<DialogDef> kDialogs = {
    // system information
    {130, L"", {{2058, Ctl::ReportList, L"", kStretch, 540, 300}}},
    // the mail queue
    {174,
     L"",
     {{1084, Ctl::ReportList, L"", kStretch | kMultiSelect, 720, 260},
      {1085, Ctl::Button, L"Delete"},
      {1086, Ctl::Button, L"Empty", kSameRow},
      {1087, Ctl::Button, L"Download", kSameRow},
      {1088, Ctl::Button, L"Detail", kSameRow},
      {1089, Ctl::Button, L"Send", kSameRow},
      {2102, Ctl::Check, L"Auto refresh", kSameRow},
      {1031, Ctl::Button, L"Refresh", kSameRow | kRight}}},
    // "Delivery Detail"
    {390,
     L"Delivery Detail",
     {{1335, Ctl::ReportList, L"", kStretch, 560, 220}, {IDOK, Ctl::DefButton, L"OK"}}},
    // the live sessions
    {393,
     L"",
     {{2111, Ctl::Check, L"Webmail"},
      {2102, Ctl::Check, L"Auto refresh", kSameRow},
      {1808, Ctl::ReportList, L"", kStretch | kMultiSelect, 640, 260},
      {1032, Ctl::Button, L"Disconnect"},
      {1031, Ctl::Button, L"Refresh", kSameRow}}},
};

// A log view's form: the administration log's has no Empty and Delete.
DialogDef LogForm(int id, bool emptyDelete) {
  DialogDef d{id,
              L"",
              {{IDC_STATIC, Ctl::Text, L"Date"},
               {kCtlLogDate, Ctl::Date, L"", 0, 12},
               {IDC_STATIC, Ctl::Text, L"Log file", kSameRow},
               {kCtlLogFiles, Ctl::DropList, L"", kSameRow, 26},
               {IDC_STATIC, Ctl::Text, L"CTRL+A - Select All, CTRL+C - Copy", kSameRow | kRight},
               {kCtlLogText, Ctl::TextView, L"", kStretch, 100, 20}}};
  if (emptyDelete) {
    d.controls.push_back({kCtlLogEmpty, Ctl::Button, L"Empty"});
    d.controls.push_back({kCtlLogDelete, Ctl::Button, L"Delete", kSameRow});
    d.controls.push_back({kCtlLogOpen, Ctl::Button, L"Open", kSameRow});
  } else {
    d.controls.push_back({kCtlLogOpen, Ctl::Button, L"Open"});
  }
  d.controls.push_back({kCtlLogRefresh, Ctl::Button, L"Refresh", kSameRow | kRight});
  return d;
}

std::vector<DialogDef> LogForms() {
  std::vector<DialogDef> forms;
  for (int id : {kFormLogSystem, kFormLogSmtp, kFormLogSmtpMsa, kFormLogSmtpSsl, kFormLogPop3,
                 kFormLogPop3Ssl, kFormLogImap, kFormLogImapSsl, kFormLogQueue, kFormLogWebmail,
                 kFormLogWebmailSsl, kFormLogFtp, kFormLogFtpSsl})
    forms.push_back(LogForm(id, true));
  forms.push_back(LogForm(kFormLogAdmin, false));
  return forms;
}

const std::vector<MenuDef> kMenus = {
    {kMenuLog,
     {{0,
       L"Log",
       {{kCmdLogCopy, L"&Copy\tCtrl+C", {}},
        {kCmdLogSelectAll, L"Select &All\tCtrl+A", {}},
        {kCmdLogFind, L"Find...\tCtrl+F", {}},
        {0, L"", {}},
        {kCmdLogEmpty, L"Empty", {}}}}}},
};

}  // namespace

void RegisterMonitoringForms() {
  RegisterServiceStatForms();
  RegisterTrafficChartForms();
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
  RegisterDialogs(LogForms());
  RegisterMenus(kMenus);
}
