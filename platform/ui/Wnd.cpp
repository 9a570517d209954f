#include "platform/ui/TabRows.h"

#include <set>
#include "platform/ui/UiImpl.h"

// ---- CDC -----------------------------------------------------------------------------------

int CDC::Width() const { return impl_->width; }
int CDC::Height() const { return impl_->height; }
void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF c) {
  impl_->painter->fillRect(QRect(x, y, w, h), QC(c));
}
void CDC::FillGradient(int x, int y, int w, int h, COLORREF top, COLORREF bottom) {
  QLinearGradient g(x, y, x, y + h);
  g.setColorAt(0, QC(top));
  g.setColorAt(1, QC(bottom));
  impl_->painter->fillRect(QRect(x, y, w, h), g);
}
void CDC::SetPen(COLORREF c, int width) { impl_->pen = QPen(QC(c), width); }
void CDC::MoveTo(int x, int y) { impl_->pos = QPoint(x, y); }
void CDC::LineTo(int x, int y) {
  impl_->painter->setPen(impl_->pen);
  impl_->painter->drawLine(impl_->pos, QPoint(x, y));
  impl_->pos = QPoint(x, y);
}
void CDC::FrameRect(int x, int y, int w, int h) {
  impl_->painter->setPen(impl_->pen);
  impl_->painter->setBrush(Qt::NoBrush);
  impl_->painter->drawRect(x, y, w - 1, h - 1);
}
void CDC::Ellipse(int x, int y, int w, int h, COLORREF fill) {
  impl_->painter->setRenderHint(QPainter::Antialiasing);
  impl_->painter->setPen(Qt::NoPen);
  impl_->painter->setBrush(QC(fill));
  impl_->painter->drawEllipse(x, y, w, h);
}
void CDC::Arc(int x, int y, int w, int h, int start, int span, int penWidth, COLORREF c) {
  impl_->painter->setRenderHint(QPainter::Antialiasing);
  QPen p(QC(c), penWidth);
  p.setCapStyle(Qt::RoundCap);
  impl_->painter->setPen(p);
  impl_->painter->setBrush(Qt::NoBrush);
  impl_->painter->drawArc(x, y, w, h, start * 16, span * 16);
}
void CDC::SetTextColor(COLORREF c) { impl_->textColour = QC(c); }
void CDC::SelectFont(const std::wstring& face, int points, bool bold) {
  QFont f(Q(face), points);
  f.setBold(bold);
  impl_->painter->setFont(f);
}
void CDC::TextOut(int x, int y, const std::wstring& text) {
  impl_->painter->setPen(impl_->textColour);
  QFontMetrics fm(impl_->painter->font());
  impl_->painter->drawText(x, y + fm.ascent(), Q(text));
}
void CDC::DrawText(int x, int y, int w, int h, const std::wstring& text, unsigned format) {
  int flags = (format & DT_CENTER)  ? Qt::AlignHCenter
              : (format & DT_RIGHT) ? Qt::AlignRight
                                    : Qt::AlignLeft;
  flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  impl_->painter->setPen(impl_->textColour);
  QString t = Q(text);
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
    t = QFontMetrics(impl_->painter->font())
            .elidedText(t, (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight,
                        std::max(0, w));
  impl_->painter->drawText(QRect(x, y, w, h), flags, t);
}
int CDC::GetTextWidth(const std::wstring& text) const {
  return QFontMetrics(impl_->painter->font()).horizontalAdvance(Q(text));
}
int CDC::GetTextHeight() const { return QFontMetrics(impl_->painter->font()).height(); }
bool CDC::DrawImageFile(int x, int y, int w, int h, const std::wstring& path) {
  QImage img(Q(path));
  if (img.isNull()) return false;
  impl_->painter->drawImage(QRect(x, y, w, h), img);
  return true;
}

// Turns what is typed or pasted into lower case (the edit style of the class library).
class LowerCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toLower();
    return Acceptable;
  }
};

// Enter presses a focused button as Space does, once per key press. A dialog's default button
// still answers Enter typed in a control that leaves the key.
// A button is of the form's width where its row has room, and in a cramped row narrows down to
// what its caption needs before its window scrolls sideways.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  int preferred = 0;
  QSize sizeHint() const override {
    QSize s = QPushButton::sizeHint();
    s.setWidth(std::max(s.width(), preferred));
    return s;
  }
  QSize minimumSizeHint() const override {
    return {std::min(QPushButton::sizeHint().width(), fontMetrics().horizontalAdvance(text()) + 24),
            QPushButton::minimumSizeHint().height()};
  }

 protected:
  static bool IsEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & ~Qt::KeypadModifier);
  }
  bool event(QEvent* e) override {
    // the key is this button's: no shortcut and no window around it takes it first
    if (e->type() == QEvent::ShortcutOverride && IsEnter(static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
    return QPushButton::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!IsEnter(e)) return QPushButton::keyPressEvent(e);
    e->accept();
    if (!e->isAutoRepeat() && isEnabled()) click();
  }
};

// The typing limit of an edit: what is typed or pasted stops at the limit (a paste keeps what
// fits), while a text the program sets is kept whole, and one longer than the limit can still
// be edited and shortened. It runs before the edit's own check (digits, lower case).
class TypingLimit : public QValidator {
 public:
  TypingLimit(QLineEdit* edit, int limit)
      : QValidator(edit), limit_(limit), before_(edit->text()) {
    inner_ = edit->validator();
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& t) { before_ = t; });
  }
  int Limit() const { return limit_; }
  void SetLimit(int limit) { limit_ = limit; }
  // While the program sets a text (the toolkit checks that too), the limit stays out of it.
  void SetByProgram(bool on) { byProgram_ = on; }
  State validate(QString& input, int& pos) const override {
    if (byProgram_) return inner_ ? inner_->validate(input, pos) : Acceptable;
    const qsizetype room = std::max<qsizetype>(limit_, before_.size());
    if (input.size() > room) {
      // what was just inserted ends at the cursor: its tail goes
      const qsizetype excess = input.size() - room;
      const qsizetype from = std::max<qsizetype>(0, pos - excess);
      input.remove(from, pos - from);
      pos = int(from);
      if (input.size() > room || input == before_) return Invalid;
    }
    return inner_ ? inner_->validate(input, pos) : Acceptable;
  }
  void fixup(QString& input) const override {
    if (inner_) inner_->fixup(input);
  }
  const QValidator* Inner() const { return inner_; }

 private:
  int limit_;
  QString before_;  // the text before the change being checked
  bool byProgram_ = false;
  QPointer<const QValidator> inner_;
};
static QLineEdit* LineEditOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
  return nullptr;
}
static const TypingLimit* TypingLimitOf(const QLineEdit* e) {
  return e ? dynamic_cast<const TypingLimit*>(e->validator()) : nullptr;
}
// Around a text the program puts into an edit or a combo box's edit.
class ProgramText {
 public:
  explicit ProgramText(QWidget* w) : limit_(const_cast<TypingLimit*>(TypingLimitOf(LineEditOf(w)))) {
    if (limit_) limit_->SetByProgram(true);
  }
  ~ProgramText() {
    if (limit_) limit_->SetByProgram(false);
  }
  ProgramText(const ProgramText&) = delete;
  ProgramText& operator=(const ProgramText&) = delete;

 private:
  QPointer<TypingLimit> limit_;
};
void PaintWith(QWidget* w, const std::function<void(CDC&)>& paint) {
  QPainter p(w);
  CDC::Impl impl{&p, w->width(), w->height(), QPoint()};
  CDC dc(&impl);
  paint(dc);
}

unsigned MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  unsigned f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) f |= MK_SHIFT;
  if (m & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

void PaintWidget::paintEvent(QPaintEvent*) {
  if (owner_) PaintWith(this, [this](CDC& dc) { owner_->OnPaint(dc); });
}
void PaintWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!owner_) return QWidget::mouseDoubleClickEvent(e);
  owner_->OnLButtonDblClk(MouseFlags(e->buttons() | e->button(), e->modifiers()),
                          int(e->position().x()), int(e->position().y()));
}
void PaintWidget::mousePressEvent(QMouseEvent* e) {
  if (!owner_ || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  owner_->OnLButtonDown(MouseFlags(e->buttons(), e->modifiers()), int(e->position().x()),
                        int(e->position().y()));
}

void PaintWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!owner_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  owner_->OnLButtonUp(MouseFlags(e->buttons(), e->modifiers()), int(e->position().x()),
                      int(e->position().y()));
}
void PaintWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!owner_) return QWidget::mouseMoveEvent(e);
  owner_->OnMouseMove(MouseFlags(e->buttons(), e->modifiers()), int(e->position().x()),
                      int(e->position().y()));
}
void PaintWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (owner_ && e->type() == QEvent::PaletteChange) owner_->OnSysColorChange();
}
void PaintWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (owner_) owner_->OnSize(width(), height());
}

bool CDC::DrawStripImage(int stripId, int index, int x, int y) {
  const ImageStripDef* s = FindImageStrip(stripId);
  QIcon icon = StripIcon(stripId, index);
  if (!s || icon.isNull()) return false;
  impl_->painter->drawPixmap(x, y, icon.pixmap(s->cellWidth, s->cellHeight));
  return true;
}
void CDC::DrawStdIcon(StdIcon icon, int x, int y, int size) {
  impl_->painter->drawPixmap(x, y, StdPixmap(icon, size));
}
void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF tl, COLORREF br) {
  QPainter* p = impl_->painter;
  p->save();
  p->setPen(QC(tl));
  p->drawLine(x, y, x + w - 1, y);
  p->drawLine(x, y, x, y + h - 1);
  p->setPen(QC(br));
  p->drawLine(x, y + h - 1, x + w - 1, y + h - 1);
  p->drawLine(x + w - 1, y, x + w - 1, y + h - 1);
  p->restore();
}
COLORREF GetSysColor(int index) {
  EnsureUiApp();
  QPalette pal = QApplication::palette();
  QColor c;
  switch (index) {
    case COLOR_WINDOWFRAME: c = pal.color(QPalette::Shadow); break;
    case COLOR_APPWORKSPACE: c = pal.color(QPalette::Mid); break;
    case COLOR_HIGHLIGHT: c = pal.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = pal.color(QPalette::HighlightedText); break;
    case COLOR_BTNFACE: c = pal.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: c = pal.color(QPalette::Dark); break;
    case COLOR_BTNTEXT: c = pal.color(QPalette::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: c = pal.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: c = pal.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: c = pal.color(QPalette::Midlight); break;
    case COLOR_WINDOW: c = pal.color(QPalette::Base); break;
    case COLOR_WINDOWTEXT: c = pal.color(QPalette::Text); break;
    default: c = pal.color(QPalette::Window);
  }
  return RGB(c.red(), c.green(), c.blue());
}
std::wstring CDC::ElideText(const std::wstring& text, int width, unsigned format) const {
  Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
  return W(QFontMetrics(impl_->painter->font()).elidedText(Q(text), mode, std::max(0, width)));
}

// A click is the picture's command when its window handles one; anything else, double clicks
// included, goes on to the window.
void PictureLabel::mousePressEvent(QMouseEvent* e) {
  if (!(clicked && isEnabled() && e->button() == Qt::LeftButton && clicked()))
    QLabel::mousePressEvent(e);
}
void PictureLabel::mouseDoubleClickEvent(QMouseEvent* e) { e->ignore(); }

namespace {
// Tells an edit's owner when the edit gains or loses the focus.
class FocusWatch : public QObject {
 public:
  FocusWatch(QObject* parent, std::function<void(bool)> notify)
      : QObject(parent), notify_(std::move(notify)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
      notify_(e->type() == QEvent::FocusIn);
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void(bool)> notify_;
};
}  // namespace

void PictureLabel::paintEvent(QPaintEvent* e) {
  if (painter)
    PaintWith(this, painter);
  else
    QLabel::paintEvent(e);
}

// ---- CWnd ----------------------------------------------------------------------------------

void CWnd::Impl::Release() {
  HandlerDepth closing;  // what the window's going sets off delivers nothing posted
  *alive = false;
  if (widget && messageFilter) widget->setProperty("vlmMessageFilter", QVariant());
  alive = std::make_shared<bool>(true);
  for (auto& [id, t] : timers) {
    t->stop();
    t->deleteLater();
  }
  timers.clear();
  if (auto* scope = UiTestScope::Current()) scope->ForgetWindow(owner);
  if (widget) {
    if (auto* pw = dynamic_cast<PaintWidget*>(widget.data())) pw->Detach();
    if (ownsWidget) {
      widget->hide();
      widget->deleteLater();
    }
  }
  widget = nullptr;
  items.clear();
}

CWnd::Impl::~Impl() { Release(); }

CWnd::CWnd() : impl_(std::make_unique<Impl>(this)) {}
CWnd::~CWnd() = default;

bool CWnd::IsWindow() const { return impl_->widget; }
void CWnd::DestroyWindow() { impl_->Release(); }

void CWnd::SetWindowText(const std::wstring& text) {
  if (auto* w = impl_->widget.data()) {
    if (w->isWindow())
      w->setWindowTitle(Q(text));
    else if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
      sub->setWindowTitle(Q(text));
    else
      w->setWindowTitle(Q(text));
  }
}
std::wstring CWnd::GetWindowText() const {
  return impl_->widget ? W(impl_->widget->windowTitle()) : std::wstring();
}
void CWnd::ShowWindow(bool show) {
  QWidget* w = impl_->widget;
  if (!w) return;
  const bool was = !w->isHidden();
  w->setVisible(show);
  if (was != show) OnShowWindow(show);
}
bool CWnd::IsWindowVisible() const { return impl_->widget && impl_->widget->isVisible(); }
void CWnd::EnableWindow(bool enable) {
  if (impl_->widget) impl_->widget->setEnabled(enable);
}
bool CWnd::IsWindowEnabled() const { return impl_->widget && impl_->widget->isEnabled(); }
void CWnd::Invalidate() {
  if (impl_->widget) impl_->widget->update();
}
void CWnd::UpdateWindow() {
  if (impl_->widget) impl_->widget->repaint();
}
QWidget* FirstFocusControl(QWidget* window) {
  auto takesFocus = [window](QWidget* w) {
    auto* area = qobject_cast<QScrollArea*>(w);  // the area around a page is no control
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isEnabled() && w->isVisibleTo(window) && !(area && area->widget());
  };
  QWidget* pages = nullptr;  // a sheet's pages come before its tabs and buttons
  for (QWidget* c : window->findChildren<QWidget*>())
    if (c->property(kFocusFirstProperty).toBool() && c->isVisibleTo(window)) {
      pages = c;
      break;
    }
  QWidget* first = nullptr;
  for (QWidget* inside : {pages, window}) {
    if (!inside) continue;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
      if (inside->isAncestorOf(w) && takesFocus(w)) {
        first = w;
        break;
      }
    if (first) break;
  }
  // a choice of radio buttons is entered at its checked button
  if (auto* r = qobject_cast<QRadioButton*>(first); r && !r->isChecked() && r->group())
    if (QAbstractButton* on = r->group()->checkedButton(); on && takesFocus(on)) return on;
  return first;
}

void CWnd::CenterWindow() {
  if (QWidget* w = impl_->widget) PlaceOnOwner(w);
}
void CWnd::SetWindowSize(int width, int height) {
  if (impl_->widget) impl_->widget->resize(width, height);
}
CRect CWnd::GetClientRect() const {
  if (!impl_->widget) return {};
  return {0, 0, impl_->widget->width(), impl_->widget->height()};
}
void CWnd::BringToFront() {
  QWidget* w = impl_->widget;
  if (!w) return;
  if (w->isMinimized())
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  w->show();
  w->raise();
  w->activateWindow();
}
bool CWnd::IsMinimized() const { return impl_->widget && impl_->widget->isMinimized(); }
void CWnd::ShowMinimized() {
  if (impl_->widget) impl_->widget->showMinimized();
}
void CWnd::ShowMaximized() {
  if (impl_->widget) impl_->widget->showMaximized();
}

static QImage WithWindowFrame(const QImage& content, const QString& title, const QIcon& icon) {
  const int bar = 30, border = 1;
  QImage img(content.width() + 2 * border, content.height() + bar + border, QImage::Format_ARGB32);
  img.fill(QColor(0x9a, 0xa4, 0xb0));
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, bar);
  g.setColorAt(0, QColor(0xf4, 0xf6, 0xf9));
  g.setColorAt(1, QColor(0xdf, 0xe4, 0xea));
  p.fillRect(QRect(border, border, img.width() - 2 * border, bar - border), g);
  int x = 10;
  if (!icon.isNull()) {
    p.drawPixmap(x, (bar - 16) / 2, icon.pixmap(16, 16));
    x += 22;
  }
  QFont f = QApplication::font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x22, 0x2a, 0x35));
  p.drawText(QRect(x, 0, img.width() - x - 40, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
  // the close glyph
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x44, 0x4c, 0x58), 1.6));
  int cx = img.width() - 20, cy = bar / 2;
  p.drawLine(cx - 5, cy - 5, cx + 5, cy + 5);
  p.drawLine(cx - 5, cy + 5, cx + 5, cy - 5);
  p.drawImage(border, bar, content);
  return img;
}

