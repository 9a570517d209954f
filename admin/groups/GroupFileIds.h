#pragma once
// Ids of the group exports and the group import wizards.

inline constexpr int kStrImportGroupsCaption = 263;
inline constexpr int kStrImportMembersCaption = 264;
inline constexpr int kStrGroupNotFound = 265;
inline constexpr int kStrImportFileEmpty = 61689;
inline constexpr int kStrGroupFileFilter = 63048;
inline constexpr int kStrImportSuccess = 62696;
inline constexpr int kStrImportFailed = 62697;
inline constexpr int kStrImportBadAddress = 62698;
inline constexpr int kStrImportNameExists = 62699;

// the two import wizards: result, group list and file pages
inline constexpr int kFormImportGroupResult = 433;
inline constexpr int kFormImportGroupList = 434;
inline constexpr int kFormImportGroupFile = 435;
inline constexpr int kFormImportMemberResult = 436;
inline constexpr int kFormImportMemberList = 437;
inline constexpr int kFormImportMemberFile = 438;

inline constexpr int kCtlImportBrowse = 1126;
inline constexpr int kCtlImportPath = 1266;
inline constexpr int kCtlImportGroups = 1958;
inline constexpr int kCtlImportResults = 1265;

inline constexpr int kStrImportMailbox = 61694;
inline constexpr int kStrImportResult = 61695;
