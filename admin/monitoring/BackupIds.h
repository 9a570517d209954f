#pragma once
// Ids of the backup view (node 21) and its two pages: forms, controls and strings.

inline constexpr int kNodeBackup = 21, kNodeSystemOptionsView = 9;
inline constexpr int kStrNodeBackup = 61231;  // its caption
inline constexpr int kFormBackup = 294, kFormBackupMail = 295, kFormBackupData = 296;

// The view (kFormBackup); Apply and Reset are the shell's kCtlApply and kCtlReset
inline constexpr int kCtlBackupTab = 1229;

// Mail archiving (kFormBackupMail)
inline constexpr int kCtlArcEnable = 1168, kCtlArcLocal = 1224, kCtlArcIncoming = 1172,
                     kCtlArcOutgoing = 1173, kCtlArcRelayed = 1174, kCtlArcToMailbox = 1225,
                     kCtlArcToFolder = 1226, kCtlArcPrefix = 1592, kCtlArcLocalTo = 1170,
                     kCtlArcIncomingTo = 1169, kCtlArcOutgoingTo = 1171, kCtlArcRelayedTo = 1175,
                     kCtlArcFolder = 1808, kCtlArcChange = 1809, kCtlArcByUser = 1189,
                     kCtlArcAutoClean = 1188, kCtlArcCleanMonths = 1679, kCtlArcUpdate = 1982,
                     kCtlArcNotFilter = 1449, kCtlArcActionFor = 1811;

// Data backup (kFormBackupData)
inline constexpr int kCtlBakTypeConfig = 1230, kCtlBakTypeAll = 1231, kCtlBakFolder = 1810,
                     kCtlBakChange = 1809, kCtlBakFiles = 1233, kCtlBakBackup = 1234,
                     kCtlBakRestore = 1235, kCtlBakDelete = 1236, kCtlBakAuto = 1187,
                     kCtlBakInterval = 1678, kCtlBakHour = 1587, kCtlBakAutoClean = 1188,
                     kCtlBakCleanDays = 1679;

inline constexpr int kStrTabArchiving = 61655, kStrTabBackup = 61656, kStrColFilename = 62892,
                     kStrColModifyTime = 62893;
inline constexpr int kStrNoCategory = 65201, kStrBadArchiveMailbox = 65202,
                     kStrNoFrequency = 65203, kStrBackupDone = 65204, kStrBackupFailed = 65205,
                     kStrRestoreDone = 65206, kStrRestoreFailed = 65207, kStrDeleteDone = 65208,
                     kStrDeleteFailed = 65209, kStrSelectBackupFile = 65210,
                     kStrIndexUpdated = 65211, kStrIndexFailed = 65212;
