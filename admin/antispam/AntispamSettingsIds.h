#pragma once
// Ids of the anti-spam settings views (DNS block lists, greylisting, online spam library) and
// of the filtered/trusted and greylist host sheets. Control ids are per form.

// Navigation nodes
inline constexpr int kNodeRblRwl = 26, kNodeGreyList = 27, kNodeOnlineFilter = 30;
inline constexpr int kStrNodeRblRwl = 252, kStrNodeGreyList = 253,
                     kStrNodeOnlineFilter = 330;  // their captions

// Forms and dialogs
inline constexpr int kFormRblRwl = 284, kFormGreyList = 397, kFormOnlineFilter = 445,
                     kFormGreyVerified = 407, kFormGreyWaiting = 408, kFormSmtpFiltered = 409,
                     kFormSmtpTrusted = 410;

// Every settings form: its frame, Apply and Reset (kCtlApply, kCtlReset of the shell)
inline constexpr int kCtlSettingsFrame = 1776;

// The host list pages (409, 410, 407, 408)
inline constexpr int kCtlHostList = 1687, kCtlHostDelete = 1434, kCtlHostEmpty = 1436;

// Greylisting (kFormGreyList)
inline constexpr int kCtlGreyEnable = 1818, kCtlGreyReject = 1905, kCtlGreyCache = 1908,
                     kCtlGreyRetain = 1909, kCtlGreyStart = 1291, kCtlGreyEnd = 1154,
                     kCtlGreyVerified = 1825, kCtlGreyWaiting = 1826, kCtlGreyHosts = 1910;

// Strings
inline constexpr int kStrSmtpDynamicCaption = 228, kStrHostTime = 229, kStrHostIp = 230,
                     kStrHostDomain = 231, kStrHostInfo = 260;
inline constexpr int kStrGreylistCaption = 221, kStrGreyTime = 222, kStrGreyIp = 223,
                     kStrGreyDomain = 224, kStrGreyHelo = 225, kStrGreyFrom = 226,
                     kStrGreyTo = 227;
inline constexpr int kStrSheetOk = 61546, kStrSheetCancel = 61547, kStrSheetBack = 61548,
                     kStrSheetNext = 61549, kStrSheetFinish = 61550;
inline constexpr int kStrInvalidDomainChars = 61334;

// DNS block lists (kFormRblRwl): the RBL half, then the DBL half
inline constexpr int kCtlRblCheck = 1145, kCtlRblEntry = 1144, kCtlRblAdd = 2069, kCtlRblList = 1141,
                     kCtlRblDelete = 2070, kCtlRblUp = 1408, kCtlRblDown = 1409;
inline constexpr int kCtlDblCheck = 1148, kCtlDblEntry = 1149, kCtlDblAdd = 2071, kCtlDblList = 1143,
                     kCtlDblDelete = 2072, kCtlDblUp = 1412, kCtlDblDown = 1413;

// Online spam library (kFormOnlineFilter)
inline constexpr int kCtlOnlineEnable = 2000, kCtlOnlineVersion = 2001, kCtlOnlineImprove = 2003,
                     kCtlOnlineLastTime = 1607;
