#pragma once
// The records and readers behind the quarantine list, the spam statistics and the
// embedded-image filter's keywords: the quarantine list and statistics replies, a quarantined
// message's raw bytes in a message download reply, the download's file name, the sort orders, the
// statistics export and the keyword text's coding. Nothing here touches a window or the connection.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/connection/Outcomes.h"

struct QuarantineItem {
  std::uint32_t id = 0;
  std::int64_t time = 0;  // seconds since 1970 UTC
  std::wstring sender;    // "from" when the server sent none
  std::wstring receiver, from, subject;
  std::uint32_t size = 0;
  std::wstring info, ip;
  void Clear() { *this = QuarantineItem{}; }
};

// One quarantine list reply: the days that hold quarantined mail (when the reply listed them) and
// the day's messages, in reply order.
struct QuarantineDay {
  bool hasDates = false;
  std::vector<std::wstring> dates;
  std::vector<QuarantineItem> items;
};

// kListNoReply for an empty reply, kListMalformed for one without "protocol" (not markup,
// cut short), kListRefused with the result text, else kListRead.
ListOutcome ReadQuarantineReply(std::string reply, QuarantineDay& day, std::string& result);

// The day list box's entries: the days sorted, newest first, today at the top when missing.
std::vector<std::wstring> QuarantineDateEntries(std::vector<std::wstring> dates,
                                                const std::wstring& today);

// The bytes between the first "<content>" and the last "</content>" of a message download reply;
// false when there are none.
bool FindMessageContent(std::string_view reply, std::string_view& content);
// Whether the reply ends as a whole download reply does: its last "</content>" followed by the
// end marker alone. One cut at a "</protocol>" inside the message mostly does not.
bool MessageReplyEndsWell(std::string_view reply);

// The name a download proposes: the subject with the characters file names cannot hold made
// "_" (tabs blanks), "msg_<id>" for an empty one, ".eml" after it; at most 255 bytes of UTF-8,
// shortened at a character boundary.
std::wstring QuarantineFileName(const std::wstring& subject, std::uint32_t id);

// Column order, ascending: 1-3, 5, 6 texts without regard to case, 4 the size, any other
// the time.
bool QuarantineLess(const QuarantineItem& a, const QuarantineItem& b, int column);

// ---- spam statistics --------------------------------------------------------------------------

struct SpamStatEntry {
  std::wstring type;  // at most 64 characters
  std::wstring item;  // at most 128 characters
  std::uint32_t total = 0;
};

// "total" as a signed 32-bit number (blanks and a sign, saturating), kept as its bit pattern.
std::uint32_t SpamStatTotal(std::string_view text);

// A statistics reply; entries are replaced only when it is read. kListMalformed also for a reply
// without "protocol".
ListOutcome ReadSpamStatReply(std::string reply, std::vector<SpamStatEntry>& entries,
                              std::string& result);

// Column order, ascending: 1 the item, 2 the total, any other the type.
bool SpamStatLess(const SpamStatEntry& a, const SpamStatEntry& b, int column);
std::wstring SpamStatCell(const SpamStatEntry& e, int column);

// The export's bytes: byte-order mark, the header, one CR LF line per entry; a field holding a
// comma, a quotation mark, CR or LF is quoted with its quotation marks doubled.
std::string SpamStatCsv(const std::vector<SpamStatEntry>& entries, const std::wstring& type,
                        const std::wstring& item, const std::wstring& times);
// "<start>-spamstat.csv", or "<start>-<end>-spamstat.csv" when the dates differ.
std::wstring SpamStatFileName(const std::wstring& start, const std::wstring& end);

// ---- embedded-image filter keywords -------------------------------------------------------

// The keywords joined by ";" as "{BASE64}" and the Base64 of its UTF-8; empty for none.
std::string EncodeKeywordText(const std::wstring& joined);
// A "filterword" value: Base64-decoded after the prefix, any other value as it stands.
std::wstring DecodeKeywordText(const std::string& value);

// The type the image test sends for a path: the text after the last ".", lower case, "jpe"
// and "jpeg" as "jpg", "jpg" without a "."; empty unless it is "jpg", "png" or "gif".
std::string OcrImageType(const std::string& path);
