#pragma once
// The public mail folder view (node 18), its sheet's two pages and their strings.

inline constexpr int kNodePublicFolders = 18;
inline constexpr int kFormPublicFolderView = 321;
inline constexpr int kFormPublicFolderPermissions = 322;
inline constexpr int kFormPublicFolderParameters = 323;

// the view
inline constexpr int kCtlFolderList = 1374;
inline constexpr int kCtlFolderAdd = 1370;
inline constexpr int kCtlFolderModify = 1371;
inline constexpr int kCtlFolderDelete = 1372;
inline constexpr int kCtlFolderRefresh = 1373;

// Parameters
inline constexpr int kCtlFolderName = 1381;
inline constexpr int kCtlFolderQuota = 1379;
inline constexpr int kCtlFolderQuotaUnit = 1153;
inline constexpr int kCtlFolderMessages = 1380;

// Permissions
inline constexpr int kCtlPermAccount = 1375;
inline constexpr int kCtlPermAddRead = 1377;
inline constexpr int kCtlPermRemoveRead = 1378;
inline constexpr int kCtlPermReadList = 1376;
inline constexpr int kCtlPermDomain = 1028;
inline constexpr int kCtlPermMailboxes = 1060;
inline constexpr int kCtlPermAddWrite = 2071;
inline constexpr int kCtlPermRemoveWrite = 2072;
inline constexpr int kCtlPermWriteList = 1312;
inline constexpr int kCtlPermAddDelete = 2073;
inline constexpr int kCtlPermRemoveDelete = 2074;
inline constexpr int kCtlPermDeleteList = 1311;

inline constexpr int kImagePublicFolder = 18;

// strings
inline constexpr int kStrFolderName = 62766;
inline constexpr int kStrFolderQuota = 62767;
inline constexpr int kStrFolderMessages = 62768;
inline constexpr int kStrFolderUnlimited = 61646;
inline constexpr int kStrAddFolder = 63029;
inline constexpr int kStrEditFolder = 63030;
inline constexpr int kStrConfirmFolderDelete = 62774;
inline constexpr int kStrFolderNameEmpty = 62791;
inline constexpr int kStrFolderPositiveInteger = 61719;
inline constexpr int kStrFolderUnitGb = 61647;
inline constexpr int kStrFolderUnitMb = 61629;
inline constexpr int kStrFolderUnitKb = 61630;
inline constexpr int kStrFolderUnitB = 61631;
inline constexpr int kStrNotManagedAddress = 62899;
