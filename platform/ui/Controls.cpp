/*
 * Puts list, tree, date, up-down and splitter controls with a window-class interface on top of Qt
 * widgets. A list, tree, date or up-down object finds its widget by owner and id at each use, so
 * its calls fall through to a neutral result when that widget is absent or of another kind. The
 * owner's handlers are std::function members of the widget, so they can be set once the widget
 * exists; Qt signals and event overrides call them, and a weak alive flag tells whether the owner
 * still lives. List rows sit in ReportModel. A tree is either a QTreeWidget, whose item pointers
 * serve as handles, or a flat view over OwnerTreeModel, whose handles are row numbers plus one.
 */
#include "platform/ui/Controls.h"
#include <algorithm>
#include <map>
#include <optional>

#include "platform/ui/UiImpl.h"

namespace {
// The class library's virtual-key code of a key.
int VirtualKey(int key) {
  // Several toolkit keys fold into one code here (Return and the keypad's Enter give 0x0D, Tab and
  // Backtab 0x09), so going back through ToolkitKey yields just one key of such a pair.
  switch (key) {
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Space: return 0x20;
    // the keypad's codes, which a tree opens and closes with ('-' would read as Insert)
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Asterisk: return 0x6A;
    default:
      // F5 is four past F1, so it gives 0x70 + 4 = 0x74.
      if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
      return key & 0xFFFF;  // digits and letters have the same codes
  }
}
// Finds the toolkit key by running VirtualKey over a list of candidates, so the codes are written
// down once. A key newly added to VirtualKey's switch must join this list too, or its code falls
// through to the last line. Letters and digits come back unchanged: 0x41 is Key_A.
int ToolkitKey(unsigned vk) {
  for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete,
                Qt::Key_Insert, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Home, Qt::Key_End,
                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Space,
                Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk})
    if (unsigned(VirtualKey(k)) == vk) return k;
  // The 24 function keys take 0x70 to 0x87; 0x74 gives Key_F1 + 4, which is F5.
  if (vk >= 0x70 && vk < 0x70 + 24) return Qt::Key_F1 + int(vk - 0x70);
  return int(vk);
}
// The character a key press types, as the character message carries it; 0 for none.
unsigned CharCode(const QKeyEvent* e) {
  bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Ctrl with a letter types a control character: Ctrl+A gives 1 and Ctrl+Z 26. This comes before
  // the text is looked at, because a Ctrl combination is refused further down.
  if (ctrl && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    return unsigned(e->key() - Qt::Key_A + 1);
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
  }
  // the rest types its text when printable (X11 gives Delete the text "\x7f", which types
  // nothing)
  QString t = e->text();
  // A text of more than one UTF-16 unit, an empty one and other Ctrl combinations give 0, for
  // which ReportView::event sends no character message.
  return t.size() == 1 && !ctrl && t[0].isPrint() ? t[0].unicode() : 0;
}
}  // namespace
int ToolkitKeyOf(unsigned vk) { return ToolkitKey(vk); }
unsigned VirtualKeyOf(int toolkitKey) { return unsigned(VirtualKey(toolkitKey)); }

// Gives the text that a key press made by hand should carry, so that it looks to its receiver like
// a typed one. The control keys come first, then letters, whose text depends on the modifiers,
// then the rest of printable ASCII, where the key code is the character itself. Shift changes
// letters here and nothing else.
QString WindowSystemKeyText(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Backspace: return QString(QChar(char16_t(0x08)));
    case Qt::Key_Delete: return QString(QChar(char16_t(0x7F)));
    case Qt::Key_Escape: return QString(QChar(char16_t(0x1B)));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    default: break;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Ctrl wins over Shift: Key_C gives the character 3 with Ctrl, 'C' with Shift alone and 'c'
    // with neither.
    if (ctrl) return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    return QString(QChar(char16_t((mods & Qt::ShiftModifier) ? key : key - Qt::Key_A + 'a')));
  }
  if (key >= 0x20 && key < 0x7F) return QString(QChar(char16_t(key)));  // digits, signs, space
  return {};  // arrows, Home, End, page and function keys type nothing
}

// Goes the other way from WindowSystemKeyText: from a character to the key and modifiers that type
// it. Both out parameters are set on every path, so callers may pass them uninitialised, as
// TypeCharacterAsWindowSystem does.
void KeyOfCharacter(wchar_t ch, int& key, Qt::KeyboardModifiers& mods) {
  mods = Qt::NoModifier;
  // Backspace (8), Tab (9) and Return (13) also lie in the range 1 to 26 handled below, so they
  // must be picked out first; otherwise Backspace would be read as Ctrl+H.
  switch (ch) {
    case 0x08: key = Qt::Key_Backspace; return;
    case 0x7F: key = Qt::Key_Delete; return;
    case 0x1B: key = Qt::Key_Escape; return;
    case L'\r': key = Qt::Key_Return; return;
    case L'\t': key = Qt::Key_Tab; return;
    default: break;
  }
  // The character 3 becomes Key_A + 2, which is Key_C, with the Control modifier.
  if (ch >= 1 && ch <= 26) {
    key = Qt::Key_A + int(ch) - 1;
    mods = Qt::ControlModifier;
    return;
  }
  // 'a' and 'A' both give Key_A, the second with Shift. A letter outside ASCII, such as an
  // accented one, gives Key_unknown, and its receiver has to go by the event's text.
  const QChar c{char16_t(ch)};
  const char16_t u = c.toUpper().unicode();
  // the key of an ASCII character is its upper-case code; others carry only their text
  key = u >= 0x20 && u < 0x7F ? int(u) : int(Qt::Key_unknown);
  if (c.isUpper()) mods = Qt::ShiftModifier;
}

// Sends the three events of a real key stroke in their order: the shortcut override, which lets
// the widget claim the key, then the press and the release.
void SendKeyAsWindowSystem(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  // A handler may delete the widget in the middle of a stroke. The guarded pointer then turns null
  // and the remaining events are dropped; a null widget from the start gets none.
  QPointer<QWidget> to = w;
  for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
    if (!to) return;
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(to, &e);
  }
}

void TypeCharacterAsWindowSystem(QWidget* w, wchar_t ch) {
  int key;
  Qt::KeyboardModifiers mods;
  KeyOfCharacter(ch, key, mods);
  // a control character is its key's text ("\b" for Backspace, "\x01" for Ctrl+A)
  const QString text = ch < 0x20 || ch == 0x7F ? WindowSystemKeyText(key, mods)
                                               : QString(QChar(char16_t(ch)));
  SendKeyAsWindowSystem(w, key, mods, text);
}

// ---- report list ---------------------------------------------------------------------------

namespace {

// Narrows the columns at the visual places before end towards the widths of their headings,
// by excess in all, each by its share of what it has beyond its heading; made keeps the width
// each had. Hidden columns, and a stretched last one, keep theirs.
void NarrowTowardsHeadings(QHeaderView* h, int end, int excess, std::map<int, int>& made) {
  // Works in two passes: the first collects what the columns can give up and its sum, the second
  // hands out the cuts. The shares need the whole sum before the first column is touched.
  std::vector<std::pair<int, int>> slack;  // column, what it has beyond its heading
  int total = 0;
  for (int v = 0; v < end; ++v) {
    const int c = h->logicalIndex(v);
    // A stretched last section is sized by the header to fill the view, so a cut there would not
    // hold.
    if (h->isSectionHidden(c) || (h->stretchLastSection() && v == h->count() - 1)) continue;
    // The floor is the larger of the heading's own hint and the header's least section size, so a
    // column at or below it has nothing to give and is left out.
    const int beyond =
        h->sectionSize(c) - std::max(h->sectionSizeHint(c), h->minimumSectionSize());
    if (beyond > 0) slack.push_back({c, beyond}), total += beyond;
  }
  // Where the columns together have less to spare than is asked, all of it is taken and the header
  // stays wider than wanted. When nothing is to be taken the loop below does not run.
  const int take = std::min(excess, total);
  int taken = 0;
  for (size_t i = 0; i < slack.size() && take > 0; ++i) {
    const auto [c, beyond] = slack[i];
    // With 30, 50 and 20 pixels to spare and 40 to take, the cuts are 12, 20 and then 40 - 32 = 8:
    // the last entry takes what integer division left over, so that the cuts add up to take. The
    // product is made in 64 bits so that wide columns cannot overflow it.
    const int cut = i + 1 == slack.size() ? take - taken : int(qint64(beyond) * take / total);
    taken += cut;
    // The width is noted before the resize, whose signal reaches a handler that drops such notes
    // unless the caller's fitting flag is set. Callers therefore raise that flag around this
    // function.
    made[c] = h->sectionSize(c);
    h->resizeSection(c, h->sectionSize(c) - cut);
  }
}

// The picture of a heading's check box, drawn as the style draws the rows' boxes.
QIcon HeaderCheckIcon(bool checked) {
  QStyle* style = QApplication::style();
  const int size = style->pixelMetric(QStyle::PM_IndicatorWidth);
  QPixmap picture(size, size);
  // A new pixmap has undefined contents, so it is cleared before the style draws on it; the
  // heading's own background then shows around the box.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  QStyleOptionButton box;
  box.rect = QRect(0, 0, size, size);
  box.palette = QApplication::palette();
  box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p);
  return QIcon(picture);
}

// Holds a report list's contents in one of two modes. Normally the texts, marks and pictures are
// in rows; once ownerData is set, rows stays empty, the texts and pictures are asked of the owner
// by row number, and ownerCount says how many rows there are. Code that indexes rows has to rule
// out the owner-data mode or check the range first. CListCtrl changes the members directly between
// the begin and end calls made public at the end.
class ReportModel : public QAbstractTableModel {
 public:
  // A drop-down list in a cell: the texts offered, the chosen one and the open list's height.
  struct CellChoices {
    std::vector<QString> texts;
    // An index into texts, with -1 for nothing chosen; the chosen text is also kept in the row's
    // cells, where Cell reads it.
    int selected = -1;
    int shown = 10;
  };
  struct Row {
    // May be shorter than the number of columns: a row starts with one cell and grows as texts are
    // set further right, and Cell reads a missing one as empty.
    std::vector<QString> cells;
    std::uint64_t data = 0;
    bool checked = false;
    std::map<int, QColor> colours;
    int image = -1;
    std::map<int, CellChoices> choices;  // by column
  };
  // 0 stands for no image strip, and column 0 then shows no picture whatever image a row has.
  int strip = 0;
  std::vector<QString> headers;
  int headerStrip = 0;
  std::map<int, int> headerImages;  // by column
  int headerCheck = -1;             // the column whose heading shows a check box
  bool headerChecked = false;
  // The pointer leads into the row's own map, so it is good until rows or that row's choices
  // change. Null means a plain cell, which is also the answer for a list with owner data.
  const CellChoices* Choices(const QModelIndex& i) const {
    if (ownerData || !i.isValid() || i.row() >= int(rows.size())) return nullptr;
    auto it = rows[size_t(i.row())].choices.find(i.column());
    return it == rows[size_t(i.row())].choices.end() ? nullptr : &it->second;
  }
  // Runs parallel to headers: a column inserted or deleted changes both at the same place. The
  // values are the LVCFMT formats; a column past the end counts as left-aligned.
  std::vector<int> aligns;
  std::vector<Row> rows;
  std::function<std::wstring(int, int)> ownerData;
  std::function<int(int)> ownerImage;
  // Its owner's answers are asked only while the owner window lives: its controls' widgets
  // are deleted after it, and a re-layout posted before may still ask them.
  std::weak_ptr<bool> ownerAlive;
  bool OwnerAlive() const {
    // The lock fails when the flag itself is gone, and the flag may also still exist but read
    // false; either way the owner must not be called.
    auto a = ownerAlive.lock();
    return a && *a;
  }
  int ownerCount = 0;
  bool checkable = false;
  std::function<void(int)> checkChanged;
  struct CellStyle {
    QColor colour;
    bool underline = false;
  };
  // Keyed by row and column number rather than kept in Row, so that cells of an owner-data list
  // can have a style or a tip as well.
  std::map<std::pair<int, int>, CellStyle> styles;
  std::map<std::pair<int, int>, QString> tips;

  int rowCount(const QModelIndex& p = {}) const override {
    // The model is a flat table shown in a tree view, so a valid parent must report no children;
    // otherwise the view would look for rows below each row.
    if (p.isValid()) return 0;
    return ownerData ? ownerCount : int(rows.size());
  }
  int columnCount(const QModelIndex& p = {}) const override {
    return p.isValid() ? 0 : int(headers.size());
  }
  int Image(int r) const {
    // Says -1 for no picture, also for a row out of range, for an owner-data list without an image
    // callback and once the owner is gone.
    if (ownerData)
      return ownerImage && r >= 0 && r < ownerCount && OwnerAlive() ? ownerImage(r) : -1;
    return r >= 0 && r < int(rows.size()) ? rows[r].image : -1;
  }
  QString Cell(int r, int c) const {
    if (ownerData) return OwnerAlive() ? Q(ownerData(r, c)) : QString();
    if (r < 0 || r >= int(rows.size())) return {};
    const auto& cells = rows[r].cells;
    return c < int(cells.size()) ? cells[c] : QString();
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole: return Cell(i.row(), i.column());
      case Qt::DecorationRole:
        if (i.column() != 0 || !strip) return {};
        return StripIcon(strip, Image(i.row()));
      case Qt::CheckStateRole:
        // A row gets a check box in the view because this role has a value; returning an empty
        // variant is what keeps the box away from other columns and from owner-data lists.
        if (checkable && i.column() == 0 && !ownerData)
          return rows[i.row()].checked ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::ToolTipRole: {
        auto it = tips.find({i.row(), i.column()});
        return it == tips.end() ? QVariant() : QVariant(it->second);
      }
      case Qt::FontRole: {
        auto it = styles.find({i.row(), i.column()});
        if (it == styles.end() || !it->second.underline) return {};
        QFont f;
        f.setUnderline(true);
        return f;
      }
      case Qt::ForegroundRole:
        // A style set for the single cell wins over the colour kept in the row, so the row's
        // colours are looked at when no style exists.
        if (auto it = styles.find({i.row(), i.column()}); it != styles.end())
          return it->second.colour;
        if (!ownerData) {
          auto& cs = rows[i.row()].colours;
          auto it = cs.find(i.column());
          if (it != cs.end()) return it->second;
        }
        return {};
      case Qt::TextAlignmentRole: {
        int a = i.column() < int(aligns.size()) ? aligns[i.column()] : LVCFMT_LEFT;
        return int((a == LVCFMT_RIGHT    ? Qt::AlignRight
                    : a == LVCFMT_CENTER ? Qt::AlignHCenter
                                         : Qt::AlignLeft) |
                   Qt::AlignVCenter);
      }
      default: return {};
    }
  }
  // This is the way a user's click on a check box comes in: the mark is stored, the views are
  // told, and then the owner hears the row. CListCtrl::SetCheck writes the row without coming
  // through here, so a mark set by the program does not call checkChanged.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::CheckStateRole || ownerData || !i.isValid()) return false;
    rows[i.row()].checked = v.toInt() == Qt::Checked;
    emit dataChanged(i, i, {role});
    if (checkChanged) checkChanged(i.row());
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkable && i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s < int(headers.size()))
      return headers[s];
    // The check box is tested before the strip pictures, so a column that has both shows the check
    // box.
    if (o == Qt::Horizontal && role == Qt::DecorationRole && s == headerCheck)
      return HeaderCheckIcon(headerChecked);
    if (o == Qt::Horizontal && role == Qt::DecorationRole && headerStrip)
      if (auto it = headerImages.find(s); it != headerImages.end() && it->second >= 0)
        return StripIcon(headerStrip, it->second);
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && s < int(aligns.size()))
      return int((aligns[s] == LVCFMT_RIGHT    ? Qt::AlignRight
                  : aligns[s] == LVCFMT_CENTER ? Qt::AlignHCenter
                                               : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    return {};
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  using QAbstractTableModel::beginInsertColumns;
  using QAbstractTableModel::beginInsertRows;
  using QAbstractTableModel::beginRemoveColumns;
  using QAbstractTableModel::beginRemoveRows;
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endInsertColumns;
  using QAbstractTableModel::endInsertRows;
  using QAbstractTableModel::endRemoveColumns;
  using QAbstractTableModel::endRemoveRows;
  using QAbstractTableModel::endResetModel;
};

// The keys that ask for a context menu.
bool IsContextMenuKey(const QKeyEvent* k) {
  return k->key() == Qt::Key_Menu ||
         (k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier));
}
// A context menu asked for from the keyboard opens at the selected item (the focused one of
// several), or at the control's corner when none is in view.
QModelIndex ContextItem(const QAbstractItemView* v) {
  // Tries the current item if it is selected, then the first selected one, and at last the current
  // item even when unselected. That last one may be invalid, which callers pass on as row -1 or a
  // null handle.
  QModelIndex cur = v->currentIndex();
  if (cur.isValid() && v->selectionModel() && v->selectionModel()->isSelected(cur)) return cur;
  if (v->selectionModel()) {
    const QModelIndexList sel = v->selectionModel()->selectedIndexes();
    if (!sel.isEmpty()) return sel.first();
  }
  return cur;
}
void SetKeyboardMenuPoint(const QAbstractItemView* v, const QModelIndex& item) {
  // Takes the row's first cell and goes half its width in, at most 24 pixels: a cell 30 wide gives
  // 15, one 100 wide gives 24. A row scrolled out of the viewport does not intersect it, and the
  // menu then opens at the viewport's corner.
  const QRect r = item.isValid() ? v->visualRect(item.siblingAtColumn(0)) : QRect();
  const QPoint local = r.isValid() && v->viewport()->rect().intersects(r)
                           ? QPoint(r.left() + std::min(r.width() / 2, 24), r.bottom())
                           : QPoint(0, 0);
  SetContextMenuPoint(v->viewport()->mapToGlobal(local));
}

// A row is at least as high as the check box and the picture it shows, a pixel clear of each
// edge.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Raises the height the base class suggests and leaves the width alone. The check box and the
  // picture are measured separately and the larger counts; a picture 16 high, for example, needs
  // 16 + 2 = 18.
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    const QWidget* v = o.widget;
    QStyle* style = v ? v->style() : QApplication::style();
    int need = 0;
    if (i.data(Qt::CheckStateRole).isValid())
      need = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, v);
    const QVariant d = i.data(Qt::DecorationRole);
    if (d.canConvert<QIcon>() && !d.value<QIcon>().isNull()) {
      auto* view = qobject_cast<const QAbstractItemView*>(v);
      need = std::max(need, view && view->iconSize().isValid() ? view->iconSize().height() : 16);
    }
    if (need) s.setHeight(std::max(s.height(), need + 2));
    return s;
  }
};

