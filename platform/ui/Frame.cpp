/*
 * Builds frame windows, MDI child windows, popup menus and the application loop on top of Qt
 * widgets. Menu items, tool-bar buttons and accelerators send a numeric command id to SendCommand,
 * which asks the id's update handler and then lets DispatchCommand offer it to the active child,
 * the frame and the application in turn. Key and mouse presses first pass the window filters in
 * Application::notify, then PreTranslateMessage by way of AppFilter. LoadFrame has to create the
 * window before menus, bars or children can be added. A child exists both as a Qt sub-window and
 * as a CMDIChildWnd, and either may go first, so each teardown path cuts the links between them
 * before deleting.
 */
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/ui/UiImpl.h"

// ---- the animation control -----------------------------------------------------------------

namespace {
// Shows either a clip loaded by Open or, without one, a drawing made in paintEvent. One timer
// drives both: a tick moves the clip on by a frame and advances phase_, then asks for a repaint.
// The QMovie is never started, so its own clock plays no part and Stop only has to halt timer_.
class AnimWidget : public QWidget, public CAnimateCtrl {
 public:
  explicit AnimWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(56, 44);
    timer_.setInterval(60);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      if (movie_) movie_->jumpToNextFrame();
      // phase_ runs from 0 to 23 and wraps, so at 60 ms a tick the ring makes one turn in 24 * 60
      // = 1440 ms.
      phase_ = (phase_ + 1) % kFrames;
      update();
    });
  }
  bool Open(const std::wstring& clip) override {
    auto m = std::make_unique<QMovie>(Q(clip));
    // The new clip replaces movie_ only after this test, so a file that can't be played leaves the
    // earlier clip, or the built-in drawing, in place.
    if (!m->isValid() || m->frameCount() == 0) return false;
    movie_ = std::move(m);
    movie_->jumpToFrame(0);
    QSize s = movie_->currentImage().size();
    // The widget takes the clip's size up to 400 by 64: a 500 by 50 clip gives a 400 by 50 widget,
    // and paintEvent scales the frame to fit.
    if (s.isValid()) setFixedSize(s.boundedTo(QSize(400, 64)));
    update();
    return true;
  }
  // Play(3, 3, 0) shows frame 3 as a still picture, because repeat is 0 and both ends are equal.
  // Other combinations start the timer. A negative first frame counts as 0.
  void Play(int from, int to, int repeat) override {
    phase_ = 0;
    if (movie_) movie_->jumpToFrame(from < 0 ? 0 : from);
    playing_ = repeat != 0 || to != from;
    if (playing_)
      timer_.start();
    else
      timer_.stop();
    update();
  }
  void Stop() override {
    playing_ = false;
    timer_.stop();
  }
  bool IsPlaying() const override { return playing_; }
  int FrameCount() const override { return movie_ ? movie_->frameCount() : kFrames; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (movie_) {
      p.drawImage(rect(), movie_->currentImage());
      return;
    }
    // The built-in clip: an envelope in a ring; the ring turns while a request runs.
    int d = std::min(width(), height()) - 6;
    // r is a square centred in the widget whose side is the shorter edge less 6 pixels. The disc,
    // the envelope and the ring are all placed relative to it, so they scale together.
    QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QRadialGradient g(r.center(), d / 2.0);
    g.setColorAt(0, QColor(0x3d, 0x8b, 0xd6));
    g.setColorAt(1, QColor(0x1d, 0x5a, 0x9e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r.adjusted(4, 4, -4, -4));
    QRectF env(r.center().x() - d * 0.22, r.center().y() - d * 0.14, d * 0.44, d * 0.28);
    p.setBrush(Qt::white);
    p.drawRect(env);
    p.setPen(QPen(QColor(0x1d, 0x5a, 0x9e), 1.4));
    p.drawLine(env.topLeft(), QPointF(env.center().x(), env.center().y() + 1));
    p.drawLine(env.topRight(), QPointF(env.center().x(), env.center().y() + 1));
    QPen ring(playing_ ? QColor(0xf0, 0xa0, 0x20) : QColor(0xb8, 0xc4, 0xd2), 3);
    ring.setCapStyle(Qt::RoundCap);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree and counts anticlockwise, so the minus sign turns
    // the ring clockwise. At phase 6 the start is -6 * 16 * 360 / 24 = -1440, that is -90 degrees,
    // and the arc covers 120 degrees from there.
    if (playing_)
      p.drawArc(r.adjusted(1, 1, -1, -1), -phase_ * 16 * 360 / kFrames, 120 * 16);
    else
      p.drawEllipse(r.adjusted(1, 1, -1, -1));
  }

 private:
  // The steps in one turn of the built-in ring, and also what FrameCount reports while no clip is
  // loaded.
  static constexpr int kFrames = 24;
  QTimer timer_;
  std::unique_ptr<QMovie> movie_;
  bool playing_ = false;
  int phase_ = 0;
};

// Drawn in code, so a frame has an icon without loading a file. SetIconFile can replace it later.
QIcon BuiltInWindowIcon() {
  QPixmap px(32, 32);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1d, 0x5a, 0x9e));
  p.drawRoundedRect(1, 1, 30, 30, 6, 6);
  p.setBrush(Qt::white);
  p.drawRect(7, 10, 18, 12);
  p.setPen(QPen(QColor(0x1d, 0x5a, 0x9e), 1.5));
  p.drawLine(7, 10, 16, 17);
  p.drawLine(25, 10, 16, 17);
  return QIcon(px);
}
}  // namespace

// ---- frame windows -------------------------------------------------------------------------

struct CFrameWnd::FrameData {
  // The menu now on the bar. It selects which entry of textOverrides applies.
  int menuId = 0;
  std::map<int, std::map<int, std::wstring>> textOverrides;  // menu id -> item id -> text
  // Command id to update handler, one per id. An id without an entry is sent on without a check.
  std::map<int, std::function<void(CCmdUI&)>> updaters;
  std::vector<QAction*> actions;  // menu and tool-bar actions of the current menu
  // Stays null when the resource has no tool-bar template, so the idle handler tests it. Like
  // anim, it is a child of the main window, which deletes it.
  QToolBar* toolbar = nullptr;
  AnimWidget* anim = nullptr;
  std::unique_ptr<QLocalServer> classServer;
  QTimer idle;
};

namespace {
// Passes the window's close request on to the CFrameWnd, whose OnClose may refuse it. After Detach
// there is no owner to ask and the close goes through.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(CFrameWnd* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (owner_ && !owner_->OnClose())
      e->ignore();
    else
      e->accept();
  }

 private:
  CFrameWnd* owner_;
};

