#pragma once
// The security area's resource ids: the scheduled tasks, the administrator accounts and the
// own password. Control ids are per form.

// Navigation nodes
// (kNodeChangePassword, 65, is the shell's)
inline constexpr int kNodeSchedule = 7, kNodeAdministrators = 40;

// Forms and dialogs
inline constexpr int kFormSchedule = 251, kFormScheduleAdd = 252, kFormScheduleEdit = 253,
                     kFormTimespan = 221;
inline constexpr int kFormAdministrators = 289, kFormAdminAdd = 288, kFormAdminEdit = 290;
inline constexpr int kFormChangePassword = 279;

// The task list (kFormSchedule)
inline constexpr int kCtlTaskList = 2095, kCtlTaskAdd = 2096, kCtlTaskModify = 2097,
                     kCtlTaskDelete = 2098, kCtlTaskRefresh = 2099;
// The task dialogs (kFormScheduleAdd, kFormScheduleEdit); the up-down controls sit in the
// two day edits
inline constexpr int kCtlTaskName = 2100, kCtlTaskEnable = 2137, kCtlTaskOnce = 2103,
                     kCtlTaskRepeat = 2104, kCtlTaskDate = 1001, kCtlTaskTime = 1002,
                     kCtlTaskEvery = 2105, kCtlTaskUnit = 1158, kCtlTaskTimeSpan = 1298,
                     kCtlTaskSystemPop3 = 2111, kCtlTaskEtrn = 2113, kCtlTaskUserPop3 = 2112,
                     kCtlTaskDeleteMail = 2114, kCtlTaskUnusedMailbox = 2216,
                     kCtlTaskUsersPop3 = 1573, kCtlTaskUsersMail = 1574, kCtlTaskUsersUnused = 1575,
                     kCtlTaskMailDays = 2109, kCtlTaskInbox = 1491, kCtlTaskSent = 1492,
                     kCtlTaskDraft = 1493, kCtlTaskTrash = 1494, kCtlTaskSpam = 1061,
                     kCtlTaskOtherFolders = 1062, kCtlTaskUnusedDays = 2033,
                     kCtlTaskDealDelete = 1495, kCtlTaskDealDisable = 1496,
                     kCtlTaskDealSuspend = 1497;
// The time span (kFormTimespan): the days from Sunday to Saturday
inline constexpr int kCtlSpanStart = 1291, kCtlSpanEnd = 1154, kCtlSpanSunday = 1290,
                     kCtlSpanMonday = 1292, kCtlSpanTuesday = 1293, kCtlSpanWednesday = 1287,
                     kCtlSpanThursday = 1294, kCtlSpanFriday = 1289, kCtlSpanSaturday = 1288;

// The administrator list (kFormAdministrators)
inline constexpr int kCtlAdminList = 1182, kCtlAdminAdd = 1178, kCtlAdminModify = 1179,
                     kCtlAdminDelete = 1180, kCtlAdminRefresh = 1181;
// The administrator dialogs (kFormAdminAdd, kFormAdminEdit)
inline constexpr int kCtlAdminUserName = 1022, kCtlAdminDisable = 1974, kCtlAdminPassword = 1023,
                     kCtlAdminConfirm = 2083, kCtlAdminDescription = 2149,
                     kCtlAdminKindSuper = 1177, kCtlAdminKindDomain = 1185,
                     kCtlAdminKindRole = 1186, kCtlAdminDomains = 2153, kCtlAdminMailMonitor = 1057,
                     kCtlAdminMailSign = 1058, kCtlAdminRights = 1674, kCtlAdminMailArchive = 1059;
// The own password (kFormChangePassword); Apply and Reset are kCtlApply and kCtlReset
inline constexpr int kCtlOldPassword = 1100, kCtlNewPassword = 1101, kCtlConfirmPassword = 1102,
                     kCtlPasswordFrame = 1111;

// Strings
inline constexpr int kStrColUserName = 65101, kStrColUserType = 65102, kStrColStatus = 65103,
                     kStrColAdminDescription = 65104, kStrSuperAdmin = 65105,
                     kStrDomainAdmin = 65106, kStrRoleAdmin = 65107, kStrDisabled = 65108,
                     kStrEnabled = 65109, kStrColAdminDomain = 65110, kStrColAdminName = 65111,
                     kStrColAdminItem = 65112;
inline constexpr int kStrUserNameEmpty = 65113, kStrNameInvalid = 65114,
                     kStrAdminPasswordEmpty = 65115, kStrPasswordMismatch = 65116,
                     kStrDomainAdminNoDomain = 65117, kStrRoleAdminNoRight = 65118;
inline constexpr int kStrOldPasswordEmpty = 65119, kStrNewPasswordEmpty = 65120,
                     kStrConfirmPasswordEmpty = 65121, kStrChangePasswordFailed = 65122,
                     kStrChangePasswordDone = 65123;

inline constexpr int kStrColTaskName = 65124, kStrColTaskAction = 65125, kStrColTaskType = 65126,
                     kStrColTaskStatus = 65127, kStrColTaskLastRun = 65128,
                     kStrActionSystemPop3 = 65129, kStrActionEtrn = 65130,
                     kStrActionUserPop3 = 65131, kStrActionDeleteMail = 65132,
                     kStrActionUnusedMailbox = 65133, kStrTypeOnce = 65134, kStrTypeRepeat = 65135,
                     kStrUnitDays = 65136, kStrUnitHours = 65137, kStrUnitMinutes = 65138,
                     kStrUnitSeconds = 65139;
inline constexpr int kStrTaskNameEmpty = 65140, kStrTaskNameBrackets = 65141,
                     kStrTaskEveryEmpty = 65142, kStrTaskMailDays = 65143,
                     kStrTaskUnusedDays = 65144, kStrSpanOrder = 65145;

// The length limits of the edits
inline constexpr int kAdminNameChars = 64, kAdminPasswordChars = 64, kAdminDescriptionChars = 256;
