#include "platform/ui/Sheet.h"

#include "platform/ui/UiImpl.h"

namespace {
constexpr int kPageHost = 0x7F00;  // ids of the hosts of the pages inside the sheet
constexpr int kBody = 0x7EFF;
constexpr int kStack = 0x7EFE;
constexpr int kTabRow = 0x3020;  // the sheet's tab control, by the class library's number

// The sheet's tabs, stacked in as many rows as the sheet's width needs so that every caption
// shows whole; the row of the current tab lies next to the page, as desktop sheets draw it.
class TabRows : public QWidget {
 public:
  std::function<void(int)> pick;
  explicit TabRows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void AddTab(const QString& title) { titles_.push_back(title); }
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
  QSize sizeHint() const override { return {Widest(), HeightFor(planned_)}; }
  QSize minimumSizeHint() const override {
    return {Widest(), HeightFor(std::max(planned_, width()))};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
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
};

// The frame around the pages under the tabs.
class SheetPane : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
  }
};

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp change the page wherever the focus is in
// the sheet (the controls of a page would take some of them for themselves).
class SheetKeys : public QObject {
 public:
  SheetKeys(QWidget* sheet, std::function<void(int)> step)
      : QObject(sheet), sheet_(sheet), step_(std::move(step)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != sheet_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!(k->modifiers() & Qt::ControlModifier) || (k->modifiers() & Qt::AltModifier)) return false;
    int step = 0;
    switch (k->key()) {
      case Qt::Key_Tab: step = (k->modifiers() & Qt::ShiftModifier) ? -1 : 1; break;
      case Qt::Key_Backtab: step = -1; break;
      case Qt::Key_PageDown: step = 1; break;
      case Qt::Key_PageUp: step = -1; break;
      default: return false;
    }
    step_(step);
    return true;
  }

 private:
  QWidget* sheet_;
  std::function<void(int)> step_;
};

// A page's natural size, from its template alone (the page itself is built when first shown).
class PageMeasure : public CWnd {
 public:
  explicit PageMeasure(const DialogDef& def) {
    auto* w = new QWidget;
    impl_->Adopt(w, true);
    BuildControls(def);
    w->ensurePolished();
  }
  QSize Hint() const { return Layout() ? Layout()->totalSizeHint() : QSize(); }
  // The height at that width (wrapped texts take fewer lines on a wider page).
  int HeightAt(int width) const {
    QLayout* l = Layout();
    if (!l) return 0;
    return l->hasHeightForWidth()
               ? std::max(l->totalHeightForWidth(width), l->totalMinimumSize().height())
               : l->totalSizeHint().height();
  }

 private:
  QLayout* Layout() const { return impl_->widget ? impl_->widget->layout() : nullptr; }
};
}  // namespace

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

void CPropertyPage::SetModified(bool modified) {
  if (sheet_) {
    sheet_->applyEnabled_ = modified;
    sheet_->UpdateButtons();
  }
}

bool CPropertyPage::CreateIn(CWnd* sheet, int placeholderId) {
  const DialogDef* def = FindDialogTemplate(TemplateId());
  if (!def || !CreateChildIn(sheet, placeholderId)) return false;
  BuildControls(*def);
  created_ = true;
  OnInitDialog();
  return true;
}

CPropertySheet::CPropertySheet(const std::wstring& caption, CWnd* parent)
    : CDialog(0, parent), caption_(caption) {}
CPropertySheet::~CPropertySheet() {
  for (auto* p : pages_) {
    p->DestroyWindow();
    p->sheet_ = nullptr;
    p->created_ = false;
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
}
void CPropertySheet::SetWizardMode() { wizard_ = true; }
void CPropertySheet::SetWizardButtons(unsigned flags) {
  wizardButtons_ = flags;
  UpdateButtons();
}
CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < int(pages_.size()) ? pages_[index] : nullptr;
}

