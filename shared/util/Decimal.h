// Decimal numbers in reply, record and database texts.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

// A decimal number read the way the C library's strtol reads it: leading white space, an
// optional sign, the leading digits; no digits give 0; a value beyond [lo, hi] (lo <= 0 <= hi)
// gives the nearest limit. Inline: list replies read it for every field of every row.
inline std::int64_t ReadDecimal(std::string_view s, std::int64_t lo, std::int64_t hi) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate towards the limit of the sign so that INT64_MIN reads exactly.
  const std::int64_t limit = negative ? lo : hi;
  std::int64_t v = 0;
  bool clamped = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (clamped) continue;
    const int d = s[i] - '0';
    if (!negative) {
      if (v > (limit - d) / 10)
        clamped = true, v = limit;
      else
        v = v * 10 + d;
    } else {
      if (v < (limit + d) / 10)
        clamped = true, v = limit;
      else
        v = v * 10 - d;
    }
  }
  // the checks above hold the range's own end; a single digit may still pass a limit under 10
  return v < lo ? lo : v > hi ? hi : v;
}
inline std::int32_t ReadDecimal32(std::string_view s) {
  return static_cast<std::int32_t>(ReadDecimal(s, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}
inline std::int64_t ReadDecimal64(std::string_view s) {
  return ReadDecimal(s, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max());
}
