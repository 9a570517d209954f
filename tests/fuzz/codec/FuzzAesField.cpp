/*
 * Splits each input into a pass phrase and a value, gives both to the AES field decoders, and
 * checks that a value encoded under the pass phrase decodes to itself.
 */
#include <strings.h>

#include <cstdint>

#include "shared/codec/AesCodec.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseEmptyRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  // The first byte picks how much of the input is the pass phrase.
  const size_t cut = size ? data[0] % (size + 1) : 0;
  const std::string pass = s.substr(0, cut), value = s.substr(cut);
  (void)DecodeAesField(pass, "{aes}" + value);
  (void)DecodeAesField(pass, value);
  std::string out;
  (void)AesBase64Decrypt(value, pass, out);
  const std::string field = EncodeAesField(pass, value);
  // A value that already starts with "{aes}", in either case, must come out of EncodeAesField
  // unchanged, so it gets no round trip.
  if (value.size() < 5 || strncasecmp(value.c_str(), "{aes}", 5) != 0)
    FUZZ_CHECK(DecodeAesField(pass, field) == value);
  else
    FUZZ_CHECK(field == value);
  return 0;
}
