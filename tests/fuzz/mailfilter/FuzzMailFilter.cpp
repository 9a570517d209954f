// The mail filter texts from outside: a combined condition text (from the server or a rule
// dialog), a combination rule's content as the list describes it, and a rule file to import.
// Reading a text and writing it back is stable after one pass, and an import body holds
// nothing but the rule's own elements.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "admin/antispam/FilterCombineText.h"
#include "admin/antispam/MailFilterFile.h"
#include "tests/fuzz/codec/FuzzCommon.h"

namespace {

constexpr std::wstring_view kRuleElements[] = {
    L"filterid",    L"name",      L"field",         L"type",       L"content",
    L"orderno",     L"enable",    L"symbol",        L"action",     L"ignorewhite",
    L"deliverto",   L"delivertoaddr", L"chgsubject", L"subjectprefix", L"continue"};

// Every tag of the body is a rule element's start or end tag, in pairs, with CR LF after each.
bool OnlyRuleElements(const std::wstring& body) {
  size_t at = 0;
  while (at < body.size()) {
    if (body[at] != L'<') return false;
    const size_t close = body.find(L'>', at);
    if (close == std::wstring::npos) return false;
    const std::wstring_view name(body.data() + at + 1, close - at - 1);
    bool known = false;
    for (auto n : kRuleElements) known = known || n == name;
    if (!known) return false;
    const std::wstring end = L"</" + std::wstring(name) + L">\r\n";
    const size_t stop = body.find(end, close + 1);
    if (stop == std::wstring::npos) return false;
    const std::wstring_view text(body.data() + close + 1, stop - close - 1);
    if (text.find(L'<') != std::wstring_view::npos || text.find(L'>') != std::wstring_view::npos)
      return false;
    at = stop + end.size();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  FilterConditions once;
  ParseConditionText(text, once);
  const std::string written = BuildConditionText(once);
  FilterConditions twice;
  ParseConditionText(written, twice);
  FUZZ_CHECK(BuildConditionText(twice) == written);

  const FilterTextLookup lookup = [](int id) { return std::to_wstring(id); };
  (void)CombinationDescription(text, lookup);
  (void)FilterFieldText(text, lookup);

  for (const std::wstring& body : FilterFileBodies(text)) FUZZ_CHECK(OnlyRuleElements(body));
  (void)FilterFileText(text);
  return 0;
}
