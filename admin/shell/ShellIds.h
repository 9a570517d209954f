#pragma once
// The shell's resource ids: what views of every area share (the buttons of settings and auto
// views, the node icons, the data-exchange messages) and the shell's own windows, commands,
// messages and navigation captions. An area's own ids live in its <Area>Ids.h.

// Ids left free for what is added, each range [first, last]. No table held one of them when they
// were set aside; an id taken since is named in its area's ids header (the consistency tests
// check it), so the ids header lines that match show which are gone, for example
// `grep -rnE "= 5[0-9]{2}\b" admin --include=*Ids.h` for the forms. Control ids are per form: a
// new control of any form takes one of its range that the form's table lacks. A node takes an
// index under 100 that no area registers (free now: 17, 20, 63, 66-99). An id taken twice
// stops a debug build at its registration (ResourceCollisions()).
struct FreeIdRange {
  int first, last;
};
inline constexpr FreeIdRange kFreeFormIds{500, 999}, kFreeStringIds{2000, 9999},
    kFreeControlIds{2400, 2999};

// Settings views: Apply, and Reset (which a list view uses as its Refresh button)
inline constexpr int kCtlApply = 1016, kCtlReset = 1031;
// Auto views: the "Auto refresh" box
inline constexpr int kCtlAutoRefresh = 2102;
// The image strip of the 16 x 16 node icons
inline constexpr int kNodeStrip = 133;
// Messages: no response from the server; insufficient rights; the question before deleting
inline constexpr int kStrNoResponse = 61451, kStrNoRights = 61641, kStrConfirmDelete = 61402;
// A reply that held bytes that cannot be shown (NUL): the entries holding them are left out; a
// settings view or record that could not be read whole is not written back (Apply stays off)
inline constexpr int kStrReplyUnshowable = 64903, kStrSettingsUnshowable = 64904;
// Page data exchange: a text longer than its field; a number larger than its element; a "||"
// typed into a part of a "||"-joined element
inline constexpr int kStrTooLong = 61716, kStrTooLarge = 63950, kStrTextHasSeparator = 64902;
// An import's file that is not a text file (ImportText.h)
inline constexpr int kStrNotTextFile = 64910;

// Forms of the shell's own windows
// The progress window of a long request: its byte count line (string kStrReplyReceived)
inline constexpr int kFormRequestProgress = 62010, kCtlProgressReceived = 62011;
inline constexpr int kStrReplyReceived = 62006;
inline constexpr int kFormAbout = 100, kFormLogin = 137, kFormSecondFactor = 463, kFormQrCode = 464,
                     kFormDbRootPassword = 451, kFormMessageInfo = 381, kFormMigrate = 406;
// The category views of the branch nodes, and their icon lists
inline constexpr int kFormCategorySystem = 131, kFormCategoryGateway = 188,
                     kFormCategoryAdvanced = 187, kFormCategoryAntiSpam = 417,
                     kFormCategoryDomains = 179, kFormCategoryUsers = 178,
                     kFormCategoryStatus = 177, kFormCategoryLogs = 181;
inline constexpr int kCtlCategoryList = 1015, kCtlCategoryListWide = 2226;
inline constexpr int kCtlUserGroupList = 1087;  // the Users and Groups view's own list
// The System Status and System Logs views' own lists
inline constexpr int kCtlCategoryStatusList = 1088, kCtlCategoryLogList = 1091;

// The login (kFormLogin)
inline constexpr int kCtlLoginLocalHost = 1019, kCtlLoginRemoteHost = 1020, kCtlLoginHost = 1025,
                     kCtlLoginUser = 1022, kCtlLoginPassword = 1023, kCtlLoginPort = 2134,
                     kCtlLoginSavePassword = 1437, kCtlLoginShowAtStartup = 1099;
