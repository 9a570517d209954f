#pragma once
// List, tree and date controls, bound to a control id of their owner window. The binding is
// resolved on each call, so a control member can be declared before its window exists.
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

class CListCtrl {
 public:
  CListCtrl(CWnd& owner, int id) : owner_(&owner), id_(id) {}
  int GetDlgCtrlID() const { return id_; }
  CWnd& Owner() const { return *owner_; }
  bool IsValid() const;

  // Columns.
  int InsertColumn(int column, const std::wstring& heading, int format = LVCFMT_LEFT,
                   int width = -1);
  bool DeleteColumn(int column);
  int GetColumnCount() const;
  std::wstring GetColumnHeading(int column) const;
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  // Display order: order[i] is the column shown at position i.
  std::vector<int> GetColumnOrder() const;
  void SetColumnOrder(const std::vector<int>& order);
  // Header arrow: 1 ascending, 0 descending, -1 none.
  void SetSortArrow(int column, int direction);

  // Rows kept by the control.
  int InsertItem(int row, const std::wstring& text);
  bool SetItemText(int row, int column, const std::wstring& text);
  std::wstring GetItemText(int row, int column) const;
  bool DeleteItem(int row);
  void DeleteAllItems();
  int GetItemCount() const;
  void SetItemData(int row, std::uint64_t data);
  std::uint64_t GetItemData(int row) const;
  void SetCheck(int row, bool checked);
  bool GetCheck(int row) const;
  void SetItemTextColor(int row, int column, COLORREF colour);
  // Row pictures: cells of an image strip (RegisterImageStrips); -1 shows none.
  void SetImageStrip(int stripId);
  void SetItemImage(int row, int image);
  int GetItemImage(int row) const;
  // Reorders the kept rows; less(a, b) compares two row indexes before the sort.
  void SortItems(const std::function<bool(int a, int b)>& less);
  // Drop-down lists in cells (a field map): the texts offered, the chosen one (-1 none) and
  // how many entries the open list shows. The cell's text is the chosen entry's; a click on
  // the cell opens the list. A row keeps its lists when sorted and loses them when removed.
  void SetCellChoices(int row, int column, const std::vector<std::wstring>& choices,
                      int selected = -1, int shownItems = 10);
  int GetCellChoice(int row, int column) const;  // -1: none chosen, or a plain cell
  int GetCellChoiceRows(int row, int column) const;  // entries the open list shows; 0: a plain cell
  // A check box in a column's heading: a click on it ticks every row (OnCheckChanged hears each
  // row that changed) and shows it ticked, the next click clears them all. Removing all rows
  // shows it clear again.
  void SetHeaderCheckBox(int column);
  bool GetHeaderCheck() const;
  // Header pictures: cells of an image strip; -1 shows none.
  void SetHeaderImageStrip(int stripId);
  void SetHeaderImage(int column, int image);

  // Owner data: the control asks for each visible cell; SetItemCount sets the row count.
  void SetOwnerData(std::function<std::wstring(int row, int column)> cellText);
  // The picture of an owner-data row: a cell of the image strip, -1 for none.
  void SetOwnerImage(std::function<int(int row)> image);
  void SetItemCount(int rows);
  void RedrawItems();

  // Selection.
  std::vector<int> GetSelectedRows() const;
  int GetSelectionMark() const;  // first selected row or -1
  void SelectRow(int row, bool selected = true);
  void SelectAll();  // every row, as one range
  void ClearSelection();
  void EnsureVisible(int row);

