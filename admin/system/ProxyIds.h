#pragma once
// Ids of "Internet Settings", the SOCKS proxy view.

inline constexpr int kNodeInternet = 15;
inline constexpr int kStrNodeInternet = 61226;  // its caption
inline constexpr int kFormInternetPara = 250;
inline constexpr int kCtlPxUse = 1382, kCtlPxType = 1383, kCtlPxHost = 1385, kCtlPxPort = 1384,
                     kCtlPxUser = 1387, kCtlPxPass = 1386, kCtlPxTest = 1369, kCtlPxGroup = 1776;
inline constexpr int kStrPxSocks4 = 62862, kStrPxSocks5 = 62863, kStrPxHostInvalid = 61468,
                     kStrPxTestOk = 62775, kStrPxTestFailed = 62776;
