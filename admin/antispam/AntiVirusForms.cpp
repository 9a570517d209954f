// The anti-virus view's forms, strings and the engine picture: the view with its tab
// control, the three pages and the two dialogs.
#include "admin/antispam/AntiVirusArea.h"
#include "admin/antispam/AntiVirusIds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

// Texts that the pages fetch by id through LoadStringRes after registration. Some are used in
// pairs or extended: the scanning page swaps kStrAvSeconds and kStrAvMilliseconds beside the wait
// field as the method changes, and kStrAvTestFailed gets an error line appended when the server's
// reply carries one. The node's caption, kStrNodeAntiVirus, is not in this table.
const std::vector<StringDef> kStrings = {
    {kStrAvTabEngine, L"Anti-Virus Engine"},
    {kStrAvTabAttach, L"Attachment Filter"},
    {kStrAvTabAction, L"Anti-Virus Action"},
    {kStrAvSignatureEmpty, L"Anti-Virus signature string can't be empty!"},
    {kStrAvSeconds, L"seconds"},
    {kStrAvMilliseconds, L"milliseconds"},
    {kStrAvUseNewConfig,
     L"You have changed the anti virus engine configuration! Use new configuration?"},
    {kStrAvTestSuccess, L"Success! Please view the warning mail in the postmaster mailbox."},
    {kStrAvTestFailed, L"The operation failed! Please check the anti-virus setting."},
    {kStrAfColType, L"Filter Type"},
    {kStrAfColPattern, L"Pattern"},
    {kStrAfColDescription, L"Description"},
    {kStrAfExists, L"The filter pattern has existed."},
    {kStrAfPatternEmpty, L"The pattern can't be empty."},
    {kStrAvDeleteConfirm, L"Are you sure you want to delete the selected account(s)?"},
};

