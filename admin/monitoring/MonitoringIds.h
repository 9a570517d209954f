#pragma once
// The monitoring area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl)
// and strings (kStr). Control ids are per form.

// Navigation nodes
inline constexpr int kNodeMailQueue = 43, kNodeSessions = 48;

// Forms
inline constexpr int kFormMailQueue = 174, kFormQueueDetail = 390,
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
                     kStrReadQueueFailed = 61620, kStrSendQueueFailed = 455,
                     kStrEmlFilter = 63050;

// Session headings, cells and messages
inline constexpr int kStrColSessionNo = 452, kStrColTime = 153, kStrColService = 155,
                     kStrColSsl = 158, kStrColRemote = 154, kStrColRecent = 289,
                     kStrColKeep = 156, kStrColThread = 331, kStrColUser = 159,
                     kStrColInfo = 157;
inline constexpr int kStrSslYes = 160, kStrSslNo = 161, kStrOperateFailed = 275;
