// Any settings reply through the readers of the "option" block: the list pages' look-up by
// name (with the older names), the kept children of both option views, the mapped values of
// the SMTP filter options, and Add's normalisation. A list written back and read again gives
// the same entries; a normalised entry is stable and never empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/antispam/AntispamExchange.h"
#include "admin/antispam/BgListRules.h"
#include "shared/codec/TextConv.h"

namespace {
const char* const kLists[][2] = {{"badmailfrom", nullptr}, {"goodmailfrom", nullptr},
                                 {"badrcptto", nullptr},   {"goodrcptto", nullptr},
                                 {"badhost", nullptr},     {"goodhost", "nofilterclient"},
                                 {"badehlo", nullptr},     {"goodptr", "goodehlo"}};

bool Plain(const std::vector<std::wstring>& entries) {
  for (const auto& e : entries)
    for (wchar_t c : e)
      if (c < 0x20 || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CXmlDB doc;
  doc.SetDoc(bytes);

  for (const auto& l : kLists) {
    std::vector<std::wstring> entries;
    const bool found = ReadBgList(doc, l[0], l[1], entries);
    if (!found && !entries.empty()) std::abort();
    for (const auto& e : entries)
      if (e.empty() || e.find(L';') != std::wstring::npos) std::abort();
    const std::wstring line = BgListLine(l[0], entries);
    if (line.size() < 2 || line.compare(line.size() - 2, 2, L"\r\n") != 0) std::abort();
    if (!Plain(entries)) continue;
    // written and read again: the same entries
    CXmlDB again;
    if (!again.SetDoc("<protocol><antispam><option>" + WideToUtf8(line) +
                      "</option></antispam></protocol>"))
      std::abort();
    std::vector<std::wstring> back;
    if (!ReadBgList(again, l[0], nullptr, back) || back != entries) std::abort();
  }

  // both option views: every child either kept or owned, the kept line well formed
  if (FindAntispamBlock(doc, "option", true))
    while (doc.FindChildElem()) {
      const std::string tag = doc.GetChildTagName(), text = doc.GetChildData();
      const std::wstring kept = KeptOptionLine(tag, text);
      if (kept.size() < 2 || kept.back() != L'\n') std::abort();
      (void)IsBgListElement(tag);
      const std::int32_t n = AntispamDecimal(text);
      const std::uint32_t u = std::uint32_t(n);
      (void)u;
      for (const auto& part : SplitBgList(Utf8ToWide(text))) {
        const std::wstring e = NormaliseBgEntry(part);
        if (NormaliseBgEntry(e) != e) std::abort();
        if (e.find_first_of(L"<>\t") != std::wstring::npos) std::abort();
        (void)IsFreeMailEntry(e);
        if (!e.empty() && !SameBgEntry(e, e)) std::abort();
      }
    }
  return 0;
}
