// The system options area's forms and strings: the view with its tab control and the pages
// on its tabs.
#include "admin/system/SystemArea.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // tabs
    {61529, L"Basic Parameters"},
    {61669, L"Store Directory"},
    {346, L"IPv6"},
    {61608, L"DNS Setup"},
    {258, L"System Reports"},
    {62952, L"System Signature"},
    {62943, L"FTP Options"},
    {62719, L"HTTP Options"},
    {61642, L"LDAP Options"},
    {283, L"ADMIN Options"},
    {181, L"Database"},
    {62978, L"Synchronization"},
    // restart notices and the gate
    {348, L"Modified IPv6 options. You must restart quenwick."},
    {62792, L"Modified LDAP options. You must restart LDAP service."},
    {62953, L"Modified HTTP options. You must restart HTTP service."},
    {347, L"Modified DB options. You must restart quenwick."},
    {386, L"To use the new database, you need to perform \"Import Data\" before applying."},
    // page messages
    {62898, L"The format is invalid."},
    {326, L"The dirname can't be empty!"},
    {327, L"The dirname is invalid! Only 0-9, a-z, A-Z, . _ - characters are allowed."},
    {257, L"The email address is emtpy!"},
    {61465, L"Mailbox format is invalid."},
    // settings views and list files
    {61712, L"Enter an integer."},
    {61719, L"Enter a positive integer."},
    {63005, L"Operation failed!"},
    {61686, L"Export success."},
    {61687, L"Export failed."},
    {63048, L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    // the auto-shield list
    {238, L"Auto Shield"},
    {240, L"IP"},
    {241, L"Type"},
    {239, L"Last time"},
    {388, L"Add time"},
    {389, L"Count"},
    {365, L"Information"},
    // the DNS page
    {61334, L"Domain contains invalid characters."},
    {61594, L"Please input DNS server address."},
    {218, L"Empty cache successfully!"},
    {217, L"Empty cache failed!"},
    // the DNS cache viewer
    {232, L"DNS Cache"},
    {235, L"Domain"},
    {234, L"IP"},
    {236, L"Type"},
    {237, L"TTL"},
    {233, L"Time"},
};

// A tab whose settings a later page edits: its elements are kept as the server sent them.
DialogDef KeptPage(int id, const wchar_t* title) {
  return {id,
          title,
          {{IDC_STATIC, Ctl::Text, title, kBold | kNoLabelColumn},
           {IDC_STATIC, Ctl::Text,
            L"These settings are kept as the server reported them and are "
            L"written back unchanged.",
            kWrap | kNoLabelColumn, 60}}};
}