// Shows a ReportModel as a table in a QTreeView with the tree parts switched off, and holds the
// owner's handlers, which the event overrides and the connections in MakeReportListWidget call.
// Column widths are kept by three methods: WidenToContents after rows or room change, FitEmpty for
// a list without rows, and FitLastColumn for the stretched column. The fitting flag marks the
// list's own resizing, so that it is not taken for a choice of the user or the program.
class ReportView : public QTreeView {
 public:
  explicit ReportView(QWidget* parent) : QTreeView(parent), model(new ReportModel) {
    model->setParent(this);
    setModel(model);
    setItemDelegate(new RowDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row and use its height for the rest, which keeps a long list
    // quick; rows are therefore not expected to differ in height.
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setHighlightSections(false);
    // columns narrower than their texts widen while the list has width to spare, measured
    // over the rows shown: a scan of a thousand rows at every refresh cost most of it
    header()->setResizeContentsPrecision(0);
    // Queues one pass for a whole burst of changes: the flag stays up until WidenToContents runs,
    // so inserting a thousand rows in a loop costs one widening. Queuing also means that the
    // widths are measured after the caller has finished changing the rows.
    auto later = [this] {
      if (widenPending_) return;
      widenPending_ = true;
      QMetaObject::invokeMethod(this, [this] { WidenToContents(); }, Qt::QueuedConnection);
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    // a width given by the program or the user is the column's own from then on
    connect(header(), &QHeaderView::sectionResized, this, [this](int c, int, int) {
      // The list's own fitting resizes sections too; without the test it would erase the very
      // widths it has to give back later.
      if (!fitting) made_.erase(c);
    });
  }
  // Belongs to the view through its parent. The member hides the base class's model() function, so
  // code reaches the rows as v->model and needs no cast.
  ReportModel* model;
  bool fitting = false;  // the list itself resizes its columns to its width: nobody chose it
  // The template's width is the width the list would like; it scrolls its columns itself, so
  // a window too narrow for it narrows the list rather than scrolling the window sideways.
  int likedWidth = 0;
  QSize sizeHint() const override {
    QSize s = QTreeView::sizeHint();
    return {std::max(s.width(), likedWidth), s.height()};
  }
  QSize minimumSizeHint() const override {
    QSize s = QTreeView::minimumSizeHint();
    // The least width is the liked one, but at most 200 beyond what the base class asks for: a
    // list that likes 500 can shrink to 200, one that likes 120 stays at 120.
    return {std::max(s.width(), std::min(likedWidth, kLeastListWidth)), s.height()};
  }
  static constexpr int kLeastListWidth = 200;
  // The width a column was made with, where an empty list narrowed it to fit.
  int MadeWidth(int c) const {
    // While an empty list is narrowed, made_ holds the width from before; otherwise the section's
    // present size is the answer.
    auto it = made_.find(c);
    return it == made_.end() ? header()->sectionSize(c) : it->second;
  }
  std::function<void(int)> columnClick, dblClick, rightClick, checkChanged, keyDown;
  std::function<void()> selChanged, layoutChanged;
  std::function<void(int, int)> headerMenu, mouseMove, leftDown;
  std::function<bool(const MSG&)> keyMessage;
  std::function<int(int, const std::wstring&)> findItem;
  std::weak_ptr<bool> ownerAlive;
  // The icon list shown in this list's place (SetIconListMode): same rows, same selection.
  QPointer<QListView> iconList;
  // Anything that depends on what the user sees, such as scrolling, hit tests, cell rectangles and
  // focus, goes through here, while rows, selection and handlers stay with this view and its
  // model.
  QAbstractItemView* Shown() { return iconList ? static_cast<QAbstractItemView*>(iconList) : this; }

 protected:
  bool OwnerAlive() const {
    auto a = ownerAlive.lock();
    return a && *a;
  }
  // The owner sees a key before the list does (Tab too, which the toolkit would take for
  // moving the focus before any key handler runs).
  bool event(QEvent* e) override {
    // The owner gets the key-down message first and, if it let that pass and the key types
    // something, the character message. A true answer to either ends the key here, so that the
    // list does not act on it.
    if (e->type() == QEvent::KeyPress && keyMessage && OwnerAlive()) {
      auto* k = static_cast<QKeyEvent*>(e);
      MSG down{WM_KEYDOWN, unsigned(VirtualKey(k->key())), nullptr};
      bool swallowed = keyMessage(down);
      // The first handler may have closed the owner or replaced the handler itself, so both are
      // tested again before the second message.
      if (!swallowed && OwnerAlive() && keyMessage)
        if (unsigned ch = CharCode(k)) swallowed = keyMessage(MSG{WM_CHAR, ch, nullptr});
      if (swallowed) {
        e->accept();
        return true;
      }
      // With the owner gone the event counts as handled, and the list's own key handling is not
      // run for it.
      if (!OwnerAlive()) return true;
    }
    return QTreeView::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The menu point has to be set before rightClick runs, since the owner opens its menu from
    // within that call. Row -1 tells it that no item is meant.
    if (IsContextMenuKey(e) && rightClick) {
      const QModelIndex item = ContextItem(this);
      SetKeyboardMenuPoint(this, item);
      e->accept();
      rightClick(item.isValid() ? item.row() : -1);
      return;
    }
    // a key that types nothing ends the type-ahead text
    if (e->text().isEmpty() || !e->text()[0].isPrint()) sinceTyped_.invalidate();
    // The owner hears the key before the list acts on it, so the current row is still the old one
    // in the handler. The trees in TreeEvents mostly do it the other way round, after the base
    // class has moved.
    if (keyDown && OwnerAlive()) {
      keyDown(VirtualKey(e->key()));
      if (!OwnerAlive()) return;
    }
    QTreeView::keyPressEvent(e);
  }
  // Collects typed letters into a search text and lets the owner find the row, since the owner may
  // know more rows than the view has looked at. Without findItem the toolkit's own search runs.
  void keyboardSearch(const QString& typed) override {
    if (!findItem) {
      QTreeView::keyboardSearch(typed);
      return;
    }
    if (typed.isEmpty() || !OwnerAlive()) return;
    // A pause longer than the toolkit's keyboard interval starts a new text, as does the first
    // letter after a key that types nothing, which has invalidated the timer.
    bool fresh =
        !sinceTyped_.isValid() || sinceTyped_.elapsed() > QApplication::keyboardInputInterval();
    sinceTyped_.restart();
    if (fresh) search_.clear();
    search_ += typed;
    // a search goes on from the focused row; a new one, or the same letter pressed again,
    // from the row after it, so that repeating a letter walks the rows beginning with it
    QString text = search_;
    // Typing b twice within the interval makes the text "bb"; its letters are all the same, so the
    // search is for "b" from the row after the current one. Typing "ba" is not a repeat and goes
    // on from the current row itself.
    bool repeated = text.size() > 1 && text.count(text[0]) == text.size();
    if (repeated) text = text.left(1);
    int n = model->rowCount();
    if (n == 0) return;
    QModelIndex cur = currentIndex();
    int start = cur.isValid() ? cur.row() + (fresh || repeated ? 1 : 0) : 0;
    // Coming from the last row, the start would lie past the end, so the search begins at the top
    // again.
    if (start >= n) start = 0;
    // The row comes from the owner, so its range is checked before it becomes an index, and so is
    // whether the owner outlived the call.
    int row = findItem(start, W(text));
    if (row < 0 || row >= n || !OwnerAlive()) return;
    QModelIndex found = model->index(row, 0);
    selectionModel()->setCurrentIndex(
        found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The coordinates are those of the viewport, the same that HitTest takes and GetCellRect
    // returns.
    if (mouseMove) mouseMove(int(e->position().x()), int(e->position().y()));
    QTreeView::mouseMoveEvent(e);
  }
  QElapsedTimer sinceTyped_;
  QString search_;
  bool widenPending_ = false;
  // The last column stretches over the free width; what it does not need goes to the columns
  // before it that are narrower than their heading or texts, in order.
  void WidenToContents() {
    // Lowering the flag first lets a change made from here on queue a further pass. FitEmpty then
    // puts back widths that an empty list had narrowed, so that the spare room is reckoned from
    // the real ones.
    widenPending_ = false;
    FitEmpty();
    QHeaderView* h = header();
    int lastVisual = h->count() - 1;
    while (lastVisual >= 0 && h->isSectionHidden(h->logicalIndex(lastVisual))) --lastVisual;
    // With fewer than two visible columns there is no earlier column for the last one to give to.
    if (lastVisual < 1) return;
    auto need = [&](int c) { return std::max(sizeHintForColumn(c), h->sectionSizeHint(c)); };
    int last = h->logicalIndex(lastVisual);
    // A last column 300 wide that needs 100 has 200 to spare; an earlier column at 50 that needs
    // 120 takes 70, which leaves 130 for those after it. A negative result means the last column
    // is short itself, and the loop does not run.
    int spare = h->sectionSize(last) - need(last);
    for (int v = 0; v < lastVisual && spare > 0; ++v) {
      int c = h->logicalIndex(v);
      if (h->isSectionHidden(c)) continue;
      int add = std::min(need(c) - h->sectionSize(c), spare);
      if (add <= 0) continue;
      h->resizeSection(c, h->sectionSize(c) + add);
      spare -= add;
    }
    FitLastColumn();
  }
  // The stretched last column keeps at least the width it was made with, which may be more than
  // what its heading and texts need: then it gives way before the list scrolls sideways.
  void FitLastColumn() {
    QHeaderView* h = header();
    int lastVisual = h->count() - 1;
    while (lastVisual >= 0 && h->isSectionHidden(h->logicalIndex(lastVisual))) --lastVisual;
    if (lastVisual < 0 || !h->stretchLastSection()) return;
    const int last = h->logicalIndex(lastVisual);
    // What is left of the viewport beside the other columns. With a viewport of 400 and 300 in
    // other columns the room is 100: a last column of 150 that needs 80 goes to 100. With 350 in
    // the others the room is 50, and it stops at its need of 80.
    const int room = viewport()->width() - (h->length() - h->sectionSize(last));
    const int need = std::max(sizeHintForColumn(last), h->sectionSizeHint(last));
    if (h->sectionSize(last) > room && h->sectionSize(last) > need)
      h->resizeSection(last, std::max(need, room));
  }
  // An empty list has nothing to show sideways: rather than scroll to empty headings, its
  // columns narrow towards the widths of their headings until they fit, each by its share of
  // what it has beyond its heading. With rows, or room, they have their widths back.
  void FitEmpty() {
    QHeaderView* h = header();
    // The flag does two jobs while the widths are put back: the header's handler leaves made_
    // alone, which is being walked here, and layoutChanged stays silent, so the owner does not
    // take a fitted width for a new layout.
    fitting = true;
    // Restoring comes before measuring, so repeated calls start from the made widths and do not
    // narrow the columns further each time. The count is tested because columns may have been
    // deleted meanwhile.
    for (const auto& [c, w] : made_)
      if (c < h->count()) h->resizeSection(c, w);
    made_.clear();
    fitting = false;
    FitLastColumn();
    int lastVisual = h->count() - 1;
    while (lastVisual >= 0 && h->isSectionHidden(h->logicalIndex(lastVisual))) --lastVisual;
    const int excess = h->length() - viewport()->width();
    // Rows, the icon list in this list's place, a single visible column or enough room all mean
    // that the widths just restored stay.
    if (model->rowCount() > 0 || iconList || lastVisual < 1 || excess <= 0) return;
    fitting = true;
    // Passing lastVisual as the end leaves out the last visible column, which FitLastColumn has
    // already cut to its room or its need.
    NarrowTowardsHeadings(h, lastVisual, excess, made_);
    fitting = false;
  }
  void resizeEvent(QResizeEvent* e) override {
    QTreeView::resizeEvent(e);
    // Widening is tried when the list grows; on a smaller size there is nothing new to hand out.
    if (e->size().width() > e->oldSize().width()) WidenToContents();
    // A list that has been narrowed goes through FitEmpty even when it now has rows, because that
    // is where the made widths are put back.
    if (model->rowCount() == 0 || !made_.empty())
      FitEmpty();
    else
      FitLastColumn();
  }
  // Logical column to its width before narrowing. It has entries just while an empty list is
  // narrowed, and MadeWidth reads it.
  std::map<int, int> made_;
  void mousePressEvent(QMouseEvent* e) override {
    // The left button's handler runs before the list reacts and the right button's after it, so
    // rightClick finds the row under the mouse already selected. A click beside the rows reports
    // -1.
    if (e->button() == Qt::LeftButton && leftDown)
      leftDown(int(e->position().x()), int(e->position().y()));
    QTreeView::mousePressEvent(e);
    if (e->button() == Qt::RightButton && rightClick) {
      QModelIndex i = indexAt(e->position().toPoint());
      SetContextMenuPoint(e->globalPosition().toPoint());
      rightClick(i.isValid() ? i.row() : -1);
    }
  }
  // the owner's menu came with the press or the key; the window around stays out of it
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (rightClick)
      e->accept();
    else
      QTreeView::contextMenuEvent(e);
  }
};

// The cast gives null both for a missing item and for a widget of another kind, so one test in the
// callers covers the two.
ReportView* ReportOf(CWnd* owner, int id) {
  return dynamic_cast<ReportView*>(owner->GetImpl()->Item(id));
}

// The open list of a drop-down cell: a combo box over the cell that goes away as its list
// closes, whether an entry was picked or not.
class CellComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // The box is still running its own event handling when the list closes, so it is hidden now and
  // deleted later from the event loop. PickCellChoice relies on this as well: it emits a signal of
  // the box after closing it.
  void hidePopup() override {
    QComboBox::hidePopup();
    hide();
    deleteLater();
  }
};

// Draws drop-down cells as closed drop-down lists and opens the list on a click.
class ChoiceDelegate : public RowDelegate {
 public:
  explicit ChoiceDelegate(ReportView* view) : RowDelegate(view), view_(view) {}
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    // Draws a choice cell in two layers: the normal item without its text, which brings the
    // background and selection, then a closed combo box with the cell's text on top.
    const ReportModel::CellChoices* c = view_->model->Choices(i);
    if (!c) return QStyledItemDelegate::paint(p, o, i);
    QStyleOptionViewItem cell(o);
    initStyleOption(&cell, i);
    cell.text.clear();
    QStyle* style = view_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, p, view_);
    QStyleOptionComboBox box;
    box.initFrom(view_);
    box.rect = o.rect.adjusted(1, 1, -1, -1);
    box.state = (o.state & QStyle::State_Enabled) | QStyle::State_Raised;
    box.palette = view_->palette();
    box.frame = true;
    box.currentText = view_->model->Cell(i.row(), i.column());
    style->drawComplexControl(QStyle::CC_ComboBox, &box, p, view_);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, p, view_);
  }
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = RowDelegate::sizeHint(o, i);
    // The row has to hold the style's combo box and the one pixel that paint leaves free above and
    // below it, hence the 2. The width of the sample text does not matter, since just the height
    // is used.
    if (view_->model->Choices(i)) {
      QStyleOptionComboBox box;
      box.initFrom(view_);
      QSize text(view_->fontMetrics().horizontalAdvance(QStringLiteral("W")),
                 view_->fontMetrics().height());
      QSize combo = view_->style()->sizeFromContents(QStyle::CT_ComboBox, &box, text, view_);
      s.setHeight(std::max(s.height(), combo.height() + 2));
    }
    return s;
  }
  bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o,
                   const QModelIndex& i) override {
    // Opens on the release and not on the press, so the press still selects the row first.
    // Returning true keeps the default handling away from the release.
    if (e->type() == QEvent::MouseButtonRelease && view_->model->Choices(i) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      Open(i);
      return true;
    }
    return QStyledItemDelegate::editorEvent(e, m, o, i);
  }
  QComboBox* Open(const QModelIndex& i) {
    const ReportModel::CellChoices* c = view_->model->Choices(i);
    if (!c) return nullptr;
    // At most one list is open at a time. Closing the old one makes it delete itself, and open_
    // then takes the new box.
    if (open_) open_->hidePopup();
    auto* box = new CellComboBox(view_->viewport());
    open_ = box;
    for (const QString& t : c->texts) box->addItem(t);
    box->setMaxVisibleItems(c->shown);
    box->setCurrentIndex(c->selected);
    box->setGeometry(view_->visualRect(i));
    // Rows may be inserted or deleted while the list is open. The persistent index moves along
    // with its row and turns invalid when the row goes, which Choose checks.
    QPersistentModelIndex cell(i);
    QObject::connect(box, &QComboBox::activated, view_, [this, cell](int picked) {
      Choose(cell, picked);
    });
    box->show();
    box->setFocus(Qt::MouseFocusReason);
    box->showPopup();
    return box;
  }
  QComboBox* OpenBox() const { return open_; }

 private:
  // Stores a pick in both places that know it: the choice's index and the row's cell text, which
  // painting and GetItemText read. The row, the choice and the number are looked up afresh,
  // because they may have changed since the list was opened.
  void Choose(const QModelIndex& i, int picked) {
    if (!i.isValid() || view_->model->ownerData) return;
    auto& row = view_->model->rows[size_t(i.row())];
    auto it = row.choices.find(i.column());
    if (it == row.choices.end() || picked < 0 || picked >= int(it->second.texts.size())) return;
    it->second.selected = picked;
    if (int(row.cells.size()) <= i.column()) row.cells.resize(size_t(i.column()) + 1);
    row.cells[size_t(i.column())] = it->second.texts[size_t(picked)];
    emit view_->model->dataChanged(i, i);
  }
  ReportView* view_;
  // Turns null by itself when the box deletes itself, so it can be tested at any later time.
  QPointer<QComboBox> open_;
};

ChoiceDelegate* ChoicesOf(ReportView* v, int column) {
  // A column gets its choice delegate on the first choice cell and keeps it; its other cells still
  // draw as plain ones, because paint asks for each cell. The view does not own a column's
  // delegate, but being its parent it deletes it.
  auto* d = dynamic_cast<ChoiceDelegate*>(v->itemDelegateForColumn(column));
  if (!d) {
    d = new ChoiceDelegate(v);
    v->setItemDelegateForColumn(column, d);
  }
  return d;
}
}  // namespace

QWidget* MakeReportListWidget(CWnd::Impl* impl, const CtlDef& c, QWidget* parent) {
  auto* v = new ReportView(parent);
  // View and model need the flag separately: the view before and after it runs handlers, the model
  // before it asks the owner for a text or picture.
  v->ownerAlive = impl->alive;
  v->model->ownerAlive = impl->alive;
  v->model->checkable = c.hints & kCheckBoxes;
  v->likedWidth = c.width;
  v->setMinimumHeight(c.height ? c.height : 160);
  // The connections read the handler from the view when the signal comes, so a handler set or
  // replaced later is used without connecting anything again.
  v->model->checkChanged = impl->Guard([v](int row) {
    if (v->checkChanged) v->checkChanged(row);
  });
  QObject::connect(v->header(), &QHeaderView::sectionClicked, impl->Guard([v](int col) {
    if (v->columnClick) v->columnClick(col);
  }));
  QObject::connect(v, &QAbstractItemView::doubleClicked, impl->Guard([v](const QModelIndex& i) {
    if (v->dblClick) v->dblClick(i.row());
  }));
  QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged,
                   impl->Guard([v](const QItemSelection&, const QItemSelection&) {
                     if (v->selChanged) v->selChanged();
                   }));
  // Makes mouse moves arrive without a pressed button, which mouseMove and the cells' tool tips
  // need.
  v->setMouseTracking(true);
  v->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(v->header(), &QHeaderView::customContextMenuRequested,
                   impl->Guard([v](const QPoint& p) {
                     if (v->headerMenu) v->headerMenu(p.x(), p.y());
                   }));
  // One function with three integers fits both signals, a moved and a resized section. Changes
  // made while the list fits itself are kept from the owner.
  auto layout = impl->Guard([v](int, int, int) {
    if (v->layoutChanged && !v->fitting) v->layoutChanged();
  });
  QObject::connect(v->header(), &QHeaderView::sectionMoved, layout);
  QObject::connect(v->header(), &QHeaderView::sectionResized, layout);
  return v;
}

bool CListCtrl::IsValid() const { return ReportOf(owner_, id_) != nullptr; }

