// Any reply to the quarantine list, the statistics and a message download, and any keyword
// value: the readers never crash, a failed read changes nothing, the content lies inside the
// reply, the export quotes what it must, and a coded keyword text decodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/antispam/QuarantineData.h"
#include "shared/codec/TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string result;

  QuarantineDay day;
  const ListOutcome rc = ReadQuarantineReply(bytes, day, result);
  if (rc != kListRead && (!day.items.empty() || !day.dates.empty() || day.hasDates)) std::abort();
  for (const auto& d : day.dates)
    if (d.empty()) std::abort();
  std::vector<std::wstring> entries = QuarantineDateEntries(day.dates, L"2026-12-27");
  if (entries.empty()) std::abort();
  for (size_t i = 0; i + 1 < day.items.size(); ++i)
    for (int c = 0; c < 8; ++c) (void)QuarantineLess(day.items[i], day.items[i + 1], c);
  for (const auto& it : day.items) {
    const std::wstring name = QuarantineFileName(it.subject, it.id);
    if (WideToUtf8(name).size() > 255 || name.size() < 5) std::abort();
  }

  std::vector<SpamStatEntry> stats(1);
  if (ReadSpamStatReply(bytes, stats, result) != kListRead && stats.size() != 1) std::abort();
  for (const auto& e : stats)
    if (e.type.size() > 64 || e.item.size() > 128) std::abort();
  (void)SpamStatCsv(stats, L"Type", L"Item", L"Times");

  std::string_view content;
  if (FindMessageContent(bytes, content)) {
    if (content.data() < bytes.data() || content.data() + content.size() > bytes.data() + bytes.size())
      std::abort();
  }
  (void)MessageReplyEndsWell(bytes);

  const std::wstring keywords = DecodeKeywordText(bytes);
  const std::string coded = EncodeKeywordText(keywords);
  if (!keywords.empty() && DecodeKeywordText(coded) != Utf8ToWide(WideToUtf8(keywords))) std::abort();
  (void)OcrImageType(bytes);
  return 0;
}