std::vector<DialogDef> Forms() {
  return {
      {kFormSystemPara,
       L"",
       {{kCtlSysTab, Ctl::Tab, L"Tab1", kStretch},
        {1016, Ctl::Button, L"Apply", kRight},
        {1031, Ctl::Button, L"Reset"}}},

      {kFormSysAdmin,
       L"ADMIN Options",
       {{IDC_STATIC, Ctl::Text, L"Session timeout"},
        {kCtlAdmSessionTimeout, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"minutes", kSameRow},
        {kCtlAdmTwiceAuth, Ctl::Check, L"Enable two-factor authentication (TOTP)"},
        {IDC_STATIC, Ctl::Text, L"Statistical interval"},
        {kCtlAdmInterval, Ctl::DropList, L"", 0, 8},
        {IDC_STATIC, Ctl::Text, L"minutes", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Number of auth failed"},
        {kCtlAdmAuthFailed, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"More than limit to blocked"},
        {kCtlAdmBlockTime, Ctl::Number, L"", 0, 6},
        {IDC_STATIC, Ctl::Text, L"minutes", kSameRow}}},

      {kFormSysIpv6,
       L"IPv6",
       {{kCtlIpv6Enable, Ctl::Check, L"Enable IPv6"},
        {kCtlIpv6First, Ctl::Check, L"Use IPv6 first when outbound"}}},

      {kFormSysHttp,
       L"HTTP Options",
       {{kCtlHttpFastCgi, Ctl::Check, L"PHP by FastCGI"},
        {kCtlHttpPhpCache, Ctl::Check, L"Enable PHP cache"},
        {kCtlHttpForceHttps, Ctl::Check, L"Force http:// redirect to https://"},
        {IDC_STATIC, Ctl::Text, L"Max. upload file size"},
        {kCtlHttpMaxUpload, Ctl::Number, L"", 0, 8},
        {IDC_STATIC, Ctl::Text, L"MB    (0 = Unlimited)", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Webadmin directory name"},
        {kCtlHttpAdminDir, Ctl::Edit, L"", 0, 32},
        {kCtlHttpAllowHost, Ctl::Check,
         L"Only allowed domain's hostname and the following hostnames to access"},
        {kCtlHttpHostEntry, Ctl::Edit, L"", kNoLabelColumn, 40},
        {kCtlHttpHostAdd, Ctl::Button, L"Add", kSameRow},
        {kCtlHttpHostList, Ctl::ListBox, L"", kMultiSelect, 40, 6},
        {kCtlHttpHostDelete, Ctl::Button, L"Delete", kSameRow}}},

      {kFormSysReports,
       L"System Reports",
       {{IDC_STATIC, Ctl::Text, L"Email for reports"},
        {kCtlRepAddress, Ctl::Edit, L"", kLowerCase, 40},
        {kCtlRepArchive, Ctl::Check, L"Report for automatic archive mails"},
        {kCtlRepDelete, Ctl::Check, L"Report for automatic delete mails"},
        {kCtlRepUsedSpace, Ctl::Check, L"Report for top 30 used space in mailbox "},
        {kCtlRepUsage, Ctl::Check, L"Report for mailbox usage more than"},
        {kCtlRepUsageLimit, Ctl::DropList, L"", kSameRow, 8},
        {kCtlRepUnused, Ctl::Check, L"Report for unused mailbox"},
        {kCtlRepMailStat, Ctl::Check, L"Report for top 30 send/recv volume"},
        {kCtlRepAutoForward, Ctl::Check, L"Report for mailbox with auto-forward enabled"},
        {kCtlRepDiskSpace, Ctl::Check, L"Report for disk space"},
        {kCtlRepQueue, Ctl::Check, L"Report for mails in queue more than "},
        {kCtlRepQueueLimit, Ctl::DropList, L"", kSameRow, 8}}},

      {kFormSysSignature,
       L"System Signature",
       {{IDC_STATIC, Ctl::Text, L"Signature", kNoLabelColumn},
        {kCtlSigText, Ctl::MultiEdit, L"", kStretch | kVScroll, 60, 0},
        {IDC_STATIC, Ctl::Text,
         L"Note:\n%fullname% - full name\n%email% - email address\n%mobile% - mobile\n"
         L"%company% - company name\n%department% - department\n%jobtitle% - job title\n"
         L"%office% - office name\n%officephone% - office telephone",
         kNoLabelColumn | kSameRow},
        {kCtlSigHtml, Ctl::Check, L"HTML format"},
        {kCtlSigClient, Ctl::Check, L"Attached signature when the client sends message"}}},

      {kFormAutoShield,
       L"Auto Shield",
       {{kCtlShieldList, Ctl::ReportList, L"", kStretch, 0, 14},
        {kCtlShieldDelete, Ctl::Button, L"Delete"},
        {kCtlShieldEmpty, Ctl::Button, L"Empty", kSameRow},
        {kCtlShieldExport, Ctl::Button, L"Export", kSameRow}},
       90},

      {kFormDnsCache,
       L"DNS Cache",
       {{kCtlDnsCacheList, Ctl::ReportList, L"", kStretch, 0, 14},
        {kCtlDnsCacheDelete, Ctl::Button, L"Delete"},
        {kCtlDnsCacheEmpty, Ctl::Button, L"Empty", kSameRow}},
       90},

      KeptPage(kFormSysBasic, L"Basic Parameters"),
      KeptPage(kFormSysStore, L"Store Directory"),
      {kFormSysDns,
       L"DNS Setup",
       {{kCtlDnsWindows, Ctl::Radio, L"Use DNS server in Windows TCP/IP settings"},
        {kCtlDnsSpecified, Ctl::Radio, L"Use the specified DNS servers"},
        {IDC_STATIC, Ctl::Text, L"Primary DNS server"},
        {kCtlDnsPrimary, Ctl::Edit, L"", 0, 32},
        {IDC_STATIC, Ctl::Text, L"Second DNS server"},
        {kCtlDnsSecond, Ctl::Edit, L"", 0, 32},
        {kCtlDnsLookupRoot, Ctl::Check, L"Lookup from the following DNS when lookuping failed"},
        {kCtlDnsRootEntry, Ctl::Edit, L"", kNoLabelColumn, 40},
        {kCtlDnsRootAdd, Ctl::Button, L"Add", kSameRow},
        {kCtlDnsRootList, Ctl::ListBox, L"", kMultiSelect, 40, 6},
        {kCtlDnsRootDelete, Ctl::Button, L"Delete", kSameRow},
        {kCtlDnsRootUp, Ctl::Button, L"Up", kSameRow},
        {kCtlDnsRootDown, Ctl::Button, L"Down", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Total of DNS buffer"},
        {kCtlDnsTotal, Ctl::Edit, L"", kReadOnly, 12},
        {kCtlDnsClear, Ctl::Button, L"Clear", kSameRow},
        {kCtlDnsList, Ctl::Button, L"List", kSameRow}}},
      KeptPage(kFormSysLdap, L"LDAP Options"),
      KeptPage(kFormSysFtp, L"FTP Options"),
      KeptPage(kFormSysSync, L"Synchronization"),
      KeptPage(kFormSysDatabase, L"Database"),
  };
}

}  // namespace

void RegisterSystemForms() {
  RegisterDialogs(Forms());
  RegisterStrings(kStrings);
}
