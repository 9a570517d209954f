/*
 * Sorts list rows by one column's cell texts and tracks which link cell the mouse is over.
 * CSortClass copies the column's texts when constructed, compares those copies by row index while
 * the list sorts, then reads them again. CLinkListCtrl keeps links and marks by row and column;
 * mouse moves change a link's hot flag and Style repaints the cell from it. Those keys are
 * positions, not row identities, so they don't follow rows that a sort moves.
 */
#include "admin/shell/SortClass.h"

#include <algorithm>
#include <cwchar>
#include <numeric>

namespace {
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  return wcscasecmp(a.c_str(), b.c_str());
}
// Reads leading digits only, so "12 KB" gives 12 and a text without a number gives 0. Values are
// held to the 32-bit range: "3000000000" becomes 2147483647.
long Number(const std::wstring& s) {
  long v = std::wcstol(s.c_str(), nullptr, 10);
  if (v > 2147483647L) v = 2147483647L;
  if (v < -2147483648L) v = -2147483648L;
  return v;
}
}  // namespace

bool SortLess(const std::wstring& a, const std::wstring& b, int kind, bool ascending) {
  switch (kind) {
    case kSortNumber: {
      long x = Number(a), y = Number(b);
      return ascending ? x < y : y < x;
    }
    case kSortText: {
      int c = CompareNoCase(a, b);
      return ascending ? c < 0 : c > 0;
    }
    case kSortDate: {
      double x = 0, y = 0;
      bool okA = ParseLocaleDateTime(a, x), okB = ParseLocaleDateTime(b, y);
      // Two unparsable dates compare as equal, which a strict weak order needs.
      if (!okA || !okB) return okA && !okB;  // unparsable dates last
      return ascending ? x < y : y < x;
    }
    default: return false;
  }
}

// The rows must not change between construction and Sort, because the comparisons use these texts
// by row number.
CSortClass::CSortClass(CListCtrl& list, int column) : list_(list), column_(column) {
  int n = list_.GetItemCount();
  texts_.reserve(size_t(n));
  for (int r = 0; r < n; ++r) texts_.push_back(list_.GetItemText(r, column_));
  prepared_ = true;
}
CSortClass::~CSortClass() = default;

void CSortClass::Sort(bool ascending, int kind) {
  if (kind == kSortDate) {
    // each cell parsed once, not once per comparison
    std::vector<double> when(texts_.size());
    std::vector<char> ok(texts_.size());
    for (size_t i = 0; i < texts_.size(); ++i) ok[i] = ParseLocaleDateTime(texts_[i], when[i]);
    // a and b are row numbers from before the sort, so texts_, when and ok must stay unchanged
    // until SortItems returns.
    list_.SortItems([&](int a, int b) {
      if (!ok[size_t(a)] || !ok[size_t(b)]) return ok[size_t(a)] && !ok[size_t(b)];
      return ascending ? when[size_t(a)] < when[size_t(b)] : when[size_t(b)] < when[size_t(a)];
    });
  } else {
    list_.SortItems([&](int a, int b) {
      return SortLess(texts_[size_t(a)], texts_[size_t(b)], kind, ascending);
    });
  }
  // the rows moved: the texts follow them for a second sort by the same object
  std::vector<std::wstring> now;
  for (int r = 0; r < list_.GetItemCount(); ++r) now.push_back(list_.GetItemText(r, column_));
  texts_ = std::move(now);
  if (prepared_) UpdateHeaderArrows(ascending);
}

void CSortClass::UpdateHeaderArrows(bool ascending) {
  if (prepared_) ShowHeaderArrows(list_, column_, ascending);
}

void CSortClass::ShowHeaderArrows(CListCtrl& list, int column, bool ascending) {
  list.SetSortArrow(column, ascending ? 1 : 0);
}

// From the initial state, clicks on columns 2, 2, 5, 5 give descending, ascending, ascending,
// descending.
bool SortColumnState::Click(int clicked) {
  if (column != -1 && clicked != column)
    ascending = true;
  else if (column != -1)
    ascending = !ascending;
  column = clicked;
  return ascending;
}

// ---- link list -----------------------------------------------------------------------------

void CLinkListCtrl::PreSubclassWindow() {
  OnMouseMoveAt([this](int x, int y) { OnMouseMove(x, y); });
  OnLButtonDownAt([this](int x, int y) { OnLButtonDown(x, y); });
}

