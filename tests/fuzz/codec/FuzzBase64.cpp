#include <cstdint>
#include <cstring>
#include <memory>

#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "tests/fuzz/codec/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the input's bytes on the heap: the raw decoder must not read past them.
  auto text = std::make_unique<char[]>(size ? size : 1);
  if (size) std::memcpy(text.get(), data, size);
  auto out = std::make_unique<unsigned char[]>(3 * ((size + 3) / 4) + 1);
  size_t n = Base64DecodeRaw(text.get(), size, out.get());
  FUZZ_CHECK(n <= 3 * ((size + 3) / 4));

  const std::string s(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  if (DecodeBase64Block(s, bytes)) {
    std::string again;
    FUZZ_CHECK(bytes.empty() || EncodeBase64Block(bytes, again));
  }
  // Encoding then decoding gives the bytes back.
  FUZZ_CHECK(Base64DecodeRaw(Base64EncodeRaw(s)) == s);
  if (!s.empty()) {
    std::string enc, dec;
    FUZZ_CHECK(EncodeBase64Block(s, enc) && DecodeBase64Block(enc, dec) && dec == s);
  }
  return 0;
}
