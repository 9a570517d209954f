#pragma once
// The anti-virus view's resource ids: navigation node (kNode), forms (kForm), controls
// (kCtl, per form) and strings (kStr).

inline constexpr int kNodeAntiVirus = 19;
inline constexpr int kStrNodeAntiVirus = 61595;  // its caption

inline constexpr int kFormAntiVirus = 281, kFormVirusList = 282, kFormVirusPara = 283,
                     kFormVirusAttach = 326, kFormAttachFilterSet = 327, kFormVirusCmd = 369;
inline constexpr int kBitmapAntiVirusEngine = 265;

// The view (kFormAntiVirus); Apply and Reset are the shell's kCtlApply and kCtlReset
inline constexpr int kCtlAvTab = 1134;

// Scanning page (kFormVirusList)
inline constexpr int kCtlAvActive = 1129, kCtlAvExtract = 1133, kCtlAvWait = 1506,
                     kCtlAvWaitUnit = 1510, kCtlAvMaxSize = 1507, kCtlAvExternal = 1599,
                     kCtlAvIntegrated = 1598, kCtlAvCommandLine = 1152, kCtlAvWatcher = 1153,
                     kCtlAvOptions = 1608, kCtlAvWatcherNote = 1610, kCtlAvCheckUpdate = 1601,
                     kCtlAvUpdateInterval = 1602, kCtlAvHours = 1757, kCtlAvPicture = 1762,
                     kCtlAvEngineVersion = 1604, kCtlAvDatabaseVersion = 1605,
                     kCtlAvDatabaseTime = 1606, kCtlAvLastCheck = 1607, kCtlAvTestMail = 1137;

// Notification page (kFormVirusPara)
inline constexpr int kCtlAvNotifyVirus = 1522, kCtlAvNotifyAttach = 1523, kCtlAvNotifySender = 1131,
                     kCtlAvNotifyPostmaster = 1135, kCtlAvNotifyReceiver = 1137;

// Attachment filter page (kFormVirusAttach)
inline constexpr int kCtlAfEnable = 1129, kCtlAfExtract = 1133, kCtlAfMaxNum = 1461,
                     kCtlAfMaxSize = 1509, kCtlAfList = 1393, kCtlAfAdd = 1390, kCtlAfModify = 1391,
                     kCtlAfDelete = 1392, kCtlAfActionFor = 1903;

// Pattern dialog (kFormAttachFilterSet)
inline constexpr int kCtlAfsType = 2051, kCtlAfsPattern = 1154, kCtlAfsDescription = 2149,
                     kCtlAfsEnable = 2137;

// Command-line dialog (kFormVirusCmd)
inline constexpr int kCtlAvcNote = 2149, kCtlAvcFound = 1130, kCtlAvcNotFound = 1131;

// Strings
inline constexpr int kStrAvTabEngine = 61596, kStrAvTabAttach = 62785, kStrAvTabAction = 61597,
                     kStrAvSignatureEmpty = 61598, kStrAvSeconds = 61628,
                     kStrAvMilliseconds = 62902, kStrAvUseNewConfig = 61607,
                     kStrAvTestSuccess = 61606, kStrAvTestFailed = 61605,
                     kStrAfColType = 62786, kStrAfColPattern = 62787,
                     kStrAfColDescription = 62788, kStrAfExists = 62790, kStrAfPatternEmpty = 62789,
                     kStrAvDeleteConfirm = 61402;