bool CLinkListCtrl::InRange(int row, int column) const {
  return row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumnCount();
}

// A link takes precedence over a mark on the same cell; a cell with neither keeps its present
// style.
void CLinkListCtrl::Style(int row, int column) {
  auto it = links_.find({row, column});
  if (it != links_.end()) {
    SetCellStyle(row, column, it->second.hot ? kHotColour : kLinkColour, true);
    SetCellToolTip(row, column, it->second.tip);
  } else if (marks_.count({row, column})) {
    SetCellStyle(row, column, kHotColour, false);
  }
}

// Returns 1 even when the cell already has a link, though the new target and tip are then dropped;
// ClearLinks must come first to replace them.
int CLinkListCtrl::SetCellLink(int row, int column, const std::wstring& target,
                               const std::wstring& tip) {
  if (!InRange(row, column)) return 0;
  links_.emplace(std::make_pair(row, column), Link{0, target, tip});  // the first link stays
  Style(row, column);
  return 1;
}

int CLinkListCtrl::MarkLinkCell(int row, int column) {
  if (!InRange(row, column)) return 0;
  marks_.insert({row, column});
  Style(row, column);
  return 1;
}

int CLinkListCtrl::ClearLinks() {
  links_.clear();
  marks_.clear();
  ClearCellStyles();
  return 1;
}

bool CLinkListCtrl::IsHot(int row, int column) const {
  auto it = links_.find({row, column});
  return it != links_.end() && it->second.hot;
}

// The rectangle covers the text, not the whole cell, with a 6-pixel margin at each side. In a cell
// from 100 to 200, a text 40 wide spans 106 to 146 left-aligned, 130 to 170 centred and 154 to 194
// right-aligned.
CRect CLinkListCtrl::GetLinkRect(int row, int column) const {
  CRect cell = GetCellRect(row, column);
  if (cell.Width() <= 0) return {};
  int tw = GetTextWidth(GetItemText(row, column));
  int th = GetTextHeight();
  CRect r{cell.left + 6, cell.top + (cell.Height() - th) / 2, cell.right - 6, 0};
  r.bottom = r.top + th;
  switch (GetColumnFormat(column)) {
    case LVCFMT_RIGHT: r.left = r.right - tw; break;
    case LVCFMT_CENTER: {
      int mid = (r.left + r.right) / 2;
      r.left = mid - tw / 2;
      r.right = r.left + tw;
      break;
    }
    default: r.right = r.left + tw;
  }
  // a text wider than its cell is cut there
  r.left = std::max(r.left, cell.left + 6);
  // Taking the larger of left and the cut right edge keeps the width from going negative in a cell
  // narrower than its two margins.
  r.right = std::max(r.left, std::min(r.right, cell.right - 6));
  return r;
}

void CLinkListCtrl::SetLinkHot(int row, int column, int hot) {
  // The index operator adds an empty link when the cell has none, so callers need to know that the
  // link exists.
  links_[{row, column}].hot = hot;
  Style(row, column);
}

bool CLinkListCtrl::OverLink(int x, int y, int& row, int& column) const {
  if (!HitTest(x, y, row, column)) return false;
  return HasLink(row, column) && GetLinkRect(row, column).PtInRect(x, y);
}

void CLinkListCtrl::OnMouseMove(int x, int y) {
  int row = -1, column = -1;
  bool over = OverLink(x, y, row, column);
  if (row != lastRow_ || column != lastColumn_) {
    // lastOver_ can outlive the link if ClearLinks ran since the last move; HasLink keeps
    // SetLinkHot from creating it anew here.
    if (HasLink(lastRow_, lastColumn_) && lastOver_) SetLinkHot(lastRow_, lastColumn_, 0);
    // The old cell is reset before the new one lights up, so moving straight from one link to
    // another leaves only the new one hot.
    if (over) SetLinkHot(row, column, 1);
  } else if (over != lastOver_) {
    if (lastOver_)
      SetLinkHot(lastRow_, lastColumn_, 0);
    else
      SetLinkHot(row, column, 1);
  }
  // Stored even when the mouse is over no link, as the next move is compared with this cell and
  // state.
  lastRow_ = row;
  lastColumn_ = column;
  lastOver_ = over;
}

void CLinkListCtrl::OnLButtonDown(int x, int y) {
  int row = -1, column = -1;
  if (OverLink(x, y, row, column)) ShellOpen(links_[{row, column}].target);
}
