#include <cstdint>

#include "shared/codec/TextConv.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  const std::wstring w = Utf7ToWide(s.c_str());
  (void)WideToUtf8(w);
  (void)Utf7ToAnsi(s.c_str());
  // Any text survives a trip through UTF-7 (invalid UTF-8 has become U+FFFD first).
  const std::wstring text = Utf8ToWide(s);
  FUZZ_CHECK(Utf7ToWide(WideToUtf7(text).c_str()) == text);
  FUZZ_CHECK(Utf8ToWide(WideToUtf8(text)) == text);
  return 0;
}
