// The forms, strings and pictures of the mailbox sheet's eleven pages.
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/MailboxPages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Wnd.h"

namespace {

const std::vector<StringDef> kStrings = {
    // General: combos
    {kStrAuthInternal, L"Internal password authentication"},
    {kStrAuthNt, L"NT domain authentication"},
    {kStrAuthThird, L"Third-party authentication"},
    {kStrEncMd5, L"MD5"},
    {kStrEncSha1, L"SHA1"},
    {kStrEncPlain, L"PLAIN"},
    {kStrEncCryptMd5, L"CRYPT(MD5)"},
    {kStrEncSha256, L"SHA256"},
    {kStrEncSm3, L"SM3"},
    {kStrSecretNone, L"None"},
    {kStrSecretClassified, L"Classified"},
    {kStrSecretSecret, L"Secret"},
    {kStrSecretConfidential, L"Confidential"},
    // General: the placeholder and the messages
    {kStrPasswordPlaceholder, L"[To change the saved password, click here]"},
    {kStrNameEmpty, L"Name can't be empty."},
    {kStrNameInvalid, L"Name contains invalid characters."},
    {kStrUserPasswordEmpty, L"User password can't be empty."},
    {kStrPwdTooShort, L"Password length should be at least %d characters."},
    {kStrPwdNoLower, L"Password must contain lowercase letters (a-z)."},
    {kStrPwdNoDigit, L"Password must contain numbers (0-9)."},
    {kStrPwdNoUpper, L"Password must contain uppercase letters (A-Z)."},
    {kStrPwdNoSymbol, L"Password must contain special symbols."},
    {kStrPwdHasName, L"Password cannot contain username and domain."},
    {kStrPwdWeak, L"Password cannot be any item in the weak password list."},
    {kStrAnswerShort, L"The answer must be no less than 4 characters!"},
    {kStrAnswerSame,
     L"The answer can't be the same as the username\u00a3\u00ace-mail and full name!"},
    // Groups: columns
    {kStrColGroupName, L"Name"},
    {kStrColGroupDomain, L"Domain"},
    {kStrColGroupFullName, L"Full Name"},
    {kStrColGroupDescription, L"Description"},
    // Quota: messages
    {kStrQuotaMailZero, L"The mailbox quota can not be zero!"},
    {kStrQuotaNetdiskZero, L"The netdisk quota can not be zero!"},
    {kStrQuotaMailOver, L"Available quota of domain is less than the mailbox quota."},
    {kStrQuotaNetdiskOver,
     L"The available quota of the domain less than the netdisk quota that you require"},
    {kStrQuotaPathAscii, L"The directory name must be english characters!"},
    {kStrQuotaPathInvalid,
     L"The directory name must be an absolute path, not the same as the system directory!"},
};

const wchar_t* const kUnlimited = L"(0 = Unlimited)";
const wchar_t* const kDomainsNote = L"Separate multiple domains with a semicolon (;)";
const wchar_t* const kException = L"Exception (Reverse operation for the following domains)";

const std::vector<DialogDef> kDialogs = {
    // General
    {kFormUserGeneral,
     L"General",
     {{IDC_STATIC, Ctl::Text, L"User name"},
      {kCtlGeneralName, Ctl::Edit, L"", kLowerCase, 32},
      {IDC_STATIC, Ctl::Text, L"Full name"},
      {kCtlGeneralFullName, Ctl::Edit, L"", 0, 32},
      {IDC_STATIC, Ctl::Text, L"Authentication"},
      {kCtlGeneralAuthType, Ctl::DropList, L"", 0, 30},
      {IDC_STATIC, Ctl::Text, L"Password"},
      {kCtlGeneralPassword, Ctl::Edit, L"", 0, 32},
      {kCtlGeneralShowPassword, Ctl::Picture, L"", kSameRow, 16, 16},
      {IDC_STATIC, Ctl::Text, L""},
      {IDC_STATIC, Ctl::Text, L"Weak", kSameRow},
      {kCtlGeneralStrength, Ctl::Picture, L"", kSameRow, 150, 14},
      {IDC_STATIC, Ctl::Text, L"Strong", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Password encryption"},
      {kCtlGeneralEncryption, Ctl::DropList, L"", 0, 14},
      {IDC_STATIC, Ctl::Group, L"Password question"},
      {IDC_STATIC, Ctl::Text, L"Question"},
      {kCtlGeneralQuestion, Ctl::Edit, L"", 0, 32},
      {IDC_STATIC, Ctl::Text, L"Answer"},
      {kCtlGeneralAnswer, Ctl::Password, L"", 0, 32},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Text, L"Account status"},
      {kCtlGeneralStatus, Ctl::DropList, L"", 0, 14},
      {kCtlGeneralExpiryCheck, Ctl::Check, L"Expiry date"},
      {kCtlGeneralExpiry, Ctl::Date, L"", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Secret level"},
      {kCtlGeneralSecretLevel, Ctl::DropList, L"", 0, 14}}},

    // Information
    {kFormUserInformation,
     L"Information",
     {{IDC_STATIC, Ctl::Text, L"Company"},
      {kCtlInfoCompany, Ctl::Combo, L"", kSorted, 36},
      {IDC_STATIC, Ctl::Text, L"Department"},
      {kCtlInfoDepartment, Ctl::Edit, L"", kReadOnly, 28},
      {kCtlInfoSelect, Ctl::Button, L"Select ...", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Job title"},
      {kCtlInfoJobTitle, Ctl::Edit, L"", 0, 36},
      {IDC_STATIC, Ctl::Text, L"Office"},
      {kCtlInfoOffice, Ctl::Edit, L"", 0, 36},
      {IDC_STATIC, Ctl::Text, L"Office phone"},
      {kCtlInfoOfficePhone, Ctl::Edit, L"", 0, 20},
      {IDC_STATIC, Ctl::Text, L"Mobile"},
      {kCtlInfoMobile, Ctl::Edit, L"", 0, 20},
      {IDC_STATIC, Ctl::Text, L"Home address"},
      {kCtlInfoHomeAddress, Ctl::Edit, L"", 0, 36},
      {IDC_STATIC, Ctl::Text, L"Home phone"},
      {kCtlInfoHomePhone, Ctl::Edit, L"", 0, 20},
      {IDC_STATIC, Ctl::Text, L"Description"},
      {kCtlInfoDescription, Ctl::MultiEdit, L"", kVScroll, 36, 3},
      {kCtlInfoPublic, Ctl::Check, L"Add the information to public contacts"}}},

    // Groups
    {kFormUserGroups,
     L"Groups",
     {{kCtlGroupsList, Ctl::ReportList, L"", kStretch | kMultiSelect},
      {kCtlGroupsAdd, Ctl::Button, L"Add..."},
      {kCtlGroupsDelete, Ctl::Button, L"Delete"}}},

    // Quota
    {kFormUserQuota,
     L"Quota",
     {{IDC_STATIC, Ctl::Group, L"Mailbox"},
      {IDC_STATIC, Ctl::Text, L"Quota of mailbox "},
      {kCtlUserQuotaMail, Ctl::Number, L"", 0, 10},
      {kCtlUserQuotaMailUnit, Ctl::DropList, L"", kSameRow, 5},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::Text, L"Number of messages"},
      {kCtlUserQuotaMailCount, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::Text, L"Warning limit"},
      {kCtlUserQuotaWarningLimit, Ctl::Number, L"", 0, 4},
      {IDC_STATIC, Ctl::Text, L"% (used rate)", kSameRow},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::Text, L"Mailbox path"},
      {kCtlUserQuotaMailPath, Ctl::Edit, L"", 0, 40},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlUserQuotaNetdiskGroup, Ctl::Group, L"Netdisk"},
      {1638, Ctl::Text, L"Quota of netdisk "},
      {kCtlUserQuotaNetdisk, Ctl::Number, L"", 0, 10},
      {kCtlUserQuotaNetdiskUnit, Ctl::DropList, L"", kSameRow, 5},
      {1640, Ctl::Text, kUnlimited, kSameRow},
      {1641, Ctl::Text, L"Number of files"},
      {kCtlUserQuotaFileCount, Ctl::Number, L"", 0, 10},
      {1642, Ctl::Text, kUnlimited, kSameRow},
      {1623, Ctl::Text, L"Netdisk path"},
      {kCtlUserQuotaNetdiskPath, Ctl::Edit, L"", 0, 40},
      {IDC_STATIC, Ctl::EndGroup}}},

