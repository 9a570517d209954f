/*
 * Numbers that the AI assistant view's form, controls and texts are looked up by.
 */
#pragma once
// Ids of "AI Setup", the AI assistant view.

inline constexpr int kNodeAiSetup = 22;
inline constexpr int kStrNodeAiSetup = 456;  // its caption
inline constexpr int kFormAiSetup = 468;
inline constexpr int kCtlAiEnable = 2137, kCtlAiProvider = 2084, kCtlAiUrl = 2107,
                     kCtlAiKey = 2109, kCtlAiModel = 2108, kCtlAiTranslation = 2110,
                     kCtlAiSpam = 1850, kCtlAiWebmail = 2111, kCtlAiQueue = 1240,
                     kCtlAiMaxSize = 2112, kCtlAiTest = 1310;
// The view registers these texts under the literals 470 and 471, so both places must change
// together.
inline constexpr int kStrAiTestOk = 470, kStrAiTestFailed = 471;
