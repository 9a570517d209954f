#pragma once
// The mail queue (node 43): the messages waiting in the server's outgoing queue, with
// delete, empty, download, delivery detail and retry-now, and the auto refresh of timer 1.
// "Delivery Detail" lists the recipients of one queued message.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"
#include "platform/ui/Wnd.h"

// Cell texts the queue and its detail share.
std::wstring QueueTimeText(std::int64_t seconds);     // empty for 0, else DateTimeFormat
std::wstring QueueStatusText(std::int32_t status);    // the queue's status numbers
std::wstring RecipientStateText(std::int32_t state);  // the detail's recipient states
// The name a download suggests: the Queue ID as a plain file name, with ".eml".
std::wstring QueueDownloadName(const std::wstring& mailId);
// Case-insensitive order of two texts, folding in place: <0, 0, >0.
int CompareNoCaseInPlace(const std::wstring& a, const std::wstring& b);

// Case folding for the lists' text keys: ASCII inline, the library beyond it.
inline wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
  return wchar_t(std::towlower(wint_t(c)));
}

// Puts the rows in the order of the row numbers, moving each row once.
template <class R>
void ApplyOrder(std::vector<R>& rows, const std::vector<std::uint32_t>& order) {
  std::vector<R> sorted;
  sorted.reserve(rows.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}

// Sorts the rows by a text without regard to case: every key is folded once into one buffer,
// so a comparison reads two runs of that buffer and allocates nothing.
template <class R, class Text>
void SortByFoldedText(std::vector<R>& rows, Text text, bool ascending) {
  struct Key {
    std::size_t offset;
    std::uint32_t length, index;
  };
  std::size_t total = 0;
  for (const R& r : rows) total += text(r).size();
  std::vector<wchar_t> folded;
  folded.reserve(total);
  std::vector<Key> keys(rows.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const std::wstring& t = text(rows[i]);
    keys[i] = {folded.size(), std::uint32_t(t.size()), i};
    for (wchar_t c : t) folded.push_back(FoldCase(c));
  }
  const wchar_t* base = folded.data();
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    const std::uint32_t n = std::min(a.length, b.length);
    int c = n ? std::wmemcmp(base + a.offset, base + b.offset, n) : 0;
    if (c == 0) c = a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
    return ascending ? c < 0 : c > 0;
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
  ApplyOrder(rows, order);
}

// Sorts the rows by a number.
template <class R, class Number>
void SortByNumber(std::vector<R>& rows, Number number, bool ascending) {
  std::vector<std::pair<std::int64_t, std::uint32_t>> keys(rows.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) keys[i] = {std::int64_t(number(rows[i])), i};
  std::sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : a.first > b.first;
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].second;
  ApplyOrder(rows, order);
}

// Sorts the rows by less: row numbers are sorted, then each row moves once.
template <class R, class Less>
void SortByIndex(std::vector<R>& rows, Less less) {
  std::vector<std::uint32_t> order(rows.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return less(rows[a], rows[b]); });
  ApplyOrder(rows, order);
}

// True when a goes before b under the sort choice (columns 0 and 1 both by Queue ID).
bool CompareQueueRecords(const MailQueueRecord& a, const MailQueueRecord& b,
                         const ListSortState& s);

class CMailQueueView : public CRecordListView<MailQueueRecord> {
 public:
  CMailQueueView();
  bool Refresh() override;
  void OnEmpty();
  void OnDownload();
  void OnDetail();
  void OnSend();
  void OnAutoRefresh();
  void OnRefresh() { Refresh(); }
  void OnListDblClk() {
    if (!m_list.GetSelectedRows().empty()) OnDetail();
  }
  void OnInitialUpdate() override;
  void SortRecords() { SortAndShow(); }
  const std::vector<MailQueueRecord>& Records() const { return m_shown; }
  static ListSortState& SortState();

 protected:
  int ReadList(std::string& result, std::vector<MailQueueRecord>& rows) override;
  std::wstring Cell(const MailQueueRecord& r, int column) const override;
  const std::wstring& KeyOf(const MailQueueRecord& r) const override { return r.mailid; }
  const std::wstring& DomainOf(const MailQueueRecord& r) const override { return r.mailid; }
  void SortRows(std::vector<MailQueueRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const MailQueueRecord& a, const MailQueueRecord& b) const override {
    return a.mailid == b.mailid;
  }
  RowDelete DeleteRow(const MailQueueRecord& r) override;
  void OnModify() override { OnDetail(); }
  void AfterDeleteWalk(bool failed) override;
  bool RangeFiltered() const override { return false; }
  bool KeepRowsOnFailure() const override { return false; }

 private:
  // The one selected row's record, or null (none, several, or a row without a record).
  const MailQueueRecord* SingleSelected(bool& selectedOne) const;
  bool m_overfull = false;     // the load in progress found the queue overfull
  bool m_wasOverfull = false;  // the last load did
};

class CMailQueueDetailDlg : public CDialog {
 public:
  explicit CMailQueueDetailDlg(std::vector<MailRecipientRecord> recipients);
  void InitColumns();
  void FillList();
  CListCtrl& List() { return m_list; }

 protected:
  bool OnInitDialog() override;

 private:
  CListCtrl m_list;
  std::vector<MailRecipientRecord> m_recipients;
};