void CWnd::SetIconPainter(std::function<void(CDC&)> paint) {
  QWidget* w = impl_->widget;
  if (!w || !paint) return;
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap px(size, size);
    px.fill(Qt::transparent);
    {
      QPainter p(&px);
      p.setRenderHint(QPainter::Antialiasing);
      CDC::Impl impl{&p, size, size, QPoint()};
      CDC dc(&impl);
      paint(dc);
    }
    icon.addPixmap(px);
  }
  w->setWindowIcon(icon);
}
bool CWnd::HasIcon() const {
  QWidget* w = impl_->widget;
  return w && !w->windowIcon().isNull() &&
         w->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey();
}

// A layout and the rows and columns nested in it forget the sizes they keep (a layout only
// forgets its own, and a hidden window's nested rows would keep the sizes of their controls
// as they were before the window was filled).
static void ForgetSizes(QLayoutItem* item) {
  item->invalidate();
  if (QLayout* l = item->layout())
    for (int i = 0; QLayoutItem* child = l->itemAt(i); ++i) ForgetSizes(child);
}

// A hidden window does not redo its layouts: the sizes they hold may be stale when it is shown.
void RefreshLayouts(QWidget* w) {
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (c->layout()) ForgetSizes(c->layout());
    c->updateGeometry();
  }
  if (QLayout* l = w->layout()) {
    l->invalidate();
    l->activate();
  }
}

bool CWnd::SaveImage(const std::wstring& pngPath) {
  // a picture shows what the loop would have delivered by now
  if (HandlerDepth::depth == 0) PumpMessages();
  QWidget* w = impl_->widget;
  if (!w) return false;
  bool wasVisible = w->isVisible();
  if (!wasVisible && w->isWindow()) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
    RefreshLayouts(w);
  }
  if (w->layout()) w->layout()->activate();
  QCoreApplication::processEvents();
  QImage img = w->grab().toImage();
  if (w->isWindow() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
      w->windowType() != Qt::SplashScreen)
    img = WithWindowFrame(img, w->windowTitle(), w->windowIcon());
  if (!wasVisible && w->isWindow()) {
    w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  QDir().mkpath(QFileInfo(Q(pngPath)).absolutePath());
  return img.save(Q(pngPath), "PNG");
}

// ---- child controls ------------------------------------------------------------------------

bool CWnd::HasItem(int id) const { return impl_->Item(id) != nullptr; }

// A text the program sets is shown whole whatever the typing limit, from its start (a long
// path keeps its beginning in view).
static void SetLineText(QLineEdit* e, const QString& t) {
  if (t.size() > e->maxLength()) e->setMaxLength(int(t.size()));
  ProgramText byProgram(e);
  e->setText(t);
  e->setCursorPosition(0);
}

// A wrapped text breaks between its phrases, not inside a "Name:value" or "Name: value"
// pair: a word joiner goes before each value that follows a colon, and the space between
// them does not break. Both are shown only, never read back.
constexpr QChar kWordJoiner(0x2060), kNoBreakSpace(0x00A0);
static QString KeepPairsWhole(QString t) {
  for (qsizetype n = t.size() - 1; n > 0; --n) {
    if (t[n - 1] != QLatin1Char(':')) continue;
    if (t[n] == QLatin1Char(' ') && n + 1 < t.size() && !t[n + 1].isSpace())
      t[n] = kNoBreakSpace;
    else if (!t[n].isSpace())
      t.insert(n, kWordJoiner);
  }
  return t;
}
static QString LabelText(const QLabel* l) {
  QString t = l->text();
  if (l->wordWrap()) t.remove(kWordJoiner).replace(kNoBreakSpace, QLatin1Char(' '));
  return t;
}

void CWnd::SetDlgItemText(int id, const std::wstring& text) {
  QWidget* w = impl_->Item(id);
  QString t = Q(text);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    SetLineText(e, t);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    pe->setPlainText(t.replace(QLatin1String("\r\n"), QLatin1String("\n")));  // either line end
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable())
      SetLineText(c->lineEdit(), t);
    else
      c->setCurrentIndex(c->findText(t));
  } else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(l->wordWrap() ? KeepPairsWhole(t) : t);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (w)
    w->setWindowTitle(t);
}

std::wstring CWnd::GetDlgItemText(int id) const {
  QWidget* w = impl_->Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return W(e->text());
  // a multi-line edit's lines end with CR LF, as the server's texts do
  if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    return W(pe->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
  if (auto* c = qobject_cast<QComboBox*>(w)) return W(c->currentText());
  if (auto* l = qobject_cast<QLabel*>(w)) return W(LabelText(l));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return W(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return W(g->title());
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return W(d->text());
  return {};
}

void CWnd::SetDlgItemInt(int id, unsigned value) { SetDlgItemText(id, std::to_wstring(value)); }

unsigned CWnd::GetDlgItemInt(int id, bool* ok) const {
  std::wstring t = GetDlgItemText(id);
  size_t b = t.find_first_not_of(L" \t");
  bool good = b != std::wstring::npos;
  unsigned long long v = 0;
  for (size_t i = good ? b : t.size(); i < t.size(); ++i) {
    if (t[i] < L'0' || t[i] > L'9') {
      good = i > b;
      break;
    }
    v = v * 10 + unsigned(t[i] - L'0');
    if (v > 0xFFFFFFFFull) {
      good = false;
      break;
    }
  }
  if (ok) *ok = good;
  return good ? unsigned(v) : 0;
}

void CWnd::CheckDlgButton(int id, bool checked) {
  auto* b = qobject_cast<QAbstractButton*>(impl_->Item(id));
  if (!b) return;
  // a radio button of an exclusive group can be cleared by the program, as the toolkit allows
  auto* grp = b->group();
  const bool excl = !checked && grp && grp->exclusive();
  if (excl) grp->setExclusive(false);
  b->setChecked(checked);
  if (excl) grp->setExclusive(true);
}
bool CWnd::IsDlgButtonChecked(int id) const {
  auto* b = qobject_cast<QAbstractButton*>(impl_->Item(id));
  return b && b->isChecked();
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkedId) {
  for (int id = firstId; id <= lastId; ++id)
    if (auto* b = qobject_cast<QAbstractButton*>(impl_->Item(id))) {
      auto* grp = b->group();
      bool excl = grp && grp->exclusive();
      if (excl) grp->setExclusive(false);
      b->setChecked(id == checkedId);
      if (excl) grp->setExclusive(true);
    }
}
void CWnd::EnableItem(int id, bool enable) {
  if (QWidget* w = impl_->Item(id)) w->setEnabled(enable);
}
bool CWnd::IsItemEnabled(int id) const {
  QWidget* w = impl_->Item(id);
  return w && w->isEnabled();
}
void CWnd::ShowItem(int id, bool show) {
  if (QWidget* w = impl_->Item(id)) w->setVisible(show);
}
bool CWnd::IsItemVisible(int id) const {
  QWidget* w = impl_->Item(id);
  return w && !w->isHidden();
}
// The fields of one column that take one width: each would like the widest width any of them
// would like, from its template, its typing limit or its content, whenever that is known.
class SharedWidth;
class WidthPeer {
 public:
  virtual ~WidthPeer() = default;
  virtual int OwnWidth() const = 0;  // what the field alone would like
  QPointer<SharedWidth> shared;
  int cap = QWIDGETSIZE_MAX;  // its own widest, kept when it takes the others' width
};
class SharedWidth : public QObject {
 public:
  using QObject::QObject;
  std::vector<QPointer<QWidget>> fields;
  int Width() const {
    int w = 0;
    for (const auto& f : fields)
      if (auto* p = dynamic_cast<const WidthPeer*>(f.data())) w = std::max(w, p->OwnWidth());
    return w;
  }
  // A field's wish changed (a typing limit, a combo's items shown): the others' cached sizes
  // are asked again once the change is done.
  void Changed() {
    if (pending) return;
    pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending = false;
          for (const auto& f : fields)
            if (f) f->updateGeometry();
        },
        Qt::QueuedConnection);
  }

 private:
  bool pending = false;
};

// A field that would like to be wider than its least width: a row with room gives it that
// width, a cramped one narrows it down to its least before its window scrolls sideways.
template <class Base>
class Preferring : public Base, public WidthPeer {
 public:
  using Base::Base;
  int preferred = 0;
  int OwnWidth() const override {
    return std::min(std::max({Base::sizeHint().width(), preferred, Base::minimumWidth()}), cap);
  }
  QSize sizeHint() const override {
    QSize s = Base::sizeHint();
    s.setWidth(shared ? shared->Width() : std::max(s.width(), preferred));
    return s;
  }

 protected:
  // a combo learns its items' width when first shown
  void showEvent(QShowEvent* e) override {
    Base::showEvent(e);
    if (shared) shared->Changed();
  }
};
using FieldEdit = Preferring<QLineEdit>;
using FieldCombo = Preferring<QComboBox>;

