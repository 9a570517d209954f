/*
 * Shows the server's mail filter rules in a sortable list and sends the user's changes as
 * requests. ReadList keeps the reply's text in m_pending while the rows are parsed, Refresh moves
 * it to m_reply once the base class has succeeded, and OnExport writes the rule file from it. Add,
 * modify and delete let ChangeSucceeded judge the answer and then read the list again, while
 * import sends its rules without judging the answers. MoveSelected reads nothing again: it swaps
 * two order numbers in m_shown and sorts. The sort choice is one static object, which also decides
 * whether the move buttons work.
 */
#include "admin/antispam/MailFilterView.h"

#include <algorithm>

#include "admin/antispam/FilterCombineText.h"
#include "admin/antispam/FilterRuleDlg.h"
#include "admin/antispam/MailFilterFile.h"
#include "admin/antispam/MailFilterIds.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

// The largest signed 32-bit value. OnAdd proposes the last shown number plus one only below it, so
// 2147483646 still gives 2147483647, and 2147483647 gives no proposal.
constexpr std::uint32_t kLastPresetOrder = 2147483647;

// Folds only A to Z, so the result does not depend on the locale. When one text begins the other,
// the shorter goes first: "To" and "to" give 0, "to" and "Total" give -1.
int CompareAsciiNoCase(const std::wstring& a, const std::wstring& b) {
  auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool StartsWithAsciiNoCase(const std::wstring& text, const std::wstring& prefix) {
  // The length test comes first because a text shorter than the prefix can't match. An empty
  // prefix matches every text.
  return text.size() >= prefix.size() &&
         CompareAsciiNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::wstring Text(int id) { return LoadStringRes(id); }

// The file as text mode reads it: CR LF reads as LF.
std::string CrLfAsLf(const std::string& bytes) {
  // Drops a CR only when an LF follows at once; a CR standing alone or ending the file stays.
  // "a\r\nb\rc" becomes "a\nb\rc".
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  return text;
}

}  // namespace

bool CompareFilterRules(const FilterRuleEntry& a, const FilterRuleEntry& b,
                        const ListSortState& sort) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  int c;
  switch (sort.column) {
    case 1: c = CompareUtf8(a.name, b.name); break;
    case 2: c = CompareAsciiNoCase(a.field, b.field); break;
    case 3: c = CompareAsciiNoCase(a.type, b.type); break;
    case 4: c = a.content.compare(b.content); break;
    case 5: c = cmp(a.enable, b.enable); break;
    case 6: c = cmp(a.continueNext, b.continueNext); break;
    default: c = cmp(a.orderno, b.orderno);
  }
  // Equal rows give false in both directions, as std::stable_sort requires. Returning !(c < 0) for
  // descending would break that.
  return sort.ascending ? c < 0 : c > 0;
}

std::wstring FilterRuleCell(const FilterRuleEntry& r, int column) {
  const std::string field = WideToUtf8(r.field);
  switch (column) {
    case 0: return std::to_wstring(r.orderno);
    case 1: return r.name;
    case 2: return FilterFieldText(field, Text);
    case 3: return FilterMatchText(WideToUtf8(r.type), Text);
    case 4:
      // A combination rule packs its conditions into content, so the cell shows a description
      // built from them instead of the raw text.
      return IsCombinationField(field) ? CombinationDescription(r.content, Text)
                                       : Utf8ToWide(r.content);
    // Only the value 1 reads as enabled; any other number shows the disabled text. The continue
    // column below works the same way.
    case 5: return Text(r.enable == 1 ? kStrRuleEnabled : kStrRuleDisabled);
    case 6: return Text(r.continueNext == 1 ? kStrRuleContinue : kStrRuleBreak);
    default: return L"";
  }
}

ListSortState& CFilterView::SortState() {
  // Lives until the program ends and is shared by all views of this class, so a reopened list
  // comes back in the order last chosen.
  static ListSortState state;
  return state;
}

