#pragma once
// Ids of the contact import and export.

inline constexpr int kStrContactName = 62813;  // the 19 field names follow in order to 62831
inline constexpr int kStrContactExportFailed = 62832;
inline constexpr int kStrContactExportSuccess = 62833;
inline constexpr int kStrContactImportCaption = 62835;
inline constexpr int kStrContactImportField = 62855;
inline constexpr int kStrContactField = 62856;
inline constexpr int kStrContactMapRefused = 62857;
inline constexpr int kStrContactExportEmpty = 61674;
