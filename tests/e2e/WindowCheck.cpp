#include "tests/e2e/WindowCheck.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets>

#include <chrono>
#include <set>
#include <thread>

#include "admin/shell/ShellIds.h"
#include "platform/ui/UiImpl.h"
#include "tests/e2e/LayoutCheck.h"
#include "tests/ui/XSession.h"

namespace e2e {

namespace {

constexpr int kSheetBody = 0x7EFF;  // the placeholder a property sheet holds its pages in
// A sheet's own buttons: OK, Cancel, Apply, Help and the wizard's.
const std::set<int> kSheetButtons = {IDOK, IDCANCEL, 9, 0x3021, 0x3023, 0x3024, 0x3025, 0xE146};

std::vector<PostedInput>& Inputs() {
  static std::vector<PostedInput> inputs;
  return inputs;
}

// The inputs that opened the window in front: the last one, and when it went into a pop-up
// (a menu entry chosen), back to the one that opened the pop-up.
std::vector<PostedInput> Opener() {
  const auto& all = Inputs();
  size_t from = all.size();
  while (from > 0 && all[from - 1].intoPopup) --from;
  if (from == 0) return {};
  return {all.begin() + long(from - 1), all.end()};
}

void Replay(const PostedInput& in) {
  if (in.mouse) {
    if (in.target) PostMouse(in.target, in.at, in.dbl);
  } else {
    PostKeyTo(in.target, in.key, in.mods, in.text);
  }
}

std::string Name(const QWidget* w) {
  if (!w) return "nothing";
  std::string out = w->metaObject()->className();
  const QVariant id = w->property(kControlIdProperty);
  if (id.isValid()) out += " " + std::to_string(id.toInt());
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    out += " \"" + b->text().toStdString() + "\"";
  return out;
}

// The first control of the window's own fields that takes the keyboard by Tab: in a sheet or
// wizard, of the page shown (its tab row and buttons are the sheet's, not the page's).
QWidget* FirstField(QWidget* top) {
  QWidget* root = top;
  if (QWidget* body = FindControl(top, kSheetBody))
    if (auto* stack = body->findChild<QStackedWidget*>())
      if (stack->currentWidget()) root = stack->currentWidget();
  for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
    if (w->window() != top || !w->isVisible() || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || !root->isAncestorOf(w)) continue;
    if (qobject_cast<QScrollArea*>(w)) continue;  // the layer's scroll host of a page or form
    const QVariant id = w->property(kControlIdProperty);
    if (root == top && FindControl(top, kSheetBody) && id.isValid() &&
        kSheetButtons.count(id.toInt()))
      continue;
    return w;
  }
  return nullptr;
}

// The focus widget stands for the field: the field itself, its editor or its proxy.
bool SameField(QWidget* has, QWidget* want) {
  if (!has || !want) return has == want;
  if (has == want || want->isAncestorOf(has) || has->focusProxy() == want ||
      want->focusProxy() == has)
    return true;
  // the checked button of a radio choice takes the focus for the choice's first button
  auto* a = qobject_cast<QRadioButton*>(has);
  auto* b = qobject_cast<QRadioButton*>(want);
  return a && b && a->parentWidget() == b->parentWidget() && a->isChecked() && !b->isChecked();
}

xtest::Allowed WindowManagerAllows(QWidget* w) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  return xtest::AllowedActions(x11->connection(), xcb_window_t(w->winId()));
}

struct Front {
  QPointer<QWidget> w;
  std::string key, title;
  bool box = false, progress = false, file = false, login = false;
};

void EscapeAndOpenAgain(Script& s, const Front& f, const std::string& where) {
  const std::vector<PostedInput> opener = OnUi([] { return Opener(); });
  std::string why;
  if (opener.empty()) why = "no input of the script opened it";
  const bool repeatable = OnUi([&] {
    for (const PostedInput& in : opener)
      if ((in.mouse || in.target) &&
          (!in.target || !in.target->isVisible() ||
           qobject_cast<QMessageBox*>(in.target->window()) || in.target->window() == f.w.data()))
        return false;
    return true;
  });
  if (why.empty() && !repeatable)
    why = "what opened it (a message box's answer) cannot be repeated";
  if (!why.empty()) {
    Say("ESCAPE not tried on " + where + ": " + why);
    return;
  }
  s.Key(Qt::Key_Escape);
  QPointer<QWidget> w = f.w;
  if (!s.WaitFor([w] { return !w || !w->isVisible(); }, 10, "Escape closes " + where)) {
    ReportFinding("escape", where, "Escape did not close it");
    return;
  }
  s.Settle(30);
  Say("ESCAPE closed " + where);
  // opened again as it was, so that the task goes on with it
  for (size_t i = 0; i < opener.size(); ++i) {
    OnUiVoid([&] { Replay(opener[i]); });
    s.Flush();
    if (i + 1 < opener.size())
      s.WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10,
                "the pop-up again");
  }
  const std::string title = f.title;
  if (!s.WaitFor(
          [title] {
            QWidget* m = Modal();
            return m && !qobject_cast<QMessageBox*>(m) && m->windowTitle().toStdString() == title;
          },
          30, where + " opened again"))
    ReportFinding("escape", where, "did not open again when what opened it was repeated");
  // and active again before the task goes on in it
  s.WaitFor([] { return Modal() && QApplication::activeWindow() == Modal()->window(); }, 10,
            where + " active again");
}

}  // namespace

