#pragma once
// The mail queue (node 43): the messages waiting in the server's outgoing queue, with
// delete, empty, download, delivery detail and retry-now, and the auto refresh of timer 1.
// "Delivery Detail" lists the recipients of one queued message.
#include <cstdint>
#include <string>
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

// True when a goes before b under the sort choice (columns 0 and 1 both by Queue ID).
bool CompareQueueRecords(const MailQueueRecord& a, const MailQueueRecord& b, const ListSortState& s);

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
  void OnListDblClk() { if (!m_list.GetSelectedRows().empty()) OnDetail(); }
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
  bool m_overfull = false;      // the load in progress found the queue overfull
  bool m_wasOverfull = false;   // the last load did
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