  // Notifications.
  void OnColumnClick(std::function<void(int column)> handler);
  void OnDblClick(std::function<void(int row)> handler);
  void OnRightClick(std::function<void(int row)> handler);
  void OnSelChanged(std::function<void()> handler);
  void OnCheckChanged(std::function<void(int row)> handler);
  // Keys typed in the list, before the list acts on them: WM_KEYDOWN with the class
  // library's virtual-key code, then, for a key that types a character, WM_CHAR with its code
  // (Ctrl+A is 1, Tab 9, Enter 13). True swallows the key.
  void OnKeyMessage(std::function<bool(const MSG& msg)> handler);
  // The list's own key-down notification (virtual-key code) for keys not swallowed above.
  void OnKeyDown(std::function<void(int key)> handler);
  // Type-ahead through the owner: the row from start on whose text begins with the typed
  // text, or -1. Characters typed in quick succession make one search text; the row found
  // becomes the focused and only selected row.
  void OnFindItem(std::function<int(int start, const std::wstring& text)> handler);
  bool HasFocus() const;
  // The administrator moved or resized a column (for layout persistence).
  void OnLayoutChanged(std::function<void()> handler);
  // A right click on the column header, at that point of the list's client area.
  void OnHeaderContextMenu(std::function<void(int x, int y)> handler);
  void ShowHeader(bool show);
  // The list mode of desktop list views: each row a small icon with its caption, in columns
  // filled top to bottom, arranged again whenever the list's size changes. The rows, their
  // selection and the notifications stay the control's; there is no header.
  void SetIconListMode();
  bool IsIconListMode() const;
  // One selected row at a time (report lists allow several unless told so).
  void SetSingleSelection(bool single);
  // Cells drawn underlined in a colour (links), and the mouse over or a click on a cell's text.
  void SetCellStyle(int row, int column, COLORREF colour, bool underline);
  void ClearCellStyles();
  void SetCellToolTip(int row, int column, const std::wstring& tip);
  // Mouse input over the rows, at points of the list's client area (the rows' viewport).
  void OnMouseMoveAt(std::function<void(int x, int y)> handler);
  void OnLButtonDownAt(std::function<void(int x, int y)> handler);
  // The cell under a point; false (row and column -1) when none.
  bool HitTest(int x, int y, int& row, int& column) const;
  // A cell's rectangle in the same coordinates; empty when there is no such cell.
  CRect GetCellRect(int row, int column) const;
  int GetTextWidth(const std::wstring& text) const;
  int GetTextHeight() const;
  int GetColumnFormat(int column) const;

  // What a user does, for tests.
  void ClickColumn(int column);
  void DoubleClickRow(int row);
  // Opens the cell's drop-down list and picks the entry at index; false when there is none.
  bool PickCellChoice(int row, int column, int index);
  // Gives the list the focus (and its window the activation) and presses a key there.
  void PressKey(unsigned virtualKey, bool ctrl = false);

 private:
  CWnd* owner_;
  int id_;
};

// A window's tool-tip control. The layer shows per-control tips itself (SetItemToolTip), so
// this one holds no tools: a view that owns one creates, activates and relays messages to it,
// and nothing shows.
class CToolTipCtrl {
 public:
  bool Create(CWnd* owner) { return (owner_ = owner) != nullptr; }
  void Activate(bool active) { active_ = active && owner_; }
  bool IsActive() const { return active_; }
  void RelayEvent(const MSG&) {
    if (active_) ++relayed_;
  }
  unsigned RelayedCount() const { return relayed_; }

 private:
  CWnd* owner_ = nullptr;
  bool active_ = false;
  unsigned relayed_ = 0;
};

struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
inline HTREEITEM const TVI_ROOT = nullptr;
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(~std::uintptr_t(0));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(~std::uintptr_t(1));

// What Expand does: close, open, or the other of the two.
enum class TreeExpand { kCollapse = 1, kExpand = 2, kToggle = 3 };
inline constexpr TreeExpand TVE_COLLAPSE = TreeExpand::kCollapse;
inline constexpr TreeExpand TVE_EXPAND = TreeExpand::kExpand;
inline constexpr TreeExpand TVE_TOGGLE = TreeExpand::kToggle;
// An item's state bits (GetItemState).
enum : unsigned { TVIS_SELECTED = 0x0002, TVIS_EXPANDED = 0x0020 };

// One row of a batch insert: parent is the index of an earlier row of the same batch, or -1
// for the top level; texts are the columns from 0; image -1 leaves the row without one.
struct TreeBatchRow {
  int parent = -1;
  std::vector<std::wstring> texts;
  int image = -1;
};

