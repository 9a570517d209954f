// The forms and strings of the SMTP filter options and of the bad and good list view with its
// five pages.
#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "admin/antispam/BadGoodListIds.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Ui.h"

namespace {

// The free mail question must keep its "%s": CBgListPage::Add replaces the first one with the
// entry by a plain text search, not by printf formatting, and without it the question would not
// name the domain. The file filter is made of pairs of label and pattern split by "|" and closed
// by "||"; import and export share it.
const std::vector<StringDef> kStrings = {
    {kStrBgTab1, L"Mail From Filter"},
    {kStrBgTab2, L"Rcpt To Filter"},
    {kStrBgTab3, L"IP Filter"},
    {kStrBgTab4, L"HELO/PTR Filter"},
    {kStrBgTab5, L"Auto Block"},
    {kStrFreeMailQuestion,
     L"%s is a free e-mail domain. \nAdd it to good mail from, you maybe receive more "
     L"spam.\nContinue to add? "},
    {kStrBgFormatInvalid, L"The format is invalid."},
    {kStrBgExportSuccess, L"Export success."},
    {kStrBgExportFailed, L"Export failed."},
    {kStrBgListFilter, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {kStrBgAutoShieldCaption, L"Auto Shield"},
    {kStrEhloClassA, L"A Class"},
    {kStrEhloClassB, L"B Class"},
    {kStrEhloClassC, L"C Class"},
    {kStrEhloClassD, L"D Class"},
    {kStrSfMailboxInvalid, L"Mailbox format is invalid."},
};

// One half of a list page, bad or good. The caption and the note are bare pointers, not copies;
// the callers pass string literals, which live as long as the program.
struct ListSide {
  const wchar_t* caption;
  int input, list;
  int add, remove, import, exportButton;
  const wchar_t* note;
};

// Lays out one half as a group: input with Add, list with Delete, then Import and Export, then the
// note. The flag "second" puts the group on the row of the one before it, so the two halves stand
// side by side.
void AddSide(std::vector<CtlDef>& c, const ListSide& s, bool second) {
  c.push_back({IDC_STATIC, Ctl::Group, s.caption, second ? kSameRow : 0u});
  c.push_back({s.input, Ctl::Edit, L"", kNoLabelColumn});  // as wide as the list under it
  c.push_back({s.add, Ctl::Button, L"Add", kSameRow});
  c.push_back({s.list, Ctl::ListBox, L"", kMultiSelect | kStretch, 34, 12});
  c.push_back({s.remove, Ctl::Button, L"Delete", kSameRow});
  c.push_back({s.import, Ctl::Button, L"Import", kRight});
  c.push_back({s.exportButton, Ctl::Button, L"Export", kSameRow});
  c.push_back({IDC_STATIC, Ctl::Text, s.note, kWrap | kNoLabelColumn, 44});
  // Each half must end its own group; otherwise the good side would be nested in the bad one
  // instead of standing next to it.
  c.push_back({IDC_STATIC, Ctl::EndGroup, L""});
}

// The order of the two calls matters, since only the second half asks to share a row. The page
// declares no Apply or Reset: those belong to the form that holds the tab.
DialogDef ListPage(int id, ListSide bad, ListSide good) {
  DialogDef d{id, L"", {}};
  AddSide(d.controls, bad, false);
  AddSide(d.controls, good, true);
  return d;
}

// Fills in the button ids that the bad side has on all four pages. Because they are the same
// everywhere, CBgListPage::OnInitDialog can hook them without asking which page it is; only the
// input and list ids vary. The values follow the member order of ListSide, and swapped ids would
// still compile.
ListSide Bad(const wchar_t* caption, int input, int list, const wchar_t* note) {
  return {caption, input, list, kCtlBgAddBad, kCtlBgDeleteBad, kCtlBgImportBad, kCtlBgExportBad,
          note};
}
// The counterpart for the good side. Its button ids differ from those of Bad because both halves
// stand in the same form, where an id must name one control.
ListSide Good(const wchar_t* caption, int input, int list, const wchar_t* note) {
  return {caption,          input,           list, kCtlBgAddGood, kCtlBgDeleteGood,
          kCtlBgImportGood, kCtlBgExportGood, note};
}

// The interval list is declared empty here; CBgListPage5View::OnInitDialog fills it with the steps
// from 5 to 30. Interval and block time are both in minutes, as the captions behind them say.
DialogDef AutoBlockPage() {
  return {kFormBgPage5,
          L"",
          {{IDC_STATIC, Ctl::Text, L"Statistical interval"},
           {kCtlAbInterval, Ctl::DropList, L"", 0, 8},
           {IDC_STATIC, Ctl::Text, L"minutes", kSameRow},
           {IDC_STATIC, Ctl::Text, L"Number of rejections"},
           {kCtlAbRejections, Ctl::Edit, L"", 0, 8},
           {IDC_STATIC, Ctl::Text, L"Block time"},
           {kCtlAbBlockTime, Ctl::Edit, L"", 0, 8},
           {IDC_STATIC, Ctl::Text, L"minutes", kSameRow},
           {kCtlAbFirewall, Ctl::Check, L"Add the blocked IP to the system firewall"},
           {kCtlAbBlockedList, Ctl::Button, L"Blocked list"}}};
}

// Two groups are opened, the frame and "Dealing with Spam", and each has its own end entry;
// controls placed after the first end belong to the frame again. Only Refuse carries kGroupStart,
// so Deliver and Continue stay in its radio group, and the flag must move along if another button
// becomes the first. The label and the unit of the flow control row have ids of their own, unlike
// the other captions, so code can address them.
DialogDef SmtpFilterForm() {
  DialogDef d{
      kFormSmtpFilter,
      L"",
      {{kCtlSettingsFrame, Ctl::Group, L"", kStretch},
       {kCtlSfNullSender, Ctl::Check,
        L"Allow MAIL FROM command with a null mail address (MAIL FROM: <>)"},
       {kCtlSfCheckAddress, Ctl::Check,
        L"Check mail address and disable invalid addresses when using SMTP communications"},
       {kCtlSfCheckRcpt, Ctl::Check,
        L"Lookup the recipients address when sending mail to local domains of this server"},
       {kCtlSfDnsCheck, Ctl::Check, L"Check the domain of sender's address by DNS query"},
       {kCtlSfSenderServer, Ctl::Check,
        L"Connect the sender's mail server checks the sender's address"},
       {kCtlSfCheckEhlo, Ctl::Check, L"Check A or MX of the HELO/EHLO hostname"},
       {kCtlSfEhloMatch, Ctl::DropList, L"", kSameRow, 10},
       {IDC_STATIC, Ctl::Text, L"matches the connection IP", kSameRow},
       {kCtlSfNonFilter, Ctl::Button, L"Set Non-filter Hosts", kSameRow},
       // the SPF and DKIM checks each share a row: the view keeps to a laptop's screen
       {kCtlSfSpf, Ctl::Check, L"Enable SPF(Sender Policy Framework) check"},
       {kCtlSfSpfExist, Ctl::Check, L"Reject the sender domain without SPF", kSameRow},
       {kCtlSfDkim, Ctl::Check, L"Enable DKIM(DomainKeys Identified Mail) check"},
       {kCtlSfPtr, Ctl::Check, L"Reject the connection IP without PTR(Reverse DNS, RDNS)",
        kSameRow},
       {kCtlSfFromField, Ctl::Check, L"Check MAIL FROM matches FROM field of mail header"},
       {kCtlSfToField, Ctl::Check,
        L"Check RCPT TO matches TO/CC/Delivered-To/Received fields of mail header"},
       {kCtlSfTrap, Ctl::Check, L"Enable trap mailbox"},
       {kCtlSfTrapMailbox, Ctl::Edit, L"", kSameRow | kLowerCase, 30},
       {kCtlSfSpamAssassin, Ctl::Check, L"Enable SpamAssassin"},
       {kCtlSfSpamBox, Ctl::Group, L"Dealing with Spam"},
       {kCtlSfRefuse, Ctl::Radio, L"Refuse", kGroupStart},
       {kCtlSfQuarantine, Ctl::Check, L"Save to quarantine", kSameRow},
       {kCtlSfDynamicHosts, Ctl::Button, L"Dynamic Filtered Hosts", kSameRow},
       {kCtlSfDeliver, Ctl::Radio, L"Deliver the message to"},
       {kCtlSfSpamTo, Ctl::Edit, L"", kSameRow | kLowerCase, 30},
       {kCtlSfContinue, Ctl::Radio, L"Continue delivery to the recipients"},
       {IDC_STATIC, Ctl::EndGroup, L""},
       {kCtlSfFlow, Ctl::Check, L"Enable flow control"},
       {kCtlSfFlowLabel, Ctl::Text, L"The number of recipients sent per hour by each mail user",
        kSameRow},
       {kCtlSfMaxSend, Ctl::Edit, L"", kSameRow, 6},
       {kCtlSfFlowUnit, Ctl::Text, L"(0 = Unlimited)", kSameRow},
       {IDC_STATIC, Ctl::EndGroup, L""},
       {kCtlApply, Ctl::Button, L"Apply", kRight},
       {kCtlReset, Ctl::Button, L"Reset", kSameRow}}};
  return d;
}

// The tab form and its five pages are separate dialogs. The page form ids run 241, 303, 416, 337,
// 449, so a page's form cannot be computed from its tab number. Tab numbers count from zero:
// kBgTabIpFilter, which is 2, means the third page, "IP Filter".
std::vector<DialogDef> Dialogs() {
  return {
      SmtpFilterForm(),
      {kFormBgList,
       L"",
       {{kCtlBgTab, Ctl::Tab, L"Tab1", kStretch},
        {kCtlApply, Ctl::Button, L"Apply", kRight},
        {kCtlReset, Ctl::Button, L"Reset", kSameRow}}},
      ListPage(kFormBgPage1,
               Bad(L"Bad Mail From", kCtlBg1BadInput, kCtlBg1BadList,
                   L"Note: Reject messages from the list of domains or mailboxes"),
               Good(L"Good Mail From", kCtlBg1GoodInput, kCtlBg1GoodList,
                    L"Note: Accept messages from the list of domains or mailboxes.")),
      ListPage(kFormBgPage2,
               Bad(L"Bad Rcpt To", kCtlBg2BadInput, kCtlBg2BadList,
                   L"Note: Refuse messages sending to the list of domains or mailboxes"),
               Good(L"Good Rcpt To", kCtlBg2GoodInput, kCtlBg2GoodList,
                    L"Note: Send to the list of domains or mailboxes messages without "
                    L"filtering")),
      ListPage(kFormBgPage3,
               Bad(L"Bad Host IP", kCtlBg3BadInput, kCtlBg3BadList,
                   L"Note: \n  1. The above list will only accept valid IP addresses.\n  2. "
                   L"Reject messages from the list of IP addresses."),
               Good(L"Good Host IP", kCtlBg3GoodInput, kCtlBg3GoodList,
                    L"Note: \n  1. The above list will only accept valid IP addresses.\n  2. "
                    L"Accept messages from the list of IP addresses.")),
      ListPage(kFormBgPage4,
               Bad(L"Bad HELO/PTR hostname", kCtlBg4BadInput, kCtlBg4BadList,
                   L"Note: Reject messages from the list of HELO/PTR hostname"),
               Good(L"Good PTR hostname", kCtlBg4GoodInput, kCtlBg4GoodList,
                    L"Note: Accept messages from the list of PTR hostname")),
      AutoBlockPage(),
  };
}

}  // namespace

// The unnamed namespace above is needed because AntispamSettingsForms.cpp also defines a function
// Dialogs with the same signature; with external linkage the two would clash when the program is
// linked.
void RegisterBadGoodListForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(Dialogs());
}
