/*
 * Shows a long text read-only in a scrolling view and offers a small find dialog beside it. The
 * widget keeps the text in a CTextBuffer and lays out just the lines in view, so the vertical
 * scroll bar counts buffer lines, not pixels. A change of text, font or size goes through
 * Relayout, which drops the laid lines, recomputes the furthest scroll position and clamps the
 * current one. CTextViewCtrl holds no widget pointer: it looks the widget up by owner and id on
 * each call and gives neutral results when there is none. The find dialog does no searching
 * itself; it reports button presses and closing to its owner's handler, which reads the settings
 * back.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/text/TextFind.h"
#include "platform/ui/UiImpl.h"

namespace {

// Lines longer than this are laid out up to here only: one line of a log is never a book.
constexpr std::uint64_t kMaxLaidBytes = 1 << 20;
// Added when drawing and subtracted again in HitTest; Width takes it off both sides. The three
// have to agree, or clicks land beside the characters they point at.
constexpr int kMargin = 3;

// Positions are character offsets into the whole text, while columns are indices into a line's
// QString. The two are added and subtracted freely, so the buffer has to count characters as
// QString does, in UTF-16 units.
class TextViewWidget : public QAbstractScrollArea {
 public:
  explicit TextViewWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    // the left button gives the focus itself (below): a right click leaves it where it is
    setFocusPolicy(Qt::TabFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    viewport()->setPalette(p);
    SetFont(QStringLiteral("Arial"), 180);
    // Runs for the user's scrolling and for the widget's own changes of the bar. m_settingBar
    // tells them apart: a move by the user ends sticking to the end, one made by SetTop or
    // UpdateRange does not.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
      m_top = std::uint64_t(std::max(v, 0));
      if (!m_settingBar) m_stickToEnd = false;
      m_laid.clear();
      viewport()->update();
    });
  }

  // ---- the text
  void SetText(CTextBuffer&& text) {
    // Takes over the caller's buffer. The selection is reset because the old offsets may lie
    // beyond the new text.
    m_text = std::move(text);
    m_caret = m_anchor = 0;
    m_top = 0;
    m_stickToEnd = false;
    Relayout();
  }
  void Clear() {
    CTextBuffer empty;
    SetText(std::move(empty));
  }
  const CTextBuffer& Text() const { return m_text; }

  // A twip is a twentieth of a point, so 180 becomes 9.0 points. Face and size are kept as asked
  // for, and Face and Twips return those values, not what the font system picked.
  void SetFont(const QString& face, int twips) {
    m_face = face;
    m_twips = twips;
    QFont f(face);
    f.setPointSizeF(twips / 20.0);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    m_font = f;
    Relayout();
  }
  QString Face() const { return m_face; }
  int Twips() const { return m_twips; }

  // ---- selection, in characters
  void SetSel(std::uint64_t anchor, std::uint64_t caret) {
    // Clamps both ends to the text. The anchor may lie after the caret; SelStart and SelEnd put
    // them in order. The view does not scroll, so a caller that wants the selection seen calls
    // EnsureVisible too.
    const std::uint64_t n = m_text.CharCount();
    m_anchor = std::min(anchor, n);
    m_caret = std::min(caret, n);
    viewport()->update();
  }
  std::uint64_t Anchor() const { return m_anchor; }
  std::uint64_t Caret() const { return m_caret; }
  std::uint64_t SelStart() const { return std::min(m_anchor, m_caret); }
  std::uint64_t SelEnd() const { return std::max(m_anchor, m_caret); }
  // The result is a view and not a copy, so it has to be used before the text is replaced.
  std::string_view Selected() const {
    const std::uint64_t a = m_text.ByteOfChar(SelStart()), b = m_text.ByteOfChar(SelEnd());
    return m_text.Bytes().substr(a, b - a);
  }
  void CopySelection() const {
    if (SelStart() != SelEnd()) SetClipboardUtf8(Selected());
  }

  // ---- scrolling
  void ScrollToEnd() {
    // The flag makes resizeEvent return to the end after the lines wrap anew. UpdateRange comes
    // before SetTop because SetTop clamps to m_maxTop, which must fit the present text and size.
    m_stickToEnd = true;
    UpdateRange();
    SetTop(m_maxTop);
  }
  void EnsureVisible(std::uint64_t ch) {
    const std::uint64_t line = LineOfChar(ch);
    if (line < m_top) {
      SetTop(line);
      return;
    }
    // the first top line that still shows the whole of line
    const std::uint64_t top = TopShowing(line);
    if (top > m_top) SetTop(top);
  }
  std::uint64_t Top() const { return m_top; }
  // The last line counts even if its lower part is cut off by the edge of the view.
  std::uint64_t LastVisible() {
    const auto& laid = Laid();
    return laid.empty() ? m_top : laid.back()->line;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    p.setFont(m_font);
    const QPalette& pal = palette();
    const std::uint64_t selA = SelStart(), selB = SelEnd();
    const bool focused = hasFocus();
    for (const auto& l : Laid()) {
      QVector<QTextLayout::FormatRange> sel;
      const std::uint64_t lineEnd = l->charStart + std::uint64_t(l->str.size());
      // A selection starting exactly at lineEnd still enters, since it covers the line break,
      // which is drawn as one cell.
      if (selA < selB && selB > l->charStart && selA <= lineEnd) {
        QTextLayout::FormatRange r;
        // For a line at characters 10 to 15 and a selection from 12 to 20, start is 2 and length
        // is 5 - 2 + 1 = 4: three characters and the cell for the break.
        r.start = int(std::max(selA, l->charStart) - l->charStart);
        // a selection that goes on past the line shows its break as one more cell
        r.length = int(std::min(selB, lineEnd) - l->charStart) - r.start + (selB > lineEnd);
        r.format.setBackground(pal.brush(focused ? QPalette::Active : QPalette::Inactive,
                                         QPalette::Highlight));
        r.format.setForeground(pal.brush(focused ? QPalette::Active : QPalette::Inactive,
                                         QPalette::HighlightedText));
        sel.push_back(r);
      }
      l->layout->draw(&p, QPointF(kMargin, l->y), sel);
      if (focused && m_caret >= l->charStart && m_caret <= lineEnd && CaretOnLine(*l))
        l->layout->drawCursor(&p, QPointF(kMargin, l->y), int(m_caret - l->charStart));
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    const bool atEnd = m_stickToEnd;
    // A new width changes the wrapping and so the height of lines, which moves m_maxTop. The range
    // is therefore worked out again before the view goes back to the end.
    Relayout();
    if (atEnd) ScrollToEnd();
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) {
      QAbstractScrollArea::mousePressEvent(e);
      return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::uint64_t at = HitTest(e->position().toPoint());
    // With Shift the anchor stays put, so the selection stretches from it to the click.
    if (e->modifiers() & Qt::ShiftModifier)
      m_caret = at;
    else
      m_anchor = m_caret = at;
    m_dragging = true;
    viewport()->update();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint pt = e->position().toPoint();
    // Dragging past an edge scrolls one line per mouse move; there is no timer, so a resting mouse
    // does not scroll. HitTest follows, so that the caret lands on a line of the new view.
    if (pt.y() < 0 && m_top > 0)
      SetTop(m_top - 1);
    else if (pt.y() > viewport()->height() && m_top < m_maxTop)
      SetTop(m_top + 1);
    m_caret = HitTest(pt);
    viewport()->update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_dragging = false;
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // the word under the mouse
    const std::uint64_t at = HitTest(e->position().toPoint());
    // Grows the selection both ways over letters, digits and underscores. In "foo_bar+1" a hit at
    // column 5 gives 0 to 7, and so does one at column 7, just after the word. With no word
    // character on either side the selection is empty. m_dragging is not set here, so moving the
    // mouse before release keeps the word selected.
    const std::uint64_t line = LineOfChar(at);
    auto l = LayLine(line);
    int col = int(at - l->charStart), a = col, b = col;
    auto word = [&](int i) {
      const QChar c = l->str[i];
      return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    while (a > 0 && word(a - 1)) --a;
    while (b < l->str.size() && word(b)) ++b;
    m_anchor = l->charStart + std::uint64_t(a);
    m_caret = l->charStart + std::uint64_t(b);
    viewport()->update();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The movement keys just compute the new caret in to; the code after the switch moves the
    // anchor along unless Shift is held, then scrolls the caret into view.
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const std::uint64_t n = m_text.CharCount();
    std::uint64_t to = m_caret;
    switch (e->key()) {
      case Qt::Key_Left: to = m_caret ? m_caret - 1 : 0; break;
      case Qt::Key_Right: to = std::min(m_caret + 1, n); break;
      case Qt::Key_Up: to = VerticalMove(-1); break;
      case Qt::Key_Down: to = VerticalMove(1); break;
      case Qt::Key_Home: to = ctrl ? 0 : VisualLineEdge(false); break;
      case Qt::Key_End: to = ctrl ? n : VisualLineEdge(true); break;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        const std::uint64_t page = std::max<std::uint64_t>(1, Laid().size() - 1);
        const std::uint64_t line = LineOfChar(m_caret);
        const std::uint64_t count = m_text.LineCount();
        const std::uint64_t target = e->key() == Qt::Key_PageUp
                                         ? (line > page ? line - page : 0)
                                         : std::min(line + page, count - 1);
        // The view moves by the same page as the caret, so the caret keeps roughly its place on
        // screen; EnsureVisible below corrects the rest.
        SetTop(e->key() == Qt::Key_PageUp ? (m_top > page ? m_top - page : 0)
                                          : std::min(m_top + page, m_maxTop));
        to = m_text.CharOfByte(m_text.LineStart(target));
        break;
      }
      case Qt::Key_A:
        if (ctrl) {
          m_anchor = 0;
          m_caret = n;
          // Returns at once, because going on to EnsureVisible would scroll to the end of the
          // text.
          viewport()->update();
          return;
        }
        // An ignored key goes on to the parent widget, so a plain A or C can still serve the
        // window around the view.
        e->ignore();
        return;
      case Qt::Key_C:
      case Qt::Key_Insert:
        if (ctrl) {
          CopySelection();
          return;
        }
        e->ignore();
        return;
      default: e->ignore(); return;
    }
    m_caret = to;
    if (!shift) m_anchor = to;
    EnsureVisible(m_caret);
    viewport()->update();
  }
  void wheelEvent(QWheelEvent* e) override { QAbstractScrollArea::wheelEvent(e); }

 private:
  // One buffer line with all its wrapped rows. LayLine leaves y at 0; Laid sets it to the line's
  // place in the viewport, so y means nothing for a line laid out on its own.
  struct LaidLine {
    std::uint64_t line = 0, charStart = 0;
    QString str;
    std::unique_ptr<QTextLayout> layout;
    int y = 0, height = 0;
  };

  // The lower bound keeps a usable wrapping width while the widget is still tiny or not yet sized.
  int Width() const { return std::max(20, viewport()->width() - 2 * kMargin); }

  // Wraps one line to the current width and font. It depends on neither the scroll position nor
  // the cache, so caret movement can use it for lines outside the view.
  std::unique_ptr<LaidLine> LayLine(std::uint64_t line) const {
    auto l = std::make_unique<LaidLine>();
    l->line = line;
    const std::uint64_t a = m_text.LineStart(line);
    std::uint64_t b = m_text.LineEnd(line);
    b = std::min(b, a + kMaxLaidBytes);
    l->charStart = m_text.CharOfByte(a);
    const std::string_view bytes = m_text.Bytes().substr(a, b - a);
    l->str = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    l->layout = std::make_unique<QTextLayout>(l->str, m_font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l->layout->setTextOption(opt);
    l->layout->setCacheEnabled(true);
    const QFontMetrics fm(m_font);
    l->layout->beginLayout();
    qreal y = 0;
    for (;;) {
      QTextLine tl = l->layout->createLine();
      if (!tl.isValid()) break;
      // Setting the width is what breaks the row; the next createLine goes on from where this row
      // ended, until the text runs out.
      tl.setLineWidth(Width());
      tl.setPosition(QPointF(0, y));
      y += fm.lineSpacing();
    }
    l->layout->endLayout();
    l->height = std::max(int(y), fm.lineSpacing());
    return l;
  }
  int LineHeight(std::uint64_t line) const { return LayLine(line)->height; }

  // The lines in view, laid out once per top line, width and text.
  const std::vector<std::unique_ptr<LaidLine>>& Laid() {
    // Text and font are not compared here, so whatever changes them has to clear m_laid, as
    // Relayout does. A reference returned from here loses its lines when SetTop or Relayout runs.
    if (!m_laid.empty() && m_laidTop == m_top && m_laidWidth == Width() &&
        m_laidHeight == viewport()->height())
      return m_laid;
    m_laid.clear();
    m_laidTop = m_top;
    m_laidWidth = Width();
    m_laidHeight = viewport()->height();
    int y = 1;
    const std::uint64_t count = m_text.LineCount();
    // Stops at the first line that would start below the view, so the last one laid out may be
    // partly hidden.
    for (std::uint64_t line = m_top; line < count && y < m_laidHeight; ++line) {
      auto l = LayLine(line);
      l->y = y;
      y += l->height;
      m_laid.push_back(std::move(l));
    }
    return m_laid;
  }

  // The smallest top line from which line is still shown whole.
  std::uint64_t TopShowing(std::uint64_t line) const {
    const int room = viewport()->height() - 2;
    int used = 0;
    std::uint64_t top = line;
    for (;;) {
      used += LineHeight(top);
      if (used > room) return top == line ? line : top + 1;
      if (top == 0) return 0;
      --top;
    }
  }
  void UpdateRange() {
    const std::uint64_t count = m_text.LineCount();
    // The furthest scroll position is the one that shows the last line whole at the bottom. The
    // buffer has to report at least one line, even for an empty text, or count - 1 would wrap
    // round.
    m_maxTop = TopShowing(count - 1);
    // setRange may pull the bar's value into the new range and so signal a change, which must not
    // pass for scrolling by the user.
    m_settingBar = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::min<std::uint64_t>(m_maxTop, INT_MAX)));
    const QFontMetrics fm(m_font);
    bar->setPageStep(std::max(1, viewport()->height() / std::max(1, fm.lineSpacing())));
    bar->setSingleStep(1);
    m_settingBar = false;
  }
  void SetTop(std::uint64_t top) {
    top = std::min(top, m_maxTop);
    m_settingBar = true;
    verticalScrollBar()->setValue(int(std::min<std::uint64_t>(top, INT_MAX)));
    m_settingBar = false;
    // Set after the bar on purpose: the bar's handler writes its int value into m_top, and that
    // value is capped at INT_MAX. The handler is not called when the bar's value stays the same,
    // so the cache is dropped and a repaint asked for here as well.
    m_top = top;
    m_laid.clear();
    viewport()->update();
  }
  void Relayout() {
    m_laid.clear();
    UpdateRange();
    // Has to follow UpdateRange, because a shorter text or a wider view can leave the old top line
    // beyond the new m_maxTop.
    if (m_top > m_maxTop) SetTop(m_maxTop);
    viewport()->update();
  }

  std::uint64_t LineOfChar(std::uint64_t ch) const {
    return m_text.LineOfByte(m_text.ByteOfChar(ch));
  }
  // The caret at the very end of a line stands on it, not on the next one.
  bool CaretOnLine(const LaidLine& l) const { return LineOfChar(m_caret) == l.line; }

  std::uint64_t HitTest(QPoint pt) {
    const auto& laid = Laid();
    if (laid.empty()) return 0;
    // A point above the text counts as on the first line. One below it falls to the last line,
    // which the loop does not skip, and is clamped to that line's last pixel row.
    if (pt.y() < laid.front()->y) pt.setY(laid.front()->y);
    for (const auto& l : laid) {
      if (pt.y() >= l->y + l->height && &l != &laid.back()) continue;
      const int ly = std::min(pt.y() - l->y, l->height - 1);
      for (int i = 0; i < l->layout->lineCount(); ++i) {
        QTextLine tl = l->layout->lineAt(i);
        if (ly < tl.y() + tl.height() || i + 1 == l->layout->lineCount())
          return l->charStart + std::uint64_t(tl.xToCursor(pt.x() - kMargin));
      }
      return l->charStart;
    }
    return laid.back()->charStart;
  }
  // Moves by wrapped rows, keeping the caret's horizontal position. Past the first or last row of
  // a line it enters the neighbouring line at the nearer side: its last row going up, its first
  // row going down. Up from the very first row gives 0, down from the very last gives the end of
  // the text.
  std::uint64_t VerticalMove(int dir) {
    const std::uint64_t line = LineOfChar(m_caret);
    auto l = LayLine(line);
    const int col = int(m_caret - l->charStart);
    QTextLine tl = l->layout->lineForTextPosition(col);
    if (!tl.isValid()) return m_caret;
    const qreal x = tl.cursorToX(col);
    const int i = tl.lineNumber() + dir;
    if (i >= 0 && i < l->layout->lineCount())
      return l->charStart + std::uint64_t(l->layout->lineAt(i).xToCursor(x));
    if (dir < 0 && line == 0) return 0;
    if (dir > 0 && line + 1 >= m_text.LineCount()) return m_text.CharCount();
    auto next = LayLine(dir < 0 ? line - 1 : line + 1);
    QTextLine nl = next->layout->lineAt(dir < 0 ? next->layout->lineCount() - 1 : 0);
    return next->charStart + std::uint64_t(nl.xToCursor(x));
  }
  // The edges are those of the wrapped row holding the caret, not of the whole buffer line.
  std::uint64_t VisualLineEdge(bool end) {
    auto l = LayLine(LineOfChar(m_caret));
    QTextLine tl = l->layout->lineForTextPosition(int(m_caret - l->charStart));
    if (!tl.isValid()) return m_caret;
    return l->charStart + std::uint64_t(end ? tl.textStart() + tl.textLength() : tl.textStart());
  }

  CTextBuffer m_text;
  QFont m_font;
  QString m_face;
  int m_twips = 180;
  // m_caret and m_anchor are character offsets, equal when nothing is selected. m_top and m_maxTop
  // are buffer line numbers; SetTop keeps the first within the second.
  std::uint64_t m_caret = 0, m_anchor = 0, m_top = 0, m_maxTop = 0;
  // m_stickToEnd is set by ScrollToEnd and read on resize; m_settingBar is true while the widget
  // itself changes the scroll bar.
  bool m_stickToEnd = false, m_settingBar = false, m_dragging = false;
  std::vector<std::unique_ptr<LaidLine>> m_laid;
  // The top line, width and height for which m_laid was built; Laid rebuilds when one of them
  // differs.
  std::uint64_t m_laidTop = 0;
  int m_laidWidth = 0, m_laidHeight = 0;
};

// The cast gives null when the item is some other kind of widget, and the callers below test for
// that. The owner's implementation object has to exist, since it is used without a test.
TextViewWidget* ViewOf(CWnd* owner, int id) {
  return dynamic_cast<TextViewWidget*>(owner->GetImpl()->Item(id));
}

const CTextBuffer& EmptyText() {
  // Static, so that Text can return a reference that outlives the call when there is no widget.
  static const CTextBuffer empty;
  return empty;
}

}  // namespace

QWidget* MakeTextViewWidget(const CtlDef& c, QWidget* parent) {
  auto* w = new TextViewWidget(parent);
  const QFontMetrics fm(QApplication::font());
  // The definition's size is in characters and lines, with a floor of 20 by 4, measured in the
  // application's font and not the view's own. A width of 60 at 7 pixels a character asks for at
  // least 420 pixels.
  w->setMinimumSize(fm.averageCharWidth() * std::max(c.width, 20),
                    fm.lineSpacing() * std::max(c.height, 4));
  return w;
}

// ---- CTextViewCtrl ----------------------------------------------------------------------------

bool CTextViewCtrl::IsValid() const { return ViewOf(owner_, id_); }

void CTextViewCtrl::SetText(CTextBuffer&& text) {
  if (auto* v = ViewOf(owner_, id_)) v->SetText(std::move(text));
}
void CTextViewCtrl::Clear() {
  if (auto* v = ViewOf(owner_, id_)) v->Clear();
}
const CTextBuffer& CTextViewCtrl::Text() const {
  auto* v = ViewOf(owner_, id_);
  return v ? v->Text() : EmptyText();
}
std::uint64_t CTextViewCtrl::GetTextLength() const { return Text().CharCount(); }

void CTextViewCtrl::SetFont(const std::wstring& face, int twips) {
  if (auto* v = ViewOf(owner_, id_)) v->SetFont(Q(face), twips);
}
std::wstring CTextViewCtrl::GetFontFace() const {
  auto* v = ViewOf(owner_, id_);
  return v ? W(v->Face()) : std::wstring();
}
int CTextViewCtrl::GetFontTwips() const {
  auto* v = ViewOf(owner_, id_);
  return v ? v->Twips() : 0;
}

void CTextViewCtrl::SetSel(std::int64_t start, std::int64_t end) {
  auto* v = ViewOf(owner_, id_);
  if (!v) return;
  const std::uint64_t n = v->Text().CharCount();
  // A negative start puts the caret at the end with nothing selected, whatever end is. A negative
  // end means the end of the text, so 0 and -1 select everything.
  if (start < 0) {
    v->SetSel(n, n);
    return;
  }
  const std::uint64_t b = end < 0 ? n : std::uint64_t(end);
  v->SetSel(std::uint64_t(start), b);
}
void CTextViewCtrl::GetSel(std::int64_t& start, std::int64_t& end) const {
  auto* v = ViewOf(owner_, id_);
  // Reports the ends in ascending order, so a selection made backwards cannot be told from one
  // made forwards.
  start = v ? std::int64_t(v->SelStart()) : 0;
  end = v ? std::int64_t(v->SelEnd()) : 0;
}
std::string CTextViewCtrl::GetSelectedText() const {
  auto* v = ViewOf(owner_, id_);
  return v ? std::string(v->Selected()) : std::string();
}
bool CTextViewCtrl::Copy() const {
  auto* v = ViewOf(owner_, id_);
  // With nothing selected the clipboard is left alone and the caller gets false.
  if (!v || v->SelStart() == v->SelEnd()) return false;
  v->CopySelection();
  return true;
}

// Takes and returns character offsets, though the search runs on UTF-8 bytes. In "äb" a search for
// "b" from character 1 starts at byte 2, finds it there and returns 1. The result is -1 for no
// match, an empty search text or a negative start. Selecting and scrolling to the match are left
// to the caller.
std::int64_t CTextViewCtrl::Find(const std::wstring& what, std::int64_t from, bool matchCase,
                                 bool wholeWord) const {
  const CTextBuffer& t = Text();
  if (what.empty() || from < 0) return -1;
  const QByteArray needle = Q(what).toUtf8();
  const std::int64_t at =
      FindInText(t.Bytes(), std::string_view(needle.constData(), std::size_t(needle.size())),
                 t.ByteOfChar(std::uint64_t(from)), matchCase, wholeWord);
  return at < 0 ? -1 : std::int64_t(t.CharOfByte(std::uint64_t(at)));
}

void CTextViewCtrl::ScrollToEnd() {
  if (auto* v = ViewOf(owner_, id_)) v->ScrollToEnd();
}
void CTextViewCtrl::EnsureVisible(std::int64_t ch) {
  if (auto* v = ViewOf(owner_, id_)) v->EnsureVisible(std::uint64_t(std::max<std::int64_t>(ch, 0)));
}
std::uint64_t CTextViewCtrl::GetLineCount() const { return Text().LineCount(); }
std::uint64_t CTextViewCtrl::GetFirstVisibleLine() const {
  auto* v = ViewOf(owner_, id_);
  return v ? v->Top() : 0;
}
std::uint64_t CTextViewCtrl::GetLastVisibleLine() const {
  auto* v = ViewOf(owner_, id_);
  return v ? v->LastVisible() : 0;
}

bool CTextViewCtrl::HasFocus() const {
  auto* v = ViewOf(owner_, id_);
  return v && v->hasFocus();
}
void CTextViewCtrl::SetFocus() {
  QPointer<TextViewWidget> v = ViewOf(owner_, id_);
  if (!v) return;
  QWidget* top = v->window();
  // The window is shown and activated before the focus is set, because keys reach the focus widget
  // of the active window.
  if (!top->isVisible()) top->show();
  // at once: the platform would activate the window only on a later pass of the event loop
  if (QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
  v->setFocus(Qt::OtherFocusReason);
}

// ---- CFindReplaceDialog -----------------------------------------------------------------------

namespace {
const DialogDef& FindDialogDef() {
  static const DialogDef def = {
      0,
      L"Find",
      {{IDC_STATIC, Ctl::Text, L"Fi&nd what:"},
       {CFindReplaceDialog::kFindWhat, Ctl::Edit, L"", 0, 30},
       {CFindReplaceDialog::kMatchWord, Ctl::Check, L"Match &whole word only"},
       {CFindReplaceDialog::kMatchCase, Ctl::Check, L"Match &case"},
       {IDOK, Ctl::DefButton, L"&Find Next"},
       {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}};
  return def;
}
}  // namespace

bool CFindReplaceDialog::BuildWindow(CWnd* parent) {
  if (!CDialog::BuildWindow(parent)) return false;
  SetWindowText(FindDialogDef().caption);
  BuildControls(FindDialogDef());
  return true;
}

bool CFindReplaceDialog::Create(bool findOnly, const std::wstring& findWhat, CWnd* owner) {
  (void)findOnly;  // only the find form is built
  if (!CDialog::Create(owner)) return false;
  // Needs the controls, so it comes after the base Create has succeeded.
  SetDlgItemText(kFindWhat, findWhat);
  auto* w = GetImpl()->widget.data();
  if (auto* d = qobject_cast<QDialog*>(w)) {
    d->setModal(false);
    // The widget outlives closing, so the owner can still read the search text and options while
    // handling the closing report.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // closing by the title bar reports like Cancel
    QObject::connect(d, &QDialog::rejected, GetImpl()->Guard([this] { Notify(false, true); }));
  }
  // Brings the layout up to date first, so that adjustSize works from the real sizes of the
  // controls; the window is placed on its owner after that.
  if (w && w->layout()) w->layout()->activate();
  if (w) w->adjustSize();
  ShowWindow(true);
  if (w) {
    PlaceOnOwner(w);
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w);
  }
  SetItemFocus(kFindWhat);
  return true;
}

std::wstring CFindReplaceDialog::GetFindString() const { return GetDlgItemText(kFindWhat); }
bool CFindReplaceDialog::MatchCase() const { return IsDlgButtonChecked(kMatchCase); }
bool CFindReplaceDialog::MatchWholeWord() const { return IsDlgButtonChecked(kMatchWord); }

void CFindReplaceDialog::OnOK() {
  // The handler called by Notify may destroy the window, so it is held by a QPointer and tested
  // afterwards. The base OnOK is not called, which keeps the dialog open for the next search.
  QPointer<QWidget> w = GetImpl()->widget.data();
  Notify(true, false);
  // The owner may give its text the focus to show a match; the window stays in front with
  // the keys, so that the next Enter finds the next match.
  if (w && w->isVisible() && !terminating_ && QApplication::activeWindow() != w) {
    QApplication::setActiveWindow(w);
    w->activateWindow();
  }
}
void CFindReplaceDialog::OnCancel() {
  // Hides the window rather than destroying it, then sends the closing report.
  if (auto* d = qobject_cast<QDialog*>(GetImpl()->widget.data())) {
    QSignalBlocker quiet(d);  // reported here, not again by the rejected signal
    d->hide();
  }
  Notify(false, true);
}

void CFindReplaceDialog::Notify(bool findNext, bool terminating) {
  if (terminating_) return;  // one closing report
  // Both flags are set before the call because the handler gets this object and reads them from
  // it. Find Next sends true and false, closing sends false and true; after a closing report
  // nothing more is sent.
  findNext_ = findNext;
  terminating_ = terminating;
  // Calls a copy, so the running handler stays alive even if it replaces notify_ or destroys the
  // dialog.
  if (auto h = notify_) h(*this);
}