    // Rights
    {kFormUserRights,
     L"Rights",
     {{IDC_STATIC, Ctl::Group, L"Services"},
      {kCtlRightNoSmtp, Ctl::Check, L"Disable SMTP"},
      {kCtlRightNoPop3, Ctl::Check, L"Disable POP3", kSameRow},
      {kCtlRightNoImap, Ctl::Check, L"Disable IMAP", kSameRow},
      {kCtlRightNoWebmail, Ctl::Check, L"Disable Webmail", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Group, L"Options"},
      {kCtlRightNoModifyInfo, Ctl::Check, L"Disable modify userinfo"},
      {kCtlRightNoExternalPop3, Ctl::Check, L"Disable external POP3", kSameRow},
      {kCtlRightNoAutoForward, Ctl::Check, L"Disable auto forward"},
      {kCtlRightNoAutoReply, Ctl::Check, L"Disable auto reply", kSameRow},
      {kCtlRightNoRemoveMail, Ctl::Check, L"Disable remove mail"},
      {kCtlRightNoOperationLog, Ctl::Check, L"Disable operation log", kSameRow},
      {kCtlRightNoPublicContacts, Ctl::Check, L"Disable public contacts"},
      {kCtlRightNoMailNotice, Ctl::Check, L"Disable new mail notification", kHidden},
      {kCtlRightNoQueryArchive, Ctl::Check, L"Disable query archive", kHidden},
      {kCtlRightNoPushMail, Ctl::Check, L"Disable PushMail (EAS)", kHidden},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlRightAssistantsGroup, Ctl::Group, L"Network assistants"},
      {kCtlRightNoNetdisk, Ctl::Check, L"Disable netdisk"},
      {kCtlRightNoCalendar, Ctl::Check, L"Disable calendar", kSameRow},
      {kCtlRightNoNotes, Ctl::Check, L"Disable notes", kSameRow},
      {IDC_STATIC, Ctl::EndGroup}}},

    // Sending/Receiving
    {kFormUserSendRecv,
     L"Sending/Receiving",
     {{kCtlSendRecvSendGroup, Ctl::Group, L"Sending"},
      {kCtlSendRecvDenySendOwn, Ctl::Check, L"Deny sending mail to other of this domain"},
      {kCtlSendRecvDenySendSystem, Ctl::Check, L"Deny sending mail to other domain in the system"},
      {kCtlSendRecvDenySendRemote, Ctl::Check, L"Deny sending mail to remote domain "},
      {1628, Ctl::Text, kException, kNoLabelColumn},
      {kCtlSendRecvSendExceptions, Ctl::MultiEdit, L"", kLowerCase, 50, 3},
      {1629, Ctl::Text, kDomainsNote},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlSendRecvRecvGroup, Ctl::Group, L"Receiving"},
      {kCtlSendRecvDenyRecvOwn, Ctl::Check, L"Deny receiving mail from other of this domain"},
      {kCtlSendRecvDenyRecvSystem, Ctl::Check,
       L"Deny receiving mail from other domain in the system"},
      {kCtlSendRecvDenyRecvRemote, Ctl::Check, L"Deny receiving mail from remote domain "},
      {1631, Ctl::Text, kException, kNoLabelColumn},
      {kCtlSendRecvRecvExceptions, Ctl::MultiEdit, L"", kLowerCase, 50, 3},
      {1632, Ctl::Text, kDomainsNote},
      {IDC_STATIC, Ctl::EndGroup}}},

    // Flow Control
    {kFormUserFlowControl,
     L"Flow Control",
     {{kCtlFlowSendGroup, Ctl::Group, L"Sending limited"},
      {IDC_STATIC, Ctl::Text, L"Max. recipients per message"},
      {kCtlFlowMaxRecipients, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, L"(0 = SMTP Setup)", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Max. bytes per message"},
      {kCtlFlowMaxMessageSize, Ctl::Number, L"", 0, 10},
      {kCtlFlowMaxMessageSizeUnit, Ctl::DropList, L"", kSameRow, 5},
      {IDC_STATIC, Ctl::Text, L"(0 = SMTP Setup)", kSameRow},
      {IDC_STATIC, Ctl::Text, L"Number of recipients an hour"},
      {kCtlFlowSendRate, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, L"(0 = SMTP Filter)", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlFlowLocalGroup, Ctl::Group, L"Send to local limited"},
      {IDC_STATIC, Ctl::Text, L"Number of recipients per day"},
      {kCtlFlowLocalCount, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::Text, L"Number of bytes per day"},
      {kCtlFlowLocalSize, Ctl::Number, L"", 0, 10},
      {kCtlFlowLocalSizeUnit, Ctl::DropList, L"", kSameRow, 5},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlFlowRemoteGroup, Ctl::Group, L"Send to remote limited"},
      {IDC_STATIC, Ctl::Text, L"Number of recipients per day"},
      {kCtlFlowRemoteCount, Ctl::Number, L"", 0, 10},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::Text, L"Number of bytes per day"},
      {kCtlFlowRemoteSize, Ctl::Number, L"", 0, 10},
      {kCtlFlowRemoteSizeUnit, Ctl::DropList, L"", kSameRow, 5},
      {IDC_STATIC, Ctl::Text, kUnlimited, kSameRow},
      {IDC_STATIC, Ctl::EndGroup}}},

    // Password Policy: any character may be typed into the days
    {kFormUserPasswordPolicy,
     L"Password Policy",
     {{kCtlPasswordSecurityGroup, Ctl::Group, L"Security"},
      {kCtlPasswordChangeAtLogon, Ctl::Check, L"User must change password at next logon"},
      {kCtlPasswordChangeEvery, Ctl::Check, L"User must change password every"},
      {kCtlPasswordExpiryDays, Ctl::Edit, L"", kSameRow, 4},
      {kCtlPasswordExpiryDaysLabel, Ctl::Text, L"days", kSameRow},
      {kCtlPasswordCannotChange, Ctl::Check, L"User cannot change password"},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlPasswordAuthCode, Ctl::Check, L"Mail client must use authorization code to login"},
      {kCtlPasswordForceChange, Ctl::Check,
       L"Password is lower than the limit, force to change password"},
      {kCtlPasswordTwoFactor, Ctl::Check, L"Webmail requires two-factor authentication"},
      {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Access Control
    {kFormUserAccessControl,
     L"Access Control",
     {{1635, Ctl::Text, L"SMTP/Secure SMTP", kBold},
      {kCtlAclSmtpNone, Ctl::Radio, L"None", kSameRow | kGroupStart},
      {kCtlAclSmtpAllow, Ctl::Radio, L"Allow", kSameRow},
      {kCtlAclSmtpDeny, Ctl::Radio, L"Deny", kSameRow},
      {kCtlAclSmtpList, Ctl::MultiEdit, L"", kVScroll, 56, 2},
      {1636, Ctl::Text, L"POP3/Secure POP3", kBold},
      {kCtlAclPop3None, Ctl::Radio, L"None", kSameRow | kGroupStart},
      {kCtlAclPop3Allow, Ctl::Radio, L"Allow", kSameRow},
      {kCtlAclPop3Deny, Ctl::Radio, L"Deny", kSameRow},
      {kCtlAclPop3List, Ctl::MultiEdit, L"", kVScroll, 56, 2},
      {1637, Ctl::Text, L"IMAP/Secure IMAP", kBold},
      {kCtlAclImapNone, Ctl::Radio, L"None", kSameRow | kGroupStart},
      {kCtlAclImapAllow, Ctl::Radio, L"Allow", kSameRow},
      {kCtlAclImapDeny, Ctl::Radio, L"Deny", kSameRow},
      {kCtlAclImapList, Ctl::MultiEdit, L"", kVScroll, 56, 2},
      {1621, Ctl::Text, L"Webmail/Secure Webmail", kBold},
      {kCtlAclWebmailNone, Ctl::Radio, L"None", kSameRow | kGroupStart},
      {kCtlAclWebmailAllow, Ctl::Radio, L"Allow", kSameRow},
      {kCtlAclWebmailDeny, Ctl::Radio, L"Deny", kSameRow},
      {kCtlAclWebmailList, Ctl::MultiEdit, L"", kVScroll, 56, 2},
      {1638, Ctl::Text, L"FTP/Secure FTP", kBold},
      {kCtlAclFtpNone, Ctl::Radio, L"None", kSameRow | kGroupStart},
      {kCtlAclFtpAllow, Ctl::Radio, L"Allow", kSameRow},
      {kCtlAclFtpDeny, Ctl::Radio, L"Deny", kSameRow},
      {kCtlAclFtpList, Ctl::MultiEdit, L"", kVScroll, 56, 2},
      {1639, Ctl::Text, L"Separate multiple IP addresses with a semicolon (;)"}}},

    // Options
    {kFormUserOptions,
     L"Options",
     {{IDC_STATIC, Ctl::Group, L"Auto-forward"},
      {IDC_STATIC, Ctl::Text, L"Forward address", kNoLabelColumn},
      {kCtlOptionsForward, Ctl::MultiEdit, L"", kLowerCase | kVScroll, 50, 3},
      {IDC_STATIC, Ctl::Text, L"Separate multiple addresses with a semicolon (;)"},
      {kCtlOptionsSaveCopy, Ctl::Check, L"After forwarded, save a copy to the local mailbox"},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlOptionsAutoReply, Ctl::Check, L"Enable auto-reply"},
      {kCtlOptionsMailNotify, Ctl::Check, L"Enable new mail notification", kHidden},
      {IDC_STATIC, Ctl::Group, L"Spam dealing"},
      {kCtlOptionsSpamFolder, Ctl::Radio, L"Deliver to [Spam] folder", kGroupStart},
      {kCtlOptionsSpamSubject, Ctl::Radio, L"Add \"[SPAM]\" in subject"},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Text, L"", kStretch}}},

    // Messages: the domain's default messages page, over the mailbox
    {kFormUserMessages,
     L"Messages",
     {{kCtlMessagesArchiveGroup, Ctl::Group, L"Archive Messages"},
      {kCtlMessagesArchive, Ctl::Check, L"Archiving messages, items older than"},
      {kCtlMessagesArchiveDays, Ctl::Number, L"180", kSameRow, 5},
      {kCtlMessagesArchiveDaysLabel, Ctl::Text, L"days", kSameRow},
      {IDC_STATIC, Ctl::EndGroup},
      {kCtlMessagesDeleteGroup, Ctl::Group, L"Delete Messages"},
      {kCtlMessagesTrash, Ctl::Check, L"Trash folder, items older than"},
      {kCtlMessagesTrashDays, Ctl::Number, L"30", kSameRow, 5},
      {kCtlMessagesTrashDaysLabel, Ctl::Text, L"days", kSameRow},
      {kCtlMessagesSpam, Ctl::Check, L"Spam folder, items older than"},
      {kCtlMessagesSpamDays, Ctl::Number, L"30", kSameRow, 5},
      {kCtlMessagesSpamDaysLabel, Ctl::Text, L"days", kSameRow},
      {kCtlMessagesSent, Ctl::Check, L"Sent folder, items older than"},
      {kCtlMessagesSentDays, Ctl::Number, L"90", kSameRow, 5},
      {kCtlMessagesSentDaysLabel, Ctl::Text, L"days", kSameRow},
      {kCtlMessagesOther, Ctl::Check, L"Other folders, items older than"},
      {kCtlMessagesOtherNumber, Ctl::Number, L"1095", kSameRow, 5},
      {kCtlMessagesOtherUnit, Ctl::DropList, L"", kSameRow, 6},
      {IDC_STATIC, Ctl::EndGroup},
      {IDC_STATIC, Ctl::Text, L"", kStretch}}},
};

