#pragma once
// Sorting a list by one column (as text, number or date) with the header arrow, and a list
// whose cells can carry links.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"

enum : int { kSortNumber = 1, kSortText = 2, kSortDate = 3 };

// Orders two cell texts by a sort kind; a strict weak order in both directions. Dates that
// do not parse come last whatever the direction.
bool SortLess(const std::wstring& a, const std::wstring& b, int kind, bool ascending);

class CSortClass {
 public:
  CSortClass(CListCtrl& list, int column);
  virtual ~CSortClass();
  void Sort(bool ascending, int kind);
  void UpdateHeaderArrows(bool ascending);
  // The same marks for a list that is sorted elsewhere (owner-data lists sort their records).
  static void ShowHeaderArrows(CListCtrl& list, int column, bool ascending);

 private:
  CListCtrl& list_;
  int column_;
  bool prepared_ = false;
  std::vector<std::wstring> texts_;  // the sort column, by row before the sort
};

// The direction of a list's column clicks: another column sorts ascending, the same column
// again reverses, the very first click sorts descending.
struct SortColumnState {
  int column = -1;
  bool ascending = false;
  bool Click(int clicked);
};

class CLinkListCtrl : public CListCtrl {
 public:
  static constexpr COLORREF kHotColour = 0x0000FF, kLinkColour = 0xFF0000;
  CLinkListCtrl(CWnd& owner, int id) : CListCtrl(owner, id) {}
  // Binds the mouse handling once the list's window exists.
  void PreSubclassWindow();
  int SetCellLink(int row, int column, const std::wstring& target, const std::wstring& tip);
  int MarkLinkCell(int row, int column);
  int ClearLinks();
  CRect GetLinkRect(int row, int column) const;
  void SetLinkHot(int row, int column, int hot);
  bool HasLink(int row, int column) const { return links_.count({row, column}) != 0; }
  bool IsHot(int row, int column) const;
  void OnMouseMove(int x, int y);
  void OnLButtonDown(int x, int y);

 private:
  struct Link {
    int hot = 0;
    std::wstring target, tip;
  };
  bool OverLink(int x, int y, int& row, int& column) const;
  void Style(int row, int column);
  bool InRange(int row, int column) const;
  std::map<std::pair<int, int>, Link> links_;
  std::set<std::pair<int, int>> marks_;
  int lastRow_ = 0, lastColumn_ = 0;
  bool lastOver_ = false;
};