// A header whose columns keep their widths and which still reaches its right edge: the room
// after the last column is drawn as an empty heading.
class FilledHeader : public QHeaderView {
 public:
  explicit FilledHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QHeaderView::paintEvent(e);
    // Where the last column ends in the viewport, sideways scrolling included; if that is at or
    // beyond the right edge there is nothing to fill.
    int end = length() - offset();
    if (end >= viewport()->width()) return;
    QPainter p(viewport());
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(end, 0, viewport()->width() - end, viewport()->height());
    // A section number one past the last column, so the filler is not taken for an existing
    // heading.
    opt.section = count();
    opt.position = QStyleOptionHeader::End;
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
  }
};

// A new column: the width given for the original's font, scaled to this one, and at least as
// wide as its heading (a stored layout may narrow it later).
static int HeadingWidth(QHeaderView* h, const std::wstring& heading, int width) {
  int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  // A heading 60 wide with a margin of 4 needs 60 + 8 + 16 = 84 pixels: a scaled width of 50
  // becomes 84, one of 120 stays.
  int need = h->fontMetrics().horizontalAdvance(Q(heading)) + 2 * margin + 16;  // sort arrow
  return std::max(FontScaledWidth(width), need);
}

// Puts the column in at the place clamped to 0 up to the present count and returns that place, or
// -1 without a list.
int CListCtrl::InsertColumn(int column, const std::wstring& heading, int format, int width) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return -1;
  auto* m = v->model;
  column = std::clamp(column, 0, int(m->headers.size()));
  m->beginInsertColumns({}, column, column);
  m->headers.insert(m->headers.begin() + column, Q(heading));
  m->aligns.insert(m->aligns.begin() + column, format);
  // Rows long enough to reach the new column get an empty cell there, so that their later texts
  // stay under their headings; shorter rows have nothing to shift.
  for (auto& r : m->rows)
    if (int(r.cells.size()) > column) r.cells.insert(r.cells.begin() + column, QString());
  m->endInsertColumns();
  // A negative width leaves the column at the header's default size. The resize has to wait for
  // endInsertColumns, as the header has no such section before.
  if (width >= 0) v->header()->resizeSection(column, HeadingWidth(v->header(), heading, width));
  return column;
}
bool CListCtrl::DeleteColumn(int column) {
  auto* v = ReportOf(owner_, id_);
  if (!v || column < 0 || column >= int(v->model->headers.size())) return false;
  auto* m = v->model;
  m->beginRemoveColumns({}, column, column);
  m->headers.erase(m->headers.begin() + column);
  m->aligns.erase(m->aligns.begin() + column);
  // The counterpart of InsertColumn: the cells behind the deleted column move one to the left, and
  // rows too short to have one there stay as they are.
  for (auto& r : m->rows)
    if (int(r.cells.size()) > column) r.cells.erase(r.cells.begin() + column);
  m->endRemoveColumns();
  return true;
}
int CListCtrl::GetColumnCount() const {
  auto* v = ReportOf(owner_, id_);
  return v ? int(v->model->headers.size()) : 0;
}
std::wstring CListCtrl::GetColumnHeading(int column) const {
  auto* v = ReportOf(owner_, id_);
  if (!v || column < 0 || column >= int(v->model->headers.size())) return {};
  return W(v->model->headers[column]);
}
int CListCtrl::GetColumnWidth(int column) const {
  auto* v = ReportOf(owner_, id_);
  // A hidden column reports 0, the same value that hides it in SetColumnWidth. While an empty list
  // is narrowed the width from before is given, so a layout saved at that moment does not keep the
  // narrowed widths.
  if (!v || v->header()->isSectionHidden(column)) return 0;
  return v->MadeWidth(column);
}
void CListCtrl::SetColumnWidth(int column, int width) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  // width 0 hides the column, as the class library's lists do
  if (width <= 0) {
    v->header()->hideSection(column);
    return;
  }
  // For a hidden section the header would just remember the new size, so the column is shown
  // first.
  v->header()->showSection(column);
  v->header()->resizeSection(column, width);
}
std::vector<int> CListCtrl::GetColumnOrder() const {
  std::vector<int> order;
  // Walks the places from left to right and notes the column shown at each, which is the form
  // SetColumnOrder takes.
  if (auto* v = ReportOf(owner_, id_))
    for (int i = 0; i < v->header()->count(); ++i) order.push_back(v->header()->logicalIndex(i));
  return order;
}
void CListCtrl::SetColumnOrder(const std::vector<int>& order) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  QHeaderView* h = v->header();
  // Fills the places from the left. A section moved to pos comes from further right, so the places
  // already filled do not shift. For the order 2, 0, 1 on columns 0, 1, 2 the first move gives 2,
  // 0, 1 and the rest is already in place. Numbers that are no column are skipped.
  for (int pos = 0; pos < int(order.size()) && pos < h->count(); ++pos) {
    int logical = order[pos];
    if (logical < 0 || logical >= h->count()) continue;
    int from = h->visualIndex(logical);
    if (from != pos) h->moveSection(from, pos);
  }
}
void CListCtrl::SetSortArrow(int column, int direction) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  // A negative direction takes the mark away, 0 shows the descending mark and a positive one the
  // ascending mark.
  if (direction < 0) {
    v->header()->setSortIndicatorShown(false);
    return;
  }
  v->header()->setSortIndicatorShown(true);
  // the toolkit draws its "ascending" as a down mark; an ascending list shows an up mark
  v->header()->setSortIndicator(column, direction ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Returns the row actually used after clamping, so a row number past the end appends. An
// owner-data list refuses with -1, since its rows are not kept here.
int CListCtrl::InsertItem(int row, const std::wstring& text) {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->ownerData) return -1;
  auto* m = v->model;
  row = std::clamp(row, 0, int(m->rows.size()));
  m->beginInsertRows({}, row, row);
  ReportModel::Row r;
  r.cells.push_back(Q(text));
  m->rows.insert(m->rows.begin() + row, std::move(r));
  m->endInsertRows();
  return row;
}
bool CListCtrl::SetItemText(int row, int column, const std::wstring& text) {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->ownerData || row < 0 || row >= int(v->model->rows.size()) || column < 0)
    return false;
  auto& cells = v->model->rows[row].cells;
  // The row grows up to the column, with empty texts in between.
  if (int(cells.size()) <= column) cells.resize(column + 1);
  cells[column] = Q(text);
  auto i = v->model->index(row, column);
  emit v->model->dataChanged(i, i);
  return true;
}
std::wstring CListCtrl::GetItemText(int row, int column) const {
  auto* v = ReportOf(owner_, id_);
  return v ? W(v->model->Cell(row, column)) : std::wstring();
}
bool CListCtrl::DeleteItem(int row) {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->ownerData || row < 0 || row >= int(v->model->rows.size())) return false;
  v->model->beginRemoveRows({}, row, row);
  v->model->rows.erase(v->model->rows.begin() + row);
  v->model->endRemoveRows();
  return true;
}
void CListCtrl::DeleteAllItems() {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  v->model->beginResetModel();
  v->model->rows.clear();
  // In the owner-data mode the row count goes to 0 while the callback stays, so SetItemCount can
  // fill the list again. The heading's check box is cleared too, as no marked row is left.
  v->model->ownerCount = 0;
  v->model->headerChecked = false;
  v->model->endResetModel();
}
int CListCtrl::GetItemCount() const {
  auto* v = ReportOf(owner_, id_);
  return v ? v->model->rowCount() : 0;
}
void CListCtrl::SetItemData(int row, std::uint64_t data) {
  auto* v = ReportOf(owner_, id_);
  // No signal is needed, as the value is not shown. An owner-data list has no rows here, so its
  // calls change nothing, and GetItemData answers 0.
  if (v && row >= 0 && row < int(v->model->rows.size())) v->model->rows[row].data = data;
}
std::uint64_t CListCtrl::GetItemData(int row) const {
  auto* v = ReportOf(owner_, id_);
  return v && row >= 0 && row < int(v->model->rows.size()) ? v->model->rows[row].data : 0;
}
void CListCtrl::SetCheck(int row, bool checked) {
  auto* v = ReportOf(owner_, id_);
  if (!v || row < 0 || row >= int(v->model->rows.size())) return;
  // Written straight into the row and not through setData, so checkChanged stays silent for marks
  // the program sets itself.
  v->model->rows[row].checked = checked;
  auto i = v->model->index(row, 0);
  emit v->model->dataChanged(i, i);
}
bool CListCtrl::GetCheck(int row) const {
  auto* v = ReportOf(owner_, id_);
  return v && row >= 0 && row < int(v->model->rows.size()) && v->model->rows[row].checked;
}
void CListCtrl::SetItemTextColor(int row, int column, COLORREF colour) {
  auto* v = ReportOf(owner_, id_);
  if (!v || row < 0 || row >= int(v->model->rows.size())) return;
  v->model->rows[row].colours[column] = QC(colour);
  auto i = v->model->index(row, column);
  emit v->model->dataChanged(i, i);
}
void CListCtrl::SetImageStrip(int stripId) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  v->model->strip = stripId;
  // The icon size follows the strip's cells when the strip is known; otherwise the old size
  // remains.
  if (const ImageStripDef* s = FindImageStrip(stripId))
    v->setIconSize(QSize(s->cellWidth, s->cellHeight));
  v->viewport()->update();
}
void CListCtrl::SetItemImage(int row, int image) {
  auto* v = ReportOf(owner_, id_);
  if (!v || row < 0 || row >= int(v->model->rows.size())) return;
  v->model->rows[row].image = image;
  auto i = v->model->index(row, 0);
  emit v->model->dataChanged(i, i);
}
int CListCtrl::GetItemImage(int row) const {
  auto* v = ReportOf(owner_, id_);
  return v ? v->model->Image(row) : -1;
}
void CListCtrl::SortItems(const std::function<bool(int, int)>& less) {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->ownerData) return;
  auto& rows = v->model->rows;
  std::vector<int> idx(rows.size());
  // Sorts row numbers instead of rows: less gets the present numbers, and the rows stay where they
  // are until the order is settled, so it may read their texts or data by number. For the rows C,
  // A, B sorted by text the numbers come out as 1, 2, 0. Equal rows keep their order.
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
  std::stable_sort(idx.begin(), idx.end(), less);
  std::vector<ReportModel::Row> sorted;
  sorted.reserve(rows.size());
  for (int i : idx) sorted.push_back(std::move(rows[i]));
  emit v->model->layoutAboutToBeChanged();
  rows = std::move(sorted);
  emit v->model->layoutChanged();
}
void CListCtrl::SetOwnerData(std::function<std::wstring(int, int)> cellText) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  // Switches the list to owner data and drops its own rows. This has to come before SetItemCount,
  // which does nothing as long as there is no callback.
  v->model->beginResetModel();
  v->model->ownerData = std::move(cellText);
  v->model->rows.clear();
  v->model->endResetModel();
}
void CListCtrl::SetOwnerImage(std::function<int(int)> image) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  v->model->ownerImage = std::move(image);
  v->viewport()->update();
}
void CListCtrl::SetItemCount(int rows) {
  auto* v = ReportOf(owner_, id_);
  if (!v || !v->model->ownerData) return;
  // A reset makes the view forget its selection and current row, also when the number of rows
  // stays the same. RedrawItems is the way to show changed texts without that.
  v->model->beginResetModel();
  v->model->ownerCount = std::max(0, rows);
  v->model->endResetModel();
}
void CListCtrl::RedrawItems() {
  if (auto* v = ReportOf(owner_, id_)) v->viewport()->update();
}
std::vector<int> CListCtrl::GetSelectedRows() const {
  std::vector<int> out;
  auto* v = ReportOf(owner_, id_);
  if (!v) return out;
  // A range across every column selects its rows whole. Asking the selection about each row
  // instead passes over every range per row, which a thousand rows picked one by one make slow;
  // only rows of narrower ranges are asked.
  const int lastColumn = v->model->columnCount() - 1;
  std::vector<int> partial;
  // In a list of three columns a range over columns 0 to 2 and rows 4 to 6 adds 4, 5 and 6
  // straight away; one over columns 0 and 1 puts its rows into partial, because another range may
  // or may not cover column 2.
  for (const QItemSelectionRange& r : v->selectionModel()->selection()) {
    if (!r.isValid()) continue;
    std::vector<int>& to = r.left() == 0 && r.right() >= lastColumn ? out : partial;
    for (int row = r.top(); row <= r.bottom(); ++row) to.push_back(row);
  }
  // Ranges may name a row twice, and the binary search below needs sorted numbers.
  auto sortUnique = [](std::vector<int>& rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  };
  sortUnique(out);
  if (partial.empty()) return out;
  sortUnique(partial);
  // Rows found in the loop are appended to out behind the sorted part, so the search must be held
  // to the length it had before.
  const size_t whole = out.size();
  for (int row : partial)
    if (!std::binary_search(out.begin(), out.begin() + long(whole), row) &&
        v->selectionModel()->isRowSelected(row, {}))
      out.push_back(row);
  std::sort(out.begin(), out.end());
  return out;
}
// Gives the topmost selected row, not the one clicked last, or -1 without a selection.
int CListCtrl::GetSelectionMark() const {
  auto rows = GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}
