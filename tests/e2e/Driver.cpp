// The driver of the end-to-end run, linked beside admin's own main. It starts once the
// application object exists and works as an administrator would: its script runs on a
// thread of its own and only posts input events (key presses and clicks) to the widgets
// under the keyboard focus or the point; every look at the windows runs on the program's
// thread, between two events, inside whatever loop the program is in (its main loop, a
// dialog's, a message box's).
//
// Environment: E2E_PORT, E2E_USER, E2E_PASSWORD (the login), E2E_SERVER (the demo's server
// folder, for checks on its files), E2E_SHOTS (where the pictures go), E2E_FROM (the first
// node to visit, by position in the tree), E2E_SKIP (positions not to open: they crashed in
// an earlier run), E2E_TASKS (the first task to run; "none": none).
// It prints one line per fact: "NODE <pos> <node> BEGIN|RESULT ...", "TASK <name> ...",
// "BOX <text>", "DONE", and "EXIT <file> <text>" when its last input ends the program (which
// must then leave the text in that file of the server folder); the test that starts it judges
// them.
#include "tests/e2e/Driver.h"
#include "tests/e2e/LayoutCheck.h"
#include "tests/e2e/WindowCheck.h"

#include <QtWidgets>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiImpl.h"

namespace e2e {

namespace {
std::string Env(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}
}  // namespace

void Say(const std::string& line) {
  std::string one = line;
  for (char& c : one)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stdout, "%s\n", one.c_str());
  std::fflush(stdout);
}

// ---- the program's thread ------------------------------------------------------------------

void OnUiVoid(const std::function<void()>& fn) {
  QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

QWidget* Modal() { return QApplication::activeModalWidget(); }

CChildFrame* Frame() {
  CMainFrame* f = MainFrame();
  return f ? f->ActiveFrame() : nullptr;
}

QWidget* FindControl(QWidget* root, int id) {
  if (!root) return nullptr;
  QWidget* hidden = nullptr;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QVariant v = w->property(kControlIdProperty);
    if (!v.isValid() || v.toInt() != id) continue;
    if (w->isVisible()) return w;
    if (!hidden) hidden = w;
  }
  return hidden;
}

QWidget* ViewWidget(int node) {
  CChildFrame* f = Frame();
  CWnd* v = f ? f->GetNodeView(node) : nullptr;
  return v && v->GetImpl() ? v->GetImpl()->widget.data() : nullptr;
}

// The widget that takes a key press, as the window system delivers it: an open pop-up (a
// drop-down list, a menu), else the focus widget of the window the window manager made
// active. With no active window the key reaches nothing.
QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    QWidget* f = popup->focusWidget();
    return f ? f : popup;
  }
  QWidget* top = QApplication::activeWindow();
  if (!top) return nullptr;
  QWidget* f = QApplication::focusWidget();
  return f && f->window() == top ? f : top;
}

}  // namespace e2e

// Marks an event as coming from the window system, as the toolkit's own test library does:
// only such input moves the keyboard focus on a click or reaches the application's shortcuts.
class QSpontaneKeyEvent {
 public:
  static void Mark(QEvent* e) { e->setSpontaneous(); }
};

// The toolkit's own test library offers a key press to the shortcuts through this.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int key,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace e2e {

namespace {
// Delivers the event from the program's loop (a queued call: the script's thread never
// waits for it, so a dialog or box the input opens runs its own loop freely).
void Deliver(QPointer<QWidget> target, std::function<QWidget*()> resolve,
             std::function<std::unique_ptr<QEvent>(QWidget*)> make) {
  QMetaObject::invokeMethod(
      qApp,
      [target, resolve, make] {
        QWidget* w = target ? target.data() : resolve ? resolve() : nullptr;
        if (!w) return;
        std::unique_ptr<QEvent> e = make(w);
        if (!e) return;
        // a click on the main window when it is not the active one has the window manager
        // activate it; a dialog or box in front must have become the active window by itself
        if (e->type() == QEvent::MouseButtonPress && !Modal() &&
            w->window() != QApplication::activeWindow() && !QApplication::activePopupWidget())
          w->window()->activateWindow();
        QSpontaneKeyEvent::Mark(e.get());
        qApp->notify(w, e.get());
      },
      Qt::QueuedConnection);
}
}  // namespace

