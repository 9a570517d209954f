/*
 * Names the numbers that tie the group area's forms, controls, menu commands, images and strings
 * to the code that registers and handles them. Each kind of number is a space of its own, so the
 * same value may stand in two of them. A control number is unique only within its form or page,
 * and several are used again on another one. The constants are compile-time values, so they can
 * serve as case labels and in static tables.
 */
#pragma once
// The groups area's navigation node, forms, controls and strings.

inline constexpr int kNodeGroups = 38;
inline constexpr int kFormGroupView = 164;
inline constexpr int kFormSelectMember = 169;

// the group view
inline constexpr int kCtlGroupDomain = 1051;
inline constexpr int kCtlGroupSearchText = 1816;
inline constexpr int kCtlGroupSearch = 1815;
inline constexpr int kCtlGroupLocalOnly = 1897;
inline constexpr int kCtlGroupTotal = 1785;
inline constexpr int kCtlGroupTree = 1064;
inline constexpr int kCtlGroupAdd = 1065;
inline constexpr int kCtlGroupModify = 1066;
inline constexpr int kCtlGroupDelete = 1067;
inline constexpr int kCtlGroupImport = 1068;
inline constexpr int kCtlGroupExport = 1069;
inline constexpr int kCtlGroupRefresh = 1031;

// the member picker
inline constexpr int kCtlPickDomain = 1028;
inline constexpr int kCtlPickList = 1060;
inline constexpr int kCtlPickSelected = 1807;
// This and the next id equal kCtlGroupSearchText and kCtlGroupSearch, so code serving both forms
// must know which form a control belongs to before acting on its number.
inline constexpr int kCtlPickSearchText = 1816;
inline constexpr int kCtlPickSearch = 1815;
inline constexpr int kCtlPickAdd = 2069;
inline constexpr int kCtlPickRemove = 2070;

// images of the navigation strip
inline constexpr int kImageMailbox = 37;
// The same value as kNodeGroups, yet one is an image and the other a navigation node; changing one
// does not call for changing the other.
inline constexpr int kImageGroup = 38;

// strings
inline constexpr int kStrGroupName = 61267;
inline constexpr int kStrGroupFullName = 61268;
inline constexpr int kStrGroupDescription = 195;
inline constexpr int kStrGroupAddress = 62779;
inline constexpr int kStrGroupMailHost = 199;
inline constexpr int kStrGroupMembers = 61272;
inline constexpr int kStrGroupOrder = 62989;
inline constexpr int kStrGroupTotal = 63032;
inline constexpr int kStrPickName = 61263;
inline constexpr int kStrPickFullName = 61264;
inline constexpr int kStrPickCompany = 62777;
inline constexpr int kStrPickDepartment = 291;

// the group sheet's pages
inline constexpr int kFormGroupGeneral = 165;
inline constexpr int kFormGroupMembers = 166;
inline constexpr int kFormGroupRights = 167;
inline constexpr int kFormGroupSenders = 168;
// The ids of the managers and agents pages do not continue the run 165 to 168, so the sheet's
// pages cannot be reached by counting up from kFormGroupGeneral.
inline constexpr int kFormGroupManagers = 336;
inline constexpr int kFormGroupAgents = 467;

// General
inline constexpr int kCtlGenName = 1075;
// The full name is 1077 and the description 1076, so numeric order differs from the order in which
// the constants stand here.
inline constexpr int kCtlGenFullName = 1077;
inline constexpr int kCtlGenDescription = 1076;
inline constexpr int kCtlGenOrder = 1701;
inline constexpr int kCtlGenSyncId = 1702;
inline constexpr int kCtlGenSubGroups = 1673;

