#pragma once
// A view that lists records of one kind in an owner-data report list: the wiring every list
// view shares. It makes the columns from a table, keeps one sort choice per kind of list for
// the whole program (with the header's arrows), offers a type-ahead that wraps, takes Delete,
// F5, Ctrl+A, Tab, Escape and Enter, asks before deleting and deletes the chosen rows one by
// one, hides rows outside a domain administrator's range, keeps the column layout when the
// view has a settings name, and keeps its rows when a refresh fails.
//
// A derived view gives its list request, the text of a cell, the type-ahead key, the sort
// order and the row's domain (for the range); a list that deletes gives the request for one
// row (DeleteRow), a read-only one none. The buttons it names are disabled for a domain
// administrator.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Command.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/ListColumnPersist.h"
#include "admin/shell/NodeViews.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/Controls.h"

class CChildFrame;

// Key codes and the character message the views' keyboard shortcuts take.
enum : unsigned {
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
  kVkDelete = 0x2E,
  kVkF5 = 0x74
};
enum : unsigned { kCharMessage = 0x102, kCharSelectAll = 1 };

// One sort choice per kind of list, for the whole program.
struct ListSortState {
  int column = 0;
  bool ascending = true;
};

struct ListColumn {
  int heading;  // string id
  int width;
};

// A view's list, named field by field ({.list = kCtl..., .columns = {...}, .image = ...}): the
// fields are of one type, so an order mistaken would pass unseen.
struct RecordListLayout {
  int list = 0;  // the report list's control id
  std::vector<ListColumn> columns;
  int image = -1;  // the cell of the node strip every row shows (a node's own: its index)
  std::wstring settingsName;  // where the column layout is kept; empty: not kept
  // Buttons a domain administrator may not use: disabled after each refresh for one.
  std::vector<int> superOnly;
  bool enterModifies = false;  // Enter and a double click open the row (OnModify)
  // The Delete key runs OnDelete, which asks and then deletes the chosen rows by DeleteRow.
  // A read-only list sets it false and gives no DeleteRow.
  bool deleteKey = true;
};

// What deleting one row did: removed, refused (the view said why; the others go on), or
// refused in a way that stops the rest.
enum class RowDelete { Deleted, Failed, Stop };

// Helpers the views share (RecordListView.cpp).
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);
bool InNameList(const std::vector<std::wstring>& names, const std::wstring& name);
// The string of that id with its "%s" replaced by the text.
std::wstring StringWith(int stringId, const std::wstring& text);
// The first row from start on, wrapping once, whose key begins with text; -1 for none.
int FindRowByPrefix(int rows, int start, const std::wstring& text,
                    const std::function<const std::wstring&(int)>& key);
// A list request that failed: the refusal's text or "no response"; true when it did fail. A
// reply that held bytes that cannot be shown is said after the rows it did give (a warning),
// or in place of "no response" when it gave none.
bool ReportListFailure(int rc, const std::string& result);
// The warning about bytes that cannot be shown, when the last list read left anything out for
// them or could not be read for them (the notice is taken); rc is that read's outcome. true
// when it was shown.
bool ReportUnshowableBytes(int rc);
// A reply a view reads itself (a settings document, an information or statistics reply),
// prepared as the list readers prepare theirs (PrepareListReply) and checked: false after its
// message ("no response" for none, the refusal's text, or the warning message for one that
// cannot be read for its NULs, which then counts as left out whole). left receives what was
// taken out for NUL bytes, for ReportLeftOut once the view shows the rest.
bool PrepareViewReply(std::string& reply, UnshowableBytes& left,
                      int message = kStrReplyUnshowable);
// The same for a reply whose state was checked and accepted already (the check reads past
// NULs as the preparation does, so it would find the same): only the preparation.
bool PrepareAcceptedReply(std::string& reply, UnshowableBytes& left,
                          int message = kStrReplyUnshowable);