void PostKeyTo(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  PostedInput in;
  in.target = w;
  in.key = key;
  in.mods = mods;
  in.text = text;
  in.intoPopup = QApplication::activePopupWidget() != nullptr;
  RecordInput(in);
  QPointer<QWidget> target(w);
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
    std::function<QWidget*()> resolve;
    if (!w)
      resolve = [t] {
        QWidget* to = KeyTarget();
        // (a release after its press closed the window goes nowhere, as on a desktop)
        if (!to && t == QEvent::KeyPress) Say("KEY lost: no window has the keyboard");
        return to;
      };
    Deliver(target, resolve, [=](QWidget* to) -> std::unique_ptr<QEvent> {
      // a press goes to the shortcuts first (accelerators, menu and button mnemonics), as the
      // window system's key path does; one that a shortcut takes goes no further
      if (t == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, 0, key, mods, text, false, 1))
        return nullptr;
      return std::make_unique<QKeyEvent>(t, key, mods, text);
    });
  }
}

void PostMouseEvent(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons held) {
  const QPointF local(at), global(w->mapToGlobal(at));
  Deliver(w, nullptr, [=](QWidget*) {
    return std::make_unique<QMouseEvent>(type, local, global, button, held, Qt::NoModifier);
  });
}

void PostMouse(QWidget* w, QPoint at, bool dbl) {
  PostedInput in;
  in.mouse = true;
  in.target = w;
  in.at = at;
  in.dbl = dbl;
  in.intoPopup = QApplication::activePopupWidget() != nullptr;
  RecordInput(in);
  // the deepest widget under the point, as the window system would deliver it
  QWidget* top = w->window();
  const QPoint inTop = w->mapTo(top, at);
  QWidget* target = top->childAt(inTop);
  if (!target) target = top;
  const QPointF local = target->mapFrom(top, inTop);
  const QPointF global = top->mapToGlobal(inTop);
  auto post = [&](QEvent::Type t, Qt::MouseButtons held) {
    Deliver(target, nullptr, [=](QWidget*) {
      return std::make_unique<QMouseEvent>(t, local, global, Qt::LeftButton, held, Qt::NoModifier);
    });
  };
  post(QEvent::MouseButtonPress, Qt::LeftButton);
  post(QEvent::MouseButtonRelease, Qt::NoButton);
  if (dbl) {
    post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
  }
}

// ---- the script's thread -------------------------------------------------------------------

Script::Script() {
  port = Env("E2E_PORT");
  user = Env("E2E_USER", "admin");
  password = Env("E2E_PASSWORD");
  server = Env("E2E_SERVER");
  shots = Env("E2E_SHOTS");
}

// Whether a request is under way with its progress window up (a request that runs longer than
// a second): the program is not done with the last action yet.
static bool RequestShown() {
  QWidget* m = Modal();
  return m && FindControl(m, kCtlProgressReceived);
}

