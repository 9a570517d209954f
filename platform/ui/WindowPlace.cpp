// Where dialogs and message boxes open, how large they may be, and what the window manager is
// told about them: placement and size count the frame the window manager draws, and a window
// that cannot change its size offers no minimize or maximize button.
#include "platform/ui/UiImpl.h"

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(VELMORA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

QSize RoomInArea(const QRect& area, const QMargins& frame) {
  return QSize(std::max(0, area.width() - frame.left() - frame.right()),
               std::max(0, area.height() - frame.top() - frame.bottom()));
}

QRect PlaceInArea(QSize client, const QMargins& frame, const QRect& owner, const QRect& area) {
  const QRect around = owner.isValid() ? owner : area;
  QRect outer(QPoint(0, 0), client.grownBy(frame));
  outer.moveCenter(around.center());
  // inside the area; one larger than it keeps its left edge and title bar there
  outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
  outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
  return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), client);
}

bool IsResizableWindow(const QWidget* w) {
  const QVariant v = w->property(kResizableProperty);
  return v.isValid() ? v.toBool() : w->minimumSize() != w->maximumSize();
}

namespace {
// Set on a window the layer placed: placed again once framed.
constexpr char kPlacedProperty[] = "vlmPlacedOnOwner";
constexpr char kFilterProperty[] = "vlmPlacedWhenFramed";

// The frames last seen on a framed window, one for windows that can change their size (the
// window manager may give those a handle to drag) and one for those that cannot.
struct SeenFrames {
  bool seen[2] = {false, false};
  QMargins frame[2];
};
SeenFrames& Seen() {
  static SeenFrames s;
  return s;
}

// The window knows its frame once the window manager has framed it (the widget's copy of it
// may come later: see TakeFrameFromWindow).
bool Framed(const QWidget* w) {
  return w->isVisible() && w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
}
}  // namespace

QMargins FrameMarginsOf(const QWidget* w) {
  const int kind = IsResizableWindow(w) ? 1 : 0;
  if (Framed(w)) return w->windowHandle()->frameMargins();
  if (Seen().seen[kind]) return Seen().frame[kind];
  if (Seen().seen[1 - kind]) return Seen().frame[1 - kind];
  // before any window was framed: a title bar and thin borders
  const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QMargins(4, title + 4, 4, 4);
}

QRect FrameRectOf(const QWidget* w) { return w->geometry().marginsAdded(FrameMarginsOf(w)); }

static void RememberFrame(const QWidget* w) {
  if (!Framed(w)) return;
  const int kind = IsResizableWindow(w) ? 1 : 0;
  Seen().seen[kind] = true;
  Seen().frame[kind] = w->windowHandle()->frameMargins();
}

