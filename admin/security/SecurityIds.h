#pragma once
// The security area's resource ids: the certificates, the external POP3 accounts, the
// scheduled tasks, the administrator accounts and the own password. Control ids are per form.

// Navigation nodes
// (kNodeChangePassword, 65, is the shell's)
inline constexpr int kNodeSchedule = 7, kNodeAdministrators = 40, kNodeCertificates = 16,
                     kNodePop3 = 5;
// Navigation captions; Change Password's cell of the node strip; the IP locations right, which
// shows no node
inline constexpr int kStrNodeSchedule = 61227, kStrNodeAdministrators = 61636,
                     kStrNodeCertificates = 62734, kStrNodePop3 = 61228, kImageChangePassword = 51,
                     kStrRightIpLocations = 393;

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

// ---- certificates -----------------------------------------------------------------------

inline constexpr int kFormCertificates = 316, kFormCertDetail = 226, kFormCertNew = 227,
                     kFormCertImport = 239, kFormSslOptions = 443;
inline constexpr int kMenuCertificates = 225, kImageCertificates = 224;

// The certificate list (kFormCertificates)
inline constexpr int kCtlCertList = 1334, kCtlCertNew = 1326, kCtlCertView = 1331,
                     kCtlCertImport = 1328, kCtlCertExport = 1332, kCtlCertRemove = 1330,
                     kCtlCertSetup = 1335, kCtlCertSetDefault = 1333, kCtlCertRefresh = 1329;
// The ten commands of the menu, in the order of the view's command states
inline constexpr int kCmdNewCertificate = 32800, kCmdNewRequest = 32801,
                     kCmdViewDetails = 32802, kCmdViewCertificate = 32803,
                     kCmdViewRequest = 32804, kCmdImportNew = 32805, kCmdImportSigned = 32806,
                     kCmdExportCertificate = 32807, kCmdExportRequest = 32808,
                     kCmdExportKey = 32809;
// The new-certificate and import dialogs (kFormCertNew, kFormCertImport)
inline constexpr int kCtlCertKindServer = 1526, kCtlCertKindEmail = 1528,
                     kCtlCertNameLabel = 1649, kCtlCertName = 2163, kCtlCertExpiry = 1525,
                     kCtlCertKeySize = 1529, kCtlCertCountry = 1336, kCtlCertState = 1337,
                     kCtlCertCity = 1338, kCtlCertOrg = 1339, kCtlCertUnit = 1340,
                     kCtlCertAltName = 1342, kCtlCertFile = 1533, kCtlCertFileBrowse = 1535,
                     kCtlCertKeyFile = 1534, kCtlCertKeyBrowse = 1437;
// The detail dialog (kFormCertDetail)
inline constexpr int kCtlCertDetailList = 1335;
// The SSL options (kFormSslOptions)
inline constexpr int kCtlSslV3 = 1952, kCtlTlsV10 = 1953, kCtlTlsV11 = 1954, kCtlTlsV12 = 1993,
                     kCtlTlsV13 = 1992, kCtlSslCipher = 1994;

inline constexpr int kStrCertColName = 62735, kStrCertColType = 62736,
                     kStrCertColIssuer = 62737, kStrCertColSubject = 62738,
                     kStrCertColExpire = 62739, kStrCertColStatus = 62740,
                     kStrCertificate = 62741, kStrRequest = 62742, kStrCertDefault = 62743,
                     kStrNewCertificate = 62745, kStrNewRequest = 62746,
                     kStrCannotOpenFile = 62747, kStrSslSetupDone = 62748,
                     kStrHostname = 62914, kStrEmail = 62915, kStrKey1024 = 62916,
                     kStrKey2048 = 62917, kStrHostnameEmpty = 62918, kStrEmailEmpty = 62919,
                     kStrTypeServerRequest = 62920, kStrTypeServerCert = 62921,
                     kStrTypeEmailRequest = 62922, kStrTypeEmailCert = 62923,
                     kStrCertFilesEmpty = 62925, kStrCertExists = 322,
                     kStrColDetailItem = 61518, kStrColDetailValue = 61519;
// The country texts, joined in this order
inline constexpr int kStrCountries[] = {62751, 62802, 62803, 62804, 62853, 62854};

// The edit limits of the certificate dialogs
inline constexpr int kCertNameChars = 128, kCertFieldChars = 256, kCertAltNameChars = 512,
                     kCertPathChars = 256;

// ---- external POP3 accounts -------------------------------------------------------------

inline constexpr int kFormPop3 = 255, kFormPop3Add = 256, kFormPop3Edit = 257,
                     kFormPop3Fields = 357;

// The account list (kFormPop3)
inline constexpr int kCtlPop3List = 2128, kCtlPop3Add = 2129, kCtlPop3Modify = 2130,
                     kCtlPop3Delete = 2131, kCtlPop3Import = 2133, kCtlPop3Export = 2134,
                     kCtlPop3Refresh = 2132;
// The add and modify dialogs (kFormPop3Add, kFormPop3Edit)
inline constexpr int kCtlPop3Host = 2133, kCtlPop3Port = 2134, kCtlPop3User = 1022,
                     kCtlPop3Password = 1023, kCtlPop3Timeout = 1004, kCtlPop3MaxSize = 2139,
                     kCtlPop3SizeUnit = 1154, kCtlPop3MaxTotal = 2140,
                     kCtlPop3DeliverTo = 2141, kCtlPop3DeliverByHeader = 2142,
                     kCtlPop3DeliveryAddr = 2033, kCtlPop3ErrorDiscard = 2223,
                     kCtlPop3ErrorDeliver = 2224, kCtlPop3ErrorAddr = 2225,
                     kCtlPop3SaveCopy = 2138, kCtlPop3SaveDays = 1562, kCtlPop3Enable = 2137,
                     kCtlPop3AutoReplace = 1396, kCtlPop3UseSsl = 1392,
                     kCtlPop3DefaultPort = 3, kCtlPop3SelectField = 1539;
// The field picker (kFormPop3Fields), flags in the order of the parse flags
inline constexpr int kCtlFieldTo = 1540, kCtlFieldCc = 1541, kCtlFieldDeliveredTo = 1542,
                     kCtlFieldReceived = 1543, kCtlFieldEnvelopeTo = 1559,
                     kCtlFieldUser = 1560, kCtlFieldUserName = 1561;

inline constexpr int kStrPop3ColAccount = 61470, kStrPop3ColHost = 61471,
                     kStrPop3ColStatus = 61566, kStrPop3Enable = 61567,
                     kStrPop3Disabled = 61568, kStrPop3DeliverTo = 185,
                     kStrPop3DeliverByHeader = 186, kStrPop3ColDelivery = 187,
                     kStrMailboxInvalid = 61465, kStrHostInvalid = 61468,
                     kStrAccountInvalid = 61469, kStrPortRange = 61565,
                     kStrPop3HostEmpty = 61585, kStrPop3AccountEmpty = 61586,
                     kStrMailAddressEmpty = 61587, kStrUnitMB = 61629, kStrUnitKB = 61630,
                     kStrUnitB = 61631, kStrExportDone = 61686, kStrExportFailed = 61687,
                     kStrTextFileFilter = 63048, kStrUserFieldEmpty = 62936;

inline constexpr int kPop3HostChars = 128, kPop3PortChars = 5, kPop3UserChars = 64,
                     kPop3PasswordChars = 64, kPop3TimeoutChars = 4, kPop3MaxTotalChars = 5,
                     kPop3AddrChars = 128, kPop3DaysChars = 3, kPop3UserFieldChars = 64;