// The second factor (kFormSecondFactor) and its enrolment code (kFormQrCode)
inline constexpr int kCtlSecondFactorScanToBind = 2095, kCtlSecondFactorCode = 2096,
                     kCtlQrCodeImage = 2097;
// About (kFormAbout): logo, version line, copyright, rights line, credits, the two links
inline constexpr int kCtlAboutLogo = 1122, kCtlAboutVersion = 1118, kCtlAboutCopyright = 1119,
                     kCtlAboutRights = 1120, kCtlAboutCredits = 1121, kCtlAboutHomepage = 2014,
                     kCtlAboutEmail = 2015;
// The small dialogs: database root password, message, migration host
inline constexpr int kCtlDbRootPassword = 1039, kCtlMessageInfoIcon = 259,
                     kCtlMessageInfoText = 1765, kCtlMigrateHost = 1046;

// The menus of a server's frame: plain, with the patch offer, with the new-version offer; the
// frame's icon
inline constexpr int kMenuChild = 129, kMenuChildPatch = 246, kMenuChildNewVersion = 247,
                     kIconFrame = 129, kIconApp = 128;
// Menu commands of the main frame
inline constexpr int kCmdConnect = 32771, kCmdDisconnect = 32772, kCmdLanguage = 32780,
                     kCmdSupport = 32786, kCmdCheckVersion = 32787, kCmdNewVersion = 32824,
                     kCmdPatch = 105, kCmdHelpContents = 57670, kCmdAbout = 57664, kCmdExit = 57665;

// Strings of the program, the login, the frames and the version check
inline constexpr int kStrWindowClass = 129, kStrAppTitle = 57346, kStrAlreadyRunning = 61528,
                     kStrCertificateUnverified = 62000, kStrLoginFailed = 63002,
                     kStrBadHostName = 61468, kStrBadPort = 61565, kStrDynamicCodeEmpty = 288,
                     kStrSaveChanges = 61249, kStrPrimaryDomainFailed = 61510,
                     kStrLatestVersion = 61591, kStrNewVersionInfo = 61590, kStrPatchOffer = 285,
                     kStrVersionOffer = 286, kStrHelpNotOpened = 62001, kStrLinkNotOpened = 62002,
                     kStrConnectFailed = 201;

// Captions of navigation nodes that decide what an administrator may see
inline constexpr int kStrNodeSystemInfo = 61218, kStrNodeSystemSetup = 61217,
                     kStrNodeMailGateway = 61246, kStrNodeAdvanced = 61230,
                     kStrNodeMailMonitoring = 61247, kStrNodeMailSigning = 61353,
                     kStrNodePublicFolders = 62765, kStrNodeAntiSpam = 249,
                     kStrNodeDomainSettings = 61223, kStrNodeDomains = 61244,
                     kStrNodeDomainAliases = 61245, kStrNodeUsersAndGroups = 61216,
                     kStrNodeUsers = 61233, kStrNodeGroups = 61234, kStrNodeUserAliases = 61235,
                     kStrNodeSystemStatus = 61219, kStrNodeSystemLogs = 61220,
                     kStrNodeChangePassword = 61556;
// The log nodes under kStrNodeSystemLogs
inline constexpr int kStrLogSystem = 61242, kStrLogSmtp = 61238, kStrLogSmtpMsa = 63033,
                     kStrLogSecureSmtp = 61365, kStrLogPop3 = 61239, kStrLogSecurePop3 = 61366,
                     kStrLogImap = 61240, kStrLogSecureImap = 61367, kStrLogQueue = 61243,
                     kStrLogWebmail = 61241, kStrLogSecureWebmail = 62846, kStrLogFtp = 62886,
                     kStrLogSecureFtp = 62887, kStrLogAdmin = 61348;

// the button texts of the add wizards and modify sheets
inline constexpr int kStrButtonOk = 61546, kStrButtonCancel = 61547, kStrButtonBack = 61548,
                     kStrButtonNext = 61549, kStrButtonFinish = 61550;
