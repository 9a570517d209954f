#pragma once
// The domain area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl)
// and strings (kStr). Code and tests use these names; the numbers appear only here.
// Control ids are per form: the same number may name different controls of different forms.

// Navigation nodes
inline constexpr int kNodeDomains = 34, kNodeDomainAliases = 35;

// Forms: the views, the alias dialog, the sheet's pages and the dialogs the pages open
inline constexpr int kFormDomainList = 141, kFormAliasList = 150, kFormAliasAdd = 152;
inline constexpr int kFormPageBasic = 147, kFormPageAdvanced = 344, kFormPageQuota = 149,
                     kFormPageRights = 343, kFormPageSendRecv = 356, kFormPageFlowControl = 379,
                     kFormPagePasswordPolicy = 382, kFormPageSignature = 366,
                     kFormPageMailboxSettings = 287, kFormPageMessages = 403,
                     kFormPageThirdAuth = 401, kFormPageMigration = 402,
                     kFormPageDistributed = 405, kFormPageSync = 457, kFormPageDkim = 413,
                     kFormPageCustomization = 414;
inline constexpr int kFormImportFields = 458, kFormSelectField = 452, kFormSelectNtUser = 375;

// The domain list (kFormDomainList)
inline constexpr int kCtlDomainList = 1028, kCtlDomainAdd = 1019, kCtlDomainModify = 1021,
                     kCtlDomainDelete = 1018, kCtlDomainRecalculate = 1020,
                     kCtlDomainRefresh = 1031;
// The alias list (kFormAliasList) and the alias dialog (kFormAliasAdd)
inline constexpr int kCtlAliasList = 1041, kCtlAliasAdd = 1042, kCtlAliasDelete = 1044,
                     kCtlAliasRefresh = 1031;
inline constexpr int kCtlAliasName = 1039, kCtlAliasRealDomain = 1153;

// List headings and cells
inline constexpr int kStrColDomain = 61250, kStrColType = 61251, kStrColDistributed = 198,
                     kStrColDescription = 61252, kStrColNtDomain = 61253,
                     kStrColMailboxes = 61254, kStrColMailboxCapacity = 61350,
                     kStrColNetdiskCapacity = 62880, kStrColMailSpace = 361,
                     kStrColNetdiskSpace = 360, kStrColAlias = 61261, kStrColRealDomain = 61262;
inline constexpr int kStrPrimary = 61255, kStrCommon = 61256, kStrYes = 61569, kStrNo = 61570,
                     kStrUnlimited = 61646;
// View messages
inline constexpr int kStrAddDomainCaption = 61260,
                     kStrModifyDomainCaption = 61364, kStrDomainExists = 212,
                     kStrAliasExists = 213, kStrNtDomainUsed = 61582, kStrAddDomainFailed = 61335,
                     kStrModifyDomainFailed = 61336, kStrGetDetailFailed = 209,
                     kStrKeepPrimary = 61258,
                     kStrDomainNotEmpty = 61331, kStrDeleteDomainFailed = 61332,
                     kStrDeleteAliasFailed = 61338, kStrAliasEmpty = 61328,
                     kStrAliasInvalid = 61329;

// Sheet page controls the domain view presets for a new domain
inline constexpr int kCtlBasicDomain = 1032, kCtlBasicEncryption = 1538,
                     kCtlBasicCapacityUnit = 1188, kCtlBasicNetdiskUnit = 1192;
inline constexpr int kCtlQuotaMailboxUnit = 1153, kCtlQuotaNetdiskUnit = 1154;
inline constexpr int kCtlSettingsPop3SizeUnit = 1153;
inline constexpr int kCtlRightsNoAutoForward = 1058;
