#pragma once
// The domain area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl)
// and strings (kStr). Code and tests use these names; the numbers appear only here.
// Control ids are per form: the same number may name different controls of different forms.
// The pages shared with the mailbox sheet take their ids from SharedPageIds.h.
#include "admin/shell/SharedPageIds.h"

// Navigation nodes
inline constexpr int kNodeDomains = 34, kNodeDomainAliases = 35;

// Forms: the views, the alias dialog, the sheet's pages and the dialogs the pages open
inline constexpr int kFormDomainList = 141, kFormAliasList = 150, kFormAliasAdd = 152;
inline constexpr int kFormPageBasic = 147, kFormPageAdvanced = 344, kFormPageQuota = 149,
                     kFormPageRights = 343, kFormPageSendRecv = 356, kFormPageFlowControl = 379,
                     kFormPagePasswordPolicy = 382, kFormPageSignature = 366,
                     kFormPageMailboxSettings = 287, kFormPageMessages = 403,
                     kFormPageThirdAuth = 401, kFormPageMigration = 402, kFormPageDistributed = 405,
                     kFormPageSync = 457, kFormPageDkim = 413, kFormPageCustomization = 414;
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
                     kStrColDescription = 61252, kStrColNtDomain = 61253, kStrColMailboxes = 61254,
                     kStrColMailboxCapacity = 61350, kStrColNetdiskCapacity = 62880,
                     kStrColMailSpace = 361, kStrColNetdiskSpace = 360, kStrColAlias = 61261,
                     kStrColRealDomain = 61262;
inline constexpr int kStrPrimary = 61255, kStrCommon = 61256, kStrYes = 61569, kStrNo = 61570,
                     kStrUnlimited = 61646;
// View messages
inline constexpr int kStrAddDomainCaption = 61260, kStrModifyDomainCaption = 61364,
                     kStrDomainExists = 212, kStrAliasExists = 213, kStrNtDomainUsed = 61582,
                     kStrAddDomainFailed = 61335, kStrModifyDomainFailed = 61336,
                     kStrGetDetailFailed = 209, kStrKeepPrimary = 61258, kStrDomainNotEmpty = 61331,
                     kStrDeleteDomainFailed = 61332, kStrDeleteAliasFailed = 61338,
                     kStrAliasEmpty = 61328, kStrAliasInvalid = 61329;

// Sheet page controls the domain view presets for a new domain
inline constexpr int kCtlBasicDomain = 1032, kCtlBasicEncryption = 1538,
                     kCtlBasicCapacityUnit = 1188, kCtlBasicNetdiskUnit = 1192;
inline constexpr int kCtlQuotaMailboxUnit = 1153, kCtlQuotaNetdiskUnit = 1154;
inline constexpr int kCtlSettingsPop3SizeUnit = 1153;
inline constexpr int kCtlRightsNoAutoForward = 1058;

// ---- controls by form: the sheet pages and the dialogs they open
// Basic Parameters (kFormPageBasic)
inline constexpr int kCtlBasicType = 1037, kCtlBasicDescription = 1033, kCtlBasicCapacity = 1187,
                     kCtlBasicMailboxes = 1189, kCtlBasicNetdisk = 1191,
                     kCtlBasicAddToContacts = 1252, kCtlBasicUserDecidesContacts = 1254,
                     kCtlBasicContactsDomainOnly = 1255, kCtlBasicAddToEveryone = 1253;
// Advanced Properties (kFormPageAdvanced)
inline constexpr int kCtlAdvancedNtDomain = 1039, kCtlAdvancedAdminMailbox = 1041,
                     kCtlAdvancedHostname = 1040, kCtlAdvancedIpAddress = 1042,
                     kCtlAdvancedBounce = 1073, kCtlAdvancedDeliverTo = 1071,
                     kCtlAdvancedDeliverMailbox = 1105, kCtlAdvancedDeliverDomain = 1108,
                     kCtlAdvancedSendToInternet = 1072, kCtlAdvancedRegister = 1171,
                     kCtlAdvancedApproval = 1172, kCtlAdvancedNotifyAdmin = 1173;
