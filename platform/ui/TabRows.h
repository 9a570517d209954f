#pragma once
// Inside the layer only: a row of tabs that stacks in as many rows as its width needs, so
// that every caption shows whole (the sheets' tabs and the tab controls of forms).
#include "platform/ui/UiImpl.h"

// The row of the current tab lies next to the page, as desktop sheets draw it.
class TabRows : public QWidget {
 public:
  std::function<void(int)> pick;
  explicit TabRows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void AddTab(const QString& title) {
    titles_.push_back(title);
    updateGeometry();
  }
  // In a form the rows follow the width the form's layout gives the strip (its height is set
  // on each resize, not asked for per width: a height for width would make the layouts around
  // it ask for their preferred height where the least would do).
  void Flow() { flowing_ = true; }
  int Count() const { return int(titles_.size()); }
  void SetCurrent(int i) {
    current_ = i;
    update();
  }
  // Fixes the height for a sheet of that width.
  void PlanWidth(int width) {
    planned_ = width;
    setFixedHeight(HeightFor(width));
  }
  int HeightFor(int width) const { return int(Rows(width).size()) * TabHeight() + 2; }
  QSize sizeHint() const override {
    if (flowing_) return {Widest(), HeightFor(std::max(Widest(), width()))};
    return {Widest(), HeightFor(planned_)};
  }
  QSize minimumSizeHint() const override {
    return {Widest(), HeightFor(std::max(flowing_ ? Widest() : planned_, width()))};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (flowing_) {
      if (int h = HeightFor(width()); h != height()) setFixedHeight(h);
      return;
    }
    // narrower than planned only while the sheet is being laid out
    if (width() < planned_) return;
    if (int h = HeightFor(width()); h != height()) setFixedHeight(h);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (const auto& [i, r] : Places(width())) {
      QStyleOptionTab opt;
      Init(opt, i, r);
      style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    for (const auto& [i, r] : Places(width()))
      if (r.contains(e->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        if (pick) pick(i);
        return;
      }
  }
  void keyPressEvent(QKeyEvent* e) override {
    int next = current_;
    switch (e->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up: next = current_ - 1; break;
      case Qt::Key_Right:
      case Qt::Key_Down: next = current_ + 1; break;
      case Qt::Key_Home: next = 0; break;
      case Qt::Key_End: next = Count() - 1; break;
      default: return QWidget::keyPressEvent(e);
    }
    if (next >= 0 && next < Count() && next != current_ && pick) pick(next);
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    update();
  }

 private:
  void Init(QStyleOptionTab& opt, int i, const QRect& r) const {
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.text = titles_[i];
    opt.rect = r;
    opt.position = QStyleOptionTab::Middle;
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
    if (i == current_) {
      opt.state |= QStyle::State_Selected;
      if (hasFocus()) opt.state |= QStyle::State_HasFocus;
    }
  }
  int TabHeight() const {
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    QSize c(10,
            fontMetrics().height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this));
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, c, this).height();
  }
  int TabWidth(int i) const {
    QStyleOptionTab opt;
    Init(opt, i, QRect());
    QSize c(fontMetrics().size(Qt::TextShowMnemonic, titles_[i]).width() +
                style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this),
            fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, c, this).width();
  }
  int Widest() const {
    int w = 0;
    for (int i = 0; i < Count(); ++i) w = std::max(w, TabWidth(i));
    return w;
  }
  // Tabs in rows, each row filled in order up to the width.
  std::vector<std::vector<int>> Rows(int width) const {
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < Count(); ++i) {
      int w = TabWidth(i);
      if (!rows.back().empty() && used + w > width) {
        rows.emplace_back();
        used = 0;
      }
      rows.back().push_back(i);
      used += w;
    }
    return rows;
  }
  // The rectangle of each tab: rows justified to the width, the current tab's row at the bottom.
  std::vector<std::pair<int, QRect>> Places(int width) const {
    auto rows = Rows(width);
    for (size_t r = 0; r < rows.size(); ++r)
      if (std::find(rows[r].begin(), rows[r].end(), current_) != rows[r].end()) {
        std::rotate(rows.begin(), rows.begin() + long(r) + 1, rows.end());
        break;
      }
    std::vector<std::pair<int, QRect>> out;
    int h = TabHeight();
    for (size_t r = 0; r < rows.size(); ++r) {
      int natural = 0;
      for (int i : rows[r]) natural += TabWidth(i);
      bool justify = rows.size() > 1;
      int extra = justify ? std::max(0, width - natural) : 0, x = 0;
      for (size_t k = 0; k < rows[r].size(); ++k) {
        int add = extra / int(rows[r].size() - k);
        extra -= add;
        int w = TabWidth(rows[r][k]) + add;
        out.push_back({rows[r][k], QRect(x, 2 + int(r) * h, w, h)});
        x += w;
      }
    }
    return out;
  }
  QStringList titles_;
  int current_ = -1;
  int planned_ = 0;
  bool flowing_ = false;
};

// The tab control of a form: its own bar hidden, its tabs shown by a TabRows above it.
class RowTabWidget : public QTabWidget {
 public:
  RowTabWidget(TabRows* rows, QWidget* parent) : QTabWidget(parent), rows_(rows) {
    tabBar()->hide();
    rows->pick = [this](int i) {
      if (i != currentIndex()) setCurrentIndex(i);
    };
    // the bar follows every change of page, the program's (signals blocked) included
    connect(tabBar(), &QTabBar::currentChanged, rows, [rows](int i) { rows->SetCurrent(i); });
  }

 protected:
  void tabInserted(int index) override {
    QTabWidget::tabInserted(index);
    rows_->AddTab(tabText(index));
    rows_->SetCurrent(currentIndex());
  }

 private:
  TabRows* rows_;
};
