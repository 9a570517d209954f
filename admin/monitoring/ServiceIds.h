#pragma once
// Ids of the service list (node 2): its form, controls, state icons and strings.

inline constexpr int kNodeServices = 2;
inline constexpr int kStrNodeServices = 61222;  // its caption
inline constexpr int kFormServices = 238;
inline constexpr int kCtlServiceList = 1015, kCtlServiceStart = 2211, kCtlServiceStop = 1098,
                     kCtlServiceSetup = 2209, kCtlServiceRefresh = 1031;
// 16 x 16: a green ball (running), a red ball (stopped)
inline constexpr int kImageServiceStates = 185;

inline constexpr int kStrColServiceName = 61538, kStrColServiceStatus = 61539,
                     kStrColStartupType = 62888, kStrColBindIp = 61540, kStrColPort = 61541;
inline constexpr int kStrRunning = 61506, kStrStopped = 61507, kStrAutomatic = 62889,
                     kStrManual = 62890, kStrAllLocalIp = 61624;
