#include "admin/connection/LogContent.h"

#include "platform/codepage/CodePage.h"

#include <iconv.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

inline bool Shown(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) ||
         (c >= 0x3000 && c <= 0x9FBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Filtered characters written straight into the text, which indexes its lines as they come.
class Output {
 public:
  explicit Output(CTextBuffer& text) : m_text(text) {}
  // Room for n bytes; null when memory ran out (the text then ends where it is).
  char* Room(std::size_t n) { return m_failed ? nullptr : Check(m_text.Room(n)); }
  void Plain(std::size_t n, std::uint64_t chars) { m_text.CommitPlain(n, chars); }
  // n bytes of ASCII written at Room, line breaks among them.
  void Ascii(std::size_t n) { m_text.CommitAscii(n); }
  void Ascii(char c) {
    if (c == '\n' || c == '\r') {
      if (!m_failed && !m_text.AppendBreak(c)) m_failed = true;
      return;
    }
    if (char* at = Room(1)) {
      *at = c;
      Plain(1, 1);
    }
  }
  // One decoded character, filtered as its UTF-16 code units are.
  void Character(char32_t c) {
    if (c < 0x80) {
      Ascii(Shown(c) ? char(c) : '?');
    } else if (c > 0xFFFF) {
      if (char* at = Room(2)) {
        at[0] = at[1] = '?';  // a surrogate pair: both units are outside the ranges
        Plain(2, 2);
      }
    } else if (Shown(c)) {
      // every shown character beyond ASCII lies above U+0800: three bytes
      if (char* at = Room(3)) {
        at[0] = char(0xE0 | (c >> 12));
        at[1] = char(0x80 | ((c >> 6) & 0x3F));
        at[2] = char(0x80 | (c & 0x3F));
        Plain(3, 1);
      }
    } else {
      Ascii('?');
    }
  }
  bool Failed() const { return m_failed; }

 private:
  char* Check(char* at) {
    if (!at) m_failed = true;
    return at;
  }
  CTextBuffer& m_text;
  bool m_failed = false;
};

// The length of the run of ASCII shown as it stands (0x20 to 0x7E, tab, line feed, carriage
// return) at s, copied to out as it is found.
inline std::size_t CopyShownAscii(const unsigned char* s, std::size_t n, char* out) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(0x20 - 1), above = _mm_set1_epi8(0x7E + 1);
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // bytes of 0x80 and more are negative: they fail the first test
    __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
    ok = _mm_or_si128(ok, _mm_or_si128(_mm_cmpeq_epi8(v, tab),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    const unsigned mask = unsigned(_mm_movemask_epi8(ok));
    if (mask != 0xFFFF) {
      const std::size_t good = std::size_t(__builtin_ctz(~mask));
      std::memcpy(out + i, s + i, good);
      return i + good;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
#endif
  for (; i < n; ++i) {
    const unsigned char c = s[i];
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r')) break;
    out[i] = char(c);
  }
  return i;
}

// UTF-8 with each maximal invalid part of a sequence as one U+FFFD, as the code-page
// converter reads it.
void DecodeUtf8(std::string_view in, Output& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    // Printable ASCII runs go across whole, copied straight into the text.
    {
      const std::size_t want = std::min<std::size_t>(n - i, std::size_t(1) << 20);
      char* at = out.Room(want);
      if (!at) return;
      const std::size_t run = CopyShownAscii(s + i, want, at);
      out.Ascii(run);
      i += run;
      if (run == want) continue;
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.Ascii(Shown(c) ? char(c) : '?');
      ++i;
      continue;
    }
    int len;
    char32_t cp, min;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.Character(kReplacement);
      ++i;
      continue;
    }
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      const unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) break;
      if (k == 1 && ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) ||
                     (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F)))
        break;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (k < len || cp < min) {
      out.Character(kReplacement);
      i += static_cast<std::size_t>(k);
      continue;
    }
    out.Character(cp);
    i += static_cast<std::size_t>(len);
  }
}

// Another code page through iconv, read as the code-page converter reads it: a byte that
// does not convert is one U+FFFD and the reading goes on after it; a sequence cut off at
// the end is one U+FFFD.
void DecodeCodePage(std::string_view in, const std::string& name, Output& out) {
  iconv_t cd = ::iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return;  // an unknown code page converts to nothing
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char32_t buf[4096];
  auto drain = [&](char* end) {
    for (const char32_t* p = buf; p < reinterpret_cast<const char32_t*>(end); ++p)
      out.Character(*p);
  };
  while (left > 0) {
    char* dst = reinterpret_cast<char*>(buf);
    std::size_t room = sizeof buf;
    const std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
    drain(dst);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    out.Character(kReplacement);
    if (errno == EINVAL) break;
    ++src;
    --left;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = reinterpret_cast<char*>(buf);
  std::size_t room = sizeof buf;
  ::iconv(cd, nullptr, nullptr, &dst, &room);
  drain(dst);
  ::iconv_close(cd);
}

bool IsUtf8(const std::string& name) {
  return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

}  // namespace

void DecodeLogContent(std::string_view bytes, CTextBuffer& text) {
  const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) bytes.remove_prefix(3);
  const std::string codePage = platform::SystemCodePage();
  const bool utf8 = bom || IsUtf8(codePage);
  // UTF-8 never grows under the filter; a code page may, and the text then grows in place.
  text.Reserve(text.Size() + bytes.size());
  Output out(text);
  if (utf8)
    DecodeUtf8(bytes, out);
  else
    DecodeCodePage(bytes, codePage, out);
  text.Finish();
}
