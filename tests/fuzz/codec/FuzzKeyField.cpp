/*
 * Checks that EncodeKeyField leaves a value already shaped like Base64 as it is, and turns any
 * other value into a Base64-shaped field that decodes back under the same pass phrase.
 */
#include <cstdint>

#include "shared/codec/AesCodec.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  // The first byte sets the cut and also stays in the data: 5 bytes starting with 7 give 7 % 6 =
  // 1, a pass phrase of one byte.
  const size_t cut = size ? data[0] % (size + 1) : 0;
  const std::string pass = s.substr(0, cut), value = s.substr(cut);
  (void)DecodeKeyField(pass, value);
  (void)IsBase64ShapedNonEmpty(value);
  const std::string field = EncodeKeyField(pass, value);
  if (!IsBase64Shaped(value)) {
    FUZZ_CHECK(IsBase64Shaped(field));
    FUZZ_CHECK(DecodeKeyField(pass, field) == value);
  } else {
    FUZZ_CHECK(field == value);
  }
  return 0;
}