// The position of a column here is the number that CompareFilterRules and FilterRuleCell switch
// on, 0 for the order number up to 6 for continue. Moving or inserting a column means changing
// both of them too.
CFilterView::CFilterView()
    : CRecordListView(kFormMailFilter, {.list = kCtlFilterList,
                                        .columns = {{kStrColOrderNo, 80},
                                                    {kStrColRuleName, 150},
                                                    {kStrColField, 120},
                                                    {kStrColMatching, 150},
                                                    {kStrColFilterContent, 400},
                                                    {kStrColFilterStatus, 60},
                                                    {kStrColContinue, 80}},
                                        .image = kImageMailFilter,
                                        .enterModifies = true}) {
  OnCommand(kCtlFilterAdd, [this] { OnAdd(); });
  OnCommand(kCtlFilterModify, [this] { OnModify(); });
  OnCommand(kCtlFilterDelete, [this] { OnDelete(); });
  OnCommand(kCtlFilterUp, [this] { OnUp(); });
  OnCommand(kCtlFilterDown, [this] { OnDown(); });
  OnCommand(kCtlFilterImport, [this] { OnImport(); });
  OnCommand(kCtlFilterExport, [this] { OnExport(); });
  OnCommand(kCtlFilterRefresh, [this] { Refresh(); });
}

void CFilterView::OnInitialUpdate() {
  CRecordListView::OnInitialUpdate();
  m_list.OnColumnClick([this](int c) {
    OnColumnClick(c);
    UpdateMoveButtons();
  });
  m_list.OnFindItem([this](int start, const std::wstring& text) { return OnFindItem(start, text); });
  // Needed at the start as well as on clicks, because the static sort choice may still hold
  // another column from an earlier view.
  UpdateMoveButtons();
}

int CFilterView::OnFindItem(int start, const std::wstring& text) const {
  const int n = int(m_shown.size());
  if (n == 0) return -1;
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    // The remainder makes the search wrap: with 5 rows and start 3 it looks at 3, 4, 0, 1, 2. A
    // start outside the list was set to 0 above, so the index stays in range.
    const int i = (start + k) % n;
    if (StartsWithAsciiNoCase(m_shown[size_t(i)].name, text)) return i;
  }
  return -1;
}

void CFilterView::UpdateMoveButtons() {
  // the order numbers are only neighbours while the list is in their order
  const bool byOrder = SortState().column == 0;
  EnableItem(kCtlFilterUp, byOrder);
  EnableItem(kCtlFilterDown, byOrder);
}

int CFilterView::ReadList(std::string& result, std::vector<FilterRuleEntry>& rows) {
  m_pending.clear();
  return GetFilterRules(result, rows, m_pending);
}

bool CFilterView::Refresh() {
  if (!CRecordListView::Refresh()) return false;
  // Reached only after a successful refresh. After a failed one m_reply keeps the former reply, so
  // a later export still has a complete text to write.
  m_reply = std::move(m_pending);
  return true;
}

void CFilterView::SortRows(std::vector<FilterRuleEntry>& rows, const ListSortState& s) const {
  // Stable, so rows with equal keys, such as the same field, keep the order they had before.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const FilterRuleEntry& a, const FilterRuleEntry& b) {
                     return CompareFilterRules(a, b, s);
                   });
}

bool CFilterView::ChangeSucceeded(int operation, const std::wstring& body,
                                  bool noResultRefreshes) {
  std::string result;
  switch (SendFilterRequest(operation, body, result)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: ErrorBox(kStrNoResponse); return false;
    case ReplyState::Refused: ShowResultMessage(result); return false;
    // An answer without a result is settled by the caller: OnAdd passes true and reads the list
    // again, modify and delete pass false and leave it alone. No message is shown for it.
    case ReplyState::NoResult: return noResultRefreshes;
    case ReplyState::Success: return true;
  }
  return false;
}

void CFilterView::OnAdd() {
  CFilterAddDlg dlg(this);
  if (!m_shown.empty() && m_shown.back().orderno < kLastPresetOrder)
    dlg.SetOrderNumber(std::to_wstring(m_shown.back().orderno + 1));
  if (dlg.DoModal() != IDOK) return;
  if (ChangeSucceeded(kFilterAdd, dlg.GetRequestBody(), true)) Refresh();
}

