// Per-mailbox statistics without windows: the 19 columns of the list (13713 records), their
// order, the CSV export, the detail request (13718) and the three record kinds of the detail
// sheet read from its reply.
#pragma once

#include "admin/connection/Records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One list column: header string, width, cell text and (for columns 1-18) the unsigned key.
struct MailboxStatColumn {
  int headerId;
  int width;
  std::function<std::wstring(const DomainStatRecord&)> cell;
  std::function<uint64_t(const DomainStatRecord&)> key;  // empty: the name, ignoring case
};
const std::vector<MailboxStatColumn>& MailboxStatColumns();

// a before b in the column's order; any column out of range orders by name.
bool MailboxStatBefore(const DomainStatRecord& a, const DomainStatRecord& b, int column,
                       bool ascending);
void SortMailboxStats(std::vector<DomainStatRecord>& records, int column, bool ascending);

// The first row from start on (row 0 when start lies outside), wrapping once, whose name
// begins with text ignoring case; -1 for none.
int FindMailboxStat(const std::vector<DomainStatRecord>& records, int start,
                    const std::wstring& text);

// The export file: UTF-8 byte-order mark, the header line, then one line per record,
// "name@domain" and the cells of columns 1-18 as the list shows them, CRLF endings. A field
// holding a comma, a double quote, CR or LF is quoted with its quotes doubled.
std::string MailboxStatCsv(const std::vector<DomainStatRecord>& records, const std::wstring& domain,
                           const std::vector<std::wstring>& headers);
// "domain-start-userstat.csv" when start and end are equal, else "domain-start-end-...";
// path separators and control characters become "_" so the name stays a plain file name.
std::wstring MailboxStatFileName(const std::wstring& domain, const std::wstring& start,
                                 const std::wstring& end);

// The 13718 request for one row: the name, "@" and the record's domain when it has one.
std::wstring MailboxDetailRequest(const DomainStatRecord& record, const std::wstring& start,
                                  const std::wstring& end);

// What the view does with a 13718 reply before the sheet opens.
enum class MailboxDetailReply {
  Open,     // a "protocol" reply that was not refused
  NoReply,  // empty, cut short or without "protocol": "The server has not response."
  Refused,  // the result text goes to ShowResultMessage
};
MailboxDetailReply CheckMailboxDetailReply(const std::string& reply, std::string& resultText);

// Sheet records. Numbers read by ReadDecimal32 and ReadDecimal64 (shared/util/Decimal.h).
struct VisitRecord {
  int64_t time = 0;
  std::wstring clientIp, type, result;
};
struct SentMailRecord {
  int64_t time = 0;
  std::wstring clientIp, recipients;
  uint32_t local = 0, remote = 0, size = 0;
  std::wstring queueId;
};
struct ReceivedMailRecord {
  int64_t time = 0;
  std::wstring clientIp, sender;
  uint32_t remote = 0, size = 0;
  std::wstring queueId, folder, storeId;
};


// The items of "protocol"/"visit", "send" or "recv"; empty when the container is missing.
// Tags match exactly; the folder is IMAP modified UTF-7.
std::vector<VisitRecord> ReadVisitRecords(const std::string& reply);
std::vector<SentMailRecord> ReadSentMailRecords(const std::string& reply);
std::vector<ReceivedMailRecord> ReadReceivedMailRecords(const std::string& reply);

// The pages' columns: header, width, cell and order (ties of text columns ignore case).
template <class R>
struct DetailColumn {
  int headerId;
  int width;
  std::function<std::wstring(const R&)> cell;
  std::function<int(const R&, const R&)> compare;  // <0, 0, >0
};
const std::vector<DetailColumn<VisitRecord>>& VisitColumns();
const std::vector<DetailColumn<SentMailRecord>>& SentMailColumns();
const std::vector<DetailColumn<ReceivedMailRecord>>& ReceivedMailColumns();

// Sorts by the column (a column out of range orders by time).
template <class R>
void SortDetailRecords(std::vector<R>& records, const std::vector<DetailColumn<R>>& columns,
                       int column, bool ascending) {
  const auto& by = columns[column >= 0 && size_t(column) < columns.size() ? size_t(column) : 0];
  std::sort(records.begin(), records.end(), [&](const R& a, const R& b) {
    int c = by.compare(a, b);
    return ascending ? c < 0 : c > 0;
  });
}
