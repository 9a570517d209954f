/*
 * Decodes any bytes as IMAP's modified UTF-7, then encodes the input as text and checks that the
 * result is pure ASCII and decodes to the same text.
 */
#include <cstdint>

#include "shared/codec/TextConv.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  const std::wstring w = ImapUtf7ToWide(s);
  (void)WideToUtf8(w);
  (void)ImapUtf7ToAnsi(s);
  const std::wstring text = Utf8ToWide(s);
  const std::string imap = WideToImapUtf7(text);
  for (char c : imap) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
  FUZZ_CHECK(ImapUtf7ToWide(imap) == text);
  return 0;
}
