#pragma once
// The security area's resource ids: the scheduled tasks, the administrator accounts and the
// own password. Control ids are per form.

// Navigation nodes
// (kNodeChangePassword, 65, is the shell's)
inline constexpr int kNodeSchedule = 7, kNodeAdministrators = 40;

// Forms and dialogs
inline constexpr int kFormAdministrators = 289, kFormAdminAdd = 288, kFormAdminEdit = 290;
inline constexpr int kFormChangePassword = 279;

// The administrator list (kFormAdministrators)
inline constexpr int kCtlAdminList = 1182, kCtlAdminAdd = 1178, kCtlAdminModify = 1179,
                     kCtlAdminDelete = 1180, kCtlAdminRefresh = 1181;
// The administrator dialogs (kFormAdminAdd, kFormAdminEdit)
inline constexpr int kCtlAdminUserName = 1022, kCtlAdminDisable = 1974, kCtlAdminPassword = 1023,
                     kCtlAdminConfirm = 2083, kCtlAdminDescription = 2149,
                     kCtlAdminKindSuper = 1177, kCtlAdminKindDomain = 1185,
                     kCtlAdminKindRole = 1186, kCtlAdminDomains = 2153,
                     kCtlAdminMailMonitor = 1057, kCtlAdminMailSign = 1058,
                     kCtlAdminRights = 1674, kCtlAdminMailArchive = 1059;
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

// The length limits of the edits
inline constexpr int kAdminNameChars = 64, kAdminPasswordChars = 64, kAdminDescriptionChars = 256;
