#pragma once
// Ids of the mailbox area's pickers and of the mailbox aliases: the alias node, forms,
// controls and strings. The numbers appear only here.

inline constexpr int kNodeUserAliases = 39;
inline constexpr int kFormSelectGroup = 163, kFormUserAliasList = 170, kFormUserAlias = 172,
                     kFormSelectUser = 173, kFormActionUsers = 395, kFormSelectDepartment = 472;

// The pickers' shared controls
inline constexpr int kCtlPickerDomain = 1028, kCtlPickerSearchText = 1816, kCtlPickerSearch = 1815,
                     kCtlPickerList = 1060;
// "Select Users for Action"
inline constexpr int kCtlActionInput = 1163, kCtlActionAddTyped = 2074, kCtlActionUsersLabel = 1337,
                     kCtlActionExclude = 1810, kCtlActionEntries = 1574, kCtlActionAddRows = 2069,
                     kCtlActionRemove = 2070;
// "Select Group": the tree list takes this placeholder's place
inline constexpr int kCtlGroupPickTree = 1064;
// "Select department"
inline constexpr int kCtlDepartmentPickTree = 2115;

// The alias view
inline constexpr int kCtlAliasDomain = 1051, kCtlAliasSearchText = 1816, kCtlAliasSearch = 1815,
                     kCtlAliasLocalOnly = 1897, kCtlAliasTotal = 1785, kCtlAliasList = 1079,
                     kCtlAliasAdd = 1080, kCtlAliasModify = 1081, kCtlAliasDelete = 1082,
                     kCtlAliasRefresh = 1031;
// "User Alias"
inline constexpr int kCtlAliasName = 1039, kCtlAliasRealMailbox = 1040, kCtlAliasSelect = 1026,
                     kCtlAliasDescription = 1041;
// The alias list's column layout is kept under this name
inline constexpr const wchar_t* kUserAliasListLayout = L"UserAliasList";

// Images of the navigation strip
inline constexpr int kImageMailboxNode = 37, kImageGroupNode = 38, kImageAliasNode = 39;

// Picker columns
inline constexpr int kStrPickerName = 61263, kStrPickerFullName = 61264, kStrPickerCompany = 62777,
                     kStrPickerDepartment = 291;
inline constexpr int kStrGroupPickName = 61267, kStrGroupPickFullName = 61268,
                     kStrGroupPickDescription = 195;
inline constexpr int kStrPickerAllDepartments = 282;
// Alias columns and the total
inline constexpr int kStrColAlias = 61283, kStrColRealMailbox = 61284,
                     kStrColAliasDescription = 61285, kStrColAliasAddress = 62780,
                     kStrColAliasMailHost = 200, kStrAliasTotal = 63032;
// Alias messages
inline constexpr int kStrAddAliasFailed = 61345, kStrDeleteAliasFailed = 61346,
                     kStrModifyAliasFailed = 61347, kStrAliasUserExists = 61616,
                     kStrAliasAliasExists = 61617, kStrAliasGroupExists = 61618,
                     kStrAliasMasterFailed = 202, kStrAliasUserExistsMaster = 203,
                     kStrAliasAliasExistsMaster = 204, kStrAliasGroupExistsMaster = 205,
                     kStrAliasDetailFailed = 209, kStrAliasNotLocal = 211,
                     kStrAliasEmptyFields = 61286, kStrAliasConfirmDelete = 61402;
