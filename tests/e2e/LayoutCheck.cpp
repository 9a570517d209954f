// The layout check of the end-to-end run: it looks at what the screen shows, a view inside its
// pane of the maximized connection window and each dialog as it opens, not at a template on
// its own.
#include "tests/e2e/LayoutCheck.h"

#include <QtWidgets>

#include <set>

#include "admin/shell/ChildFrame.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiImpl.h"
#include "tests/e2e/Driver.h"

namespace e2e {

namespace {

// The ids by which CheckApplyReset picks the two buttons out of a view.
constexpr int kApplyId = 1016, kResetId = 1031;
// How far Apply and Reset may stand from the view's right and lower edges (its margins), and
// from each other (a row's spacing).
constexpr int kCornerSlack = 24, kSiblingGap = 16;

// Every finding goes through here. The set is keyed by the whole line, so the same fault measured
// at other pixel counts is printed again. The set lasts as long as the process and has no lock, so
// calls belong on the program's thread.
void Report(const std::string& kind, const std::string& where, const std::string& what) {
  static std::set<std::string> said;  // a window seen again says nothing new
  const std::string line = kind + " " + where + ": " + what;
  // LayoutFindings looks for this prefix at the start of a line, and the test counts by the first
  // word after it, so a kind must be one word without spaces.
  if (said.insert(line).second) Say("LAYOUT " + line);
}

std::string Str(const QString& s) { return s.toStdString(); }

// Gives the class name, with the control id after it when the widget carries one, as in
// "QPushButton 1016".
std::string Name(const QWidget* w) {
  const QVariant id = w->property(kControlIdProperty);
  std::string out = w->metaObject()->className();
  if (id.isValid()) out += " " + std::to_string(id.toInt());
  return out;
}

// The widget's rectangle in root's coordinates. mapTo needs root to be an ancestor of w, or w
// itself.
QRect In(const QWidget* w, const QWidget* root) {
  return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

// Collects descendants at any depth, but not root itself. isVisibleTo drops what is hidden below
// root, such as the other pages of a tab control, and isWindow drops dialogs and popups that
// merely have their parent here.
std::vector<QWidget*> Shown(QWidget* root) {
  std::vector<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (w->isVisibleTo(root) && !w->isWindow()) out.push_back(w);
  return out;
}

// A list's sideways bar with nothing to scroll to: its columns fit its width, or it has no
// rows (only empty headings to scroll to).
void CheckListBar(QAbstractItemView* v, const std::string& where) {
  // Only tree views with a heading row are judged; any other item view passes unexamined.
  auto* tree = qobject_cast<QTreeView*>(v);
  if (!tree || tree->isHeaderHidden() || !v->horizontalScrollBar()->isVisible()) return;
  QHeaderView* h = tree->header();
  // The width left for columns: a list 300 px wide with a 1 px frame and a 14 px vertical bar has
  // 300 - 2 - 14 = 284 px.
  const int room = v->width() - 2 * v->frameWidth() -
                   (v->verticalScrollBar()->isVisible() ? v->verticalScrollBar()->width() : 0);
  if (v->model() && v->model()->rowCount() == 0) {
    Report("sideways", where,
           Name(v) + " shows a sideways bar with no rows: its headings (" +
               std::to_string(h->length()) + " px) in " + std::to_string(room) + " px");
    return;
  }
  // the columns at the widths they were made with, the last one at what its heading and its
  // texts need
  auto texts = [&](int column) {
    // Looks at top-level rows only, and at no more than the first 500 so that a long list stays
    // quick to measure.
    int widest = 0;
    for (int r = 0; r < v->model()->rowCount() && r < 500; ++r)
      widest = std::max(widest, v->sizeHintForIndex(v->model()->index(r, column)).width());
    return widest;
  };
  // "Last" means last on screen, hence logicalIndex, since columns can be moved. With columns of
  // 100 and 80 px and a last one whose heading needs 60 and texts 90, the sum is 270; in 284 px of
  // room the bar is reported, whatever width the last column has now.
  int firsts = 0;
  for (int i = 0; i < h->count(); ++i)
    if (!h->isSectionHidden(i))
      firsts += i == h->logicalIndex(h->count() - 1) ? std::max(h->sectionSizeHint(i), texts(i))
                                                     : h->sectionSize(i);
  if (firsts <= room)
    Report("sideways", where,
           Name(v) + " shows a sideways bar though its columns (" + std::to_string(firsts) +
               " px) fit its " + std::to_string(room) + " px");
}

// Scroll areas of the layer (a form, a tab page, a dialog's controls) that scroll where the
// window could have grown on this screen instead; for a view, any sideways bar.
void CheckScrollAreas(QWidget* root, const std::string& where, bool dialog) {
  // Growth is judged on the whole window with its frame, even when root is only a part of it.
  QWidget* top = root->window();
  const QRect free = top->screen() ? top->screen()->availableGeometry() : QRect();
  for (QWidget* w : Shown(root)) {
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      CheckListBar(v, where);
      continue;
    }
    auto* area = qobject_cast<QScrollArea*>(w);
    QWidget* held = area ? area->widget() : nullptr;
    if (!held || held->isHidden()) continue;
    // How far the content exceeds what is visible. With 620 px of content in a 600 px viewport,
    // wider is 20: a dialog 1340 px wide on a 1366 px screen could grow to 1360 and is reported,
    // while one 1350 px wide would need 1370 and is not.
    const int wider = held->width() - area->viewport()->width();
    const int taller = held->height() - area->viewport()->height();
    const QRect frame = top->frameGeometry();
    if (area->horizontalScrollBar()->isVisible() && wider > 0 &&
        (!dialog || frame.width() + wider <= free.width()))
      Report("sideways", where,
             Name(held) + " scrolls sideways: " + std::to_string(held->width()) + " px in " +
                 std::to_string(area->viewport()->width()));
    // Scrolling down is a finding for dialogs only; a view may do so freely. With no screen known,
    // free is empty and no dialog passes either size test.
    if (dialog && area->verticalScrollBar()->isVisible() && taller > 0 &&
        frame.height() + taller <= free.height())
      Report("sideways", where,
             Name(held) + " scrolls down though the screen has the height: " +
                 std::to_string(held->height()) + " px in " +
                 std::to_string(area->viewport()->height()));
  }
}

// Headings cut at their columns' widths, check boxes and pictures cut by their rows.
void CheckLists(QWidget* root, const std::string& where) {
  for (QWidget* w : Shown(root)) {
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal) {
      const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      const int arrow = h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
      for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || !h->model()) continue;
        const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
        // The text and a margin on both sides, plus the arrow on the sorted column: 70 px of text
        // with margins of 4 needs 78, and 90 with a 12 px arrow.
        int need = h->fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i) need += arrow;
        if (!text.isEmpty() && h->sectionSize(i) < need)
          Report("heading", where,
                 Name(h->parentWidget() ? h->parentWidget() : h) + " heading \"" + Str(text) +
                     "\" is cut: " + std::to_string(h->sectionSize(i)) + " px of " +
                     std::to_string(need));
      }
    }
    auto* v = qobject_cast<QAbstractItemView*>(w);
    QAbstractItemModel* m = v ? v->model() : nullptr;
    // Row 0 stands for the whole list below, so an empty list has nothing to measure.
    if (!m || m->rowCount() == 0) continue;
    const int box = v->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, v);
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex i = m->index(0, c);
      const int row = v->visualRect(i).height();
      // A cell with no place in the view, such as one in a tree's hidden column, has an empty
      // rectangle and would otherwise count as cutting everything.
      if (row <= 0) continue;
      if (m->data(i, Qt::CheckStateRole).isValid() && row < box)
        Report("row", where,
               Name(v) + " cuts its check boxes: rows " + std::to_string(row) + " px, box " +
                   std::to_string(box));
      const QVariant d = m->data(i, Qt::DecorationRole);
      // Stays 0 without a picture, which no row can cut. An icon counts at the view's icon size,
      // or at 16 px when none is set; a pixmap counts at its own height.
      int picture = 0;
      if (d.canConvert<QIcon>() && !d.value<QIcon>().isNull())
        picture = v->iconSize().isValid() ? v->iconSize().height() : 16;
      else if (d.canConvert<QPixmap>())
        picture = d.value<QPixmap>().height();
      if (picture > row)
        Report("row", where,
               Name(v) + " cuts its pictures: rows " + std::to_string(row) + " px, picture " +
                   std::to_string(picture));
    }
  }
}

