// Forms and strings of the per-mailbox statistics view and its detail sheet.
#include "admin/monitoring/MailboxStatForms.h"

#include "admin/monitoring/MailboxStatIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    {133, L"Name"},
    {134, L"SMTP Auth Success"},
    {135, L"SMTP Auth Failed"},
    {136, L"POP3 Auth Success"},
    {137, L"POP3 Auth Failed"},
    {138, L"IMAP4 Auth Success"},
    {139, L"IMAP4 Auth Failed"},
    {140, L"FTP Auth Success"},
    {141, L"FTP Auth Failed"},
    {142, L"Webmail Auth Success"},
    {143, L"Webmail Auth Failed"},
    {144, L"Send Local Msgs"},
    {145, L"Send Local Bytes"},
    {146, L"Send Remote Msgs"},
    {147, L"Send Remote Bytes"},
    {148, L"Receive Local Msgs"},
    {149, L"Receive Local Bytes"},
    {150, L"Receive Remote Msgs"},
    {151, L"Receive Remote Bytes"},
    {kStrMailStatSheet, L"View User Statistics"},
    {61546, L"OK"},
    {61547, L"Cancel"},
    {62979, L"Date"},
    {62980, L"Type"},
    {62981, L"IP"},
    {62982, L"Result"},
    {62983, L"Date"},
    {62984, L"Recipients"},
    {62985, L"Local/Remote"},
    {62986, L"Size"},
    {62987, L"Queue ID"},
    {62988, L"IP"},
    {63040, L"Sender"},
    {63041, L"Store ID"},
    {63042, L"Folder"},
    {63043, L"Local"},
    {63044, L"Remote"},
    {63045, L"Type"},
    {kStrMailStatExportFilter,
     L"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {kStrMailStatExportDone, L"Export success."},
    {kStrMailStatExportFailed, L"Export failed."},
};

DialogDef Page(int form, const wchar_t* caption) {
  return {form, caption, {{kCtlMailStatPageList, Ctl::ReportList, L"", kStretch, 820, 320}}};
}

const std::vector<DialogDef> kDialogs = {
    {kFormMailboxStats,
     L"",
     {{kCtlMailStatDomainLabel, Ctl::Text, L"Domain"},
      {kCtlMailStatDomain, Ctl::DropList, L"", kSorted, 26},
      {kCtlMailStatStartLabel, Ctl::Text, L"Start date", kSameRow},
      {kCtlMailStatStart, Ctl::Date, L"", kSameRow, 12},
      {kCtlMailStatEndLabel, Ctl::Text, L"End date", kSameRow},
      {kCtlMailStatEnd, Ctl::Date, L"", kSameRow, 12},
      {kCtlMailStatSearch, Ctl::Button, L"Search", kSameRow},
      {kCtlMailStatList, Ctl::ReportList, L"", kStretch | kMultiSelect, 500, 260},
      {kCtlMailStatView, Ctl::Button, L"View"},
      {kCtlMailStatExport, Ctl::Button, L"Export", kSameRow},
      {kCtlMailStatRefresh, Ctl::Button, L"Refresh", kSameRow | kRight}}},
    Page(kFormVisitPage, L"Access List"),
    Page(kFormSentMailPage, L"Sending List"),
    Page(kFormReceivedMailPage, L"Receiving List"),
};

}  // namespace

void RegisterMailboxStatForms() {
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
}
