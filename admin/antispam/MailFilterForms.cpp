// The mail filter rules' forms and strings: the rule list, the add and edit dialogs and the
// combined filter conditions dialog.
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/MailFilterIds.h"
#include "platform/ui/Ui.h"

namespace {

// The texts shown on screen, found by their id. The names written into a condition text come from
// FilterFieldNames and FilterMatchNames instead, so rewording "contain" here changes the lists but
// not the rules sent to the server. In the file dialog text (63048) each description is followed
// by its pattern, separated by single bars, and a double bar ends the list.
const std::vector<StringDef> kStrings = {
    // the rule list
    {184, L"Order No"},
    {61459, L"Rule Name"},
    {61460, L"Field"},
    {61461, L"Matching"},
    {61462, L"Filter Content"},
    {62709, L"Status"},
    {62710, L"Continue"},
    {61567, L"Enable"},
    {61568, L"Disabled"},
    {62707, L"Continue"},
    {62708, L"Break"},
    {61402, L"Are you sure you want to delete the selected account(s)?"},
    {63048, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {61686, L"Export success."},
    {61687, L"Export failed."},
    // the field and match names
    {61571, L"From"},
    {61572, L"To"},
    {61573, L"Cc"},
    {61574, L"Subject"},
    {61575, L"Received"},
    {62784, L"Mail Header"},
    {62840, L"Mail Body"},
    {63023, L"Attachment"},
    {315, L"Mail Source"},
    {451, L"Embed Image OCR "},
    {62868, L"Combination Rule"},
    {61576, L"empty"},
    {61577, L"missing"},
    {61578, L"contain"},
    {62706, L"contain(nocase)"},
    {62806, L"not contain"},
    {62807, L"not contain(nocase)"},
    {62836, L"equal"},
    {62837, L"equal(nocase)"},
    {62838, L"not equal"},
    {62839, L"not equal(nocase)"},
    // the rule dialogs
    {61410, L"Rule name can't be empty."},
    {61466, L"Characters \"<\" or \">\"  are not allowed."},
    {62705, L"The filter content can't be empty."},
    {61587, L"Mail address can't be empty."},
    {61465, L"Mailbox format is invalid."},
    {387, L"The prefix can't be empty!"},
};

// The five condition rows: field list, match list and content edit side by side.
void AppendConditionRows(std::vector<CtlDef>& out, int contentChars) {
  // Rows count from 1 here, while FilterConditions::rows counts from 0. The 5 has to agree with
  // kFilterRows.
  for (int r = 1; r <= 5; ++r) {
    // Only the field list goes without kSameRow, so it opens a new line and the match list and
    // content edit join it. The content width passed in is separate from kRuleContentChars, which
    // the rule dialogs hand to InitConditionControls.
    out.push_back({ConditionFieldCtl(r), Ctl::DropList, L"", 0, 18});
    out.push_back({ConditionMatchCtl(r), Ctl::DropList, L"", kSameRow, 18});
    out.push_back({ConditionContentCtl(r), Ctl::Edit, L"", kSameRow, contentChars});
  }
}

// Serves both the add and the edit dialog, whose common base class reaches the controls by id; an
// id missing here would be missing from both. The order of the entries is the order on the form,
// which is why the condition rows are appended between the first controls and the rest.
std::vector<CtlDef> RuleDialogControls() {
  std::vector<CtlDef> c = {{IDC_STATIC, Ctl::Text, L"Filter name"},
                           {kCtlRuleName, Ctl::Edit, L"", 0, 32},
                           {IDC_STATIC, Ctl::Text, L"Order No", kSameRow},
                           {kCtlRuleOrderNo, Ctl::Number, L"", kSameRow, 6},
                           {kCtlRuleEnable, Ctl::Check, L"Enable", kSameRow}};
  AppendConditionRows(c, 30);
  // kGroupStart on the AND button and again on the discard button keeps two separate radio groups.
  // Without the second one, choosing an action would clear the AND/OR choice. The entries between
  // Group and EndGroup make up the action box. Labels can share IDC_STATIC because the dialog code
  // never addresses them.
  const std::vector<CtlDef> rest = {
      {kCtlConditionAnd, Ctl::Radio, L"All conditions (AND)", kGroupStart},
      {kCtlConditionOr, Ctl::Radio, L"Any condition (OR)", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Separate multiple contents with a semicolon (;)", kNoLabelColumn},
      {kCtlRuleSymbol, Ctl::Check, L"Remove the symbol characters when compared"},
      {IDC_STATIC, Ctl::Group, L"Action"},
      {IDC_STATIC, Ctl::Text, L"If the message matches the filter rule, then", kNoLabelColumn},
      {kCtlRuleDiscard, Ctl::Radio, L"Discard the message", kGroupStart},
      {kCtlRuleBounce, Ctl::Radio, L"Send a bounce mail to sender"},
      {kCtlRuleDeliver, Ctl::Radio, L"Continue delivery to the receiver"},
      {kCtlRuleQuarantine, Ctl::Radio, L"Save to quarantine"},
      {kCtlRuleIgnoreWhite, Ctl::Check, L"Ignore whitelist"},
      {kCtlRuleDeliverTo, Ctl::Check, L"Deliver to"},
      {kCtlRuleDeliverToAddr, Ctl::Edit, L"", kSameRow | kLowerCase, 40},
      {kCtlRuleSubjectAdd, Ctl::Check, L"Subject add"},
      {kCtlRuleSubjectPrefix, Ctl::Edit, L"", kSameRow | kLowerCase, 40},
      {IDC_STATIC, Ctl::Text, L"else", kNoLabelColumn},
      {kCtlRuleContinue, Ctl::Check, L"Continue next"},
      {IDC_STATIC, Ctl::EndGroup, L""},
      {IDOK, Ctl::DefButton, L"OK"},
      {IDCANCEL, Ctl::Button, L"Cancel"}};
  c.insert(c.end(), rest.begin(), rest.end());
  return c;
}

// Repeats the condition rows and the AND/OR pair under the same ids as in the rule dialogs, so
// code that takes a dialog and finds the conditions by id can work on either kind.
std::vector<CtlDef> CombineDialogControls() {
  std::vector<CtlDef> c;
  AppendConditionRows(c, 30);
  c.push_back({kCtlConditionAnd, Ctl::Radio, L"All conditions (AND)", kGroupStart});
  c.push_back({kCtlConditionOr, Ctl::Radio, L"Any condition (OR)", kSameRow});
  c.push_back({IDOK, Ctl::DefButton, L"OK"});
  c.push_back({IDCANCEL, Ctl::Button, L"Cancel"});
  return c;
}

// The form ids are the link to the dialog classes: CFilterAddDlg and CFilterEditDlg pass
// kFormFilterAdd and kFormFilterEdit to their base. Those two forms differ in caption only, each
// with its own copy of the control list.
std::vector<DialogDef> Dialogs() {
  return {
      {kFormMailFilter,
       L"",
       {{kCtlFilterList, Ctl::ReportList, L"", kStretch | kMultiSelect, 640, 300},
        {kCtlFilterUp, Ctl::Button, L"Up", kSameRow},
        {kCtlFilterDown, Ctl::Button, L"Down", kSameRow},
        {kCtlFilterAdd, Ctl::Button, L"Add"},
        {kCtlFilterModify, Ctl::Button, L"Modify"},
        {kCtlFilterDelete, Ctl::Button, L"Delete"},
        {kCtlFilterImport, Ctl::Button, L"Import"},
        {kCtlFilterExport, Ctl::Button, L"Export"},
        {kCtlFilterRefresh, Ctl::Button, L"Refresh", kRight}}},
      {kFormFilterAdd, L"Add Filter Rule", RuleDialogControls()},
      {kFormFilterEdit, L"Edit Filter Rule", RuleDialogControls()},
      {kFormFilterCombine, L"Filter", CombineDialogControls()},
  };
}

}  // namespace

// Has to run before one of these forms is opened or one of these texts is looked up. Don't call it
// while another source file's globals are being initialised: kStrings is itself such a global and
// might not be built yet.
void RegisterMailFilterForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Dialogs());
}
