/*
 * Turns server replies into quarantine and statistics records and prepares what the views sort,
 * show, export or save. The reply readers fill a local result first and hand it over only when the
 * whole reply was read, so a caller never gets half a list. The message functions work on the raw
 * reply text instead, because a quarantined message may itself contain markup. The sort functions
 * share CompareAZ and are strict comparisons, so they can serve std::sort directly. No state is
 * kept between calls.
 */
#include "admin/antispam/QuarantineData.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "admin/connection/Command.h"
#include "admin/connection/Records.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {

std::uint32_t ReadUnsigned32(std::string_view s) {
  return std::uint32_t(ReadDecimal(s, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::wstring Wide(std::string_view utf8) {
  // The length is passed along because a view need not end in a zero. An empty view may have no
  // data pointer at all, so it is answered first.
  return utf8.empty() ? std::wstring() : Utf8ToWide(utf8.data(), int(utf8.size()));
}

// Whether the reply names the day list at all (an empty one included): a "date" element
// can only be markup, since texts arrive escaped.
bool MentionsDateList(std::string_view reply) {
  // The three searches cover a plain element, an empty one and one with attributes. A longer name
  // such as "<dates>" matches none of them.
  return reply.find("<date>") != std::string_view::npos ||
         reply.find("<date/>") != std::string_view::npos ||
         reply.find("<date ") != std::string_view::npos;
}

// Letters A to Z without regard to case, other characters by their code.
int CompareAZ(const std::wstring& a, const std::wstring& b) {
  auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

ListOutcome ReadQuarantineReply(std::string reply, QuarantineDay& day, std::string& result) {
  // Cleared before anything can fail, so after any outcome but kListRead the caller holds an empty
  // day and not the previous one.
  day = QuarantineDay{};
  if (reply.empty()) return kListNoReply;
  // Must be asked before the reply is moved into ReadListGroups below, which leaves nothing
  // dependable to search.
  const bool mentionsDates = MentionsDateList(reply);
  QuarantineDay fresh;
  ListOutcome rc = ReadListGroups(
      std::move(reply), {"date", "spam"}, result, [&](size_t list, const ItemChildren& children) {
        // The number is the place in the name list passed above: 0 for "date", 1 for "spam".
        // Reordering those names would swap the two branches.
        if (list == 0) {
          fresh.hasDates = true;
          for (const auto& [tag, data] : children)
            if (tag == "date" && !data.empty()) {
              fresh.dates.push_back(Wide(data));
              break;
            }
          return;
        }
        QuarantineItem& it = fresh.items.emplace_back();
        for (const auto& [tag, data] : children) {
          if (tag == "id") it.id = ReadUnsigned32(data);
          else if (tag == "time") it.time = ReadDecimal64(data);
          else if (tag == "sender") it.sender = Wide(data);
          else if (tag == "from") it.from = Wide(data);
          else if (tag == "to") it.receiver = Wide(data);
          else if (tag == "subject") it.subject = Wide(data);
          else if (tag == "size") it.size = ReadUnsigned32(data);
          else if (tag == "info") it.info = Wide(data);
          else if (tag == "ip") it.ip = Wide(data);
        }
        // Done after the loop, because "from" may come before or after "sender" among the
        // children.
        if (it.sender.empty()) it.sender = it.from;
      });
  if (rc != kListRead) return rc;
  // An empty day list brings no element to the callback, so only the text search can tell it from
  // a reply that has no list.
  fresh.hasDates = fresh.hasDates || mentionsDates;
  day = std::move(fresh);
  return kListRead;
}

std::vector<std::wstring> QuarantineDateEntries(std::vector<std::wstring> dates,
                                                const std::wstring& today) {
  // Sorts as text, which is date order for forms such as 2024-05-31, where the year comes first.
  std::sort(dates.begin(), dates.end());
  std::reverse(dates.begin(), dates.end());
  const bool hasToday = std::any_of(dates.begin(), dates.end(), [&](const std::wstring& d) {
    return CompareAZ(d, today) == 0;
  });
  // Goes to the front without sorting again, so today leads even if the list holds a later day.
  if (!hasToday) dates.insert(dates.begin(), today);
  return dates;
}

bool FindMessageContent(std::string_view reply, std::string_view& content) {
  static constexpr std::string_view kStart = "<content>", kEnd = "</content>";
  if (reply.size() < 10) return false;
  const size_t start = reply.find(kStart);
  if (start == std::string_view::npos) return false;
  const size_t from = start + kStart.size();
  // Searched from the back so that a "</content>" inside the message doesn't cut it short. In
  // "<content>ab</content>" from is 9 and end is 11, which gives the 2 bytes "ab"; an empty
  // element has end equal to from and counts as none. The result points into the reply, which must
  // outlive it.
  const size_t end = reply.rfind(kEnd);
  if (end == std::string_view::npos || end <= from) return false;
  content = reply.substr(from, end - from);
  return true;
}

bool MessageReplyEndsWell(std::string_view reply) {
  const size_t end = reply.rfind("</content>");
  if (end == std::string_view::npos) return false;
  // 10 is the length of "</content>". Blanks and line ends around the closing marker are allowed,
  // any other text makes the answer false.
  std::string_view rest = reply.substr(end + 10);
  auto trim = [](std::string_view v) {
    const size_t a = v.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::string_view();
    return v.substr(a, v.find_last_not_of(" \t\r\n") - a + 1);
  };
  return trim(rest) == "</protocol>";
}

// Replaces character by character, so the length stays the same: "Re: a/b" becomes "Re_ a_b.eml".
std::wstring QuarantineFileName(const std::wstring& subject, std::uint32_t id) {
  std::wstring name = subject;
  for (wchar_t& c : name) {
    if (std::wcschr(L"\\/|<>:*?\"", c) && c != 0) c = L'_';
    else if (c == L'\t') c = L' ';
  }
  if (name.empty()) name = L"msg_" + std::to_wstring(id);
  // the file system takes 255 bytes; ".eml" stays
  constexpr size_t kMaxBytes = 255 - 4;
  // Counts the UTF-8 bytes each character will need and stops before the one that would pass 251.
  // With characters of 3 bytes, 83 fit (249 bytes) and the 84th would make 252.
  size_t bytes = 0, keep = 0;
  for (; keep < name.size(); ++keep) {
    const std::uint32_t c = std::uint32_t(name[keep]);
    const size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (bytes + n > kMaxBytes) break;
    bytes += n;
  }
  name.resize(keep);
  return name + L".eml";
}

namespace {
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}
}  // namespace

bool QuarantineLess(const QuarantineItem& a, const QuarantineItem& b, int column) {
  switch (column) {
    case 1: return CompareAZ(a.sender, b.sender) < 0;
    case 2: return CompareAZ(a.receiver, b.receiver) < 0;
    case 3: return CompareAZ(a.subject, b.subject) < 0;
    case 4: return a.size < b.size;
    case 5: return CompareAZ(a.info, b.info) < 0;
    case 6: return CompareAZ(a.ip, b.ip) < 0;
    default: return a.time < b.time;
  }
}

// ---- spam statistics --------------------------------------------------------------------------

std::uint32_t SpamStatTotal(std::string_view text) { return std::uint32_t(ReadDecimal32(text)); }

ListOutcome ReadSpamStatReply(std::string reply, std::vector<SpamStatEntry>& entries,
                              std::string& result) {
  // Entries are gathered here and moved out only on success. Unlike ReadQuarantineReply, a failure
  // leaves the caller's former entries in place.
  std::vector<SpamStatEntry> rows;
  ListOutcome rc = ReadListForm(
      std::move(reply), "spamstat", result,
      [&](const ItemChildren& children) {
        SpamStatEntry& e = rows.emplace_back();
        for (const auto& [tag, data] : children) {
          // Cut after the conversion, so the limit counts wide characters and can't split a UTF-8
          // sequence.
          if (tag == "type") e.type = Wide(data).substr(0, 64);
          else if (tag == "item") e.item = Wide(data).substr(0, 128);
          else if (tag == "total") e.total = SpamStatTotal(data);
        }
      },
      false);
  if (rc == kListRead) entries = std::move(rows);
  return rc;
}

bool SpamStatLess(const SpamStatEntry& a, const SpamStatEntry& b, int column) {
  switch (column) {
    case 1: return CompareAZ(a.item, b.item) < 0;
    case 2: return a.total < b.total;
    default: return CompareAZ(a.type, b.type) < 0;
  }
}

std::wstring SpamStatCell(const SpamStatEntry& e, int column) {
  switch (column) {
    case 0: return e.type;
    case 1: return e.item;
    case 2: return std::to_wstring(e.total);
    default: return {};
  }
}

namespace {
std::string CsvField(const std::wstring& text) {
  std::string s = WideToUtf8(text);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  // Doubles each quotation mark and wraps the whole field, so a"b is written as "a""b".
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}
}  // namespace

std::string SpamStatCsv(const std::vector<SpamStatEntry>& entries, const std::wstring& type,
                        const std::wstring& item, const std::wstring& times) {
  // The byte-order mark lets spreadsheet programs recognise the text as UTF-8. Totals skip
  // CsvField because digits never need quoting.
  std::string out = "\xEF\xBB\xBF";
  out += CsvField(type) + "," + CsvField(item) + "," + CsvField(times) + "\r\n";
  for (const auto& e : entries)
    out += CsvField(e.type) + "," + CsvField(e.item) + "," + std::to_string(e.total) + "\r\n";
  return out;
}

std::wstring SpamStatFileName(const std::wstring& start, const std::wstring& end) {
  return start == end ? start + L"-spamstat.csv" : start + L"-" + end + L"-spamstat.csv";
}

// ---- embedded-image filter keywords -------------------------------------------------------

std::string EncodeKeywordText(const std::wstring& joined) {
  // No keywords give an empty value, not a prefix with nothing behind it.
  if (joined.empty()) return {};
  return EncodeBase64Value(WideToUtf8(joined));
}

std::wstring DecodeKeywordText(const std::string& value) {
  // the decoded text counts by its length: a zero byte inside it is kept
  return Wide(DecodeBase64ValueToString(value));
}

// "scan.JPEG" gives "jpg" and "scan" gives "jpg" too, while "scan.bmp" gives an empty string,
// which marks a type the test does not take.
std::string OcrImageType(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string type = dot == std::string::npos ? "jpg" : ToLowerCopy(path.substr(dot + 1));
  if (type == "jpe" || type == "jpeg") type = "jpg";
  return type == "jpg" || type == "png" || type == "gif" ? type : std::string();
}
