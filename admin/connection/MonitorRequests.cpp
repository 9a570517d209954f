#include "admin/connection/MonitorRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/LogContent.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kContentStart = "<content>";
constexpr std::string_view kContentEnd = "</content>";

// The bytes between the first "<content>" and the last "</content>".
bool FindContent(const std::string& reply, std::string_view& bytes) {
  const std::size_t start = reply.find(kContentStart);
  if (start == std::string::npos) return false;
  const std::size_t from = start + kContentStart.size();
  const std::size_t end = reply.rfind(kContentEnd);
  if (end == std::string::npos || end < from) return false;
  bytes = std::string_view(reply).substr(from, end - from);
  return true;
}

// A markup reply carrying one element's markup for the statistics views. It is prepared as a
// list is: a value that held a NUL is taken out and noted (TakeUnshowableBytes).
ListOutcome ReadStatMarkup(std::string reply, std::string& error, std::string& statistics) {
  if (!PrepareListReply(reply)) return kListMalformed;
  switch (CheckRequestReply(reply, error)) {
    case ReplyState::NoReply: return kListNoReply;
    case ReplyState::Unusable: return kListMalformed;
    case ReplyState::Refused: return kListRefused;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  std::string markup;
  if (FindReplyElement(reply, "stat", markup, true)) statistics = std::move(markup);
  return kListRead;
}

}  // namespace

TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       CTextBuffer& content, std::vector<std::wstring>& fileList, int& logDays) {
  if (fileName.empty()) return kTextUnusable;
  content.Clear();
  fileList.clear();
  std::wstring body = ElementLine(L"date", date) + ElementLine(L"filename", fileName);
  // A log can be a gigabyte: its content is decoded while the rest of the reply arrives, and
  // the reply itself is never held whole.
  CLogReplyStream stream(content);
  const std::string answer =
      SendRequestToSink(stream, MakeCommand(117, 13, body), kLongReceiveTimeout);
  if (!answer.empty()) {
    stream.Abandon();
    return ReadLogReply(answer, error, fileName, content, fileList, logDays);
  }
  return stream.Finish(error, fileName, fileList, logDays);
}

TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       std::wstring& content, std::vector<std::wstring>& fileList, int& logDays) {
  CTextBuffer text;
  const TextOutcome outcome = GetLogFile(error, date, fileName, text, fileList, logDays);
  const std::string_view bytes = text.Bytes();
  content = Utf8ToWide(bytes.data(), static_cast<int>(bytes.size()));
  return outcome;
}

TextOutcome EmptyLogFile(std::string& error, const std::wstring& fileName) {
  if (fileName.empty()) return kTextUnusable;
  return TextForm(SendCommand(117, 16, ElementLine(L"filename", fileName), kDefaultReceiveTimeout),
                  error);
}

TextOutcome DeleteLogFile(std::string& error, const std::wstring& fileName) {
  if (fileName.empty()) return kTextUnusable;
  return TextForm(SendCommand(117, 11, ElementLine(L"filename", fileName), kDefaultReceiveTimeout),
                  error);
}

ListOutcome GetMailQueue(std::string& error, std::vector<MailQueueRecord>& queue) {
  queue.clear();
  std::string reply = SendCommand(120, 15, {}, kDefaultReceiveTimeout);
  // The result, the overfull mark and the records come from one parse.
  ListSideElement overfull;
  overfull.name = "overfull";
  const ListOutcome read = ReadRecordList(std::move(reply), "mailqueue", error, queue,
                                          MailQueueFields(), false, nullptr, &overfull);
  // a reply it cannot read is none here: its number stands for an overfull queue
  if (read == kListMalformed || read == kListNoReply) return kListNoReply;
  if (read != kListRead) return read;
  return overfull.found && ReadDecimal32(overfull.data) == 1 ? kListQueueOverfull : kListRead;
}

ListOutcome GetQueuedMailRecipients(std::string& error, const std::wstring& mailId,
                                    std::vector<MailRecipientRecord>& recipients) {
  recipients.clear();
  std::string reply = SendCommand(120, 12, ElementLine(L"mailid", mailId), kDefaultReceiveTimeout);
  return ReadRecordList(std::move(reply), "rcpt", error, recipients, MailRecipientFields());
}