// The strength bar: a framed 150 x 12 bar, empty, a red third, a yellow two thirds or full
// green.
void PaintBar(CDC& dc, int filled, COLORREF colour) {
  const COLORREF frame = RGB(0x9a, 0x9a, 0x9a), empty = RGB(0xee, 0xee, 0xee);
  dc.FillSolidRect(0, 0, 150, 12, frame);
  dc.FillSolidRect(1, 1, 148, 10, empty);
  if (filled) dc.FillSolidRect(1, 1, filled, 10, colour);
}
void PaintStrong(CDC& dc, int) { PaintBar(dc, 148, RGB(0x2e, 0xa0, 0x43)); }
void PaintNone(CDC& dc, int) { PaintBar(dc, 0, 0); }
void PaintWeak(CDC& dc, int) { PaintBar(dc, 49, RGB(0xd9, 0x30, 0x25)); }
void PaintFair(CDC& dc, int) { PaintBar(dc, 98, RGB(0xe8, 0xb9, 0x1c)); }

// Show/hide: an eye, its outline and pupil.
void PaintEye(CDC& dc, int) {
  const COLORREF dark = RGB(0x40, 0x4a, 0x56), light = RGB(0xff, 0xff, 0xff);
  dc.Ellipse(1, 4, 14, 8, dark);
  dc.Ellipse(2, 5, 12, 6, light);
  dc.Ellipse(5, 5, 6, 6, dark);
}

}  // namespace

void RegisterMailboxPageForms() {
  RegisterSharedPageStrings();
  RegisterStrings(kStrings);
  RegisterDialogs(kDialogs);
  RegisterImageStrips({{kImageStrengthStrong, 150, 12, 1, PaintStrong},
                       {kImageStrengthNone, 150, 12, 1, PaintNone},
                       {kImageStrengthWeak, 150, 12, 1, PaintWeak},
                       {kImageStrengthFair, 150, 12, 1, PaintFair},
                       {kImageShowPassword, 16, 16, 1, PaintEye}});
}