// A field is made wide enough for the text its typing limit allows (up to a width where a long
// text scrolls anyway) where its row has the room; its least width stays the form's.
static void WidenForChars(QWidget* w, int chars) {
  constexpr int kWidest = 40;
  QFontMetrics fm(w->font());
  int need = fm.horizontalAdvance(QString(std::clamp(chars, 1, kWidest), QChar('0'))) + 16;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    need = c->style()
               ->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(need - 16, fm.height()), c)
               .width();
  }
  if (auto* e = dynamic_cast<FieldEdit*>(w))
    e->preferred = std::max(e->preferred, need);
  else if (auto* c = dynamic_cast<FieldCombo*>(w))
    c->preferred = std::max(c->preferred, need);
  else if (w->minimumWidth() < need)
    w->setMinimumWidth(need);
  if (w->maximumWidth() < need) w->setMaximumWidth(need);
  w->updateGeometry();
  if (auto* p = dynamic_cast<WidthPeer*>(w); p && p->shared) {
    p->cap = std::max(p->cap, need);
    p->shared->Changed();
  }
}
void CWnd::SetItemLimitText(int id, int chars) {
  QWidget* w = impl_->Item(id);
  QLineEdit* e = LineEditOf(w);
  if (!e) return;
  if (auto* limit = const_cast<TypingLimit*>(TypingLimitOf(e)))
    limit->SetLimit(chars);
  else
    e->setValidator(new TypingLimit(e, chars));
  WidenForChars(w, chars);
}
int CWnd::GetItemLimitText(int id) const {
  const TypingLimit* limit = TypingLimitOf(LineEditOf(impl_->Item(id)));
  return limit ? limit->Limit() : 0;
}
// Tips are plain text: one that the toolkit would take for markup is shown escaped, and the
// text as given is kept beside it.
static void SetPlainToolTip(QWidget* w, const std::wstring& text) {
  if (!w) return;
  QString t = Q(text);
  w->setProperty("velmoraTip", t);
  w->setToolTip(Qt::mightBeRichText(t) ? "<p style='white-space:pre'>" + t.toHtmlEscaped() + "</p>"
                                       : t);
}
static std::wstring PlainToolTip(const QWidget* w) {
  return w ? W(w->property("velmoraTip").toString()) : std::wstring();
}
void CWnd::SetItemToolTip(int id, const std::wstring& text) {
  SetPlainToolTip(impl_->Item(id), text);
}
std::wstring CWnd::GetItemToolTip(int id) const { return PlainToolTip(impl_->Item(id)); }
void CWnd::SetToolTip(const std::wstring& text) { SetPlainToolTip(impl_->widget, text); }
std::wstring CWnd::GetToolTip() const { return PlainToolTip(impl_->widget); }

static void ShowBalloon(const CWnd* owner, QWidget* w, int id, const std::wstring& title,
                        const std::wstring& text, int stringId) {
  if (auto* scope = UiTestScope::Current()) {
    scope->balloons.push_back({owner, id, title, text, stringId});
    return;
  }
  if (!w) return;
  QString body = Q(text);
  if (!title.empty() || Qt::mightBeRichText(body))
    body = (title.empty() ? QString() : "<b>" + Q(title).toHtmlEscaped() + "</b><br>") +
           body.toHtmlEscaped();
  // below the control's left part, where a balloon's stem would point
  QToolTip::showText(w->mapToGlobal(QPoint(std::min(w->width() / 4, 40), w->height())), body, w);
}
void CWnd::ShowItemBalloonTip(int id, const std::wstring& title, const std::wstring& text) {
  ShowBalloon(this, impl_->Item(id), id, title, text, 0);
}
void CWnd::ShowItemBalloonTip(int id, const std::wstring& title, int stringId) {
  ShowBalloon(this, impl_->Item(id), id, title, LoadStringRes(stringId), stringId);
}

void CWnd::SelectItemText(int id, int start, int end) {
  QWidget* w = impl_->Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    int n = int(e->text().size());
    int from = std::clamp(start, 0, n), to = end < 0 ? n : std::clamp(end, from, n);
    e->setSelection(from, to - from);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor c = m->textCursor();
    int n = m->document()->characterCount() - 1;
    int from = std::clamp(start, 0, n), to = end < 0 ? n : std::clamp(end, from, n);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    m->setTextCursor(c);
    m->ensureCursorVisible();
  }
}
std::wstring CWnd::GetItemSelectedText(int id) const {
  QWidget* w = impl_->Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return W(e->selectedText());
  if (auto* m = qobject_cast<QPlainTextEdit*>(w))
    return W(m->textCursor().selectedText().replace(QChar(0x2029), '\n'));
  return {};
}

void CWnd::SetItemPasswordMode(int id, bool masked) {
  if (auto* e = qobject_cast<QLineEdit*>(impl_->Item(id))) {
    e->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    e->update();
  }
}
bool CWnd::IsItemPasswordMode(int id) const {
  auto* e = qobject_cast<QLineEdit*>(impl_->Item(id));
  return e && e->echoMode() != QLineEdit::Normal;
}

bool CWnd::IsCursorOver() const {
  QWidget* w = impl_->widget;
  if (!w || w->isHidden()) return false;
  QPoint global;
  if (auto* scope = UiTestScope::Current()) {
    int x, y;
    if (!scope->CursorAt(x, y)) return false;
    global = QPoint(x, y);
  } else {
    global = QCursor::pos();
  }
  return w->rect().contains(w->mapFromGlobal(global));
}

int CWnd::GetItemLineCount(int id) const {
  auto* e = qobject_cast<QPlainTextEdit*>(impl_->Item(id));
  if (!e) return 0;
  int lines = 0;
  for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
    QTextLayout* l = b.layout();
    lines += l && l->lineCount() > 0 ? l->lineCount() : 1;
  }
  return std::max(lines, 1);
}
int CWnd::GetItemFirstVisibleLine(int id) const {
  auto* e = qobject_cast<QPlainTextEdit*>(impl_->Item(id));
  return e ? e->verticalScrollBar()->value() : 0;
}
void CWnd::LineScrollItem(int id, int lines) {
  if (auto* e = qobject_cast<QPlainTextEdit*>(impl_->Item(id))) {
    QScrollBar* sb = e->verticalScrollBar();
    sb->setValue(sb->value() + lines);
  }
}
void CWnd::SetItemFocus(int id) {
  if (QWidget* w = impl_->Item(id)) w->setFocus();
}
int CWnd::GetFocusItem() const {
  QWidget* focus = impl_->widget ? impl_->widget->focusWidget() : nullptr;
  if (!focus) return IDC_STATIC;
  for (const auto& [id, w] : impl_->items)
    if (w.data() == focus) return id;
  for (const auto& [id, w] : impl_->items)  // the edit inside a combo box
    if (w && w->isAncestorOf(focus) && !qobject_cast<QGroupBox*>(w.data())) return id;
  return IDC_STATIC;
}
CRect CWnd::GetItemRect(int id) const {
  QWidget* w = impl_->Item(id);
  if (!w || !impl_->widget) return {};
  QPoint tl = w->mapTo(impl_->widget.data(), QPoint(0, 0));
  return {tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}
bool CWnd::SetItemImageFile(int id, const std::wstring& path) {
  auto* l = qobject_cast<QLabel*>(impl_->Item(id));
  if (!l) return false;
  QPixmap px(Q(path));
  if (px.isNull()) return false;
  if (auto* pl = dynamic_cast<PictureLabel*>(l)) pl->painter = nullptr;
  l->setPixmap(px);
  l->setFixedSize(px.size());
  return true;
}
void CWnd::SetItemPainter(int id, std::function<void(CDC&)> paint) {
  if (auto* pl = dynamic_cast<PictureLabel*>(impl_->Item(id))) {
    pl->painter = std::move(paint);
    pl->update();
  }
}
void CWnd::SetItemTextColor(int id, COLORREF colour) {
  if (QWidget* w = impl_->Item(id)) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, QC(colour));
    p.setColor(QPalette::Text, QC(colour));
    w->setPalette(p);
  }
}

int CWnd::ComboAddString(int id, const std::wstring& text) {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) {
    QSignalBlocker b(c);
    QString cur = c->currentText();
    int at = c->count();
    if (c->insertPolicy() == QComboBox::InsertAlphabetically) {
      // a sorted combo: after the entries that do not sort after it, ignoring case
      const QString t = Q(text);
      int lo = 0, hi = c->count();
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(c->itemText(mid), t, Qt::CaseInsensitive) <= 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      at = lo;
    }
    ProgramText byProgram(c);
    c->insertItem(at, Q(text));
    if (c->isEditable()) c->setEditText(cur);
    if (c->count() == 1 && c->isEditable()) c->setCurrentIndex(-1), c->setEditText(cur);
    return at;
  }
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) {
    l->addItem(Q(text));
    return l->count() - 1;
  }
  if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id))) {
    // a tab's page is an empty host that CreateChildInTab fills
    QSignalBlocker b(t);
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    return t->addTab(page, Q(text));
  }
  return -1;
}
void CWnd::ComboResetContent(int id) {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) {
    QSignalBlocker b(c);
    c->clear();
  } else if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) {
    QSignalBlocker b(l);
    l->clear();
  }
}
int CWnd::ComboGetCount(int id) const {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) return c->count();
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) return l->count();
  if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id))) return t->count();
  return 0;
}
std::wstring CWnd::ComboGetText(int id, int index) const {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id)))
    return index >= 0 && index < c->count() ? W(c->itemText(index)) : std::wstring();
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id)))
    return index >= 0 && index < l->count() ? W(l->item(index)->text()) : std::wstring();
  if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id)))
    return index >= 0 && index < t->count() ? W(t->tabText(index)) : std::wstring();
  return {};
}
int CWnd::ComboGetCurSel(int id) const {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) {
    if (c->isEditable() && c->currentIndex() >= 0 &&
        c->itemText(c->currentIndex()) != c->currentText())
      return -1;
    return c->currentIndex();
  }
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) return l->currentRow();
  if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id))) return t->currentIndex();
  return -1;
}
void CWnd::ComboSetCurSel(int id, int index) {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) {
    QSignalBlocker b(c);
    ProgramText byProgram(c);
    c->setCurrentIndex(index);
  } else if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) {
    QSignalBlocker b(l);
    l->setCurrentRow(index);
  } else if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id))) {
    QSignalBlocker b(t);
    t->setCurrentIndex(index);
  }
}
int CWnd::ComboFindString(int id, const std::wstring& prefix) const {
  int n = ComboGetCount(id);
  QString p = Q(prefix);
  for (int i = 0; i < n; ++i)
    if (Q(ComboGetText(id, i)).startsWith(p, Qt::CaseInsensitive)) return i;
  return -1;
}
int CWnd::ComboFindStringExact(int id, const std::wstring& text) const {
  const int n = ComboGetCount(id);
  const QString t = Q(text);
  for (int i = 0; i < n; ++i)
    if (Q(ComboGetText(id, i)).compare(t, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
int CWnd::ComboInsertString(int id, int index, const std::wstring& text) {
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id))) {
    QSignalBlocker b(c);
    if (index < 0 || index > c->count()) index = c->count();
    const QString cur = c->currentText();
    ProgramText byProgram(c);
    c->insertItem(index, Q(text));
    if (c->isEditable()) c->setEditText(cur);
    return index;
  }
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id))) {
    QSignalBlocker b(l);
    if (index < 0 || index > l->count()) index = l->count();
    auto* item = new QListWidgetItem(Q(text));
    l->insertItem(index, item);
    return l->row(item);  // a sorted list box puts it at its sorted place
  }
  return -1;
}
std::vector<int> CWnd::ListGetSelItems(int id) const {
  std::vector<int> rows;
  if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id)))
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->isSelected()) rows.push_back(i);
  return rows;
}
void CWnd::ListSetSel(int id, int index, bool selected) {
  auto* l = qobject_cast<QListWidget*>(impl_->Item(id));
  if (!l || index < 0 || index >= l->count()) return;
  QSignalBlocker b(l);
  l->item(index)->setSelected(selected);
}
bool CWnd::ListDeleteString(int id, int index) {
  auto* l = qobject_cast<QListWidget*>(impl_->Item(id));
  if (!l || index < 0 || index >= l->count()) return false;
  QSignalBlocker b(l);
  delete l->takeItem(index);
  return true;
}
void CWnd::SetItemRange(int id, int low, int high) {
  if (auto* p = qobject_cast<QProgressBar*>(impl_->Item(id))) p->setRange(low, high);
}
void CWnd::SetItemPos(int id, int pos) {
  if (auto* p = qobject_cast<QProgressBar*>(impl_->Item(id))) p->setValue(pos);
}
int CWnd::GetItemPos(int id) const {
  auto* p = qobject_cast<QProgressBar*>(impl_->Item(id));
  return p ? p->value() : 0;
}

// ---- handlers ------------------------------------------------------------------------------

void CWnd::OnCommand(int id, std::function<void()> h) { impl_->commands[id] = std::move(h); }
void CWnd::OnChange(int id, std::function<void()> h) { impl_->changes[id] = std::move(h); }
void CWnd::SetMessageFilter(std::function<bool(const MSG&)> filter) {
  impl_->messageFilter = std::move(filter);
  if (QWidget* w = impl_->widget)
    w->setProperty("vlmMessageFilter", QVariant::fromValue<void*>(impl_.get()));
}
void CWnd::OnSelChange(int id, std::function<void()> h) { impl_->selChanges[id] = std::move(h); }
void CWnd::OnLinkClick(int id, std::function<void(const std::wstring&)> h) {
  impl_->links[id] = std::move(h);
}
bool CWnd::DispatchCommand(int id) {
  auto it = impl_->commands.find(id);
  if (it == impl_->commands.end() || !it->second) return false;
  auto h = it->second;  // the handler may replace itself
  h();
  return true;
}