// Flattens a menu and its submenus into a list of the items that can be chosen, leaving out
// separators and the entries that merely open a submenu.
void CollectActions(QMenu* m, std::vector<QAction*>& out) {
  for (QAction* a : m->actions()) {
    if (a->menu())
      CollectActions(a->menu(), out);
    else if (!a->isSeparator())
      out.push_back(a);
  }
}
}  // namespace

CFrameWnd::CFrameWnd() : fd_(std::make_unique<FrameData>()) {}
CFrameWnd::~CFrameWnd() {
  // Detach comes before Release, so a close event arriving while the window is torn down can't
  // call OnClose on a frame that is being destroyed.
  if (auto* m = dynamic_cast<MainWindow*>(impl_->widget.data())) m->Detach();
  fd_->idle.stop();
  // The application holds a plain pointer to its main window, so it is cleared here before this
  // object is gone.
  if (AfxGetMainWnd() == this && CWinApp::Current()) CWinApp::Current()->SetMainWnd(nullptr);
  impl_->Release();
}

// Builds the window from the templates that share resourceId. The widget is adopted before
// SetMenu, which needs it, and OnCreate runs last, so an override finds menu, bars and status bar
// in place. If OnCreate refuses, the window is released and the result is false.
bool CFrameWnd::LoadFrame(int resourceId) {
  EnsureUiApp();
  impl_->Release();
  auto* w = new MainWindow(this);
  w->setWindowIcon(BuiltInWindowIcon());
  impl_->Adopt(w, true);
  w->resize(1100, 720);
  // the logo animation above the tool bar, as two rows of bars
  auto* animBar = new QToolBar(w);
  animBar->setObjectName("animation");
  animBar->setMovable(false);
  fd_->anim = new AnimWidget(animBar);
  animBar->addWidget(fd_->anim);
  w->addToolBar(Qt::TopToolBarArea, animBar);
  w->addToolBarBreak(Qt::TopToolBarArea);
  if (const ToolbarDef* tb = FindToolbarTemplate(resourceId)) {
    fd_->toolbar = new QToolBar(w);
    fd_->toolbar->setObjectName("toolbar");
    fd_->toolbar->setMovable(false);
    fd_->toolbar->setIconSize(QSize(32, 32));
    fd_->toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id : tb->buttons) {
      if (id == 0) {
        fd_->toolbar->addSeparator();
        continue;
      }
      QString prompt = Q(LoadStringRes(id));
      // The string holds the status-bar prompt, a line break and the tool tip. "Open a file\nOpen"
      // gives the status tip "Open a file" and the button text "Open". Without a line break the
      // button text is the whole prompt.
      QString tip = prompt.section('\n', 1, 1);
      QAction* a = fd_->toolbar->addAction(StdIconToQIcon(CommandIcon(id), 32),
                                           tip.isEmpty() ? prompt : tip);
      a->setStatusTip(prompt.section('\n', 0, 0));
      a->setToolTip(tip);
      a->setData(id);
      // SendCommand asks the update handler again on the click. The button's look can be up to one
      // idle interval old, so a button that still seems enabled may be refused here.
      QObject::connect(a, &QAction::triggered, impl_->Guard([this, id](bool) { SendCommand(id); }));
    }
    w->addToolBar(Qt::TopToolBarArea, fd_->toolbar);
  }
  // status bar: the message pane and the lock-key indicators
  auto* sb = w->statusBar();
  for (const char* k : {"CAP", "NUM", "SCRL"}) {
    auto* l = new QLabel(k, sb);
    l->setMinimumWidth(40);
    l->setAlignment(Qt::AlignCenter);
    l->setEnabled(false);
    sb->addPermanentWidget(l);
  }
  // The idle text comes back whenever the message is cleared, as when the pointer leaves a
  // menu item or a tool-bar button whose prompt was shown.
  const QString idleText = Q(LoadStringRes(57345));
  // showMessage raises this signal again, now carrying the idle text, and the isEmpty test ends
  // the round there.
  QObject::connect(sb, &QStatusBar::messageChanged, sb, [sb, idleText](const QString& m) {
    if (m.isEmpty()) sb->showMessage(idleText);
  });
  sb->showMessage(idleText);
  if (const AccelTableDef* acc = FindAccelerators(resourceId)) {
    for (const auto& k : acc->keys) {
      auto* sc = new QShortcut(QKeySequence(Q(k.keys)), w);
      // Application-wide, so the keys also work while the focus is in another window of the
      // program, such as a dialog.
      sc->setContext(Qt::ApplicationShortcut);
      int id = k.command;
      QObject::connect(sc, &QShortcut::activated, impl_->Guard([this, id] { SendCommand(id); }));
    }
  }
  SetMenu(resourceId);
  // tool-bar buttons follow their update handlers while the program idles
  fd_->idle.setInterval(250);
  QObject::connect(&fd_->idle, &QTimer::timeout, impl_->Guard([this] {
    if (!fd_->toolbar) return;
    // Separators carry no data, so their id reads as 0 and they are skipped.
    for (QAction* a : fd_->toolbar->actions())
      if (int id = a->data().toInt()) {
        CCmdUI ui = QueryCommandState(id);
        a->setEnabled(ui.Enabled());
      }
  }));
  // Under a test scope the timer stays off, so buttons don't change by themselves between two
  // steps of a test. SendCommand still asks the handlers.
  if (!UiTestScope::Current()) fd_->idle.start();
  if (!OnCreate()) {
    impl_->Release();
    return false;
  }
  // The first frame that loads successfully becomes the main window. Later frames leave it as it
  // is.
  if (auto* app = CWinApp::Current(); app && !app->GetMainWnd()) app->SetMainWnd(this);
  return true;
}

// Needs the window from LoadFrame. An unreadable picture or a missing window returns false and
// keeps the present icon.
bool CFrameWnd::SetIconFile(const std::wstring& path) {
  QPixmap px(Q(path));
  if (px.isNull() || !impl_->widget) return false;
  impl_->widget->setWindowIcon(QIcon(px));
  return true;
}

// A screen position for the next popup menu, used once.
static std::optional<QPoint> g_contextMenuPoint;
void SetContextMenuPoint(const QPoint& global) { g_contextMenuPoint = global; }

