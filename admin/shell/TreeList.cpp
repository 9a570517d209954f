/*
 * Keeps a record of column texts for each inserted tree item, sorts siblings in natural order and
 * passes user actions to the owner as messages. CTreeListWnd puts a CTreeListCtrl in the place of
 * a placeholder control and hooks its callbacks; a heading click then sorts level by level through
 * CompareItems. The records are keyed by item handle, so inserting and deleting must go through
 * CTreeListCtrl to keep them in step with the tree. With owner data, texts and child flags are
 * asked of the base class instead.
 */
#include "admin/shell/TreeList.h"

#include <cwchar>
#include <cwctype>

// ---- column texts --------------------------------------------------------------------------

std::wstring CTreeListItem::GetColumnText(int n) const {
  return n >= 0 && size_t(n) < columns.size() ? columns[size_t(n)] : std::wstring();
}
void CTreeListItem::SetColumnText(int n, const std::wstring& text) {
  if (n < 0) return;
  // Columns skipped over become empty texts: setting column 3 of a one-column item leaves four
  // columns, with 1 and 2 empty.
  if (size_t(n) >= columns.size()) columns.resize(size_t(n) + 1);
  columns[size_t(n)] = text;
}

// ---- natural order -------------------------------------------------------------------------

namespace {
struct Parts {
  std::wstring prefix;
  bool hasNumber = false;
  long long number = 0;
  std::wstring rest;
};
// Cuts at the first run of digits: "vol12b3" gives prefix "vol", number 12 and rest "b3". Without
// digits the whole text is the prefix.
Parts Split(const std::wstring& s) {
  Parts p;
  size_t d = 0;
  while (d < s.size() && !std::iswdigit(s[d])) ++d;
  p.prefix = s.substr(0, d);
  size_t e = d;
  while (e < s.size() && std::iswdigit(s[e])) ++e;
  if (e > d) {
    p.hasNumber = true;
    // long enough runs saturate: the order stays consistent
    for (size_t i = d; i < e && p.number < 100000000000000LL; ++i)
      p.number = p.number * 10 + (s[i] - L'0');
  }
  p.rest = s.substr(e);
  return p;
}
int NoCase(const std::wstring& a, const std::wstring& b) {
  int c = wcscasecmp(a.c_str(), b.c_str());
  // Reduced to -1, 0 or 1, so CompareItems can negate the result for a descending sort.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
// Among texts equal but for letter case: small letters first ("item" before "Item").
int CaseOrder(const std::wstring& a, const std::wstring& b) {
  // The prefixes passed in already match apart from case, so the first difference found is one of
  // case.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return std::iswlower(a[i]) ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
}  // namespace

int CompareTreeListTexts(const std::wstring& a, const std::wstring& b) {
  Parts x = Split(a), y = Split(b);
  if (!x.hasNumber || !y.hasNumber) return NoCase(a, b);
  if (NoCase(x.prefix, y.prefix) != 0) return NoCase(a, b);
  // the same prefix but for case: texts of one exact prefix stay together
  if (int c = CaseOrder(x.prefix, y.prefix)) return c;
  // Leading zeros do not count: "a07" and "a7" both give 7 with an empty rest and compare as
  // equal.
  if (x.number != y.number) return x.number < y.number ? -1 : 1;
  return NoCase(x.rest, y.rest);
}

// ---- the control ---------------------------------------------------------------------------

int CTreeListCtrl::InsertColumn(int index, const std::wstring& text, int format, int width) {
  int c = CTreeCtrl::InsertColumn(index, text, format, width);
  if (c < 0) return c;
  ++m_columnCount;
  // Read back from the control, because the width passed in may be the default -1.
  UpdateTotalWidth();
  return c;
}

void CTreeListCtrl::UpdateTotalWidth() {
  m_totalWidth = 0;
  for (int i = 0; i < m_columnCount; ++i) m_totalWidth += GetColumnWidth(i);
}

HTREEITEM CTreeListCtrl::InsertItem(const std::wstring& text, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM item = CTreeCtrl::InsertItem(text, parent, after);
  if (!item) return nullptr;
  auto rec = std::make_unique<CTreeListItem>();
  rec->columns = {text};
  rec->textColour = GetSysColor(COLOR_WINDOWTEXT);
  records_[item] = std::move(rec);
  // The root has no record, so only a real parent is marked as having children.
  if (parent != TVI_ROOT && parent != nullptr)
    if (auto it = records_.find(parent); it != records_.end()) it->second->hasChildren = 1;
  return item;
}

std::vector<HTREEITEM> CTreeListCtrl::InsertItems(const std::vector<TreeBatchRow>& rows,
                                                  bool expand) {
  std::vector<HTREEITEM> items = CTreeCtrl::InsertItems(rows, expand);
  const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  records_.reserve(records_.size() + items.size());
  for (size_t r = 0; r < items.size(); ++r) {
    auto rec = std::make_unique<CTreeListItem>();
    rec->columns = rows[r].texts;
    // Column 0 exists in every record, as it does after InsertItem.
    if (rec->columns.empty()) rec->columns.emplace_back();
    rec->textColour = colour;
    records_[items[r]] = std::move(rec);
    // The parent is an index into this batch and must come before the row itself, since its record
    // has to exist by now. Row 3 with parent 1 marks items[1].
    if (int p = rows[r].parent; p >= 0 && size_t(p) < r) records_[items[size_t(p)]]->hasChildren = 1;
  }
  return items;
}

HTREEITEM CTreeListCtrl::InsertItemWithImage(const std::wstring& text, int image, int,
                                             HTREEITEM parent, HTREEITEM after) {
  HTREEITEM item = InsertItem(text, parent, after);
  if (item) SetItemImage(item, image);
  return item;
}

void CTreeListCtrl::SetItemText(HTREEITEM item, int column, const std::wstring& text) {
  auto it = records_.find(item);
  // An item without a record is left alone in the tree too, so the two texts cannot drift apart.
  if (it == records_.end()) return;
  it->second->SetColumnText(column, text);
  CTreeCtrl::SetItemText(item, column, text);
}

std::wstring CTreeListCtrl::GetItemText(HTREEITEM item, int column) const {
  if (IsOwnerData()) return CTreeCtrl::GetItemText(item, column);
  auto it = records_.find(item);
  return it == records_.end() ? std::wstring() : it->second->GetColumnText(column);
}

const CTreeListItem* CTreeListCtrl::Record(HTREEITEM item) const {
  auto it = records_.find(item);
  return it == records_.end() ? nullptr : it->second.get();
}

bool CTreeListCtrl::Expand(HTREEITEM item, bool expand) {
  if (!item) return false;
  CTreeCtrl::Expand(item, expand);
  return true;
}

// Drops the records of the item and everything below it by following the tree's own links, so it
// has to run before the base class deletes the item.
void CTreeListCtrl::Forget(HTREEITEM item) {
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) Forget(c);
  records_.erase(item);
}

bool CTreeListCtrl::DeleteItem(HTREEITEM item) {
  if (!item) return false;
  Forget(item);
  return CTreeCtrl::DeleteItem(item);
}

bool CTreeListCtrl::DeleteAllItems() {
  CWaitCursor wait;
  records_.clear();
  CTreeCtrl::DeleteAllItems();
  return true;
}

int CTreeListCtrl::CompareItems(HTREEITEM a, HTREEITEM b, int column, bool ascending) const {
  if (IsOwnerData()) {
    // the owner's rows: their children and texts as the tree shows them
    if (m_childrenFirst) {
      bool ca = ItemHasChildren(a), cb = ItemHasChildren(b);
      // Decided before the direction is applied, so items with children stay on top in a
      // descending sort as well.
      if (ca != cb) return ca ? -1 : 1;
    }
    int c = CompareTreeListTexts(GetItemText(a, column), GetItemText(b, column));
    return ascending ? c : -c;
  }
  // An item without a record sorts as one with empty text and no children.
  const CTreeListItem* x = Record(a);
  const CTreeListItem* y = Record(b);
  if (m_childrenFirst) {
    int ca = x && x->hasChildren, cb = y && y->hasChildren;
    if (ca != cb) return ca ? -1 : 1;
  }
  int c =
      CompareTreeListTexts(x ? x->GetColumnText(column) : L"", y ? y->GetColumnText(column) : L"");
  return ascending ? c : -c;
}

void CTreeListCtrl::SortItems(int column, bool ascending, HTREEITEM parent) {
  SortChildren(parent,
               [&](HTREEITEM a, HTREEITEM b) { return CompareItems(a, b, column, ascending) < 0; });
}

// ---- the frame -----------------------------------------------------------------------------

bool CTreeListWnd::SubclassDlgItem(int id, CWnd* owner) {
  // m_checkBoxes and m_ownerData are read here, so a later change to them does not reach the
  // control. The placeholder must be replaced before the tree object binds to the same id.
  if (!owner || !CTreeCtrl::CreateInPlaceOf(*owner, id, m_checkBoxes, m_ownerData)) return false;
  tree_ = std::make_unique<CTreeListCtrl>(*owner, id);
  CTreeListCtrl& t = *tree_;
  t.SetManualChecks(true);
  t.OnColumnClick([this](int c) { OnColumnClick(c); });
  t.OnKeyDown([this](int key) { Post(WM_TREELIST_KEYDOWN, std::uintptr_t(key & 0xFFFF)); });
  t.OnRightClick([this](HTREEITEM item) {
    // The message carries no item, so the selection tells the owner which one was clicked. A click
    // beside the items still posts, with the selection unchanged.
    if (item) tree_->SelectItem(item);
    Post(WM_TREELIST_CONTEXT);
  });
  t.OnDblClick([this](HTREEITEM item) {
    if (!item) return;
    tree_->SelectItem(item);
    Post(WM_TREELIST_DBLCLK);
  });
  t.OnStateClick([this](HTREEITEM item) { Post(WM_TREELIST_STATECLICK, std::uintptr_t(item)); });
  return true;
}

// Sorts the levels below first and its following siblings, but not that level itself.
void CTreeListWnd::SortTree(int column, bool ascending, HTREEITEM first) {
  for (HTREEITEM i = first; i; i = tree_->GetNextSiblingItem(i)) {
    if (!tree_->ItemHasChildren(i)) continue;
    tree_->SortItems(column, ascending, i);
    // The first child is fetched after the sort; starting from the earlier one would skip the
    // siblings now placed before it.
    SortTree(column, ascending, tree_->GetChildItem(i));
  }
}

void CTreeListWnd::OnColumnClick(int column) {
  if (!tree_) return;
  tree_->SortItems(column, false, TVI_ROOT);
  // The top level is sorted separately above, because SortTree starts one level down; the root
  // item is read afterwards for the new order.
  SortTree(column, false, tree_->GetRootItem());
}
