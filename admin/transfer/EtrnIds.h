#pragma once
// The ETRN hosts' resource ids: navigation node (kNode), forms (kForm), controls (kCtl, per
// form) and strings (kStr).

inline constexpr int kNodeEtrn = 6;
inline constexpr int kStrNodeEtrn = 61229;  // its caption

inline constexpr int kFormEtrn = 258, kFormEtrnAdd = 259, kFormEtrnEdit = 260;

// The list (kFormEtrn)
inline constexpr int kCtlEtrnList = 2144, kCtlEtrnAdd = 2145, kCtlEtrnModify = 2146,
                     kCtlEtrnDelete = 2147, kCtlEtrnRefresh = 2148;
// The entry dialogs (kFormEtrnAdd, kFormEtrnEdit)
inline constexpr int kCtlEtrnDomain = 2153, kCtlEtrnEnable = 2137, kCtlEtrnServer = 2133,
                     kCtlEtrnDescription = 2149, kCtlEtrnTimeout = 1004, kCtlEtrnAuth = 2150,
                     kCtlEtrnUser = 2151, kCtlEtrnPassword = 2152;

// Columns and cells
inline constexpr int kStrColEtrnDomain = 61483, kStrColEtrnServer = 61484,
                     kStrColEtrnStatus = 61566, kStrColEtrnDescription = 61485,
                     kStrEtrnEnabled = 61567, kStrEtrnDisabled = 61568;
// Dialog checks
inline constexpr int kStrEtrnDomainEmpty = 61478, kStrEtrnServerEmpty = 61479,
                     kStrEtrnDomainInvalid = 61480, kStrEtrnHostInvalid = 61468,
                     kStrEtrnUserEmpty = 61481, kStrEtrnUserInvalid = 61482;
inline constexpr int kStrEtrnOperationFailed = 63005;
