// The SMTP setup's forms and strings: the view with its tab control, the seven pages and the
// three entry dialogs.
#include "admin/transfer/SmtpArea.h"
#include "admin/transfer/SmtpIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // tabs
    {61497, L"Basic Parameters"},
    {61401, L"Remote Delivery"},
    {61499, L"Open Relay Domains"},
    {61400, L"Trusted Hosts"},
    {61671, L"Domain Direct Delivery"},
    {62796, L"Mail Header Replace"},
    {61609, L"Secret"},
    // columns
    {62944, L"Relay Server"},
    {62945, L"Authentication User"},
    {62794, L"Replace with"},
    {62795, L"Replaced this"},
    {61672, L"Domain Name"},
    {61673, L"Delivery Host"},
    // units
    {61629, L"MB"},
    {61630, L"KB"},
    {61631, L"B"},
    {61625, L"days"},
    {61626, L"hours"},
    {61627, L"minutes"},
    {61628, L"seconds"},
    // messages
    {61465, L"Mailbox format is invalid."},
    {61468, L"The hostname format is invalid."},
    {61469, L"The name format is invalid."},
    {61480, L"Domain format is invalid."},
    {62951, L"Please add a relay server!"},
    {254, L"The BCC mailboxes of secret message must be different!"},
    {62898, L"The format is invalid."},
    {63010, L"The record with the same name already exists!"},
    {61686, L"Export success."},
    {61687, L"Export failed."},
    {63048, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {61712, L"Enter an integer."},
    {61719, L"Enter a positive integer."},
    {63005, L"Operation failed!"},
};

// A number box with its unit list and an optional note.
void SizedRow(std::vector<CtlDef>& c, const wchar_t* label, int box, int unit,
              const wchar_t* note = nullptr) {
  c.push_back({IDC_STATIC, Ctl::Text, label});
  c.push_back({box, Ctl::Number, L"", 0, 9});
  c.push_back({unit, Ctl::DropList, L"", kSameRow, 8});
  if (note) c.push_back({IDC_STATIC, Ctl::Text, note, kSameRow});
}

DialogDef BasicPage() {
  std::vector<CtlDef> c;
  SizedRow(c, L"Max. message size", kCtlSmtpMaxSize, kCtlSmtpMaxSizeUnit, L"(0 = Unlimited)");
  SizedRow(c, L"Incoming message size", kCtlSmtpInSize, kCtlSmtpInSizeUnit, L"(0 = Unlimited)");
  SizedRow(c, L"Outcoming message size", kCtlSmtpOutSize, kCtlSmtpOutSizeUnit, L"(0 = Unlimited)");
  c.insert(c.end(), {{IDC_STATIC, Ctl::Text, L"Max. number of recipients"},
                     {kCtlSmtpMaxRcpt, Ctl::Number, L"", 0, 9},
                     {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow},
                     {IDC_STATIC, Ctl::Text, L"Max. number of reset (RSET)"},
                     {kCtlSmtpMaxReset, Ctl::Number, L"", 0, 9},
                     {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow},
                     {IDC_STATIC, Ctl::Text, L"Max. number of hops (Received)"},
                     {kCtlSmtpMaxHops, Ctl::Number, L"", 0, 9},
                     {IDC_STATIC, Ctl::Text, L"(0 = Unlimited)", kSameRow}});
  SizedRow(c, L"Delivery failed retry interval", kCtlSmtpRetry, kCtlSmtpRetryUnit);
  SizedRow(c, L"Queued mail lifetime", kCtlSmtpQueueKeep, kCtlSmtpQueueKeepUnit);
  SizedRow(c, L"Waiting for signature lifetime", kCtlSmtpSignKeep, kCtlSmtpSignKeepUnit);
  c.insert(c.end(),
           {{IDC_STATIC, Ctl::Text, L"Remote delivery time out"},
            {kCtlSmtpRemoteTimeout, Ctl::Number, L"", 0, 9},
            {IDC_STATIC, Ctl::Text, L"seconds", kSameRow},
            {IDC_STATIC, Ctl::Text, L"Outgoing message by IP address"},
            {kCtlSmtpOutIp, Ctl::Edit, L"", 0, 24},
            {IDC_STATIC, Ctl::Text, L"(No special, keep it empty)", kSameRow},
            {IDC_STATIC, Ctl::Text, L"Postmaster mailbox"},
            {kCtlSmtpPostmaster, Ctl::Edit, L"", 0, 40},
            {IDC_STATIC, Ctl::Text, L"HELO/EHLO hostname"},
            {kCtlSmtpHelo, Ctl::Edit, L"", 0, 40},
            {kCtlSmtpSendAuth, Ctl::Check,
             L"Close open relay (Need SMTP authentication except for trusted hosts)"},
            {kCtlSmtpSenderLocal, Ctl::Check, L"From address must be a user of local domain"},
            {kCtlSmtpSenderSameAuth, Ctl::Check,
             L"From address and authentication account must be the same"},
            {kCtlSmtpLocalSendAuth, Ctl::Check, L"The sender of local domains must authentication"},
            {kCtlSmtpLocalSendAuthExclude, Ctl::Check,
             L"Do not restrict the host in the IP good list (including internal addresses)"},
            {kCtlSmtpTnef, Ctl::Check, L"Allow decode MS-TNEF message (winmail.dat)"},
            {kCtlSmtpStartTls, Ctl::Check, L"Allow STARTTLS command (SSL/TLS transmission)"},
            {kCtlSmtpVrfy, Ctl::Check, L"Allow VRFY/EXPN command"},
            {kCtlSmtpPlainAuth, Ctl::Check, L"Disabled plain text authentication"},
            {kCtlSmtpMtaAuth, Ctl::Check, L"Disabled 25-port authentication"},
            {kCtlSmtpAddSender, Ctl::Check, L"Add \"Sender\" field to mail header"},
            {kCtlSmtpAddClientIp, Ctl::Check, L"Add \"X-Originating-IP\" field to mail header"},
            {kCtlSmtpAddAuthUser, Ctl::Check, L"Add \"X-AuthUser\" field to mail header"}});
  return {kFormSmtpBasic, L"Basic Parameters", c};
}

