#pragma once
// Forward search in a UTF-8 text for the log views' find window.
#include <cstdint>
#include <string_view>

// The byte offset of the first match of needle (UTF-8) at or after byte from, or -1.
// Without matchCase the ASCII letters and the full-width Latin letters (U+FF21 to U+FF3A and
// U+FF41 to U+FF5A) match either case; with wholeWord a match has no word character (a letter,
// digit or underscore, ASCII or full-width) directly before or after it.
std::int64_t FindInText(std::string_view text, std::string_view needle, std::uint64_t from,
                        bool matchCase, bool wholeWord);
