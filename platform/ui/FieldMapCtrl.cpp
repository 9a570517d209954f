#include "platform/ui/FieldMapCtrl.h"

#include "platform/ui/UiImpl.h"

namespace {

// A header whose first section shows a check box.
class CheckHeader : public QHeaderView {
 public:
  explicit CheckHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
  }
  bool checked = false;

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    p->save();
    QHeaderView::paintSection(p, rect, logical);
    p->restore();
    if (logical != 0) return;
    QStyleOptionButton box;
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    box.rect = QRect(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2,
                     size, size);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
  }
};

}  // namespace

struct CFieldMapCtrl::Impl {
  QPointer<QTableWidget> table;
  CheckHeader* header = nullptr;
  QStringList choices;

  QComboBox* Combo(int row) const {
    return table ? qobject_cast<QComboBox*>(table->cellWidget(row, 2)) : nullptr;
  }
  void Toggle() {
    if (!table) return;
    header->checked = !header->checked;
    for (int r = 0; r < table->rowCount(); ++r)
      if (auto* i = table->item(r, 0)) i->setCheckState(header->checked ? Qt::Checked : Qt::Unchecked);
    header->viewport()->update();
  }
};

CFieldMapCtrl::CFieldMapCtrl(CWnd& owner, int placeholderId)
    : owner_(&owner), id_(placeholderId), impl_(std::make_unique<Impl>()) {}
CFieldMapCtrl::~CFieldMapCtrl() = default;

bool CFieldMapCtrl::Create(const std::wstring& nameHeading, const std::wstring& choiceHeading,
                           int checkWidth, int nameWidth, int choiceWidth) {
  if (impl_->table) return true;
  QWidget* host = owner_->GetImpl() ? owner_->GetImpl()->Item(id_) : nullptr;
  if (!host || !host->layout()) return false;
  auto* t = new QTableWidget(0, 3, host);
  impl_->header = new CheckHeader(t);
  t->setHorizontalHeader(impl_->header);
  t->setHorizontalHeaderLabels({QString(), Q(nameHeading), Q(choiceHeading)});
  t->verticalHeader()->setVisible(false);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setColumnWidth(0, checkWidth);
  t->setColumnWidth(1, nameWidth);
  t->setColumnWidth(2, choiceWidth);
  t->horizontalHeader()->setStretchLastSection(true);
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 10);
  Impl* impl = impl_.get();
  QObject::connect(impl_->header, &QHeaderView::sectionClicked, t, [impl](int section) {
    if (section == 0) impl->Toggle();
  });
  host->layout()->addWidget(t);
  impl_->table = t;
  return true;
}

bool CFieldMapCtrl::IsValid() const { return impl_->table != nullptr; }

void CFieldMapCtrl::SetChoices(const std::vector<std::wstring>& choices) {
  impl_->choices.clear();
  for (const std::wstring& c : choices) impl_->choices << Q(c);
}

void CFieldMapCtrl::SetRows(const std::vector<Row>& rows) {
  QTableWidget* t = impl_->table;
  if (!t) return;
  t->setUpdatesEnabled(false);
  t->setRowCount(0);
  t->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    auto* box = new QTableWidgetItem();
    box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    box->setCheckState(rows[size_t(r)].checked ? Qt::Checked : Qt::Unchecked);
    t->setItem(r, 0, box);
    auto* name = new QTableWidgetItem(Q(rows[size_t(r)].name));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    t->setItem(r, 1, name);
    auto* combo = new QComboBox();
    combo->addItems(impl_->choices);
    combo->setMaxVisibleItems(10);
    combo->setCurrentIndex(rows[size_t(r)].choice);
    t->setCellWidget(r, 2, combo);
  }
  impl_->header->checked = false;
  t->setUpdatesEnabled(true);
}

int CFieldMapCtrl::GetRowCount() const { return impl_->table ? impl_->table->rowCount() : 0; }

bool CFieldMapCtrl::GetCheck(int row) const {
  auto* i = impl_->table ? impl_->table->item(row, 0) : nullptr;
  return i && i->checkState() == Qt::Checked;
}

void CFieldMapCtrl::SetCheck(int row, bool checked) {
  if (auto* i = impl_->table ? impl_->table->item(row, 0) : nullptr)
    i->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CFieldMapCtrl::GetChoice(int row) const {
  auto* c = impl_->Combo(row);
  return c ? c->currentIndex() : -1;
}

std::wstring CFieldMapCtrl::GetChoiceText(int row) const {
  auto* c = impl_->Combo(row);
  return c && c->currentIndex() >= 0 ? W(c->currentText()) : std::wstring();
}

void CFieldMapCtrl::SetChoice(int row, int choice) {
  if (auto* c = impl_->Combo(row)) c->setCurrentIndex(choice);
}

bool CFieldMapCtrl::HeaderChecked() const { return impl_->header && impl_->header->checked; }

void CFieldMapCtrl::ClickHeaderBox() {
  if (impl_->header) emit impl_->header->sectionClicked(0);
}

int CFieldMapCtrl::VisibleChoiceRows() const {
  auto* c = impl_->Combo(0);
  return c ? c->maxVisibleItems() : 0;
}