void CListCtrl::SelectRow(int row, bool selected) {
  auto* v = ReportOf(owner_, id_);
  if (!v || row < 0 || row >= v->model->rowCount()) return;
  v->selectionModel()->select(v->model->index(row, 0), (selected ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                                           QItemSelectionModel::Rows);
}
void CListCtrl::SelectAll() {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->rowCount() == 0) return;
  // One range from the first to the last row, which the Rows flag extends over the full width;
  // GetSelectedRows can then take it in one piece.
  QItemSelection all(v->model->index(0, 0), v->model->index(v->model->rowCount() - 1, 0));
  v->selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
void CListCtrl::ClearSelection() {
  if (auto* v = ReportOf(owner_, id_)) v->selectionModel()->clearSelection();
}
void CListCtrl::EnsureVisible(int row) {
  if (auto* v = ReportOf(owner_, id_)) v->Shown()->scrollTo(v->model->index(row, 0));
}
// As with the other handler setters, there is one handler for an event: a new one replaces the
// old, and an empty function removes it.
void CListCtrl::OnColumnClick(std::function<void(int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->columnClick = std::move(h);
}
void CListCtrl::OnDblClick(std::function<void(int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->dblClick = std::move(h);
}
void CListCtrl::OnRightClick(std::function<void(int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->rightClick = std::move(h);
}
void CListCtrl::OnSelChanged(std::function<void()> h) {
  if (auto* v = ReportOf(owner_, id_)) v->selChanged = std::move(h);
}
void CListCtrl::OnCheckChanged(std::function<void(int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->checkChanged = std::move(h);
}
void CListCtrl::OnKeyMessage(std::function<bool(const MSG&)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->keyMessage = std::move(h);
}
void CListCtrl::OnKeyDown(std::function<void(int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->keyDown = std::move(h);
}
void CListCtrl::OnFindItem(std::function<int(int, const std::wstring&)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->findItem = std::move(h);
}
bool CListCtrl::HasFocus() const {
  auto* v = ReportOf(owner_, id_);
  return v && v->Shown()->hasFocus();
}
void CListCtrl::OnLayoutChanged(std::function<void()> h) {
  if (auto* v = ReportOf(owner_, id_)) v->layoutChanged = std::move(h);
}
void CListCtrl::ClickColumn(int column) {
  TestStep step;
  // Emits the header's own signal, so the click takes the way a user's click takes, including the
  // heading's check box.
  if (auto* v = ReportOf(owner_, id_)) emit v->header()->sectionClicked(column);
}
void CListCtrl::OnHeaderContextMenu(std::function<void(int, int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->headerMenu = std::move(h);
}
void CListCtrl::SetSingleSelection(bool single) {
  // The list and its icon list share one selection model but have their own modes, so both are
  // set. Without an icon list Shown() is the list itself, which is then set twice to the same
  // value.
  if (auto* v = ReportOf(owner_, id_))
    for (QAbstractItemView* shown : {static_cast<QAbstractItemView*>(v), v->Shown()})
      shown->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                     : QAbstractItemView::ExtendedSelection);
}
void CListCtrl::ShowHeader(bool show) {
  if (auto* v = ReportOf(owner_, id_)) v->setHeaderHidden(!show);
}
namespace {
// Arranges its icons again at once when resized (the toolkit waits a moment), so the columns
// always match the size shown.
class IconList : public QListView {
 public:
  using QListView::QListView;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QListView::resizeEvent(e);
    doItemsLayout();
  }
};
}  // namespace

void CListCtrl::SetIconListMode() {
  auto* v = ReportOf(owner_, id_);
  // The switch is made once and there is no way back here; a list without a parent has no place to
  // put the icon list in.
  if (!v || v->iconList || !v->parentWidget()) return;
  auto* lv = new IconList(v->parentWidget());
  lv->setProperty(kControlIdProperty, id_);  // the control as it is shown now
  lv->setModel(v->model);
  // Comes after setModel, which gives the view a selection model of its own that is replaced here.
  // Sharing it is what lets SelectRow and GetSelectedRows work unchanged on the hidden list.
  lv->setSelectionModel(v->selectionModel());
  lv->setSelectionMode(v->selectionMode());
  lv->setViewMode(QListView::ListMode);
  lv->setFlow(QListView::TopToBottom);
  lv->setWrapping(true);
  lv->setResizeMode(QListView::Adjust);  // auto-arrange
  lv->setIconSize(QSize(16, 16));
  lv->setSpacing(2);
  // icons flow into further columns, so a few rows' height is all the list needs
  lv->setMinimumSize(std::max(v->minimumWidth(), v->likedWidth), 3 * (lv->fontMetrics().height() + 8));
  lv->setSizePolicy(v->sizePolicy());
  QObject::connect(lv, &QAbstractItemView::doubleClicked,
                   owner_->GetImpl()->Guard([v](const QModelIndex& i) {
                     if (v->dblClick) v->dblClick(i.row());
                   }));
  // The layout hands back the item that held the old widget, and the caller has to delete it; the
  // widget itself lives on.
  if (QLayout* l = v->parentWidget()->layout())
    if (QLayoutItem* old = l->replaceWidget(v, lv)) delete old;
  v->iconList = lv;
  // The list is hidden and not deleted: it still owns the model and the handlers, and ReportOf
  // still finds it by its id.
  v->hide();
  lv->show();
}
bool CListCtrl::IsIconListMode() const {
  auto* v = ReportOf(owner_, id_);
  return v && v->iconList;
}
void CListCtrl::SetCellStyle(int row, int column, COLORREF colour, bool underline) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  v->model->styles[{row, column}] = {QC(colour), underline};
  QModelIndex i = v->model->index(row, column);
  emit v->model->dataChanged(i, i);
}
void CListCtrl::ClearCellStyles() {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  // Tips are cleared together with the styles, so a caller that refills both has to set its tips
  // after this call.
  v->model->styles.clear();
  v->model->tips.clear();
  v->viewport()->update();
}
void CListCtrl::SetCellToolTip(int row, int column, const std::wstring& tip) {
  if (auto* v = ReportOf(owner_, id_)) v->model->tips[{row, column}] = Q(tip);
}
void CListCtrl::OnMouseMoveAt(std::function<void(int, int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->mouseMove = std::move(h);
}
void CListCtrl::OnLButtonDownAt(std::function<void(int, int)> h) {
  if (auto* v = ReportOf(owner_, id_)) v->leftDown = std::move(h);
}
bool CListCtrl::HitTest(int x, int y, int& row, int& column) const {
  // Both results are -1 until a cell is found, so a false answer leaves no old values behind.
  row = column = -1;
  auto* v = ReportOf(owner_, id_);
  if (!v) return false;
  QModelIndex i = v->Shown()->indexAt(QPoint(x, y));
  if (!i.isValid()) return false;
  row = i.row();
  column = i.column();
  return true;
}
CRect CListCtrl::GetCellRect(int row, int column) const {
  auto* v = ReportOf(owner_, id_);
  if (!v) return {};
  QRect r = v->Shown()->visualRect(v->model->index(row, column));
  if (!r.isValid()) return {};
  // The right and bottom edges lie just outside the cell: with left 10 and width 50 the right edge
  // is 60, whereas QRect's own right() would say 59.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
int CListCtrl::GetTextWidth(const std::wstring& text) const {
  auto* v = ReportOf(owner_, id_);
  return v ? v->fontMetrics().horizontalAdvance(Q(text)) : 0;
}
int CListCtrl::GetTextHeight() const {
  auto* v = ReportOf(owner_, id_);
  return v ? v->fontMetrics().height() : 0;
}
int CListCtrl::GetColumnFormat(int column) const {
  auto* v = ReportOf(owner_, id_);
  if (!v || column < 0 || column >= int(v->model->aligns.size())) return LVCFMT_LEFT;
  return v->model->aligns[size_t(column)];
}

void CListCtrl::DoubleClickRow(int row) {
  TestStep step;
  if (auto* v = ReportOf(owner_, id_)) emit v->doubleClicked(v->model->index(row, 0));
}

void CListCtrl::SetCellChoices(int row, int column, const std::vector<std::wstring>& choices,
                               int selected, int shownItems) {
  auto* v = ReportOf(owner_, id_);
  if (!v || v->model->ownerData || row < 0 || row >= int(v->model->rows.size()) || column < 0)
    return;
  // Makes sure that the column has the delegate that draws and opens choices; without it the cell
  // would show as plain text.
  ChoicesOf(v, column);
  ReportModel::CellChoices c;
  for (const std::wstring& t : choices) c.texts.push_back(Q(t));
  // An index outside the list of choices becomes -1, and the cell's text is then empty.
  c.selected = selected >= 0 && selected < int(c.texts.size()) ? selected : -1;
  c.shown = std::max(1, shownItems);
  auto& r = v->model->rows[size_t(row)];
  if (int(r.cells.size()) <= column) r.cells.resize(size_t(column) + 1);
  r.cells[size_t(column)] = c.selected >= 0 ? c.texts[size_t(c.selected)] : QString();
  r.choices[column] = std::move(c);
  auto i = v->model->index(row, column);
  emit v->model->dataChanged(i, i);
}
int CListCtrl::GetCellChoice(int row, int column) const {
  auto* v = ReportOf(owner_, id_);
  if (!v) return -1;
  const ReportModel::CellChoices* c = v->model->Choices(v->model->index(row, column));
  return c ? c->selected : -1;
}
int CListCtrl::GetCellChoiceRows(int row, int column) const {
  auto* v = ReportOf(owner_, id_);
  if (!v) return 0;
  const ReportModel::CellChoices* c = v->model->Choices(v->model->index(row, column));
  return c ? c->shown : 0;
}
void CListCtrl::SetHeaderCheckBox(int column) {
  auto* v = ReportOf(owner_, id_);
  if (!v || column < 0) return;
  ReportModel* m = v->model;
  // headerCheck below 0 means that no box was set before, so the click handler is connected once.
  // A later call moves the box to another column; the handler compares with the current
  // headerCheck and needs no second connection.
  if (m->headerCheck < 0)
    QObject::connect(v->header(), &QHeaderView::sectionClicked, v, [m](int section) {
      if (section != m->headerCheck) return;
      m->headerChecked = !m->headerChecked;
      emit m->headerDataChanged(Qt::Horizontal, section, section);
      // Works in three steps: all rows are set and the changed ones noted, the views are told once
      // for the span from the first to the last of them, and then the owner hears them one by one.
      // Thus the owner finds all the marks in their new state from the first call on.
      std::vector<int> changed;
      for (int r = 0; r < int(m->rows.size()); ++r)
        if (m->rows[size_t(r)].checked != m->headerChecked) {
          m->rows[size_t(r)].checked = m->headerChecked;
          changed.push_back(r);
        }
      if (changed.empty()) return;
      emit m->dataChanged(m->index(changed.front(), 0), m->index(changed.back(), 0));
      QPointer<ReportModel> alive(m);  // an owner may close its window as it hears a row
      for (int r : changed)
        if (alive && m->checkChanged) m->checkChanged(r);
    });
  m->headerCheck = column;
  // Setting the box again starts it unmarked; the rows' own marks stay as they are.
  m->headerChecked = false;
  emit m->headerDataChanged(Qt::Horizontal, column, column);
}
bool CListCtrl::GetHeaderCheck() const {
  auto* v = ReportOf(owner_, id_);
  return v && v->model->headerCheck >= 0 && v->model->headerChecked;
}
void CListCtrl::SetHeaderImageStrip(int stripId) {
  auto* v = ReportOf(owner_, id_);
  if (!v) return;
  v->model->headerStrip = stripId;
  if (const ImageStripDef* s = FindImageStrip(stripId))
    v->header()->setIconSize(QSize(s->cellWidth, s->cellHeight));
  // Covers all the headings; with no columns the range ends at 0 instead of -1.
  emit v->model->headerDataChanged(Qt::Horizontal, 0, std::max(0, GetColumnCount() - 1));
}
void CListCtrl::SetHeaderImage(int column, int image) {
  auto* v = ReportOf(owner_, id_);
  if (!v || column < 0) return;
  v->model->headerImages[column] = image;
  emit v->model->headerDataChanged(Qt::Horizontal, column, column);
}
bool CListCtrl::PickCellChoice(int row, int column, int index) {
  TestStep step;
  auto* v = ReportOf(owner_, id_);
  if (!v) return false;
  QModelIndex cell = v->model->index(row, column);
  auto* d = dynamic_cast<ChoiceDelegate*>(v->itemDelegateForColumn(column));
  // Opens the cell's real list as a click would, so a column without the choice delegate or a cell
  // without choices gives null and the pick fails.
  QComboBox* box = d ? d->Open(cell) : nullptr;
  if (!box || index < 0 || index >= box->count()) {
    if (box) box->hidePopup();
    return false;
  }
  box->setCurrentIndex(index);
  // The box just schedules its deletion here, so it is still there for the next line. The signal
  // has to be emitted by hand, since setCurrentIndex does not report a user's choice; Choose hears
  // it and stores the pick.
  box->hidePopup();
  emit box->activated(index);
  return true;
}
void CListCtrl::PressKey(unsigned vk, bool ctrl) {
  TestStep step;
  // The key may close the window and the list with it, so the pointer is tested again before the
  // release is sent.
  QPointer<ReportView> v = ReportOf(owner_, id_);
  if (!v) return;
  QWidget* top = v->window();
  if (!top->isVisible()) top->show();
  // at once: the platform would activate the window only on a later pass of the event loop
  if (QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
  v->setFocus(Qt::OtherFocusReason);
  int key = ToolkitKey(vk);
  Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  const QString text = WindowSystemKeyText(key, mods);
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  // Goes to the list itself, so ReportView::event offers it to the owner before the list handles
  // it, as with a typed key.
  QApplication::sendEvent(v, &press);
  if (!v) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(v, &release);
}

// ---- tree ----------------------------------------------------------------------------------

namespace {
// What the owner asked to hear of a tree, either kind.
struct TreeHooks {
  // stateClick is called while manualChecks is on; in the normal mode a changed mark comes through
  // checkChanged instead.
  std::function<void(HTREEITEM)> selChanged, dblClick, rightClick, checkChanged, stateClick;
  // Answering false keeps the label from being edited. endLabelEdit answers whether the item takes
  // the new text, and gets no text when the edit was cancelled.
  std::function<bool(HTREEITEM)> beginLabelEdit;
  std::function<bool(HTREEITEM, const std::optional<std::wstring>&)> endLabelEdit;
  std::function<void(int)> columnClick, keyDown;
  std::function<void(HTREEITEM)> beginDrag, dragMove;
  std::function<void()> dragEnd;
  // With this on, a click on a check box or the space key does not change the mark: the owner is
  // told and sets the mark itself.
  bool manualChecks = false;
  // Having a virtual function is what allows HooksOf to reach this class from a QWidget pointer
  // with dynamic_cast, though the two are not related.
  virtual ~TreeHooks() = default;
};

// The mouse and key paths of both trees, in terms of the handle of a model index.
template <class Base>
class TreeEvents : public Base, public TreeHooks {
 public:
  using Base::Base;
  // The one thing the shared event code needs from a concrete tree. The handles are item pointers
  // in TreeView and row numbers plus one in OwnerTreeView.
  virtual HTREEITEM HandleOf(const QModelIndex& index) const = 0;

 protected:
  QPoint pressPos;
  // Set by a left press that was passed on to the base class and cleared by the release; null for
  // a press beside the items, from which no drag can start.
  HTREEITEM pressItem = nullptr;
  bool dragging = false;
  HTREEITEM HandleAt(const QPoint& p) const { return HandleOf(this->indexAt(p)); }
  // Dotted lines join each item to its parent and to its siblings below, left of the buttons.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
    if (this->property("connectingLines").toBool()) {
      const int step = this->indentation();
      const int mid = rect.top() + rect.height() / 2;
      painter->save();
      painter->setPen(QPen(this->palette().color(QPalette::Mid), 1, Qt::DotLine));
      auto hasNext = [](const QModelIndex& i) { return i.sibling(i.row() + 1, 0).isValid(); };
      int x = rect.right() - step / 2;
      // The line runs down to the row's end when a sibling follows and stops at the middle for the
      // last child, which makes the corner.
      painter->drawLine(x, rect.top(), x, hasNext(index) ? rect.bottom() : mid);
      painter->drawLine(x, mid, rect.right(), mid);
      // Goes up one ancestor and one indent to the left at a time, and draws a through line where
      // that ancestor has siblings further down. With an indent of 20 and a right edge of 59 the
      // lines stand at 49, 29 and 9.
      for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        x -= step;
        if (hasNext(up)) painter->drawLine(x, rect.top(), x, rect.bottom());
      }
      painter->restore();
    }
    Base::drawBranches(painter, rect, index);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    // A drag begins once the mouse has gone the toolkit's start distance from the press, so a
    // shaky click stays a click. beginDrag names the item pressed, not the one now under the
    // mouse.
    if (!dragging && (e->buttons() & Qt::LeftButton) && pressItem && beginDrag &&
        (p - pressPos).manhattanLength() >= QApplication::startDragDistance()) {
      dragging = true;
      beginDrag(pressItem);
    }
    // During a drag the base class gets no moves, so the selection does not follow the mouse.
    // dragMove hears a null handle when the mouse is beside the items.
    if (dragging) {
      if (dragMove) dragMove(HandleAt(p));
      return;
    }
    Base::mouseMoveEvent(e);
  }
  // Whether the point lies on the check box of the item under it.
  bool OnCheckBox(const QPoint& p) {
    QModelIndex index = this->indexAt(p);
    if (!index.isValid()) return false;
    // The check box is in column 0, whichever column the point is in; its rectangle then decides.
    index = index.siblingAtColumn(0);
    if (!index.data(Qt::CheckStateRole).isValid()) return false;
    QStyleOptionViewItem opt;
    this->initViewItemOption(&opt);
    opt.rect = this->visualRect(index);
    // The style reserves a place for the check box just when the option says that there is one, so
    // the flag is set before the rectangle is asked for.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.index = index;
    QRect box = this->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    return box.contains(p);
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    // The press on a box in manual mode makes its row current and tells the owner, and the base
    // class does not see it. pressItem stays unset, so no drag starts from a box.
    if (manualChecks && e->button() == Qt::LeftButton && OnCheckBox(p)) {
      QModelIndex index = this->indexAt(p);
      this->setCurrentIndex(index);
      if (stateClick) stateClick(HandleOf(index));
      return;  // the owner decides about the mark
    }
    if (e->button() == Qt::LeftButton) {
      pressPos = p;
      pressItem = HandleAt(p);
    }
    Base::mousePressEvent(e);
    // Runs after the base class has selected and before rightClick, so the owner's menu opens over
    // a highlighted row that matches the current item.
    HighlightCurrent();
    if (e->button() == Qt::RightButton && rightClick) {
      SetContextMenuPoint(e->globalPosition().toPoint());
      rightClick(HandleAt(p));
    }
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (rightClick)
      e->accept();
    else
      Base::contextMenuEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    pressItem = nullptr;
    // The release that ends a drag goes to dragEnd alone; the base class saw none of the drag's
    // moves and must not take this for a click.
    if (dragging) {
      dragging = false;
      if (dragEnd) dragEnd();
      return;
    }
    // The press on this box was kept from the base class, so its release is too.
    if (manualChecks && OnCheckBox(e->position().toPoint())) return;
    Base::mouseReleaseEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsContextMenuKey(e) && rightClick) {
      const QModelIndex item = ContextItem(this);
      SetKeyboardMenuPoint(this, item);
      e->accept();
      rightClick(item.isValid() ? HandleOf(item) : nullptr);
      return;
    }
    // The base class would toggle the mark on Space; in manual mode the owner hears the key and
    // decides.
    if (manualChecks && e->key() == Qt::Key_Space) {
      if (keyDown) keyDown(VirtualKey(e->key()));
      return;
    }
    Base::keyPressEvent(e);
    HighlightCurrent();
    // Comes after the base class has acted, so the handler sees the item that an arrow key has
    // just reached.
    if (keyDown) keyDown(VirtualKey(e->key()));
  }
  // The owner may have put the current item back while a press or key ran (a cancelled
  // switch): the input's own selection then must not leave the row it reached highlighted.
  void HighlightCurrent() {
    // With several items selectable, a current item that is not selected is a normal state and is
    // left alone.
    if (this->selectionMode() != QAbstractItemView::SingleSelection) return;
    const QModelIndex cur = this->currentIndex();
    if (cur.isValid() && !this->selectionModel()->isSelected(cur))
      this->selectionModel()->select(
          cur, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
};

class TreeView : public TreeEvents<QTreeWidget> {
 public:
  using TreeEvents<QTreeWidget>::TreeEvents;
  QTreeWidgetItem* dropTarget = nullptr;
  QPointer<QLineEdit> labelEdit;  // open while a label is edited in place
  // A plain pointer that does not notice when the item is deleted, so it has to be looked up with
  // ItemStillHere before it is used after an owner's handler has run.
  QTreeWidgetItem* editedItem = nullptr;
  std::weak_ptr<bool> ownerAlive;
  // Ends the label edit: the end handler hears the text (none when cancelled) and says
  // whether the item takes it.
  void EndLabelEdit(bool keep) {
    QLineEdit* e = labelEdit;
    QTreeWidgetItem* item = editedItem;
    if (!e || !item) return;
    // Cleared before the edit is hidden and the focus moves, because either can call this method
    // again; the second call then finds no edit and returns.
    labelEdit = nullptr;
    editedItem = nullptr;
    std::optional<std::wstring> text;
    if (keep) text = W(e->text());
    e->hide();
    e->deleteLater();
    setFocus(Qt::OtherFocusReason);
    auto alive = ownerAlive.lock();
    if (!alive || !*alive) return;
    HandlerDepth inside;
    // Without an end handler a kept text is taken and a cancelled edit is not. A cancelled edit
    // gives the handler an empty optional, which differs from an empty text.
    bool take = endLabelEdit ? endLabelEdit(HI(item), text) : bool(text);
    if (take && text && ItemStillHere(item)) item->setText(0, Q(*text));
  }
  bool ItemStillHere(QTreeWidgetItem* item) const {
    // Walks the whole tree and compares pointers without reading the item, since it may have been
    // deleted already.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
      if (*it == item) return true;
    return false;
  }
  static HTREEITEM HI(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
  void SetDropTarget(QTreeWidgetItem* item) {
    // The old target gets its background back before the new one is marked, so one item at most is
    // coloured. A null item just takes the mark away.
    if (dropTarget) dropTarget->setBackground(0, QBrush());
    dropTarget = item;
    if (item) item->setBackground(0, palette().brush(QPalette::Highlight).color().lighter(160));
  }
  HTREEITEM HandleOf(const QModelIndex& index) const override {
    return reinterpret_cast<HTREEITEM>(itemFromIndex(index));
  }
};
TreeView* TreeOf(CWnd* owner, int id) {
  return dynamic_cast<TreeView*>(owner->GetImpl()->Item(id));
}
// Valid for handles of a QTreeWidget tree. A handle of an owner-data tree is a number and no
// address, so callers have to rule that kind out first.
QTreeWidgetItem* QI(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HI(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }

Qt::Alignment ColumnAlignment(int format) {
  return format == LVCFMT_RIGHT    ? Qt::AlignRight
         : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                   : Qt::AlignLeft;
}

// The rows of an owner-data tree: each row's parent, depth and place among its siblings, every
// row's children and which rows are open, built in one pass by a refill. The view sees a flat
// list of the rows now shown (a closed row's descendants left out) and draws the tree's
// indents and indicators itself, so a refill opened all the way down is one reset of a list,
// with none of the persistent indexes a model with parents makes for its expanded rows. The
// texts stay with the owner, asked for a cell as it is painted, as the owner-data list does.
class OwnerTreeModel : public QAbstractTableModel {
 public:
  // Asked with the row number given to SetRows and the column, not with the place where the row is
  // shown.
  std::function<std::wstring(int, int)> cellText;
  std::function<int(int)> image;
  int strip = 0;
  std::vector<QString> headers;
  std::vector<int> aligns;
  std::vector<int> up, place, depth;  // per row: the row above (-1: none), place under it, level
  // children of the top level: kids[start[0]..start[1]); of row r: kids[start[r+1]..start[r+2])
  std::vector<int> start, kids;
  std::vector<char> open;    // per row with children: expanded
  std::vector<int> shown;    // the rows shown, in display order
  std::vector<int> at;       // per row: its place in shown, -1 under a closed row
  std::vector<std::uint64_t> itemData;  // per row, made when first set
  std::weak_ptr<bool> ownerAlive;  // the owner's callbacks are asked only while it lives

  int Rows() const { return int(up.size()); }
  bool IsRow(int r) const { return r >= 0 && r < Rows(); }
  // A slot is a row number plus one, with 0 for the top level, so top-level rows and children go
  // through the same arithmetic. A slot beyond the table has no children.
  int ChildCount(int slot) const {
    return size_t(slot) + 1 < start.size() ? start[size_t(slot) + 1] - start[size_t(slot)] : 0;
  }
  // Gives -1 when n is out of range, which Handle turns into a null handle; callers can ask for
  // the next sibling or first child without counting first.
  int Child(int slot, int n) const {
    return n >= 0 && n < ChildCount(slot) ? kids[size_t(start[size_t(slot)] + n)] : -1;
  }
  bool HasChildren(int r) const { return IsRow(r) && ChildCount(r + 1) > 0; }
  bool IsOpen(int r) const { return IsRow(r) && open[size_t(r)]; }
  bool HasNextSibling(int r) const {
    // A row's siblings are the children of its parent's slot, up + 1, which for a top-level row is
    // slot 0.
    return place[size_t(r)] + 1 < ChildCount(up[size_t(r)] + 1);
  }
  // A row under a closed one has no index, so callers get an invalid one for it and must Reveal
  // the row first if they need it shown.
  QModelIndex IndexOf(int r, int column = 0) const {
    return IsRow(r) && at[size_t(r)] >= 0 ? index(at[size_t(r)], column) : QModelIndex();
  }
  int RowOf(const QModelIndex& i) const {
    return i.isValid() && size_t(i.row()) < shown.size() ? shown[size_t(i.row())] : -1;
  }
  // Appends the rows shown under a slot, in display order: each child, then what an open child
  // shows under it.
  void AppendShown(int slot, std::vector<int>& out) const {
    // Uses a stack of its own, so a deep tree does not deepen the call stack. With the parents -1,
    // 0, 0, 1 and every row with children open, slot 0 gives the rows 0, 1, 3, 2.
    std::vector<std::pair<int, int>> stack{{slot, 0}};  // slot, next child
    while (!stack.empty()) {
      // Copied rather than held by reference, since the push further down may move the stack's
      // memory. The next child is counted up before that push, while back() is still this entry.
      const auto [s, n] = stack.back();
      if (n >= ChildCount(s)) {
        stack.pop_back();
        continue;
      }
      ++stack.back().second;
      const int r = Child(s, n);
      out.push_back(r);
      if (open[size_t(r)]) stack.push_back({r + 1, 0});
    }
  }
  void Renumber(size_t from) {
    // Brings at back in step with shown from the first place that changed; the rows before it kept
    // theirs.
    for (size_t i = from; i < shown.size(); ++i) at[size_t(shown[i])] = int(i);
  }
  // The end of the range of rows shown under the shown row r.
  size_t ShownEnd(int r) const {
    // In display order a row's descendants follow it directly and lie deeper, so the first row at
    // its own depth or above ends them. For shown rows 0, 1, 3, 2 with depths 0, 1, 2, 1 the end
    // for row 1 is place 3.
    size_t e = size_t(at[size_t(r)]) + 1;
    while (e < shown.size() && depth[size_t(shown[e])] > depth[size_t(r)]) ++e;
    return e;
  }

  // Rebuilds everything from the list of parents, where -1 means the top level. Handles are row
  // numbers, so one kept from before the call then names whatever row has that number now.
  void SetRows(std::vector<int> parents, bool expand) {
    beginResetModel();
    const int n = int(parents.size());
    // Because parents come before their children, a row cannot be its own ancestor and a single
    // forward pass below can derive the depths. A row that names itself or a later one goes to the
    // top level.
    for (int r = 0; r < n; ++r)
      if (parents[size_t(r)] >= r) parents[size_t(r)] = -1;  // only earlier rows lead a row
    up = std::move(parents);
    place.assign(size_t(n), 0);
    depth.assign(size_t(n), 0);
    start.assign(size_t(n) + 2, 0);
    // Counts the children of each slot one place further on, so that the running sum in the next
    // line turns the counts into start positions. For the parents -1, 0, 0, 1 the counts 0, 1, 2,
    // 1, 0, 0 become 0, 1, 3, 4, 4, 4: row 0 has slot 1, and its children are kids 1 and 2.
    for (int r = 0; r < n; ++r) ++start[size_t(up[size_t(r)] + 1) + 1];
    for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
    kids.assign(size_t(n), 0);
    // The next free position of each slot. Rows are put in by rising number, so siblings keep the
    // order in which they were given.
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int r = 0; r < n; ++r) {
      const int p = up[size_t(r)];
      const size_t slot = size_t(p + 1);
      place[size_t(r)] = fill[slot] - start[slot];
      kids[size_t(fill[slot]++)] = r;
      // The parent's depth is already known, as the parent has the smaller number.
      if (p >= 0) depth[size_t(r)] = depth[size_t(p)] + 1;
    }
    open.assign(size_t(n), 0);
    if (expand)
      for (int r = 0; r < n; ++r) open[size_t(r)] = ChildCount(r + 1) > 0;
    shown.clear();
    shown.reserve(size_t(n));
    AppendShown(0, shown);
    at.assign(size_t(n), -1);
    Renumber(0);
    // Data set for the old rows do not carry over; the vector is made again when the first value
    // is set.
    itemData.clear();
    endResetModel();
  }
  // Opens or closes row r. A shown row's descendants come or go as one range of shown rows
  // after it, so the rows around them keep their selection; a row under a closed one only
  // changes its state. False for a row without children.
  bool SetOpen(int r, bool want) {
    if (!HasChildren(r)) return false;
    if (bool(open[size_t(r)]) == want) return true;
    const int p = at[size_t(r)];
    // Not on show, so no view has to be told; the state counts when the rows above are opened.
    if (p < 0) {
      open[size_t(r)] = want;
      return true;
    }
    if (want) {
      open[size_t(r)] = 1;
      std::vector<int> add;
      AppendShown(r + 1, add);
      // add has at least one row, since r has children, so the range is not empty. For r at place
      // 4 with three rows to show, the new rows take the places 5 to 7.
      beginInsertRows({}, p + 1, p + int(add.size()));
      shown.insert(shown.begin() + p + 1, add.begin(), add.end());
      Renumber(size_t(p) + 1);
      endInsertRows();
    } else {
      const size_t end = ShownEnd(r);
      beginRemoveRows({}, p + 1, int(end) - 1);
      // The rows leaving lose their place but keep their own open state, so opening r again brings
      // them back as they were.
      for (size_t i = size_t(p) + 1; i < end; ++i) at[size_t(shown[i])] = -1;
      shown.erase(shown.begin() + p + 1, shown.begin() + long(end));
      open[size_t(r)] = 0;
      Renumber(size_t(p) + 1);
      endRemoveRows();
    }
    const QModelIndex i = IndexOf(r);
    emit dataChanged(i, i, {Qt::DecorationRole});  // its indicator
    return true;
  }
  // A change of which rows are shown where that keeps every row shown before: persistent
  // indexes (the selection, the current row) follow their rows.
  template <class Change>
  void Relayout(const Change& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList old = persistentIndexList();
    std::vector<int> rows;
    rows.reserve(size_t(old.size()));
    // Indexes are remembered by row number, because their places in shown are about to change; the
    // change has to leave at correct for IndexOf to find the new places.
    for (const QModelIndex& i : old) rows.push_back(RowOf(i));
    change();
    QModelIndexList now;
    now.reserve(old.size());
    for (qsizetype k = 0; k < old.size(); ++k) now.append(IndexOf(rows[size_t(k)], old[k].column()));
    changePersistentIndexList(old, now);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  // Opens r and every row under it.
  void OpenAll(int r) {
    if (!HasChildren(r)) return;
    std::vector<int> under{r};
    // The list grows while it is walked: each row with children adds those of its children that
    // have some, so the whole branch is reached level by level.
    for (size_t k = 0; k < under.size(); ++k)
      for (int c = 0, n = ChildCount(under[k] + 1); c < n; ++c)
        if (const int row = Child(under[k] + 1, c); HasChildren(row)) under.push_back(row);
    if (at[size_t(r)] < 0) {
      for (int row : under) open[size_t(row)] = 1;
      return;
    }
    // Rows may appear at many points inside the branch, which one insert range cannot describe.
    // The shown part of the branch is replaced as a whole by the longer one, and the rows that
    // were shown before keep their indexes.
    Relayout([&] {
      const size_t from = size_t(at[size_t(r)]) + 1, to = ShownEnd(r);
      for (int row : under) open[size_t(row)] = 1;
      std::vector<int> block;
      AppendShown(r + 1, block);
      shown.erase(shown.begin() + long(from), shown.begin() + long(to));
      shown.insert(shown.begin() + long(from), block.begin(), block.end());
      Renumber(from);
    });
    const QModelIndex i = IndexOf(r);
    emit dataChanged(i, i, {Qt::DecorationRole});
  }
  // Reorders the children of one slot, keeping every row's handle.
  void SortSlot(int slot, const std::function<bool(int, int)>& less) {
    if (ChildCount(slot) < 2) return;
    auto sort = [&] {
      auto from = kids.begin() + start[size_t(slot)], to = kids.begin() + start[size_t(slot) + 1];
      std::stable_sort(from, to, less);
      // place has to follow the new order, as it is what GetNextSiblingItem and HasNextSibling go
      // by. The row numbers in kids stay the same, which is why handles survive a sort.
      for (auto k = from; k != to; ++k) place[size_t(*k)] = int(k - from);
    };
    const int p = slot - 1;
    // Under a closed or hidden parent there is no shown part to rearrange, so the children are
    // just sorted.
    if (p >= 0 && (at[size_t(p)] < 0 || !open[size_t(p)])) {
      sort();  // nothing of it shown
      return;
    }
    Relayout([&] {
      sort();
      const size_t from = p < 0 ? 0 : size_t(at[size_t(p)]) + 1;
      std::vector<int> block;
      block.reserve((p < 0 ? shown.size() : ShownEnd(p)) - from);
      AppendShown(slot, block);
      // Sorting changes the order and not the number of rows shown, so the new block fits exactly
      // over the old one.
      std::copy(block.begin(), block.end(), shown.begin() + long(from));
      Renumber(from);
    });
  }

  int rowCount(const QModelIndex& p = {}) const override {
    return p.isValid() ? 0 : int(shown.size());
  }
  int columnCount(const QModelIndex& p = {}) const override {
    // One column exists even before a heading is inserted, so that rows without headings still
    // have a cell to show. CTreeCtrl::InsertColumn has to allow for this.
    return p.isValid() ? 0 : std::max(1, int(headers.size()));
  }
  bool OwnerAlive() const {
    auto a = ownerAlive.lock();
    return a && *a;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    const int r = RowOf(i);
    // Texts and pictures come from the owner and are refused once it is gone; the alignment is
    // kept here and needs no owner.
    if (!IsRow(r) || ((role == Qt::DisplayRole || role == Qt::DecorationRole) && !OwnerAlive()))
      return {};
    switch (role) {
      case Qt::DisplayRole: return cellText ? Q(cellText(r, i.column())) : QString();
      case Qt::DecorationRole: {
        if (i.column() != 0 || !strip || !image) return {};
        const int cell = image(r);
        return cell >= 0 ? QVariant(StripIcon(strip, cell)) : QVariant();
      }
      case Qt::TextAlignmentRole:
        if (size_t(i.column()) < aligns.size())
          return int(ColumnAlignment(aligns[size_t(i.column())]) | Qt::AlignVCenter);
        return {};
      default: return {};
    }
  }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || s < 0 || s >= int(headers.size())) return {};
    if (role == Qt::DisplayRole) return headers[size_t(s)];
    if (role == Qt::TextAlignmentRole)
      return int(ColumnAlignment(aligns[size_t(s)]) | Qt::AlignVCenter);
    return {};
  }
  using QAbstractTableModel::beginInsertColumns;
  using QAbstractTableModel::endInsertColumns;
};

// A tree list whose rows are the owner's, shown as a flat list: it draws each row's indent
// and indicator in column 0 as the style draws a tree's branches, and opens and closes rows
// itself (a click on the indicator, Left, Right, +, - and *).
class OwnerTreeView : public TreeEvents<QTreeView> {
 public:
  explicit OwnerTreeView(QWidget* parent);
  // Made and owned by the view; as in ReportView the name hides the base class's model().
  OwnerTreeModel* model;
  HTREEITEM HandleOf(const QModelIndex& index) const override { return Handle(model->RowOf(index)); }
  int RowOf(HTREEITEM item) const {
    const std::uintptr_t h = reinterpret_cast<std::uintptr_t>(item);
    // Null and numbers beyond the rows give -1: with 10 rows the handle 5 is row 4, and 11 is out
    // of range.
    return h && h - 1 < std::uintptr_t(model->Rows()) ? int(h - 1) : -1;
  }
  QModelIndex IndexOf(HTREEITEM item, int column = 0) const {
    return model->IndexOf(RowOf(item), column);
  }
  HTREEITEM Handle(int row) const {
    // The one added keeps row 0 apart from the null handle.
    return model->IsRow(row) ? reinterpret_cast<HTREEITEM>(std::uintptr_t(row) + 1) : nullptr;
  }
  // Where column 0's content of a row begins: one indent per level, the top level's included.
  int IndentOf(int r) const { return indentation() * (model->depth[size_t(r)] + 1); }
  // The indicator's place in a shown row whose column 0 cell is cell; empty for a row without
  // children.
  QRect IndicatorRect(int r, const QRect& cell) const {
    // The style is asked for the place inside the row's own indent step, so the click area matches
    // the mark the style draws there.
    if (!model->HasChildren(r)) return {};
    QStyleOption opt;
    opt.initFrom(this);
    opt.rect = QRect(cell.left() + indentation() * model->depth[size_t(r)], cell.top(),
                     indentation(), cell.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &opt, this);
  }
  QRect IndicatorRect(int r) const {
    return IndicatorRect(r, visualRect(model->IndexOf(r)));
  }
  // The branches of row r in the indent area before its cell's content: its own level with
  // its indicator, then each level above with the line of an ancestor that has siblings below.
  void DrawBranches(QPainter* p, const QRect& cell, int r, const QStyleOptionViewItem& row) const {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    QStyle::State extra = QStyle::State_None;
    if (isEnabled()) extra |= QStyle::State_Enabled;
    if (hasFocus()) extra |= QStyle::State_Active;
    if (row.state & QStyle::State_Selected) extra |= QStyle::State_Selected;
    opt.features.setFlag(QStyleOptionViewItem::Alternate,
                         row.features & QStyleOptionViewItem::Alternate);
    const OwnerTreeModel& m = *model;
    const int indent = indentation();
    // Counts down one level for each ancestor in the loop below. For a row at depth 2 with an
    // indent of 20 the indicator is drawn at 40 and the ancestors' lines at 20 and 0.
    int level = m.depth[size_t(r)];
    opt.rect = QRect(cell.left() + indent * level, cell.top(), indent, cell.height());
    // State_Item marks the row's own step, where the style draws its branch and indicator; the
    // ancestors' steps go without it and show at most a line passing through.
    opt.state = QStyle::State_Item | extra |
                (m.HasNextSibling(r) ? QStyle::State_Sibling : QStyle::State_None) |
                (m.HasChildren(r) ? QStyle::State_Children : QStyle::State_None) |
                (m.IsOpen(r) ? QStyle::State_Open : QStyle::State_None);
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, p, this);
    for (int a = m.up[size_t(r)]; a >= 0; a = m.up[size_t(a)]) {
      opt.rect.moveLeft(cell.left() + indent * --level);
      opt.state = extra | (m.HasNextSibling(a) ? QStyle::State_Sibling : QStyle::State_None);
      style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, p, this);
    }
  }
  // Opens or closes a row as the user does: a row closed over the current row becomes the
  // current and a selected row, as a tree moves its selection out of a closed branch.
  bool Toggle(int r, bool want) {
    // Closing a row can remove the current row from the list, and the view then moves the current
    // index by itself. The row is noted beforehand to tell that case from one where r was current
    // all along.
    const int before = model->RowOf(currentIndex());
    if (!model->SetOpen(r, want)) return false;
    if (!want && before >= 0 && before != r && model->RowOf(currentIndex()) == r)
      selectionModel()->select(currentIndex(),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
  }
  // Opens every closed row above r, so that r is shown.
  void Reveal(int r) {
    std::vector<int> above;
    for (int a = model->up[size_t(r)]; a >= 0; a = model->up[size_t(a)]) above.push_back(a);
    // Goes from the outermost row inwards, so each row opened is on show by then and its children
    // join the list at once.
    for (auto a = above.rbegin(); a != above.rend(); ++a) model->SetOpen(*a, true);
  }

 protected:
  int IndicatorRowAt(const QPoint& p) const {
    const QModelIndex i = indexAt(p);
    // The indicator is in column 0, so a point in another column is refused before its rectangle
    // is worked out.
    if (!i.isValid() || header()->logicalIndexAt(p.x()) != 0) return -1;
    const int r = model->RowOf(i);
    return IndicatorRect(r, visualRect(i.siblingAtColumn(0))).contains(p) ? r : -1;
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      if (const int r = IndicatorRowAt(e->position().toPoint()); r >= 0) {
        Toggle(r, !model->IsOpen(r));
        return;  // as a tree: the indicator opens or closes and selects nothing
      }
    }
    TreeEvents<QTreeView>::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The press on an indicator was kept from the base class and so is its release. A drag let go
    // over an indicator is let through, because the base class has to end it.
    if (IndicatorRowAt(e->position().toPoint()) >= 0 && !dragging) {
      pressItem = nullptr;
      return;
    }
    TreeEvents<QTreeView>::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // The second press of a quick pair arrives as this event. Passing it on would report a double
    // click on the item for what was meant for the indicator.
    if (IndicatorRowAt(e->position().toPoint()) >= 0) return;  // its press toggled already
    TreeEvents<QTreeView>::mouseDoubleClickEvent(e);
  }
  // The keys that open, close and walk the tree; true when the key was one of them.
  bool TreeKey(QKeyEvent* e) {
    // The keypad's plus, minus and asterisk carry the keypad modifier, which must not count as a
    // modified key here.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int r = model->RowOf(currentIndex());
    if (mods != Qt::NoModifier || r < 0) return false;
    auto go = [&](int row) {
      const QModelIndex i = model->IndexOf(row, currentIndex().column());
      setCurrentIndex(i);
      scrollTo(i);
    };
    switch (e->key()) {
      case Qt::Key_Plus: Toggle(r, true); return true;
      case Qt::Key_Minus: Toggle(r, false); return true;
      case Qt::Key_Asterisk: model->OpenAll(r); return true;
      case Qt::Key_Left:
        // An open row closes; a closed one or one without children goes to its parent; at the top
        // level the view scrolls left instead.
        if (model->IsOpen(r))
          Toggle(r, false);
        else if (const int p = model->up[size_t(r)]; p >= 0)
          go(p);
        else
          horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
      case Qt::Key_Right:
        // A closed row opens, an open one leads to its first child, and a row without children
        // scrolls the view to the right.
        if (model->HasChildren(r) && !model->IsOpen(r))
          Toggle(r, true);
        else if (model->HasChildren(r))
          go(model->Child(r + 1, 0));
        else
          horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
      default: return false;
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Tree keys are used up here and still reported to keyDown, after the tree has acted, in the
    // same order as the other keys. Space in manual mode is left to the base class, which gives it
    // to the owner.
    if (!(manualChecks && e->key() == Qt::Key_Space) && TreeKey(e)) {
      if (keyDown) keyDown(VirtualKey(e->key()));
      return;
    }
    TreeEvents<QTreeView>::keyPressEvent(e);
  }
};

// Column 0 of an owner-data tree: the branches in the indent, then the picture and text.
class OwnerTreeDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerTreeDelegate(OwnerTreeView* view) : QStyledItemDelegate(view), view_(view) {}
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    const int r = view_->model->RowOf(i);
    if (i.column() != 0 || r < 0) return QStyledItemDelegate::paint(p, o, i);
    const int indent = view_->IndentOf(r);
    p->save();
    // In a column narrower than the indent the branches would otherwise be drawn over the next
    // column.
    p->setClipRect(o.rect, Qt::IntersectClip);
    // the indent takes the row's background, and its selection where the style shows the
    // decoration selected too
    QStyleOptionViewItem back(o);
    QStyle* style = view_->style();
    if (!style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, view_))
      back.state &= ~QStyle::State_Selected;
    back.rect.setWidth(std::min(indent, o.rect.width()));
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &back, p, view_);
    view_->DrawBranches(p, o.rect, r, o);
    p->restore();
    QStyleOptionViewItem cell(o);
    // The rest of the cell is painted by the base class from behind the indent; when the indent
    // fills the column, no text is drawn at all.
    cell.rect.setLeft(o.rect.left() + indent);
    if (cell.rect.width() > 0) QStyledItemDelegate::paint(p, cell, i);
  }
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    const int r = view_->model->RowOf(i);
    // The indent is drawn inside the cell, so a column sized to its contents has to count it.
    if (i.column() == 0 && r >= 0) s.rwidth() += view_->IndentOf(r);
    return s;
  }

 private:
  OwnerTreeView* view_;
};

namespace {
// An empty tree with columns has nothing to show sideways: as an empty report list's, its
// columns narrow towards their headings until they fit, each by its share of what it has
// beyond its heading, and have their widths back with rows, or room.
class EmptyColumnsFit : public QObject {
 public:
  explicit EmptyColumnsFit(QTreeView* v) : QObject(v), v_(v) {
    // Watches the viewport and not the tree, since the columns have to fit the viewport's width.
    // The tree must already have its model, whose signals are connected below.
    v->viewport()->installEventFilter(this);
    connect(v->header(), &QHeaderView::sectionResized, this, [this](int c, int, int) {
      if (!fitting_) made_.erase(c);  // a width given by the program or the user stays
    });
    // Queued, so the rows are counted after the model has finished its change.
    auto later = [this] { QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection); };
    connect(v->model(), &QAbstractItemModel::modelReset, this, later);
    connect(v->model(), &QAbstractItemModel::rowsInserted, this, later);
    connect(v->model(), &QAbstractItemModel::rowsRemoved, this, later);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) Fit();
    // The resize is just watched; the viewport still has to get it.
    return false;
  }

 private:
  void Fit() {
    QHeaderView* h = v_->header();
    fitting_ = true;
    // As in ReportView::FitEmpty, the made widths come back first, so the excess is measured from
    // them. With rows present that is all that happens.
    for (const auto& [c, w] : made_)
      if (c < h->count()) h->resizeSection(c, w);
    made_.clear();
    const int excess = h->length() - v_->viewport()->width();
    if (!v_->isHeaderHidden() && v_->model()->rowCount() == 0 && excess > 0)
      NarrowTowardsHeadings(h, h->count(), excess, made_);
    fitting_ = false;
  }
  QTreeView* v_;
  std::map<int, int> made_;
  bool fitting_ = false;
};
}  // namespace