static QScreen* ScreenFor(const QWidget* w, const QRect& around) {
  QScreen* screen = around.isValid() ? QGuiApplication::screenAt(around.center()) : nullptr;
  if (!screen) screen = w->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

// The frame rect of the window that owns w, when it is shown; else an invalid rect.
static QRect OwnerFrameRect(const QWidget* w) {
  const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  return owner && owner->isVisible() ? FrameRectOf(owner) : QRect();
}

QRect WorkAreaFor(const QWidget* w) {
  QScreen* screen = ScreenFor(w, OwnerFrameRect(w));
  return screen ? screen->availableGeometry() : QRect();
}

QSize DialogRoom(const QWidget* d) { return RoomInArea(WorkAreaFor(d), FrameMarginsOf(d)); }

// Centres a window on its owner (or on the screen), then moves it with its frame wholly into
// the available area of the screen it is on.
void PlaceOnOwner(QWidget* w) {
  const QRect around = OwnerFrameRect(w);
  QScreen* screen = ScreenFor(w, around);
  if (!screen) return;
  const QRect place =
      PlaceInArea(w->size(), FrameMarginsOf(w), around, screen->availableGeometry());
  w->setProperty(kPlacedProperty, true);
  if (place != w->geometry()) w->setGeometry(place);
}

void KeepInArea(QWidget* w) {
  const QMargins frame = FrameMarginsOf(w);
  const QRect outer = FrameRectOf(w);
  const QRect area = WorkAreaFor(w);
  if (!area.isValid() || area.contains(outer)) return;
  const QRect place = PlaceInArea(w->size(), frame, outer, area);
  if (place != w->geometry()) w->setGeometry(place);
}

namespace {
// Qt's widget takes its frame from its window each time the window system moves or sizes the
// window. On a busy display the window manager's frame extents can come after the last such
// notice: the window then knows its frame but the widget reports none (its frame geometry is
// its geometry) until the window moves again, and a window placed once framed is never placed
// again. A move notice at the place it has makes the widget read the frame again.
void TakeFrameFromWindow(QWidget* w) {
  QWindow* h = w->windowHandle();
  if (!Framed(w) || w->frameGeometry() != w->geometry()) return;
  QMoveEvent notice(h->position(), h->position());
  QCoreApplication::sendEvent(h, &notice);
}

// The frame is known only once the window manager has framed the window: a window is placed
// before it is shown with the frame last seen, and placed again once its own is known (within
// 3 s of being shown: later it is left where it is). One that cannot resize and grows while
// shown (a sheet's page that needs more room) is kept inside the area. While it waits the frame
// is also looked for on a timer, since the window manager's frame extents need not come with
// an event of the widget's; later the widget's events alone bring its copy of the frame.
class PlaceWhenFramed : public QObject {
 public:
  explicit PlaceWhenFramed(QWidget* w) : QObject(w), w_(w) {
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != w_) return false;
    switch (e->type()) {
      case QEvent::Show:
        waiting_ = true;
        shown_.start();
        poll_.start();
        break;
      case QEvent::Hide:
        waiting_ = false;
        poll_.stop();
        break;
      case QEvent::Resize:
        if (w_->isVisible() && !IsResizableWindow(w_)) {
          QPointer<QWidget> guard(w_);
          QTimer::singleShot(0, w_, [guard] {
            if (guard && guard->isVisible()) KeepInArea(guard);
          });
          if (!waiting_) break;
        }
        [[fallthrough]];
      case QEvent::Move:
      case QEvent::Paint:
      case QEvent::WindowActivate: Look(); break;
      default: break;
    }
    return false;
  }

 private:
  void Look() {
    if (!w_->isVisible()) return;
    TakeFrameFromWindow(w_);  // (its move notice comes back here)
    if (!waiting_) return;
    if (Framed(w_)) {
      waiting_ = false;
      poll_.stop();
      RememberFrame(w_);
      if (!w_->property(kPlacedProperty).toBool()) return;  // the program placed it itself
      QPointer<QWidget> guard(w_);
      QTimer::singleShot(0, w_, [guard] {
        if (guard && guard->isVisible()) PlaceOnOwner(guard);
      });
      return;
    }
    if (shown_.elapsed() > 3000) {  // no window manager framed it in time
      waiting_ = false;
      poll_.stop();
    }
  }

  QWidget* w_;
  bool waiting_ = false;
  QElapsedTimer shown_;
  QTimer poll_;
};

#if defined(VELMORA_HAVE_XCB) && QT_CONFIG(xcb)
xcb_connection_t* X11Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// The name the running window manager gives itself, or empty.
QByteArray WindowManagerName(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto read = [c](xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    QByteArray out;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 256), nullptr);
    if (r && r->type == type)
      out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                       xcb_get_property_value_length(r));
    std::free(r);
    return out;
  };
  const QByteArray check = read(root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  if (check.size() != 4) return {};
  xcb_window_t wm;
  std::memcpy(&wm, check.data(), 4);
  return read(wm, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
}
#endif
}  // namespace

Qt::WindowFlags DialogWindowFlags(bool resizable) {
  Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (resizable) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

void PrepareDialogWindow(QWidget* w, bool resizable) {
  w->setProperty(kResizableProperty, resizable);
  w->setWindowFlags(DialogWindowFlags(resizable));
  if (!w->property(kFilterProperty).toBool()) {
    w->setProperty(kFilterProperty, true);
    w->installEventFilter(new PlaceWhenFramed(w));
  }
}

void DeclareBeforeMap(QWidget* w) {
#if defined(VELMORA_HAVE_XCB) && QT_CONFIG(xcb)
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  // Openbox draws its iconify and maximize buttons on every normal or dialog window, whatever
  // the window's size hints and motif hints say, and leaves them off only for toolbar and menu
  // windows; it keeps the title bar, close button, moving, resizing and focus for those. A
  // dialog there is declared a toolbar, with the dialog type after it: a modal window that
  // could be iconified would leave its owner blocked behind nothing to click, and openbox
  // offers maximize only together with iconify.
  static const bool openbox = WindowManagerName(c) == "Openbox";
  if (!openbox) return;
  static const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                     Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
  static const xcb_atom_t typeProperty = Atom(c, "_NET_WM_WINDOW_TYPE");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), typeProperty,
                      XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(c);
#else
  (void)w;
#endif
}