// Picks the place for the menu: the point left by SetContextMenuPoint, else the cursor of a test
// scope, else the real pointer. The screen point is turned into near's coordinates because the
// overload below expects those and maps them back.
int TrackPopupMenu(const std::vector<MenuItemDef>& items, CWnd* near) {
  QPoint at;
  // exchange empties the stored point as it is read. Otherwise the next menu opened without a
  // point would appear at this one's place.
  if (g_contextMenuPoint)
    at = *std::exchange(g_contextMenuPoint, std::nullopt);
  else if (auto* scope = UiTestScope::Current(); !scope || !scope->CursorAt(at.rx(), at.ry()))
    at = QCursor::pos();
  QWidget* w = near ? near->GetImpl()->widget.data() : nullptr;
  const QPoint local = w ? w->mapFromGlobal(at) : at;
  return TrackPopupMenu(items, near, local.x(), local.y());
}

// Returns the id of the chosen item, or 0 when the menu is dismissed, so an item that can be
// chosen needs an id other than 0. x and y are relative to near, or screen coordinates when near
// has no window.
int TrackPopupMenu(const std::vector<MenuItemDef>& items, CWnd* near, int x, int y) {
  // Under a test scope no menu opens, as exec would wait for a user. The items and the screen
  // point are recorded and the next queued answer is returned. An empty queue counts as a
  // dismissed menu.
  if (auto* scope = UiTestScope::Current()) {
    QWidget* w = near ? near->GetImpl()->widget.data() : nullptr;
    const QPoint at = w ? w->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    scope->menuPoints.push_back({at.x(), at.y()});
    scope->menus.push_back(items);
    if (scope->menuAnswers.empty()) return 0;
    int id = scope->menuAnswers.front();
    scope->menuAnswers.pop_front();
    return id;
  }
  EnsureUiApp();
  QMenu menu;
  for (const auto& it : items) {
    if (it.id == 0 && it.text.empty()) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(Q(it.text));
    a->setData(it.id);
    // Only checked items are made checkable, so the others show no empty check box.
    a->setCheckable(it.flags & kMenuChecked);
    a->setChecked(it.flags & kMenuChecked);
    a->setEnabled(!(it.flags & kMenuGrayed));
  }
  QWidget* w = near ? near->GetImpl()->widget.data() : nullptr;
  QPoint at = w ? w->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  // exec runs its own event loop until the menu closes, so other events of the program are handled
  // before this line returns.
  QAction* chosen = menu.exec(at);
  return chosen ? chosen->data().toInt() : 0;
}

// Puts bar along the frame's lower edge. QMainWindow docks tool bars there, so the bar's window
// sits in a host widget inside a tool bar. Fails when LoadFrame has not created the window yet.
bool CFrameWnd::CreateBottomBar(CWnd& bar, int height) {
  auto* w = qobject_cast<QMainWindow*>(impl_->widget.data());
  if (!w) return false;
  auto* tb = new QToolBar(w);
  tb->setObjectName("bottombar");
  tb->setMovable(false);
  tb->setFloatable(false);
  tb->setContentsMargins(0, 0, 0, 0);
  tb->layout()->setContentsMargins(0, 0, 0, 0);
  auto* host = new QWidget;
  host->setFixedHeight(height);
  host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // An explicit minimum keeps the layout from imposing the contents' own minimum width, so the
  // frame can be made narrower than the bar would like.
  host->setMinimumWidth(1);
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  tb->addWidget(host);
  w->addToolBar(Qt::BottomToolBarArea, tb);
  // the bar's own window fills the host
  bar.GetImpl()->Release();
  auto* pw = new PaintWidget(&bar, host);
  pw->setMouseTracking(true);
  lay->addWidget(pw);
  // Adopted with false because the host widget is the parent and deletes pw, in the same way as
  // the content widget in CMDIChildWnd::Create.
  bar.GetImpl()->Adopt(pw, false);
  return true;
}

// Fills menu from the template, calling itself for submenus. overrides is consulted for plain
// items only, so a submenu's title stays as the template has it.
static void BuildMenu(QMenu* menu, const std::vector<MenuItemDef>& items, CFrameWnd* frame,
                      CWnd::Impl* impl, const std::map<int, std::wstring>& overrides) {
  for (const auto& it : items) {
    // Tested before the separator case, because a submenu entry may have id 0 as well.
    if (!it.popup.empty()) {
      QMenu* sub = menu->addMenu(Q(it.text));
      BuildMenu(sub, it.popup, frame, impl, overrides);
      continue;
    }
    if (it.id == 0 && it.text.empty()) {
      menu->addSeparator();
      continue;
    }
    auto ov = overrides.find(it.id);
    // The text after the tab is the item's shortcut: given to the action as its shortcut, so
    // every kind of menu bar (the toolkit's and a desktop's own) shows it. It fires only
    // inside the menu; the frame's accelerator table handles the key everywhere else.
    QString text = Q(ov == overrides.end() ? it.text : ov->second);
    // "&Open\tCtrl+O" gives the keys "Ctrl+O" here and the label "&Open" on the next line. Text
    // without a tab gives empty keys and no shortcut.
    QString keys = text.section('\t', 1);
    QAction* a = menu->addAction(text.section('\t', 0, 0));
    if (!keys.isEmpty()) {
      a->setShortcut(QKeySequence(keys));
      // The frame's accelerator may use the same key. With a wider context Qt would find two
      // matching shortcuts, treat the key as ambiguous and trigger neither.
      a->setShortcutContext(Qt::WidgetShortcut);
      if (a->shortcut().isEmpty()) a->setText(text);  // not a key: shown as written
    }
    a->setData(it.id);
    a->setEnabled(!(it.flags & kMenuGrayed));
    a->setCheckable(it.flags & kMenuChecked);
    // The aboutToShow handler overwrites the checkable flag, so the template's choice is kept in
    // this property for it to read.
    a->setProperty("velmoraCheckable", bool(it.flags & kMenuChecked));
    QString prompt = Q(LoadStringRes(it.id)).section('\n', 0, 0);
    if (!prompt.isEmpty()) a->setStatusTip(prompt);
    bool grayed = it.flags & kMenuGrayed;
    int id = it.id;
    QObject::connect(a, &QAction::triggered, impl->Guard([frame, id, grayed](bool) {
      if (!grayed) frame->SendCommand(id);
    }));
  }
}

