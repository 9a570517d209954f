/*
 * Decodes any input as hex, then checks that arbitrary bytes survive encoding and decoding.
 */
#include <cstdint>

#include "shared/codec/TextConv.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  // An odd length rounds up, so 3 characters give 2 bytes; refused input must leave the output
  // empty.
  if (HexDecode(s, bytes))
    FUZZ_CHECK(bytes.size() == (size + 1) / 2);
  else
    FUZZ_CHECK(bytes.empty());
  FUZZ_CHECK(HexDecode(HexEncode(std::string_view(s))) == s);
  return 0;
}
