// The rule area's forms and strings: the two rule lists with their four dialogs, and the
// notification templates.
#include "admin/rules/RuleArea.h"
#include "admin/rules/RuleIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {61649, L"Signature Rule Name"},
    {61650, L"Mailbox must be Signed"},
    {61651, L"Manager of Signed External Mail"},
    {61652, L"Manager of Signed Local Mail"},
    {61648, L"Monitor Rule Name"},
    {61611, L"Mailbox must be Monitored"},
    {61613, L"Manager of Monitored Outgoing Mail"},
    {61612, L"Manager of Monitored Incoming Mail"},
    {61402, L"Are you sure you want to delete the selected account(s)?"},
    {61263, L"Name"},
    {61264, L"Full Name"},
    {62777, L"Company"},
    {291, L"Department"},
    {61653, L"The signed mailbox and manager's mailbox not be empty."},
    {61614, L"Monitored mailbox and manager's mailbox can't be empty."},
    {62899, L"The mail address isn't in your managed domain!"},
    // the notification templates
    {61530, L"Congratulation Mail"},
    {61532, L"Error Bounce Mail"},
    {62873, L"Filter Notification"},
    {61531, L"Quota Warning Mail"},
    {61667, L"Mail Signing Notification"},
    {248, L"Mail Signing Approved"},
    {61668, L"Mail Signing Rejected"},
    {62948, L"Subject and content can't empty!"},
};

const wchar_t* const kPlaceholderNote =
    L"Note:\n%user% - username\n%domain% - domain\n%fullname% - full name\n"
    L"%email% - email address\n%mobile% - mobile\n%company% - company name\n"
    L"%department% - department\n%jobtitle% - job title\n%office% - office name\n"
    L"%officephone% - office telephone";

const std::vector<CtlDef> kListControls(int list, int add, int modify, int remove, int refresh) {
  return {{list, Ctl::ReportList, L"", kStretch | kMultiSelect, 0, 14},
          {add, Ctl::Button, L"Add"},
          {modify, Ctl::Button, L"Modify", kSameRow},
          {remove, Ctl::Button, L"Delete", kSameRow},
          {refresh, Ctl::Button, L"Refresh", kSameRow}};
}

struct DialogTexts {
  const wchar_t *nameLabel, *switch1, *switch2, *switch3, *boxesLabel, *aLabel, *bLabel;
};

DialogDef RuleDialog(int form, const wchar_t* caption, const DialogTexts& t, int name,
                     const int sw[3], const int boxes[3], const int a[3], const int b[3]) {
  return {form,
          caption,
          {{IDC_STATIC, Ctl::Text, t.nameLabel},
           {name, Ctl::Edit, L"", 0, 30},
           {kCtlRuleAdvance, Ctl::Button, L"Advance...", kSameRow},
           {sw[0], Ctl::Check, t.switch1},
           {sw[1], Ctl::Check, t.switch2, kSameRow},
           {sw[2], Ctl::Check, t.switch3, kSameRow},
           {IDC_STATIC, Ctl::Text,
            L"Input mailbox (Note: \"*@domain\" means all mailboxes in this domain)",
            kNoLabelColumn},
           {kCtlRuleInput, Ctl::Edit, L"", kLowerCase, 50},
           {boxes[1], Ctl::Button, L"->", kSameRow},
           {boxes[2], Ctl::Button, L"<-", kSameRow},
           {IDC_STATIC, Ctl::Text, t.boxesLabel, kNoLabelColumn},
           {boxes[0], Ctl::ListBox, L"", kMultiSelect, 0, 5},
           {IDC_STATIC, Ctl::Text, L"Select mailbox", kNoLabelColumn},
           {kCtlRuleDomain, Ctl::DropList, L"", 0, 40},
           {kCtlRulePicker, Ctl::ReportList, L"", kMultiSelect, 0, 150},
           {IDC_STATIC, Ctl::Text, t.aLabel, kNoLabelColumn},
           {a[1], Ctl::Button, L"->", kSameRow},
           {a[2], Ctl::Button, L"<-", kSameRow},
           {a[0], Ctl::ListBox, L"", kMultiSelect, 0, 5},
           {IDC_STATIC, Ctl::Text, t.bLabel, kNoLabelColumn},
           {b[1], Ctl::Button, L"->", kSameRow},
           {b[2], Ctl::Button, L"<-", kSameRow},
           {b[0], Ctl::ListBox, L"", kMultiSelect, 0, 5},
           {IDOK, Ctl::DefButton, L"OK"},
           {IDCANCEL, Ctl::Button, L"Cancel"}},
          80};
}

