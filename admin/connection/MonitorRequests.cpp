#include "admin/connection/MonitorRequests.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kContentStart = "<content>";
constexpr std::string_view kContentEnd = "</content>";

// A content reply arrived whole when its content is closed and the end marker
// follows: the content's own bytes may hold anything, an end marker among them.
bool ContentReplyComplete(const std::string& reply) {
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

// The text after tag up to the first end tag, or to the end of the reply.
bool FindTagText(const std::string& reply, std::string_view tag, std::string_view endTag,
                 std::string_view& found) {
  const std::size_t start = reply.find(tag);
  if (start == std::string::npos) return false;
  const std::size_t from = start + tag.size();
  std::size_t end = reply.find(endTag, from);
  if (end == std::string::npos) end = reply.size();
  found = std::string_view(reply).substr(from, end - from);
  return true;
}

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

bool Printable(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) ||
         (c >= 0x3000 && c <= 0x9FBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Log text as the log view shows it: UTF-8 after a byte-order mark, else the
// system code page; every character outside the shown ranges becomes "?".
std::wstring DecodeLogContent(std::string_view bytes) {
  std::wstring text;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    const std::string_view rest = UpToNul(bytes.substr(3));
    text = Utf8ToWide(rest.data(), static_cast<int>(rest.size()));
  } else {
    const std::string_view all = UpToNul(bytes);
    text = AnsiToWide(all.data(), static_cast<int>(all.size()));
  }
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    const auto u = static_cast<char32_t>(c);
    if (Printable(u))
      shown += c;
    else if (u > 0xFFFF)
      shown += L"??";  // a surrogate pair: two units, both replaced
    else
      shown += L'?';
  }
  return shown;
}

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

TextOutcome GetLogFile(std::string& error, const std::wstring& date, std::wstring& fileName,
                       std::wstring& content, std::vector<std::wstring>& fileList, int& logDays) {
  if (fileName.empty()) return kTextUnusable;
  content.clear();
  fileList.clear();
  std::wstring body = ElementLine(L"date", date) + ElementLine(L"filename", fileName);
  std::string reply = SendCommand(117, 13, body, kLongReceiveTimeout);
  if (reply.empty()) return kTextNoReply;
  if (!ContentReplyComplete(reply)) return kTextUnusable;

  TextOutcome outcome = kTextUnusable;
  std::string_view found;
  if (FindTagText(reply, "<logdays>", "</logdays>", found)) {
    logDays = ReadDecimal32(found);
    outcome = kTextSuccess;
  }
  if (FindTagText(reply, "<filelist>", "</filelist>", found)) {
    SplitText(AnsiText(found), L';', fileList, true);
    std::stable_sort(fileList.begin(), fileList.end());
    outcome = kTextSuccess;
  }
  if (FindTagText(reply, "<filename>", "</filename>", found)) {
    fileName = AnsiText(found);
    outcome = kTextSuccess;
  }
  if (FindContent(reply, found)) {
    content = DecodeLogContent(found);
    outcome = kTextSuccess;
  }
  if (reply.find(kContentStart) == std::string::npos) {
    std::string text;
    switch (CheckRequestReply(reply, text)) {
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