// A list page with an entry box: Open Relay Domains and Trusted Hosts.
DialogDef ListPage(int id, const wchar_t* caption, const wchar_t* frame, int entry, int list,
                   const wchar_t* note) {
  return {id,
          caption,
          {{IDC_STATIC, Ctl::Group, frame},
           {entry, Ctl::Edit, L"", kNoLabelColumn, 50},
           {kCtlSmtpAdd, Ctl::Button, L"Add", kSameRow},
           {list, Ctl::ListBox, L"", kSorted | kMultiSelect, 60, 16},
           {kCtlSmtpDelete, Ctl::Button, L"Delete"},
           {kCtlSmtpImport, Ctl::Button, L"Import", kSameRow},
           {kCtlSmtpExport, Ctl::Button, L"Export", kSameRow},
           {IDC_STATIC, Ctl::EndGroup},
           {IDC_STATIC, Ctl::Text, note, kWrap | kNoLabelColumn, 60}}};
}

std::vector<DialogDef> Forms() {
  return {
      {kFormSmtpPara,
       L"",
       {{kCtlSmtpTab, Ctl::Tab, L"Tab1", kStretch},
        {1016, Ctl::Button, L"Apply", kRight},
        {1031, Ctl::Button, L"Reset"}}},

      BasicPage(),

      {kFormSmtpDelivery,
       L"Remote Delivery",
       {{IDC_STATIC, Ctl::Group, L"Delivery"},
        {kCtlDelDns, Ctl::Radio, L"Use DNS lookup", kGroupStart},
        {kCtlDelFallback, Ctl::Check, L"Use relay server when delivery failed"},
        {kCtlDelRelay, Ctl::Radio, L"Use relay SMTP server"},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDC_STATIC, Ctl::Group, L"Relay Server"},
        {kCtlDelList, Ctl::ReportList, L"", kStretch, 460, 160},
        {kCtlSmtpAdd, Ctl::Button, L"Add"},
        {kCtlSmtpModify, Ctl::Button, L"Modify", kSameRow},
        {kCtlSmtpDelete, Ctl::Button, L"Delete", kSameRow},
        {kCtlSmtpUp, Ctl::Button, L"Up", kSameRow},
        {kCtlSmtpDown, Ctl::Button, L"Down", kSameRow},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {kCtlDelStartTls, Ctl::Check,
         L"Use SSL/TLS connection when remote server supports STARTTLS"}}},

      ListPage(kFormSmtpOpenRelay, L"Open Relay Domains", L"Domain Without Authenticate",
               kCtlRelayDomainEntry, kCtlRelayDomainList,
               L"Note: Authentication may not occur when sending mail to the domain(s) listed "
               L"above."),
      ListPage(kFormSmtpTrusted, L"Trusted Hosts", L"Host Without Authenticate", kCtlTrustedEntry,
               kCtlTrustedList,
               L"Note: Only valid IP addresses are accepted. Authentication may not occur when "
               L"receiving mail from the address(es) listed above."),

      {kFormSmtpDomainDelivery,
       L"Domain Direct Delivery",
       {{kCtlDomDelList, Ctl::ReportList, L"", kStretch, 500, 180},
        {kCtlSmtpUp, Ctl::Button, L"Up"},
        {kCtlSmtpDown, Ctl::Button, L"Down", kSameRow},
        {kCtlSmtpAdd, Ctl::Button, L"Add", kSameRow},
        {kCtlSmtpModify, Ctl::Button, L"Modify", kSameRow},
        {kCtlSmtpDelete, Ctl::Button, L"Delete", kSameRow},
        {kCtlSmtpImport, Ctl::Button, L"Import", kSameRow},
        {kCtlSmtpExport, Ctl::Button, L"Export", kSameRow},
        {kCtlDomDelFallback, Ctl::Check,
         L"Use \"Remote Delivery\" rules when direct delivery of domain failed"}}},

      {kFormSmtpHeaderReplace,
       L"Mail Header Replace",
       {{kCtlReplaceList, Ctl::ReportList, L"", kStretch, 500, 200},
        {kCtlSmtpAdd, Ctl::Button, L"Add"},
        {kCtlSmtpModify, Ctl::Button, L"Modify", kSameRow},
        {kCtlSmtpDelete, Ctl::Button, L"Delete", kSameRow}}},

      {kFormSmtpSecret,
       L"Secret",
       {{IDC_STATIC, Ctl::Text, L"Classified message BCC to"},
        {kCtlSecretBcc, Ctl::Edit, L"", 0, 40},
        {IDC_STATIC, Ctl::Text, L"Secret message BCC to"},
        {kCtlConfidentialBcc, Ctl::Edit, L"", 0, 40},
        {IDC_STATIC, Ctl::Text, L"Confidential message BCC to"},
        {kCtlTopSecretBcc, Ctl::Edit, L"", 0, 40}}},

      {kFormSmtpRelayDlg,
       L"Relay Server",
       {{IDC_STATIC, Ctl::Text, L"Host"},
        {kCtlHostHost, Ctl::Edit, L"", 0, 36},
        {IDC_STATIC, Ctl::Text, L"Port"},
        {kCtlHostPort, Ctl::Number, L"", 0, 7},
        {kCtlHostDefaultPort, Ctl::Button, L"Default port", kSameRow},
        {kCtlHostSsl, Ctl::Check, L"Use SSL", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Sender"},
        {kCtlHostSender, Ctl::Edit, L"", 0, 36},
        {IDC_STATIC, Ctl::Group, L""},
        {kCtlHostAuth, Ctl::Check, L"Requires authentication"},
        {IDC_STATIC, Ctl::Text, L"Username"},
        {kCtlHostUser, Ctl::Edit, L"", 0, 30},
        {IDC_STATIC, Ctl::Text, L"Password"},
        {kCtlHostPassword, Ctl::Password, L"", 0, 30},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {kCtlHostActionFor, Ctl::Button, L"Action for..."},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},

      {kFormSmtpDomainHostDlg,
       L"Domain Delivery",
       {{IDC_STATIC, Ctl::Text, L"Domain"},
        {kCtlHostDomain, Ctl::Edit, L"", kLowerCase, 36},
        {IDC_STATIC, Ctl::Text, L"Host"},
        {kCtlHostHost, Ctl::Edit, L"", 0, 36},
        {IDC_STATIC, Ctl::Text, L"Port"},
        {kCtlHostPort, Ctl::Number, L"", 0, 7},
        {kCtlHostDefaultPort, Ctl::Button, L"Default port", kSameRow},
        {kCtlHostSsl, Ctl::Check, L"Use SSL", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Sender"},
        {kCtlHostSender, Ctl::Edit, L"", kLowerCase, 36},
        {IDC_STATIC, Ctl::Group, L""},
        {kCtlHostAuth, Ctl::Check, L"Requires authentication"},
        {IDC_STATIC, Ctl::Text, L"Username"},
        {kCtlHostUser, Ctl::Edit, L"", 0, 30},
        {IDC_STATIC, Ctl::Text, L"Password"},
        {kCtlHostPassword, Ctl::Password, L"", 0, 30},
        {IDC_STATIC, Ctl::EndGroup, L""},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},

      {kFormSmtpReplaceDlg,
       L"Header Replace",
       {{IDC_STATIC, Ctl::Text, L"Replaced"},
        {kCtlReplaced, Ctl::MultiEdit, L"", 0, 40, 4},
        {IDC_STATIC, Ctl::Text, L"Separate multiple strings with a semicolon (;)", kNoLabelColumn},
        {IDC_STATIC, Ctl::Text, L"Replace with"},
        {kCtlReplaceWith, Ctl::Edit, L"", 0, 40},
        {kCtlReplaceLocal, Ctl::Check, L"Replace when sending mail to local"},
        {kCtlReplaceRemote, Ctl::Check, L"Replace when sending mail to remote"},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},
  };
}

}  // namespace

void RegisterSmtpForms() {
  RegisterDialogs(Forms());
  RegisterStrings(kStrings);
}