void Script::Flush() {
  OnUiVoid(CheckLayoutOfModal);
  // a slow request (a loaded machine) is waited for, as a user waits for its window to go
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (OnUi(RequestShown) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

bool Script::HandleBoxes() {
  CheckNewWindow(*this);  // a box is looked at before it is answered
  bool any = false;
  OnUiVoid([&] {
    CheckLayoutOfModal();
    auto* box = qobject_cast<QMessageBox*>(Modal());
    if (!box || box == answered_.data()) return;
    answered_ = box;
    any = true;
    std::string text = box->text().toStdString();
    boxes.push_back(text);
    Say("BOX " + text);
    int key = Qt::Key_Return;
    if (boxAnswer) key = boxAnswer(text);
    if (key == Qt::Key_Y || key == Qt::Key_N) {
      // the box's Yes or No button, clicked
      QAbstractButton* b = box->button(key == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No);
      if (b) {
        PostMouse(b, b->rect().center(), false);
        return;
      }
      key = Qt::Key_Return;
    }
    PostKeyTo(box, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString());
  });
  return any;
}

bool Script::WaitFor(const std::function<bool()>& ready, int seconds, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    HandleBoxes();
    bool ok = false;
    OnUiVoid([&] { ok = ready(); });
    if (ok) return true;
    if (std::chrono::steady_clock::now() > end) {
      Say("WAIT timed out: " + what);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

bool Script::Settle(int seconds) {
  return WaitFor(
      [] {
        QWidget* m = Modal();
        // with no window up, the program is done only once it is back in its own loop: a box
        // just answered still has its handler to finish (and its request to send)
        if (!m) return QThread::currentThread()->loopLevel() <= 1;
        return !qobject_cast<QMessageBox*>(m) && !RequestShown();
      },
      seconds, "no message box and no request under way");
}

// Before the script's next input: a window that has just opened is checked first, and the
// input waits for the window manager to have made the window in front the active one (as a
// user waits for a window to come up before typing or clicking in it).
void Script::BeforeInput(bool wait) {
  CheckNewWindow(*this);
  if (!wait) return;
  // the window in front (a dialog just opened) active, or an open pop-up
  auto ready = [] {
    if (QApplication::activePopupWidget()) return true;
    QWidget* front = Modal();
    return front ? QApplication::activeWindow() == front->window()
                 : QApplication::activeWindow() != nullptr;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!OnUi(ready) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  if (OnUi(ready)) return;
  // the input goes on, as a user's would, but the window it meets has lost the keyboard
  const std::string front = OnUi([] {
    QWidget* m = Modal();
    return m ? "\"" + m->window()->windowTitle().toStdString() + "\"" : std::string("the main window");
  });
  ReportFinding("focus", front, "was not the active window when the next input came");
}

void Script::Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
  BeforeInput(true);
  OnUiVoid([&] { PostKeyTo(nullptr, key, mods, text); });
  Flush();
}

void Script::Type(const std::string& text) {
  BeforeInput(true);
  OnUiVoid([&] {
    QWidget* w = nullptr;  // the focus widget when each key arrives
    PostKeyTo(w, Qt::Key_A, Qt::ControlModifier, QString());  // select what is there
    PostKeyTo(w, Qt::Key_Backspace, Qt::NoModifier, QString());
    for (QChar c : QString::fromStdString(text)) {
      int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
      if (c == '.') key = Qt::Key_Period;
      if (c == '@') key = Qt::Key_At;
      if (c == '-') key = Qt::Key_Minus;
      PostKeyTo(w, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
  });
  Flush();
}

bool Script::ClickControl(QWidget* root, int id, bool dbl) {
  BeforeInput(true);
  bool ok = false;
  OnUiVoid([&] {
    QWidget* w = FindControl(root, id);
    if (!w || !w->isVisible() || !w->isEnabled()) return;
    QWidget* at = w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
      at = combo->lineEdit();
    PostMouse(at, at->rect().center(), dbl);
    ok = true;
  });
  Flush();
  if (!ok) Say("CLICK no control " + std::to_string(id));
  return ok;
}

bool Script::ClickIn(const std::function<QWidget*()>& root, int id, bool dbl) {
  QWidget* r = nullptr;
  OnUiVoid([&] { r = root(); });
  return r && ClickControl(r, id, dbl);
}

bool Script::TypeInto(const std::function<QWidget*()>& root, int id, const std::string& text) {
  if (!ClickIn(root, id)) return false;
  if (std::getenv("E2E_DEBUG"))
    OnUiVoid([&] {
      QWidget* k = KeyTarget();
      Say("DEBUG key target " + std::string(k ? k->metaObject()->className() : "none") + " for " +
          std::to_string(id) + " modal " + (Modal() ? Modal()->metaObject()->className() : "-") +
          " app focus " +
          (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                       : "-"));
    });
  Type(text);
  return true;
}

void Script::Shot(const std::string& name) {
  if (shots.empty()) return;
  OnUiVoid([&] {
    QWidget* top = Modal() ? Modal() : nullptr;
    if (!top && MainFrame() && MainFrame()->GetImpl()) top = MainFrame()->GetImpl()->widget;
    if (!top) return;
    // what the screen shows, the window manager's frame and title bar included: that part
    // of the screen, not a fresh rendering (which would lay out and paint hidden views too)
    QWidget* window = top->window();
    QScreen* screen = window->screen();
    if (!screen) return;
    const QRect frame = window->frameGeometry().intersected(screen->geometry());
    screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QString::fromStdString(shots + "/" + name + ".png"));
  });
}

std::atomic<bool> g_started{false};

void StartDriver() {
  if (g_started.exchange(true)) return;
  if (std::getenv("E2E_PORT") == nullptr) return;  // an ordinary start: no driver
  std::thread([] {
    // the application object exists; its loop starts soon after
    Script script;
    const int code = RunScript(script);
    Say("DONE " + std::to_string(code));
    if (script.afterDone) {
      OnUiVoid(script.afterDone);
      return;
    }
    QMetaObject::invokeMethod(
        qApp, [code] { QApplication::exit(code); }, Qt::QueuedConnection);
  }).detach();
}

}  // namespace e2e

static void StartE2eDriver() { e2e::StartDriver(); }
Q_COREAPP_STARTUP_FUNCTION(StartE2eDriver)
