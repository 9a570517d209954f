#include "admin/monitoring/MailboxStat.h"

#include "admin/connection/Command.h"
#include "admin/shell/RecordListView.h"
#include "admin/shell/SortedOwnerList.h"
#include "shared/codec/TextConv.h"
#include "shared/markup/XmlDB.h"
#include "shared/util/Decimal.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>
#include <limits>

namespace {

using R = DomainStatRecord;

// The record keeps the server's signed fields; the list shows and sorts their unsigned bits.
template <class T>
MailboxStatColumn Count(int header, T R::*field) {
  return {header, 80,
          [field](const R& r) { return std::to_wstring(static_cast<uint32_t>(r.*field)); },
          [field](const R& r) { return uint64_t(static_cast<uint32_t>(r.*field)); }};
}
template <class T>
MailboxStatColumn Bytes(int header, T R::*field) {
  return {header, 80,
          [field](const R& r) { return FormatByteSize(static_cast<uint64_t>(r.*field)); },
          [field](const R& r) { return static_cast<uint64_t>(r.*field); }};
}

void AppendCsvField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

int CompareText(const std::wstring& a, const std::wstring& b) { return CompareTextNoCase(a, b); }
template <class T>
int CompareNumber(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Walks "protocol"/container/"item", calling store(record, tag, data) for each child. An
// item holding a NUL (a sender from outside mail) is left out, not every item after it.
template <class Rec, class Store>
std::vector<Rec> ReadItems(const std::string& reply, const char* container, Store store) {
  std::vector<Rec> out;
  if (reply.empty()) return out;
  std::string prepared = reply;
  if (!PrepareListReply(prepared)) return out;
  CXmlDB doc;
  doc.SetDoc(std::move(prepared));
  if (doc.FindElem("protocol")) doc.IntoElem();
  if (!doc.FindElem(container)) return out;
  doc.IntoElem();
  while (doc.FindElem("item")) {
    Rec r{};
    doc.ResetChildPos();
    while (doc.FindChildElem()) store(r, doc.GetChildTagName(), doc.GetChildData());
    out.push_back(std::move(r));
  }
  return out;
}

uint32_t Read32(const std::string& text) { return static_cast<uint32_t>(ReadDecimal32(text)); }
int64_t Read64(const std::string& text) { return ReadDecimal64(text); }
std::wstring Text(const std::string& text) { return Utf8ToWide(text); }

}  // namespace

const std::vector<MailboxStatColumn>& MailboxStatColumns() {
  static const std::vector<MailboxStatColumn> columns{
      {133, 140, [](const R& r) { return r.name; }, nullptr},
      Count(144, &R::sendlocalmsgs),
      Bytes(145, &R::sendlocalbytes),
      Count(146, &R::sendremotemsgs),
      Bytes(147, &R::sendremotebytes),
      Count(148, &R::recvlocalmsgs),
      Bytes(149, &R::recvlocalbytes),
      Count(150, &R::recvremotemsgs),
      Bytes(151, &R::recvremotebytes),
      Count(134, &R::smtpsuccess),
      Count(135, &R::smtpfailed),
      Count(136, &R::pop3success),
      Count(137, &R::pop3failed),
      Count(138, &R::imap4success),
      Count(139, &R::imap4failed),
      Count(142, &R::websuccess),
      Count(143, &R::webfailed),
      Count(140, &R::ftpsuccess),
      Count(141, &R::ftpfailed),
  };
  return columns;
}

bool MailboxStatBefore(const R& a, const R& b, int column, bool ascending) {
  const auto& columns = MailboxStatColumns();
  const MailboxStatColumn* c =
      column >= 0 && size_t(column) < columns.size() ? &columns[size_t(column)] : &columns[0];
  int order;
  if (c->key) {
    uint64_t ka = c->key(a), kb = c->key(b);
    order = CompareNumber(ka, kb);
  } else {
    order = CompareText(a.name, b.name);
  }
  return ascending ? order < 0 : order > 0;
}

void SortMailboxStats(std::vector<R>& records, int column, bool ascending) {
  const auto& columns = MailboxStatColumns();
  if (column >= 1 && size_t(column) < columns.size()) {
    // A numeric column reads its key once per record rather than once per comparison.
    const auto& key = columns[size_t(column)].key;
    std::vector<std::pair<uint64_t, size_t>> keys(records.size());
    for (size_t i = 0; i < records.size(); ++i) keys[i] = {key(records[i]), i};
    std::sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
      return ascending ? a.first < b.first : a.first > b.first;
    });
    std::vector<R> sorted;
    sorted.reserve(records.size());
    for (const auto& k : keys) sorted.push_back(std::move(records[k.second]));
    records.swap(sorted);
    return;
  }
  std::sort(records.begin(), records.end(),
            [&](const R& a, const R& b) { return MailboxStatBefore(a, b, column, ascending); });
}