void CWnd::ClickItem(int id) {
  TestStep step;
  QWidget* w = impl_->Item(id);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->isEnabled()) b->click();
  } else if (auto* p = dynamic_cast<PictureLabel*>(w)) {
    if (p->isEnabled() && p->clicked) p->clicked();
  }
}
// A field the user cannot type into is drawn on the window's colour, as the platform draws
// read-only fields; the toolkit's own style would leave it as white as an editable one.
static void SetEditReadOnly(QWidget* w, bool readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setReadOnly(readOnly);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
    m->setReadOnly(readOnly);
  else
    return;
  const QPalette standard = QApplication::palette(w);
  QPalette p = w->palette();  // keeps a text colour the program set
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Base, standard.color(g, readOnly ? QPalette::Window : QPalette::Base));
  w->setPalette(p);
}
void CWnd::SetItemReadOnly(int id, bool readOnly) { SetEditReadOnly(impl_->Item(id), readOnly); }
bool CWnd::IsItemReadOnly(int id) const {
  QWidget* w = impl_->Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->isReadOnly();
  return false;
}
void CWnd::OnFocusChange(int id, std::function<void(bool)> h) {
  impl_->focuses[id] = std::move(h);
}
void CWnd::MoveItemFocus(int id, bool gained) {
  TestStep step;
  QWidget* w = impl_->Item(id);
  if (!w || !w->isEnabled()) return;
  auto it = impl_->focuses.find(id);
  if (it != impl_->focuses.end() && it->second) it->second(gained);
}
void CWnd::SelectComboItem(int id, int index) {
  TestStep step;
  if (auto* c = qobject_cast<QComboBox*>(impl_->Item(id)))
    c->setCurrentIndex(index);
  else if (auto* l = qobject_cast<QListWidget*>(impl_->Item(id)))
    l->setCurrentRow(index);
  else if (auto* t = qobject_cast<QTabWidget*>(impl_->Item(id)))
    t->setCurrentIndex(index);
}
namespace {
// The characters a key press types into an edit, as the toolkit's edits decide it: printable
// text without Ctrl (Ctrl with Alt is AltGr). Editing keys carry control characters on X11
// (Backspace "\b", Delete "\x7f", Ctrl+A "\x01", Ctrl+V "\x16") and type none.
std::u32string TypedCharacters(const QKeyEvent* k) {
  const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
  if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier) ||
      (m & Qt::MetaModifier))
    return {};
  std::u32string typed;
  for (char32_t c : k->text().toStdU32String()) {
    if (!QChar::isPrint(c) && QChar::category(c) != QChar::Other_PrivateUse) return {};
    typed += c;
  }
  return typed;
}

class CharFilter : public QObject {
 public:
  CharFilter(QObject* parent, std::function<bool(wchar_t)> refuse)
      : QObject(parent), refuse_(std::move(refuse)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && refuse_) {
      // the filter judges characters only: every other key reaches the edit untouched
      const auto refuse = refuse_;  // a filter may replace itself
      for (char32_t c : TypedCharacters(static_cast<QKeyEvent*>(e)))
        if (refuse(wchar_t(c))) return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<bool(wchar_t)> refuse_;
};
}  // namespace

bool EscapeCancelsAround(const QWidget* w) {
  return w && !w->isWindow() && qobject_cast<const QDialog*>(w->window());
}

namespace {
class KeySwallow : public QObject {
 public:
  KeySwallow(QObject* parent, std::function<bool(unsigned)> swallow)
      : QObject(parent), swallow_(std::move(swallow)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // asked once per key press (a shortcut override before it is left alone)
    if (e->type() == QEvent::KeyPress) {
      int key = static_cast<QKeyEvent*>(e)->key();
      unsigned vk = key == Qt::Key_Escape                          ? 0x1B
                    : key == Qt::Key_Return || key == Qt::Key_Enter ? 0x0D
                                                                    : 0;
      // Escape inside a dialog cancels the dialog: a window within it does not keep it back
      if (vk == 0x1B && EscapeCancelsAround(static_cast<QWidget*>(parent()))) return false;
      if (vk && swallow_ && swallow_(vk)) {
        e->accept();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<bool(unsigned)> swallow_;
};
}  // namespace

void CWnd::SetKeySwallow(std::function<bool(unsigned virtualKey)> swallow) {
  QWidget* w = impl_->widget;
  if (!w) return;
  // the filter class has no meta-object, so findChildren<> would match every child
  for (QObject* child : w->children())
    if (auto* old = dynamic_cast<KeySwallow*>(child)) {
      w->removeEventFilter(old);
      old->deleteLater();
    }
  w->installEventFilter(new KeySwallow(w, std::move(swallow)));
}

void CWnd::SetItemCharFilter(int id, std::function<bool(wchar_t)> refuse) {
  QWidget* w = impl_->Item(id);
  if (!w) return;
  // the filter class has no meta-object, so findChildren<> would match every child
  for (QObject* child : w->children())
    if (auto* old = dynamic_cast<CharFilter*>(child)) {
      w->removeEventFilter(old);
      old->deleteLater();
    }
  w->installEventFilter(new CharFilter(w, std::move(refuse)));
}
void CWnd::TypeItemChar(int id, wchar_t ch) {
  TestStep step;
  if (QWidget* w = impl_->Item(id)) TypeCharacterAsWindowSystem(w, ch);
}

int ToolkitKeyOf(unsigned vk);  // Controls.cpp
void CWnd::PressItemKey(int id, unsigned vk) {
  TestStep step;
  QPointer<QWidget> w = impl_->Item(id);
  if (!w) return;
  QWidget* top = w->window();
  if (!top->isVisible()) top->show();
  if (QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
  w->setFocus(Qt::OtherFocusReason);
  int key = ToolkitKeyOf(vk);
  SendKeyAsWindowSystem(w, key, Qt::NoModifier, WindowSystemKeyText(key, Qt::NoModifier));
}

void CWnd::TypeItemText(int id, const std::wstring& text) {
  TestStep step;
  QWidget* w = impl_->Item(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    QString t = Q(text);
    const TypingLimit* limit = TypingLimitOf(e);
    const QValidator* check = limit ? limit->Inner() : e->validator();
    if (dynamic_cast<const LowerCaseValidator*>(check)) t = t.toLower();  // as typed
    if (limit && t.size() > limit->Limit()) t.truncate(limit->Limit());
    e->setText(t);
    emit e->textEdited(e->text());
  } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
    QString t = Q(text);
    if (const TypingLimit* limit = TypingLimitOf(c->lineEdit()); limit && t.size() > limit->Limit())
      t.truncate(limit->Limit());
    c->setEditText(t);
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
    pe->setPlainText(Q(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  }
}
void CWnd::ClickLink(int id) {
  TestStep step;
  auto* l = qobject_cast<QLabel*>(impl_->Item(id));
  if (!l) return;
  static const QRegularExpression re("href=\"([^\"]*)\"");
  auto m = re.match(l->text());
  if (m.hasMatch()) emit l->linkActivated(m.captured(1));
}

// ---- timers --------------------------------------------------------------------------------

void CWnd::SetTimer(int id, unsigned ms) {
  if (auto* scope = UiTestScope::Current()) {
    scope->SetTimer(this, id, ms);
    return;
  }
  EnsureUiApp();
  QTimer*& t = impl_->timers[id];
  if (!t) {
    t = new QTimer();
    QObject::connect(t, &QTimer::timeout, impl_->Guard([this, id] { OnTimer(id); }));
  }
  t->start(int(ms));
}
void CWnd::KillTimer(int id) {
  if (auto* scope = UiTestScope::Current()) scope->KillTimer(this, id);
  auto it = impl_->timers.find(id);
  if (it != impl_->timers.end()) {
    it->second->stop();
    it->second->deleteLater();
    impl_->timers.erase(it);
  }
}

// ---- own windows ---------------------------------------------------------------------------

bool CWnd::CreatePopup(int width, int height, CWnd* owner) {
  EnsureUiApp();
  impl_->Release();
  parent_ = owner;
  QWidget* ownerW = owner ? owner->impl_->widget.data() : nullptr;
  auto* w = new PaintWidget(this, ownerW,
                            Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  w->setFixedSize(width, height);
  w->setCursor(Qt::ArrowCursor);
  impl_->Adopt(w, true);
  return true;
}

void ReplacePlaceholder(CWnd::Impl& owner, int id, QWidget* place, QWidget* w) {
  w->setMinimumSize(place->minimumSize());
  w->setSizePolicy(place->sizePolicy());
  if (auto* lay = place->parentWidget()->layout()) {
    if (QLayoutItem* old = lay->replaceWidget(place, w, Qt::FindChildrenRecursively)) delete old;
  } else {
    w->setGeometry(place->geometry());
  }
  place->hide();
  place->deleteLater();
  owner.items[id] = w;
  w->setProperty(kControlIdProperty, id);
}

bool CWnd::SubclassDlgItem(int id, CWnd* parent) {
  QWidget* place = parent ? parent->impl_->Item(id) : nullptr;
  if (!place || !place->parentWidget()) return false;
  impl_->Release();
  parent_ = parent;
  auto* w = new PaintWidget(this, place->parentWidget());
  w->resize(place->size());
  ReplacePlaceholder(*parent->impl_, id, place, w);
  impl_->Adopt(w, false);  // the parent's window owns it
  return true;
}

namespace {
class ScrollHost : public QScrollArea {
 public:
  explicit ScrollHost(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);  // Fit sizes the window: at least its least size, else the area's
  }
  void Hold(QWidget* content) {
    setWidget(content);
    content->installEventFilter(this);
    connect(content, &QObject::destroyed, this, &QObject::deleteLater);
    Fit();
  }
  // Up to this size the area is as large as the least size of the window it holds (a sheet's
  // page widens the sheet as far as the screen allows); unset, it is as small as a scroll area.
  // What scrolls one way takes a scroll bar's room the other way, so that it scrolls only the
  // way it does not fit.
  QSize room;
  bool tabPage = false;  // a page of a tab control in a dialog: its room is the dialog's to set
  QSize minimumSizeHint() const override {
    QWidget* c = widget();
    if (!room.isValid() || !c) return QScrollArea::minimumSizeHint();
    QSize least = (c->layout() ? c->layout()->totalMinimumSize() : c->minimumSizeHint())
                      .expandedTo(c->minimumSize()) +
                  QSize(2 * frameWidth(), 2 * frameWidth());
    const QSize want = least;
    if (want.height() > room.height()) least.rwidth() += verticalScrollBar()->sizeHint().width();
    if (want.width() > room.width()) least.rheight() += horizontalScrollBar()->sizeHint().height();
    return least.boundedTo(room);
  }
  // as large as the window it holds when there is room: only a lack of room makes it scroll
  QSize sizeHint() const override {
    QWidget* c = widget();
    QSize s = c ? c->sizeHint() : QSize();
    if (!s.isValid()) return QScrollArea::sizeHint();
    if (c->layout()) s = s.expandedTo(c->layout()->totalMinimumSize());
    return s + QSize(2 * frameWidth(), 2 * frameWidth());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    Fit();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == widget()) {
      if (e->type() == QEvent::ShowToParent) show();
      if (e->type() == QEvent::HideToParent) hide();
      if (e->type() == QEvent::LayoutRequest) {  // its layout has been redone by now
        if (!widget()->isVisible() && widget()->layout()) ForgetSizes(widget()->layout());
        updateGeometry();  // the window's sizes count in the area's again
        TellHiddenPage();
        Fit();
      }
    }
    return QScrollArea::eventFilter(o, e);
  }

 private:
  // A hidden page of a tab control or sheet does not pass a change of its sizes on to the pages'
  // stack, which would keep the sizes the page had when it was hidden: the stack hears of it.
  void TellHiddenPage() {
    for (QWidget* p = parentWidget(); p && !p->isWindow() && p->isHidden(); p = p->parentWidget()) {
      p->updateGeometry();  // forgets the sizes kept for it
      QWidget* holder = p->parentWidget();
      if (holder && holder->layout()) holder->layout()->invalidate();
      if (holder && !holder->isHidden()) {
        holder->updateGeometry();
        break;
      }
    }
  }
  // The window fills the area, and is never smaller than its layout's least size at its width
  // (the toolkit's own resizing would give a layout with wrapped texts its preferred height).
  void Fit() {
    QWidget* c = widget();
    if (!c || fitting_) return;
    fitting_ = true;
    QLayout* l = c->layout();
    QSize least = (l ? l->totalMinimumSize() : c->minimumSizeHint()).expandedTo(c->minimumSize());
    auto heightAt = [&](int w) {
      return l && l->hasHeightForWidth() ? std::max(least.height(), l->totalMinimumHeightForWidth(w))
                                         : least.height();
    };
    QSize room = maximumViewportSize();
    int w = std::max(room.width(), least.width());
    int h = heightAt(w);
    if (h > room.height()) {  // the vertical scroll bar takes some of the width
      w = std::max(room.width() - verticalScrollBar()->sizeHint().width(), least.width());
      h = heightAt(w);
    }
    int bar = w > room.width() ? horizontalScrollBar()->sizeHint().height() : 0;
    h = std::max(h, room.height() - bar);
    c->resize(QSize(w, h).boundedTo(c->maximumSize()));
    fitting_ = false;
  }
  bool fitting_ = false;
};
}  // namespace

void SetScrollRoom(QWidget* w, QSize room) {
  QWidget* viewport = w ? w->parentWidget() : nullptr;
  if (auto* area = dynamic_cast<ScrollHost*>(viewport ? viewport->parentWidget() : nullptr)) {
    area->room = room;
    area->updateGeometry();
  }
}

void ScrollWhenCramped(QWidget* w) {
  QWidget* host = w ? w->parentWidget() : nullptr;
  if (!host || !host->layout() || qobject_cast<QScrollArea*>(host->parentWidget())) return;
  bool hidden = w->isHidden();
  auto* area = new ScrollHost(host);
  if (QLayoutItem* old = host->layout()->replaceWidget(w, area)) delete old;
  area->Hold(w);
  if (hidden) {
    w->hide();
    area->hide();
  }
}

bool CWnd::CreateChildInTab(CWnd* parent, int tabId, int index) {
  EnsureUiApp();
  auto* t = parent ? qobject_cast<QTabWidget*>(parent->impl_->Item(tabId)) : nullptr;
  QWidget* host = t ? t->widget(index) : nullptr;
  if (!host || !CreateChildInHost(parent, host)) return false;
  ScrollWhenCramped(impl_->widget);
  // in a dialog the tab control is as large as its largest page, as far as the screen allows
  // (SizeForScreen); in a view it takes the room its pane gives it
  if (t->window() == parent->impl_->widget.data() && qobject_cast<QDialog*>(t->window()))
    if (auto* area = dynamic_cast<ScrollHost*>(impl_->widget->parentWidget()->parentWidget()))
      area->tabPage = true;
  return true;
}

bool CWnd::CreateChildIn(CWnd* parent, int id) {
  EnsureUiApp();
  QWidget* host = parent ? (id ? parent->impl_->Item(id) : parent->impl_->widget.data()) : nullptr;
  return host && CreateChildInHost(parent, host);
}

bool CWnd::CreateChildInHost(CWnd* parent, QWidget* host) {
  impl_->Release();
  parent_ = parent;
  auto* w = new PaintWidget(this, host);
  if (!host->layout()) {
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
  }
  host->layout()->addWidget(w);
  impl_->Adopt(w, true);
  return true;
}

bool CWnd::CreateChildAt(CWnd* parent, int x, int y, int width, int height) {
  EnsureUiApp();
  QWidget* host = parent ? parent->impl_->widget.data() : nullptr;
  if (!host) return false;
  impl_->Release();
  parent_ = parent;
  auto* w = new PaintWidget(this, host);
  w->setMouseTracking(true);
  w->setGeometry(x, y, width, height);
  w->show();
  impl_->Adopt(w, true);
  return true;
}
void CWnd::MoveWindow(int x, int y, int width, int height) {
  if (QWidget* w = impl_->widget) w->setGeometry(x, y, width, height);
}
CRect CWnd::GetWindowRect() const {
  QWidget* w = impl_->widget;
  if (!w) return {};
  QRect g = w->geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// ---- building from templates ---------------------------------------------------------------

static bool IsField(Ctl k) {
  switch (k) {
    case Ctl::Edit:
    case Ctl::Password:
    case Ctl::Number:
    case Ctl::Combo:
    case Ctl::DropList:
    case Ctl::Date:
    case Ctl::Time:
    case Ctl::MultiEdit:
    case Ctl::ListBox:
    case Ctl::Progress: return true;
    default: return false;
  }
}
static bool IsButton(Ctl k) { return k == Ctl::Button || k == Ctl::DefButton; }
static bool IsChoice(Ctl k) { return k == Ctl::Check || k == Ctl::Radio; }
static bool IsListLike(Ctl k) {
  return k == Ctl::ListBox || k == Ctl::ReportList || k == Ctl::Tree || k == Ctl::MultiEdit ||
         k == Ctl::TextView;
}
static bool Stretches(const CtlDef& c) {
  return (c.hints & kStretch) || c.kind == Ctl::ReportList || c.kind == Ctl::Tree ||
         c.kind == Ctl::TextView ||
         c.kind == Ctl::Tab || (c.kind == Ctl::MultiEdit && c.height == 0);
}

namespace {
// Between the controls of one row and between the buttons of a button row.
constexpr int kRowSpacing = 6;

// Ctrl+PgDn and Ctrl+PgUp change the tab of a tab control wherever the focus is in the window
// that holds it (an edit, a combo or a list on a page would take the keys or not pass them on).
// Ctrl+Tab is left to the frame, which switches its child windows with it.
class TabKeys : public QObject {
 public:
  TabKeys(QTabWidget* tabs, QWidget* region) : QObject(tabs), tabs_(tabs), region_(region) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() != Qt::ControlModifier) return false;
    if (k->key() != Qt::Key_PageDown && k->key() != Qt::Key_PageUp) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !region_ || !tabs_ || !tabs_->isVisible() || tabs_->count() < 2) return false;
    if (w != region_ && !region_->isAncestorOf(w)) return false;
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // a key, not a shortcut elsewhere
      return true;
    }
    const int n = tabs_->count(), step = k->key() == Qt::Key_PageDown ? 1 : -1;
    tabs_->setCurrentIndex(((tabs_->currentIndex() + step) % n + n) % n);
    return true;
  }

 private:
  QPointer<QTabWidget> tabs_;
  QPointer<QWidget> region_;
};

// A row of controls that ends in a wrapped text at its right edge (a counter): the text keeps
// to one line while the controls before it can narrow to their least widths, and wraps only
// when even those leave it too little.
class EndTextRow : public QLayout {
 public:
  EndTextRow(QLayout* rest, QLabel* text) : rest_(rest), text_(new QWidgetItem(text)) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(kRowSpacing);
    addChildLayout(rest);
    addChildWidget(text);
  }
  ~EndTextRow() override {
    delete rest_;
    delete text_;
  }
  void addItem(QLayoutItem* item) override { delete item; }  // the two are fixed
  int count() const override { return (rest_ ? 1 : 0) + (text_ ? 1 : 0); }
  QLayoutItem* itemAt(int i) const override {
    QLayoutItem* items[] = {rest_ ? rest_ : text_, rest_ ? text_ : nullptr};
    return i >= 0 && i < 2 ? items[i] : nullptr;
  }
  QLayoutItem* takeAt(int i) override {
    QLayoutItem*& item = i == 0 && rest_ ? rest_ : text_;
    QLayoutItem* taken = i >= 0 && i < count() ? item : nullptr;
    if (taken) item = nullptr;
    return taken;
  }
  Qt::Orientations expandingDirections() const override {
    return rest_ ? rest_->expandingDirections() : Qt::Orientations();
  }
  QSize sizeHint() const override { return Sum(RestHint(), OneLine()); }
  QSize minimumSize() const override {
    return Sum(rest_ ? rest_->minimumSize() : QSize(), text_ ? text_->minimumSize() : QSize());
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const int textWidth = TextWidth(width);
    int h = text_ ? text_->heightForWidth(textWidth) : 0;
    if (rest_)
      h = std::max(h, rest_->hasHeightForWidth()
                          ? rest_->heightForWidth(width - textWidth - spacing())
                          : rest_->sizeHint().height());
    return h;
  }
  void setGeometry(const QRect& r) override {
    QLayout::setGeometry(r);
    const int textWidth = TextWidth(r.width());
    if (rest_) rest_->setGeometry({r.x(), r.y(), r.width() - textWidth - spacing(), r.height()});
    if (text_) text_->setGeometry({r.right() + 1 - textWidth, r.y(), textWidth, r.height()});
  }