// The warning after a read that left something out: message is the lists' kStrReplyUnshowable
// or the settings views' kStrSettingsUnshowable. true when it was shown.
bool ReportLeftOut(const UnshowableBytes& left, int message = kStrReplyUnshowable);
// A request's reply as a view reports it: the refusal's text, or "no response" for none or an
// unreadable one; true when the reply can be used (a success, or one without a result).
bool ReplyAccepted(const std::string& reply);
// The same for a reply already checked: its state and, for a refusal, its result text.
bool ReplyAccepted(ReplyState state, const std::string& result);
// A read before a change: true when the record came whole; otherwise "no response", the
// refusal's text or, for a record a NUL took a field of (the notice is taken), the warning
// that nothing is written back has been shown.
bool RecordReadForChange(ReadOutcome outcome, const std::string& result);
// A change's outcome as the list views report it: the refusal's text or "no response";
// true for a success (the view reads its list again).
bool ChangeAccepted(TextOutcome outcome, const std::string& result);
// The child frame of the view, or the active one.
CChildFrame* FrameForView(const CWnd* view);
// The administrator type and range of the view's connection; false without a frame.
bool ReadAdminRange(const CWnd* view, int& adminType, std::vector<std::wstring>& range);
// The key presses of a view's search edit go to translate (with the edit's id as the focus):
// Ctrl+A and Tab as the characters they type, so that they also reach the list; the view's
// other keys are left alone.
void FilterSearchEditKeys(CWnd& view, int searchEdit,
                          std::function<bool(const MSG& msg, int focus)> translate);

template <class R>
class CRecordListView : public CFormView {
 public:
  virtual bool Refresh() {
    ReadAdminRange(this, m_adminType, m_managed);
    BeforeRefresh();
    std::vector<R> rows;
    std::string result;
    if (ReportListFailure(ReadList(result, rows), result)) {
      if (!KeepRowsOnFailure()) {
        m_all.clear();
        m_shown.clear();
        SortAndShow();
      }
      return false;
    }
    if (!RangeFiltered()) {
      // every row is shown: the records are held once
      m_all.clear();
      m_shown = std::move(rows);
      for (const R& r : m_shown) Loaded(r);
    } else {
      m_all = std::move(rows);
      m_shown.clear();
      for (const R& r : m_all) {
        Loaded(r);
        if (!IsDomainAdmin() || InNameList(m_managed, DomainOf(r))) m_shown.push_back(r);
      }
    }
    SortAndShow();
    AfterChange();
    if (IsDomainAdmin())
      for (int id : m_layout.superOnly) EnableItem(id, false);
    return true;
  }

  void OnInitialUpdate() override {
    for (size_t i = 0; i < m_layout.columns.size(); ++i)
      m_list.InsertColumn(int(i), LoadStringRes(m_layout.columns[i].heading), LVCFMT_LEFT,
                          m_layout.columns[i].width);
    m_list.SetOwnerData([this](int r, int c) { return OnGetDispInfo(r, c); });
    m_list.SetImageStrip(kNodeStrip);
    m_list.SetOwnerImage([img = m_layout.image](int) { return img; });
    m_list.OnColumnClick([this](int c) { OnColumnClick(c); });
    if (m_layout.enterModifies) m_list.OnDblClick([this](int) { OnModify(); });
    // Delete and F5 are taken in PreTranslateMessage already; the notification sees the rest
    m_list.OnKeyMessage([this](const MSG& m) { return PreTranslateMessage(m); });
    m_list.OnKeyDown([this](int key) { OnListKeyDown(unsigned(key)); });
    m_list.OnFindItem([this](int start, const std::wstring& t) { return OnFindItem(start, t); });
    if (!m_layout.settingsName.empty()) {
      m_list.PreSubclassWindow();
      m_list.AttachConfig(std::make_unique<PersistViewConfigWinApp>(m_layout.settingsName));
      // a moved or resized column is kept, with the "Customize" profile
      m_list.OnLayoutChanged([this] { m_list.SaveLayout(true); });
    }
    UpdateSortArrows();
  }