int FindMailboxStat(const std::vector<R>& records, int start, const std::wstring& text) {
  if (records.empty()) return -1;
  if (start < 0 || size_t(start) >= records.size()) start = 0;
  return FindRowByPrefix(int(records.size()), start, text,
                         [&](int i) -> const std::wstring& { return records[size_t(i)].name; });
}

std::string MailboxStatCsv(const std::vector<R>& records, const std::wstring& domain,
                           const std::vector<std::wstring>& headers) {
  std::string out = "\xEF\xBB\xBF";
  for (size_t i = 0; i < headers.size(); ++i) {
    if (i) out += ',';
    AppendCsvField(out, WideToUtf8(headers[i]));
  }
  out += "\r\n";
  const auto& columns = MailboxStatColumns();
  for (const R& r : records) {
    AppendCsvField(out, WideToUtf8(r.name + L"@" + domain));
    for (size_t c = 1; c < columns.size(); ++c) {
      out += ',';
      AppendCsvField(out, WideToUtf8(columns[c].cell(r)));
    }
    out += "\r\n";
  }
  return out;
}

std::wstring MailboxStatFileName(const std::wstring& domain, const std::wstring& start,
                                 const std::wstring& end) {
  std::wstring name = start == end ? domain + L"-" + start + L"-userstat.csv"
                                   : domain + L"-" + start + L"-" + end + L"-userstat.csv";
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) c = L'_';
  return name;
}

std::wstring MailboxDetailRequest(const R& record, const std::wstring& start,
                                  const std::wstring& end) {
  std::wstring mailbox = record.name;
  if (!record.domain.empty()) mailbox += L"@" + record.domain;
  return MakeCommand(137, 18,
                     ElementLine(L"userid", mailbox) + ElementLine(L"startdate", start) +
                         ElementLine(L"enddate", end));
}

MailboxDetailReply CheckMailboxDetailReply(const std::string& reply, std::string& resultText) {
  resultText.clear();
  switch (CheckRequestReply(reply, resultText)) {
    case ReplyState::NoReply:
    case ReplyState::Unusable: return MailboxDetailReply::NoReply;
    case ReplyState::Refused: return MailboxDetailReply::Refused;
    default: return MailboxDetailReply::Open;
  }
}


std::vector<VisitRecord> ReadVisitRecords(const std::string& reply) {
  return ReadItems<VisitRecord>(
      reply, "visit", [](VisitRecord& r, const std::string& tag, const std::string& data) {
        if (tag == "timestamp")
          r.time = Read64(data);
        else if (tag == "clientip")
          r.clientIp = Text(data);
        else if (tag == "type")
          r.type = Text(data);
        else if (tag == "result")
          r.result = Text(data);
      });
}

