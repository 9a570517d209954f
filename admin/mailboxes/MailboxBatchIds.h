#pragma once
// The ids of the bulk-update sheet and its eight pages: forms (kForm), controls per form
// (kCtl; an "Update" box is kCtl...Upd) and strings (kStr). The numbers appear only here.
// The pages share the control ids of the mailbox pages where their controls are the same.
#include "admin/mailboxes/MailboxPageIds.h"

inline constexpr int kFormBatchGeneral = 347, kFormBatchQuota = 348, kFormBatchRights = 349,
                     kFormBatchSendRecv = 354, kFormBatchFlowControl = 380,
                     kFormBatchAccessControl = 363, kFormBatchPasswordPolicy = 384,
                     kFormBatchMessages = 419;

// General (kFormBatchGeneral): the values take the General and Information pages' ids
inline constexpr int kCtlBatchAuthTypeUpd = 1484, kCtlBatchPasswordUpd = 1790,
                     kCtlBatchStatusUpd = 1477, kCtlBatchSecretLevelUpd = 1485,
                     kCtlBatchExpiryUpd = 1478, kCtlBatchCompanyUpd = 1480,
                     kCtlBatchDepartmentUpd = 1486, kCtlBatchOfficeUpd = 1481,
                     kCtlBatchPublicUpd = 1479, kCtlBatchAutoReplyUpd = 1482,
                     kCtlBatchSpamUpd = 1488, kCtlBatchMailNotifyUpd = 1487;
inline constexpr int kCtlBatchAutoReply = 1483, kCtlBatchMailNotify = 1928,
                     kCtlBatchSpamFolder = 1929, kCtlBatchSpamSubject = 1072;

// Quota (kFormBatchQuota): the values take the Quota page's ids
inline constexpr int kCtlBatchMailQuotaUpd = 1480, kCtlBatchMailCountUpd = 1481,
                     kCtlBatchWarningLimitUpd = 1482, kCtlBatchNetdiskQuotaUpd = 1483,
                     kCtlBatchFileCountUpd = 1484;

// Rights (kFormBatchRights): Update box, and the "Disable" box where the Rights page's differs
inline constexpr int kCtlBatchNoSmtpUpd = 1071, kCtlBatchNoPop3Upd = 1064,
                     kCtlBatchNoImapUpd = 1065, kCtlBatchNoWebmailUpd = 1066,
                     kCtlBatchNoModifyInfoUpd = 1072, kCtlBatchNoExternalPop3Upd = 1070,
                     kCtlBatchNoAutoForwardUpd = 1062, kCtlBatchNoAutoReplyUpd = 1552,
                     kCtlBatchNoRemoveMailUpd = 1489, kCtlBatchNoOperationLogUpd = 1550,
                     kCtlBatchNoPublicContactsUpd = 1488, kCtlBatchNoMailNoticeUpd = 1063,
                     kCtlBatchNoQueryArchiveUpd = 1490, kCtlBatchNoPushMailUpd = 1491,
                     kCtlBatchNoNetdiskUpd = 1067, kCtlBatchNoCalendarUpd = 1068,
                     kCtlBatchNoNotesUpd = 1069;
inline constexpr int kCtlBatchNoRemoveMail = 1456, kCtlBatchNoQueryArchive = 1457,
                     kCtlBatchNoPushMail = 1458, kCtlBatchMailNoticeNote = 2103,
                     kCtlBatchQueryArchiveNote = 1970, kCtlBatchPushMailNote = 1971;

// Sending/Receiving (kFormBatchSendRecv)
inline constexpr int kCtlBatchSendUpd = 1567, kCtlBatchRecvUpd = 1568;

// Flow Control (kFormBatchFlowControl)
inline constexpr int kCtlBatchMaxRecipientsUpd = 1486, kCtlBatchMaxMessageSizeUpd = 1480,
                     kCtlBatchSendRateUpd = 1482, kCtlBatchLocalCountUpd = 1481,
                     kCtlBatchLocalSizeUpd = 1485, kCtlBatchRemoteCountUpd = 1483,
                     kCtlBatchRemoteSizeUpd = 1484;

// Access Control (kFormBatchAccessControl)
inline constexpr int kCtlBatchSmtpAclUpd = 1480, kCtlBatchPop3AclUpd = 1482,
                     kCtlBatchImapAclUpd = 1481, kCtlBatchWebmailAclUpd = 1485,
                     kCtlBatchFtpAclUpd = 1483;

// Password Policy (kFormBatchPasswordPolicy)
inline constexpr int kCtlBatchChgPasswordUpd = 1774, kCtlBatchAuthCodeUpd = 1775,
                     kCtlBatchForceChangeUpd = 1776, kCtlBatchTwoFactorUpd = 1777;

// Messages (kFormBatchMessages)
inline constexpr int kCtlBatchArchiveUpd = 1926, kCtlBatchCleanupUpd = 1775;

// The sheet and the run
inline constexpr int kStrBatchCaption = 62894, kStrBatchCompleted = 62895,
                     kStrBatchSelectUsers = 312;
