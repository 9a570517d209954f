#pragma once
// The system options area's resource ids: navigation node (kNode), forms (kForm), controls
// (kCtl) and strings (kStr). Control ids are per form.

inline constexpr int kNodeSystemOptions = 9;
inline constexpr int kStrNodeSystemOptions = 61248;  // its caption

inline constexpr int kFormSystemPara = 261;
inline constexpr int kFormSysBasic = 262, kFormSysStore = 263, kFormSysSignature = 368,
                     kFormSysDns = 207, kFormSysLdap = 102, kFormSysFtp = 365, kFormSysSync = 374,
                     kFormSysHttp = 396, kFormSysReports = 432, kFormSysIpv6 = 447,
                     kFormSysDatabase = 450, kFormSysAdmin = 461;

// The view (kFormSystemPara)
inline constexpr int kCtlSysTab = 2159;
// ADMIN Options (kFormSysAdmin)
inline constexpr int kCtlAdmSessionTimeout = 1779, kCtlAdmTwiceAuth = 2029, kCtlAdmInterval = 1678,
                     kCtlAdmAuthFailed = 2092, kCtlAdmBlockTime = 1795;
// IPv6 (kFormSysIpv6)
inline constexpr int kCtlIpv6Enable = 1459, kCtlIpv6First = 1458;
// HTTP Options (kFormSysHttp)
inline constexpr int kCtlHttpFastCgi = 1812, kCtlHttpPhpCache = 1813, kCtlHttpForceHttps = 1399,
                     kCtlHttpMaxUpload = 1814, kCtlHttpAdminDir = 1990, kCtlHttpAllowHost = 2054,
                     kCtlHttpHostEntry = 1046, kCtlHttpHostList = 2053, kCtlHttpHostAdd = 2069,
                     kCtlHttpHostDelete = 2070;
// System Reports (kFormSysReports)
inline constexpr int kCtlRepAddress = 1097, kCtlRepArchive = 1846, kCtlRepDelete = 1236,
                     kCtlRepUsedSpace = 1847, kCtlRepUsage = 1237, kCtlRepUsageLimit = 1983,
                     kCtlRepUnused = 1238, kCtlRepMailStat = 1848, kCtlRepAutoForward = 1849,
                     kCtlRepDiskSpace = 1239, kCtlRepQueue = 1240, kCtlRepQueueLimit = 1984;
// System Signature (kFormSysSignature)
inline constexpr int kCtlSigHtml = 1498, kCtlSigClient = 1596, kCtlSigText = 1119;

// Tab captions
inline constexpr int kStrTabBasic = 61529, kStrTabStore = 61669, kStrTabIpv6 = 346,
                     kStrTabDns = 61608, kStrTabReports = 258, kStrTabSignature = 62952,
                     kStrTabFtp = 62943, kStrTabHttp = 62719, kStrTabLdap = 61642,
                     kStrTabAdmin = 283, kStrTabDatabase = 181, kStrTabSync = 62978;
// Notices and the gate
inline constexpr int kStrRestartIpv6 = 348, kStrRestartLdap = 62792, kStrRestartHttp = 62953,
                     kStrRestartDb = 347, kStrImportFirst = 386;
// Page messages
inline constexpr int kStrFormatInvalid = 62898, kStrDirEmpty = 326, kStrDirInvalid = 327,
                     kStrReportAddressEmpty = 257, kStrMailboxInvalid = 61465;
// Shared settings-view strings
inline constexpr int kStrSetEnterInteger = 61712, kStrSetEnterPositive = 61719,
                     kStrSetOperationFailed = 63005, kStrSetExportSuccess = 61686,
                     kStrSetExportFailed = 61687, kStrSetListFilter = 63048;

// Auto Shield (kFormAutoShield) and DNS Cache (kFormDnsCache): lists and buttons
inline constexpr int kFormAutoShield = 411, kFormDnsCache = 265;
inline constexpr int kCtlShieldList = 1687, kCtlShieldDelete = 1434, kCtlShieldEmpty = 1436,
                     kCtlShieldExport = 1437;
inline constexpr int kCtlDnsCacheList = 1687, kCtlDnsCacheDelete = 1434, kCtlDnsCacheEmpty = 1436;
inline constexpr int kStrAutoShieldCaption = 238, kStrShieldIp = 240, kStrShieldType = 241,
                     kStrShieldLastTime = 239, kStrShieldAddTime = 388, kStrShieldCount = 389,
                     kStrShieldInfo = 365;