// Without a window or a template for menuId the present menu stays and GetMenuId is unchanged.
// Otherwise the whole bar is rebuilt, so pointers to its earlier menus and actions must not be
// kept across a call.
void CFrameWnd::SetMenu(int menuId) {
  auto* w = qobject_cast<QMainWindow*>(impl_->widget.data());
  const MenuDef* def = FindMenuTemplate(menuId);
  if (!w || !def) return;
  fd_->menuId = menuId;
  // The bar is refilled, not replaced: a maximised child keeps its buttons in its corner and
  // its title in the frame's.
  QMenuBar* bar = w->menuBar();
  // clear() takes the actions off the bar but does not delete the menus behind them, so they are
  // deleted here. deleteLater is needed because a command chosen from one of these menus may
  // itself lead to SetMenu, while that menu is still on the call stack.
  for (QAction* a : bar->actions())
    if (QMenu* old = a->menu()) old->deleteLater();
  bar->clear();
  for (const auto& pop : def->popups) {
    QMenu* m = bar->addMenu(Q(pop.text));
    BuildMenu(m, pop.popup, this, impl_.get(), fd_->textOverrides[menuId]);
    // Item states are asked for when a top-level menu opens. CollectActions goes down into
    // submenus, so their items are brought up to date at the same moment. Items without an update
    // handler keep the state BuildMenu gave them.
    QObject::connect(m, &QMenu::aboutToShow, impl_->Guard([this, m] {
      std::vector<QAction*> acts;
      CollectActions(m, acts);
      for (QAction* a : acts) {
        int id = a->data().toInt();
        if (!fd_->updaters.count(id)) continue;
        CCmdUI ui = QueryCommandState(id);
        a->setEnabled(ui.Enabled());
        // a check box only on items that are checked now (or are checkable by their resource)
        a->setCheckable(ui.Checked() || a->property("velmoraCheckable").toBool());
        a->setChecked(ui.Checked());
      }
    }));
  }
}
int CFrameWnd::GetMenuId() const { return fd_->menuId; }

// Appends each item with this id at any depth, in menu order. For an entry with a submenu only the
// contents are compared, not its own id.
static void FindItems(const std::vector<MenuItemDef>& items, int id,
                      std::vector<const MenuItemDef*>& out) {
  for (const auto& it : items) {
    if (!it.popup.empty())
      FindItems(it.popup, id, out);
    else if (it.id == id)
      out.push_back(&it);
  }
}
// An override set by SetMenuItemText wins over the template. The text is raw, with any tab and
// shortcut still in it. An unknown id gives an empty string.
std::wstring CFrameWnd::GetMenuItemText(int id) const {
  auto& ov = fd_->textOverrides[fd_->menuId];
  if (auto it = ov.find(id); it != ov.end()) return it->second;
  const MenuDef* def = FindMenuTemplate(fd_->menuId);
  if (!def) return {};
  std::vector<const MenuItemDef*> found;
  FindItems(def->popups, id, found);
  return found.empty() ? std::wstring() : found.front()->text;
}
// menuId 0 means the present menu, which is rebuilt at once. For another menu the text is only
// stored, and SetMenu applies it when that menu is next shown.
void CFrameWnd::SetMenuItemText(int id, const std::wstring& text, int menuId) {
  int m = menuId ? menuId : fd_->menuId;
  fd_->textOverrides[m][id] = text;
  if (m == fd_->menuId) SetMenu(m);
}
// Lists the ids in the popup that directly holds id. With a popup of 10, a separator and 11,
// asking for 11 gives 10 and 11, since separators have id 0 and are dropped. An id found nowhere
// gives an empty list.
std::vector<int> CFrameWnd::GetPopupItemsOf(int id) const {
  const MenuDef* def = FindMenuTemplate(fd_->menuId);
  if (!def) return {};
  // walk passes along the popup whose items it is scanning and returns that popup on a match. It
  // is a std::function so that the lambda can call itself by name.
  std::function<const MenuItemDef*(const std::vector<MenuItemDef>&, const MenuItemDef*)> walk =
      [&](const std::vector<MenuItemDef>& items, const MenuItemDef* popup) -> const MenuItemDef* {
    for (const auto& it : items) {
      if (!it.popup.empty()) {
        if (auto* p = walk(it.popup, &it)) return p;
      } else if (it.id == id) {
        return popup;
      }
    }
    return nullptr;
  };
  std::vector<int> out;
  for (const auto& pop : def->popups)
    if (const MenuItemDef* p = walk(pop.popup, &pop)) {
      for (const auto& it : p->popup)
        if (it.id) out.push_back(it.id);
      break;
    }
  return out;
}
// A second handler for the same id replaces the first.
void CFrameWnd::OnUpdateCommand(int id, std::function<void(CCmdUI&)> h) {
  fd_->updaters[id] = std::move(h);
}
// Asks the handler afresh on each call and stores nothing, so the answer reflects the program's
// state at this moment.
CCmdUI CFrameWnd::QueryCommandState(int id) {
  CCmdUI ui(id);
  auto it = fd_->updaters.find(id);
  if (it != fd_->updaters.end() && it->second) it->second(ui);
  return ui;
}
// The entry point for user input. It returns false when the update handler disables the command.
// Calling DispatchCommand directly skips that test.
bool CFrameWnd::SendCommand(int id) {
  if (fd_->updaters.count(id) && !QueryCommandState(id).Enabled()) return false;
  return DispatchCommand(id);
}
bool CFrameWnd::DispatchCommand(int id) {
  if (CWnd::DispatchCommand(id)) return true;
  if (auto* app = CWinApp::Current(); app && app->DispatchCommand(id)) return true;
  // Reached when neither the frame nor the application took the id, so either can supply its own
  // exit. close() goes through closeEvent, where OnClose may still refuse, and the command counts
  // as handled either way.
  if (id == 57665) {  // exit
    if (impl_->widget) impl_->widget->close();
    return true;
  }
  return false;
}
// An empty text clears the message, and the messageChanged handler from LoadFrame then puts the
// idle text back.
void CFrameWnd::SetStatusText(const std::wstring& text) {
  if (auto* w = qobject_cast<QMainWindow*>(impl_->widget.data()))
    w->statusBar()->showMessage(Q(text));
}
std::wstring CFrameWnd::GetStatusText() const {
  auto* w = qobject_cast<QMainWindow*>(impl_->widget.data());
  return w ? W(w->statusBar()->currentMessage()) : std::wstring();
}
// "Open a file\nOpen" gives "Open". A string without a line break is returned whole.
std::wstring CFrameWnd::ToolTipOf(int id) const {
  QString s = Q(LoadStringRes(id));
  return W(s.contains('\n') ? s.section('\n', 1) : s);
}
// Callers get a usable object in every case: without a window the shared NullAnim ignores what it
// is told. anim belongs to the window, so it is handed out only while the window is there.
CAnimateCtrl& CFrameWnd::Animation() {
  static struct NullAnim : CAnimateCtrl {
    bool Open(const std::wstring&) override { return false; }
    void Play(int, int, int) override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    int FrameCount() const override { return 0; }
  } none;
  if (fd_->anim && impl_->widget) return *fd_->anim;
  return none;
}