 private:
  QSize RestHint() const { return rest_ ? rest_->sizeHint() : QSize(); }
  QSize OneLine() const {
    auto* l = text_ ? static_cast<QLabel*>(text_->widget()) : nullptr;
    if (!l || l->isHidden()) return {};
    const QMargins m = l->contentsMargins();
    const QSize line = l->fontMetrics().size(0, l->text());
    return {line.width() + m.left() + m.right() + 2 * l->margin(),
            line.height() + m.top() + m.bottom() + 2 * l->margin()};
  }
  QSize Sum(QSize a, QSize b) const {
    return {a.width() + spacing() + b.width(), std::max(a.height(), b.height())};
  }
  // The text's width in a row of this width: one line while the rest can narrow for it.
  int TextWidth(int width) const {
    if (!text_ || text_->isEmpty()) return 0;
    const int room = width - spacing() - (rest_ ? rest_->minimumSize().width() : 0);
    return std::max(std::min(OneLine().width(), room), text_->minimumSize().width());
  }
  QLayoutItem* rest_;
  QLayoutItem* text_;
};

struct Builder {
  CWnd::Impl* impl;
  CWnd* owner;
  QFontMetrics fm{QApplication::font()};
  QButtonGroup* radioGroup = nullptr;
  bool anyStretch = false;
  bool keepsWidth = false;  // a control of fixed width that the group box around it keeps
  QGridLayout* checkGrid = nullptr;  // the rows of check boxes being laid out, if any
  int closingRow = -1;  // a view's closing row of buttons, in its own grid
  QHBoxLayout* listRow = nullptr;  // the row a list starts, while buttons may join it
  int checkRow = 0;
  // The label columns of the page. Grids that lie under one another (the page's own, its group
  // boxes, theirs) share one column of labels, so their fields start at one x; a group box
  // beside another starts a column of its own. inset: how far the grid's labels start right
  // of the column's left edge.
  struct LabelGrid {
    QGridLayout* grid;
    int column, inset;
    std::vector<QLabel*> labels;
  };
  std::vector<LabelGrid> labelGrids;
  int columns = 0;
  // Labels inside the rows of label and field (a second pair on the row): the k-th of each row
  // of one grid starts at one x, and the fields after them too.
  std::map<QHBoxLayout*, int> fieldRows;  // each row of label and field: its inner labels so far
  std::map<std::pair<QGridLayout*, int>, std::vector<std::pair<QHBoxLayout*, QLabel*>>> innerLabels;
  // Long fields beside the labels of a column (names, hosts, paths, lists), which end at one
  // right edge; short ones (numbers, units, dates) keep their width.
  struct ColumnField {
    int column, inset;
    QWidget* field;
    QHBoxLayout* row;
    bool stretches;  // no width of its own: it takes the column's width
    QGridLayout* grid = nullptr;
  };
  std::vector<ColumnField> longFields;
  // Long fields with a second label and field after them on their row: they take the column's
  // width where their own grid holds one of its long fields and the column's fields have widths
  // of their own; elsewhere (beside a port, where the column stretches) they keep theirs.
  std::vector<ColumnField> pairedLongFields;
  // Short fields beside the labels of one grid (numbers, counts, codes), but for one that a unit
  // field follows: those of about one width take one width; a much shorter one keeps its own.
  // A second label and field after one move with it, as they do with the row's other fields.
  struct ShortField {
    QGridLayout* grid;
    int chars;
    QWidget* field;
  };
  std::vector<ShortField> shortFields;
  // Rows that start with a check box or radio button and hold a field after it: what follows
  // the button starts at one x per column.
  struct ChoiceRow {
    int column, inset;
    QWidget* choice;
  };
  std::vector<ChoiceRow> choiceRows;
  LabelGrid& GridEntry(QGridLayout* grid) {
    for (auto& g : labelGrids)
      if (g.grid == grid) return g;
    labelGrids.push_back({grid, columns++, 0, {}});
    return labelGrids.back();
  }
  // A label wider than this wraps instead of pushing its column's fields away.
  int WidestLabel() const { return Chars(32); }
  void AlignLabelColumns() {
    std::map<int, int> edge;  // per column: where its labels end, from its left edge
    for (auto& g : labelGrids)
      for (QLabel* l : g.labels)
        edge[g.column] = std::max(edge[g.column],
                                  g.inset + std::min(l->sizeHint().width(), WidestLabel()));
    AlignChoiceRows();
    AlignLongFields();
    ShareColumnWidths();
    for (auto& g : labelGrids) {
      if (g.labels.empty()) continue;
      int width = edge[g.column] - g.inset;
      g.grid->setColumnMinimumWidth(0, width);
      // the column keeps its width when a label is hidden; a wider label wraps in it
      for (QLabel* l : g.labels)
        if (l->sizeHint().width() > width) {
          l->setWordWrap(true);
          l->setFixedWidth(width);
        }
    }
  }

  int Chars(int n) const { return fm.averageCharWidth() * n + 12; }

  static int NaturalWidth(QWidget* w) {
    return std::min(std::max(w->sizeHint().width(), w->minimumWidth()), w->maximumWidth());
  }

