#include "admin/connection/LogContent.h"

#include "platform/codepage/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

inline bool Shown(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) ||
         (c >= 0x3000 && c <= 0x9FBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Filtered characters gathered in a block and handed to the text a block at a time.
class Output {
 public:
  explicit Output(CTextBuffer& text) : m_text(text) {}
  ~Output() { Flush(); }
  void Flush() {
    if (m_used) m_text.Append(std::string_view(m_block, m_used));
    m_used = 0;
  }
  char* Room(std::size_t n) {
    if (sizeof m_block - m_used < n) Flush();
    return m_block + m_used;
  }
  void Commit(std::size_t n) { m_used += n; }
  void Ascii(char c) {
    *Room(1) = c;
    ++m_used;
  }
  // One decoded character, filtered as its UTF-16 code units are.
  void Character(char32_t c) {
    if (c < 0x80) {
      Ascii(Shown(c) ? char(c) : '?');
    } else if (c > 0xFFFF) {
      char* at = Room(2);
      at[0] = at[1] = '?';  // a surrogate pair: both units are outside the ranges
      m_used += 2;
    } else if (Shown(c)) {
      // every shown character beyond ASCII lies above U+0800: three bytes
      char* at = Room(3);
      at[0] = char(0xE0 | (c >> 12));
      at[1] = char(0x80 | ((c >> 6) & 0x3F));
      at[2] = char(0x80 | (c & 0x3F));
      m_used += 3;
    } else {
      Ascii('?');
    }
  }

 private:
  CTextBuffer& m_text;
  char m_block[1 << 16];
  std::size_t m_used = 0;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
// Eight bytes that are all printable ASCII (0x20 to 0x7E) and so are shown as they are.
inline bool PrintableWord(std::uint64_t w) {
  const bool high = w & kHighs;
  const bool control = ((w - kOnes * 0x20) & ~w & kHighs) != 0;  // a byte below 0x20
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  const bool hasDel = ((del - kOnes) & ~del & kHighs) != 0;
  return !high && !control && !hasDel;
}

// UTF-8 with each maximal invalid part of a sequence as one U+FFFD, as the code-page
// converter reads it.
void DecodeUtf8(std::string_view in, Output& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    // Printable ASCII runs go across whole, eight bytes at a time.
    {
      std::size_t j = i;
      while (j + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, s + j, 8);
        if (!PrintableWord(w)) break;
        j += 8;
      }
      while (j > i) {
        const std::size_t take = std::min<std::size_t>(j - i, 4096);
        std::memcpy(out.Room(take), s + i, take);
        out.Commit(take);
        i += take;
      }
      if (i >= n) break;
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
  {
    Output out(text);
    if (utf8)
      DecodeUtf8(bytes, out);
    else
      DecodeCodePage(bytes, codePage, out);
  }
  text.Finish();
}
