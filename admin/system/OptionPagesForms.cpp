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
    // Database
    {374, L"The database configuration cannot be empty!"},
    {375, L"Successfully connected to the database!"},
    {376, L"Failed to connect to the database!"},
    {377, L"Importing data will rebuild the database.\n Are you sure you want to do?"},
    {378, L"Data imported successfully!"},
    {379, L"Failed to import data!"},
    {385, L"To use the new database, if you need to migrate the current data, perform the "
          L"\"Import Data\" before applying."},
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

      {kFormSysDatabase,
       L"Database",
       {{kCtlDbSqlite, Ctl::Radio, L"Local data file"},
        {kCtlDbWal, Ctl::Check, L"Enable WAL mode", kSameRow},
        {kCtlDbImportLocal, Ctl::Button, L"Import Data", kSameRow},
        {kCtlDbBuiltin, Ctl::Radio, L"Built-in MySQL"},
        {kCtlDbTestBuiltin, Ctl::Button, L"Test Connection", kSameRow},
        {kCtlDbRootButton, Ctl::Button, L"Root Password", kSameRow},
        {kCtlDbImportBuiltin, Ctl::Button, L"Import Data", kSameRow},
        {kCtlDbMysql, Ctl::Radio, L"Compatible with MySQL protocol?"},
        {IDC_STATIC, Ctl::Group, L""},
        {IDC_STATIC, Ctl::Text, L"Host"},
        {kCtlDbMyHost, Ctl::Edit, L"", 0, 24},
        {IDC_STATIC, Ctl::Text, L"Port", kSameRow},
        {kCtlDbMyPort, Ctl::Number, L"", kSameRow, 6},
        {IDC_STATIC, Ctl::Text, L"Username"},
        {kCtlDbMyUser, Ctl::Edit, L"", 0, 16},
        {IDC_STATIC, Ctl::Text, L"Password", kSameRow},
        {kCtlDbMyPassword, Ctl::Password, L"", kSameRow, 16},
        {IDC_STATIC, Ctl::Text, L"Database"},
        {kCtlDbMyDatabase, Ctl::Edit, L"", 0, 16},
        {IDC_STATIC, Ctl::Text, L"Table prefix", kSameRow},
        {kCtlDbMyPrefix, Ctl::Edit, L"", kSameRow, 8},
        {kCtlDbTestMysql, Ctl::Button, L"Test Connection", kRight},
        {kCtlDbImportMysql, Ctl::Button, L"Import Data", kSameRow},
        {IDC_STATIC, Ctl::EndGroup},
        {kCtlDbPgsql, Ctl::Radio, L"Compatible with PostgreSQL protocol?"},
        {IDC_STATIC, Ctl::Group, L""},
        {IDC_STATIC, Ctl::Text, L"Host"},
        {kCtlDbPgHost, Ctl::Edit, L"", 0, 24},
        {IDC_STATIC, Ctl::Text, L"Port", kSameRow},
        {kCtlDbPgPort, Ctl::Number, L"", kSameRow, 6},
        {IDC_STATIC, Ctl::Text, L"Username"},
        {kCtlDbPgUser, Ctl::Edit, L"", 0, 16},
        {IDC_STATIC, Ctl::Text, L"Password", kSameRow},
        {kCtlDbPgPassword, Ctl::Password, L"", kSameRow, 16},
        {IDC_STATIC, Ctl::Text, L"Database"},
        {kCtlDbPgDatabase, Ctl::Edit, L"", 0, 16},
        {IDC_STATIC, Ctl::Text, L"Table prefix", kSameRow},
        {kCtlDbPgPrefix, Ctl::Edit, L"", kSameRow, 8},
        {kCtlDbTestPgsql, Ctl::Button, L"Test Connection", kRight},
        {kCtlDbImportPgsql, Ctl::Button, L"Import Data", kSameRow},
        {IDC_STATIC, Ctl::EndGroup},
        {kCtlDbOdbc, Ctl::Radio, L"ODBC"},
        {IDC_STATIC, Ctl::Group, L""},
        {IDC_STATIC, Ctl::Text, L"Table prefix"},
        {kCtlDbOdbcPrefix, Ctl::Edit, L"", 0, 8},
        {IDC_STATIC, Ctl::Text, L"Connection string"},
        {kCtlDbOdbcConnection, Ctl::MultiEdit, L"", kVScroll, 60, 3},
        {kCtlDbTestOdbc, Ctl::Button, L"Test Connection", kRight},
        {kCtlDbImportOdbc, Ctl::Button, L"Import Data", kSameRow},
        {IDC_STATIC, Ctl::EndGroup},
        {kCtlDbMsgCache, Ctl::Check, L"Enable message cache"}}},
  };
}

}  // namespace

void RegisterOptionPagesForms() {
  RegisterDialogs(Forms());
  RegisterStrings(kStrings);
}
