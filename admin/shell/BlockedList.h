#pragma once
// The seam to the list of automatically blocked addresses: the system options area registers
// how its "Auto Shield" sheet opens; the detection settings (list type 0) and the anti-spam
// auto-block page (list type 1) open it through here, with their page as parent.
#include <functional>

class CWnd;

using BlockedListOpener = std::function<void(int listType, CWnd* parent)>;
// Replaces the opener (an empty one removes it).
void SetBlockedListOpener(BlockedListOpener opener);
// Opens the sheet modally; false while no area registered it.
bool OpenBlockedList(int listType, CWnd* parent);