// Default Quota (kFormPageQuota)
inline constexpr int kCtlQuotaMailbox = 1041, kCtlQuotaMessages = 1043, kCtlQuotaWarning = 1044,
                     kCtlQuotaMailboxPath = 1046, kCtlQuotaNetdiskGroup = 1625,
                     kCtlQuotaNetdisk = 1042, kCtlQuotaFiles = 1045, kCtlQuotaNetdiskPath = 1590;
// Default Rights (kFormPageRights)
inline constexpr int kCtlRightsExpiryCheck = 21469, kCtlRightsExpiry = 1469,
                     kCtlRightsNoSmtp = 1453, kCtlRightsNoPop3 = 1448, kCtlRightsNoImap = 1450,
                     kCtlRightsNoWebmail = 1447, kCtlRightsNoModifyInfo = 1057,
                     kCtlRightsNoExternalPop3 = 1449, kCtlRightsNoAutoReply = 1059,
                     kCtlRightsNoRemoveMail = 1062, kCtlRightsNoOperationLog = 1547,
                     kCtlRightsNoPublicContacts = 1455, kCtlRightsNoMailNotice = 1446,
                     kCtlRightsNoQueryArchive = 1456, kCtlRightsNoPushMail = 1457,
                     kCtlRightsAssistantsGroup = 1626, kCtlRightsNoNetdisk = 1451,
                     kCtlRightsNoCalendar = 1452, kCtlRightsNoNotes = 1454;
// Default Password Policy (kFormPagePasswordPolicy)
// (the change switches and the login switches are shared: SharedPageIds.h)
inline constexpr int kCtlPasswordMinLength = 2049, kCtlPasswordLength = 1665,
                     kCtlPasswordLowercase = 2050, kCtlPasswordDigits = 2051,
                     kCtlPasswordUppercase = 2052, kCtlPasswordSymbols = 2053,
                     kCtlPasswordNotRecent = 2054, kCtlPasswordHistory = 1666,
                     kCtlPasswordNoUserName = 2055, kCtlPasswordNotWeak = 2056;
// Signature (kFormPageSignature)
inline constexpr int kCtlSignatureLabel = 1633, kCtlSignatureText = 1119, kCtlSignatureHtml = 1498;
// Mailbox Settings (kFormPageMailboxSettings)
inline constexpr int kCtlSettingsSignatures = 1044, kCtlSettingsContacts = 1045,
                     kCtlSettingsPop3Accounts = 1041, kCtlSettingsPop3Count = 1043,
                     kCtlSettingsPop3Size = 1042, kCtlSettingsFilterRules = 1046;
// Third-Party Authentication (kFormPageThirdAuth)
inline constexpr int kCtlThirdAuthTypeLabel = 1856, kCtlThirdAuthType = 1784,
                     kCtlThirdAuthHostLabel = 1576, kCtlThirdAuthHost = 2133,
                     kCtlThirdAuthPortLabel = 1572, kCtlThirdAuthPort = 2134,
                     kCtlThirdAuthSsl = 1392, kCtlThirdAuthUserLabel = 1794,
                     kCtlThirdAuthUser = 1022, kCtlThirdAuthPasswordLabel = 1795,
                     kCtlThirdAuthPassword = 1023, kCtlThirdAuthBaseDnLabel = 1861,
                     kCtlThirdAuthBaseDn = 1843, kCtlThirdAuthFilterLabel = 1862,
                     kCtlThirdAuthFilter = 1844, kCtlThirdAuthFilterNote = 1863;
