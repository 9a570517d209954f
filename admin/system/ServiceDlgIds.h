#pragma once
// Ids of the service configuration dialog, its three pages and the IP address dialog.

inline constexpr int kFormServiceDlg = 277, kFormServicePara = 278, kFormServiceIp = 339,
                     kFormServiceCtrl = 274, kFormServiceFreq = 335;

// The dialog (kFormServiceDlg)
inline constexpr int kCtlSvcTab = 2206;
// Basic Parameters (kFormServicePara)
inline constexpr int kCtlSvcMaxClients = 1003, kCtlSvcTimeout = 1004, kCtlSvcAutoStart = 2214,
                     kCtlSvcRestart = 2210, kCtlSvcAddrList = 2058, kCtlSvcAddrAdd = 2069,
                     kCtlSvcAddrEdit = 1357, kCtlSvcAddrDelete = 2070;
// IP Address (kFormServiceIp)
inline constexpr int kCtlSvcIpCombo = 2213, kCtlSvcIpPort = 2134, kCtlSvcIpDefaultPort = 3;
// Access Control (kFormServiceCtrl) and Connection Limits (kFormServiceFreq): the list editor
inline constexpr int kCtlSvcListEntry = 2212, kCtlSvcList = 2058, kCtlSvcListAdd = 2069,
                     kCtlSvcListDelete = 2070, kCtlSvcListImport = 1428,
                     kCtlSvcListExport = 1257;
inline constexpr int kCtlSvcModeAllowOnly = 2195, kCtlSvcModeDisallow = 2196,
                     kCtlSvcModeOff = 2197;
inline constexpr int kCtlSvcPerIp = 1009, kCtlSvcPerMinute = 1011;

inline constexpr int kStrSvcTabBasic = 61542, kStrSvcTabAccess = 61543,
                     kStrSvcTabLimits = 62848, kStrSvcBindIp = 61540, kStrSvcPort = 61541,
                     kStrSvcAllLocal = 61624, kStrSvcSelectIp = 323, kStrSvcBadPort = 324;