// Builds the six forms as data, a row for each control: id, kind, text, then optional flags and
// sizes. Ids need to be unique just within a form: 1137 is kCtlAvTestMail on the scanning page and
// kCtlAvNotifyReceiver on the action page. A control that code reads, fills or enables needs an id
// of its own, while IDC_STATIC marks rows that no code addresses. The pages' field tables name the
// same ids, so a change here must be made there too; FieldProblems reports the ids a form lacks.
std::vector<DialogDef> Forms() {
  // Two texts below are starting values that code overwrites: the unit beside the wait field, and
  // the command-line dialog's note, which CVirusCmdDlg::NoteText supplies again with the script's
  // path filled in. New wording for the note must therefore go there to be seen. The radio pairs
  // stand in the order of the field table: external is 0 and integrated 1, command line is 0 and
  // watcher 1.
  return {
      {kFormAntiVirus,
       L"",
       {{kCtlAvTab, Ctl::Tab, L"Tab1", kStretch},
        {1016, Ctl::Button, L"Apply", kRight},
        {1031, Ctl::Button, L"Reset", kSameRow}}},

      {kFormVirusList,
       L"Anti-Virus Engine",
       {{kCtlAvActive, Ctl::Check, L"Enable scanning message for viruses"},
        {kCtlAvExtract, Ctl::Check, L"Extract the attachments (*.zip, *.rar, *.7z)", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Wait for scanning"},
        {kCtlAvWait, Ctl::Number, L"", 0, 6},
        {kCtlAvWaitUnit, Ctl::Text, L"seconds", kSameRow, 12},
        {IDC_STATIC, Ctl::Text, L"Discard scanning when the message exceeds "},
        {kCtlAvMaxSize, Ctl::Number, L"", 0, 8},
        {IDC_STATIC, Ctl::Text, L"KB", kSameRow},
        {IDC_STATIC, Ctl::Group, L"Anti-virus engine"},
        {kCtlAvExternal, Ctl::Radio, L"Using external anti-virus", kGroupStart},
        {kCtlAvIntegrated, Ctl::Radio, L"Using integrated anti-virus", kSameRow},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDC_STATIC, Ctl::Group, L"Integrated anti-virus"},
        {kCtlAvCheckUpdate, Ctl::Check, L"Check update every "},
        {kCtlAvUpdateInterval, Ctl::Edit, L"", kSameRow, 4},
        {kCtlAvHours, Ctl::Text, L"hours", kSameRow},
        {1758, Ctl::Text, L"Scanning engine version"},
        {kCtlAvEngineVersion, Ctl::Edit, L"", kReadOnly, 30},
        // beside the engine's versions and times
        {kCtlAvPicture, Ctl::Picture, L"", kSameRow | kRight, 32, 32},
        {1759, Ctl::Text, L"Virus database version"},
        {kCtlAvDatabaseVersion, Ctl::Edit, L"", kReadOnly, 30},
        {1760, Ctl::Text, L"Virus database time"},
        {kCtlAvDatabaseTime, Ctl::Edit, L"", kReadOnly, 30},
        {1761, Ctl::Text, L"Last checking time"},
        {kCtlAvLastCheck, Ctl::Edit, L"", kReadOnly, 30},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDC_STATIC, Ctl::Group, L"External anti-virus"},
        {kCtlAvCommandLine, Ctl::Radio, L"Scanning by anti-virus command line", kGroupStart},
        {kCtlAvOptions, Ctl::Button, L"Options...", kSameRow},
        {kCtlAvWatcher, Ctl::Radio, L"Scanning by anti-virus watcher/firewall"},
        {kCtlAvWatcherNote, Ctl::Text,
         L"Supports most anti-virus software with real-time file protection or virus "
         L"firewall. such as Norton, McAfee, Trend, Kaspersky, Avast, AVG, F-Secure, etc.",
         kWrap | kNoLabelColumn, 70},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {kCtlAvTestMail, Ctl::Button, L"Send Test Mail", kRight}}},

      {kFormVirusPara,
       L"Anti-Virus Action",
       {{IDC_STATIC, Ctl::Group, L"Warning"},
        {kCtlAvNotifyVirus, Ctl::Check, L"Send a warning when the message infected virus"},
        {kCtlAvNotifyAttach, Ctl::Check,
         L"Send a warning when the message contains filtered attachment"},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDC_STATIC, Ctl::Group, L"Notification"},
        {kCtlAvNotifySender, Ctl::Check, L"Bounce a warning message to sender"},
        {kCtlAvNotifyPostmaster, Ctl::Check, L"Send a warning message to postmaster"},
        {kCtlAvNotifyReceiver, Ctl::Check, L"Send a notification to receiver"},
        {IDC_STATIC, Ctl::EndGroup, L""}}},

      {kFormVirusAttach,
       L"Attachment Filter",
       {{kCtlAfEnable, Ctl::Check, L"Enable mail attachment filter"},
        {kCtlAfExtract, Ctl::Check, L"Extract the attachments (*.zip, *.rar, *.7z)"},
        {IDC_STATIC, Ctl::Text, L"Max. number of attachment"},
        {kCtlAfMaxNum, Ctl::Number, L"", 0, 5},
        {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Discard decoding when the message exceeds "},
        {kCtlAfMaxSize, Ctl::Number, L"", 0, 8},
        {IDC_STATIC, Ctl::Text, L"KB", kSameRow},
        {IDC_STATIC, Ctl::Group, L"Attachment filter list"},
        {kCtlAfList, Ctl::ReportList, L"", kStretch | kCheckBoxes, 560, 200},
        {kCtlAfAdd, Ctl::Button, L"Add"},
        {kCtlAfModify, Ctl::Button, L"Modify", kSameRow},
        {kCtlAfDelete, Ctl::Button, L"Delete", kSameRow},
        {kCtlAfActionFor, Ctl::Button, L"Action for...", kSameRow | kRight},
        {IDC_STATIC, Ctl::EndGroup, L""}}},

      {kFormAttachFilterSet,
       L"Attachment Filter",
       {{IDC_STATIC, Ctl::Text, L"Filter type"},
        {kCtlAfsType, Ctl::DropList, L"", 0, 20},
        {IDC_STATIC, Ctl::Text, L"Filter pattern"},
        {kCtlAfsPattern, Ctl::Combo, L"", kSorted, 34},
        {IDC_STATIC, Ctl::Text, L"Description"},
        {kCtlAfsDescription, Ctl::Edit, L"", 0, 40},
        {kCtlAfsEnable, Ctl::Check, L"Enable"},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},

      {kFormVirusCmd,
       L"Setting Anti-Virus Command Line",
       {{kCtlAvcNote, Ctl::Text,
         L"1. When an email is received, %SCAN_SHELL% will be called.\n2. Calling has two "
         L"parameters: the scan directory and the antivirus report file path \n3. The virus "
         L"firewall must be disabled",
         kWrap | kNoLabelColumn, 60},
        {IDC_STATIC, Ctl::Group, L"Antivirus scan report"},
        {IDC_STATIC, Ctl::Text,
         L"The following signature strings means a virus detected or not detected. ",
         kWrap | kNoLabelColumn, 60},
        {IDC_STATIC, Ctl::Text, L"Virus signature string detected"},
        {kCtlAvcFound, Ctl::Edit, L"", 0, 40},
        {IDC_STATIC, Ctl::Text, L"No virus signature strings detected"},
        {kCtlAvcNotFound, Ctl::Edit, L"", 0, 40},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},
  };
}

// The integrated engine's picture: a shield with a tick.
void PaintEngine(CDC& dc, int) {
  const COLORREF blue = RGB(40, 90, 170), white = RGB(255, 255, 255);
  // The whole 32 by 32 cell is filled first, since later drawing covers earlier. The button-face
  // colour lets the corners blend into a dialog painted in it.
  dc.FillSolidRect(0, 0, 32, 32, GetSysColor(COLOR_BTNFACE));
  // The shield's flat top, x 6 to 26 and y 3 to 19. The ellipse starts at the same x and at y 9,
  // so the two blue shapes merge.
  dc.FillSolidRect(6, 3, 20, 16, blue);
  dc.Ellipse(6, 9, 20, 20, blue);
  // The tick comes after the blue shapes to lie on top of them: a short stroke down from (10, 14)
  // to (15, 19), then a long one up to (23, 9).
  dc.SetPen(white, 3);
  dc.MoveTo(10, 14);
  dc.LineTo(15, 19);
  dc.LineTo(23, 9);
}

}  // namespace

// Must run before a page of this view is created, because the pages find their form, texts and
// picture by id in what is registered here.
void RegisterAntiVirusForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Forms());
  // The strip holds one picture, so PaintEngine ignores its index; the scanning page finds this
  // entry by id and calls the painter with 0.
  RegisterImageStrips({{kBitmapAntiVirusEngine, 32, 32, 1, PaintEngine}});
}
