#pragma once
// Ids of the built-in directory, FTP data port, database and user synchronisation pages of
// the system options view (their forms are in SystemIds.h).

// LDAP Options (kFormSysLdap)
inline constexpr int kCtlLdapPassword = 1192, kCtlLdapConfirm = 1193, kCtlLdapAnonymous = 1307,
                     kCtlLdapSsl = 1392, kCtlLdapClear = 1901;
inline constexpr int kStrLdapPasswordEmpty = 61633, kStrLdapPasswordMismatch = 61634,
                     kStrLdapEmptyAsk = 278, kStrLdapEmptied = 279, kStrLdapEmptyFailed = 280;

// FTP Options (kFormSysFtp)
inline constexpr int kCtlFtpIp = 1580, kCtlFtpPortMin = 1581, kCtlFtpPortMax = 1587,
                     kCtlFtpsIp = 2214, kCtlFtpsPortMin = 2135, kCtlFtpsPortMax = 2136;
inline constexpr int kStrFtpAddressMissing = 325, kStrFtpPortRange = 61565;

// Database (kFormSysDatabase): the back-end radios in index order, the switches, the fields of
// each group and the ten action buttons
inline constexpr int kCtlDbSqlite = 2029, kCtlDbBuiltin = 2044, kCtlDbMysql = 2030,
                     kCtlDbPgsql = 2036, kCtlDbOdbc = 2042;
inline constexpr int kCtlDbWal = 1815, kCtlDbMsgCache = 1816;
inline constexpr int kCtlDbMyHost = 2133, kCtlDbMyPort = 2134, kCtlDbMyUser = 1022,
                     kCtlDbMyPassword = 1023, kCtlDbMyDatabase = 2031, kCtlDbMyPrefix = 2035;
inline constexpr int kCtlDbPgHost = 2135, kCtlDbPgPort = 2136, kCtlDbPgUser = 1024,
                     kCtlDbPgPassword = 1025, kCtlDbPgDatabase = 2039, kCtlDbPgPrefix = 2041;
inline constexpr int kCtlDbOdbcConnection = 2137, kCtlDbOdbcPrefix = 2050;
inline constexpr int kCtlDbTestBuiltin = 2046, kCtlDbTestMysql = 1311, kCtlDbTestPgsql = 1312,
                     kCtlDbTestOdbc = 1313, kCtlDbImportLocal = 1428, kCtlDbImportBuiltin = 2047,
                     kCtlDbImportMysql = 1429, kCtlDbImportPgsql = 1430, kCtlDbImportOdbc = 1431,
                     kCtlDbRootButton = 2043;
inline constexpr int kStrDbFieldEmpty = 374, kStrDbConnected = 375, kStrDbConnectFailed = 376,
                     kStrDbImportAsk = 377, kStrDbImported = 378, kStrDbImportFailed = 379,
                     kStrDbMigrateAsk = 385;

// Synchronization (kFormSysSync)
inline constexpr int kCtlSyncEnable = 1057, kCtlSyncAdsi = 1058, kCtlSyncLdap = 1059,
                     kCtlSyncServer = 1060, kCtlSyncUser = 1061, kCtlSyncPassword = 1062,
                     kCtlSyncFilter = 1063, kCtlSyncFieldMap = 1064, kCtlSyncDomain = 1065,
                     kCtlSyncPwdType = 1066, kCtlSyncFixedPassword = 1067,
                     kCtlSyncUpdate = 1068, kCtlSyncInterval = 1069, kCtlSyncExceptions = 1070,
                     kCtlSyncAdd = 2069, kCtlSyncDelete = 2070;
inline constexpr int kStrSyncFieldUserName = 382, kStrSyncFieldPassword = 61675,
                     kStrSyncFieldFullName = 61676, kStrSyncFieldDescription = 383,
                     kStrSyncFieldMobile = 61678, kStrSyncFieldCompany = 290,
                     kStrSyncFieldDepartment = 61680, kStrSyncFieldJobTitle = 61681,
                     kStrSyncFieldOffice = 61682, kStrSyncFieldOfficePhone = 61683,
                     kStrSyncFieldHomeAddress = 61679, kStrSyncFieldHomePhone = 61677;
inline constexpr int kStrSyncColMailboxField = 61693, kStrSyncColImportField = 61692;
inline constexpr int kStrSyncNoName = 384, kStrSyncFixedEmpty = 62703,
                     kStrSyncPasswordLength = 62993, kStrSyncInterval = 214,
                     kStrSyncPathEmpty = 62935, kStrSyncUserListFailed = 431;