void RecordInput(const PostedInput& input) {
  auto& all = Inputs();
  all.push_back(input);
  if (all.size() > 64) all.erase(all.begin(), all.begin() + 32);
}

void CheckNewWindow(Script& s) {
  static bool busy = false;  // the script's thread only
  static std::set<std::string> checked;
  if (busy) return;
  Front f;
  OnUiVoid([&] {
    QWidget* m = Modal();
    if (!m || QApplication::activePopupWidget()) return;
    m = m->window();
    auto* box = qobject_cast<QMessageBox*>(m);
    f.w = m;
    f.title = m->windowTitle().toStdString();
    f.key = std::string(m->metaObject()->className()) + "|" + f.title +
            (box ? "|" + box->text().toStdString() : std::string());
    f.box = box != nullptr;
    f.progress = FindControl(m, kCtlProgressReceived) != nullptr;
    f.file = qobject_cast<QFileDialog*>(m) != nullptr;
    // (the Connect dialog's Escape is the login's to try: it opens it again by its menu)
    f.login = LoginDialog() == m && FindControl(m, kCtlLoginRemoteHost) &&
              FindControl(m, kCtlLoginPassword);
  });
  // a request's progress window comes and goes by itself, and Escape there cancels the request
  if (!f.w || f.progress || checked.count(f.key)) return;
  checked.insert(f.key);
  busy = true;
  // framed by the window manager, which makes a new window the active one
  QPointer<QWidget> w = f.w;
  bool active = false;
  for (int i = 0; i < 300 && !active; ++i) {
    active = OnUi([w] {
      return w && w->isVisible() && w->frameGeometry() != w->geometry() &&
             QApplication::activeWindow() == w.data();
    });
    if (!active) std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // placed again once framed
  const std::string where =
      "\"" + f.title + "\"" +
      (f.box ? " (box \"" + f.key.substr(f.key.rfind('|') + 1, 60) + "\")" : "");
  const bool open = OnUi([&] {
    if (!w || !w->isVisible()) return false;
    const QRect free = w->screen()->availableGeometry(), frame = w->frameGeometry();
    if (!free.contains(frame))
      ReportFinding("screen", where,
                    "its frame (" + std::to_string(frame.width()) + "x" +
                        std::to_string(frame.height()) + " at " + std::to_string(frame.x()) + "," +
                        std::to_string(frame.y()) + ") runs past the work area " +
                        std::to_string(free.width()) + "x" + std::to_string(free.height()));
    // no dialog can be minimized away from the owner it blocks
    const xtest::Allowed a = WindowManagerAllows(w);
    if (!a.known)
      ReportFinding("titlebar", where, "the window manager says nothing of what it allows");
    else if (a.minimize || a.maximize)
      ReportFinding("titlebar", where,
                    std::string("offers ") + (a.minimize ? "minimize" : "") +
                        (a.minimize && a.maximize ? " and " : "") +
                        (a.maximize ? "maximize" : ""));
    else if (w->minimumSize() != w->maximumSize() && !a.resize)
      ReportFinding("titlebar", where, "cannot be resized though its size can change");
    if (!active) {
      // which half was missing: the window manager's frame as the widget knows it, or the focus
      QWidget* instead = QApplication::activeWindow();
      if (instead != w.data())
        ReportFinding("focus", where,
                      "it did not become the active window (" +
                          (instead ? "\"" + instead->windowTitle().toStdString() + "\" " +
                                         instead->metaObject()->className() + " was"
                                   : std::string("none was")) +
                          ")");
      else
        ReportFinding("focus", where,
                      "it became the active window but shows no window manager's frame (its "
                      "frame geometry is its bare geometry)");
    } else if (!f.box && !f.file) {
      QWidget* want = FirstField(w);
      QWidget* has = QApplication::focusWidget();
      if (want && !SameField(has, want))
        ReportFinding("focus", where,
                      "the keyboard is on " + Name(has) + ", not on its first field " + Name(want));
    }
    return true;
  });
  if (open && !f.box && !f.login) EscapeAndOpenAgain(s, f, where);
  busy = false;
}

}  // namespace e2e
