#pragma once
// The mailbox sheet's ids: its captions, its button texts and the messages of adding and
// changing a mailbox. The numbers appear only here.

// Captions and the sheet's buttons (the texts are the domain sheet's too)
inline constexpr int kStrAddUserCaption = 61266, kStrModifyUserCaption = 61273;
inline constexpr int kStrUserSheetOk = 61546, kStrUserSheetCancel = 61547,
                     kStrUserSheetBack = 61548, kStrUserSheetNext = 61549,
                     kStrUserSheetFinish = 61550;

// Adding and changing
inline constexpr int kStrAddUserFailed = 61339, kStrModifyUserFailed = 61341,
                     kStrUserNotLocal = 197, kStrUserDetailFailed = 209,
                     kStrMailboxTotalReached = 61643, kStrMailboxStorageReached = 61644,
                     kStrSheetQuotaMailZero = 262, kStrSheetQuotaNetdiskZero = 62882,
                     kStrNetdiskStorageReached = 62883;
