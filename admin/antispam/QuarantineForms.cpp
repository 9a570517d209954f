// The forms and strings of the quarantine list and settings, the embedded-image filter and
// the spam statistics.
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/QuarantineIds.h"
#include "admin/shell/SettingsPage.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

// Each text is found by its id, so the order of the entries doesn't matter. The file dialog
// filters are pairs of a label and a pattern separated by "|" and closed by "||"; a pattern
// without its label would shift all the pairs after it. "%lu" in the total takes an unsigned long,
// so the argument formatted into it must have that type.
const std::vector<StringDef> kStrings = {
    {kStrQuarGoodSenderTip,
     L"Add the sender of this message to system whitelist and send it to the receiver"},
    {kStrQuarSendTip, L"Send this message to the receiver"},
    {kStrQuarTime, L"Time"},
    {kStrQuarSender, L"Sender"},
    {kStrQuarReceiver, L"Receiver"},
    {kStrQuarSubject, L"Subject"},
    {kStrQuarSize, L"Size"},
    {kStrQuarInfo, L"Information"},
    {kStrQuarIp, L"IP"},
    {kStrQuarTotal, L"Total:%lu"},
    {kStrQuarDeleteAsk, L"Are you sure you want to delete the selected account(s)?"},
    {kStrEmlFilter, L"EML Files (*.eml)|*.eml|All Files (*.*)|*.*||"},
    {kStrOperationFailed, L"Operation failed!"},
    {kStrStatType, L"Type"},
    {kStrStatItem, L"Item"},
    {kStrStatTimes, L"Times"},
    {kStrCsvFilter, L"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {kStrTextFilter, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {kStrExportSuccess, L"Export success."},
    {kStrExportFailed, L"Export failed."},
    {kStrCacheCleared, L"Empty cache successfully!"},
    {kStrCacheFailed, L"Empty cache failed!"},
};

// The controls are laid out in the order they are listed: kSameRow keeps one on the line of the
// control before it, and one without it starts further down, so moving an entry moves it on the
// form. The fourth value holds the flags and the sizes follow, which is why a control that needs a
// width but no flag has a 0 there. Labels all use IDC_STATIC because no code has to address them.
// The list takes several selected rows.
DialogDef QuarantineForm() {
  return {kFormQuarantine,
          L"",
          {{IDC_STATIC, Ctl::Text, L"Date"},
           {kCtlQuarDate, Ctl::DropList, L"", 0, 14},
           {IDC_STATIC, Ctl::Text, L"Sender", kSameRow},
           {kCtlQuarSender, Ctl::Edit, L"", kSameRow, 22},
           {IDC_STATIC, Ctl::Text, L"Receiver", kSameRow},
           {kCtlQuarReceiver, Ctl::Edit, L"", kSameRow, 22},
           {kCtlQuarSearch, Ctl::Button, L"Search", kSameRow},
           {kCtlQuarTotal, Ctl::Text, L"Total:0 ", kSameRow | kRight, 14},
           {kCtlQuarList, Ctl::ReportList, L"", kStretch | kMultiSelect, 760, 280},
           {kCtlQuarSend, Ctl::Button, L"Send"},
           {kCtlQuarGoodSender, Ctl::Button, L"Good sender", kSameRow},
           {kCtlQuarDownload, Ctl::Button, L"Download", kSameRow},
           {kCtlQuarDelete, Ctl::Button, L"Delete", kSameRow},
           {kCtlQuarSetup, Ctl::Button, L"Setup", kSameRow},
           {kCtlQuarRefresh, Ctl::Button, L"Refresh", kSameRow | kRight}}};
}

// The units are texts of their own set on the row of their number, so "Every", the hours field and
// "hours" read as one line. OK is the default button and so answers the Enter key; IDOK and
// IDCANCEL are the standard ids that close a dialog.
DialogDef QuarantineSetupDialog() {
  return {kDlgQuarantineSetup,
          L"Quarantine Settings",
          {{kCtlQsNotify, Ctl::Check, L"Send notification to receiver"},
           {IDC_STATIC, Ctl::Text, L"Every"},
           {kCtlQsHours, Ctl::Number, L"", 0, 4},
           {IDC_STATIC, Ctl::Text, L"hours", kSameRow},
           {IDC_STATIC, Ctl::Text, L"Reserve"},
           {kCtlQsDays, Ctl::Number, L"", 0, 4},
           {IDC_STATIC, Ctl::Text, L"days", kSameRow},
           {IDC_STATIC, Ctl::Text, L"Webmail URL"},
           {kCtlQsWebmail, Ctl::Edit, L"", 0, 36},
           {IDOK, Ctl::DefButton, L"OK"},
           {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}};
}

// Two groups are nested here, and each needs its own EndGroup: the first closes the keywords, the
// second the outer frame. Apply and Reset come after both and so stand outside the frame; with one
// EndGroup missing they would fall inside it. The entry field has kNoLabelColumn because no label
// stands before it.
DialogDef EmbedFilterForm() {
  return {kFormEmbedFilter,
          L"",
          {{kCtlSettingsFrame, Ctl::Group, L"", kStretch},
           {kCtlEmbedEnable, Ctl::Check, L"Enable embed image OCR filtering"},
           {kCtlEmbedExternal, Ctl::Check, L"Only filter messages from external domains"},
           {IDC_STATIC, Ctl::Text, L"Discard OCR when the message exceeds "},
           {kCtlEmbedMaxSize, Ctl::Number, L"", 0, 8},
           {IDC_STATIC, Ctl::Text, L"KB", kSameRow},
           {IDC_STATIC, Ctl::Group, L"Filter keywords"},
           {kCtlEmbedEntry, Ctl::Edit, L"", kNoLabelColumn, 40},
           {kCtlEmbedAdd, Ctl::Button, L"Add", kSameRow},
           {kCtlEmbedList, Ctl::ListBox, L"", kMultiSelect, 40, 8},  // the model keeps the order
           {kCtlEmbedDelete, Ctl::Button, L"Delete", kSameRow},
           {kCtlEmbedImport, Ctl::Button, L"Import", kSameRow},
           {kCtlEmbedExport, Ctl::Button, L"Export", kSameRow},
           {IDC_STATIC, Ctl::EndGroup},
           {kCtlEmbedTestOcr, Ctl::Button, L"Test Image OCR"},
           {kCtlEmbedClearCache, Ctl::Button, L"Clear cache", kSameRow},
           {IDC_STATIC, Ctl::EndGroup},
           {kCtlApply, Ctl::Button, L"Apply", kRight},
           {kCtlReset, Ctl::Button, L"Reset", kSameRow}}};
}

// Unlike the quarantine list, this one has no kMultiSelect, as no button here acts on chosen rows.
// Both dates are date controls, so the user picks a day and can't type free text.
DialogDef SpamStatForm() {
  return {kFormSpamStat,
          L"",
          {{IDC_STATIC, Ctl::Text, L"Start date"},
           {kCtlStatStart, Ctl::Date, L"", 0, 12},
           {IDC_STATIC, Ctl::Text, L"End date", kSameRow},
           {kCtlStatEnd, Ctl::Date, L"", kSameRow, 12},
           {kCtlStatSearch, Ctl::Button, L"Search", kSameRow},
           {kCtlStatList, Ctl::ReportList, L"", kStretch, 560, 280},
           {kCtlStatExport, Ctl::Button, L"Export"},
           {kCtlStatRefresh, Ctl::Button, L"Refresh", kSameRow | kRight}}};
}

}  // namespace

// kStrings is filled while the program's static objects are being built, so this must be called
// after that, not from another static object's constructor. The forms have no such limit, since
// each function builds its definition when called. A new form in this file must be added to the
// list below to be known by its id.
void RegisterQuarantineForms() {
  RegisterStrings(kStrings);
  RegisterDialogs({QuarantineForm(), QuarantineSetupDialog(), EmbedFilterForm(), SpamStatForm()});
}
