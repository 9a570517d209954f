#pragma once
// The mailbox area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl),
// menus and commands (kMenu, kCmd), images and strings (kStr). The numbers appear only here.

inline constexpr int kNodeUsersAndGroups = 36, kNodeUsers = 37;
inline constexpr int kFormUserList = 156, kFormUserGroup = 178;

// The mailbox view (kFormUserList)
inline constexpr int kCtlUserDomain = 1051, kCtlDepartmentTree = 1370, kCtlDepartmentAdd = 1067,
                     kCtlDepartmentModify = 1068, kCtlDepartmentDelete = 1069,
                     kCtlUserSearchText = 1816, kCtlUserSearch = 1815, kCtlUserLocalOnly = 1897,
                     kCtlUserCounters = 1785, kCtlUserList = 1060, kCtlUserAdd = 1061,
                     kCtlUserModify = 1062, kCtlUserDelete = 1063, kCtlUserBatch = 1066,
                     kCtlUserImport = 1064, kCtlUserExport = 1065, kCtlUserMigrate = 1899,
                     kCtlUserRefresh = 1031;

// Menus and their commands
inline constexpr int kMenuImport = 244, kMenuDepartment = 248, kMenuUserList = 249;
inline constexpr int kCmdImportFromFile = 32812, kCmdImportFromWindows = 32813;
inline constexpr int kCmdAddDepartment = 32830, kCmdAddSubDepartment = 32831,
                     kCmdDeleteDepartment = 32832, kCmdDeleteDepartmentTree = 32833,
                     kCmdModifyDepartment = 1068;
inline constexpr int kCmdUserAdd = 32836, kCmdUserEdit = 32837, kCmdUserDelete = 32838;

// The department image
inline constexpr int kImageDepartment = 362;
// The column layout's settings name and the message that saves it after a header drag
inline constexpr const wchar_t* kUserListLayout = L"UserList";
inline constexpr unsigned kMsgSaveUserListLayout = 0x0400 + 21;

// Column headings
inline constexpr int kStrColName = 61263, kStrColFullName = 61264, kStrColStatus = 61349,
                     kStrColMobile = 61359, kStrColUserDescription = 61265, kStrColCompany = 62777,
                     kStrColDepartment = 291, kStrColJobTitle = 261, kStrColOffice = 62778,
                     kStrColOfficePhone = 61363, kStrColMailHost = 196, kStrColMailQuota = 62878,
                     kStrColMailCount = 62869, kStrColNetdiskQuota = 62879,
                     kStrColNetdiskFiles = 62870, kStrColLastVisit = 62781,
                     kStrColCreateTime = 62871, kStrColExpireTime = 62872;
// Cells and the counters line
inline constexpr int kStrUnlimited = 61646, kStrStatusNormal = 61619, kStrStatusDisabled = 61622,
                     kStrStatusPending = 61623, kStrStatusSuspended = 63049,
                     kStrStatusPause = 63038, kStrPauseUntil = 344, kStrPauseFreed = 345,
                     kStrCountersLine = 63031;
// Departments
inline constexpr int kStrAllDepartments = 282, kStrNewDepartment = 465,
                     kStrAddDepartmentFailed = 466, kStrModifyDepartmentFailed = 467,
                     kStrDeleteDepartmentFailed = 468, kStrDepartmentExists = 472;
// Commands
inline constexpr int kStrConfirmDeleteUsers = 61402, kStrDeleteUserFailed = 61340,
                     kStrDeletedUsers = 61592, kStrFailedUsers = 61593, kStrUpdateSuccess = 62896,
                     kStrUpdateFailed = 62897, kStrImportUsers = 61688;