class CTreeCtrl {
 public:
  CTreeCtrl(CWnd& owner, int id) : owner_(&owner), id_(id) {}
  int GetDlgCtrlID() const { return id_; }
  bool IsValid() const;
  HTREEITEM InsertItem(const std::wstring& text, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  // Appends many rows at once: built away from the tree and attached in one step, without
  // signals or repaints, so large lists fill fast. expand opens every row given children.
  // The items come back in the order of rows.
  std::vector<HTREEITEM> InsertItems(const std::vector<TreeBatchRow>& rows, bool expand);
  bool DeleteItem(HTREEITEM item);
  void DeleteAllItems();
  int GetCount() const;
  std::wstring GetItemText(HTREEITEM item) const;
  void SetItemText(HTREEITEM item, const std::wstring& text);
  void SetItemData(HTREEITEM item, std::uint64_t data);
  std::uint64_t GetItemData(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  bool ItemHasChildren(HTREEITEM item) const;
  void Expand(HTREEITEM item, bool expand = true);
  // Opens, closes or toggles an item; false for one without children (nothing to open).
  bool Expand(HTREEITEM item, TreeExpand code);
  bool IsExpanded(HTREEITEM item) const;
  // The item's TVIS_SELECTED and TVIS_EXPANDED bits, within mask.
  unsigned GetItemState(HTREEITEM item, unsigned mask) const;
  // The item shown below item, items under closed ones skipped; null after the last and for
  // an item not shown.
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  void SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const;
  // Scrolls the item into view, opening the way to it; the selection stays.
  void EnsureVisible(HTREEITEM item);
  // Several selected rows (Ctrl and Shift clicks); GetSelectedItem stays the focused row.
  void SetMultiSelect(bool multi);
  int GetSelectedCount() const;
  void SetItemSelected(HTREEITEM item, bool selected);
  bool IsItemSelected(HTREEITEM item) const;
  void SetCheck(HTREEITEM item, bool checked);
  bool GetCheck(HTREEITEM item) const;
  void SetItemIcon(HTREEITEM item, StdIcon icon);
  // Dotted lines from each item to its parent and its siblings.
  void SetConnectingLines(bool on);
  void SetImageStrip(int stripId);
  void SetItemImage(HTREEITEM item, int image);
  int GetItemImage(HTREEITEM item) const;
  // The width the control needs to show the item's text whole at its depth: indentation,
  // icon, text, the frame and a vertical scroll bar.
  int GetItemWidth(HTREEITEM item) const;

  void OnSelChanged(std::function<void(HTREEITEM item)> handler);
  void OnDblClick(std::function<void(HTREEITEM item)> handler);
  void OnRightClick(std::function<void(HTREEITEM item)> handler);
  void OnCheckChanged(std::function<void(HTREEITEM item)> handler);
  // In-place label editing. EditLabel asks the begin handler (none: allowed) and then opens an
  // edit over the item's label with its text selected; Enter or a click elsewhere ends it with
  // the typed text, Escape with none. The end handler runs once per edit and says whether the
  // item takes the text (true) or keeps its label. limit caps what can be typed (0: none).
  void OnBeginLabelEdit(std::function<bool(HTREEITEM item)> handler);
  void OnEndLabelEdit(
      std::function<bool(HTREEITEM item, const std::optional<std::wstring>& text)> handler);
  bool EditLabel(HTREEITEM item, int limit = 0);
  HTREEITEM GetEditedItem() const;  // null when no label is being edited

  // ---- columns (a tree list): headings above the rows; the tree itself is column 0
  // ownerData makes an owner-data tree (below).
  static bool CreateInPlaceOf(CWnd& owner, int placeholderId, bool checkBoxes,
                              bool ownerData = false);
  int InsertColumn(int column, const std::wstring& heading, int format = LVCFMT_LEFT,
                   int width = -1);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  std::wstring GetItemText(HTREEITEM item, int column) const;
  void SetItemText(HTREEITEM item, int column, const std::wstring& text);
  // Check marks then change only through SetCheck; a click on a check box reports
  // OnStateClick and leaves the mark as it was.
  void SetManualChecks(bool manual);
  void OnStateClick(std::function<void(HTREEITEM item)> handler);
  void OnColumnClick(std::function<void(int column)> handler);
  void OnKeyDown(std::function<void(int key)> handler);
  // Reorders the children of parent (TVI_ROOT: the top level); less compares two items.
  void SortChildren(HTREEITEM parent, const std::function<bool(HTREEITEM, HTREEITEM)>& less);
  // Dragging an item with the mouse: the start, the item under the mouse while dragging
  // (null over empty space), the release.
  void OnBeginDrag(std::function<void(HTREEITEM item)> handler);
  void OnDragMove(std::function<void(HTREEITEM item)> handler);
  void OnDragEnd(std::function<void()> handler);
  void SelectDropTarget(HTREEITEM item);  // null removes the drop highlight
  HTREEITEM GetDropHilightItem() const;
  // ---- owner data: the rows are the owner's and the tree keeps none of their texts; it asks
  // cellText for a cell as it paints it (and GetItemText asks it too), and image for a row's
  // picture (a cell of the image strip, -1 for none). The rows come as one list in display
  // order, and a refill is one step however many rows there are. An item is a row's handle
  // (its row number), valid until the next SetOwnerRows and kept by its row when children are
  // sorted; the navigation, selection, expanding, item data, sorting of children and the
  // mouse and key paths work as on items. Selecting a row under a closed one opens the way to
  // it; closing a row over the focused row makes that row the focused and a selected one.
  // Rows cannot be inserted or deleted one by one, and they have no check boxes.
  bool IsOwnerData() const;
  void SetOwnerData(std::function<std::wstring(int row, int column)> cellText);
  void SetOwnerImage(std::function<int(int row)> image);
  // Replaces every row: parents[i] is the row row i stands under (an earlier row) or -1 for the
  // top level. expand opens every row with children.
  void SetOwnerRows(std::vector<int> parents, bool expand);
  int GetItemRow(HTREEITEM item) const;  // -1: not a row
  HTREEITEM GetRowItem(int row) const;   // null: no such row

  // What a user does, for tests.
  void ClickStateIcon(HTREEITEM item);
  // A mouse click on the item's expand/collapse indicator (where the tree draws it).
  void ClickExpandButton(HTREEITEM item);
  // A mouse click on the item's label.
  void ClickItem(HTREEITEM item);
  void ClickColumn(int column);
  void DoubleClickItem(HTREEITEM item);

 private:
  CWnd* owner_;
  int id_;
};

// Panes side by side or one above the other, with a bar the administrator can drag.
class CSplitterWnd : public CWnd {
 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  // Called as a bar paints, after the layer's own drawing, with the bar's rectangle in the
  // splitter's coordinates (dc draws in them too). The default adds nothing.
  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
  // Called while a bar is dragged: on the press, then twice per move (the old place, then
  // the new one) and on the release, with the bar's rectangle in the splitter's coordinates.
  // The layer draws a tracking line while the bar is dragged; the panes take their new sizes
  // when it is let go. The default adds nothing.
  virtual void OnInvertTracker(const CRect& rect);
  // rows x cols panes (one of them 1) inside parent, or parent's Placeholder id.
  bool CreateStatic(CWnd* parent, int rows, int cols, int placeholderId = 0);
  // The window of a pane: views are created in it with CreateChildIn(&pane).
  CWnd& Pane(int row, int col);
  // Width of a column (height of a row) in pixels. The other panes' needs never squeeze the
  // pane below it; a drag may, and the size dragged to is kept the same way.
  void SetPaneSize(int index, int pixels);
  int GetPaneSize(int index) const;
  // Thickness of the bars between panes, in pixels.
  void SetBarWidth(int pixels);
  // Gives a pane a fixed size and takes away the bar beside it (it cannot be dragged).
  void SetFixedPane(int index, int pixels);
  // Runs after the user dragged a bar to a new place (not after SetPaneSize).
  void OnBarMoved(std::function<void()> handler);
  // What the user's drag of the bar after pane index does, to give that pane pixels (tests);
  // a bar that cannot be dragged stays where it is.
  void DragBar(int index, int pixels);

 private:
  std::vector<std::unique_ptr<CWnd>> panes_;
  int rows_ = 0, cols_ = 0;
};

struct DateTimeValue {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const DateTimeValue&) const = default;
};

class CDateTimeCtrl {
 public:
  CDateTimeCtrl(CWnd& owner, int id) : owner_(&owner), id_(id) {}
  // The picker's own format syntax: "MM/dd/yyyy", "dd/MM/yyyy", "yyyy/MM/dd", "HH:mm:ss".
  void SetFormat(const std::wstring& format);
  // Date pickers notify their owner's OnChange once per date the user commits (a pick in the
  // calendar, an arrow or wheel step, a typed field completed with Enter or by leaving it);
  // dates and ranges the program sets are not reported.
  void SetTime(const DateTimeValue& value);
  // What a pick in the calendar does (tests).
  void PickDate(const DateTimeValue& value);
  DateTimeValue GetTime() const;
  std::wstring GetText() const;
  // The earliest and latest moments the picker accepts; a value outside is moved inside.
  void SetRange(const DateTimeValue& earliest, const DateTimeValue& latest);
  void GetRange(DateTimeValue& earliest, DateTimeValue& latest) const;

 private:
  CWnd* owner_;
  int id_;
};

// An up-down control bound to an edit (its buddy): two arrows inside the edit step the
// edit's number within a range. The range and the binding live with the edit, so any
// CSpinButtonCtrl made for the same edit sees them.
class CSpinButtonCtrl {
 public:
  CSpinButtonCtrl(CWnd& owner, int editId) : owner_(&owner), id_(editId) {}
  // Binds the arrows to the edit (once) and sets the range.
  void SetRange(int low, int high);
  void GetRange(int& low, int& high) const;
  // The edit's number, kept within the range; SetPos writes it within the range.
  int GetPos() const;
  void SetPos(int pos);
  // What a click on the arrows does: one step up (positive) or down (negative).
  void Step(int delta);
  bool IsBound() const;

 private:
  CWnd* owner_;
  int id_;
};
