#pragma once
// The mailbox sheet's ids: its captions, its button texts and the messages of adding and
// changing a mailbox. The numbers appear only here.

// Captions and the sheet's buttons (the texts are the domain sheet's too)
inline constexpr int kStrAddUserCaption = 61266, kStrModifyUserCaption = 61273;
inline constexpr int kStrUserSheetOk = 61546, kStrUserSheetCancel = 61547,
                     kStrUserSheetBack = 61548, kStrUserSheetNext = 61549,
                     kStrUserSheetFinish = 61550;

// Adding and changing
inline constexpr int kStrAddUserFailed = 61339, kStrModifyUserFailed = 61341,
                     kStrUserNotLocal = 197, kStrUserDetailFailed = 209,
                     kStrMailboxTotalReached = 61643, kStrMailboxStorageReached = 61644,
                     kStrSheetQuotaMailZero = 262, kStrSheetQuotaNetdiskZero = 62882,
                     kStrNetdiskStorageReached = 62883;

// The Status page
inline constexpr int kFormUserStatus = 280;
inline constexpr int kCtlStatusCreated = 1118, kCtlStatusLastVisit = 1117,
                     kCtlStatusPasswordChanged = 1125, kCtlStatusSignatures = 1119,
                     kCtlStatusExternalPop3 = 1120, kCtlStatusMailFilters = 1121,
                     kCtlStatusContacts = 1122, kCtlStatusWeixin = 1941,
                     kCtlStatusEmptyWeixin = 1437, kCtlStatusDing = 1942,
                     kCtlStatusEmptyDing = 1438, kCtlStatusFeishu = 1943,
                     kCtlStatusEmptyFeishu = 1440, kCtlStatusEmptySecret = 1439,
                     kCtlStatusMailUsed = 1113, kCtlStatusMessages = 1115,
                     kCtlStatusNetdiskUsed = 1123, kCtlStatusFiles = 1124,
                     kCtlStatusNetdiskUsedLabel = 1643, kCtlStatusFilesLabel = 1644,
                     kCtlStatusEmptyMailbox = 1434, kCtlStatusEmptyNetdisk = 1435,
                     kCtlStatusRecalculate = 1436;
inline constexpr int kStrEmptyMailboxAsk = 62845, kStrEmptyMailboxDone = 62844,
                     kStrEmptyMailboxFailed = 62843, kStrEmptyNetdiskAsk = 62875,
                     kStrEmptyNetdiskDone = 62877, kStrEmptyNetdiskFailed = 62876,
                     kStrRecalcDone = 62842, kStrRecalcFailed = 62841, kStrEmptyItemAsk = 444,
                     kStrEmptyItemDone = 445, kStrEmptyItemFailed = 446;

// The log pages: Access, Sending, Receiving, Deleted and Password Changed List
inline constexpr int kFormUserAccessList = 376, kFormUserSendList = 378,
                     kFormUserRecvList = 394, kFormUserDeleteList = 412,
                     kFormUserPwdChangeList = 465;
inline constexpr int kCtlLogLabel = 1675, kCtlLogList = 1687, kCtlLogExport = 1257,
                     kCtlLogTotals = 1690, kCtlLogLocal = 1039, kCtlLogRemote = 1040,
                     kCtlLogLocalLabel = 1635, kCtlLogRemoteLabel = 1636;
inline constexpr int kStrLogExportFilter = 61684, kStrLogExportDone = 61686,
                     kStrLogExportFailed = 61687, kStrLogLocal = 63043, kStrLogRemote = 63044;