OwnerTreeView::OwnerTreeView(QWidget* parent)
    : TreeEvents<QTreeView>(parent), model(new OwnerTreeModel) {
  model->setParent(this);
  setModel(model);
  setRootIsDecorated(false);
  // The view sees a flat list and has nothing of its own to open; rows open through Toggle and the
  // model.
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setItemDelegate(new OwnerTreeDelegate(this));
  // Needs the model set above, to whose signals it connects; as a child of the tree it goes away
  // with it.
  new EmptyColumnsFit(this);
}
OwnerTreeView* OwnerTreeOf(CWnd* owner, int id) {
  return dynamic_cast<OwnerTreeView*>(owner->GetImpl()->Item(id));
}
TreeHooks* HooksOf(CWnd* owner, int id) {
  // A cross cast from the widget to its other base, which gives the hooks of either tree and null
  // for another widget.
  return dynamic_cast<TreeHooks*>(owner->GetImpl()->Item(id));
}
// Either tree as a view.
QTreeView* AnyTreeOf(CWnd* owner, int id) {
  QWidget* w = owner->GetImpl()->Item(id);
  // The hooks serve as the sign of a tree: both classes that have them are QTreeViews, so the
  // static cast after the test holds.
  return dynamic_cast<TreeHooks*>(w) ? static_cast<QTreeView*>(w) : nullptr;
}
}  // namespace

