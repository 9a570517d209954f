#pragma once
// The ids of the mailbox sheet's eleven pages: forms (kForm), controls per form (kCtl), images
// and strings (kStr). The send/receive, flow-control, password-change and messages pages take
// their control ids from the pages they share with the domain sheet (SharedPageIds.h).
#include "admin/shell/SharedPageIds.h"

inline constexpr int kFormUserGeneral = 157, kFormUserInformation = 216, kFormUserGroups = 158,
                     kFormUserQuota = 160, kFormUserRights = 159, kFormUserSendRecv = 353,
                     kFormUserFlowControl = 377, kFormUserPasswordPolicy = 383,
                     kFormUserAccessControl = 362, kFormUserOptions = 342, kFormUserMessages = 404;

// General (kFormUserGeneral)
inline constexpr int kCtlGeneralName = 1022, kCtlGeneralFullName = 1669, kCtlGeneralAuthType = 1053,
                     kCtlGeneralPassword = 1023, kCtlGeneralStrength = 1775,
                     kCtlGeneralShowPassword = 1968, kCtlGeneralEncryption = 1056,
                     kCtlGeneralQuestion = 1044, kCtlGeneralAnswer = 1045, kCtlGeneralStatus = 1171,
                     kCtlGeneralExpiryCheck = 21469, kCtlGeneralExpiry = 1469,
                     kCtlGeneralSecretLevel = 1172;
// Information (kFormUserInformation)
inline constexpr int kCtlInfoCompany = 1062, kCtlInfoDepartment = 1063, kCtlInfoSelect = 1434,
                     kCtlInfoJobTitle = 1198, kCtlInfoOffice = 1199, kCtlInfoOfficePhone = 1045,
                     kCtlInfoMobile = 1194, kCtlInfoHomeAddress = 1195, kCtlInfoHomePhone = 1193,
                     kCtlInfoDescription = 1041, kCtlInfoPublic = 1196;
// Groups (kFormUserGroups)
inline constexpr int kCtlGroupsList = 1064, kCtlGroupsAdd = 1056, kCtlGroupsDelete = 1057;
// Quota (kFormUserQuota)
inline constexpr int kCtlUserQuotaMail = 1039, kCtlUserQuotaMailUnit = 1153,
                     kCtlUserQuotaMailCount = 1041, kCtlUserQuotaWarningLimit = 1040,
                     kCtlUserQuotaMailPath = 1046, kCtlUserQuotaNetdiskGroup = 1625,
                     kCtlUserQuotaNetdisk = 1043, kCtlUserQuotaNetdiskUnit = 1155,
                     kCtlUserQuotaFileCount = 1044, kCtlUserQuotaNetdiskPath = 1045;
// Rights (kFormUserRights)
inline constexpr int kCtlRightNoSmtp = 1450, kCtlRightNoPop3 = 1448, kCtlRightNoImap = 1453,
                     kCtlRightNoWebmail = 1447, kCtlRightNoModifyInfo = 1058,
                     kCtlRightNoExternalPop3 = 1449, kCtlRightNoAutoForward = 1059,
                     kCtlRightNoAutoReply = 1061, kCtlRightNoRemoveMail = 1062,
                     kCtlRightNoOperationLog = 1547, kCtlRightNoPublicContacts = 1455,
                     kCtlRightNoMailNotice = 1446, kCtlRightNoQueryArchive = 1456,
                     kCtlRightNoPushMail = 1457, kCtlRightAssistantsGroup = 1626,
                     kCtlRightNoNetdisk = 1451, kCtlRightNoCalendar = 1452, kCtlRightNoNotes = 1454;
// Access Control (kFormUserAccessControl): None, Allow, Deny and the addresses of each service
inline constexpr int kCtlAclSmtpNone = 1071, kCtlAclSmtpAllow = 1072, kCtlAclSmtpDeny = 1073,
                     kCtlAclSmtpList = 1039, kCtlAclPop3None = 1505, kCtlAclPop3Allow = 1268,
                     kCtlAclPop3Deny = 1269, kCtlAclPop3List = 1040, kCtlAclImapNone = 1270,
                     kCtlAclImapAllow = 1506, kCtlAclImapDeny = 1277, kCtlAclImapList = 1041,
                     kCtlAclWebmailNone = 1278, kCtlAclWebmailAllow = 1279,
                     kCtlAclWebmailDeny = 1271, kCtlAclWebmailList = 1042, kCtlAclFtpNone = 1276,
                     kCtlAclFtpAllow = 1280, kCtlAclFtpDeny = 1272, kCtlAclFtpList = 1043;
// Options (kFormUserOptions)
inline constexpr int kCtlOptionsForward = 1039, kCtlOptionsSaveCopy = 1060,
                     kCtlOptionsAutoReply = 1057, kCtlOptionsMailNotify = 1059,
                     kCtlOptionsSpamFolder = 1071, kCtlOptionsSpamSubject = 1072;

// The strength bar (150 x 12) and the show/hide picture
inline constexpr int kImageStrengthStrong = 260, kImageStrengthNone = 261, kImageStrengthWeak = 262,
                     kImageStrengthFair = 263, kImageShowPassword = 273;

// Combo texts of the General page
inline constexpr int kStrAuthInternal = 61553, kStrAuthNt = 61554, kStrAuthThird = 194,
                     kStrEncMd5 = 62910, kStrEncSha1 = 62911, kStrEncPlain = 62912,
                     kStrEncCryptMd5 = 62928, kStrEncSha256 = 332, kStrEncSm3 = 333,
                     kStrSecretNone = 182, kStrSecretClassified = 267, kStrSecretSecret = 268,
                     kStrSecretConfidential = 269;
// General page: the placeholder and the messages
inline constexpr int kStrPasswordPlaceholder = 62913, kStrNameEmpty = 61269,
                     kStrNameInvalid = 61270, kStrUserPasswordEmpty = 61555,
                     kStrPwdTooShort = 62993, kStrPwdNoLower = 62994, kStrPwdNoDigit = 62995,
                     kStrPwdNoUpper = 62997, kStrPwdNoSymbol = 63017, kStrPwdHasName = 390,
                     kStrPwdWeak = 391, kStrAnswerShort = 366, kStrAnswerSame = 367;
// Groups page columns
inline constexpr int kStrColGroupName = 61267, kStrColGroupDomain = 61275,
                     kStrColGroupFullName = 61268, kStrColGroupDescription = 195;
// Quota page messages
inline constexpr int kStrQuotaMailZero = 262, kStrQuotaNetdiskZero = 62882,
                     kStrQuotaMailOver = 61645, kStrQuotaNetdiskOver = 62881,
                     kStrQuotaPathAscii = 62942, kStrQuotaPathInvalid = 62959;