// RegisterWindowClass and ActivateWindowOfClass must arrive at the same path, so both get it here.
// The user id keeps users apart in a shared temporary directory, and other characters become
// underscores, so that "My App:1" turns into "My_App_1" and a slash can't add a directory level.
static QString InstanceSocketPath(const std::wstring& className) {
  QString dir = qEnvironmentVariable("VELMORA_RUNTIME_DIR");
  if (dir.isEmpty()) dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty()) dir = QDir::tempPath();
  QString name = Q(className);
  name.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
  return dir + "/velmora-" + QString::number(getuid()) + "-" + name;
}

// Listens for later starts of the program that ask this window to come forward. The caller must
// already know it is the only instance, because the retry removes whatever socket is at the path.
bool CFrameWnd::RegisterWindowClass(const std::wstring& className) {
  EnsureUiApp();
  QString path = InstanceSocketPath(className);
  fd_->classServer = std::make_unique<QLocalServer>();
  // Socket options take effect when listen creates the socket, so this has to come first.
  fd_->classServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!fd_->classServer->listen(path)) {
    // a socket left by a program that died; the single-instance lock says we are alone
    QLocalServer::removeServer(path);
    if (!fd_->classServer->listen(path)) return false;
  }
  QObject::connect(fd_->classServer.get(), &QLocalServer::newConnection, impl_->Guard([this] {
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    while (QLocalSocket* s = fd_->classServer->nextPendingConnection()) {
      // Connected before the socket is closed below, so it is deleted even if the disconnection
      // happens at once.
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      // Blocks the user interface for at most 200 ms per connection. A client that sends nothing
      // in that time is simply disconnected.
      s->waitForReadyRead(200);
      if (s->readAll().startsWith("activate")) BringToFront();
      s->disconnectFromServer();
    }
  }));
  return true;
}

// False means that nobody accepted a connection within a second. True means that one was made and
// the request written, not that the other window has already come forward.
bool ActivateWindowOfClass(const std::wstring& className) {
  EnsureUiApp();
  QLocalSocket s;
  s.connectToServer(InstanceSocketPath(className));
  if (!s.waitForConnected(1000)) return false;
  s.write("activate\n");
  s.flush();
  s.waitForBytesWritten(1000);
  return true;
}

// ---- MDI -----------------------------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() {
  // Works on a copy, and clears frame_ first so that a child's destructor doesn't call RemoveChild
  // on a frame that is going away. Children that were not adopted stay alive without a frame and
  // are left to their owners.
  auto kids = children_;
  for (auto* c : kids) {
    c->frame_ = nullptr;
    if (c->adopted_) delete c;
  }
}

namespace {
// Ctrl+Tab and Ctrl+F6 move to the next child window at once, Ctrl+Shift+Tab and
// Ctrl+Shift+F6 to the one before, wherever the focus is in the frame (a control would take
// Ctrl+Tab for itself, and the area's own handling waits for Ctrl to be let go).
class ChildSwitchKeys : public QObject {
 public:
  explicit ChildSwitchKeys(QMdiArea* area) : QObject(area), area_(area) {
    // Installed on the application, so it sees the keys of every widget, and eventFilter has to
    // sort out those that belong to this area's window.
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
      return false;
    const bool back = mods & Qt::ShiftModifier;
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_F6)
      return false;
    auto* w = qobject_cast<QWidget*>(o);
    // Keys pressed in another window, such as a dialog, keep their usual meaning there.
    if (!w || !area_ || w->window() != area_->window()) return false;
    if (area_->subWindowList().size() < 2) return false;
    // Qt asks with ShortcutOverride before it looks for a matching shortcut. Accepting it makes
    // the key arrive as an ordinary KeyPress, which is handled below.
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    // With Shift held, the Tab key is usually reported as Backtab, so both forms are accepted.
    if (back || k->key() == Qt::Key_Backtab)
      area_->activatePreviousSubWindow();
    else
      area_->activateNextSubWindow();
    return true;
  }

 private:
  QPointer<QMdiArea> area_;
};

// The children Tile and Cascade arrange, lowest first: the shown ones that are not minimised
// (a maximised one is restored first).
QList<QMdiSubWindow*> ArrangedChildren(QMdiArea* a) {
  QList<QMdiSubWindow*> out;
  for (QMdiSubWindow* w : a->subWindowList(QMdiArea::StackingOrder)) {
    if (w->isHidden() || w->isMinimized()) continue;
    if (w->isMaximized()) w->showNormal();
    out.push_back(w);
  }
  return out;
}

// A child takes the place it is given even when its contents would like more (they scroll).
void LetChildShrink(QMdiSubWindow* w) {
  // Both steps are needed: with its usual constraint the layout would set the contents' minimum
  // size on the window again.
  w->setMinimumSize(0, 0);
  if (QLayout* l = w->layout()) l->setSizeConstraint(QLayout::SetNoConstraint);
}

constexpr char kTiledPlace[] = "vlmTiledPlace";  // on each child: where the tiling put it
constexpr char kTiledCount[] = "vlmTiledCount";  // on the area: how many children it tiled

// Side by side first: as many columns as rows or one more; the last row shares its width
// among the children left.
void TileChildren(QMdiArea* a, const QList<QMdiSubWindow*>& kids) {
  const int n = int(kids.size());
  const QRect room = a->viewport()->rect();
  // Finds the smallest cols whose square is at least n. Five children give 3 columns and (5 + 2) /
  // 3 = 2 rows: three in the first row and two, each half the width, in the second.
  int cols = 1;
  while (cols * cols < n) ++cols;
  const int rows = (n + cols - 1) / cols;
  int k = 0;
  for (int r = 0; r < rows; ++r) {
    const int inRow = std::min(cols, n - k);
    // Each edge is worked out from the whole height instead of by adding up rounded tiles, so no
    // gaps appear. A height of 100 in 3 rows gives the edges 0, 33, 66 and 100.
    const int top = room.top() + room.height() * r / rows;
    const int bottom = room.top() + room.height() * (r + 1) / rows;
    for (int c = 0; c < inRow; ++c, ++k) {
      const int left = room.left() + room.width() * c / inRow;
      const int right = room.left() + room.width() * (c + 1) / inRow;
      LetChildShrink(kids[k]);
      kids[k]->setGeometry(left, top, right - left, bottom - top);
      // Stores the geometry read back from the window, so StillTiled compares with what Qt really
      // set.
      kids[k]->setProperty(kTiledPlace, kids[k]->geometry());
    }
  }
  a->setProperty(kTiledCount, n);
}