// A tree without headings shows its labels whole and scrolls sideways when they are wider than
// the tree (a tree with columns keeps the widths its owner gives them).
static void ShowLabelsWhole(QTreeView* t) {
  t->setTextElideMode(Qt::ElideNone);
  t->header()->setStretchLastSection(false);
  // Belongs to the header the tree has now; CreateInPlaceOf puts a new header in, whose columns
  // can then be sized by the owner.
  t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QWidget* MakeTreeWidget(CWnd::Impl* impl, const CtlDef& c, QWidget* parent) {
  auto* t = new TreeView(parent);
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  ShowLabelsWhole(t);
  // Kept as a property because the item functions need it later: InsertItem and InsertItems give
  // new items a check box by it, and the itemChanged handler asks it as well.
  t->setProperty("checkboxes", bool(c.hints & kCheckBoxes));
  t->setMinimumHeight(c.height ? c.height : 160);
  if (c.hints & kFixedWidth)
    t->setFixedWidth(DialogUnitsWidth(c.width));
  else if (c.width)
    t->setMinimumWidth(c.width);
  t->ownerAlive = impl->alive;
  QObject::connect(t, &QTreeWidget::currentItemChanged,
                   impl->Guard([t](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                     // a click makes the item current before it selects it: the highlight
                     // moves first, so a box the change opens does not show the item left
                     if (cur && t->selectionMode() == QAbstractItemView::SingleSelection &&
                         !cur->isSelected())
                       t->selectionModel()->select(t->indexFromItem(cur),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
                     if (t->selChanged) t->selChanged(HI(cur));
                   }));
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, impl->Guard([t](QTreeWidgetItem* i, int) {
    if (t->dblClick) t->dblClick(HI(i));
  }));
  // itemChanged comes for other changes of an item than its mark too. Setters such as SetCheck,
  // SetItemData and SetItemImage therefore block the tree's signals, so that they do not look like
  // a click on a box.
  QObject::connect(t, &QTreeWidget::itemChanged, impl->Guard([t](QTreeWidgetItem* i, int col) {
    if (col == 0 && t->checkChanged && t->property("checkboxes").toBool()) t->checkChanged(HI(i));
  }));
  return t;
}

namespace {
// What GetItemWidth adds up: indentation, icon, text, the frame and a vertical scroll bar.
int TreeRowWidth(QTreeView* t, int depth, bool icon, const QString& text) {
  QStyle* st = t->style();
  int margin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
  int iconWidth = icon ? t->iconSize().width() + 2 * margin : 0;
  int textWidth = t->fontMetrics().horizontalAdvance(text) + 2 * margin;
  int chrome = 2 * t->frameWidth() + st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t);
  // Two levels of 20, no icon, a text of 50 with margins of 3, a frame of 1 and a scroll bar of 14
  // give 40 + 0 + 56 + 16 + 4 = 116.
  return t->indentation() * depth + iconWidth + textWidth + chrome + 4;
}
OwnerTreeView* MakeOwnerTreeWidget(CWnd::Impl* impl, const CtlDef& c, QWidget* parent) {
  auto* t = new OwnerTreeView(parent);
  t->model->ownerAlive = impl->alive;
  t->setHeaderHidden(true);
  ShowLabelsWhole(t);
  t->setMinimumHeight(c.height ? c.height : 160);
  if (c.width) t->setMinimumWidth(c.width);
  // Follows the current row and not the selection, as the other tree does. Sorting has to block
  // this selection model so that moving the rows does not reach the owner.
  QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged,
                   impl->Guard([t](const QModelIndex& cur, const QModelIndex&) {
                     if (t->selChanged) t->selChanged(t->HandleOf(cur));
                   }));
  QObject::connect(t, &QAbstractItemView::doubleClicked, impl->Guard([t](const QModelIndex& i) {
    if (t->dblClick) t->dblClick(t->HandleOf(i));
  }));
  return t;
}
}  // namespace

bool CTreeCtrl::IsValid() const { return HooksOf(owner_, id_) != nullptr; }
HTREEITEM CTreeCtrl::InsertItem(const std::wstring& text, HTREEITEM parent, HTREEITEM after) {
  auto* t = TreeOf(owner_, id_);
  if (!t) return nullptr;
  // Blocked so that building the item reports no changed mark or selection to the owner.
  QSignalBlocker b(t);
  auto* item = new QTreeWidgetItem(QStringList{Q(text)});
  // An item shows a check box once it has a check state, so the state is set even for an unmarked
  // one.
  if (t->property("checkboxes").toBool()) item->setCheckState(0, Qt::Unchecked);
  if (t->manualChecks) item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
  QTreeWidgetItem* p = parent == TVI_ROOT ? nullptr : QI(parent);
  auto insertAt = [&](int index) {
    if (p)
      p->insertChild(index, item);
    else
      t->insertTopLevelItem(index, item);
  };
  int count = p ? p->childCount() : t->topLevelItemCount();
  if (after == TVI_LAST || after == nullptr)
    insertAt(count);
  else if (after == TVI_FIRST)
    insertAt(0);
  else {
    // With the children A and B, inserting after A finds 0 and inserts at 1. An item that is no
    // child of this parent gives -1, and the new one goes to the end.
    int idx = p ? p->indexOfChild(QI(after)) : t->indexOfTopLevelItem(QI(after));
    insertAt(idx < 0 ? count : idx + 1);
  }
  return HI(item);
}
std::vector<HTREEITEM> CTreeCtrl::InsertItems(const std::vector<TreeBatchRow>& rows,
                                              bool expand) {
  std::vector<HTREEITEM> out;
  auto* t = TreeOf(owner_, id_);
  if (!t || rows.empty()) return out;
  QSignalBlocker b(t);
  // Both settings are put back at the end as they were found. Sorting is off meanwhile so that the
  // items stay in the order of rows.
  const bool updates = t->updatesEnabled(), sorting = t->isSortingEnabled();
  t->setUpdatesEnabled(false);
  t->setSortingEnabled(false);
  const bool wasEmpty = t->topLevelItemCount() == 0;
  const bool checks = t->property("checkboxes").toBool();
  const int strip = t->property("strip").toInt();
  // what SetItemText looks up per cell, once per column
  std::vector<QVariant> align(size_t(std::max(t->columnCount(), 1)));
  for (size_t c = 0; c < align.size(); ++c)
    align[c] = t->property(("align" + std::to_string(c)).c_str());
  // A picture is looked up once per image number and shared by the items that use it.
  std::map<int, QIcon> icons;
  std::vector<QTreeWidgetItem*> items(rows.size());
  QList<QTreeWidgetItem*> tops;
  // A row names its parent by its place in rows, and that place has to be an earlier one; any
  // other value makes it a top-level item. The handles returned stand in the same order as the
  // rows.
  for (size_t r = 0; r < rows.size(); ++r) {
    const TreeBatchRow& row = rows[r];
    auto* item = new QTreeWidgetItem();
    for (size_t c = 0; c < row.texts.size(); ++c) {
      item->setText(int(c), Q(row.texts[c]));
      if (c < align.size() && align[c].isValid())
        item->setTextAlignment(int(c), Qt::Alignment(align[c].toInt()) | Qt::AlignVCenter);
    }
    if (checks) item->setCheckState(0, Qt::Unchecked);
    if (t->manualChecks) item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    if (row.image >= 0) {
      auto it = icons.find(row.image);
      if (it == icons.end()) it = icons.emplace(row.image, StripIcon(strip, row.image)).first;
      // The image number is kept in the role after the one that holds the item's data, and
      // GetItemImage reads it from there.
      item->setData(0, Qt::UserRole + 1, row.image);
      item->setIcon(0, it->second);
    }
    // children join their parent before it reaches the tree: no model work per row
    if (row.parent >= 0 && size_t(row.parent) < r)
      items[size_t(row.parent)]->addChild(item);
    else
      tops.append(item);
    items[r] = item;
  }
  t->addTopLevelItems(tops);
  // Has to wait until the items are in the tree, since an item outside a view cannot be expanded.
  // A tree that was empty can be opened as a whole; otherwise just the new items are, so that the
  // older ones keep their state.
  if (expand) {
    if (wasEmpty)
      t->expandAll();
    else
      for (QTreeWidgetItem* i : items)
        if (i->childCount()) i->setExpanded(true);
  }
  t->setSortingEnabled(sorting);
  t->setUpdatesEnabled(updates);
  out.reserve(items.size());
  for (QTreeWidgetItem* i : items) out.push_back(HI(i));
  return out;
}
bool CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (!item || !TreeOf(owner_, id_)) return false;  // an owner-data row goes with a refill
  // Deleting an item takes it out of its tree together with its children, so their handles are
  // invalid from here on.
  delete QI(item);
  return true;
}
void CTreeCtrl::DeleteAllItems() {
  if (auto* o = OwnerTreeOf(owner_, id_)) o->model->SetRows({}, false);
  if (auto* t = TreeOf(owner_, id_)) t->clear();
}
int CTreeCtrl::GetCount() const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return o->model->Rows();
  auto* t = TreeOf(owner_, id_);
  if (!t) return 0;
  int n = 0;
  for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
  return n;
}
std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const { return GetItemText(item, 0); }
void CTreeCtrl::SetItemText(HTREEITEM item, const std::wstring& text) {
  if (OwnerTreeOf(owner_, id_)) return;  // the owner's text
  if (item) QI(item)->setText(0, Q(text));
}
void CTreeCtrl::SetItemData(HTREEITEM item, std::uint64_t data) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    if (r < 0) return;
    // The data take no memory until the first value is set, and a refill drops them. GetItemData
    // reads 0 while there are none.
    if (o->model->itemData.empty()) o->model->itemData.assign(size_t(o->model->Rows()), 0);
    o->model->itemData[size_t(r)] = data;
    return;
  }
  if (item) {
    // Storing data counts as a change of the item, which would otherwise be reported as a changed
    // mark.
    QSignalBlocker b(QI(item)->treeWidget());
    QI(item)->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  }
}
std::uint64_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    return r >= 0 && size_t(r) < o->model->itemData.size() ? o->model->itemData[size_t(r)] : 0;
  }
  return item ? QI(item)->data(0, Qt::UserRole).toULongLong() : 0;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return o->Handle(o->model->Child(0, 0));
  auto* t = TreeOf(owner_, id_);
  return t && t->topLevelItemCount() ? HI(t->topLevelItem(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    // A top-level row has -1 above it, which Handle turns into null.
    return r < 0 ? nullptr : o->Handle(o->model->up[size_t(r)]);
  }
  return item ? HI(QI(item)->parent()) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  if (!item) return GetRootItem();
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    return r < 0 ? nullptr : o->Handle(o->model->Child(r + 1, 0));
  }
  return QI(item)->childCount() ? HI(QI(item)->child(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    if (r < 0) return nullptr;
    const OwnerTreeModel& m = *o->model;
    // One place further among the children of the same parent; after the last child this gives -1
    // and so a null handle.
    return o->Handle(m.Child(m.up[size_t(r)] + 1, m.place[size_t(r)] + 1));
  }
  QTreeWidgetItem* i = QI(item);
  if (QTreeWidgetItem* p = i->parent()) {
    int k = p->indexOfChild(i) + 1;
    return k < p->childCount() ? HI(p->child(k)) : nullptr;
  }
  QTreeWidget* t = i->treeWidget();
  int k = t->indexOfTopLevelItem(i) + 1;
  return k < t->topLevelItemCount() ? HI(t->topLevelItem(k)) : nullptr;
}
bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    return r >= 0 && o->model->ChildCount(r + 1) > 0;
  }
  return item && QI(item)->childCount() > 0;
}
void CTreeCtrl::Expand(HTREEITEM item, bool expand) {
  Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
}
bool CTreeCtrl::Expand(HTREEITEM item, TreeExpand code) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    // IsOpen answers false for a handle that is no row, so the toggle can be worked out before the
    // row is tested in the next line.
    const bool open = code == TVE_TOGGLE ? !o->model->IsOpen(r) : code == TVE_EXPAND;
    return r >= 0 && o->Toggle(r, open);
  }
  if (!item || !TreeOf(owner_, id_) || QI(item)->childCount() == 0) return false;
  QI(item)->setExpanded(code == TVE_TOGGLE ? !QI(item)->isExpanded() : code == TVE_EXPAND);
  return true;
}
bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return o->model->IsOpen(o->RowOf(item));
  return item && QI(item)->isExpanded();
}
unsigned CTreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const {
  // Both bits are worked out and the mask then drops what was not asked for: a selected and open
  // item with the mask TVIS_SELECTED gives just that bit.
  unsigned state = (IsItemSelected(item) ? TVIS_SELECTED : 0u) |
                   (IsExpanded(item) ? TVIS_EXPANDED : 0u);
  return state & mask;
}
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    const OwnerTreeModel& m = *o->model;
    // A row under a closed one has no place in shown, and the last shown row has none after it;
    // both give null.
    if (r < 0 || m.at[size_t(r)] < 0 || size_t(m.at[size_t(r)]) + 1 >= m.shown.size())
      return nullptr;
    return o->Handle(m.shown[size_t(m.at[size_t(r)]) + 1]);
  }
  auto* t = TreeOf(owner_, id_);
  if (!t || !item) return nullptr;
  for (QTreeWidgetItem* p = QI(item)->parent(); p; p = p->parent())
    if (!p->isExpanded()) return nullptr;  // not shown
  return HI(t->itemBelow(QI(item)));
}
void CTreeCtrl::SelectItem(HTREEITEM item) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    // a row under a closed one is shown first, as a tree opens the way to a selected item
    if (const int r = o->RowOf(item); r >= 0) o->Reveal(r);
    o->setCurrentIndex(o->IndexOf(item));
  }
  if (auto* t = TreeOf(owner_, id_)) t->setCurrentItem(QI(item));
}
void CTreeCtrl::EnsureVisible(HTREEITEM item) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    if (const int r = o->RowOf(item); r >= 0) o->Reveal(r);
    o->scrollTo(o->IndexOf(item));
  }
  if (auto* t = TreeOf(owner_, id_))
    if (QTreeWidgetItem* i = QI(item)) t->scrollToItem(i);
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return o->HandleOf(o->currentIndex());
  auto* t = TreeOf(owner_, id_);
  return t ? HI(t->currentItem()) : nullptr;
}
void CTreeCtrl::SetMultiSelect(bool multi) {
  if (auto* t = AnyTreeOf(owner_, id_))
    t->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}
int CTreeCtrl::GetSelectedCount() const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return int(o->selectionModel()->selectedRows().size());
  auto* t = TreeOf(owner_, id_);
  return t ? int(t->selectedItems().size()) : 0;
}
void CTreeCtrl::SetItemSelected(HTREEITEM item, bool selected) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    // Selecting opens the way to the row, since a row that is not shown has no index to select.
    // Taking the selection away opens nothing, and a hidden row is then skipped.
    if (const int r = o->RowOf(item); r >= 0 && selected) o->Reveal(r);
    if (QModelIndex i = o->IndexOf(item); i.isValid())
      o->selectionModel()->select(
          i, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                 QItemSelectionModel::Rows);
    return;
  }
  if (item) QI(item)->setSelected(selected);
}
bool CTreeCtrl::IsItemSelected(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    QModelIndex i = o->IndexOf(item);
    return i.isValid() && o->selectionModel()->isSelected(i);
  }
  return item && QI(item)->isSelected();
}
void CTreeCtrl::SetCheck(HTREEITEM item, bool checked) {
  if (!item || OwnerTreeOf(owner_, id_)) return;  // owner-data rows have no check box
  // With the signals blocked, checkChanged is not called for marks the program sets.
  QSignalBlocker b(QI(item)->treeWidget());
  QI(item)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}
