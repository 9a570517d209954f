#pragma once
// The monitoring area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl)
// and strings (kStr). Control ids are per form.

// Navigation nodes
inline constexpr int kNodeMailQueue = 43, kNodeSessions = 48;
// Navigation captions (string ids) and the log nodes' cell of the node strip
inline constexpr int kStrNodeMailQueue = 61236, kStrNodeSessions = 132, kImageLogNode = 50;

// Forms
inline constexpr int kFormSystemInfo = 130, kFormMailQueue = 174, kFormQueueDetail = 390,
                     kFormSessions = 393;

// The mail queue (kFormMailQueue)
inline constexpr int kCtlQueueList = 1084, kCtlQueueDelete = 1085, kCtlQueueEmpty = 1086,
                     kCtlQueueDownload = 1087, kCtlQueueDetail = 1088, kCtlQueueSend = 1089,
                     kCtlQueueRefresh = 1031;
// "Delivery Detail" (kFormQueueDetail)
inline constexpr int kCtlDetailList = 1335;
// The live sessions (kFormSessions)
inline constexpr int kCtlSessionList = 1808, kCtlSessionWebmail = 2111,
                     kCtlSessionDisconnect = 1032, kCtlSessionRefresh = 1031;

// Queue headings, states and messages
inline constexpr int kStrColQueueNo = 453, kStrColQueueId = 61288, kStrColCreateTime = 61289,
                     kStrColLastSend = 61290, kStrColSize = 61291, kStrColFrom = 61292,
                     kStrColTo = 61293, kStrColStatus = 61294, kStrColAuthUser = 63024,
                     kStrColClientIp = 63039, kStrColInformation = 63035;
inline constexpr int kStrWaitDelivery = 62808, kStrWaitRetry = 62809, kStrDelivering = 62810,
                     kStrWaitSignature = 62811, kStrRcptOk = 63036, kStrRcptFailed = 62834;
inline constexpr int kStrQueueOverflow = 62805, kStrDeleteQueueFailed = 61502,
                     kStrEmptyQueueFailed = 61503, kStrConfirmEmptyQueue = 61504,
                     kStrReadQueueFailed = 61620, kStrSendQueueFailed = 455, kStrEmlFilter = 63050;

// Session headings, cells and messages
inline constexpr int kStrColSessionNo = 452, kStrColTime = 153, kStrColService = 155,
                     kStrColSsl = 158, kStrColRemote = 154, kStrColRecent = 289, kStrColKeep = 156,
                     kStrColThread = 331, kStrColUser = 159, kStrColInfo = 157;
inline constexpr int kStrSslYes = 160, kStrSslNo = 161, kStrOperateFailed = 275;

// System information (kFormSystemInfo)
inline constexpr int kCtlInfoList = 2058;
inline constexpr int kStrColItem = 61518, kStrColValue = 61519;
inline constexpr int kStrInfoProduct = 61513, kStrInfoOs = 61520, kStrInfoMemoryTotal = 61521,
                     kStrInfoMemoryFree = 61522, kStrInfoSysDiskTotal = 61523,
                     kStrInfoSysDiskFree = 61524, kStrInfoStoreTotal = 61525,
                     kStrInfoStoreFree = 61526, kStrInfoOsRuntime = 318,
                     kStrInfoServerRuntime = 319, kStrInfoDomainCount = 62954,
                     kStrInfoUserCount = 62884, kStrInfoWebsite = 352, kStrInfoSupportMail = 351;
inline constexpr int kStrDays = 61625, kStrHours = 61626, kStrMinutes = 61627, kStrSeconds = 61628;
inline constexpr int kStrDiskProgramStopped = 62938, kStrDiskProgramLow = 62939,
                     kStrDiskStoreStopped = 62940, kStrDiskStoreLow = 62941;

// The log views (nodes 50 to 64 under "System Logs")
inline constexpr int kNodeLogSystem = 50, kNodeLogSmtp = 51, kNodeLogSmtpMsa = 52,
                     kNodeLogSmtpSsl = 53, kNodeLogPop3 = 54, kNodeLogPop3Ssl = 55,
                     kNodeLogImap = 56, kNodeLogImapSsl = 57, kNodeLogQueue = 58,
                     kNodeLogWebmail = 59, kNodeLogWebmailSsl = 60, kNodeLogFtp = 61,
                     kNodeLogFtpSsl = 62, kNodeLogAdmin = 64;
inline constexpr int kFormLogSystem = 297, kFormLogAdmin = 298, kFormLogSmtp = 299,
                     kFormLogQueue = 300, kFormLogPop3 = 301, kFormLogWebmail = 302,
                     kFormLogImap = 305, kFormLogPop3Ssl = 310, kFormLogSmtpSsl = 311,
                     kFormLogImapSsl = 312, kFormLogWebmailSsl = 334, kFormLogFtp = 345,
                     kFormLogFtpSsl = 346, kFormLogSmtpMsa = 389;
// The log view form (every log form)
inline constexpr int kCtlLogDate = 2028, kCtlLogFiles = 1240, kCtlLogText = 1239,
                     kCtlLogEmpty = 1236, kCtlLogDelete = 1237, kCtlLogOpen = 1241,
                     kCtlLogRefresh = 1238;
// The log text's context menu and its commands
inline constexpr int kMenuLog = 182;
inline constexpr int kCmdLogCopy = 32790, kCmdLogSelectAll = 32818, kCmdLogFind = 32819,
                     kCmdLogEmpty = 32775;
