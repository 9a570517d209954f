#include "platform/ui/Sheet.h"

#include "platform/ui/UiImpl.h"

namespace {
constexpr int kPageHost = 0x7F00;  // ids of the hosts of the pages inside the sheet
constexpr int kBody = 0x7EFF;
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
  QWidget* container;
  if (wizard_) container = new QStackedWidget(body);
  else {
    auto* tabs = new QTabWidget(body);
    QObject::connect(tabs, &QTabWidget::currentChanged, impl_->Guard([this, tabs](int i) {
      if (i != active_ && !Activate(i)) {
        QSignalBlocker b(tabs);
        tabs->setCurrentIndex(active_);
      }
    }));
    container = tabs;
  }
  body->layout()->addWidget(container);
  for (size_t i = 0; i < pages_.size(); ++i) {
    auto* host = new QWidget(container);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(6, 6, 6, 6);
    impl_->items[kPageHost + int(i)] = host;
    const DialogDef* pd = FindDialogTemplate(pages_[i]->TemplateId());
    QString title = pd ? Q(pd->caption) : QString::number(i + 1);
    if (auto* tabs = qobject_cast<QTabWidget*>(container)) tabs->addTab(host, title);
    else static_cast<QStackedWidget*>(container)->addWidget(host);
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
  if (CPropertyPage* cur = GetActivePage(); cur && cur != next && cur->created_ &&
                                            !cur->OnKillActive())
    return false;
  EnsurePage(next);
  active_ = index;
  // A tab widget keeps its pages in a stack of its own: the tab widget is asked first, so
  // that its tab bar follows.
  if (QWidget* host = impl_->Item(kPageHost + index)) {
    QWidget* holder = host->parentWidget();
    QTabWidget* tabs = nullptr;
    for (QWidget* w = holder; w && w != impl_->widget && !tabs; w = w->parentWidget())
      tabs = qobject_cast<QTabWidget*>(w);
    if (tabs) {
      QSignalBlocker b(tabs);
      tabs->setCurrentWidget(host);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
      stack->setCurrentWidget(host);
    }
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
    ShowItem(ID_WIZNEXT, !finish);
    EnableItem(ID_WIZNEXT, wizardButtons_ & PSWIZB_NEXT);
    ShowItem(ID_WIZFINISH, finish);
    EnableItem(ID_WIZFINISH, wizardButtons_ & PSWIZB_FINISH);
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
    case ID_APPLY_NOW:
      ApplyAll();
      return true;
    case ID_WIZNEXT: case ID_WIZBACK: {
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
    default:
      return CDialog::DispatchCommand(id);
  }
}
