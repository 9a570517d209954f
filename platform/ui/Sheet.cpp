#include "platform/ui/Sheet.h"

#include "platform/ui/TabRows.h"
#include "platform/ui/UiImpl.h"

namespace {
constexpr int kPageHost = 0x7F00;  // ids of the hosts of the pages inside the sheet
constexpr int kBody = 0x7EFF;
constexpr int kStack = 0x7EFE;
constexpr int kTabRow = 0x3020;  // the sheet's tab control, by the class library's number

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

// The pages: as large as the sheet planned them from their templates, and as large as a page
// shown needs (up to the room); the sheet never shrinks on the next page.
class PageStack : public QStackedWidget {
 public:
  QSize room;  // the most of the screen the pages may take; empty: no limit yet
  mutable QSize planned;  // grows, never shrinks
  QSize minimumSizeHint() const override {
    QWidget* page = currentWidget();
    if (page && page->layout()) {
      QSize need = page->minimumSizeHint();
      planned = planned.expandedTo(room.isValid() ? need.boundedTo(room) : need);
    }
    return planned;
  }
  QSize sizeHint() const override {
    QSize s = minimumSizeHint();
    if (QWidget* page = currentWidget(); page && room.isValid())
      s = s.expandedTo(page->sizeHint().boundedTo(room));
    return s;
  }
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
  ScrollWhenCramped(GetImpl()->widget);
  // the template's width is the width the page would like, not its least: on a narrow screen
  // the page narrows as far as its controls allow before it scrolls sideways
  BuildControls(*def, TemplateWidth::Liked);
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
  pageRoomWidth_ = pageRoomHeight_ = 0;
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
  auto* stack = new PageStack;
  stack->setProperty(kFocusFirstProperty, true);  // the page's controls come first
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
  stack->planned = largest;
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
  FitPagesToScreen(tabs);
  // every page gets its place now, so the sheet has the size of its largest page
  if (!pages_.empty()) Activate(0);
  UpdateButtons();
  return true;
}

// The windows between the pages and the sheet learn a new size of the pages at once, not when
// their posted layout requests arrive.
static void Relayout(QWidget* stack, QWidget* sheet) {
  for (QWidget* p = stack; p && p != sheet; p = p->parentWidget()) {
    if (p->layout()) p->layout()->invalidate();
    p->updateGeometry();
  }
  sheet->layout()->invalidate();
  sheet->layout()->activate();
}

// A sheet larger than the screen's free area shrinks its pages to fit, and they scroll.
void CPropertySheet::FitPagesToScreen(TabRows* tabs) {
  QWidget* w = impl_->widget;
  auto* stack = qobject_cast<QStackedWidget*>(impl_->Item(kStack));
  QLayout* top = w ? w->layout() : nullptr;
  if (!stack || !top || !WorkAreaFor(w).isValid()) return;
  const QSize room = DialogRoom(w);
  constexpr int kLeast = 160;
  top->activate();
  auto* pages = static_cast<PageStack*>(stack);
  QSize chrome = top->totalMinimumSize() - pages->planned;
  pageRoomWidth_ = std::max(kLeast, room.width() - chrome.width());
  if (pages->planned.width() > pageRoomWidth_) {
    pages->planned.setWidth(pageRoomWidth_);
    if (tabs) tabs->PlanWidth(pageRoomWidth_ + 6);
    Relayout(stack, w);
    chrome = top->totalMinimumSize() - pages->planned;  // the tabs may take more rows
  }
  pageRoomHeight_ = std::max(kLeast, room.height() - chrome.height());
  pages->room = QSize(pageRoomWidth_, pageRoomHeight_);
  if (pages->planned.height() > pageRoomHeight_) {
    pages->planned.setHeight(pageRoomHeight_);
    Relayout(stack, w);
  }
}

// A page that needs more room than its template promised widens the sheet, as far as the
// screen allows; beyond that it scrolls.
void CPropertySheet::GrowForPage(CPropertyPage* page) {
  auto* stack = qobject_cast<QStackedWidget*>(impl_->Item(kStack));
  QWidget* pw = page->GetImpl()->widget;
  if (!stack || !pw || pageRoomWidth_ <= 0) return;
  SetScrollRoom(pw, QSize(pageRoomWidth_, pageRoomHeight_) - QSize(12, 12));  // host margins
  // a sheet on the screen keeps its size, but for what a new page needs
  QWidget* sheet = impl_->widget;
  const bool shown = sheet->isVisible() && sheet->minimumSize() == sheet->maximumSize();
  if (shown) {
    sheet->setMinimumSize(0, 0);  // the layout's least size again, not the one fixed
    sheet->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  Relayout(stack, sheet);  // the new page's own size counts in the sheet's default size
  if (shown) {
    // what the page's controls posted to lay themselves out counts before the size is fixed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sheet->setFixedSize(sheet->size().expandedTo(sheet->minimumSize()));  // (kept in the area)
  }
}

void CPropertySheet::EnsurePage(CPropertyPage* page) {
  if (page->created_) return;
  if (!impl_->widget) BuildWindow(nullptr);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page && !page->created_ && page->CreateIn(this, kPageHost + int(i)))
      GrowForPage(page);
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
  // a wizard page that opens has the keyboard in its first control, unless it took it itself
  if (QWidget* w = impl_->widget; wizard_ && w && w->isVisible()) {
    QWidget* host = impl_->Item(kPageHost + index);
    QWidget* focus = w->focusWidget();
    // (the toolkit hands it to the page's scroll area, which is no control)
    if (!focus || !host || !host->isAncestorOf(focus) || qobject_cast<QScrollArea*>(focus))
      if (QWidget* first = FirstFocusControl(w)) first->setFocus(Qt::TabFocusReason);
  }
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
    // no page follows the last one
    EnableItem(ID_WIZNEXT, (wizardButtons_ & PSWIZB_NEXT) && active_ + 1 < GetPageCount());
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
