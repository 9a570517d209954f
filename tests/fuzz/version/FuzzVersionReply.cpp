// The version check's reply body as the update service (or whoever answers in its place)
// sends it: parsed, compared with the program's version and turned into the question's text,
// as the frame does. Checked against a plain reading of the same rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "admin/shell/VersionReply.h"
#include "shared/codec/TextConv.h"
#include "tests/fuzz/codec/FuzzCommon.h"

namespace {

// The text between the first open and the next close after it.
bool Enclosed(const std::string& body, const std::string& open, const std::string& close,
              std::string& out) {
  size_t s = body.find(open);
  if (s == std::string::npos) return false;
  size_t e = body.find(close, s + open.size());
  if (e == std::string::npos) return false;
  out.assign(body, s + open.size(), e - s - open.size());
  return true;
}

const wchar_t* const kLanguages[] = {L"english", L"chinese", L"big5", L"japanese", L""};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const std::wstring language = kLanguages[data[0] % (sizeof kLanguages / sizeof *kLanguages)];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  VersionReply r = ParseVersionReply(body, language);

  std::string latest;
  const bool hasLatest =
      body.size() > 12 && Enclosed(body, "<lastversion>", "</lastversion>", latest);
  FUZZ_CHECK(r.hasLatest == hasLatest);
  if (!hasLatest) {
    FUZZ_CHECK(r.latest.empty() && r.shown.empty() && r.description.empty());
    return 0;
  }
  FUZZ_CHECK(r.latest == latest);
  std::string shown;
  if (!Enclosed(body, "<showversion>", "</showversion>", shown) || shown.empty()) shown = latest;
  FUZZ_CHECK(r.shown == shown);
  const std::string lang = WideToAnsi(language);
  std::string description;
  if (!Enclosed(body, "<desc_" + lang + ">", "</desc_" + lang + ">", description))
    description.clear();
  if (description.size() > 1024) description.resize(1024);
  FUZZ_CHECK(r.description == description);

  // The comparison with the program's version decides whether the question is asked.
  const std::string base = "7.5";
  const int c = CompareVersions(r.latest, base);
  FUZZ_CHECK(c >= -1 && c <= 1);
  FUZZ_CHECK(CompareVersions(base, r.latest) == -c);
  FUZZ_CHECK(CompareVersions(r.latest, r.latest) == 0);
  FUZZ_CHECK(CompareVersions(r.latest, r.shown) == -CompareVersions(r.shown, r.latest));

  // The question's text takes both as text of the system code page.
  std::wstring text = AnsiToWide(r.shown) + AnsiToWide(r.description);
  (void)text;
  return 0;
}