// The navigation tree shows every label whole.
void CheckTree(QTreeWidget* t) {
  // Item rectangles move with the sideways scroll, so the offset is added back to compare in the
  // content's coordinates. With a 200 px viewport, a 260 px column and a scroll of 20, room is
  // min(200, 240) = 200 and a label may end at 220.
  const int scrolled = t->horizontalScrollBar()->value();
  const int room = std::min(t->viewport()->width(), t->columnWidth(0) - scrolled);
  const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
  // A std::function rather than auto, because the lambda calls itself by name.
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
    const QRect r = t->visualItemRect(i);
    int end = r.left() + scrolled + 2 * margin + t->fontMetrics().horizontalAdvance(i->text(0));
    if (!i->icon(0).isNull()) end += t->iconSize().width() + margin;
    // Items inside a collapsed branch have no valid rectangle and are passed over, though the walk
    // still goes through their children.
    if (r.isValid() && end > room + scrolled)
      Report("tree", "navigation tree",
             "\"" + Str(i->text(0)) + "\" is cut: it ends at " + std::to_string(end) +
                 " px of the pane's " + std::to_string(room));
    for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
}

// Apply and Reset stand side by side at the view's lower-right corner.
void CheckApplyReset(QWidget* view, const std::string& where) {
  QWidget *apply = nullptr, *reset = nullptr;
  for (QWidget* w : Shown(view)) {
    const QVariant id = w->property(kControlIdProperty);
    if (!qobject_cast<QAbstractButton*>(w) || !id.isValid()) continue;
    if (id.toInt() == kApplyId) apply = w;
    if (id.toInt() == kResetId) reset = w;
  }
  // A view that lacks either button, or hides one, has no pair to judge.
  if (!apply || !reset) return;
  const QRect a = In(apply, view), r = In(reset, view);
  // Ordered by position, so either button may come first. QRect's right() is the last pixel
  // inside: a button at 600 and 75 px wide ends at 674, and a neighbour starting at 685 gives 11,
  // within kSiblingGap.
  const QRect left = a.left() < r.left() ? a : r, right = a.left() < r.left() ? r : a;
  std::string what;
  if (std::abs(a.top() - r.top()) > 2 || right.left() - left.right() > kSiblingGap)
    what = "Apply and Reset stand apart";
  else if (view->width() - right.right() > kCornerSlack ||
           view->height() - std::max(a.bottom(), r.bottom()) > kCornerSlack)
    what = "Apply and Reset are not at the lower-right corner (" + std::to_string(right.right()) +
           "," + std::to_string(std::max(a.bottom(), r.bottom())) + " in " +
           std::to_string(view->width()) + "x" + std::to_string(view->height()) + ")";
  if (!what.empty()) Report("buttons", where, what);
}