  // What follows a check box or radio button on its row starts at one x per column, right of
  // the widest such button. (Not at the labelled fields: a button narrower than the labels
  // would push its row's field and what follows it out of the page.)
  void AlignChoiceRows() {
    std::map<int, int> edge;  // per column: where the buttons end, from its left edge
    for (auto& r : choiceRows)
      edge[r.column] = std::max(edge[r.column], r.inset + NaturalWidth(r.choice));
    for (auto& r : choiceRows) r.choice->setMinimumWidth(edge[r.column] - r.inset);
  }

  // The long fields of a column end at one right edge: the furthest any of them reaches, or,
  // when one of them has no width of its own, the column's right edge less the widest of what
  // follows a field on its row. What follows a field moves with that edge.
  void AlignLongFields() {
    auto after = [](const ColumnField& f) {  // the width of what follows the field
      int w = 0;
      bool past = false;
      for (int n = 0; n < f.row->count(); ++n) {
        QWidget* it = f.row->itemAt(n)->widget();
        if (it == f.field) past = true;
        else if (past && it && !it->isHidden()) w += NaturalWidth(it) + f.row->spacing();
      }
      return w;
    };
    std::map<int, int> widest, inset, trailing;
    std::set<int> stretching;
    for (auto& f : longFields) {
      widest[f.column] = std::max(widest[f.column], NaturalWidth(f.field));
      inset[f.column] = std::max(inset[f.column], f.inset);
      trailing[f.column] = std::max(trailing[f.column], after(f));
      if (f.stretches) stretching.insert(f.column);
    }
    std::erase_if(pairedLongFields, [&](const ColumnField& f) {
      return stretching.count(f.column) ||
             std::none_of(longFields.begin(), longFields.end(),
                          [&](const ColumnField& l) { return l.grid == f.grid; });
    });
    for (auto& f : pairedLongFields)
      widest[f.column] = std::max(widest[f.column], NaturalWidth(f.field));
    for (auto& f : pairedLongFields) f.field->setMinimumWidth(widest[f.column]);
    for (auto& f : longFields) {
      int w = widest[f.column];
      f.field->setMinimumWidth(w);
      f.field->setMaximumWidth(std::max(f.field->maximumWidth(), w));
      if (!stretching.count(f.column)) continue;
      // the field takes what its row leaves, and each row keeps clear of the right margins of
      // the group boxes under the page and of the widest trailing control
      f.field->setMaximumWidth(QWIDGETSIZE_MAX);
      for (int n = 0; n < f.row->count(); ++n)
        f.row->setStretch(n, f.row->itemAt(n)->widget() == f.field ? 1 : 0);
      f.row->setContentsMargins(
          0, 0, inset[f.column] - f.inset + trailing[f.column] - after(f), 0);
    }
  }

  // The fields of one column take one width, the widest any of them would like, also when a
  // typing limit or a combo's items change that later. A field keeps its least width, so a
  // cramped row still narrows it.
  void ShareWidth(const std::vector<QWidget*>& fields) {
    std::vector<QWidget*> peers;
    for (QWidget* f : fields)
      if (dynamic_cast<WidthPeer*>(f)) peers.push_back(f);
    if (peers.size() < 2) return;
    auto* shared = new SharedWidth(impl->widget);
    for (QWidget* f : peers) {
      auto* p = dynamic_cast<WidthPeer*>(f);
      p->cap = f->maximumWidth();
      p->shared = shared;
      shared->fields.emplace_back(f);
      f->setMaximumWidth(QWIDGETSIZE_MAX);  // its row's end takes what it leaves
      f->updateGeometry();
    }
  }
  void ShareColumnWidths() {
    std::map<int, std::vector<QWidget*>> longOnes;
    for (auto& f : longFields) longOnes[f.column].push_back(f.field);
    for (auto& f : pairedLongFields) longOnes[f.column].push_back(f.field);
    for (auto& [column, fields] : longOnes) ShareWidth(fields);
    // per grid, from the shortest: a field up to twice as wide joins the shorter ones
    std::map<QGridLayout*, std::vector<ShortField>> grids;
    for (auto& f : shortFields) grids[f.grid].push_back(f);
    for (auto& [grid, fields] : grids) {
      std::stable_sort(fields.begin(), fields.end(),
                       [](const ShortField& a, const ShortField& b) { return a.chars < b.chars; });
      for (size_t k = 0; k < fields.size();) {
        std::vector<QWidget*> alike;
        size_t j = k;
        for (; j < fields.size() && fields[j].chars <= 2 * fields[k].chars; ++j)
          alike.push_back(fields[j].field);
        ShareWidth(alike);
        k = j;
      }
    }
  }

  // Moves each inner label right by what the row before it lacks of the widest such row, and
  // widens the labels to the widest, so both the labels and their fields line up.
  void AlignInnerLabels() {
    for (auto& [key, rows] : innerLabels) {
      if (rows.size() < 2) continue;
      std::vector<int> before;
      bool fixed = true;
      for (auto& [box, label] : rows) {
        int x = 0;
        for (int n = 0; n < box->count(); ++n) {
          QLayoutItem* it = box->itemAt(n);
          if (it->widget() == label) break;
          if (!it->widget() || box->stretch(n) > 0) fixed = false;
          else if (!it->widget()->isHidden()) x += NaturalWidth(it->widget()) + box->spacing();
        }
        before.push_back(x);
      }
      if (!fixed) continue;  // a row that stretches before its label has no fixed place
      int at = *std::max_element(before.begin(), before.end());
      int widest = 0;
      for (auto& row : rows) widest = std::max(widest, row.second->sizeHint().width());
      for (size_t r = 0; r < rows.size(); ++r) {
        QLabel* l = rows[r].second;
        l->setContentsMargins(at - before[r], 0, 0, 0);
        l->setMinimumWidth(at - before[r] + widest);
      }
    }
  }

  QWidget* Make(const CtlDef& c, QWidget* parent) {
    QWidget* w = nullptr;
    QString text = Q(c.text);
    int id = c.id;
    auto guard = [&](auto fn) { return impl->Guard(fn); };
    CWnd::Impl* im = impl;
    CWnd* ow = owner;
    // a choice runs from one group mark to the next, whatever lies between its buttons
    if (c.hints & kGroupStart) radioGroup = nullptr;
    QWidget* item = nullptr;  // the control's own widget, when w only holds it
    switch (c.kind) {
      case Ctl::Text: {
        auto* l = new QLabel(text, parent);
        if (c.hints & kWrap) {
          l->setWordWrap(true);
          l->setText(KeepPairsWhole(text));
        }
        if (c.hints & kCenter) l->setAlignment(Qt::AlignCenter);
        if ((c.hints & kFixedWidth) && c.width) l->setMinimumWidth(Chars(c.width));
        if (c.hints & (kBold | kLarge)) {
          QFont f = l->font();
          f.setBold(c.hints & kBold);
          if (c.hints & kLarge) f.setPointSizeF(f.pointSizeF() * 1.35);
          l->setFont(f);
        }
        w = l;
        break;
      }
      case Ctl::Link: {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->setOpenExternalLinks(false);
        QObject::connect(l, &QLabel::linkActivated, guard([im, id](const QString& href) {
                           auto it = im->links.find(id);
                           if (it != im->links.end() && it->second) it->second(W(href));
                         }));
        w = l;
        break;
      }
      case Ctl::Edit:
      case Ctl::Password:
      case Ctl::Number: {
        auto* e = new FieldEdit(text, parent);
        if (c.kind == Ctl::Password) e->setEchoMode(QLineEdit::Password);
        if (c.kind == Ctl::Number)
          e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        if (c.hints & kReadOnly) SetEditReadOnly(e, true);
        if (c.hints & kLowerCase) e->setValidator(new LowerCaseValidator(e));
        e->setMinimumWidth(Chars(c.width ? c.width : (c.kind == Ctl::Number ? 8 : 28)));
        if (c.width) e->setMaximumWidth(Chars(c.width) + 24);
        QObject::connect(e, &QLineEdit::textChanged, guard([im, id](const QString&) {
                           auto it = im->changes.find(id);
                           if (it != im->changes.end() && it->second) it->second();
                         }));
        e->installEventFilter(new FocusWatch(e, guard([im, id](bool gained) {
                                auto it = im->focuses.find(id);
                                if (it != im->focuses.end() && it->second) it->second(gained);
                              })));
        w = e;
        break;
      }
      case Ctl::MultiEdit: {
        auto* e = new QPlainTextEdit(text, parent);
        if (c.hints & kReadOnly) SetEditReadOnly(e, true);
        if (c.hints & kVScroll) e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // a box that takes the spare height has its lines as its least height
        if (c.height) {
          int h = std::max(fm.lineSpacing() * c.height + 12, e->minimumSizeHint().height());
          if (c.hints & kStretch) e->setMinimumHeight(h);
          else e->setFixedHeight(h);
        }
        e->setMinimumWidth(Chars(c.width ? c.width : 40));
        QObject::connect(e, &QPlainTextEdit::textChanged, guard([im, id] {
                           auto it = im->changes.find(id);
                           if (it != im->changes.end() && it->second) it->second();
                         }));
        w = e;
        break;
      }
      case Ctl::Check:
      case Ctl::Radio: {
        QAbstractButton* b;
        if (c.kind == Ctl::Check)
          b = new QCheckBox(text, parent);
        else {
          b = new QRadioButton(text, parent);
          if (!radioGroup) radioGroup = new QButtonGroup(parent);
          radioGroup->addButton(b);
        }
        QObject::connect(b, &QAbstractButton::clicked,
                         guard([ow, id](bool) { ow->DispatchCommand(id); }));
        w = b;
        break;
      }
      case Ctl::Button:
      case Ctl::DefButton: {
        auto* b = new PushButton(text, parent);
        b->setAutoDefault(false);
        if (c.kind == Ctl::DefButton || id == IDOK) b->setDefault(true);
        // never below what the caption needs, or a squeezed row clips it
        b->preferred = std::max(Chars(10), fm.horizontalAdvance(text) + 24);
        b->setMinimumWidth(b->minimumSizeHint().width());
        if (c.width) b->setMinimumWidth(Chars(c.width));
        QObject::connect(b, &QAbstractButton::clicked,
                         guard([ow, id](bool) { ow->DispatchCommand(id); }));
        w = b;
        break;
      }
      case Ctl::Combo:
      case Ctl::DropList: {
        auto* cb = new FieldCombo(parent);
        cb->setEditable(c.kind == Ctl::Combo);
        if (c.hints & kSorted) cb->setInsertPolicy(QComboBox::InsertAlphabetically);
        cb->setMinimumWidth(Chars(c.width ? c.width : 24));
        if (cb->isEditable()) {
          cb->lineEdit()->setText(text);
          QObject::connect(cb->lineEdit(), &QLineEdit::textEdited,
                           guard([im, id](const QString&) {
                             auto it = im->changes.find(id);
                             if (it != im->changes.end() && it->second) it->second();
                           }));
        }
        QObject::connect(cb, &QComboBox::activated, guard([im, id](int) {
                           auto it = im->selChanges.find(id);
                           if (it != im->selChanges.end() && it->second) it->second();
                         }));
        QObject::connect(cb, &QComboBox::currentIndexChanged, guard([im, id, cb](int) {
                           // a programmatic change (a test's choice) counts as the user's choice
                           if (!cb->view()->isVisible()) {
                             auto it = im->selChanges.find(id);
                             if (it != im->selChanges.end() && it->second) it->second();
                           }
                         }));
        w = cb;
        break;
      }
      case Ctl::ListBox: {
        auto* l = new QListWidget(parent);
        if (c.hints & kSorted) l->setSortingEnabled(true);
        if (c.hints & kMultiSelect) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumWidth(Chars(c.width ? c.width : 24));
        // a list that takes the spare height has its lines as its least height
        if (c.height && (c.hints & kStretch))
          l->setMinimumHeight(fm.lineSpacing() * c.height + 8);
        else if (c.height)
          l->setFixedHeight(fm.lineSpacing() * c.height + 8);
        QObject::connect(l, &QListWidget::currentRowChanged, guard([im, id](int) {
                           auto it = im->selChanges.find(id);
                           if (it != im->selChanges.end() && it->second) it->second();
                         }));
        w = l;
        break;
      }
      case Ctl::ReportList: w = MakeReportList(c, parent); break;
      case Ctl::Tree:
        w = MakeTree(c, parent);
        if (c.hints & kFixedWidth) keepsWidth = true;
        break;
      case Ctl::Date:
      case Ctl::Time: {
        auto* d = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
        d->setCalendarPopup(c.kind == Ctl::Date);
        d->setDisplayFormat(c.kind == Ctl::Date ? "yyyy/MM/dd" : "HH:mm:ss");
        d->setMinimumWidth(d->sizeHint().width());  // the whole date or time shows
        if (c.kind == Ctl::Date) {
          // One notification per date the user commits (a pick, a step, a completed field),
          // not one per typed digit; dates the program sets are not reported.
          d->setKeyboardTracking(false);
          d->setProperty("vlmLastDate", d->date());
          QObject::connect(d, &QDateTimeEdit::dateChanged, guard([im, d, id](const QDate& date) {
                             if (d->property("vlmLastDate").toDate() == date) return;
                             d->setProperty("vlmLastDate", date);
                             auto it = im->changes.find(id);
                             if (it != im->changes.end() && it->second) it->second();
                           }));
        } else {
          QObject::connect(d, &QDateTimeEdit::dateTimeChanged,
                           guard([im, id](const QDateTime&) {
                             auto it = im->changes.find(id);
                             if (it != im->changes.end() && it->second) it->second();
                           }));
        }
        w = d;
        break;
      }
      case Ctl::Picture:
      case Ctl::Custom: {
        auto* p = new PictureLabel(parent);
        p->setAlignment(Qt::AlignCenter);
        if (c.kind == Ctl::Picture) {
          std::weak_ptr<bool> alive = im->alive;
          p->clicked = [alive, ow, id] {
            auto a = alive.lock();
            return a && *a && ow->DispatchCommand(id);
          };
        }
        if (c.width && c.height)
          p->setFixedSize(c.width, c.height);
        else if (c.width || c.height)
          p->setMinimumSize(c.width, c.height);
        w = p;
        break;
      }
      case Ctl::Progress: {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        p->setMinimumWidth(Chars(c.width ? c.width : 30));
        w = p;
        break;
      }
      case Ctl::Tab: {
        // the tabs stack in rows, as a sheet's do, over the pages of a tab widget
        auto* holder = new QWidget(parent);
        auto* lay = new QVBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* rows = new TabRows(holder);
        rows->Flow();
        auto* t = new RowTabWidget(rows, holder);
        lay->addWidget(rows);
        lay->addWidget(t, 1);
        new TabKeys(t, im->widget ? im->widget.data() : parent);
        QObject::connect(t, &QTabWidget::currentChanged, guard([im, id](int) {
                           auto it = im->selChanges.find(id);
                           if (it != im->selChanges.end() && it->second) it->second();
                         }));
        w = holder;
        item = t;
        break;
      }
      case Ctl::TextView: w = MakeTextViewWidget(c, parent); break;
      case Ctl::Placeholder: {
        w = new QWidget(parent);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        if (c.width || c.height) w->setMinimumSize(c.width, c.height);
        break;
      }
      case Ctl::Group:
      case Ctl::EndGroup: break;
    }
    if (!w) return nullptr;
    if (c.hints & kDisabled) w->setEnabled(false);
    if (c.hints & kHidden) w->setVisible(false);
    if (id != IDC_STATIC) {
      QWidget* control = item ? item : w;
      impl->items[id] = control;
      control->setProperty(kControlIdProperty, id);  // lets a driver outside the layer find it
    }
    return w;
  }