inline constexpr int kStrDnsCacheCaption = 232, kStrDnsDomain = 235, kStrDnsIp = 234,
                     kStrDnsType = 236, kStrDnsTtl = 237, kStrDnsTime = 233;

// DNS Setup (kFormSysDns)
inline constexpr int kCtlDnsWindows = 1061, kCtlDnsSpecified = 1062, kCtlDnsPrimary = 1063,
                     kCtlDnsSecond = 1064, kCtlDnsLookupRoot = 1065, kCtlDnsRootEntry = 1066,
                     kCtlDnsRootList = 1067, kCtlDnsRootAdd = 2069, kCtlDnsRootDelete = 2070,
                     kCtlDnsRootUp = 1068, kCtlDnsRootDown = 1069, kCtlDnsTotal = 1070,
                     kCtlDnsClear = 1071, kCtlDnsList = 1072;
inline constexpr int kStrDnsInvalidName = 61334, kStrDnsServerMissing = 61594,
                     kStrDnsEmptied = 218, kStrDnsEmptyFailed = 217;

// Basic Parameters (kFormSysBasic)
inline constexpr int kCtlBasHost = 1099, kCtlBasGreeting = 1098, kCtlBasTplLanguage = 1778,
                     kCtlBasDetect = 1790, kCtlBasInterval = 1781, kCtlBasIpTimes = 1791,
                     kCtlBasUserTimes = 1792, kCtlBasSmtpTimes = 1793, kCtlBasSmtpRcpts = 1794,
                     kCtlBasSameSubject = 1800, kCtlBasBlockTime = 1795, kCtlBasCheckGeo = 1798,
                     kCtlBasAllowedGeo = 1799, kCtlBasReport = 1796, kCtlBasFirewall = 1797,
                     kCtlBasBlockedList = 1335, kCtlBasWhiteList = 1336,
                     kCtlBasLogLanguage = 1779, kCtlBasLogLevel = 1780, kCtlBasDays = 1243,
                     kCtlBasRotate = 1352, kCtlBasLogSize = 1353, kCtlBasSizeUnit = 1354,
                     kCtlBasFlush = 1355;
inline constexpr int kStrWhitelistCaption = 314, kStrLevelNotice = 320, kStrLevelInformation = 321,
                     kStrLevelDebug = 350, kStrUnitGB = 61647, kStrUnitMB = 61629,
                     kStrUnitKB = 61630, kStrUnitB = 61631;
// The detection whitelists: IP, users, locations, host names
inline constexpr int kFormWhiteIp = 441, kFormWhiteUser = 442, kFormWhiteGeo = 448,
                     kFormWhiteHost = 460;
inline constexpr int kCtlWhiteEntry = 1985, kCtlWhiteAdd = 2069, kCtlWhiteList = 1335,
                     kCtlWhiteDelete = 2070;

// Store Directory (kFormSysStore) and Other Store Directory (kFormOtherStore)
inline constexpr int kCtlStoMail = 2154, kCtlStoOneCopy = 1984, kCtlStoQueue = 2155,
                     kCtlStoNetdisk = 2157, kCtlStoBackup = 2156, kCtlStoArchive = 2159,
                     kCtlStoLog = 2158, kCtlStoBrowseMail = 2026, kCtlStoBrowseQueue = 2027,
                     kCtlStoBrowseNetdisk = 2029, kCtlStoBrowseBackup = 2028,
                     kCtlStoBrowseArchive = 2031, kCtlStoBrowseLog = 2030, kCtlStoOthers = 2078,
                     kCtlStoAdd = 2069, kCtlStoModify = 1357, kCtlStoDelete = 2070,
                     kCtlStoSoft = 1565, kCtlStoSoftUnit = 1355, kCtlStoHard = 1566,
                     kCtlStoHardUnit = 1356;
inline constexpr int kFormOtherStore = 459;
inline constexpr int kCtlOsId = 1039, kCtlOsDirectory = 1040, kCtlOsBrowse = 1434,
                     kCtlOsPause = 1057;
inline constexpr int kStrStoreNormal = 435, kStrStorePause = 436, kStrPathEmpty = 437,
                     kStrSelectPath = 438, kStrDirNotEnglish = 62942, kStrDirNotAbsolute = 62959,
                     kStrDirsNotDifferent = 62850, kStrRecordExists = 63010;