  // The list's text of a cell (empty outside the rows).
  std::wstring OnGetDispInfo(int row, int column) const {
    if (row < 0 || row >= int(m_shown.size())) return L"";
    return Cell(m_shown[size_t(row)], column);
  }
  // Type-ahead: the first row from start on, wrapping once, whose key begins with text.
  int OnFindItem(int start, const std::wstring& text) const {
    return FindRowByPrefix(int(m_shown.size()), start, text, [this](int i) -> const std::wstring& {
      return KeyOf(m_shown[size_t(i)]);
    });
  }
  void OnColumnClick(int column) {
    ListSortState& s = SortChoice();
    if (column == s.column)
      s.ascending = !s.ascending;
    else
      s = {column, true};
    SortAndShow();
  }
  void OnListKeyDown(unsigned key) {
    if (key == kVkDelete) {
      if (m_layout.deleteKey) OnDelete();
    } else if (key == kVkF5)
      Refresh();
  }
  bool PreTranslateMessage(const MSG& msg) {
    if (msg.message == WM_KEYDOWN) {
      if (msg.wParam == kVkEscape) return true;
      if (msg.wParam == kVkReturn) {
        if (!m_layout.enterModifies) return true;
        if (!m_list.HasFocus()) return false;
        OnModify();
        return true;
      }
      if (msg.wParam == kVkDelete || msg.wParam == kVkF5) {
        OnListKeyDown(msg.wParam);
        return true;
      }
    } else if (msg.message == kCharMessage) {
      if (msg.wParam == kCharSelectAll)
        m_list.SelectAll();
      else if (msg.wParam == kVkTab)
        m_list.ClearSelection();
    }
    return false;
  }

