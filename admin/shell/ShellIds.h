#pragma once
// The shell's resource ids that views of every area share: the buttons of settings and auto
// views, the node icons and the shell's messages. An area's own ids live in its <Area>Ids.h.

// Settings views: Apply, and Reset (which a list view uses as its Refresh button)
inline constexpr int kCtlApply = 1016, kCtlReset = 1031;
// Auto views: the "Auto refresh" box
inline constexpr int kCtlAutoRefresh = 2102;
// The image strip of the 16 x 16 node icons
inline constexpr int kNodeStrip = 133;
// Messages: no response from the server; insufficient rights; the question before deleting
inline constexpr int kStrNoResponse = 61451, kStrNoRights = 61641, kStrConfirmDelete = 61402;
// Page data exchange: a text longer than its field; a number larger than its element; a "||"
// typed into a part of a "||"-joined element
inline constexpr int kStrTooLong = 61716, kStrTooLarge = 63950, kStrTextHasSeparator = 64902;