void CFilterView::OnModify() {
  const FilterRuleEntry* row = ChosenRow();
  if (!row) return;
  // The id is copied out first, so nothing below depends on the row pointer while the request and
  // the dialog run.
  const std::uint32_t id = row->filterid;
  std::string result, reply;
  // The dialog is filled from the rule as the server holds it now, not from the list row, which
  // may be older.
  if (!ReplyAccepted(SendFilterRequest(kFilterRead, FilterIdElement(id), result, &reply), result))
    return;
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply));
  CFilterEditDlg dlg(this);
  CopyMarkup(dlg.RuleDocument, doc);
  dlg.SetRuleNumber(id);
  if (dlg.DoModal() != IDOK) return;
  if (ChangeSucceeded(kFilterModify, dlg.GetRequestBody(), false)) Refresh();
}

void CFilterView::OnDelete() {
  std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.empty()) return;
  if (AfxMessageBox(kStrConfirmDelete, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // All chosen rules go out as one request, their id elements joined in row order whatever order
  // the selection came in.
  std::sort(rows.begin(), rows.end());
  std::wstring body;
  for (int r : rows)
    if (r >= 0 && r < int(m_shown.size())) body += FilterIdElement(m_shown[size_t(r)].filterid);
  if (ChangeSucceeded(kFilterDelete, body, false)) Refresh();
}

void CFilterView::MoveSelected(int step) {
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (rows.size() != 1) return;
  const int s = rows[0], n = s + step;
  // Stops at both ends of the list: moving row 0 up gives n = -1, which is refused here before
  // anything is sent.
  if (s < 0 || s >= int(m_shown.size()) || n < 0 || n >= int(m_shown.size())) return;
  FilterRuleEntry& a = m_shown[size_t(s)];
  FilterRuleEntry& b = m_shown[size_t(n)];
  std::string result;
  if (SendFilterRequest(kFilterOrder, FilterOrderBody(a.filterid, a.orderno, b.filterid, b.orderno),
                        result) != ReplyState::Success)
    return;
  // Done only after the server agreed, so the list and the server hold the same numbers. If rows 1
  // and 2 have the numbers 10 and 20, moving row 2 up leaves it with 10 and its neighbour with 20,
  // and sorting then puts it at n.
  std::swap(a.orderno, b.orderno);
  SortAndShow();
  m_list.SelectRow(n);
  m_list.EnsureVisible(n);
}

void CFilterView::OnImport() {
  auto path = AskOpenFileName(L"", Text(kStrFilterFileTypes));
  if (!path) return;
  std::string bytes;  // a file that cannot be opened adds nothing
  if (ReadImportText(*path, bytes) == ImportRead::kNotText) {
    ShowNotTextFile(*path);
    return;
  }
  {
    // The inner block ends the wait cursor before the list is refreshed. Each rule in the file is
    // an add request of its own, so one that is refused doesn't stop those after it.
    CWaitCursor wait;
    for (const std::wstring& body : FilterFileBodies(CrLfAsLf(bytes))) {
      std::string ignored;
      SendFilterRequest(kFilterAdd, body, ignored);  // the refreshed list shows what came of it
    }
  }
  Refresh();
}

void CFilterView::OnExport() {
  auto path = AskSaveFileName(L"", Text(kStrFilterFileTypes), L"filter.txt");
  if (!path) return;
  bool ok = false;
  {
    CWaitCursor wait;
    // Written from the server's reply rather than from m_shown, so the sort order on screen has no
    // effect on the file. The wait cursor is gone before the message box opens.
    ok = WriteFileReplacing(*path, FilterFileText(m_reply), FileAccess::Shared);
  }
  if (ok)
    AfxMessageBox(kStrFilterExportDone, MB_OK | MB_ICONINFORMATION);
  else
    AfxMessageBox(kStrFilterExportFailed, MB_OK | MB_ICONWARNING);
}
