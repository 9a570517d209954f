// Base64 text and "{BASE64}" values from outside: decoding never writes past the capacity,
// and what was encoded decodes back.
#include "shared/util/Base64.h"
#include "shared/util/Validators.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  uint32_t capacity = size ? data[0] : 0;
  std::vector<unsigned char> buf(capacity + 1, 0xAB);
  uint32_t n = Base64Decode(buf.data(), capacity, text);
  if (n > capacity || buf[capacity] != 0xAB) std::abort();
  n = DecodeBase64Value(buf.data(), capacity, text);
  if (n > capacity || buf[capacity] != 0xAB) std::abort();

  std::string encoded =
      Base64Encode(text.data(), static_cast<uint32_t>(text.size()), size % 2 == 0);
  std::vector<unsigned char> back(encoded.size() + 4);
  n = Base64Decode(back.data(), static_cast<uint32_t>(back.size()), encoded);
  if (n != text.size() || std::memcmp(back.data(), text.data(), n) != 0) std::abort();

  std::wstring wide(text.begin(), text.end());
  IsValidIpAddress(wide, size % 2 == 0);
  IsValidIpList(wide, false);
  IsValidMailList(wide);
  IsValidDomainList(wide);
  IsValidPortNumber(wide);
  return 0;
}