std::vector<SentMailRecord> ReadSentMailRecords(const std::string& reply) {
  return ReadItems<SentMailRecord>(
      reply, "send", [](SentMailRecord& r, const std::string& tag, const std::string& data) {
        if (tag == "timestamp")
          r.time = Read64(data);
        else if (tag == "clientip")
          r.clientIp = Text(data);
        else if (tag == "rcptto")
          r.recipients = Text(data);
        else if (tag == "local")
          r.local = Read32(data);
        else if (tag == "remote")
          r.remote = Read32(data);
        else if (tag == "size")
          r.size = Read32(data);
        else if (tag == "queueid")
          r.queueId = Text(data);
      });
}

std::vector<ReceivedMailRecord> ReadReceivedMailRecords(const std::string& reply) {
  return ReadItems<ReceivedMailRecord>(
      reply, "recv", [](ReceivedMailRecord& r, const std::string& tag, const std::string& data) {
        if (tag == "timestamp")
          r.time = Read64(data);
        else if (tag == "clientip")
          r.clientIp = Text(data);
        else if (tag == "from")
          r.sender = Text(data);
        else if (tag == "remote")
          r.remote = Read32(data);
        else if (tag == "size")
          r.size = Read32(data);
        else if (tag == "queueid")
          r.queueId = Text(data);
        else if (tag == "folder")
          r.folder = ImapUtf7ToWide(data);
        else if (tag == "storeid")
          r.storeId = Text(data);
      });
}

namespace {

template <class Rec>
DetailColumn<Rec> TimeColumn(int header) {
  // wide enough for a whole date and time in the list's font
  return {header, 160, [](const Rec& r) { return LocalTimeText(r.time); },
          [](const Rec& a, const Rec& b) { return CompareNumber(a.time, b.time); }};
}
template <class Rec>
DetailColumn<Rec> TextColumn(int header, int width, std::wstring Rec::*field) {
  return {header, width, [field](const Rec& r) { return r.*field; },
          [field](const Rec& a, const Rec& b) { return CompareText(a.*field, b.*field); }};
}
template <class Rec>
DetailColumn<Rec> SizeColumn(int header) {
  return {header, 80, [](const Rec& r) { return FormatByteSize(r.size); },
          [](const Rec& a, const Rec& b) { return CompareNumber(a.size, b.size); }};
}

}  // namespace

const std::vector<DetailColumn<VisitRecord>>& VisitColumns() {
  using V = VisitRecord;
  static const std::vector<DetailColumn<V>> columns{
      TimeColumn<V>(62979), TextColumn<V>(62981, 110, &V::clientIp),
      TextColumn<V>(62980, 70, &V::type), TextColumn<V>(62982, 150, &V::result)};
  return columns;
}

const std::vector<DetailColumn<SentMailRecord>>& SentMailColumns() {
  using S = SentMailRecord;
  static const std::vector<DetailColumn<S>> columns{
      TimeColumn<S>(62983),
      TextColumn<S>(62988, 110, &S::clientIp),
      TextColumn<S>(62984, 170, &S::recipients),
      {62985, 90,
       [](const S& r) { return std::to_wstring(r.local) + L"/" + std::to_wstring(r.remote); },
       [](const S& a, const S& b) { return CompareNumber(a.local, b.local); }},
      SizeColumn<S>(62986),
      TextColumn<S>(62987, 200, &S::queueId)};
  return columns;
}

const std::vector<DetailColumn<ReceivedMailRecord>>& ReceivedMailColumns() {
  using M = ReceivedMailRecord;
  static const std::vector<DetailColumn<M>> columns{
      TimeColumn<M>(62983),
      TextColumn<M>(63040, 150, &M::sender),
      {63045, 70, [](const M& r) { return LoadStringRes(r.remote == 1 ? 63044 : 63043); },
       [](const M& a, const M& b) { return CompareNumber(a.remote, b.remote); }},
      SizeColumn<M>(62986),
      TextColumn<M>(62987, 200, &M::queueId),
      TextColumn<M>(63042, 100, &M::folder),
      TextColumn<M>(63041, 200, &M::storeId),
      TextColumn<M>(62988, 100, &M::clientIp)};
  return columns;
}