  // Deletes the rows chosen when the command started, after the administrator agreed, last
  // row first; a row whose request failed stays (the view has said why) and the others go
  // on, unless it stops. The deleted rows leave the list in one pass.
  virtual void OnDelete() {
    if (RefuseDomainAdmin()) return;
    std::vector<int> rows = m_list.GetSelectedRows();
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end());
    if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    bool failed = false;
    std::vector<char> gone(m_shown.size(), 0);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (*it < 0 || *it >= int(m_shown.size())) {
        failed = true;  // a row without a record
        continue;
      }
      const R& row = m_shown[size_t(*it)];
      RowDelete d = DeleteRow(row);
      if (d == RowDelete::Stop) break;
      if (d == RowDelete::Deleted) {
        gone[size_t(*it)] = 1;
        if (!m_all.empty()) RemoveFromAll(row);
      } else {
        failed = true;
      }
    }
    size_t kept = 0;
    for (size_t k = 0; k < m_shown.size(); ++k)
      if (!gone[k]) {
        if (kept != k) m_shown[kept] = std::move(m_shown[k]);
        ++kept;
      }
    m_shown.resize(kept);
    AfterDeleteWalk(failed);
    SortAndShow();
    AfterChange();
  }

  CListCtrl_Column_Persist& List() { return m_list; }
  const std::vector<R>& ShownRows() const { return m_shown; }

 protected:
  CRecordListView(int form, RecordListLayout layout)
      : CFormView(form), m_layout(std::move(layout)), m_list(*this, m_layout.list) {}
  // The list may outlive the view by an event: it must not ask a gone view for cells.
  ~CRecordListView() override {
    if (m_list.IsValid()) m_list.SetOwnerData(nullptr);
  }

  // ---- what each view gives ----
  virtual int ReadList(std::string& result, std::vector<R>& rows) = 0;
  virtual std::wstring Cell(const R& row, int column) const = 0;
  virtual const std::wstring& KeyOf(const R& row) const = 0;     // type-ahead
  virtual const std::wstring& DomainOf(const R& row) const = 0;  // the range filter
  virtual void SortRows(std::vector<R>& rows, const ListSortState& sort) const = 0;
  virtual ListSortState& SortChoice() const = 0;
  virtual bool SameRow(const R& a, const R& b) const = 0;
  // The request deleting one row, for OnDelete. A read-only list (deleteKey false, no Delete
  // button) gives none and is never asked.
  virtual RowDelete DeleteRow(const R&) { return RowDelete::Stop; }
  virtual void OnModify() {}
  // Hooks: before the list request, for each row read, after the rows changed.
  virtual void BeforeRefresh() {}
  virtual void Loaded(const R&) {}
  virtual void AfterChange() {}
  // After Delete's walk, before the rows are shown again: failed when a chosen row had no
  // record or was not deleted.
  virtual void AfterDeleteWalk(bool /*failed*/) {}
  // false: every row is shown (no administrator range), and the rows are held once, in
  // ShownRows only.
  virtual bool RangeFiltered() const { return true; }
  // false: a failed refresh leaves no rows, so no row stands without a record.
  virtual bool KeepRowsOnFailure() const { return true; }

  // ---- what the base offers ----
  void SortAndShow() {
    SortRows(m_shown, SortChoice());
    m_list.SetItemCount(int(m_shown.size()));
    m_list.ClearSelection();
    UpdateSortArrows();
  }
  void UpdateSortArrows() {
    const ListSortState& s = SortChoice();
    m_list.SetSortArrow(s.column, s.ascending ? 1 : 0);
  }
  bool IsDomainAdmin() const { return m_adminType == kDomainAdmin; }
  // The "insufficient rights" message for a domain administrator; true when refused.
  bool RefuseDomainAdmin() {
    if (!IsDomainAdmin()) return false;
    ErrorBox(kStrNoRights);
    return true;
  }
  void AddRow(const R& row) {
    m_all.push_back(row);
    m_shown.push_back(row);
  }
  // Puts row in place of the one that SameRow matches with like.
  void ReplaceRow(const R& like, const R& row) {
    for (auto* v : {&m_all, &m_shown}) {
      auto it = std::find_if(v->begin(), v->end(), [&](const R& x) { return SameRow(x, like); });
      if (it != v->end()) *it = row;
    }
  }
  void RemoveFromAll(const R& row) {
    auto it = std::find_if(m_all.begin(), m_all.end(), [&](const R& x) { return SameRow(x, row); });
    if (it != m_all.end()) m_all.erase(it);
  }
  CChildFrame* Frame() const { return FrameForView(this); }

  // The one chosen row; null when none or several are chosen.
  const R* ChosenRow() const {
    const std::vector<int> rows = m_list.GetSelectedRows();
    if (rows.size() != 1 || rows[0] < 0 || rows[0] >= int(m_shown.size())) return nullptr;
    return &m_shown[size_t(rows[0])];
  }
  // A change request's outcome; a success reads the list again.
  void AfterChangeRequest(TextOutcome outcome, const std::string& result) {
    if (ChangeAccepted(outcome, result)) Refresh();
  }
  // Deletes every chosen row with one request naming their ids, after the administrator
  // agreed; the list is read again after a success.
  template <class Id>
  void DeleteChosenInOneRequest(
      Id R::*id, const std::function<TextOutcome(std::string&, const std::vector<Id>&)>& send) {
    std::vector<int> rows = m_list.GetSelectedRows();
    if (rows.empty()) return;
    if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    std::sort(rows.begin(), rows.end());
    std::vector<Id> ids;
    for (int r : rows)
      if (r >= 0 && r < int(m_shown.size())) ids.push_back(m_shown[size_t(r)].*id);
    std::string result;
    AfterChangeRequest(send(result, ids), result);
  }

  RecordListLayout m_layout;
  CListCtrl_Column_Persist m_list;
  std::vector<R> m_all, m_shown;
  int m_adminType = 0;
  std::vector<std::wstring> m_managed;
};