bool CPropertySheet::BuildWindow(CWnd* parent) {
  if (!CDialog::BuildWindow(parent)) return false;
  for (auto* p : pages_) {
    p->DestroyWindow();
    p->created_ = false;
  }
  active_ = -1;
  applyEnabled_ = false;
  SetWindowText(caption_);
  DialogDef def;
  def.controls.push_back({kBody, Ctl::Placeholder, L"", kStretch});
  if (wizard_) {
    def.controls.push_back({ID_WIZBACK, Ctl::Button, L"< &Back"});
    def.controls.push_back({ID_WIZNEXT, Ctl::Button, L"&Next >"});
    def.controls.push_back({ID_WIZFINISH, Ctl::Button, L"&Finish"});
    def.controls.push_back({IDCANCEL, Ctl::Button, L"Cancel"});
  } else {
    def.controls.push_back({IDOK, Ctl::DefButton, L"OK"});
    def.controls.push_back({IDCANCEL, Ctl::Button, L"Cancel"});
    def.controls.push_back({ID_APPLY_NOW, Ctl::Button, L"&Apply"});
  }
  BuildControls(def);
  QWidget* body = impl_->Item(kBody);
  auto* stack = new QStackedWidget;
  impl_->items[kStack] = stack;
  TabRows* tabs = nullptr;
  SheetPane* pane = nullptr;
  if (wizard_) {
    // the page's caption and its step above the page, with a rule under them, so that pages
    // that look alike still say which one is shown
    auto* head = new QWidget(body);
    auto* headLay = new QHBoxLayout(head);
    headLay->setContentsMargins(6, 2, 6, 2);
    auto* title = new QLabel(head);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* step = new QLabel(head);
    step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headLay->addWidget(title, 1);
    headLay->addWidget(step);
    impl_->items[ID_WIZCAPTION] = title;
    impl_->items[ID_WIZSTEP] = step;
    auto* rule = new QFrame(body);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* lay = static_cast<QBoxLayout*>(body->layout());
    lay->addWidget(head);
    lay->addWidget(rule);
    lay->addWidget(stack, 1);
  } else {
    tabs = new TabRows(body);
    tabs->pick = impl_->Guard([this](int i) {
      if (i != active_) Activate(i);
    });
    impl_->items[kTabRow] = tabs;
    pane = new SheetPane(body);
    auto* paneLay = new QVBoxLayout(pane);
    paneLay->setContentsMargins(3, 3, 3, 3);
    paneLay->addWidget(stack);
    auto* lay = static_cast<QBoxLayout*>(body->layout());
    lay->setSpacing(0);
    lay->addWidget(tabs);
    lay->addWidget(pane, 1);
    new SheetKeys(impl_->widget, impl_->Guard([this](int step) {
      int n = GetPageCount();
      if (n > 1) Activate(((active_ + step) % n + n) % n);
    }));
  }
  // The sheet is sized once for its largest page, so that it keeps its size on every page.
  std::vector<std::unique_ptr<PageMeasure>> measures;
  int width = 0, height = 0;
  for (size_t i = 0; i < pages_.size(); ++i) {
    auto* host = new QWidget(stack);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(6, 6, 6, 6);
    impl_->items[kPageHost + int(i)] = host;
    stack->addWidget(host);
    const DialogDef* pd = FindDialogTemplate(pages_[i]->TemplateId());
    if (tabs) tabs->AddTab(pd ? Q(pd->caption) : QString::number(i + 1));
    if (pd) {
      measures.push_back(std::make_unique<PageMeasure>(*pd));
      width = std::max(width, measures.back()->Hint().width());
    }
  }
  for (auto& m : measures) height = std::max(height, m->HeightAt(width));
  measures.clear();
  QSize largest(width + 12, height + 12);
  stack->setMinimumSize(largest);
  if (tabs) {
    // the tabs take as many rows as the sheet's width needs (the button row may widen it)
    int paneWidth = largest.width() + 6;
    tabs->PlanWidth(paneWidth);
    if (QLayout* top = impl_->widget->layout()) {
      top->activate();
      int wider = top->totalMinimumSize().width() - 28;
      if (wider > paneWidth) {
        tabs->PlanWidth(wider);
        top->invalidate();
        top->activate();
      }
    }
  }
  // every page gets its place now, so the sheet has the size of its largest page
  if (!pages_.empty()) Activate(0);
  UpdateButtons();
  return true;
}

