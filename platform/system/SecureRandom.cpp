#include "platform/system/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool SecureRandomBytes(void* buf, std::size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::uint32_t SecureRandomBelow(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Reject the top partial range so every value is equally likely.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound + 1) % bound;
  for (;;) {
    std::uint32_t v;
    if (!SecureRandomBytes(&v, sizeof v)) return 0;
    if (v <= limit) return v % bound;
  }
}

std::string SecureRandomString(const std::string& alphabet, std::size_t count) {
  std::string out;
  if (alphabet.empty()) return out;
  out.reserve(count);
  const auto size = static_cast<std::uint32_t>(alphabet.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (size <= 256 && 256 % size == 0) {
      unsigned char b;
      if (!SecureRandomBytes(&b, 1)) return {};
      out.push_back(alphabet[b % size]);
    } else {
      std::uint32_t v;
      const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % size + 1) % size;
      do {
        if (!SecureRandomBytes(&v, sizeof v)) return {};
      } while (v > limit);
      out.push_back(alphabet[v % size]);
    }
  }
  return out;
}

}  // namespace platform
