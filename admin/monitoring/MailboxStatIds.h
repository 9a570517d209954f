#pragma once
// Ids of the per-mailbox statistics view (node 47) and its detail sheet.

// Forms
inline constexpr int kFormMailboxStats = 392, kFormVisitPage = 398, kFormSentMailPage = 399,
                     kFormReceivedMailPage = 400;

// The list view (kFormMailboxStats)
inline constexpr int kCtlMailStatDomainLabel = 1827, kCtlMailStatDomain = 1051,
                     kCtlMailStatStartLabel = 2025, kCtlMailStatStart = 2024,
                     kCtlMailStatEndLabel = 2026, kCtlMailStatEnd = 1470, kCtlMailStatSearch = 1815,
                     kCtlMailStatList = 1060, kCtlMailStatView = 1806, kCtlMailStatExport = 1257,
                     kCtlMailStatRefresh = 1031;
// The sheet's pages: one list each
inline constexpr int kCtlMailStatPageList = 1687;

// Strings
inline constexpr int kStrMailStatSheet = 152, kStrMailStatExportFilter = 61684,
                     kStrMailStatExportDone = 61686, kStrMailStatExportFailed = 61687;