TextOutcome GetQueuedMailContent(std::string& error, const std::wstring& mailId,
                                 std::string& content) {
  content.clear();
  if (mailId.empty()) return kTextUnusable;
  std::string reply = SendCommand(120, 13, ElementLine(L"mailid", mailId), kDefaultReceiveTimeout);
  if (reply.empty()) return kTextNoReply;
  if (!ContentReplyComplete(reply)) return kTextUnusable;
  std::string_view bytes;
  if (FindContent(reply, bytes)) {
    content.assign(bytes);  // as they stand: no unescaping, no conversion
    return kTextSuccess;
  }
  return TextForm(reply, error);
}

PassFailOutcome DeleteQueuedMail(const std::wstring& mailId) {
  if (mailId.empty()) return kFailed;
  return PassFailForm(SendCommand(120, 11, ElementLine(L"mailid", mailId), kDefaultReceiveTimeout));
}

PassFailOutcome ResendQueuedMail(const std::wstring& mailId) {
  if (mailId.empty()) return kFailed;
  return PassFailForm(SendCommand(120, 17, ElementLine(L"mailid", mailId), kDefaultReceiveTimeout));
}

PassFailOutcome ClearMailQueue() {
  return PassFailForm(SendCommand(120, 16, {}, kDefaultReceiveTimeout));
}

ListOutcome GetSystemStatistics(std::string& error, const std::wstring& date,
                                std::string& statistics) {
  statistics.clear();
  std::string reply = SendCommand(121, 15, ElementLine(L"date", date), kDefaultReceiveTimeout);
  return ReadStatMarkup(std::move(reply), error, statistics);
}

ListOutcome GetFlowStatistics(std::string& error, std::uint32_t parameter, const std::wstring& date,
                              std::uint32_t view, std::string& statistics) {
  statistics.clear();
  std::wstring body = ElementLine(L"parameter", parameter) + ElementLine(L"date", date) +
                      ElementLine(L"view", view);
  std::string reply = SendCommand(121, 13, body, kDefaultReceiveTimeout);
  return ReadStatMarkup(std::move(reply), error, statistics);
}

ListOutcome GetDomainStatistics(std::string& error, const std::wstring& domain,
                                const std::wstring& startDate, const std::wstring& endDate,
                                std::vector<DomainStatRecord>& stats) {
  stats.clear();
  std::wstring body = ElementLine(L"domain", domain) + ElementLine(L"startdate", startDate) +
                      ElementLine(L"enddate", endDate);
  std::string reply = SendCommand(137, 13, body, kLongReceiveTimeout);
  return ReadRecordList(std::move(reply), "stat", error, stats, DomainStatFields(), false);
}

ListOutcome GetSessions(std::string& error, bool webmail, std::vector<SessionRecord>& sessions) {
  sessions.clear();
  std::string reply = SendCommand(138, 13, SwitchLine(L"webmail", webmail), kDefaultReceiveTimeout);
  return ReadRecordList(std::move(reply), "stat", error, sessions, SessionFields(), false,
                        [](SessionRecord& s) {
                          if (s.keep < 1) s.keep = 0;
                        });
}

TextOutcome GetMainDomain(std::string& mainDomain) {
  std::string reply = SendCommand(122, 13, {}, kDefaultReceiveTimeout);
  std::string refusal;
  switch (CheckRequestReply(reply, refusal)) {
    case ReplyState::NoReply: return kTextNoReply;
    case ReplyState::Unusable:
    case ReplyState::Refused: return kTextUnusable;  // a refusal names no main domain
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  std::string data;
  if (!FindReplyElement(reply, "maindomain", data)) return kTextUnusable;
  mainDomain = std::move(data);
  return kTextSuccess;
}

TextOutcome SetServerLanguage(std::string& error, const std::wstring& language) {
  if (language.empty()) return kTextUnusable;
  return TextForm(SendCommand(123, 14, ElementLine(L"language", language), kDefaultReceiveTimeout),
                  error);
}
