#include "platform/text/TextFind.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Folds ASCII capitals to small letters and full-width capitals (EF BC A1..BA) to small
// ones (EF BD 81..9A): the same length, so offsets stay.
void Fold(const unsigned char* in, unsigned char* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = in[i];
    out[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
  }
  // full-width capitals are rare: fix them where a lead byte shows
  const void* at = std::memchr(in, 0xEF, n);
  while (at) {
    const std::size_t i = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - in);
    if (i + 2 < n && in[i + 1] == 0xBC && in[i + 2] >= 0xA1 && in[i + 2] <= 0xBA) {
      out[i + 1] = 0xBD;
      out[i + 2] = static_cast<unsigned char>(in[i + 2] - 0x20);
    }
    at = i + 1 < n ? std::memchr(in + i + 1, 0xEF, n - i - 1) : nullptr;
  }
}

bool AsciiWord(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// U+FF10-FF19 digits, U+FF21-FF3A and U+FF41-FF5A letters, U+FF3F low line.
bool FullWidthWord(unsigned char b1, unsigned char b2) {
  if (b1 == 0xBC) return (b2 >= 0x90 && b2 <= 0x99) || (b2 >= 0xA1 && b2 <= 0xBA) || b2 == 0xBF;
  if (b1 == 0xBD) return b2 >= 0x81 && b2 <= 0x9A;
  return false;
}
bool WordBefore(std::string_view t, std::size_t at) {
  if (at == 0) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(t.data());
  if (AsciiWord(s[at - 1])) return true;
  return at >= 3 && s[at - 3] == 0xEF && FullWidthWord(s[at - 2], s[at - 1]);
}
bool WordAfter(std::string_view t, std::size_t at) {
  if (at >= t.size()) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(t.data());
  if (AsciiWord(s[at])) return true;
  return at + 2 < t.size() && s[at] == 0xEF && FullWidthWord(s[at + 1], s[at + 2]);
}

// The next match of needle in text at or after from (case as it stands).
std::size_t Next(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
  const void* hit = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
}

// The same without regard to case: the text is folded a block at a time, the blocks
// overlapping by the needle's length less one so no match is lost between them.
std::size_t NextFolded(std::string_view text, const std::string& folded, std::size_t from) {
  constexpr std::size_t kBlock = 1 << 18;
  const std::size_t m = folded.size();
  std::vector<unsigned char> block(kBlock + m);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = from; at + m <= text.size();) {
    const std::size_t n = std::min(text.size() - at, kBlock + m - 1);
    Fold(s + at, block.data(), n);
    // a full-width capital cut off at the block's end is folded by the next block
    const void* hit = ::memmem(block.data(), n, folded.data(), m);
    if (hit) return at + static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - block.data());
    if (at + n >= text.size()) break;
    at += n - (m - 1);
  }
  return std::string_view::npos;
}

}  // namespace

std::int64_t FindInText(std::string_view text, std::string_view needle, std::uint64_t from,
                        bool matchCase, bool wholeWord) {
  if (needle.empty() || from >= text.size()) return -1;
  std::string folded;
  if (!matchCase) {
    folded.resize(needle.size());
    Fold(reinterpret_cast<const unsigned char*>(needle.data()),
         reinterpret_cast<unsigned char*>(folded.data()), needle.size());
  }
  std::size_t at = static_cast<std::size_t>(from);
  for (;;) {
    const std::size_t hit = matchCase ? Next(text, needle, at) : NextFolded(text, folded, at);
    if (hit == std::string_view::npos) return -1;
    if (!wholeWord || (!WordBefore(text, hit) && !WordAfter(text, hit + needle.size())))
      return static_cast<std::int64_t>(hit);
    at = hit + 1;
  }
}
