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
inline constexpr int kCtlPickSearchText = 1816;
inline constexpr int kCtlPickSearch = 1815;
inline constexpr int kCtlPickAdd = 2069;
inline constexpr int kCtlPickRemove = 2070;

// images of the navigation strip
inline constexpr int kImageMailbox = 37;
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
