#pragma once
// Ids of the statistics views: per-service counters (node 45), the traffic chart (node 46)
// and the per-mailbox statistics (node 47) with its detail sheet.

// Navigation nodes
inline constexpr int kNodeServiceStats = 45, kNodeTrafficChart = 46, kNodeMailboxStats = 47;
inline constexpr int kStrNodeServiceStats = 61237, kStrNodeTrafficChart = 130,
                     kStrNodeMailboxStats = 131;  // their captions

// Forms
inline constexpr int kFormServiceStats = 180, kFormTrafficChart = 391;

// Per-service counters (kFormServiceStats)
inline constexpr int kCtlStatDate = 1805, kCtlStatTree = 1090, kCtlStatRefresh = 1031;
inline constexpr int kStrStatItem = 61295, kStrStatValue = 61296;

// The traffic chart (kFormTrafficChart)
inline constexpr int kCtlFlowKindLabel = 1831, kCtlFlowKind = 1810, kCtlFlowPeriodLabel = 1832,
                     kCtlFlowPeriod = 1811, kCtlFlowDateLabel = 1828, kCtlFlowDate = 1805,
                     kCtlFlowChart = 1148;
inline constexpr int kStrFlowDay = 178, kStrFlowMonth = 180;
