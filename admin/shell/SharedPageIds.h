#pragma once
// The control and string ids of the pages the domain sheet and the mailbox sheet share
// (admin/shell/SharedPages.h). The numbers appear only here.

// Send/receive
inline constexpr int kCtlSendRecvSendGroup = 1627, kCtlSendRecvDenySendOwn = 1057,
                     kCtlSendRecvDenySendSystem = 1058, kCtlSendRecvDenySendRemote = 1059,
                     kCtlSendRecvSendExceptions = 1566, kCtlSendRecvRecvGroup = 1630,
                     kCtlSendRecvDenyRecvOwn = 1060, kCtlSendRecvDenyRecvSystem = 1446,
                     kCtlSendRecvDenyRecvRemote = 1447, kCtlSendRecvRecvExceptions = 1522;
// Flow control
inline constexpr int kCtlFlowSendGroup = 1682, kCtlFlowMaxRecipients = 1045,
                     kCtlFlowMaxMessageSize = 1039, kCtlFlowMaxMessageSizeUnit = 1153,
                     kCtlFlowSendRate = 1040, kCtlFlowLocalGroup = 1685, kCtlFlowLocalCount = 1041,
                     kCtlFlowLocalSize = 1042, kCtlFlowLocalSizeUnit = 1154,
                     kCtlFlowRemoteGroup = 1687, kCtlFlowRemoteCount = 1043,
                     kCtlFlowRemoteSize = 1044, kCtlFlowRemoteSizeUnit = 1155;
// Password change and the login switches
inline constexpr int kCtlPasswordSecurityGroup = 1770, kCtlPasswordChangeAtLogon = 1766,
                     kCtlPasswordChangeEvery = 1767, kCtlPasswordExpiryDays = 1771,
                     kCtlPasswordExpiryDaysLabel = 1772, kCtlPasswordCannotChange = 1768,
                     kCtlPasswordAuthCode = 2027, kCtlPasswordForceChange = 2028,
                     kCtlPasswordTwoFactor = 2029;
// Messages
inline constexpr int kCtlMessagesArchiveGroup = 1863, kCtlMessagesArchive = 1846,
                     kCtlMessagesArchiveDays = 1847, kCtlMessagesArchiveDaysLabel = 1864,
                     kCtlMessagesDeleteGroup = 1067, kCtlMessagesTrash = 1848,
                     kCtlMessagesTrashDays = 1849, kCtlMessagesTrashDaysLabel = 1865,
                     kCtlMessagesSpam = 1850, kCtlMessagesSpamDays = 1851,
                     kCtlMessagesSpamDaysLabel = 1866, kCtlMessagesSent = 1852,
                     kCtlMessagesSentDays = 1853, kCtlMessagesSentDaysLabel = 1867,
                     kCtlMessagesOther = 1062, kCtlMessagesOtherNumber = 1854,
                     kCtlMessagesOtherUnit = 1855;
// Unit texts
inline constexpr int kStrUnitGb = 61647, kStrUnitMb = 61629, kStrUnitKb = 61630, kStrUnitB = 61631,
                     kStrYears = 193, kStrDays = 61625;
