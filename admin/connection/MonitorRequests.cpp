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

// A content reply arrived whole when its content is closed and the end marker
// follows: the content's own bytes may hold anything, an end marker among them.
bool ContentReplyComplete(std::string_view reply) {
  const std::size_t start = reply.find(kContentStart);
  const std::size_t end = reply.rfind("</protocol>");
  if (end == std::string::npos)
    return start == std::string::npos && reply.find("<protocol/>") != std::string::npos;
  if (start == std::string::npos) return true;
  const std::size_t content = reply.rfind(kContentEnd);
  return content != std::string::npos && content > start && end > content;
}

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

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::wstring AnsiText(std::string_view bytes) {
  const std::string_view s = UpToNul(bytes);
  return AnsiToWide(s.data(), static_cast<int>(s.size()));
}

// A markup reply carrying one element's markup for the statistics views.
ListOutcome ReadStatMarkup(const std::string& reply, std::string& error, std::string& statistics) {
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

namespace {
// Where a log reply's parts lie: the content span (the first "<content>" to the last
// "</content>") and the bytes around it, where alone the file's name, list and days are read,
// since a log can hold any text, those tags included.
struct LogReplyParts {
  std::string_view before, after;  // the whole reply in before when there is no content
  std::string_view content;
  bool hasContent = false;  // both tags found
};

LogReplyParts SplitLogReply(std::string_view all) {
  LogReplyParts parts;
  parts.before = all;
  const std::size_t start = all.find(kContentStart);
  if (start == std::string_view::npos) return parts;
  const std::size_t from = start + kContentStart.size();
  const std::size_t end = all.rfind(kContentEnd);
  parts.before = all.substr(0, start);
  if (end == std::string_view::npos || end < from) {
    parts.after = {};
    return parts;
  }
  parts.after = all.substr(end + kContentEnd.size());
  parts.content = all.substr(from, end - from);
  parts.hasContent = true;
  return parts;
}

// The text after tag up to its end tag, or to the end of the part, searched before the
// content and then after it.
bool FindLogTag(const LogReplyParts& parts, std::string_view tag, std::string_view endTag,
                std::string_view& found) {
  for (std::string_view part : {parts.before, parts.after}) {
    const std::size_t start = part.find(tag);
    if (start == std::string_view::npos) continue;
    const std::size_t from = start + tag.size();
    std::size_t end = part.find(endTag, from);
    if (end == std::string_view::npos) end = part.size();
    found = part.substr(from, end - from);
    return true;
  }
  return false;
}
}  // namespace

TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       CTextBuffer& content, std::vector<std::wstring>& fileList, int& logDays) {
  if (fileName.empty()) return kTextUnusable;
  content.Clear();
  fileList.clear();
  std::wstring body = ElementLine(L"date", date) + ElementLine(L"filename", fileName);
  // a log can be a gigabyte: the reply stays in its spool file and is read in place
  CReplyBytes mapped;
  SendRequestMapped(mapped, MakeCommand(117, 13, body), kLongReceiveTimeout);
  const std::string_view reply = mapped.View();
  if (reply.empty()) return kTextNoReply;
  if (!ContentReplyComplete(reply)) return kTextUnusable;

  const LogReplyParts parts = SplitLogReply(reply);
  TextOutcome outcome = kTextUnusable;
  std::string_view found;
  if (FindLogTag(parts, "<logdays>", "</logdays>", found)) {
    logDays = ReadDecimal32(found);
    outcome = kTextSuccess;
  }
  if (FindLogTag(parts, "<filelist>", "</filelist>", found)) {
    SplitText(AnsiText(found), L';', fileList, true);
    std::stable_sort(fileList.begin(), fileList.end());
    outcome = kTextSuccess;
  }
  if (FindLogTag(parts, "<filename>", "</filename>", found)) {
    fileName = AnsiText(found);
    outcome = kTextSuccess;
  }
  if (parts.hasContent) {
    // Decoded straight from the reply into the text that the view takes over.
    DecodeLogContent(parts.content, content);
    outcome = kTextSuccess;
  }
  if (reply.find(kContentStart) == std::string_view::npos) {
    std::string text;
    switch (CheckRequestReply(std::string(reply), text)) {
      case ReplyState::Success: outcome = kTextSuccess; break;
      case ReplyState::Refused:
        error = std::move(text);
        outcome = kTextRefused;
        break;
      default: break;
    }
  }
  return outcome;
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
  // The result, the overfull mark and the records come from one parse. A reply holding a NUL
  // takes the steps below, whose checks read it otherwise than its list.
  if (reply.find('\0') == std::string::npos) {
    ListSideElement overfull;
    overfull.name = "overfull";
    const ListOutcome read = ReadRecordList(std::move(reply), "mailqueue", error, queue,
                                            MailQueueFields(), false, nullptr, &overfull);
    // a reply it cannot read is none here: its number stands for an overfull queue
    if (read == kListMalformed || read == kListNoReply) return kListNoReply;
    if (read != kListRead) return read;
    return overfull.found && ReadDecimal32(overfull.data) == 1 ? kListQueueOverfull : kListRead;
  }
  switch (CheckRequestReply(reply, error)) {
    // 1 means an overfull queue here, so an unusable reply counts as none.
    case ReplyState::NoReply:
    case ReplyState::Unusable: return kListNoReply;
    case ReplyState::Refused: return kListRefused;
    case ReplyState::NoResult:
    case ReplyState::Success: break;
  }
  std::string overfull;
  const bool full = FindReplyElement(reply, "overfull", overfull) && ReadDecimal32(overfull) == 1;
  const ListOutcome read =
      ReadRecordList(std::move(reply), "mailqueue", error, queue, MailQueueFields(), false);
  // a reply it cannot read is none here: its number stands for an overfull queue
  if (read == kListMalformed) return kListNoReply;
  if (read != kListRead) return read;
  return full ? kListQueueOverfull : kListRead;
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
  return ReadStatMarkup(reply, error, statistics);
}

ListOutcome GetFlowStatistics(std::string& error, std::uint32_t parameter, const std::wstring& date,
                              std::uint32_t view, std::string& statistics) {
  statistics.clear();
  std::wstring body = ElementLine(L"parameter", parameter) + ElementLine(L"date", date) +
                      ElementLine(L"view", view);
  std::string reply = SendCommand(121, 13, body, kDefaultReceiveTimeout);
  return ReadStatMarkup(reply, error, statistics);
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
