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

// the export dialog
inline constexpr int kFormContactExport = 330;
inline constexpr int kCtlContactExportPath = 1258;
inline constexpr int kCtlContactExportBrowse = 1126;
inline constexpr int kCtlContactExportRun = 1257;
inline constexpr int kCtlContactExportStatus = 1263;
inline constexpr int kCtlContactExportHeader = 1255;
inline constexpr int kCtlContactExportUtf8 = 1563;
inline constexpr int kStrContactExportFilter = 63048;
// the column boxes in the file's column order, "Name" first
inline constexpr int kCtlContactColumns[19] = {1419, 1420, 1423, 1422, 1424, 1421, 1425,
                                               1426, 1428, 1429, 1430, 1427, 1062, 1061,
                                               1063, 1064, 1065, 1066, 1067};