// Identifies a page by window address, title and the current index of each visible stack.
// QTabWidget keeps its pages in a stack, so changing tabs turns an ending "/0" into "/1" and makes
// a new key.
QString PageKey(QWidget* top) {
  QString key = QString::number(quintptr(top)) + top->windowTitle();
  for (auto* s : top->findChildren<QStackedWidget*>())
    if (s->isVisibleTo(top)) key += "/" + QString::number(s->currentIndex());
  return key;
}

}  // namespace

// Shares Report's set, so a line already printed by the checks here is not repeated.
void ReportFinding(const std::string& kind, const std::string& where, const std::string& what) {
  Report(kind, where, what);
}

void CheckLayoutOfNode(int pos, int node) {
  CChildFrame* f = Frame();
  QWidget* view = ViewWidget(node);
  if (!f || !view || !view->isVisible()) return;
  // Delivers pending layout requests first; otherwise the sizes read below could be those from
  // before the layout settled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const NavigationNode* rec = f->GetLeftView().FindNode(node);
  const std::string where =
      "node " + std::to_string(pos) + " (" + (rec ? Str(Q(rec->caption)) : std::string()) + ")";
  // the view's own scroll area, between it and its pane
  for (QWidget* w = view->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w); area && area->horizontalScrollBar()->isVisible())
      Report("sideways", where,
             "the view scrolls sideways: " + std::to_string(view->width()) + " px in " +
                 std::to_string(area->viewport()->width()));
  // Covers what lies inside the view; the loop above climbed through its ancestors, which Shown
  // does not return.
  CheckScrollAreas(view, where, false);
  CheckLists(view, where);
  const NodeViewInfo* info = FindNodeViewInfo(node);
  if (info && info->kind == NodeKind::Settings) CheckApplyReset(view, where);
  if (QWidget* left = f->GetLeftView().GetImpl()->widget)
    if (auto* t = left->findChild<QTreeWidget*>()) CheckTree(t);
}

void CheckLayoutOfModal() {
  static QString seen;                // the page seen once: checked when seen again
  static std::set<QString> checked;
  QWidget* top = Modal();
  // Message boxes and windows holding the progress control are left out altogether.
  if (!top || qobject_cast<QMessageBox*>(top) || FindControl(top, kCtlProgressReceived)) return;
  top = top->window();
  const QString key = PageKey(top);
  // A page needs two calls in a row: the first only notes it in seen, the second checks it. If
  // another page comes between, the wait starts over: for A, B, A, A the check of A happens on the
  // fourth call.
  if (checked.count(key)) return;
  if (key != seen) {  // just opened: what it posted to lay itself out is still on its way
    seen = key;
    return;
  }
  checked.insert(key);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  std::string where = "\"" + Str(top->windowTitle()) + "\"";
  for (auto* tabs : top->findChildren<QTabWidget*>())
    if (tabs->isVisibleTo(top) && tabs->count() > 1)
      where += " page \"" + Str(tabs->tabText(tabs->currentIndex())) + "\"";
  const QRect free = top->screen() ? top->screen()->availableGeometry() : QRect();
  const QRect frame = top->frameGeometry();
  // The frame includes the title bar and borders. A window 700 px wide at x 700 ends at 1399, past
  // the last column, 1365, of a 1366 px screen. Without a screen the test is skipped.
  if (free.isValid() && !free.contains(frame))
    Report("screen", where,
           "the window (" + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
               " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
               ") runs past the screen's free area " + std::to_string(free.width()) + "x" +
               std::to_string(free.height()));
  CheckScrollAreas(top, where, true);
  CheckLists(top, where);
}

}  // namespace e2e
