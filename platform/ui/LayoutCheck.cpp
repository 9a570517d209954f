// The layout check of the layer's tests: clipped, overlapping and stray controls.
#include "platform/ui/UiImpl.h"

namespace {
// Widgets whose children are the toolkit's own parts, checked as one control.
bool IsContainer(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w)) return true;
  if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const QTabWidget*>(w)) return true;
  if (dynamic_cast<const PaintWidget*>(w)) return true;
  // The exact class name is compared, so a subclass that declares its own meta-object is a leaf
  // here, while one without Q_OBJECT still reports its base's name and is entered.
  const char* name = w->metaObject()->className();
  return !strcmp(name, "QWidget") || !strcmp(name, "QDialog") || !strcmp(name, "QFrame");
}

QString Describe(const QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<const QLabel*>(w))
    text = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w))
    text = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w))
    text = g->title();
  else if (auto* e = qobject_cast<const QLineEdit*>(w))
    text = e->text();
  else if (auto* c = qobject_cast<const QComboBox*>(w))
    text = c->currentText();
  else if (auto* d = qobject_cast<const QDateTimeEdit*>(w))
    text = d->text();
  // The position is relative to the widget's parent, not to the window or the screen.
  QRect g = w->geometry();
  return QString("%1 \"%2\" at %3,%4 %5x%6")
      .arg(w->metaObject()->className(), text.left(40))
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height());
}

// Appends the problems among the direct children of parent, then descends into those that are
// containers, so outer problems come before inner ones.
void Check(QWidget* parent, std::vector<std::wstring>& out) {
  std::vector<QWidget*> kids;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // isVisibleTo ignores whether parent itself is on the screen; the pages a stacked widget hides
    // are left out, so they don't count as overlapping the current one.
    if (w && !w->isWindow() && w->isVisibleTo(parent) && !w->isHidden()) kids.push_back(w);
  }
  for (QWidget* w : kids) {
    // A widget without a size hint gives -1 here; minimumSize lifts that to at least 0, and the
    // tests for > 0 below then skip that direction.
    QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
    int needH = min.height();
    // a laid-out window needs its layout's least height at its width, a text its lines
    if (w->layout() && w->layout()->hasHeightForWidth())
      needH = std::max(needH, w->layout()->totalMinimumHeightForWidth(w->width()));
    else if (w->hasHeightForWidth())
      needH = std::max(needH, w->heightForWidth(w->width()));
    if ((min.width() > 0 && w->width() < min.width()) || (needH > 0 && w->height() < needH))
      out.push_back(W(Describe(w) +
                      QString(" is smaller than its minimum %1x%2").arg(min.width()).arg(needH)));
    // what a scroll area holds may be larger than the area: it scrolls
    bool scrolled = qobject_cast<QScrollArea*>(parent->parentWidget()) &&
                    static_cast<QScrollArea*>(parent->parentWidget())->viewport() == parent;
    // A child exactly as large as its parent passes, since contains accepts shared edges.
    if (!scrolled && !parent->rect().contains(w->geometry()))
      out.push_back(W(Describe(w) + QString(" reaches outside its parent (%1x%2)")
                                        .arg(parent->width())
                                        .arg(parent->height())));
  }
  // a scroll area shows a bar wherever it holds more than it shows; a dialog that the screen
  // has room to widen does not scroll sideways
  for (QWidget* w : kids) {
    auto* area = qobject_cast<QScrollArea*>(w);
    QWidget* held = area ? area->widget() : nullptr;
    if (!held || held->isHidden()) continue;
    // With 500 held in a viewport of 480, wider is 20; a dialog 600 wide on a screen with 1000
    // free is then reported, because 620 would still fit.
    int wider = held->width() - area->viewport()->width();
    if ((wider > 0 && !area->horizontalScrollBar()->isVisible()) ||
        (held->height() > area->viewport()->height() && !area->verticalScrollBar()->isVisible()))
      out.push_back(W(Describe(held) + " is cut by its scroll area " + Describe(area)));
    QWidget* top = area->window();
    QScreen* screen = top->screen();
    if (wider > 0 && qobject_cast<QDialog*>(top) && screen &&
        top->frameGeometry().width() + wider <= screen->availableGeometry().width())
      out.push_back(W(Describe(area) + " scrolls sideways though the screen has room"));
  }
  // Starting j at i + 1 reports each pair once. Neighbours that only touch don't intersect: x 0
  // with width 10 ends at pixel 9, and the next may start at 10.
  for (size_t i = 0; i < kids.size(); ++i)
    for (size_t j = i + 1; j < kids.size(); ++j)
      if (kids[i]->geometry().intersects(kids[j]->geometry()))
        out.push_back(W(Describe(kids[i]) + " overlaps " + Describe(kids[j])));
  for (QWidget* w : kids)
    if (IsContainer(w)) Check(w, out);
}
}  // namespace

std::vector<std::wstring> LayoutProblems(CWnd& wnd) {
  std::vector<std::wstring> out;
  QWidget* w = wnd.GetImpl()->widget;
  if (!w) return {L"the window does not exist"};
  // A hidden window has to be shown for its layout to run; the attribute must be set before show()
  // so that nothing appears on the screen.
  if (w->isWindow() && !w->isVisible()) {
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    w->show();
  }
  // Laying out one level can post new layout requests for the levels inside it, so activation and
  // event handling are repeated before the sizes are read.
  for (int i = 0; i < 3; ++i) {
    if (w->layout()) w->layout()->activate();
    QCoreApplication::processEvents();
  }
  Check(w, out);
  return out;
}

CRect AvailableScreenArea(const CWnd* wnd) {
  // The application object must exist before its primary screen is asked for.
  EnsureUiApp();
  QWidget* w = wnd ? wnd->GetImpl()->widget.data() : nullptr;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect a = w ? WorkAreaFor(w) : primary ? primary->availableGeometry() : QRect();
  if (!a.isValid()) return {};
  // Right and bottom are one past the last pixel, unlike QRect::right(): left 0 and width 1920
  // give 1920, not 1919.
  return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

CRect GetFrameRect(const CWnd& wnd) {
  QWidget* w = wnd.GetImpl()->widget;
  // Without a widget the result is an empty rectangle, not an error.
  if (!w) return {};
  const QRect g = FrameRectOf(w);
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