  QWidget* MakeReportList(const CtlDef& c, QWidget* parent);
  QWidget* MakeTree(const CtlDef& c, QWidget* parent);

  // Lays out controls [i, end) into grid; returns the index after the last one used.
  size_t Fill(const std::vector<CtlDef>& cs, size_t i, QWidget* parent, QGridLayout* grid) {
    int row = grid->rowCount();
    if (row == 1 && !grid->itemAtPosition(0, 0) && !grid->itemAtPosition(0, 1)) row = 0;
    QHBoxLayout* lastRow = nullptr;
    while (i < cs.size()) {
      const CtlDef& c = cs[i];
      if (c.kind == Ctl::EndGroup) return i + 1;
      if (c.kind == Ctl::Group) {
        if (c.hints & kGroupStart) radioGroup = nullptr;
        auto* g = new QGroupBox(Q(c.text), parent);
        if (c.id != IDC_STATIC) {
          impl->items[c.id] = g;
          g->setProperty(kControlIdProperty, c.id);
        }
        auto* gg = new QGridLayout(g);
        gg->setColumnStretch(1, 1);
        gg->setHorizontalSpacing(10);
        {
          // a group under the previous row shares the page's label column; one beside
          // another group starts a column of its own
          bool beside = (c.hints & kSameRow) && lastRow;
          int outerColumn = GridEntry(grid).column, outerInset = GridEntry(grid).inset;
          int inset = g->contentsMargins().left() + gg->contentsMargins().left();
          labelGrids.push_back(
              {gg, beside ? columns++ : outerColumn, beside ? inset : outerInset + inset, {}});
        }
        bool outerStretch = anyStretch, outerKeeps = keepsWidth;
        anyStretch = keepsWidth = false;
        checkGrid = nullptr;
        i = Fill(cs, i + 1, g, gg);
        bool grows = anyStretch;  // a group grows only when a control in it does
        if (!grows) PackToTop(gg);  // beside a taller group its rows stay together
        anyStretch = outerStretch || grows;
        // beside another, a group holding a control of fixed width keeps its own width
        const int widthStretch = keepsWidth ? 0 : 1;
        keepsWidth = outerKeeps || keepsWidth;
        if (c.hints & kHidden) g->setVisible(false);
        checkGrid = nullptr;
        if ((c.hints & kSameRow) && lastRow) {
          lastRow->addWidget(g, widthStretch);
        } else {
          lastRow = new QHBoxLayout;
          lastRow->setSpacing(kRowSpacing);  // group boxes beside one another do not touch
          lastRow->addWidget(g, widthStretch);
          if (grows) grid->setRowStretch(row, 1);
          grid->addLayout(lastRow, row++, 0, 1, 2);
        }
        continue;
      }
      // Rows of check boxes and radio buttons share one grid, so that their columns line up.
      if (IsChoice(c.kind) && !(c.hints & kSameRow)) {
        size_t j = i + 1;
        while (j < cs.size() && (cs[j].hints & kSameRow) && IsChoice(cs[j].kind)) ++j;
        bool rowEnds = j == cs.size() || !(cs[j].hints & kSameRow);
        if (rowEnds && (j - i > 1 || checkGrid)) {
          if (!checkGrid) {
            checkGrid = new QGridLayout;
            checkGrid->setHorizontalSpacing(16);
            checkGrid->setVerticalSpacing(grid->verticalSpacing());
            auto* holder = new QHBoxLayout;
            holder->addLayout(checkGrid);
            holder->addStretch(1);
            grid->addLayout(holder, row++, 0, 1, 2);
            checkRow = 0;
          }
          for (size_t k = i; k < j; ++k)
            if (QWidget* w = Make(cs[k], parent)) checkGrid->addWidget(w, checkRow, int(k - i));
          ++checkRow;
          lastRow = nullptr;
          i = j;
          continue;
        }
      }
      checkGrid = nullptr;
      if ((c.hints & kSameRow) && lastRow && lastRow == listRow && IsButton(c.kind)) {
        // the buttons beside a list stand in a column at its top
        auto* column = new QVBoxLayout;
        column->setSpacing(kRowSpacing);
        for (; i < cs.size() && (cs[i].hints & kSameRow) && IsButton(cs[i].kind); ++i)
          if (QWidget* w = Make(cs[i], parent)) column->addWidget(w);
        column->addStretch(1);
        lastRow->setSpacing(kRowSpacing);
        lastRow->insertLayout(lastRow->count() - (HasTrailingStretch(lastRow) ? 1 : 0), column);
        continue;
      }
      if ((c.hints & kSameRow) && lastRow) {
        QWidget* w = Make(c, parent);
        lastRow->setSpacing(kRowSpacing);  // the grid's two spacings leave nested rows at none
        auto* label = qobject_cast<QLabel*>(w);
        if (label && c.kind == Ctl::Text && (c.hints & kRight)) {
          // a text marked to the right ends the row at its right edge (a counter)
          label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
          if (!HasTrailingStretch(lastRow)) lastRow->addStretch(1);
          const int at = grid->indexOf(lastRow);
          if ((c.hints & kWrap) && at >= 0) {
            int r, col, rows, cols;
            grid->getItemPosition(at, &r, &col, &rows, &cols);
            grid->takeAt(at);
            grid->addLayout(new EndTextRow(lastRow, label), r, col, rows, cols);
          } else {
            lastRow->addWidget(label);
          }
        } else if (w) {
          lastRow->insertWidget(lastRow->count() - (HasTrailingStretch(lastRow) ? 1 : 0), w);
        }
        auto held = fieldRows.find(lastRow);
        if (label && c.kind == Ctl::Text && held != fieldRows.end() && i + 1 < cs.size() &&
            (cs[i + 1].hints & kSameRow) && IsField(cs[i + 1].kind))
          innerLabels[{grid, held->second++}].push_back({lastRow, label});
        ++i;
        continue;
      }
      if (c.kind == Ctl::Text && !(c.hints & kNoLabelColumn) && i + 1 < cs.size() &&
          IsField(cs[i + 1].kind) && !(cs[i + 1].hints & kSameRow)) {
        QWidget* label = Make(c, parent);
        QWidget* field = Make(cs[i + 1], parent);
        lastRow = new QHBoxLayout;
        // a field that takes the spare height takes the row's width too
        bool grows = Stretches(cs[i + 1]);
        bool sized = cs[i + 1].width && !grows;
        lastRow->addWidget(field, sized ? 0 : 1);
        if (sized) lastRow->addStretch(1);
        if (field && IsLongField(cs[i + 1]) && !FieldFollows(cs, i + 2)) {
          const LabelGrid& g = GridEntry(grid);
          longFields.push_back({g.column, g.inset, field, lastRow, !sized, grid});
        } else if (field && sized && IsLongField(cs[i + 1]) && i + 2 < cs.size() &&
                   (cs[i + 2].hints & kSameRow) && cs[i + 2].kind == Ctl::Text) {
          const LabelGrid& g = GridEntry(grid);
          pairedLongFields.push_back({g.column, g.inset, field, lastRow, false, grid});
        } else if (field && sized && IsShortField(cs[i + 1]) &&
                   !(i + 2 < cs.size() && (cs[i + 2].hints & kSameRow) &&
                     IsField(cs[i + 2].kind))) {
          shortFields.push_back({grid, cs[i + 1].width, field});
        }
        if (grows) {
          grid->setRowStretch(row, 1);
          anyStretch = true;
        }
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (auto* l = qobject_cast<QLabel*>(label)) {
          l->setBuddy(field);
          GridEntry(grid).labels.push_back(l);
        }
        grid->addLayout(lastRow, row++, 1);
        fieldRows[lastRow] = 0;
        i += 2;
        continue;
      }
      if (IsButton(c.kind)) {
        auto* box = new QHBoxLayout;
        box->setSpacing(kRowSpacing);
        size_t j = i;
        bool dialogButtons = false;
        while (j < cs.size() && IsButton(cs[j].kind)) {
          if (cs[j].id == IDOK || cs[j].id == IDCANCEL) dialogButtons = true;
          ++j;
        }
        // a later button marked kRight starts the row's right-aligned part
        size_t split = j;
        if (!dialogButtons && !(c.hints & kRight))
          for (size_t k = i + 1; k < j && split == j; ++k)
            if (cs[k].hints & kRight) split = k;
        // A row of buttons that acts on what stands above it (a list, or the fields of its page
        // or group box, when nothing but a group box or the end follows) sits at the right; a
        // row that heads the controls after it (Browse and Clear above a picture) stays at
        // the left. So pages alike place their rows alike, wherever a row lies.
        bool underList = false;  // a list on the row above (with its own buttons beside it)
        for (size_t k = i; k > 0 && !underList;) {
          underList = IsListLike(cs[--k].kind);
          if (!(cs[k].hints & kSameRow)) break;
        }
        bool closes = j == cs.size() || cs[j].kind == Ctl::EndGroup || cs[j].kind == Ctl::Group;
        bool right = split == j &&
                     (dialogButtons || (c.hints & kRight) || underList || closes);
        if (right) box->addStretch(1);
        for (size_t k = i; k < j; ++k) {
          if (k == split) box->addStretch(1);
          if (QWidget* w = Make(cs[k], parent)) box->addWidget(w);
        }
        if (!right && split == j) box->addStretch(1);
        if (dialogButtons && row > 0) grid->setRowMinimumHeight(row++, 6);
        if (right && j == cs.size() && parent == impl->widget.data() && !parent->isWindow()) {
          // a view's closing row (Apply and Reset) keeps to its lower-right corner: the spare
          // height of a view that packs to the top goes above it
          auto* bottom = new QVBoxLayout;
          bottom->setSpacing(0);
          bottom->addStretch(1);
          bottom->addLayout(box);
          closingRow = row;
          grid->addLayout(bottom, row++, 0, 1, 2);
          lastRow = box;
          i = j;
          continue;
        }
        grid->addLayout(box, row++, 0, 1, 2);
        lastRow = box;
        i = j;
        continue;
      }
      QWidget* w = Make(c, parent);
      ++i;
      if (!w) continue;
      lastRow = new QHBoxLayout;
      listRow = IsListLike(c.kind) ? lastRow : nullptr;
      bool fixed = (c.kind == Ctl::Picture || c.kind == Ctl::Custom) && c.width && c.height;
      // a text that starts a row of controls stays beside them
      bool leads = c.kind == Ctl::Text && !(c.hints & kWrap) && i < cs.size() &&
                   (cs[i].hints & kSameRow) && !IsButton(cs[i].kind);
      if (fixed && (c.hints & kCenter)) lastRow->addStretch(1);
      lastRow->addWidget(w, fixed ? 0 : 1);
      // a field of a width of its own takes what it would like, and the row's end the rest;
      // one that takes the spare height takes the row's width too
      bool sized = IsField(c.kind) && c.width && !Stretches(c);
      if (fixed || sized || c.kind == Ctl::Check || c.kind == Ctl::Radio || leads)
        lastRow->addStretch(1);
      if (c.kind == Ctl::Check || c.kind == Ctl::Radio || leads || sized)
        lastRow->setStretch(0, 0);
      if (IsChoice(c.kind) && FieldFollows(cs, i)) {
        const LabelGrid& g = GridEntry(grid);
        choiceRows.push_back({g.column, g.inset, w});
      }
      int r = row++;
      grid->addLayout(lastRow, r, 0, 1, 2);
      if (Stretches(c)) {
        grid->setRowStretch(r, 1);
        anyStretch = true;
      }
    }
    return i;
  }
  // The spare height goes below the last row (an empty row's stretch alone takes none).
  static void PackToTop(QGridLayout* grid) {
    int r = grid->rowCount();
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), r, 0);
    grid->setRowStretch(r, 1);
  }
  // Whether a field follows on the row continued from index i.
  static bool FieldFollows(const std::vector<CtlDef>& cs, size_t i) {
    for (; i < cs.size() && (cs[i].hints & kSameRow); ++i)
      if (IsField(cs[i].kind)) return true;
    return false;
  }
  // A field whose text runs long (a name, host, path or list): no width of its own or one of
  // 20 characters and more. Numbers, units, dates and short codes keep their width.
  static bool IsLongField(const CtlDef& c) {
    switch (c.kind) {
      case Ctl::Edit:
      case Ctl::Password:
      case Ctl::Combo:
      case Ctl::DropList:
      case Ctl::MultiEdit:
      case Ctl::ListBox: return c.width == 0 || c.width >= 20;
      default: return false;
    }
  }
  // A typed field the template gives fewer than 20 characters.
  static bool IsShortField(const CtlDef& c) {
    switch (c.kind) {
      case Ctl::Edit:
      case Ctl::Password:
      case Ctl::Number:
      case Ctl::Combo:
      case Ctl::DropList: return c.width > 0 && c.width < 20;
      default: return false;
    }
  }
  static bool HasTrailingStretch(QHBoxLayout* l) {
    return l->count() > 0 && l->itemAt(l->count() - 1)->spacerItem();
  }
};
}  // namespace