// Migration (kFormPageMigration)
inline constexpr int kCtlMigrationEnabled = 1845, kCtlMigrationProtocolLabel = 1577,
                     kCtlMigrationProtocol = 1898, kCtlMigrationInServerLabel = 1576,
                     kCtlMigrationInServer = 2133, kCtlMigrationInPortLabel = 1572,
                     kCtlMigrationInPort = 2134, kCtlMigrationInSsl = 1392,
                     kCtlMigrationAccountLabel = 1794, kCtlMigrationAccount = 1022,
                     kCtlMigrationAccountNote = 1872, kCtlMigrationBackup = 2138,
                     kCtlMigrationCountLabel = 1795, kCtlMigrationCount = 1873,
                     kCtlMigrationOutServerLabel = 1578, kCtlMigrationOutServer = 2135,
                     kCtlMigrationOutPortLabel = 1573, kCtlMigrationOutPort = 2136,
                     kCtlMigrationOutSsl = 1393;
// Distributed (kFormPageDistributed)
inline constexpr int kCtlDistribEnabled = 2137, kCtlDistribPasswordLabel = 1887,
                     kCtlDistribPassword = 1883, kCtlDistribAsMaster = 1876,
                     kCtlDistribAsSlave = 1877, kCtlDistribSlavesLabel = 1889,
                     kCtlDistribSlaveHost = 1879, kCtlDistribAddSlave = 2069,
                     kCtlDistribSlaves = 1880, kCtlDistribDeleteSlaves = 2070,
                     kCtlDistribMasterHostLabel = 1884, kCtlDistribMasterHost = 1878,
                     kCtlDistribMasterPortLabel = 1885, kCtlDistribMasterPort = 1881,
                     kCtlDistribIntervalLabel = 1684, kCtlDistribInterval = 1678,
                     kCtlDistribIntervalUnit = 1685, kCtlDistribNote = 1888;
// Synchronize (the six directory texts and their labels by position) (kFormPageSync)
inline constexpr int kCtlSyncSourceLabel = 2075, kCtlSyncSource = 1153, kCtlSyncLabel1 = 2063,
                     kCtlSyncText1 = 2069, kCtlSyncLabel2 = 2068, kCtlSyncText2 = 2070,
                     kCtlSyncLabel3 = 2064, kCtlSyncText3 = 2071, kCtlSyncLabel4 = 2065,
                     kCtlSyncText4 = 2072, kCtlSyncLabel5 = 2066, kCtlSyncText5 = 2073,
                     kCtlSyncLabel6 = 2067, kCtlSyncText6 = 2074, kCtlSyncAuthLabel = 2077,
                     kCtlSyncAuth = 1154, kCtlSyncFixedPassword = 2076, kCtlSyncSyncUser = 1057,
                     kCtlSyncUpdateUser = 1058, kCtlSyncSyncGroup = 1059, kCtlSyncAddToGroup = 1060,
                     kCtlSyncNotify = 1446, kCtlSyncFieldMap = 1434, kCtlSyncExceptions = 1436;
// DKIM Settings (kFormPageDkim)
inline constexpr int kCtlDkimSelector = 1913, kCtlDkimGenerate = 1937, kCtlDkimKey = 1914,
                     kCtlDkimDnsType = 1917, kCtlDkimDnsHost = 1916, kCtlDkimDnsHostDomain = 2101,
                     kCtlDkimDnsValue = 1915, kCtlDkimCopy = 1938;
// Customization (kFormPageCustomization)
inline constexpr int kCtlCustomCompanyLabel = 1635, kCtlCustomCompany = 1039,
                     kCtlCustomWebsiteLabel = 1636, kCtlCustomWebsite = 1040,
                     kCtlCustomIcpLabel = 1637, kCtlCustomIcp = 1041, kCtlCustomLogoLabel = 1935,
                     kCtlCustomBrowse = 1434, kCtlCustomClear = 1436, kCtlCustomLogo = 1916,
                     kCtlCustomLogoNote = 1936;
