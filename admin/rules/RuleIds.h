#pragma once
// The rule area's resource ids: navigation nodes (kNode), forms (kForm), controls (kCtl) and
// strings (kStr). Control ids are per form.

// Navigation nodes
inline constexpr int kNodeMailTemplates = 11, kNodeMonitor = 13, kNodeMailSign = 14;
inline constexpr int kStrNodeMailTemplates = 62996;  // its caption

// Forms and dialogs
inline constexpr int kFormMailSign = 292, kFormMonitor = 267, kFormMailTemplates = 385;
inline constexpr int kFormSignAdd = 291, kFormSignEdit = 293, kFormMonitorAdd = 285,
                     kFormMonitorEdit = 286;

// The rule lists (approval / monitoring)
inline constexpr int kCtlSignList = 1222, kCtlSignAdd = 1218, kCtlSignModify = 1219,
                     kCtlSignDelete = 1220, kCtlSignRefresh = 1221;
inline constexpr int kCtlMonitorList = 1160, kCtlMonitorAdd = 1156, kCtlMonitorModify = 1157,
                     kCtlMonitorDelete = 1158, kCtlMonitorRefresh = 1159;

// The rule dialogs: shared controls
inline constexpr int kCtlRuleDomain = 1028, kCtlRulePicker = 1060, kCtlRuleInput = 1163,
                     kCtlRuleAdvance = 1782;
// approval dialogs
inline constexpr int kCtlSignName = 1206, kCtlSignSend = 1594, kCtlSignReceive = 1781,
                     kCtlSignNotify = 1951, kCtlSignBoxes = 1211, kCtlSignBoxesAdd = 1212,
                     kCtlSignBoxesRemove = 1213, kCtlSignListA = 1208, kCtlSignListAAdd = 1214,
                     kCtlSignListARemove = 1215, kCtlSignListB = 1209, kCtlSignListBAdd = 1216,
                     kCtlSignListBRemove = 1217;
// monitoring dialogs
inline constexpr int kCtlMonitorName = 1200, kCtlMonitorLocal = 1591, kCtlMonitorRemote = 1593,
                     kCtlMonitorPrefix = 1592, kCtlMonitorBoxes = 1164,
                     kCtlMonitorBoxesAdd = 1165, kCtlMonitorBoxesRemove = 1166,
                     kCtlMonitorListA = 2060, kCtlMonitorListAAdd = 2071,
                     kCtlMonitorListARemove = 2074, kCtlMonitorListB = 2059,
                     kCtlMonitorListBAdd = 2073, kCtlMonitorListBRemove = 2072;

// Rule list headings
inline constexpr int kStrColSignName = 61649, kStrColSignBoxes = 61650, kStrColSignA = 61651,
                     kStrColSignB = 61652;
inline constexpr int kStrColMonitorName = 61648, kStrColMonitorBoxes = 61611,
                     kStrColMonitorA = 61613, kStrColMonitorB = 61612;
// Rule dialogs
inline constexpr int kStrPickName = 61263, kStrPickFullName = 61264, kStrPickCompany = 62777,
                     kStrPickDepartment = 291;
inline constexpr int kStrSignListsEmpty = 61653, kStrMonitorListsEmpty = 61614,
                     kStrNotManagedDomain = 62899;
// The notification templates (kFormMailTemplates)
inline constexpr int kCtlTemplateFrame = 1776, kCtlTemplateCombo = 1241,
                     kCtlTemplateDefault = 1980, kCtlTemplateSubject = 2163,
                     kCtlTemplateHtml = 1595, kCtlTemplateContent = 2162,
                     kCtlTemplateNote = 2104, kCtlTemplateApply = 1016, kCtlTemplateReset = 1031;

// Templates
inline constexpr int kStrTplWelcome = 61530, kStrTplBounce = 61532, kStrTplFilter = 62873,
                     kStrTplQuota = 61531, kStrTplSignNotify = 61667, kStrTplSignApproved = 248,
                     kStrTplSignRejected = 61668, kStrSubjectContentEmpty = 62948;

// Picker icons in the node strip
inline constexpr int kImageMailbox = 37, kImageGroup = 38;