// Whether the children still stand as the last tiling placed them: none opened, closed,
// minimised, maximised, moved or resized since.
bool StillTiled(QMdiArea* a) {
  const int count = a->property(kTiledCount).toInt();
  // 0 means that no tiling is being kept up.
  if (count == 0) return false;
  int n = 0;
  for (QMdiSubWindow* w : a->subWindowList()) {
    if (w->isHidden() || w->isMinimized()) continue;
    // A child opened since the tiling has no stored place, so its property reads as an empty
    // rectangle and fails this comparison.
    if (w->isMaximized() || w->property(kTiledPlace).toRect() != w->geometry()) return false;
    ++n;
  }
  // Hidden and minimised children were skipped above, so one that was tiled and then closed or
  // minimised shows up as a smaller count.
  return n == count;
}

// Tiled children are tiled again when the area changes size, as the frame grows or shrinks.
class TileKeeper : public QObject {
 public:
  explicit TileKeeper(QMdiArea* area) : QObject(area), area_(area) {}

 protected:
  // The viewport already has its new size when Resize arrives, while the children still stand
  // where they were. That is what lets StillTiled judge the old layout and TileChildren use the
  // new room. The event is passed on in both cases.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Resize || !area_) return false;
    if (StillTiled(area_))
      TileChildren(area_, ArrangedChildren(area_));
    else
      area_->setProperty(kTiledCount, 0);
    return false;
  }

 private:
  QPointer<QMdiArea> area_;
};
}  // namespace

// Returns the frame's MDI area, creating it on first use, or null while the frame has no window.
// The two helper objects are children of the area and are deleted with it.
static QMdiArea* AreaOf(CFrameWnd* f) {
  auto* w = qobject_cast<QMainWindow*>(f->GetImpl()->widget.data());
  if (!w) return nullptr;
  if (auto* a = qobject_cast<QMdiArea*>(w->centralWidget())) return a;
  auto* a = new QMdiArea(w);
  a->setBackground(QColor(0xe9, 0xec, 0xf0));
  a->setViewMode(QMdiArea::SubWindowView);
  // a child that reaches past the area's edges (the frame shrank, or it was dragged there)
  // stays reachable
  a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  a->viewport()->installEventFilter(new TileKeeper(a));
  w->setCentralWidget(a);
  new ChildSwitchKeys(a);
  a->show();  // at once, so the layout gives the area its size before the first child is placed
  return a;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const { return active_; }
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const { return children_; }
void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (!child) return;
  // Qt's activation signal normally ends in SetActiveChild already. The direct call below covers
  // the case where no signal comes, as for a sub-window that is active already.
  if (auto* sub = static_cast<QMdiSubWindow*>(child->sub_); sub && AreaOf(this))
    AreaOf(this)->setActiveSubWindow(sub);
  SetActiveChild(child);
}
void CMDIFrameWnd::SetActiveChild(CMDIChildWnd* child) {
  // One activation can arrive both through Qt's signal and through MDIActivate. This test keeps
  // the second from rebuilding the menu and calling OnChildActivated again.
  if (active_ == child) return;
  // Set before SetMenu and OnChildActivated, so code they call sees the new child from
  // MDIGetActive. A child with menu id 0 gets the same menu as no child at all.
  active_ = child;
  SetMenu(child && child->menuId_ ? child->menuId_ : 128);
  OnChildActivated(child);
}
static void PlaceNewChild(QMdiArea* area, QMdiSubWindow* sub, int index);

// The area's own arrangements respect each child's minimum size and so push children past
// the area's edges; these place every child inside it whatever its contents ask for.
void CMDIFrameWnd::MDICascade() {
  QMdiArea* a = AreaOf(this);
  if (!a) return;
  QList<QMdiSubWindow*> kids = ArrangedChildren(a);
  // The list runs from lowest to topmost, so raising each child in turn keeps the stacking order,
  // and the topmost one gets the highest index.
  for (int i = 0; i < kids.size(); ++i) {
    PlaceNewChild(a, kids[i], i);
    kids[i]->raise();
  }
}
void CMDIFrameWnd::MDITile() {
  QMdiArea* a = AreaOf(this);
  if (!a) return;
  QList<QMdiSubWindow*> kids = ArrangedChildren(a);
  if (kids.isEmpty()) return;
  // Carries out layout work still waiting in the queue, so the viewport has its current size
  // before TileChildren measures it.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // from the area's origin: the tiles fill what is in view
  a->horizontalScrollBar()->setValue(a->horizontalScrollBar()->minimum());
  a->verticalScrollBar()->setValue(a->verticalScrollBar()->minimum());
  TileChildren(a, kids);
}
// The rectangle starts at 0, 0 and gives the size of the area. The const_cast is needed because
// AreaOf may have to create the area.
CRect CMDIFrameWnd::GetMDIClientRect() const {
  auto* a = AreaOf(const_cast<CMDIFrameWnd*>(this));
  if (!a) return {};
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QSize s = a->contentsRect().size();
  return {0, 0, s.width(), s.height()};
}
bool CMDIFrameWnd::DispatchCommand(int id) {
  // the active child sees a command first, then the frame, then the application
  if (active_ && active_->DispatchCommand(id)) return true;
  // Cascade and Tile are taken here before the frame's own handlers are tried, so only the active
  // child can handle these ids differently.
  if (id == kCmdWindowCascade) {
    MDICascade();
    return true;
  }
  if (id == kCmdWindowTile) {
    MDITile();
    return true;
  }
  return CFrameWnd::DispatchCommand(id);
}
void CMDIFrameWnd::AddChild(CMDIChildWnd* child) { children_.push_back(child); }
void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child) {
  // Erased first, so the child chosen below can't be the one that is leaving. The choice falls on
  // the one most recently added, whichever was last in use.
  std::erase(children_, child);
  if (active_ == child) {
    // the next child's menu, or the frame's own when the last one closed
    SetActiveChild(children_.empty() ? nullptr : children_.back());
    // SetActiveChild has changed the menu by now. This makes the Qt sub-window active too, and its
    // own call to SetActiveChild then does nothing.
    if (active_) MDIActivate(active_);
  }
}

namespace {
// The Qt side of a child. A close by the user asks the owner's OnClose, and once it goes through
// WA_DeleteOnClose deletes the window, which sets off the destroyed handler connected in Create.
class SubWindow : public QMdiSubWindow {
 public:
  explicit SubWindow(CMDIChildWnd* owner) : owner_(owner) { setAttribute(Qt::WA_DeleteOnClose); }
  void Detach() { owner_ = nullptr; }
  // True once the close is agreed, so a further close event doesn't ask OnClose a second time.
  bool closing = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (owner_ && !closing && !owner_->OnClose()) {
      e->ignore();
      return;
    }
    closing = true;
    QMdiSubWindow::closeEvent(e);
  }

