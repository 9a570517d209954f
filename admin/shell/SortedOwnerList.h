#pragma once
// A sorted owner-data list for dialogs and pages: the rows are a vector of records, drawn by
// the report list on demand through a cell callback. The sort choice (column and direction)
// belongs to the kind of list and lives for the whole run, so every opening of the same
// dialog starts where the last one left off. Sorting is stable: rows with equal keys keep
// the order the server sent them in.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "admin/shell/RecordListView.h"
#include "admin/shell/SortClass.h"
#include "platform/ui/Controls.h"

// The header's sort marks: two 9 x 5 arrows, descending at 0 and ascending at 1.
inline constexpr int kSortMarkStrip = 237;
void RegisterSortMarks();

// A moment (seconds since 1970 UTC) in local time by DateTimeFormat, at most 128 characters;
// empty when it cannot be shown (before 1970 or beyond the calendar).
std::wstring LocalTimeText(std::int64_t seconds);

// The outcome of an owner list's request: true when read or accepted; otherwise the
// refusal's text or "no response" has been shown.
bool OwnerListRead(ListOutcome rc, const std::string& error);
bool OwnerListChanged(TextOutcome rc, const std::string& error);

template <class R>
class CSortedOwnerList {
 public:
  // less(a, b, column): a's key before b's, ascending. cell(r, column): the cell's text.
  using Less = std::function<bool(const R&, const R&, int)>;
  using Cell = std::function<std::wstring(const R&, int)>;

  CSortedOwnerList(CWnd& owner, int listId, ListSortState& sort, Less less, Cell cell)
      : m_list(owner, listId), m_sort(sort), m_less(std::move(less)), m_cell(std::move(cell)) {}
  // The list must not ask a gone owner for cells.
  ~CSortedOwnerList() { Detach(); }
  CSortedOwnerList(const CSortedOwnerList&) = delete;
  CSortedOwnerList& operator=(const CSortedOwnerList&) = delete;

  // Columns, cells on demand and the column click; once the owner's window exists.
  void Setup(const std::vector<ListColumn>& columns) {
    RegisterSortMarks();
    for (size_t i = 0; i < columns.size(); ++i)
      m_list.InsertColumn(int(i), LoadStringRes(columns[i].heading), LVCFMT_LEFT,
                          columns[i].width);
    m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
    m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
  }
  void Detach() {
    if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
  }
  // Type-ahead: rows whose key begins with the typed text (ETRN hosts); wraps once.
  void SetFindKey(std::function<const std::wstring&(const R&)> key) {
    m_key = std::move(key);
    m_list.OnFindItem([this](int start, const std::wstring& text) { return FindItem(start, text); });
  }
  // The first row from start on, wrapping once, whose key begins with text; -1 for none.
  int FindItem(int start, const std::wstring& text) const {
    if (!m_key) return -1;
    return FindRowByPrefix(int(m_rows.size()), start, text,
                           [this](int i) -> const std::wstring& { return m_key(m_rows[size_t(i)]); });
  }

  std::vector<R>& Rows() { return m_rows; }
  const std::vector<R>& Rows() const { return m_rows; }
  CListCtrl& List() { return m_list; }
  const ListSortState& Sort() const { return m_sort; }

  // Sorts by the run's choice, shows the count, clears the selection, sets the marks.
  void SortAndShow() {
    SortRows(m_rows, m_sort, m_less);
    m_list.SetItemCount(int(m_rows.size()));
    m_list.ClearSelection();
    CSortClass::ShowHeaderArrows(m_list, m_sort.column, m_sort.ascending);
  }
  // The same column again reverses; another column sorts ascending.
  void OnColumnClick(int column) {
    if (column == m_sort.column)
      m_sort.ascending = !m_sort.ascending;
    else
      m_sort = {column, true};
    SortAndShow();
  }
  std::wstring OnGetDispInfo(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size())) return L"";
    return m_cell(m_rows[size_t(row)], column);
  }
  // Selected rows inside the records, ascending.
  std::vector<int> SelectedRows() const {
    std::vector<int> rows = m_list.GetSelectedRows();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int r) { return r < 0 || r >= int(m_rows.size()); }),
               rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
  }
  // The rows a list request reads; false after its message.
  bool Load(const std::function<ListOutcome(std::string&, std::vector<R>&)>& read) {
    std::string error;
    return OwnerListRead(read(error, m_rows), error);
  }
  // Deletes the chosen rows once the server accepted the request send makes of them;
  // false (rows kept, the message shown) otherwise, and for none chosen.
  bool DeleteChosen(
      const std::function<TextOutcome(std::string&, const std::vector<const R*>&)>& send) {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return false;
    std::vector<const R*> chosen;
    for (int r : rows) chosen.push_back(&m_rows[size_t(r)]);
    std::string error;
    if (!OwnerListChanged(send(error, chosen), error)) return false;
    RemoveRows(rows);
    return true;
  }
  // Empties the rows once the server accepted; false after its message.
  bool Empty(const std::function<TextOutcome(std::string&)>& send) {
    std::string error;
    if (!OwnerListChanged(send(error), error)) return false;
    m_rows.clear();
    return true;
  }
  // Removes the rows at these positions (ascending, valid), in one pass.
  void RemoveRows(const std::vector<int>& rows) {
    std::vector<char> gone(m_rows.size(), 0);
    for (int r : rows) gone[size_t(r)] = 1;
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i)
      if (!gone[i]) {
        if (kept != i) m_rows[kept] = std::move(m_rows[i]);
        ++kept;
      }
    m_rows.resize(kept);
  }

  // Stable: equal keys keep their order in both directions.
  static void SortRows(std::vector<R>& rows, const ListSortState& sort, const Less& less) {
    const int c = sort.column;
    if (sort.ascending)
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const R& a, const R& b) { return less(a, b, c); });
    else
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const R& a, const R& b) { return less(b, a, c); });
  }

 private:
  CListCtrl m_list;
  ListSortState& m_sort;
  Less m_less;
  Cell m_cell;
  std::function<const std::wstring&(const R&)> m_key;
  std::vector<R> m_rows;
};
