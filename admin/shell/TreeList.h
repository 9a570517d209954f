#pragma once
// A tree with several columns: groups with their sub-groups and members, statistics, the
// group picker with check boxes. It takes the place of a placeholder control of its owner
// and reports what the user does to the owner (messages 1034 to 1037).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Controls.h"

enum : unsigned {
  WM_TREELIST_KEYDOWN = 1034,  // wParam: the virtual key
  WM_TREELIST_CONTEXT = 1035,
  WM_TREELIST_DBLCLK = 1036,
  WM_TREELIST_STATECLICK = 1037,  // wParam: the item whose check box was clicked
};
using TreeListNotify = std::function<void(unsigned message, std::uintptr_t wParam)>;

// One item's columns; column 0 is the tree item's own text.
struct CTreeListItem {
  std::vector<std::wstring> columns;
  COLORREF textColour = 0;
  int hasChildren = 0;
  std::wstring GetColumnText(int n) const;
  void SetColumnText(int n, const std::wstring& text);
};

// The natural order of the tree list: a number in the text compares by value when the texts
// before it match ("item2" before "item10"); otherwise without regard to letter case. <0, 0
// or >0, ascending; a strict weak order.
int CompareTreeListTexts(const std::wstring& a, const std::wstring& b);

class CTreeListCtrl : public CTreeCtrl {
 public:
  CTreeListCtrl(CWnd& owner, int id) : CTreeCtrl(owner, id) {}
  int InsertColumn(int index, const std::wstring& text, int format = LVCFMT_LEFT, int width = -1);
  HTREEITEM InsertItem(const std::wstring& text, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItemWithImage(const std::wstring& text, int image, int selectedImage,
                                HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  // Many rows in one step (see CTreeCtrl::InsertItems), each with its column texts.
  std::vector<HTREEITEM> InsertItems(const std::vector<TreeBatchRow>& rows, bool expand);
  void SetItemText(HTREEITEM item, int column, const std::wstring& text);
  // The column's text; an owner-data tree asks its owner.
  std::wstring GetItemText(HTREEITEM item, int column) const;
  using CTreeCtrl::Expand;  // the TVE_ codes
  bool Expand(HTREEITEM item, bool expand = true);
  bool DeleteItem(HTREEITEM item);
  bool DeleteAllItems();
  void SortItems(int column, bool ascending, HTREEITEM parent);
  // Items with children first (when so set), then the natural order of the column's texts.
  int CompareItems(HTREEITEM a, HTREEITEM b, int column, bool ascending) const;
  const CTreeListItem* Record(HTREEITEM item) const;
  int ColumnCount() const { return m_columnCount; }
  int TotalWidth() const { return m_totalWidth; }
  void UpdateTotalWidth();
  int m_childrenFirst = 1;

 private:
  void Forget(HTREEITEM item);
  int m_columnCount = 0, m_totalWidth = 0;
  std::unordered_map<HTREEITEM, std::unique_ptr<CTreeListItem>> records_;
};

class CTreeListWnd {
 public:
  static constexpr int kTreeId = 373;
  CTreeListWnd() = default;
  // Takes the place of the owner's control id; false when the owner has no such control.
  bool SubclassDlgItem(int id, CWnd* owner);
  CTreeListCtrl& Tree() { return *tree_; }
  bool IsValid() const { return tree_ != nullptr; }
  // Where the messages go (the owner's handler).
  void SetNotify(TreeListNotify notify) { notify_ = std::move(notify); }
  void SortTree(int column, bool ascending, HTREEITEM first);
  // A click on a column heading: every level sorted by that column, descending.
  void OnColumnClick(int column);
  bool m_checkBoxes = false;
  // Set before SubclassDlgItem: rows drawn from the owner's own (CTreeCtrl::SetOwnerData).
  bool m_ownerData = false;

 private:
  void Post(unsigned message, std::uintptr_t wParam = 0) {
    if (notify_) notify_(message, wParam);
  }
  std::unique_ptr<CTreeListCtrl> tree_;
  TreeListNotify notify_;
};