 private:
  CMDIChildWnd* owner_;
};
}  // namespace

// New children cascade: each one a title bar lower and further right than the one before,
// all of them wholly inside the client area, so no title bar hides another.
static void PlaceNewChild(QMdiArea* area, QMdiSubWindow* sub, int index) {
  // the area's size now, even while the frame is hidden or its layout still pending
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLayout* l = area->window()->layout()) l->activate();
  QSize room = area->contentsRect().size();  // the viewport follows only once shown
  // An area that has no proper size yet is treated as 1000 by 600, so the child still gets a
  // usable size.
  if (room.width() < 320 || room.height() < 240) room = QSize(1000, 600);
  int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 4;
  QSize size(room.width() * 3 / 4, room.height() * 3 / 4);
  // How many steps fit before a child would cross the right or lower edge. In a room of 1000 by
  // 600 a child is 750 by 450; with a step of 28 that is min(250 / 28, 150 / 28) + 1 = 6 places,
  // and the seventh child starts again at the corner. The max guards the modulo below against 0.
  int places = std::max(
      1,
      std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
  int k = index % places;
  LetChildShrink(sub);
  sub->setGeometry(k * step, k * step, size.width(), size.height());
}

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() {
  // frame_ is null when the frame is being destroyed or the child has already been taken off its
  // list, so RemoveChild isn't called twice.
  if (frame_) frame_->RemoveChild(this);
  if (auto* sub = static_cast<SubWindow*>(sub_)) {
    sub->Detach();
    // Without this the destroyed handler would run later, when the sub-window is deleted, and use
    // an object that is gone.
    QObject::disconnect(sub, nullptr, nullptr, nullptr);
    impl_->Release();
    // Deletion is left to deleteLater alone, so a close event before then can't delete the window
    // as well.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->deleteLater();
  }
}

// Returns false without a frame or before the frame has a window. On success the child is on the
// frame's list, placed, shown and active.
bool CMDIChildWnd::Create(CMDIFrameWnd* frame, int menuId, const std::wstring& title) {
  QMdiArea* area = frame ? AreaOf(frame) : nullptr;
  if (!area) return false;
  frame_ = frame;
  parent_ = frame;
  menuId_ = menuId;
  auto* sub = new SubWindow(this);
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(0, 0, 0, 0);
  content->setWindowTitle(Q(title));
  sub->setWidget(content);
  sub->setWindowIcon(StdIconToQIcon(StdIcon::Server, 16));
  area->addSubWindow(sub);
  sub_ = sub;
  impl_->Adopt(content, false);  // the sub-window owns it
  // Runs when Qt deletes the sub-window, as after the user closes it. sub_ and frame_ are cleared
  // before the delete, so the destructor finds nothing left to undo. For an adopted child the
  // delete must stay last, since this is invalid afterwards.
  QObject::connect(sub, &QObject::destroyed, impl_->Guard([this] {
    sub_ = nullptr;
    impl_->widget = nullptr;
    CMDIFrameWnd* f = frame_;
    frame_ = nullptr;
    if (f) f->RemoveChild(this);
    if (adopted_) delete this;
  }));
  QObject::connect(area, &QMdiArea::subWindowActivated, impl_->Guard([this](QMdiSubWindow* w) {
    // Qt sends null when no sub-window is active any more. Ignoring it keeps the last child active
    // for commands and the menu.
    if (w && w == sub_ && frame_) frame_->SetActiveChild(this);
  }));
  frame->AddChild(this);
  // The child is on the list by now, so the count less one is its index: the first child gets 0
  // and stands in the corner.
  PlaceNewChild(area, sub, int(frame->GetChildren().size()) - 1);
  sub->show();
  frame->MDIActivate(this);
  return true;
}
void CMDIChildWnd::MDIActivate() {
  if (frame_) frame_->MDIActivate(this);
}
// Hands ownership over: from here on the child is deleted when its window closes or the frame is
// destroyed. It must therefore have been created with new.
void CMDIChildWnd::AdoptByFrame() { adopted_ = true; }
CRect CMDIChildWnd::GetFrameRect() const {
  auto* sub = static_cast<QMdiSubWindow*>(sub_);
  if (!sub) return {};
  QRect g = sub->geometry();
  // QRect::right() is left + width - 1, so the far edges are added up by hand to lie just outside
  // the window. At left 10 and width 100 the right edge is 110.
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
bool CMDIChildWnd::IsChildMinimized() const {
  auto* sub = static_cast<QMdiSubWindow*>(sub_);
  return sub && sub->isMinimized();
}
bool CMDIChildWnd::IsChildMaximized() const {
  auto* sub = static_cast<QMdiSubWindow*>(sub_);
  return sub && sub->isMaximized();
}
void CMDIChildWnd::MaximizeChild() {
  if (auto* sub = static_cast<QMdiSubWindow*>(sub_)) sub->showMaximized();
}
void CMDIChildWnd::RestoreChild() {
  if (auto* sub = static_cast<QMdiSubWindow*>(sub_)) sub->showNormal();
}
// Closes the child at once instead of waiting for Qt to delete the window. An adopted child is
// deleted before this returns, so the caller must not use it afterwards. If OnClose refuses,
// nothing changes.
void CMDIChildWnd::SendClose() {
  auto* sub = static_cast<SubWindow*>(sub_);
  if (!sub) return;
  if (!OnClose()) return;
  sub->closing = true;
  sub->Detach();
  bool adopted = adopted_;
  CMDIFrameWnd* f = frame_;
  // Cleared before RemoveChild, so the destructor doesn't remove the child a second time.
  frame_ = nullptr;
  if (f) f->RemoveChild(this);
  impl_->Release();  // disconnects the destroyed handler
  sub_ = nullptr;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->hide();
  // Deferred, because the call may come from an event handler of the sub-window or of something
  // inside it.
  sub->deleteLater();
  if (adopted) delete this;
}

// ---- the application -----------------------------------------------------------------------

static CWinApp* g_app = nullptr;

unsigned VirtualKeyOf(int toolkitKey);  // Controls.cpp

namespace {
// Modifiers of the key or button press being filtered.
Qt::KeyboardModifiers g_filterModifiers;
// Set around each filter call, so IsCtrlKeyDown answers from g_filterModifiers for that time.
bool g_inFilter = false;

// The window filters (CWnd::SetMessageFilter) of the receiver and the windows around it,
// innermost first.
bool RunWindowFilters(QObject* receiver, QEvent* e) {
  if (!receiver->isWidgetType()) return false;
  MSG msg;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Alt makes a key press a WM_SYSKEYDOWN, as on Windows, so a filter that tests only for
      // WM_KEYDOWN doesn't see Alt combinations.
      msg.message = (k->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
      msg.wParam = VirtualKeyOf(k->key());  // the filters compare virtual keys
      g_filterModifiers = k->modifiers();
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton)
        msg.message = WM_LBUTTONDOWN;
      else if (m->button() == Qt::RightButton)
        msg.message = WM_RBUTTONDOWN;
      else if (m->button() == Qt::MiddleButton)
        msg.message = WM_MBUTTONDOWN;
      else
        return false;
      msg.wParam = MouseFlags(m->buttons(), m->modifiers());
      g_filterModifiers = m->modifiers();
      break;
    }
    default: return false;
  }
  const bool escape = e->type() == QEvent::KeyPress &&
                      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  // up to the receiver's own window: a dialog owned by a view is not inside it
  for (QWidget* w = static_cast<QWidget*>(receiver); w;
       w = w->isWindow() ? nullptr : w->parentWidget()) {
    // The property holds a pointer to the window's CWnd::Impl. Widgets without it have no filter
    // and are passed over on the way out.
    const QVariant v = w->property("vlmMessageFilter");
    if (!v.isValid()) continue;
    if (escape && EscapeCancelsAround(w)) continue;  // the dialog's key, not a page's
    auto* im = static_cast<CWnd::Impl*>(v.value<void*>());
    if (!im || !im->messageFilter) continue;
    auto filter = im->messageFilter;  // the filter may replace itself
    g_inFilter = true;
    const bool taken = filter(msg);
    g_inFilter = false;
    // The first filter that takes the event ends the search, so outer windows and the receiver
    // don't get it.
    if (taken) return true;
  }
  return false;
}

