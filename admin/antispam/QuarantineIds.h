#pragma once
// Ids of the quarantine list and its settings dialog, the embedded-image filter and the spam
// statistics views. Control ids are per form.

// Navigation nodes
inline constexpr int kNodeEmbedFilter = 29, kNodeQuarantine = 31, kNodeSpamStat = 32;
inline constexpr int kStrNodeEmbedFilter = 329, kStrNodeQuarantine = 281,
                     kStrNodeSpamStat = 450;  // their captions

// Forms and dialogs
inline constexpr int kFormQuarantine = 440, kDlgQuarantineSetup = 439, kFormEmbedFilter = 444,
                     kFormSpamStat = 466;

// The quarantine list (kFormQuarantine)
inline constexpr int kCtlQuarDate = 1964, kCtlQuarSender = 1965, kCtlQuarReceiver = 1817,
                     kCtlQuarSearch = 1815, kCtlQuarTotal = 1785, kCtlQuarList = 1963,
                     kCtlQuarSend = 1594, kCtlQuarGoodSender = 1966, kCtlQuarDownload = 1806,
                     kCtlQuarDelete = 1236, kCtlQuarSetup = 1959, kCtlQuarRefresh = 1975;

// The quarantine settings (kDlgQuarantineSetup)
inline constexpr int kCtlQsNotify = 1951, kCtlQsHours = 1963, kCtlQsDays = 1961,
                     kCtlQsWebmail = 1962;

// The embedded-image filter (kFormEmbedFilter); Apply and Reset are the shell's
inline constexpr int kCtlEmbedEnable = 1996, kCtlEmbedExternal = 1997, kCtlEmbedMaxSize = 1509,
                     kCtlEmbedEntry = 1998, kCtlEmbedAdd = 2069, kCtlEmbedList = 1999,
                     kCtlEmbedDelete = 2070, kCtlEmbedImport = 1428, kCtlEmbedExport = 1257,
                     kCtlEmbedTestOcr = 1995, kCtlEmbedClearCache = 1901;

// The spam statistics (kFormSpamStat)
inline constexpr int kCtlStatStart = 2024, kCtlStatEnd = 1470, kCtlStatSearch = 1815,
                     kCtlStatList = 2098, kCtlStatExport = 1257, kCtlStatRefresh = 1031;

// Strings
inline constexpr int kStrQuarGoodSenderTip = 316, kStrQuarSendTip = 317, kStrQuarTime = 270,
                     kStrQuarSender = 271, kStrQuarReceiver = 272, kStrQuarSubject = 273,
                     kStrQuarSize = 274, kStrQuarInfo = 368, kStrQuarIp = 303,
                     kStrQuarTotal = 63032, kStrQuarDeleteAsk = 61402, kStrEmlFilter = 63050;
inline constexpr int kStrStatType = 447, kStrStatItem = 448, kStrStatTimes = 449,
                     kStrCsvFilter = 61684, kStrTextFilter = 63048, kStrExportSuccess = 61686,
                     kStrExportFailed = 61687, kStrCacheCleared = 218, kStrCacheFailed = 217;

// The row icon of the statistics list: a cell of the navigation strip
inline constexpr int kNavStrip = 133, kStatRowImage = 37;
