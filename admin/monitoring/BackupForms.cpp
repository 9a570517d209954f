// Forms, strings and state icons of the service list and the backup view with its pages.
#include "admin/monitoring/BackupIds.h"
#include "admin/monitoring/BackupView.h"
#include "admin/monitoring/ServiceIds.h"
#include "admin/monitoring/ServiceView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

const std::vector<StringDef> kServiceStrings = {
    {61538, L"Service Name"}, {61539, L"Status"},       {62888, L"Startup Type"},
    {61540, L"Bind IP"},      {61541, L"Port"},         {61506, L"Running"},
    {61507, L"Stopped"},      {62889, L"Automatic"},    {62890, L"Manual"},
    {61624, L"All local IP"},
};

const std::vector<StringDef> kBackupStrings = {
    {61655, L"Archiving"},
    {61656, L"Backup "},
    {62892, L"Filename"},
    {62893, L"Last Modify Time"},
    {65201, L"Please select at least one archived message!"},
    {65202, L"Mailbox format is invalid."},
    {65203, L"The frequency can't be empty when auto backup enabled."},
    {65204, L"Backup of the system data completed successfully."},
    {65205, L"Backup of the system data failed to complete."},
    {65206, L"Restore of the backup file completed successfully."},
    {65207, L"Failed to restore the backup file."},
    {65208, L"Deleted the backup file successfully."},
    {65209, L"Failed to delete the backup file."},
    {65210, L"Please select one backup file."},
    {65211, L"Archive index updated successfully!"},
    {65212, L"Failed to archive index!"},
};

const std::vector<DialogDef> kForms = {
    {kFormServices,
     L"",
     {{kCtlServiceList, Ctl::ReportList, L"", kStretch, 90, 10},
      {kCtlServiceStart, Ctl::Button, L"Start"},
      {kCtlServiceStop, Ctl::Button, L"Stop", kSameRow},
      {kCtlServiceSetup, Ctl::Button, L"Setup", kSameRow},
      {kCtlServiceRefresh, Ctl::Button, L"Refresh", kSameRow | kRight}}},

    {kFormBackup,
     L"",
     {{kCtlBackupTab, Ctl::Tab, L"", kStretch},
      {kCtlApply, Ctl::Button, L"Apply", kRight},
      {kCtlReset, Ctl::Button, L"Reset", kSameRow | kRight}}},

    {kFormBackupMail,
     L"",
     {{kCtlArcEnable, Ctl::Check, L"Enable mail archiving"},
      {IDC_STATIC, Ctl::Group, L"Mail"},
      {kCtlArcLocal, Ctl::Check, L"Local mails - local sender, local recipient"},
      {kCtlArcIncoming, Ctl::Check, L"Incoming mails - remote sender, local recipient", kSameRow},
      {kCtlArcOutgoing, Ctl::Check, L"Outgoing mails - local sender, remote recipient"},
      {kCtlArcRelayed, Ctl::Check, L"Relayed mails - remote sender, remote recipient", kSameRow},
      {IDC_STATIC, Ctl::EndGroup, L""},
      {IDC_STATIC, Ctl::Group, L"Options"},
      {kCtlArcToMailbox, Ctl::Radio, L"Archive to mailbox", kGroupStart},
      {kCtlArcPrefix, Ctl::Check, L"Add prefix to subject", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Archive local mails to"},
      {kCtlArcLocalTo, Ctl::Edit, L"", kLowerCase, 36},
      {IDC_STATIC, Ctl::Text, L"Archive incoming mails to"},
      {kCtlArcIncomingTo, Ctl::Edit, L"", kLowerCase, 36},
      {IDC_STATIC, Ctl::Text, L"Archive outgoing mails to"},
      {kCtlArcOutgoingTo, Ctl::Edit, L"", kLowerCase, 36},
      {IDC_STATIC, Ctl::Text, L"Archive relayed mails to"},
      {kCtlArcRelayedTo, Ctl::Edit, L"", kLowerCase, 36},
      {kCtlArcToFolder, Ctl::Radio, L"Archive to folder"},
      {kCtlArcFolder, Ctl::Edit, L"", kSameRow | kReadOnly, 30},
      {kCtlArcChange, Ctl::Button, L"Change", kSameRow},
      {kCtlArcByUser, Ctl::Check, L"Save by user subdirectory"},
      {kCtlArcAutoClean, Ctl::Check, L"Auto cleanup older than", kSameRow},
      {kCtlArcCleanMonths, Ctl::Number, L"", kSameRow, 5},
      {IDC_STATIC, Ctl::Text, L"months", kSameRow},
      {IDC_STATIC, Ctl::EndGroup, L""},
      {kCtlArcNotFilter, Ctl::Check,
       L"Archive mails before applying virus and spam filter check"},
      {kCtlArcActionFor, Ctl::Button, L"Action for...", kSameRow | kRight},
      {IDC_STATIC, Ctl::Text, L"Rebuild the archive index", kNoLabelColumn},
      {kCtlArcUpdate, Ctl::Button, L"Update", kSameRow | kRight}}},

    {kFormBackupData,
     L"",
     {{IDC_STATIC, Ctl::Group, L"Backup"},
      {kCtlBakTypeConfig, Ctl::Radio, L"Backup system config and user information (Recommend)", kGroupStart},
      {kCtlBakTypeAll, Ctl::Radio,
       L"Backup all data: system config, user information and mail store"},
      {IDC_STATIC, Ctl::EndGroup, L""},
      {IDC_STATIC, Ctl::Group, L"Options"},
      {IDC_STATIC, Ctl::Text, L"Backup to folder"},
      {kCtlBakFolder, Ctl::Edit, L"", kReadOnly, 40},
      {kCtlBakChange, Ctl::Button, L"Change", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Backup file list", kNoLabelColumn},
      {kCtlBakFiles, Ctl::ReportList, L"", kStretch, 60, 6},
      {kCtlBakBackup, Ctl::Button, L"Backup"},
      {kCtlBakRestore, Ctl::Button, L"Restore", kSameRow},
      {kCtlBakDelete, Ctl::Button, L"Delete", kSameRow},
      {kCtlBakAuto, Ctl::Check, L"Auto backup"},
      {IDC_STATIC, Ctl::Text, L"Interval", kSameRow},
      {kCtlBakInterval, Ctl::Number, L"", kSameRow, 4},
      {IDC_STATIC, Ctl::Text, L"days, at", kSameRow},
      {kCtlBakHour, Ctl::DropList, L"", kSameRow, 8},
      {kCtlBakAutoClean, Ctl::Check, L"Auto cleanup"},
      {IDC_STATIC, Ctl::Text, L"Older than", kSameRow},
      {kCtlBakCleanDays, Ctl::Number, L"", kSameRow, 4},
      {IDC_STATIC, Ctl::Text, L"days", kSameRow},
      {IDC_STATIC, Ctl::EndGroup, L""}}},
};

// The state icons: a green ball for a running service, a red one for a stopped service.
void PaintServiceState(CDC& dc, int index) {
  dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
  const COLORREF fill = index == 0 ? RGB(0, 170, 0) : RGB(210, 0, 0);
  dc.SetPen(index == 0 ? RGB(0, 110, 0) : RGB(140, 0, 0));
  dc.Ellipse(2, 2, 12, 12, fill);
}

}  // namespace

void RegisterServiceForms() {
  RegisterStrings(kServiceStrings);
  RegisterImageStrips({{kImageServiceStates, 16, 16, 2, PaintServiceState}});
}

void RegisterBackupForms() {
  RegisterServiceForms();
  RegisterStrings(kBackupStrings);
  RegisterDialogs(kForms);
}