// Enter on a focused button presses that button: the windows around it do not see the key.
bool EnterOnButton(QObject* receiver, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return (key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QPushButton*>(receiver);
}

// Window filters run once per delivery, before the toolkit passes the event on to the
// receiver and, when the receiver leaves it, to the receiver's parents.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  // Qt runs event filters inside QApplication::notify, so an event taken by a window filter here
  // never reaches AppFilter or PreTranslateMessage.
  bool notify(QObject* receiver, QEvent* e) override {
    HandlerDepth inside;
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) &&
        !EnterOnButton(receiver, e) && RunWindowFilters(receiver, e))
      return true;
    return QApplication::notify(receiver, e);
  }
};

// Translates key and mouse events into MSG form for the application's PreTranslateMessage, and a
// true result stops the event. Qt applies it again for each parent an unhandled event is passed
// to, so one key press may be offered several times.
class AppFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    CWinApp* app = CWinApp::Current();
    if (!app || !obj->isWidgetType()) return false;
    MSG msg;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        msg.message = (k->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = VirtualKeyOf(k->key());
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::NonClientAreaMouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        bool nc = e->type() == QEvent::NonClientAreaMouseButtonPress;
        if (m->button() == Qt::LeftButton)
          msg.message = nc ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
        else if (m->button() == Qt::RightButton)
          msg.message = nc ? WM_NCRBUTTONDOWN : WM_RBUTTONDOWN;
        else if (m->button() == Qt::MiddleButton)
          msg.message = nc ? WM_NCMBUTTONDOWN : WM_MBUTTONDOWN;
        else
          return false;
        msg.wParam = MouseFlags(m->buttons(), m->modifiers());
        break;
      }
      case QEvent::MouseMove: msg.message = WM_MOUSEMOVE; break;
      default: return false;
    }
    return app->PreTranslateMessage(msg);
  }
};
}  // namespace

// Within a window filter the answer comes from the event being filtered, since the key may have
// been let go by the time the event is handled. Elsewhere the keyboard is asked for its present
// state.
bool IsCtrlKeyDown() {
  if (g_inFilter) return g_filterModifiers & Qt::ControlModifier;
  return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

// Gives the pointer position relative to wnd, or in screen coordinates when wnd has no widget. A
// test scope may supply the screen position instead.
void GetCursorPos(const CWnd& wnd, int& x, int& y) {
  QPoint g;
  if (auto* scope = UiTestScope::Current(); scope && scope->CursorAt(x, y))
    g = QPoint(x, y);
  else
    g = QCursor::pos();
  QWidget* w = wnd.GetImpl()->widget;
  const QPoint local = w ? w->mapFromGlobal(g) : g;
  x = local.x();
  y = local.y();
}

// The latest object made is the current application. The destructor clears the pointer only if it
// still refers to this object, so destroying an earlier one doesn't unregister a later one.
CWinApp::CWinApp() { g_app = this; }
CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}
CWinApp* CWinApp::Current() { return g_app; }
void CWinApp::OnCommand(int id, std::function<void()> h) {
  commands_.emplace_back(id, std::move(h));
}
// Handlers are tried in the order they were added and the first non-empty one for the id wins, so
// a later OnCommand for the same id doesn't replace it.
bool CWinApp::DispatchCommand(int id) {
  for (auto& [cid, h] : commands_)
    if (cid == id && h) {
      // Runs a copy, because the handler may call OnCommand, and a growing commands_ would move or
      // destroy the function while it is running.
      auto copy = h;
      copy();
      return true;
    }
  return false;
}
int CWinApp::Run() {
  EnsureUiApp();
  return QApplication::exec();
}
void CWinApp::Quit(int code) { QApplication::exit(code); }

CFrameWnd* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }

void UiInitialize(int argc, char** argv) {
  if (QApplication::instance()) return;
  // QApplication keeps a reference to argc and uses the argv array for as long as it lives, so
  // both are static copies. The null added at the end matches the usual form of argv.
  static int s_argc = argc;
  static std::vector<char*> s_argv(argv, argv + argc);
  s_argv.push_back(nullptr);
  new Application(s_argc, s_argv.data());  // lives until the process ends
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setQuitOnLastWindowClosed(true);
  static AppFilter filter;
  qApp->installEventFilter(&filter);
}

// When InitInstance refuses, the event loop is never entered, but ExitInstance still runs and the
// result is 0. Otherwise the result is what ExitInstance returns after the loop ends.
int AfxWinMain(CWinApp& app, int argc, char** argv) {
  UiInitialize(argc, argv);
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 0;
  }
  app.Run();
  return app.ExitInstance();
}

std::wstring ModuleFileName() {
  // Qt knows the path only once an application object exists. Before that the link that Linux
  // keeps to the running program is resolved instead, so this also works ahead of UiInitialize.
  if (QCoreApplication::instance()) return W(QCoreApplication::applicationFilePath());
  return W(QFileInfo("/proc/self/exe").canonicalFilePath());
}
