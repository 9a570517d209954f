#pragma once
// The webmail settings' resource ids: navigation node (kNode), forms (kForm), controls (kCtl,
// per form) and strings (kStr).

inline constexpr int kNodeWebmail = 10;
inline constexpr int kStrNodeWebmail = 62812;  // its caption

inline constexpr int kFormWebmailPara = 371;
inline constexpr int kFormWebmailIndex = 329, kFormWebmailMain = 372, kFormWebmailRegister = 373,
                     kFormWebmailWeak = 453, kFormWebmailTwiceAuth = 462;

// The view (kFormWebmailPara)
inline constexpr int kCtlWebmailTab = 1647;
// Index Page (kFormWebmailIndex)
inline constexpr int kCtlIdxInputDomain = 1395, kCtlIdxAllowWebAdmin = 1397,
                     kCtlIdxDisplayWebAdmin = 1396, kCtlIdxGetPassword = 1471,
                     kCtlIdxAutoLogin = 1472, kCtlIdxCookie = 1468, kCtlIdxIpCheck = 1474,
                     kCtlIdxOnlineHelp = 1469, kCtlIdxDisplayLanguage = 1470,
                     kCtlIdxDisplayTheme = 1473, kCtlIdxFixedLogin = 1398, kCtlIdxLanguage = 1653,
                     kCtlIdxTheme = 1654, kCtlIdxCheckCode = 1651;
// Main Page (kFormWebmailMain)
inline constexpr int kCtlMainDefaultPage = 1657, kCtlMainSessionTimeout = 1779,
                     kCtlMainBoard = 1474, kCtlMainDisplayImage = 1660, kCtlMainEditor = 1661,
                     kCtlMainCharset = 1662, kCtlMainCloud = 1446, kCtlMainCloudSize = 1447,
                     kCtlMainCloudDays = 1980, kCtlMainCloudClient = 2105, kCtlMainCloudUrl = 2106,
                     kCtlMainAutoSave = 1443, kCtlMainAutoSaveSpan = 1442, kCtlMainSaveSent = 1663,
                     kCtlMainClientSent = 1786, kCtlMainReceipt = 1671, kCtlMainLoginNotify = 1673,
                     kCtlMainAuthCode = 1665, kCtlMainSetupSms = 1444;
// Register (kFormWebmailRegister)
inline constexpr int kCtlRegNameLength = 1664, kCtlRegPwdLength = 1665, kCtlRegCheckCode = 1668,
                     kCtlRegFullName = 1669, kCtlRegQuestion = 1067, kCtlRegAnswer = 1068,
                     kCtlRegHomeAddress = 1195, kCtlRegHomePhone = 1193, kCtlRegMobile = 1194,
                     kCtlRegCompany = 1062, kCtlRegDepartment = 1370, kCtlRegJobTitle = 1063,
                     kCtlRegOffice = 1199, kCtlRegOfficePhone = 1065, kCtlRegHeldList = 1652,
                     kCtlRegHeldEntry = 1138, kCtlRegHeldAdd = 2069, kCtlRegHeldDelete = 2070;
// Weak Passwords (kFormWebmailWeak)
inline constexpr int kCtlWeakEntry = 1023, kCtlWeakAdd = 2069, kCtlWeakDelete = 2070,
                     kCtlWeakList = 2052, kCtlWeakImport = 1428, kCtlWeakExport = 1257;
// Two-factor authentication (kFormWebmailTwiceAuth)
inline constexpr int kCtlTfaEnable = 2029, kCtlTfaLogin = 2081, kCtlTfaForgot = 2082,
                     kCtlTfaChange = 2083, kCtlTfaSms = 1194, kCtlTfaWx = 2085, kCtlTfaDd = 1942,
                     kCtlTfaFs = 1943, kCtlTfaTotp = 2086, kCtlTfaProvider = 2084,
                     kCtlTfaAppKey = 1946, kCtlTfaAppSecret = 1986, kCtlTfaTemplate = 1945,
                     kCtlTfaSign = 1321, kCtlTfaProviderLabel = 2087, kCtlTfaAppKeyLabel = 2088,
                     kCtlTfaAppSecretLabel = 2089, kCtlTfaTemplateLabel = 2090,
                     kCtlTfaSignLabel = 2091;

// Tab captions
inline constexpr int kStrTabIndexPage = 62961, kStrTabMainPage = 62962, kStrTabRegister = 62963,
                     kStrTabWeakPasswords = 392, kStrTabTwiceAuth = 284;
// Fixed choices
inline constexpr int kStrCheckNone = 62964, kStrCheckAlways = 62965, kStrCheckOnError = 62966,
                     kStrPageToday = 62967, kStrPageInbox = 62968, kStrPageOnlyNew = 62969,
                     kStrPageFolders = 62970, kStrEditorHtml = 62971, kStrEditorText = 62972,
                     kStrCharsetDefault = 62973, kStrCharsetUtf8 = 62974, kStrNoBoard = 62891;
// The password-length gate
inline constexpr int kStrPasswordLength = 63022;
// List files
inline constexpr int kStrWebmailExportSuccess = 61686, kStrWebmailExportFailed = 61687,
                     kStrWebmailListFilter = 63048;