// Report lists and trees are built in Controls.cpp.
QWidget* MakeReportListWidget(CWnd::Impl* impl, const CtlDef& c, QWidget* parent);
QWidget* MakeTreeWidget(CWnd::Impl* impl, const CtlDef& c, QWidget* parent);
QWidget* Builder::MakeReportList(const CtlDef& c, QWidget* parent) {
  return MakeReportListWidget(impl, c, parent);
}
QWidget* Builder::MakeTree(const CtlDef& c, QWidget* parent) {
  return MakeTreeWidget(impl, c, parent);
}

void CWnd::BuildControls(const DialogDef& def, TemplateWidth width) {
  QWidget* w = impl_->widget;
  if (!w) return;
  Builder b{impl_.get(), this};
  auto* grid = new QGridLayout(w);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(7);
  grid->setContentsMargins(14, 12, 14, 12);
  b.GridEntry(grid);
  b.Fill(def.controls, 0, w, grid);
  b.AlignLabelColumns();
  b.AlignInnerLabels();
  // rows keep their natural height and pack to the top when nothing takes the spare height,
  // all but a view's closing row of buttons, which goes to its foot
  if (!b.anyStretch && b.closingRow >= 0)
    grid->setRowStretch(b.closingRow, 1);
  else if (!b.anyStretch)
    b.PackToTop(grid);
  if (auto* pw = dynamic_cast<PaintWidget*>(w); def.minWidth && width == TemplateWidth::Liked && pw)
    pw->likedWidth = b.Chars(def.minWidth);
  else if (def.minWidth)
    w->setMinimumWidth(b.Chars(def.minWidth));
  if (w->isWindow() && !b.anyStretch) grid->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- CDialog -------------------------------------------------------------------------------

namespace {
// A window's default size: what its layout would like, up to the free area of the screen (the
// toolkit's own default stops at two thirds of the screen, so a wider window would scroll).
// The pages of a dialog's tab controls take their least size, as far as the free area of the
// screen leaves them beside the rest of the dialog; beyond that they scroll.
void FitTabPagesToScreen(QWidget* d, QSize room) {
  std::vector<ScrollHost*> pages;
  for (auto* a : d->findChildren<ScrollHost*>())
    if (a->tabPage) pages.push_back(a);
  if (pages.empty()) return;
  for (auto* a : pages) a->room = room;
  RefreshLayouts(d);
  const QSize over = d->layout()->totalMinimumSize() - room;
  if (over.width() <= 0 && over.height() <= 0) return;
  constexpr int kLeast = 160;
  for (auto* a : pages)
    a->room = (room - over.expandedTo(QSize(0, 0))).expandedTo(QSize(kLeast, kLeast));
  RefreshLayouts(d);
}

void SizeForScreen(QWidget* d) {
  QLayout* lay = d->layout();
  if (!lay) return d->adjustSize();
  d->ensurePolished();  // the style's fonts and margins count, on hidden tab pages too
  const bool onScreen = WorkAreaFor(d).isValid();
  if (onScreen) FitTabPagesToScreen(d, DialogRoom(d));
  RefreshLayouts(d);
  QSize s = d->sizeHint();
  if (lay->hasHeightForWidth())
    s.setHeight(std::max(s.height(), lay->totalHeightForWidth(s.width())));
  if (onScreen) {
    // what scrolls one way takes a scroll bar's room the other way, so that it scrolls only
    // the way it does not fit
    const QSize room = DialogRoom(d), want = s;
    const int bar = d->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    s = s.boundedTo(room);
    if (want.height() > room.height()) s.setWidth(std::min(room.width(), want.width() + bar));
    if (want.width() > room.width()) s.setHeight(std::min(room.height(), want.height() + bar));
  }
  d->resize(s.expandedTo(d->minimumSize()).boundedTo(d->maximumSize()));
}

class DialogWidget : public QDialog {
 public:
  DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void setVisible(bool visible) override {
    const bool opening = visible && !isVisible();
    const QPointer<QWidget> chosen = opening ? focusWidget() : nullptr;  // before the toolkit's
    if (opening) {
      if (!testAttribute(Qt::WA_Resized)) SizeForScreen(this);
      // a dialog whose template does not stretch keeps the size it opens at
      // (a layout of fixed size keeps it so itself, and follows what its controls show)
      if (!IsResizableWindow(this) &&
          (!layout() || layout()->sizeConstraint() != QLayout::SetFixedSize))
        setFixedSize(size());
      if (!testAttribute(Qt::WA_Moved)) PlaceOnOwner(this);
      DeclareBeforeMap(this);
    }
    QDialog::setVisible(visible);
    if (opening) FocusOnOpening(chosen);
  }

 protected:
  // A dialog that opens has the keyboard in the control the program chose while it set the
  // dialog up, else in its first control, however it was opened and however often: the focus
  // is placed before the window system activates the window, which then hands it on, so no
  // menu closing and no window active before takes it elsewhere (the toolkit would give it to
  // the first button of a sheet, or to the default button).
  void FocusOnOpening(QWidget* chosen) {
    if (!chosen || chosen == this || chosen == leftFocus_ || !chosen->isVisibleTo(this) ||
        !chosen->isEnabled())
      chosen = FirstFocusControl(this);
    if (chosen) chosen->setFocus(Qt::TabFocusReason);
  }
  // the focus a closed dialog leaves is not the program's choice for its next opening
  void hideEvent(QHideEvent* e) override {
    QDialog::hideEvent(e);
    if (!e->spontaneous()) leftFocus_ = focusWidget();
  }

 public:
  void reject() override {
    if (owner_)
      owner_->DispatchCommand(IDCANCEL);
    else
      QDialog::reject();
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_) return;
    QPoint p = mapFromGlobal(e->globalPos());
    owner_->ShowSystemMenu(p.x(), p.y());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_) return;
    QPoint p = e->position().toPoint();
    static_cast<CWnd*>(owner_)->OnLButtonDblClk(
        MouseFlags(e->buttons() | e->button(), e->modifiers()), p.x(), p.y());
  }

 private:
  CDialog* owner_;
  QPointer<QWidget> leftFocus_;
};
}  // namespace

CDialog::CDialog(int templateId, CWnd* parent) : templateId_(templateId) { parent_ = parent; }
CDialog::~CDialog() {
  if (auto* d = dynamic_cast<DialogWidget*>(impl_->widget.data())) d->Detach();
}

// A dialog larger than the free area of the screen shows its controls in a scroll area.
static void ScrollWhenLargerThanScreen(QWidget* d) {
  QLayout* lay = d->layout();
  if (!lay || !WorkAreaFor(d).isValid()) return;
  const QSize room = DialogRoom(d);
  QSize need = lay->totalMinimumSize().expandedTo(lay->totalSizeHint());  // nothing placed yet
  if (need.width() <= room.width() && need.height() <= room.height()) return;
  auto* inner = new QWidget;
  inner->setLayout(lay);  // takes the layout and the controls it places
  auto* outer = new QVBoxLayout(d);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new ScrollHost(d);
  outer->addWidget(area);
  area->Hold(inner);
  int bar = d->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  d->setMaximumSize(room);
  d->resize(need.boundedTo(room - QSize(bar, bar)) + QSize(bar, bar));
}

bool CDialog::BuildWindow(CWnd* parent) {
  EnsureUiApp();
  impl_->Release();
  if (parent) parent_ = parent;
  QWidget* ownerW = parent_ && parent_->GetImpl()->widget ? parent_->GetImpl()->widget.data()
                                                          : DefaultOwnerWidget();
  auto* d = new DialogWidget(this, ownerW);
  bool resizable = false;  // a sheet or a frame without a template keeps its size
  impl_->Adopt(d, true);
  auto* sysMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), d);
  sysMenuKey->setContext(Qt::WindowShortcut);
  QObject::connect(sysMenuKey, &QShortcut::activated,
                   impl_->Guard([this] { ShowSystemMenu(0, 0); }));
  if (templateId_) {
    const DialogDef* def = FindDialogTemplate(templateId_);
    if (!def) return false;
    d->setWindowTitle(Q(def->caption));
    BuildControls(*def);
    // a template with a control that takes the spare room lets the dialog resize
    resizable = d->layout() && d->layout()->sizeConstraint() != QLayout::SetFixedSize;
    ScrollWhenLargerThanScreen(d);
  }
  PrepareDialogWindow(d, resizable);
  return true;
}

bool CDialog::Create(CWnd* parent) {
  ended_ = false;
  result_ = IDCANCEL;
  if (!BuildWindow(parent)) return false;
  return OnInitDialog() || true;
}

int CDialog::DoModal() {
  ended_ = false;
  result_ = IDCANCEL;
  if (!BuildWindow(nullptr)) return -1;
  OnInitDialog();
  if (ended_) return result_;
  inModal_ = true;
  ModalRunScope modal;
  int r;
  // sized once for its contents and placed before it is shown
  auto* d = static_cast<QDialog*>(impl_->widget.data());
  SizeForScreen(d);
  PlaceOnOwner(d);
  if (auto* scope = UiTestScope::Current()) {
    r = scope->RunModal(*this);
  } else {
    d->exec();
    r = result_;
  }
  inModal_ = false;
  if (impl_->widget) impl_->widget->hide();
  return r;
}

void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  if (auto* d = qobject_cast<QDialog*>(impl_->widget.data());
      d && inModal_ && !UiTestScope::Current())
    d->done(result);
}

bool CDialog::DispatchCommand(int id) {
  if (CWnd::DispatchCommand(id)) return true;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDialog::AppendSystemMenu(const MenuItemDef& item) { systemMenu_.push_back(item); }

std::vector<MenuItemDef> CDialog::SystemMenu() const {
  MenuItemDef close;
  close.id = int(SC_CLOSE);
  close.text = L"Close\tAlt+F4";
  std::vector<MenuItemDef> items{close};
  items.insert(items.end(), systemMenu_.begin(), systemMenu_.end());
  return items;
}

bool CDialog::ShowSystemMenu(int x, int y) {
  int chosen = TrackPopupMenu(SystemMenu(), this, x, y);
  if (chosen == 0) return false;
  OnSysCommand(unsigned(chosen));
  return true;
}

void CDialog::OnSysCommand(unsigned command) {
  if ((command & 0xFFF0) == SC_CLOSE) DispatchCommand(IDCANCEL);
}

// ---- CFormView -----------------------------------------------------------------------------

bool CFormView::Create(CWnd* parent, int placeholderId) {
  EnsureUiApp();
  const DialogDef* def = FindDialogTemplate(templateId_);
  if (!def) return false;
  if (!CreateChildIn(parent, placeholderId)) return false;
  ScrollWhenCramped(impl_->widget);
  BuildControls(*def);
  OnInitialUpdate();
  return true;
}
