#pragma once
// The broadcast view's resource ids (node 12, form 367).

inline constexpr int kNodeBroadcast = 12;
inline constexpr int kStrNodeBroadcast = 62947;  // its caption
inline constexpr int kFormBroadcast = 367;

inline constexpr int kCtlBroadcastFrame = 1777, kCtlBroadcastTargetLabel = 1648,
                     kCtlBroadcastTarget = 1028, kCtlBroadcastSubjectLabel = 1649,
                     kCtlBroadcastSubject = 2163, kCtlBroadcastHtml = 1595,
                     kCtlBroadcastContentLabel = 1650, kCtlBroadcastContent = 2162,
                     kCtlBroadcastSend = 1594;

inline constexpr int kStrAllDomains = 62946, kStrBroadcastEmpty = 62948,
                     kStrBroadcastQueued = 62949, kStrBroadcastFailed = 62950;