// Members, and the address lists (list and the buttons they share)
inline constexpr int kCtlMemList = 1068;
inline constexpr int kCtlMemSelect = 1069;
inline constexpr int kCtlMemDelete = 1070;
inline constexpr int kCtlMemUp = 1408;
inline constexpr int kCtlMemDown = 1409;
inline constexpr int kCtlMemImport = 1428;
inline constexpr int kCtlMemExport = 1257;
inline constexpr int kCtlMemAdd = 1417;
inline constexpr int kCtlMemSortBox = 1727;
inline constexpr int kCtlMemByFullName = 1698;
inline constexpr int kCtlMemByAddress = 1699;
inline constexpr int kCtlMemByListOrder = 1700;
inline constexpr int kCtlMemName = 1674;
inline constexpr int kCtlMemEmail = 1419;
inline constexpr int kCtlSendersExternal = 1418;

// Rights
inline constexpr int kCtlRightAnyone = 1071;
inline constexpr int kCtlRightMembers = 1072;
inline constexpr int kCtlRightSenders = 1073;
inline constexpr int kCtlRightDomain = 1074;
inline constexpr int kCtlSeeAllMembers = 1505;
inline constexpr int kCtlSeeAll = 1506;
// The values 1268 to 1272 are not in declaration order: 1268, 1271, 1272, 1269, 1270. A loop over
// the range would meet these controls in another order than the one read here.
inline constexpr int kCtlSeeSpecifiedMembers = 1268;
inline constexpr int kCtlSeeSpecified = 1271;
inline constexpr int kCtlSeeMembersMembers = 1272;
inline constexpr int kCtlSeeMembers = 1269;
inline constexpr int kCtlSeeManagerMembers = 1270;
inline constexpr int kCtlSenderVisible = 1057;
inline constexpr int kCtlRcptMember = 1058;
inline constexpr int kCtlFromGroup = 1059;

// the view's menu and commands
inline constexpr int kMenuGroup = 245;
// The add and delete commands take 32825 to 32828, the import and export commands 32820 to 32823.
// All stay below 65536, as Windows command ids have to fit in 16 bits.
inline constexpr int kCmdAddGroup = 32825;
inline constexpr int kCmdAddSubGroup = 32826;
inline constexpr int kCmdDeleteGroup = 32827;
inline constexpr int kCmdDeleteGroupTree = 32828;
inline constexpr int kCmdImportGroups = 32820;
inline constexpr int kCmdImportMembers = 32821;
inline constexpr int kCmdExportGroups = 32822;
inline constexpr int kCmdExportMembers = 32823;
// Shares the Modify button's number, so a dispatch by id treats the menu command and the button
// alike. Renumbering the button moves the command with it.
inline constexpr int kCmdModifyGroup = kCtlGroupModify;

// sheet and page strings
inline constexpr int kStrAddGroup = 61279;
inline constexpr int kStrModifyGroup = 61280;
inline constexpr int kStrNameEmpty = 61276;
inline constexpr int kStrNameInvalid = 61277;
inline constexpr int kStrPickRight = 61278;
inline constexpr int kStrSubDomain = 61275;
inline constexpr int kStrMemDomain = 61281;
inline constexpr int kStrBadMailbox = 61465;
inline constexpr int kStrMemberFilter = 61684;
inline constexpr int kStrExportSuccess = 61686;
inline constexpr int kStrExportFailed = 61687;

// command messages and reasons
inline constexpr int kStrDetailFailed = 209;
inline constexpr int kStrRemoteGroup = 210;
inline constexpr int kStrAddFailed = 61342;
inline constexpr int kStrDeleteFailed = 61343;
inline constexpr int kStrModifyFailed = 61344;
inline constexpr int kStrUserExists = 61616;
inline constexpr int kStrAliasExists = 61617;
inline constexpr int kStrGroupExists = 61618;
inline constexpr int kStrMasterFailed = 202;
// User, alias and group follow each other here as they do from kStrUserExists on: 203, 204, 205
// against 61616, 61617, 61618. Keep both runs in step.
inline constexpr int kStrMasterUserExists = 203;
inline constexpr int kStrMasterAliasExists = 204;
inline constexpr int kStrMasterGroupExists = 205;