// the import field list (kFormImportFields)
inline constexpr int kCtlImportFieldsList = 1264;
// the field choice (kFormSelectField)
inline constexpr int kCtlSelectFieldLabel = 2045, kCtlSelectFieldAttribute = 2044,
                     kCtlSelectFieldEnabled = 2137;
// the account picker (kFormSelectNtUser); its rows show the mailbox image of the node strip
inline constexpr int kCtlNtUserList = 1077, kImageAccount = 37;

// ---- strings of the sheet, its pages and dialogs
inline constexpr int kStrSheetOk = 61546, kStrSheetCancel = 61547, kStrSheetBack = 61548,
                     kStrSheetNext = 61549, kStrSheetFinish = 61550, kStrTypePrimary = 61551,
                     kStrTypeCommon = 61552, kStrDomainEmpty = 61333, kStrDomainInvalid = 61334,
                     kStrDeliverToEmpty = 61563, kStrDeliverToInvalid = 61564,
                     kStrMailQuotaZero = 262, kStrNetdiskQuotaZero = 62882,
                     kStrPathNotAscii = 62942, kStrPathInvalid = 62959,
                     kStrPasswordLengthTooShort = 63022,
                     kStrAuthLdap = 191, kStrAuthRadius = 192,
                     kStrSlaveHostTip = 215, kStrSourceAdsi = 426, kStrSourceLdap = 427,
                     kStrSourceWeChatWork = 428, kStrSourceDingTalk = 429, kStrSourceFeishu = 458,
                     kStrAuthNtDomain = 61554, kStrAuthThirdParty = 194,
                     kStrAuthFixedPassword = 220, kStrPasswordEmpty = 61633,
                     kStrDistribCheckFailed = 206, kStrDistribMasterUnreachable = 207,
                     kStrDistribDuplicates = 208, kStrDkimKeyInvalid = 255,
                     kStrDkimRegenerate = 340, kStrCopied = 469, kStrAdsiPath = 414,
                     kStrAdsiUser = 415, kStrAdsiPassword = 416, kStrAdsiReserve4 = 417,
                     kStrAdsiReserve5 = 418, kStrAdsiReserve6 = 419, kStrLdapUrl = 420,
                     kStrLdapBindDn = 421, kStrLdapPassword = 422, kStrLdapFilter = 423,
                     kStrLdapReserve5 = 424, kStrLdapReserve6 = 425, kStrWeChatCorpId = 402,
                     kStrWeChatSecret = 403, kStrWeChatToken = 404, kStrWeChatAesKey = 405,
                     kStrWeChatWebmailUrl = 406, kStrWeChatAgentId = 407, kStrDingCorpId = 408,
                     kStrDingAppKey = 409, kStrDingAppSecret = 410, kStrDingReserve4 = 411,
                     kStrDingWebmailUrl = 412, kStrDingAgentId = 413, kStrFeishuReserve1 = 459,
                     kStrFeishuAppKey = 460, kStrFeishuAppSecret = 461, kStrFeishuReserve4 = 462,
                     kStrFeishuWebmailUrl = 463, kStrFeishuReserve6 = 464, kStrFieldMapNoName = 384,
                     kStrLdapFieldsFailed = 430, kStrUserListFailed = 431,
                     kStrFixedPasswordEmpty = 62703, kStrPasswordMinLength = 62993,
                     kStrTextEmpty = 64901, kStrColMailboxField = 61693, kStrColImportField = 61692,
                     kStrFieldUserName = 382, kStrFieldPassword = 61675, kStrFieldFullName = 61676,
                     kStrFieldDescription = 383, kStrFieldMobile = 61678, kStrFieldCompany = 290,
                     kStrFieldDepartment = 61680, kStrFieldJobTitle = 61681,
                     kStrFieldOffice = 61682, kStrFieldOfficePhone = 61683,
                     kStrFieldHomeAddress = 61679, kStrFieldHomePhone = 61677, kStrColName = 61263,
                     kStrColFullName = 61264;