std::vector<DialogDef> Dialogs() {
  const DialogTexts sign{L"Signature rule name",
                         L"Send mail",
                         L"Receive mail",
                         L"Notify sender after approved",
                         L"Mailbox must be signed",
                         L"Manager of signed external mail",
                         L"Manager of signed local mail"};
  const DialogTexts monitor{L"Monitor rule name",
                            L"Local mail",
                            L"External mail",
                            L"Add prefix to subject",
                            L"Mailbox must be monitored",
                            L"Manager of monitored outgoing mail",
                            L"Manager of monitored incoming mail"};
  const int signSw[3] = {kCtlSignSend, kCtlSignReceive, kCtlSignNotify};
  const int signBoxes[3] = {kCtlSignBoxes, kCtlSignBoxesAdd, kCtlSignBoxesRemove};
  const int signA[3] = {kCtlSignListA, kCtlSignListAAdd, kCtlSignListARemove};
  const int signB[3] = {kCtlSignListB, kCtlSignListBAdd, kCtlSignListBRemove};
  const int monSw[3] = {kCtlMonitorLocal, kCtlMonitorRemote, kCtlMonitorPrefix};
  const int monBoxes[3] = {kCtlMonitorBoxes, kCtlMonitorBoxesAdd, kCtlMonitorBoxesRemove};
  const int monA[3] = {kCtlMonitorListA, kCtlMonitorListAAdd, kCtlMonitorListARemove};
  const int monB[3] = {kCtlMonitorListB, kCtlMonitorListBAdd, kCtlMonitorListBRemove};
  return {
      {kFormMailSign, L"",
       kListControls(kCtlSignList, kCtlSignAdd, kCtlSignModify, kCtlSignDelete, kCtlSignRefresh)},
      {kFormMonitor, L"",
       kListControls(kCtlMonitorList, kCtlMonitorAdd, kCtlMonitorModify, kCtlMonitorDelete,
                     kCtlMonitorRefresh)},
      {kFormMailTemplates,
       L"",
       {{kCtlTemplateFrame, Ctl::Group, L""},
        {IDC_STATIC, Ctl::Text, L"Template name"},
        {kCtlTemplateCombo, Ctl::DropList, L"", 0, 30},
        {kCtlTemplateDefault, Ctl::Button, L"Default", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Subject"},
        {kCtlTemplateSubject, Ctl::Edit, L"", 0, 60},
        {kCtlTemplateHtml, Ctl::Check, L"HTML format", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Content"},
        {kCtlTemplateContent, Ctl::MultiEdit, L"", kStretch | kVScroll, 70, 7},
        {IDC_STATIC, Ctl::Text, L""},
        {kCtlTemplateNote, Ctl::Text, kPlaceholderNote, 0, 50, 11},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {kCtlTemplateApply, Ctl::Button, L"Apply", kRight},
        {kCtlTemplateReset, Ctl::Button, L"Reset", kSameRow}}},
      RuleDialog(kFormSignAdd, L"Add Mail Sign Rule", sign, kCtlSignName, signSw, signBoxes,
                 signA, signB),
      RuleDialog(kFormSignEdit, L"Edit Mail Sign Rule", sign, kCtlSignName, signSw, signBoxes,
                 signA, signB),
      RuleDialog(kFormMonitorAdd, L"Add Mail Monitor Rule", monitor, kCtlMonitorName, monSw,
                 monBoxes, monA, monB),
      RuleDialog(kFormMonitorEdit, L"Edit Mail Monitor Rule", monitor, kCtlMonitorName, monSw,
                 monBoxes, monA, monB),
  };
}

}  // namespace

void RegisterRuleForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Dialogs());
}
