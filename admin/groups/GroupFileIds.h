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
