// Forms and strings of the built-in directory, FTP data port, database and user
// synchronisation pages.
#include "admin/system/OptionPagesIds.h"
#include "admin/system/SystemArea.h"
#include "admin/system/SystemIds.h"
#include "platform/ui/Ui.h"

namespace {

const std::vector<StringDef> kStrings = {
    // LDAP Options
    {61633, L"Password cannot be empty."},
    {61634, L"New password and confirm password do not match."},
    {278, L"Do you want to empty LDAP database?"},
    {279, L"Empty LDAP database successfully!"},
    {280, L"Empty LDAP database failed!"},
    // FTP Options
    {325, L"Please input a valid IP address!"},
    {61565, L"Port must ranging between 1 and 65535!"},
};

std::vector<DialogDef> Forms() {
  return {
      {kFormSysLdap,
       L"LDAP Options",
       {{IDC_STATIC, Ctl::Group, L"LDAP Write Password"},
        {IDC_STATIC, Ctl::Text, L"New password"},
        {kCtlLdapPassword, Ctl::Password, L"", 0, 32},
        {IDC_STATIC, Ctl::Text, L"Confirm password"},
        {kCtlLdapConfirm, Ctl::Password, L"", 0, 32},
        {IDC_STATIC, Ctl::EndGroup},
        {kCtlLdapAnonymous, Ctl::Check, L"Allow anonymous access (Only read)"},
        {kCtlLdapSsl, Ctl::Check, L"Enable SSL/TLS (ldaps://)"},
        {IDC_STATIC, Ctl::Text, L"Empty the LDAP database"},
        {kCtlLdapClear, Ctl::Button, L"Clear", kSameRow}}},

      {kFormSysFtp,
       L"FTP Options",
       {{IDC_STATIC, Ctl::Group, L"FTP Data Transfers"},
        {IDC_STATIC, Ctl::Text, L"IP address"},
        {kCtlFtpIp, Ctl::Edit, L"", 0, 24},
        {IDC_STATIC, Ctl::Text, L"0.0.0.0 means automatically obtain IP ", kNoLabelColumn},
        {IDC_STATIC, Ctl::Text, L"Port range"},
        {kCtlFtpPortMin, Ctl::Number, L"", 0, 7},
        {IDC_STATIC, Ctl::Text, L"-", kSameRow},
        {kCtlFtpPortMax, Ctl::Number, L"", kSameRow, 7},
        {IDC_STATIC, Ctl::EndGroup},
        {IDC_STATIC, Ctl::Group, L"Secure FTP Data Transfers"},
        {IDC_STATIC, Ctl::Text, L"IP address"},
        {kCtlFtpsIp, Ctl::Edit, L"", 0, 24},
        {IDC_STATIC, Ctl::Text, L"0.0.0.0 means automatically obtain IP ", kNoLabelColumn},
        {IDC_STATIC, Ctl::Text, L"Port range"},
        {kCtlFtpsPortMin, Ctl::Number, L"", 0, 7},
        {IDC_STATIC, Ctl::Text, L"-", kSameRow},
        {kCtlFtpsPortMax, Ctl::Number, L"", kSameRow, 7},
        {IDC_STATIC, Ctl::EndGroup}}},
  };
}

}  // namespace

void RegisterOptionPagesForms() {
  RegisterDialogs(Forms());
  RegisterStrings(kStrings);
}