void CPropertySheet::EnsurePage(CPropertyPage* page) {
  if (page->created_) return;
  if (!impl_->widget) BuildWindow(nullptr);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page && !page->created_) page->CreateIn(this, kPageHost + int(i));
}

bool CPropertySheet::Activate(int index) {
  CPropertyPage* next = GetPage(index);
  if (!next) return false;
  if (CPropertyPage* cur = GetActivePage();
      cur && cur != next && cur->created_ && !cur->OnKillActive())
    return false;
  EnsurePage(next);
  active_ = index;
  if (auto* stack = qobject_cast<QStackedWidget*>(impl_->Item(kStack)))
    if (QWidget* host = impl_->Item(kPageHost + index)) stack->setCurrentWidget(host);
  if (auto* tabs = dynamic_cast<TabRows*>(impl_->Item(kTabRow))) tabs->SetCurrent(index);
  if (wizard_) {
    const DialogDef* pd = FindDialogTemplate(next->TemplateId());
    if (auto* title = qobject_cast<QLabel*>(impl_->Item(ID_WIZCAPTION)))
      title->setText(pd ? Q(pd->caption) : QString());
    if (auto* step = qobject_cast<QLabel*>(impl_->Item(ID_WIZSTEP)))
      step->setText(QStringLiteral("Step %1 of %2").arg(index + 1).arg(GetPageCount()));
  }
  next->OnSetActive();
  UpdateButtons();
  return true;
}

bool CPropertySheet::SetActivePage(int index) {
  if (!impl_->widget) BuildWindow(nullptr);
  return Activate(index);
}

bool CPropertySheet::IsApplyEnabled() const { return applyEnabled_; }

void CPropertySheet::UpdateButtons() {
  if (!impl_->widget) return;
  if (wizard_) {
    EnableItem(ID_WIZBACK, (wizardButtons_ & PSWIZB_BACK) && active_ > 0);
    bool finish = wizardButtons_ & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    ShowItem(ID_WIZNEXT, wizardHasFinish_ || !finish);
    EnableItem(ID_WIZNEXT, wizardButtons_ & PSWIZB_NEXT);
    ShowItem(ID_WIZFINISH, wizardHasFinish_ || finish);
    EnableItem(ID_WIZFINISH, wizardHasFinish_ || (wizardButtons_ & PSWIZB_FINISH));
  } else {
    EnableItem(ID_APPLY_NOW, applyEnabled_);
  }
}

bool CPropertySheet::ApplyAll() {
  if (CPropertyPage* cur = GetActivePage(); cur && cur->created_ && !cur->OnKillActive())
    return false;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->created_ && !pages_[i]->OnApply()) {
      Activate(int(i));
      return false;
    }
  applyEnabled_ = false;
  UpdateButtons();
  return true;
}

void CPropertySheet::OnOK() {
  if (ApplyAll()) EndDialog(IDOK);
}

static int PageIndexOf(const std::vector<CPropertyPage*>& pages, int templateId) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->TemplateId() == templateId) return int(i);
  return -1;
}

bool CPropertySheet::DispatchCommand(int id) {
  if (CWnd::DispatchCommand(id)) return true;
  CPropertyPage* cur = GetActivePage();
  switch (id) {
    case ID_APPLY_NOW: ApplyAll(); return true;
    case ID_WIZNEXT:
    case ID_WIZBACK: {
      if (!cur) return true;
      int r = id == ID_WIZNEXT ? cur->OnWizardNext() : cur->OnWizardBack();
      if (r == -1) return true;
      int target = r ? PageIndexOf(pages_, r) : active_ + (id == ID_WIZNEXT ? 1 : -1);
      if (target >= 0 && target < int(pages_.size())) Activate(target);
      return true;
    }
    case ID_WIZFINISH:
      if (cur && !cur->OnKillActive()) return true;
      if (cur && !cur->OnWizardFinish()) return true;
      EndDialog(ID_WIZFINISH);
      return true;
    case IDCANCEL:
      for (auto* p : pages_)
        if (p->created_) p->OnReset();
      EndDialog(IDCANCEL);
      return true;
    default: return CDialog::DispatchCommand(id);
  }
}
