#pragma once
// Ids of the contact import wizard.

inline constexpr int kFormContactImportResult = 331;
inline constexpr int kFormContactImportList = 332;
inline constexpr int kFormContactImportFile = 333;
inline constexpr int kFormContactImportMap = 340;

inline constexpr int kCtlContactImportBrowse = 1126;
inline constexpr int kCtlContactImportPath = 1266;
inline constexpr int kCtlContactImportMap = 1264;
inline constexpr int kCtlContactImportContacts = 1335;

inline constexpr int kStrContactImportFilter = 61684;
inline constexpr int kStrContactImportFileEmpty = 61689;

inline constexpr int kImageContactMapHeader = 220;  // 0 nothing, 1 the check-box column's mark
inline constexpr int kImageContactNodes = 133;      // the navigation tree's pictures
inline constexpr int kImageContactInternal = 37;    // a mailbox
inline constexpr int kImageContactOutside = 41;     // the public address book
