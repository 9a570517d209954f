#pragma once
// The live sessions (node 48): the connections the server reports open, with their service,
// remote address and times; one may be cut. The Webmail box switches webmail sessions into
// the list; the auto refresh runs on timer 1 like the mail queue's.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/connection/Records.h"
#include "admin/shell/RecordListView.h"

// Cell texts.
std::wstring ServiceDisplayName(const std::wstring& service);  // empty for an unknown one
std::wstring RemoteText(const std::wstring& ip, std::int32_t port);
std::wstring KeepTimeText(std::int32_t seconds);  // "%u:%u:%u"
// Time and Recent activity time: the first non-zero of the times, else now.
std::wstring SessionTimeText(std::int64_t first, std::int64_t second = 0);

bool CompareSessionRecords(const SessionRecord& a, const SessionRecord& b, const ListSortState& s);
// The 13811 request cutting that session: service as received, the IP alone, the uid.
std::wstring DisconnectRequest(const SessionRecord& r);

class CActiveConnectView : public CRecordListView<SessionRecord> {
 public:
  CActiveConnectView();
  bool Refresh() override;
  void OnRefresh() { Refresh(); }
  void OnAutoRefresh();
  void OnDisconnect();
  void OnInitialUpdate() override;
  void SortRecords() { SortAndShow(); }
  const std::vector<SessionRecord>& Records() const { return m_shown; }
  static ListSortState& SortState();

  bool m_webmail = false;
  bool m_autoRefresh = true;

 protected:
  int ReadList(std::string& result, std::vector<SessionRecord>& rows) override;
  std::wstring Cell(const SessionRecord& r, int column) const override;
  const std::wstring& KeyOf(const SessionRecord& r) const override { return r.ip; }
  const std::wstring& DomainOf(const SessionRecord& r) const override { return r.ip; }
  void SortRows(std::vector<SessionRecord>& rows, const ListSortState& s) const override;
  ListSortState& SortChoice() const override { return SortState(); }
  bool SameRow(const SessionRecord& a, const SessionRecord& b) const override {
    return a.uid == b.uid && a.service == b.service;
  }
  bool RangeFiltered() const override { return false; }
  bool KeepRowsOnFailure() const override { return false; }
};