bool CTreeCtrl::GetCheck(HTREEITEM item) const {
  return item && !OwnerTreeOf(owner_, id_) && QI(item)->checkState(0) == Qt::Checked;
}
void CTreeCtrl::SetItemIcon(HTREEITEM item, StdIcon icon) {
  if (item && !OwnerTreeOf(owner_, id_)) QI(item)->setIcon(0, StdIconToQIcon(icon, 16));
}
void CTreeCtrl::SetConnectingLines(bool on) {
  if (QTreeView* t = AnyTreeOf(owner_, id_)) {
    t->setProperty("connectingLines", on);
    t->viewport()->update();
  }
}
void CTreeCtrl::SetImageStrip(int stripId) {
  if (auto* o = OwnerTreeOf(owner_, id_)) o->model->strip = stripId;
  QTreeView* t = AnyTreeOf(owner_, id_);
  if (!t) return;
  // TreeView items read this when their picture is set and keep the icon made then, so the strip
  // has to be set before the images. An owner-data tree asks its model's strip whenever it paints.
  t->setProperty("strip", stripId);
  if (const ImageStripDef* s = FindImageStrip(stripId))
    t->setIconSize(QSize(s->cellWidth, s->cellHeight));
}
void CTreeCtrl::SetItemImage(HTREEITEM item, int image) {
  auto* t = TreeOf(owner_, id_);  // an owner-data row's picture is the owner's
  if (!t || !item) return;
  QSignalBlocker b(t);
  QI(item)->setData(0, Qt::UserRole + 1, image);
  QI(item)->setIcon(0, StripIcon(t->property("strip").toInt(), image));
}
int CTreeCtrl::GetItemWidth(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    if (r < 0) return 0;
    // as it would be shown: the top level indented once too
    const OwnerTreeModel& m = *o->model;
    // Asks the owner for the picture and the text, so this costs callbacks; the width itself is
    // made up the same way for both kinds of tree.
    const bool icon = m.strip && m.image && m.image(r) >= 0;
    return TreeRowWidth(o, m.depth[size_t(r)] + 1, icon,
                        m.cellText ? Q(m.cellText(r, 0)) : QString());
  }
  auto* t = TreeOf(owner_, id_);
  if (!t || !item) return 0;
  QTreeWidgetItem* it = QI(item);
  // A decorated top level has an indent of its own: an item two levels below it counts 1 + 2 = 3
  // steps.
  int depth = t->rootIsDecorated() ? 1 : 0;
  for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) ++depth;
  return TreeRowWidth(t, depth, !it->icon(0).isNull(), it->text(0));
}
int CTreeCtrl::GetItemImage(HTREEITEM item) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    return r >= 0 && o->model->image ? o->model->image(r) : -1;
  }
  if (!item) return -1;
  QVariant v = QI(item)->data(0, Qt::UserRole + 1);
  return v.isValid() ? v.toInt() : -1;
}
void CTreeCtrl::OnSelChanged(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->selChanged = std::move(h);
}
void CTreeCtrl::OnDblClick(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->dblClick = std::move(h);
}
void CTreeCtrl::OnBeginLabelEdit(std::function<bool(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->beginLabelEdit = std::move(h);
}
void CTreeCtrl::OnEndLabelEdit(
    std::function<bool(HTREEITEM, const std::optional<std::wstring>&)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->endLabelEdit = std::move(h);
}

namespace {
// The edit over a label: Enter keeps the text, Escape drops it, and so does nothing else;
// leaving it keeps the text, as a click elsewhere ends a label edit.
class LabelEditKeys : public QObject {
 public:
  explicit LabelEditKeys(TreeView* tree) : QObject(tree), tree_(tree) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Enter and Escape are handled twice: the shortcut override claims the key for the edit, after
    // which the toolkit sends it here as a normal press, and that press ends the edit.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
      auto* k = static_cast<QKeyEvent*>(e);
      const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
      const bool escape = k->key() == Qt::Key_Escape;
      if (!enter && !escape) return false;
      if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // the edit's key, not a dialog's default button or a shortcut
        return true;
      }
      if (tree_) tree_->EndLabelEdit(enter);
      return true;
    }
    // The check is put off until the focus has settled: if it has come back to the edit by then,
    // or the edit is already closed, nothing happens. The captured guarded pointer covers a tree
    // deleted in between.
    if (e->type() == QEvent::FocusOut && tree_) {
      auto* f = static_cast<QFocusEvent*>(e);
      // a menu or another window taking the focus for a moment does not end the edit
      if (f->reason() != Qt::PopupFocusReason && f->reason() != Qt::ActiveWindowFocusReason)
        QTimer::singleShot(0, tree_, [t = tree_] {
          if (t && t->labelEdit && !t->labelEdit->hasFocus()) t->EndLabelEdit(true);
        });
    }
    return false;
  }

 private:
  QPointer<TreeView> tree_;
};
}  // namespace

bool CTreeCtrl::EditLabel(HTREEITEM item, int limit) {
  TreeView* t = TreeOf(owner_, id_);
  if (!t || !item) return false;
  // An edit still open is ended as if left, with its text kept, before the new one starts, because
  // the tree holds one edit at a time.
  if (t->labelEdit) t->EndLabelEdit(true);
  if (t->beginLabelEdit && !t->beginLabelEdit(item)) return false;
  QTreeWidgetItem* i = QI(item);
  // The begin handler may have changed the tree, so the item is looked up again before it is read.
  if (!t->ItemStillHere(i)) return false;
  // Scrolling comes first, as the item's rectangle is measured in the viewport.
  t->scrollToItem(i);
  QRect r = t->visualItemRect(i);
  // the edit covers the label from the text's start to the row's end
  const int textStart = r.left() + (i->icon(0).isNull() ? 0 : t->iconSize().width() + 4);
  auto* e = new QLineEdit(t->viewport());
  if (limit > 0) e->setMaxLength(limit);
  e->setText(i->text(0));
  e->selectAll();
  // Reaches from the text to the right edge, but is at least 80 wide, so that a label far to the
  // right can still be edited.
  e->setGeometry(textStart, r.top(), std::max(80, t->viewport()->width() - textStart),
                 std::max(r.height(), e->sizeHint().height()));
  e->installEventFilter(new LabelEditKeys(t));
  t->labelEdit = e;
  t->editedItem = i;
  e->show();
  e->setFocus(Qt::OtherFocusReason);
  return true;
}
HTREEITEM CTreeCtrl::GetEditedItem() const {
  TreeView* t = TreeOf(owner_, id_);
  return t && t->labelEdit ? HI(t->editedItem) : nullptr;
}
void CTreeCtrl::OnRightClick(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->rightClick = std::move(h);
}
void CTreeCtrl::OnCheckChanged(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->checkChanged = std::move(h);
}

// ---- date and time -------------------------------------------------------------------------

static QDateTimeEdit* DateOf(CWnd* owner, int id) {
  return qobject_cast<QDateTimeEdit*>(owner->GetImpl()->Item(id));
}
void CDateTimeCtrl::SetFormat(const std::wstring& format) {
  if (auto* d = DateOf(owner_, id_)) d->setDisplayFormat(Q(format));
}
void CDateTimeCtrl::SetTime(const DateTimeValue& v) {
  if (auto* d = DateOf(owner_, id_)) {
    // a date picker reports only what the user commits
    std::optional<QSignalBlocker> quiet;
    // A control with this property has its signals blocked while the program sets the date, and
    // the property is then brought up to the date now shown. Without it the change is reported as
    // usual.
    if (d->property("vlmLastDate").isValid()) quiet.emplace(d);
    d->setDateTime(QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second)));
    if (quiet) d->setProperty("vlmLastDate", d->date());
  }
}
void CDateTimeCtrl::PickDate(const DateTimeValue& v) {
  TestStep step;
  // Unlike SetTime this leaves the signals on, so the change is heard as one made by the user
  // would be.
  if (auto* d = DateOf(owner_, id_)) d->setDate(QDate(v.year, v.month, v.day));
}
DateTimeValue CDateTimeCtrl::GetTime() const {
  auto* d = DateOf(owner_, id_);
  if (!d) return {};
  QDateTime t = d->dateTime();
  return {t.date().year(), t.date().month(),  t.date().day(),
          t.time().hour(), t.time().minute(), t.time().second()};
}
std::wstring CDateTimeCtrl::GetText() const {
  auto* d = DateOf(owner_, id_);
  return d ? W(d->text()) : std::wstring();
}

void CDateTimeCtrl::SetRange(const DateTimeValue& a, const DateTimeValue& b) {
  auto qt = [](const DateTimeValue& v) {
    return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second));
  };
  if (auto* d = DateOf(owner_, id_)) {
    // A new range can push the present date to one of its ends, so the same quiet handling as in
    // SetTime is needed here.
    std::optional<QSignalBlocker> quiet;
    if (d->property("vlmLastDate").isValid()) quiet.emplace(d);
    d->setDateTimeRange(qt(a), qt(b));
    if (quiet) d->setProperty("vlmLastDate", d->date());
  }
}
void CDateTimeCtrl::GetRange(DateTimeValue& a, DateTimeValue& b) const {
  auto* d = DateOf(owner_, id_);
  // Without the control both values are left as the caller had them.
  if (!d) return;
  auto v = [](const QDateTime& t) {
    return DateTimeValue{t.date().year(), t.date().month(),  t.date().day(),
                         t.time().hour(), t.time().minute(), t.time().second()};
  };
  a = v(d->minimumDateTime());
  b = v(d->maximumDateTime());
}

// ---- up-down control -----------------------------------------------------------------------

static QLineEdit* BuddyOf(CWnd* owner, int id) {
  return qobject_cast<QLineEdit*>(owner->GetImpl()->Item(id));
}
namespace {
int SpinClamp(QLineEdit* e, long long v) {
  // The range may be given upside down: low 10 and high 0 clamp to 0 up to 10. The value is held
  // in 64 bits, so one beyond int is clamped before it is narrowed.
  const int low = e->property("velmoraSpinLow").toInt(),
            high = e->property("velmoraSpinHigh").toInt();
  return int(std::clamp<long long>(v, std::min(low, high), std::max(low, high)));
}
void SpinStep(QLineEdit* e, int delta) {
  bool ok = false;
  long long v = e->text().toLongLong(&ok);
  // A text that is no number goes to the low end whatever the delta is. With the range 1 to 10,
  // "9" and a delta of 2 give 11, which is clamped to 10.
  if (!ok)
    v = e->property("velmoraSpinLow").toInt();
  else
    v += delta;
  e->setText(QString::number(SpinClamp(e, v)));
}
}  // namespace
void CSpinButtonCtrl::SetRange(int low, int high) {
  QLineEdit* e = BuddyOf(owner_, id_);
  if (!e) return;
  e->setProperty("velmoraSpinLow", low);
  e->setProperty("velmoraSpinHigh", high);
  // The arrows are added on the first call; later ones change just the range, which SpinStep reads
  // afresh at each step.
  if (e->property("velmoraSpinBound").toBool()) return;
  e->setProperty("velmoraSpinBound", true);
  QStyle* st = e->style();
  QAction* down = e->addAction(st->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  QAction* up = e->addAction(st->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition);
  QObject::connect(up, &QAction::triggered, e, [e] {
    if (e->isEnabled()) SpinStep(e, 1);
  });
  QObject::connect(down, &QAction::triggered, e, [e] {
    if (e->isEnabled()) SpinStep(e, -1);
  });
  // the arrows take room inside the edit: keep the digits visible
  e->setMinimumWidth(e->minimumWidth() + 2 * e->height());
}
void CSpinButtonCtrl::GetRange(int& low, int& high) const {
  QLineEdit* e = BuddyOf(owner_, id_);
  low = e ? e->property("velmoraSpinLow").toInt() : 0;
  high = e ? e->property("velmoraSpinHigh").toInt() : 0;
}
bool CSpinButtonCtrl::IsBound() const {
  QLineEdit* e = BuddyOf(owner_, id_);
  return e && e->property("velmoraSpinBound").toBool();
}
int CSpinButtonCtrl::GetPos() const {
  QLineEdit* e = BuddyOf(owner_, id_);
  // A text that is no number reads as 0 and is then clamped, so an empty edit with the range 5 to
  // 10 gives 5.
  return e ? SpinClamp(e, e->text().toLongLong()) : 0;
}
void CSpinButtonCtrl::SetPos(int pos) {
  if (QLineEdit* e = BuddyOf(owner_, id_)) e->setText(QString::number(SpinClamp(e, pos)));
}
void CSpinButtonCtrl::Step(int delta) {
  if (QLineEdit* e = BuddyOf(owner_, id_)) SpinStep(e, delta);
}

// ---- splitter ------------------------------------------------------------------------------

namespace {
// The property in which SetPaneSize leaves a pane's given size for HookedHandle; panes without it
// are not held to a size.
constexpr const char* kKeptSize = "velmoraKeptPaneSize";
constexpr int kLeastPane = 40;
// The bar between two panes: Qt draws it, then the splitter's own drawing and tracking run.
class HookedHandle : public QSplitterHandle {
 public:
  HookedHandle(Qt::Orientation o, QSplitter* parent, CSplitterWnd* owner, std::weak_ptr<bool> alive)
      : QSplitterHandle(o, parent), owner_(owner), alive_(std::move(alive)) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (isEnabled()) QSplitterHandle::paintEvent(e);  // a bar that cannot be dragged has no grip
    if (!Live()) return;
    QPainter p(this);
    const QPoint at = Origin();
    // The owner draws in the coordinates of the splitter window, not of the bar. With the painter
    // shifted back by the bar's place there, the rectangle from Rect() falls exactly on the bar.
    p.translate(-at);
    CDC::Impl impl{&p, width() + at.x(), height() + at.y(), QPoint()};
    CDC dc(&impl);
    owner_->OnDrawSplitter(&dc, CSplitterWnd::splitBar, Rect());
  }
  void mousePressEvent(QMouseEvent* e) override {
    // the user may drag a pane below the size it was given; only the layout may not squeeze it
    if (e->button() == Qt::LeftButton) SetKeptMinimums(true);
    QSplitterHandle::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !Live()) return;
    tracking_ = true;
    // Where within the bar the mouse took hold of it, so the bar's edge and not the mouse decides
    // the new place.
    grab_ = Along(e->position().toPoint());
    shown_ = Rect();
    // The tracker calls come in pairs for the same rectangle, one to show it and one to take it
    // away, so an override that inverts pixels leaves none behind. Any change to the order here
    // has to keep the pairs.
    owner_->OnInvertTracker(shown_);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QSplitterHandle::mouseMoveEvent(e);
    if (!tracking_ || !Live()) return;
    const CRect now = TrackRect(e);
    // Calling again for an unmoved line would just make it flicker.
    if (Same(now, shown_)) return;
    owner_->OnInvertTracker(shown_);
    shown_ = now;
    owner_->OnInvertTracker(shown_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (tracking_ && Live()) {
      // the line's last place is where the bar is let go
      const CRect now = TrackRect(e);
      if (!Same(now, shown_)) {
        owner_->OnInvertTracker(shown_);
        shown_ = now;
        owner_->OnInvertTracker(shown_);
      }
    }
    QSplitterHandle::mouseReleaseEvent(e);  // the panes take their new sizes now
    // Comes after the base class has given the panes their sizes, since the new minimum is worked
    // out from them.
    if (e->button() == Qt::LeftButton) SetKeptMinimums(false);
    if (!tracking_) return;
    tracking_ = false;
    // The line is taken away last, which completes the pair begun by the press or the last move.
    if (Live()) owner_->OnInvertTracker(shown_);
  }

 private:
  bool Live() const {
    auto a = alive_.lock();
    return a && *a;
  }
  // Where the handle sits in the splitter window (the widget around the QSplitter).
  QPoint Origin() const {
    QWidget* host = splitter()->parentWidget();
    return host ? mapTo(host, QPoint()) : pos();
  }
  CRect Rect() const {
    const QPoint at = Origin();
    return CRect{at.x(), at.y(), at.x() + width(), at.y() + height()};
  }
  int Along(const QPoint& p) const {
    return splitter()->orientation() == Qt::Horizontal ? p.x() : p.y();
  }
  // Where the bar would go for the mouse at e: the bar stays put while it is dragged, and the
  // tracking line shows the place it takes on release.
  CRect TrackRect(const QMouseEvent* e) const;
  // A pane given a size (SetPaneSize) keeps the smaller of that size and the user's as its
  // minimum, so that a wide neighbour cannot squeeze it; while a drag runs only what the
  // pane itself needs holds.
  void SetKeptMinimums(bool dragging) {
    QSplitter* s = splitter();
    const bool across = s->orientation() == Qt::Horizontal;
    for (int i = 0; i < s->count(); ++i) {
      QWidget* w = s->widget(i);
      bool ok = false;
      int keep = w ? w->property(kKeptSize).toInt(&ok) : 0;
      if (!ok) continue;
      // For a pane given 200 the minimum is 40 during the drag. Let go at 120 it becomes 120, let
      // go at 300 it is 200 again: the given size remains the upper limit of what is held.
      int least = dragging ? std::min(keep, kLeastPane)
                           : std::min(keep, across ? w->width() : w->height());
      if (across)
        w->setMinimumWidth(least);
      else
        w->setMinimumHeight(least);
    }
  }
  static bool Same(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  CSplitterWnd* owner_;
  std::weak_ptr<bool> alive_;
  bool tracking_ = false;
  int grab_ = 0;
  CRect shown_{};
};

class HookedSplitter : public QSplitter {
 public:
  HookedSplitter(Qt::Orientation o, QWidget* parent, CSplitterWnd* owner, std::weak_ptr<bool> alive)
      : QSplitter(o, parent), owner_(owner), alive_(std::move(alive)) {}
  // Opens a protected function of QSplitter to HookedHandle, so the tracking line stops where the
  // bar itself would.
  int Legal(int pos, int index) { return closestLegalPosition(pos, index); }

 protected:
  QSplitterHandle* createHandle() override {
    // QSplitter calls this for the widgets it is given, so the owner and the flag have to be
    // members from the constructor on.
    return new HookedHandle(orientation(), this, owner_, alive_);
  }

 private:
  CSplitterWnd* owner_;
  std::weak_ptr<bool> alive_;
};

CRect HookedHandle::TrackRect(const QMouseEvent* e) const {
  auto* s = static_cast<HookedSplitter*>(splitter());
  const int pos =
      s->Legal(Along(s->mapFromGlobal(e->globalPosition().toPoint())) - grab_,
               s->indexOf(const_cast<HookedHandle*>(this)));
  // For a bar at 100 taken hold of 2 pixels in, with the mouse at 150, the place is 148 and the
  // line is drawn 48 further on, unless the panes' limits stop it earlier.
  const int by = pos - Along(this->pos());
  CRect r = Rect();
  if (s->orientation() == Qt::Horizontal) {
    r.left += by;
    r.right += by;
  } else {
    r.top += by;
    r.bottom += by;
  }
  return r;
}
}  // namespace

void CSplitterWnd::OnDrawSplitter(CDC*, ESplitType, const CRect&) {}
void CSplitterWnd::OnInvertTracker(const CRect&) {}

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, int placeholderId) {
  // A row or a column of panes is possible, a grid is not: one of the two counts has to be 1.
  if (rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return false;
  if (!CreateChildIn(parent, placeholderId)) return false;
  rows_ = rows;
  cols_ = cols;
  QWidget* host = impl_->widget;
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* split =
      new HookedSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal, host, this, impl_->alive);
  split->setChildrenCollapsible(false);
  // a drag shows a tracking line and the panes take their sizes when the bar is let go
  split->setOpaqueResize(false);
  lay->addWidget(split);
  panes_.clear();
  for (int i = 0; i < rows * cols; ++i) {
    auto* holder = new QWidget(split);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    split->addWidget(holder);
    // The last pane takes the room gained when the window grows, and the others keep their sizes.
    split->setStretchFactor(i, i == rows * cols - 1 ? 1 : 0);
    // The holder is entered under its id before the pane is created, because CreateChildIn is
    // given that id to find its place.
    impl_->items[0x7E00 + i] = holder;
    auto pane = std::make_unique<CWnd>();
    pane->CreateChildIn(this, 0x7E00 + i);
    panes_.push_back(std::move(pane));
  }
  return true;
}
// The direction with more than one pane decides which of the two numbers counts; at() throws for
// one that is out of range.
CWnd& CSplitterWnd::Pane(int row, int col) { return *panes_.at(size_t(rows_ > 1 ? row : col)); }
static QSplitter* SplitterOf(CWnd::Impl* impl) {
  return impl->widget ? impl->widget->findChild<QSplitter*>() : nullptr;
}
namespace {
// A pane size asked for before the splitter has its own size: the splitter shares out what it
// has in proportion, so the size is given again once the splitter is large enough for it.
class PendingPaneSize : public QObject {
 public:
  PendingPaneSize(QSplitter* s, std::function<void(int, int)> apply)
      : QObject(s), apply_(std::move(apply)) {
    // Waits as an event filter for the first show or resize at which the splitter is on show and
    // larger than the size wanted, then applies the size once and removes itself.
    s->installEventFilter(this);
    QObject::connect(s, &QSplitter::splitterMoved, this, [this] { index = -1; });  // the user's
  }
  int index = 0, pixels = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* s = static_cast<QSplitter*>(o);
    int room = s->orientation() == Qt::Horizontal ? s->width() : s->height();
    bool placed = s->window()->isVisible() && s->isVisibleTo(s->window());
    if ((e->type() == QEvent::Resize || e->type() == QEvent::Show) && placed && room > pixels) {
      s->removeEventFilter(this);
      // Taken out of the splitter's children before apply_ runs, since that calls SetPaneSize
      // again and PendingOf must not find this finished request.
      setParent(nullptr);
      // Deleted later, because its own filter function is still running.
      deleteLater();
      if (index >= 0) apply_(index, pixels);
    }
    return false;
  }

