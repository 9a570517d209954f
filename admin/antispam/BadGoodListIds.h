#pragma once
// Ids of the SMTP filter options view and of the bad and good list view with its five tab
// pages. Control ids are per form; the four list pages share the button ids.

// Navigation nodes
inline constexpr int kNodeSmtpFilter = 24, kNodeBgList = 25;
inline constexpr int kStrNodeSmtpFilter = 250, kStrNodeBgList = 251;  // their captions

// Forms and dialogs
inline constexpr int kFormSmtpFilter = 338, kFormBgList = 415, kFormBgPage1 = 241,
                     kFormBgPage2 = 303, kFormBgPage3 = 416, kFormBgPage4 = 337,
                     kFormBgPage5 = 449;

// The bad and good list view (kFormBgList)
inline constexpr int kCtlBgTab = 2057;
inline constexpr int kBgTabIpFilter = 2;  // the tab "Set Non-filter Hosts" brings forward

// The four list pages: the buttons of the bad and the good side
inline constexpr int kCtlBgAddBad = 2069, kCtlBgAddGood = 2074, kCtlBgDeleteBad = 2070,
                     kCtlBgDeleteGood = 2076, kCtlBgImportBad = 1428, kCtlBgImportGood = 1429,
                     kCtlBgExportBad = 1257, kCtlBgExportGood = 1258;
// Their input fields and lists, page by page
inline constexpr int kCtlBg1BadInput = 2071, kCtlBg1BadList = 2072, kCtlBg1GoodInput = 2073,
                     kCtlBg1GoodList = 2075;
inline constexpr int kCtlBg2BadInput = 1249, kCtlBg2BadList = 1250, kCtlBg2GoodInput = 1251,
                     kCtlBg2GoodList = 1252;
inline constexpr int kCtlBg3BadInput = 1919, kCtlBg3BadList = 1920, kCtlBg3GoodInput = 2061,
                     kCtlBg3GoodList = 2078;
inline constexpr int kCtlBg4BadInput = 1453, kCtlBg4BadList = 1454, kCtlBg4GoodInput = 1923,
                     kCtlBg4GoodList = 1924;

// The auto-block page (kFormBgPage5)
inline constexpr int kCtlAbInterval = 1781, kCtlAbRejections = 2023, kCtlAbBlockTime = 1795,
                     kCtlAbFirewall = 1797, kCtlAbBlockedList = 1335;
inline constexpr int kAutoBlockListType = 1;  // the auto-shield sheet's auto-block list

// The SMTP filter options (kFormSmtpFilter)
inline constexpr int kCtlSfNullSender = 1490, kCtlSfCheckAddress = 1248, kCtlSfDnsCheck = 1249,
                     kCtlSfCheckRcpt = 1250, kCtlSfCheckEhlo = 1251, kCtlSfEhloMatch = 1451,
                     kCtlSfFromField = 1459, kCtlSfToField = 1460, kCtlSfSpf = 1544,
                     kCtlSfSpfExist = 1458, kCtlSfDkim = 1547, kCtlSfPtr = 1548,
                     kCtlSfTrap = 1545, kCtlSfTrapMailbox = 1546, kCtlSfSpamAssassin = 1927,
                     kCtlSfSenderServer = 1571, kCtlSfSpamBox = 1580, kCtlSfRefuse = 1575,
                     kCtlSfDeliver = 1576, kCtlSfContinue = 1577, kCtlSfQuarantine = 1918,
                     kCtlSfSpamTo = 1578, kCtlSfFlow = 1691, kCtlSfFlowLabel = 1693,
                     kCtlSfMaxSend = 1692, kCtlSfFlowUnit = 1694, kCtlSfNonFilter = 1500,
                     kCtlSfDynamicHosts = 1502;

// Strings
inline constexpr int kStrBgTab1 = 61498, kStrBgTab2 = 61670, kStrBgTab3 = 62851,
                     kStrBgTab4 = 62852, kStrBgTab5 = 369;
inline constexpr int kStrFreeMailQuestion = 302, kStrBgFormatInvalid = 62898,
                     kStrBgExportSuccess = 61686, kStrBgExportFailed = 61687,
                     kStrBgListFilter = 63048, kStrBgAutoShieldCaption = 238;
inline constexpr int kStrEhloClassA = 62864, kStrEhloClassB = 62865, kStrEhloClassC = 62866,
                     kStrEhloClassD = 62867, kStrSfMailboxInvalid = 61465;
