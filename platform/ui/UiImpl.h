#pragma once
// Inside the layer only: the toolkit side of CWnd and friends.
#include <QtWidgets>

#include <map>
#include <memory>

#include "platform/ui/Frame.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Wnd.h"

inline QString Q(const std::wstring& s) { return QString::fromStdWString(s); }
inline std::wstring W(const QString& s) { return s.toStdWString(); }
inline QColor QC(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Puts the window of a view or page into a scroll area at its place, so that a window larger
// than the room it is given scrolls; the area shows, hides and goes with the window.
void ScrollWhenCramped(QWidget* w);
// Redoes the layouts of a window and all it holds (a hidden window keeps stale sizes).
void RefreshLayouts(QWidget* w);
// Lets the scroll area of such a window grow with the window's least size up to room.
void SetScrollRoom(QWidget* w, QSize room);

// Makes sure the toolkit's application object exists (tests create windows without main).
void EnsureUiApp();
// Centres a top-level window on its owner, then moves it with its frame wholly inside the
// available area of the screen (the screen less panels).
void PlaceOnOwner(QWidget* w);
// The control of a window that takes the focus first in its tab order: inside the widget
// marked with kFocusFirstProperty (a sheet's pages) when the window has one shown.
QWidget* FirstFocusControl(QWidget* window);
inline constexpr const char* kFocusFirstProperty = "vlmFocusFirst";
// Whether w lies inside a dialog, whose Cancel Escape reaches: the window filters and key
// swallows of a page or view within a dialog leave Escape alone (the dialog's own may not).
bool EscapeCancelsAround(const QWidget* w);
// Moves a shown window as little as it takes to bring its frame inside the available area.
void KeepInArea(QWidget* w);
// The client rect of a window of that size centred over owner (a frame rect; an invalid one:
// the area), moved so that its frame lies wholly inside area; one larger than the area keeps
// its left edge and title bar inside.
QRect PlaceInArea(QSize client, const QMargins& frame, const QRect& owner, const QRect& area);
// The largest client size whose frame fits the area.
QSize RoomInArea(const QRect& area, const QMargins& frame);
// The frame the window manager draws around a window: its own once framed, else the one last
// seen on a window of the same kind (resizable or not), else a title bar and thin borders.
QMargins FrameMarginsOf(const QWidget* w);
// A top-level window's rect with that frame.
QRect FrameRectOf(const QWidget* w);
// The available area of the screen a window opens on (its owner's).
QRect WorkAreaFor(const QWidget* w);
// The free area of that screen that a dialog with its frame may take.
QSize DialogRoom(const QWidget* d);
// Whether a top-level window can change its size: as its dialog was prepared, else by its
// least and largest sizes.
inline constexpr char kResizableProperty[] = "vlmResizable";
bool IsResizableWindow(const QWidget* w);
// The window flags of a dialog: title bar and Close; a maximize button only for one that can
// change its size, a minimize button for none.
Qt::WindowFlags DialogWindowFlags(bool resizable);
// Before a dialog or message box is created: its flags, and placing it again once the window
// manager has framed it.
void PrepareDialogWindow(QWidget* w, bool resizable);
// Just before a window is first mapped: what the window manager reads to draw its title bar.
void DeclareBeforeMap(QWidget* w);
// The window a new dialog or box is owned by: the active modal window, else the main frame.
QWidget* DefaultOwnerWidget();
QIcon StdIconToQIcon(StdIcon icon, int size = 32);
// Cell `index` of image strip stripId; a null icon when there is none.
QIcon StripIcon(int stripId, int index);
QPixmap StdPixmap(StdIcon icon, int size);

// Counts the layer's handler runs and event deliveries on the stack. At depth 0 the code
// running is the test's own, where the program would be back in its event loop.
struct HandlerDepth {
  static int depth;
  HandlerDepth() { ++depth; }
  ~HandlerDepth() { --depth; }
  HandlerDepth(const HandlerDepth&) = delete;
  HandlerDepth& operator=(const HandlerDepth&) = delete;
};
// While a UiTestScope lives and no handler runs: delivers posted events (queued calls,
// deferred deletes, timers due) as the program's loop would between two user actions.
void DeliverPostedEventsForTest();
// One thing a test does as a user would (a click, keys, a choice, a pick, a timer firing):
// what was posted before it is delivered first, and what it posted once it is done, as the
// program's loop delivers around an action. A step inside another or inside a handler
// delivers nothing; neither does a control lookup nor a window being destroyed, whose
// controls may ask it for what it no longer has.
class TestStep {
 public:
  TestStep() {
    if (depth_++ == 0) DeliverPostedEventsForTest();
  }
  ~TestStep() {
    if (--depth_ == 0) DeliverPostedEventsForTest();
  }
  TestStep(const TestStep&) = delete;
  TestStep& operator=(const TestStep&) = delete;

 private:
  static inline int depth_ = 0;
};
// Where the next context menu opens (screen coordinates): a list or tree sets it as it hands
// a context request to its owner.
void SetContextMenuPoint(const QPoint& global);

struct CDC::Impl {
  QPainter* painter;
  int width, height;
  QPoint pos;
  QPen pen{Qt::black};
  QColor textColour{Qt::black};
};

struct CWnd::Impl {
  explicit Impl(CWnd* o) : owner(o) {}
  ~Impl();
  CWnd* owner;
  QPointer<QWidget> widget;
  bool ownsWidget = true;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::map<int, QPointer<QWidget>> items;
  std::map<int, std::function<void()>> commands, changes, selChanges;
  std::map<int, std::function<void(const std::wstring&)>> links;
  std::map<int, std::function<void(bool)>> focuses;  // edits: focus gained (true) or lost
  std::map<int, QTimer*> timers;
  std::function<bool(const MSG&)> messageFilter;  // SetMessageFilter
  // Runs fn only while the window still exists.
  template <class F>
  auto Guard(F fn) {
    return [a = std::weak_ptr<bool>(alive), fn](auto&&... args) {
      HandlerDepth inside;
      if (auto p = a.lock(); p && *p) CallWith(fn, std::forward<decltype(args)>(args)...);
    };
  }
  // fn with the signal's arguments, or without when it takes none (a template of its own, so
  // the branch not taken is never compiled)
  template <class F, class... A>
  static void CallWith(const F& fn, A&&... args) {
    if constexpr (std::is_invocable_v<const F&, A...>)
      fn(std::forward<A>(args)...);
    else
      fn();
  }
  QWidget* Item(int id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second.data();
  }
  void Adopt(QWidget* w, bool owns) {
    widget = w;
    ownsWidget = owns;
  }
  void Release();
};

// A widget painted by its CWnd's OnPaint and passing mouse input to it.
class PaintWidget : public QWidget {
 public:
  PaintWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags f = {})
      : QWidget(parent, f), owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  int likedWidth = 0;  // the width it takes where there is room (a sheet page's template width)
  QSize sizeHint() const override {
    QSize s = QWidget::sizeHint();
    return s.isValid() ? QSize(std::max(s.width(), likedWidth), s.height()) : s;
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  CWnd* owner_;
};

// A picture: an image file or an owner painter.
class PictureLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void(CDC&)> painter;
  std::function<bool()> clicked;  // the picture's command; false when nothing handles it

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// Puts w where the placeholder control id of owner stood (its least size, size policy and
// place in the layout) and makes w the control id; the placeholder goes.
void ReplacePlaceholder(CWnd::Impl& owner, int id, QWidget* place, QWidget* w);

// The widget of a Ctl::TextView control (TextView.cpp).
QWidget* MakeTextViewWidget(const CtlDef& c, QWidget* parent);

unsigned MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m);

// The text the X11 window system gives a key press: Backspace "\b", Delete "\x7f", Escape,
// Enter and Tab their control characters, Ctrl+A..Z "\x01".."\x1a", a printable key its
// character; arrows, Home, End, page and function keys nothing. The test seams send keys so.
QString WindowSystemKeyText(int key, Qt::KeyboardModifiers mods);
// The key that types ch (a control character: its editing key or Ctrl+letter).
void KeyOfCharacter(wchar_t ch, int& key, Qt::KeyboardModifiers& mods);
// Sends a key to w as the toolkit delivers one from the window system: offered as a shortcut
// override, then pressed and released, each with text; what is left is not sent once w goes.
void SendKeyAsWindowSystem(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text);
// Sends the key that types ch, with the text the window system gives it.
void TypeCharacterAsWindowSystem(QWidget* w, wchar_t ch);
void PaintWith(QWidget* w, const std::function<void(CDC&)>& paint);
