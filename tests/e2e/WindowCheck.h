// What the end-to-end run checks of every window it opens, as the window manager shows it: its
// frame inside the screen's work area, no minimize or maximize button on a window that cannot
// change its size (what the window manager allows it), the focus on its first field once it is
// active, and that Escape closes it (the window is then opened again the way it was, so the
// task goes on). Findings are "LAYOUT" lines of the kinds screen, titlebar, focus and escape.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "tests/e2e/Driver.h"

namespace e2e {

// One input the script posted, kept so that the input that opened a window can be repeated
// (on the program's thread).
struct PostedInput {
  bool mouse = false;
  QPointer<QWidget> target;  // a click's widget; a key goes where the keyboard is
  QPoint at;
  bool dbl = false;
  int key = 0;
  Qt::KeyboardModifiers mods;
  QString text;
  bool intoPopup = false;  // posted while a pop-up menu or list was open
};
void RecordInput(const PostedInput& input);

// The window in front, the first time it is seen: checked, and for a dialog Escape pressed and
// the dialog opened again (on the script's thread; nothing while a check runs).
void CheckNewWindow(Script& s);

}  // namespace e2e
