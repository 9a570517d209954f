#pragma once
// The SMTP setup's resource ids: navigation node (kNode), forms (kForm), controls (kCtl, per
// form) and strings (kStr).

inline constexpr int kNodeSmtpSetup = 3;
inline constexpr int kStrNodeSmtpSetup = 61224;  // its caption

inline constexpr int kFormSmtpPara = 245;
inline constexpr int kFormSmtpBasic = 240, kFormSmtpDelivery = 246, kFormSmtpOpenRelay = 244,
                     kFormSmtpTrusted = 242, kFormSmtpDomainDelivery = 304,
                     kFormSmtpHeaderReplace = 328, kFormSmtpSecret = 418, kFormSmtpRelayDlg = 422,
                     kFormSmtpDomainHostDlg = 423, kFormSmtpReplaceDlg = 424;

// The view (kFormSmtpPara)
inline constexpr int kCtlSmtpTab = 2057;
// Basic Parameters (kFormSmtpBasic)
inline constexpr int kCtlSmtpMaxSize = 2028, kCtlSmtpMaxSizeUnit = 1156, kCtlSmtpInSize = 2029,
                     kCtlSmtpInSizeUnit = 1160, kCtlSmtpOutSize = 2030, kCtlSmtpOutSizeUnit = 1161,
                     kCtlSmtpMaxRcpt = 2045, kCtlSmtpMaxReset = 2049, kCtlSmtpMaxHops = 2046,
                     kCtlSmtpRetry = 2031, kCtlSmtpRetryUnit = 1157, kCtlSmtpQueueKeep = 2032,
                     kCtlSmtpQueueKeepUnit = 1158, kCtlSmtpSignKeep = 2035,
                     kCtlSmtpSignKeepUnit = 1159, kCtlSmtpRemoteTimeout = 2033,
                     kCtlSmtpOutIp = 2050, kCtlSmtpPostmaster = 2047, kCtlSmtpHelo = 2048,
                     kCtlSmtpSendAuth = 2034, kCtlSmtpSenderLocal = 1140,
                     kCtlSmtpSenderSameAuth = 1137, kCtlSmtpLocalSendAuth = 1138,
                     kCtlSmtpLocalSendAuthExclude = 1139, kCtlSmtpTnef = 1186,
                     kCtlSmtpStartTls = 1439, kCtlSmtpVrfy = 1440, kCtlSmtpPlainAuth = 1441,
                     kCtlSmtpMtaAuth = 1442, kCtlSmtpAddSender = 1443, kCtlSmtpAddClientIp = 1444,
                     kCtlSmtpAddAuthUser = 1445;
// Remote Delivery (kFormSmtpDelivery)
inline constexpr int kCtlDelDns = 1429, kCtlDelRelay = 1430, kCtlDelFallback = 1431,
                     kCtlDelList = 1588, kCtlDelStartTls = 1438;
// Buttons shared by the list pages
inline constexpr int kCtlSmtpAdd = 2069, kCtlSmtpModify = 1357, kCtlSmtpDelete = 2070,
                     kCtlSmtpUp = 1408, kCtlSmtpDown = 1409, kCtlSmtpImport = 1428,
                     kCtlSmtpExport = 1257;
// Open Relay Domains (kFormSmtpOpenRelay) and Trusted Hosts (kFormSmtpTrusted)
inline constexpr int kCtlRelayDomainEntry = 2073, kCtlRelayDomainList = 2074;
inline constexpr int kCtlTrustedEntry = 2060, kCtlTrustedList = 2075;
// Domain Direct Delivery (kFormSmtpDomainDelivery)
inline constexpr int kCtlDomDelList = 1251, kCtlDomDelFallback = 1433;
// Mail Header Replace (kFormSmtpHeaderReplace)
inline constexpr int kCtlReplaceList = 1398;
// Secret (kFormSmtpSecret)
inline constexpr int kCtlSecretBcc = 1925, kCtlConfidentialBcc = 1400, kCtlTopSecretBcc = 1401;
// Relay Server (kFormSmtpRelayDlg) and Domain Delivery (kFormSmtpDomainHostDlg)
inline constexpr int kCtlHostHost = 2133, kCtlHostPort = 2134, kCtlHostDefaultPort = 3,
                     kCtlHostSsl = 1589, kCtlHostSender = 2135, kCtlHostAuth = 1938,
                     kCtlHostUser = 1068, kCtlHostPassword = 1023, kCtlHostActionFor = 1573,
                     kCtlHostDomain = 2153;
// Header Replace (kFormSmtpReplaceDlg)
inline constexpr int kCtlReplaced = 1404, kCtlReplaceWith = 1399, kCtlReplaceLocal = 1400,
                     kCtlReplaceRemote = 1401;

// Tab captions
inline constexpr int kStrSmtpTabBasic = 61497, kStrSmtpTabDelivery = 61401,
                     kStrSmtpTabOpenRelay = 61499, kStrSmtpTabTrusted = 61400,
                     kStrSmtpTabDomainDelivery = 61671, kStrSmtpTabHeaderReplace = 62796,
                     kStrSmtpTabSecret = 61609;
// Columns
inline constexpr int kStrColRelayServer = 62944, kStrColAuthUser = 62945,
                     kStrColReplaceWith = 62794, kStrColReplaced = 62795, kStrColDomainName = 61672,
                     kStrColDeliveryHost = 61673;
// Units
inline constexpr int kStrSmtpUnitMb = 61629, kStrSmtpUnitKb = 61630, kStrSmtpUnitB = 61631,
                     kStrSmtpUnitDays = 61625, kStrSmtpUnitHours = 61626,
                     kStrSmtpUnitMinutes = 61627, kStrSmtpUnitSeconds = 61628;
// Messages
inline constexpr int kStrSmtpMailboxInvalid = 61465, kStrSmtpHostInvalid = 61468,
                     kStrSmtpNameInvalid = 61469, kStrSmtpDomainInvalid = 61480,
                     kStrSmtpAddRelay = 62951, kStrSmtpBccDifferent = 254,
                     kStrSmtpFormatInvalid = 62898, kStrSmtpRecordExists = 63010,
                     kStrSmtpExportSuccess = 61686, kStrSmtpExportFailed = 61687,
                     kStrSmtpListFilter = 63048;
