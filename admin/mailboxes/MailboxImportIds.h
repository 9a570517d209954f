#pragma once
// Ids of the mailbox import wizards and the mailbox export dialog: forms (kForm), controls
// (kCtl) and strings (kStr). The numbers appear only here and in MailboxImportForms.cpp.

inline constexpr int kFormExportUser = 306, kFormImportFile = 307, kFormImportFieldMap = 308,
                     kFormImportResult = 309, kFormImportNtUsers = 360,
                     kFormImportNtResult = 361;

// The file page (kFormImportFile)
inline constexpr int kCtlMbxImportPath = 1266, kCtlMbxImportBrowse = 1126;
// The field map page (kFormImportFieldMap)
inline constexpr int kCtlMbxImportFieldMap = 1264, kCtlMbxImportDomain = 1028,
                     kCtlMbxImportPasswordMode = 1904, kCtlMbxImportFixedPassword = 1285,
                     kCtlMbxImportMigrate = 1952, kCtlMbxImportCongratulate = 1953;
// The result pages (kFormImportResult, kFormImportNtResult)
inline constexpr int kCtlMbxImportResults = 1265;
// The directory page (kFormImportNtUsers); domain, mode, password and congratulate as above
inline constexpr int kCtlNtPath = 1558, kCtlNtListUsers = 1077, kCtlNtAccount = 1022,
                     kCtlNtPassword = 1023, kCtlNtUsers = 1554, kCtlNtChosen = 1555,
                     kCtlNtAdd = 2069, kCtlNtRemove = 2070;
// The export dialog (kFormExportUser)
inline constexpr int kCtlExportPath = 1258, kCtlExportBrowse = 1126, kCtlExportUtf8 = 1563,
                     kCtlExportRun = 1257, kCtlExportBusy = 1263;

// Field names (the import's field map and the export's header)
inline constexpr int kStrFieldMailbox = 61685, kStrFieldPassword = 61675,
                     kStrFieldFullName = 61676, kStrFieldAuthType = 339, kStrFieldStatus = 335,
                     kStrFieldMobile = 61678, kStrFieldCompany = 290,
                     kStrFieldDepartment = 61680, kStrFieldJobTitle = 61681,
                     kStrFieldOffice = 61682, kStrFieldOfficePhone = 61683,
                     kStrFieldHomeAddress = 61679, kStrFieldHomePhone = 61677,
                     kStrFieldMailQuota = 294, kStrFieldUsedMailQuota = 295,
                     kStrFieldMailCount = 296, kStrFieldUsedMailCount = 297,
                     kStrFieldFtpQuota = 298, kStrFieldUsedFtpQuota = 299,
                     kStrFieldFtpCount = 300, kStrFieldUsedFtpCount = 301,
                     kStrFieldCreateDate = 336, kStrFieldLastVisit = 337,
                     kStrFieldExpireDate = 338;
// Password modes
inline constexpr int kStrModeFixed = 220, kStrModeNt = 61554, kStrModeThirdParty = 194,
                     kStrModeRandom = 219;
// Result texts
inline constexpr int kStrMbxImportSuccess = 62696, kStrMbxImportFailed = 62697,
                     kStrMbxImportInvalidAddress = 62698, kStrMbxImportExists = 62699,
                     kStrMbxImportQuotaReached = 62700, kStrMbxImportCountReached = 62701;
// Wizard texts and messages
inline constexpr int kStrMbxImportFilter = 61684, kStrMbxImportPathEmpty = 61689,
                     kStrColImportField = 61692, kStrColMailboxField = 61693,
                     kStrColResultMailbox = 61694, kStrColResult = 61695,
                     kStrFixedPasswordEmpty = 62703, kStrSaveRandomPasswords = 259,
                     kStrNtPathEmpty = 62935, kStrExportPathEmpty = 61674,
                     kStrExportSuccess = 61686, kStrExportFailed = 61687;
inline constexpr int kStrPwdTooShort = 62993, kStrPwdLower = 62994, kStrPwdDigit = 62995,
                     kStrPwdUpper = 62997, kStrPwdSymbol = 63017, kStrPwdHasName = 390,
                     kStrPwdWeak = 391;
