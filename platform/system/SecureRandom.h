#pragma once
// Secure random source of the operating system (getrandom), for salts and secrets.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Fills buf with n random bytes; false only when the kernel source fails.
bool SecureRandomBytes(void* buf, std::size_t n);

// A uniform value in [0, bound) without modulo bias; bound must be > 0.
// Returns 0 when the source fails (check with SecureRandomBytes when that matters).
std::uint32_t SecureRandomBelow(std::uint32_t bound);

// count characters, each drawn uniformly from alphabet; empty when the source fails.
std::string SecureRandomString(const std::string& alphabet, std::size_t count);

}  // namespace platform