 private:
  std::function<void(int, int)> apply_;
};
PendingPaneSize* PendingOf(QSplitter* s) {
  for (QObject* c : s->children())
    if (auto* p = dynamic_cast<PendingPaneSize*>(c)) return p;
  return nullptr;
}
}  // namespace

void CSplitterWnd::SetPaneSize(int index, int pixels) {
  QSplitter* s = SplitterOf(impl_.get());
  if (!s || index < 0 || index >= s->count()) return;
  int room = s->orientation() == Qt::Horizontal ? s->width() : s->height();
  PendingPaneSize* pending = PendingOf(s);
  // A size the splitter has no room for yet is kept for later and still tried now. One pending
  // object serves the splitter, so a later request overwrites the pane and size waiting in it.
  if (!s->isVisible() || room <= pixels) {
    if (!pending)
      pending = new PendingPaneSize(s, impl_->Guard([this](int i, int px) { SetPaneSize(i, px); }));
    pending->index = index;
    pending->pixels = pixels;
  } else if (pending && pending->index == index) {
    // The size can be set directly now, so an older request for the same pane must not come back
    // and undo it.
    pending->index = -1;
  }
  QList<int> sizes = s->sizes();
  int total = 0;
  for (int v : sizes) total += v;
  // Without sizes yet a total is made up, so that the other panes get something too.
  if (total <= 0) total = pixels * s->count() + 400;
  sizes[index] = pixels;
  // With a total of 600, three panes and 200 for this one, the remaining 400 are split into 200
  // each. The others get at least 1, even when nothing is left.
  int rest = total - pixels, others = s->count() - 1;
  for (int i = 0; i < s->count(); ++i)
    if (i != index) sizes[i] = others ? std::max(1, rest / others) : 0;
  s->setSizes(sizes);
  if (QWidget* w = s->widget(index)) {
    // the size given is the least the layout leaves the pane (a drag may go below it)
    w->setProperty(kKeptSize, pixels);
    if (s->orientation() == Qt::Horizontal) w->setMinimumWidth(pixels);
    w->resize(s->orientation() == Qt::Horizontal ? QSize(pixels, w->height())
                                                 : QSize(w->width(), pixels));
  }
}
int CSplitterWnd::GetPaneSize(int index) const {
  QSplitter* s = SplitterOf(impl_.get());
  if (!s || index < 0 || index >= s->count()) return 0;
  // While a size is waiting it is the answer, so a caller reads back what it set before the window
  // is on show, though not less than the pane's own least size.
  if (PendingPaneSize* p = PendingOf(s); p && p->index == index) {
    QSize least = s->widget(index) ? s->widget(index)->minimumSizeHint() : QSize();
    return std::max(p->pixels, s->orientation() == Qt::Horizontal ? least.width() : least.height());
  }
  return s->sizes().value(index);
}

void CSplitterWnd::OnBarMoved(std::function<void()> handler) {
  QSplitter* s = SplitterOf(impl_.get());
  if (!s) return;
  QObject::disconnect(s, &QSplitter::splitterMoved, nullptr, nullptr);
  QObject::connect(s, &QSplitter::splitterMoved, impl_->Guard([h = std::move(handler)](int, int) {
    if (h) h();
  }));
}
void CSplitterWnd::DragBar(int index, int pixels) {
  TestStep step;
  QSplitter* s = SplitterOf(impl_.get());
  if (!s || index < 0 || index + 1 >= s->count()) return;
  QWidget* top = s->window();
  if (!top->isVisible()) top->show();  // the bar needs its place on the screen
  for (int pass = 0; pass < 3; ++pass) QApplication::sendPostedEvents();  // pending shows, layouts
  // A splitter's handle 0 lies before the first pane and is not shown, so the bar behind pane
  // index is number index + 1.
  QSplitterHandle* h = s->handle(index + 1);
  if (!h || !h->isEnabled()) return;
  bool across = s->orientation() == Qt::Horizontal;
  QPoint grip(h->width() / 2, h->height() / 2);
  int start = across ? h->x() : h->y();
  // Adds up the panes before this one and their bars: for pane 1 behind one of 100, with a bar of
  // 5 and a wanted size of 80, the bar goes to 100 + 5 + 80 = 185.
  int target = 0;
  for (int i = 0; i < index; ++i) target += s->sizes().value(i) + s->handleWidth();
  target += pixels;
  QPoint to = grip + (across ? QPoint(target - start, 0) : QPoint(0, target - start));
  auto send = [h](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(h->mapToGlobal(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(h, &e);
  };
  // Real mouse events take the bar's own way through HookedHandle, so the tracking calls and the
  // minimums are exercised too.
  send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}
void CSplitterWnd::SetBarWidth(int pixels) {
  if (QSplitter* s = SplitterOf(impl_.get())) s->setHandleWidth(pixels);
}
void CSplitterWnd::SetFixedPane(int index, int pixels) {
  QSplitter* s = SplitterOf(impl_.get());
  if (!s || index < 0 || index >= s->count()) return;
  // The bars stay as thin lines but are disabled below, which stops dragging and makes
  // HookedHandle leave out the grip.
  s->setHandleWidth(3);
  if (QWidget* w = s->widget(index)) {
    if (s->orientation() == Qt::Vertical)
      w->setFixedHeight(pixels);
    else
      w->setFixedWidth(pixels);
  }
  for (int i = 1; i < s->count(); ++i)
    if (QSplitterHandle* h = s->handle(i)) h->setEnabled(false);
}

// ---- tree with columns ---------------------------------------------------------------------

bool CTreeCtrl::CreateInPlaceOf(CWnd& owner, int id, bool checkBoxes, bool ownerData) {
  QWidget* place = owner.GetImpl()->Item(id);
  if (!place || !place->parentWidget()) return false;
  CtlDef def{id, Ctl::Tree, L"", checkBoxes ? kCheckBoxes : 0u, 0, 0};
  QWidget* w = ownerData ? MakeOwnerTreeWidget(owner.GetImpl(), def, place->parentWidget())
                         : MakeTreeWidget(owner.GetImpl(), def, place->parentWidget());
  // Done before the rest, so that the tree stands under the placeholder's id from here on and
  // lookups find it.
  ReplacePlaceholder(*owner.GetImpl(), id, place, w);
  auto* t = static_cast<QTreeView*>(w);
  auto* hooks = dynamic_cast<TreeHooks*>(w);
  // Replaces the header the tree was made with, so the settings and the connection for the header
  // have to follow this line.
  t->setHeader(new FilledHeader(t));
  // No heading until the owner inserts its columns (the new header would show Qt's "1").
  t->setHeaderHidden(true);
  QObject::connect(t->header(), &QHeaderView::sectionClicked,
                   owner.GetImpl()->Guard([hooks](int c) {
                     if (hooks->columnClick) hooks->columnClick(c);
                   }));
  t->header()->setSectionsClickable(true);
  t->header()->setStretchLastSection(false);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  t->horizontalScrollBar()->setSingleStep(6);
  // A double click goes to the owner's handler and leaves the branch as it is.
  t->setExpandsOnDoubleClick(false);
  t->setAllColumnsShowFocus(true);
  w->show();
  return true;
}
int CTreeCtrl::InsertColumn(int column, const std::wstring& heading, int format, int width) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    OwnerTreeModel& m = *o->model;
    column = std::clamp(column, 0, int(m.headers.size()));
    // the model shows one column before any heading exists
    const bool first = m.headers.empty();
    // The model already reports one column when it has no headings, so the first heading changes
    // that column's text and inserts nothing; a begin and end pair would leave the view with one
    // column too many.
    if (!first) m.beginInsertColumns({}, column, column);
    m.headers.insert(m.headers.begin() + column, Q(heading));
    m.aligns.insert(m.aligns.begin() + column, format);
    if (first)
      emit m.headerDataChanged(Qt::Horizontal, 0, 0);
    else
      m.endInsertColumns();
    o->setHeaderHidden(false);
    if (width >= 0) o->header()->resizeSection(column, HeadingWidth(o->header(), heading, width));
    return column;
  }
  auto* t = TreeOf(owner_, id_);
  if (!t) return -1;
  // The tree widget has one column from the start, so a hidden header is what tells that no
  // heading has been inserted yet.
  int count = t->headerItem() && !t->isHeaderHidden() ? t->columnCount() : 0;
  column = std::clamp(column, 0, count);
  QStringList labels;
  for (int i = 0; i < count; ++i) labels << t->headerItem()->text(i);
  labels.insert(column, Q(heading));
  t->setColumnCount(int(labels.size()));
  t->setHeaderLabels(labels);
  t->setHeaderHidden(false);
  Qt::Alignment a = format == LVCFMT_RIGHT    ? Qt::AlignRight
                    : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
  t->headerItem()->setTextAlignment(column, a | Qt::AlignVCenter);
  // Remembered per column because the tree widget aligns item by item: SetItemText and InsertItems
  // read it for the cells they fill. Columns should therefore exist before the rows.
  t->setProperty(("align" + std::to_string(column)).c_str(), int(a));
  if (width >= 0) t->header()->resizeSection(column, HeadingWidth(t->header(), heading, width));
  return column;
}
int CTreeCtrl::GetColumnCount() const {
  if (auto* o = OwnerTreeOf(owner_, id_)) return int(o->model->headers.size());
  auto* t = TreeOf(owner_, id_);
  return t && !t->isHeaderHidden() ? t->columnCount() : 0;
}
int CTreeCtrl::GetColumnWidth(int column) const {
  auto* t = AnyTreeOf(owner_, id_);
  return t ? t->header()->sectionSize(column) : 0;
}
void CTreeCtrl::SetColumnWidth(int column, int width) {
  if (auto* t = AnyTreeOf(owner_, id_)) t->header()->resizeSection(column, width);
}
std::wstring CTreeCtrl::GetItemText(HTREEITEM item, int column) const {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int r = o->RowOf(item);
    return r >= 0 && column >= 0 && o->model->cellText ? o->model->cellText(r, column)
                                                       : std::wstring();
  }
  return item ? W(QI(item)->text(column)) : std::wstring();
}
void CTreeCtrl::SetItemText(HTREEITEM item, int column, const std::wstring& text) {
  if (!item || OwnerTreeOf(owner_, id_)) return;
  QTreeWidgetItem* i = QI(item);
  i->setText(column, Q(text));
  // An item not yet in a tree has no columns to ask, and its text keeps the default alignment.
  if (QTreeWidget* t = i->treeWidget()) {
    QVariant a = t->property(("align" + std::to_string(column)).c_str());
    if (a.isValid()) i->setTextAlignment(column, Qt::Alignment(a.toInt()) | Qt::AlignVCenter);
  }
}
void CTreeCtrl::SetManualChecks(bool manual) {
  if (auto* t = HooksOf(owner_, id_)) t->manualChecks = manual;
}
void CTreeCtrl::OnStateClick(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->stateClick = std::move(h);
}
void CTreeCtrl::OnColumnClick(std::function<void(int)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->columnClick = std::move(h);
}
void CTreeCtrl::OnKeyDown(std::function<void(int)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->keyDown = std::move(h);
}
void CTreeCtrl::SortChildren(HTREEITEM parent,
                             const std::function<bool(HTREEITEM, HTREEITEM)>& less) {
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    const int slot = parent == TVI_ROOT ? 0 : o->RowOf(parent) + 1;
    // A handle that is no row gives -1 + 1 = 0, which would be the top level, so it is told apart
    // from TVI_ROOT here.
    if (slot == 0 && parent != TVI_ROOT) return;
    // The rows' indexes move during the sort while the current row stays the same, so the owner is
    // to hear no change of selection.
    QSignalBlocker b(o->selectionModel());
    o->model->SortSlot(slot, [&](int a, int b) { return less(o->Handle(a), o->Handle(b)); });
    return;
  }
  auto* t = TreeOf(owner_, id_);
  if (!t) return;
  QSignalBlocker b(t);
  // Taking the children out may change the current item, so it is noted here and set again at the
  // end while the signals are still blocked.
  QTreeWidgetItem* cur = t->currentItem();
  QTreeWidgetItem* p = parent == TVI_ROOT ? t->invisibleRootItem() : QI(parent);
  // keep each child's expanded state across the take and re-insert
  QList<QTreeWidgetItem*> kids = p->takeChildren();
  std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
  // Goes through the whole branch, as items lose their expanded state at every level when they
  // leave the tree. The states can be set again once the items are back in it.
  std::function<void(QTreeWidgetItem*)> remember = [&](QTreeWidgetItem* i) {
    expanded.push_back({i, i->isExpanded()});
    for (int k = 0; k < i->childCount(); ++k) remember(i->child(k));
  };
  for (auto* k : kids) remember(k);
  std::stable_sort(kids.begin(), kids.end(),
                   [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return less(HI(a), HI(b)); });
  p->addChildren(kids);
  for (auto& [i, e] : expanded) i->setExpanded(e);
  if (cur) t->setCurrentItem(cur);
}
void CTreeCtrl::ClickStateIcon(HTREEITEM item) {
  TestStep step;
  auto* t = TreeOf(owner_, id_);  // owner-data rows have no check box
  if (!t || !item) return;
  if (!t->manualChecks) {
    // The signals are left on, so the change reaches checkChanged as a user's click would.
    QI(item)->setCheckState(0, GetCheck(item) ? Qt::Unchecked : Qt::Checked);
    return;
  }
  t->setCurrentItem(QI(item));
  if (t->stateClick) t->stateClick(item);
}
namespace {
// A left click on a row of the tree, scrolled into sight first: on its expand indicator, or
// on its label.
void ClickTreeRow(CWnd* owner, int id, HTREEITEM item, bool onIndicator) {
  QTreeView* t = AnyTreeOf(owner, id);
  if (!t || !item) return;
  QWidget* top = t->window();
  if (!top->isVisible()) top->show();  // the rows need their places on the screen
  QApplication::sendPostedEvents();
  QRect cell, indicator;
  if (auto* o = OwnerTreeOf(owner, id)) {
    const int r = o->RowOf(item);
    // A row under a closed one has no place to click, so the call does nothing.
    if (r < 0 || !o->model->IndexOf(r).isValid()) return;
    o->scrollTo(o->model->IndexOf(r));
    cell = o->visualRect(o->model->IndexOf(r));
    indicator = o->IndicatorRect(r);
  } else {
    auto* w = TreeOf(owner, id);
    w->scrollToItem(QI(item));
    cell = w->visualItemRect(QI(item));
    indicator =
        QRect(cell.left() - w->indentation(), cell.top(), w->indentation(), cell.height());
  }
  const QRect& target = onIndicator ? indicator : cell;
  // An owner-data row without children has an empty indicator rectangle, and no click is sent for
  // it.
  if (target.isEmpty()) return;
  const QPointF at = onIndicator
                         ? QPointF(indicator.center())
                         : QPointF(cell.left() + std::min(cell.width() / 2, 24), cell.center().y());
  QWidget* port = t->viewport();
  // Sent to the viewport, where the toolkit delivers real clicks, so the tree's own press and
  // release handling runs.
  QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(port, &release);
}
}  // namespace
void CTreeCtrl::ClickExpandButton(HTREEITEM item) {
  TestStep step;
  ClickTreeRow(owner_, id_, item, true);
}
void CTreeCtrl::ClickItem(HTREEITEM item) {
  TestStep step;
  ClickTreeRow(owner_, id_, item, false);
}
void CTreeCtrl::ClickColumn(int column) {
  TestStep step;
  if (auto* t = AnyTreeOf(owner_, id_)) emit t->header()->sectionClicked(column);
}
void CTreeCtrl::DoubleClickItem(HTREEITEM item) {
  TestStep step;
  if (auto* o = OwnerTreeOf(owner_, id_)) {
    // A row that is not shown has no index, and no double click is reported for it.
    if (QModelIndex i = o->IndexOf(item); i.isValid()) emit o->doubleClicked(i);
    return;
  }
  if (auto* t = TreeOf(owner_, id_); t && item) emit t->itemDoubleClicked(QI(item), 0);
}

void CTreeCtrl::OnBeginDrag(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->beginDrag = std::move(h);
}
void CTreeCtrl::OnDragMove(std::function<void(HTREEITEM)> h) {
  if (auto* t = HooksOf(owner_, id_)) t->dragMove = std::move(h);
}
void CTreeCtrl::OnDragEnd(std::function<void()> h) {
  if (auto* t = HooksOf(owner_, id_)) t->dragEnd = std::move(h);
}
void CTreeCtrl::SelectDropTarget(HTREEITEM item) {
  if (auto* t = TreeOf(owner_, id_)) t->SetDropTarget(QI(item));
}
HTREEITEM CTreeCtrl::GetDropHilightItem() const {
  auto* t = TreeOf(owner_, id_);
  return t ? HI(t->dropTarget) : nullptr;
}

// ---- owner-data tree -----------------------------------------------------------------------

bool CTreeCtrl::IsOwnerData() const { return OwnerTreeOf(owner_, id_) != nullptr; }
void CTreeCtrl::SetOwnerData(std::function<std::wstring(int, int)> cellText) {
  auto* o = OwnerTreeOf(owner_, id_);
  if (!o) return;
  o->model->cellText = std::move(cellText);
  // A repaint is enough, since the texts are asked for as cells are painted; the number of rows
  // comes from SetOwnerRows.
  o->viewport()->update();
}
void CTreeCtrl::SetOwnerImage(std::function<int(int)> image) {
  auto* o = OwnerTreeOf(owner_, id_);
  if (!o) return;
  o->model->image = std::move(image);
  o->viewport()->update();
}
void CTreeCtrl::SetOwnerRows(std::vector<int> parents, bool expand) {
  auto* o = OwnerTreeOf(owner_, id_);
  if (!o) return;
  // The parents name rows by their place in the list, -1 for the top level. Selection, open rows
  // and item data of the old rows do not survive the refill.
  o->model->SetRows(std::move(parents), expand);
}
int CTreeCtrl::GetItemRow(HTREEITEM item) const {
  auto* o = OwnerTreeOf(owner_, id_);
  // The row number is the one SetOwnerRows used and does not change when rows are sorted or
  // closed; a tree of the other kind gives -1.
  return o ? o->RowOf(item) : -1;
}
HTREEITEM CTreeCtrl::GetRowItem(int row) const {
  auto* o = OwnerTreeOf(owner_, id_);
  return o ? o->Handle(row) : nullptr;
}
