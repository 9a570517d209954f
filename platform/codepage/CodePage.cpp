/*
 * Converts text between wide strings, code pages and UTF-16, with its own loops for UTF-8 and
 * iconv for the other pages. Both converters first settle whether the page is UTF-8, and otherwise
 * fetch a per-thread iconv descriptor by the page's name. The system page is chosen under a mutex,
 * at first use or by an explicit set, and two facts about it are kept in atomics so that later
 * queries take no lock. Text that does not convert is replaced, so a false result from a converter
 * means that iconv could not open the page.
 */
#include "platform/codepage/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

static_assert(sizeof(wchar_t) == 4, "wide text holds one character per wchar_t");

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The byte order is spelt out because plain "UTF-32" makes iconv add a byte order mark. Buffers of
// char32_t are handed over as they lie in memory, which fits a little-endian machine.
constexpr const char* kWideName = "UTF-32LE";

std::mutex g_cpMutex;
std::string g_systemCp;  // empty until first use
// What the conversions ask of the system code page on every call, kept beside its name:
// whether it is UTF-8, and whether ASCII converts to itself byte for byte.
std::atomic<bool> g_cpKnown{false}, g_cpUtf8{false}, g_cpAscii{false};

bool IconvKnows(const std::string& name) {
  iconv_t cd = iconv_open(kWideName, name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// Digits become an iconv name, "1252" giving "CP1252"; other text passes through unchanged. Zero
// is refused because CodePageName would ask SystemCodePage for it, and that takes g_cpMutex, which
// is already held when SystemCodePage itself calls here.
std::string NormalizeName(const std::string& name) {
  if (name.empty()) return {};
  bool digits = true;
  for (char c : name) digits = digits && c >= '0' && c <= '9';
  if (!digits) return name;
  unsigned long n = std::strtoul(name.c_str(), nullptr, 10);
  if (n == CP_ACP || n > 0xFFFFFFFFul) return {};
  return CodePageName(static_cast<unsigned>(n));
}

bool IsUtf8Name(const std::string& name) {
  return strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0;
}

// True when the characters 1-127 come out of the code page as the same bytes.
bool KeepsAscii(const std::string& name) {
  iconv_t cd = iconv_open(name.c_str(), kWideName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char32_t in[127];
  for (char32_t c = 1; c < 128; ++c) in[c - 1] = c;
  // Room for four bytes per character and some shift sequences.
  char out[4 * 127 + 16];
  char* src = reinterpret_cast<char*>(in);
  std::size_t srcLeft = sizeof in;
  char* dst = out;
  std::size_t dstLeft = sizeof out;
  // iconv returns the number of inexact conversions, so anything but 0 means a character was lost
  // or substituted.
  const bool whole = iconv(cd, &src, &srcLeft, &dst, &dstLeft) == 0 && srcLeft == 0;
  iconv_close(cd);
  // The length alone rules out wide encodings: UTF-16LE gives 254 bytes for these 127 characters.
  if (!whole || std::size_t(dst - out) != 127) return false;
  for (int c = 1; c < 128; ++c)
    if (static_cast<unsigned char>(out[c - 1]) != c) return false;
  return true;
}

// Called with g_cpMutex held, once the name is set.
void RememberSystemCodePage() {
  const bool utf8 = IsUtf8Name(g_systemCp);
  g_cpUtf8 = utf8;
  g_cpAscii = utf8 || KeepsAscii(g_systemCp);
  // Set last: a thread that sees this as true also sees the two flags stored before it.
  g_cpKnown = true;
}

void EnsureSystemCodePage() {
  if (!g_cpKnown.load(std::memory_order_acquire)) SystemCodePage();
}

// One open converter per direction and code page for each thread.
struct IconvCache {
  // Keys are the target name, a newline and the source name. A descriptor carries conversion state
  // and cannot serve two threads at once, so each thread owns its map, and the destructor closes
  // the descriptors when the thread ends.
  std::unordered_map<std::string, iconv_t> map;
  ~IconvCache() {
    for (auto& [k, cd] : map) iconv_close(cd);
  }
  iconv_t Get(const std::string& to, const std::string& from) {
    std::string key = to + '\n' + from;
    auto it = map.find(key);
    if (it != map.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return it->second;
    }
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // Failures are not cached, so an unknown page is tried again on the next call.
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    map.emplace(std::move(key), cd);
    return cd;
  }
};
thread_local IconvCache t_iconv;

void Utf8Decode(std::string_view in, std::wstring& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  // ASCII, most text, widens in one sweep; the rest goes character by character
  std::size_t i = 0;
  // Sized for the case where every byte is ASCII, then cut back to the part that was.
  out.resize(n);
  for (; i < n && s[i] < 0x80; ++i) out[i] = static_cast<wchar_t>(s[i]);
  out.resize(i);
  if (i == n) return;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    int len;
    char32_t cp, min;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
      min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
      min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
      min = 0x10000;
    } else {
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    // k counts the bytes accepted, lead included. For E2 82 AC, cp goes from 0x02 to 0x82 to
    // 0x20AC and k ends at 3.
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) break;
      cp = (cp << 6) | (d & 0x3F);
      // Reject overlong, surrogate and out-of-range forms as soon as they show.
      if (k == 1) {
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d > 0x8F))
          break;
      }
    }
    // A text ending in E2 82 stops with k at 2 and yields one U+FFFD. ED A0 80, an encoded
    // surrogate, stops at k = 1, and the two stray bytes after it then give one U+FFFD each.
    if (k < len || cp < min) {
      out.push_back(static_cast<wchar_t>(kReplacement));
      i += static_cast<std::size_t>(k);  // the maximal invalid prefix, as one replacement
      continue;
    }
    out.push_back(static_cast<wchar_t>(cp));
    i += static_cast<std::size_t>(len);
  }
}

void Utf8Encode(std::wstring_view in, std::string& out, bool* usedDefault) {
  const std::size_t n = in.size();
  std::size_t i = 0;
  out.resize(n);
  for (; i < n && static_cast<std::uint32_t>(in[i]) < 0x80; ++i) out[i] = static_cast<char>(in[i]);
  out.resize(i);
  if (i == n) return;
  // Two bytes for each character still to come; longer forms make the string grow.
  out.reserve(n + (n - i));
  for (wchar_t w : in.substr(i)) {
    auto cp = static_cast<char32_t>(w);
    // These values have no UTF-8 form. A negative wchar_t becomes a huge char32_t and is caught
    // here as well. The substitute is U+FFFD rather than "?", but it still raises the flag.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      cp = kReplacement;
      if (usedDefault) *usedDefault = true;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

}  // namespace

std::string SystemCodePage() {
  std::lock_guard<std::mutex> g(g_cpMutex);
  // An empty name means undecided, so the environment is read once at most, and not at all if
  // SetSystemCodePage came first. A name iconv does not know falls back to UTF-8.
  if (g_systemCp.empty()) {
    const char* env = std::getenv("VELMORA_CODEPAGE");
    std::string name = env ? NormalizeName(env) : std::string();
    g_systemCp = (!name.empty() && IconvKnows(name)) ? name : "UTF-8";
    RememberSystemCodePage();
  }
  return g_systemCp;
}

bool SetSystemCodePage(const std::string& name) {
  std::string n = NormalizeName(name);
  if (n.empty() || !IconvKnows(n)) return false;
  std::lock_guard<std::mutex> g(g_cpMutex);
  g_systemCp = n;
  RememberSystemCodePage();
  return true;
}

bool SystemCodePageIsUtf8() {
  EnsureSystemCodePage();
  return g_cpUtf8.load(std::memory_order_relaxed);
}

bool SystemCodePageKeepsAscii() {
  EnsureSystemCodePage();
  return g_cpAscii.load(std::memory_order_relaxed);
}

std::string CodePageName(unsigned codePage) {
  switch (codePage) {
    // This takes g_cpMutex, so code holding that mutex must not pass CP_ACP.
    case CP_ACP: return SystemCodePage();
    case CP_UTF7: return "UTF-7";
    case CP_UTF8: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: return "CP" + std::to_string(codePage);
  }
}

bool MultiByteToWide(unsigned codePage, std::string_view in, std::wstring& out) {
  out.clear();
  // UTF-8 is most of the traffic: it is known without naming its code page
  const bool utf8 = codePage == CP_UTF8 || (codePage == CP_ACP && SystemCodePageIsUtf8());
  const std::string name = utf8 ? std::string() : CodePageName(codePage);
  // The name is tested as well because another thread may switch the system page to UTF-8 between
  // the two queries.
  if (utf8 || IsUtf8Name(name)) {
    Utf8Decode(in, out);
    return true;
  }
  iconv_t cd = t_iconv.Get(kWideName, name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char32_t buf[256];
  while (srcLeft > 0) {
    char* dst = reinterpret_cast<char*>(buf);
    std::size_t dstLeft = sizeof buf;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const std::size_t got = (sizeof buf - dstLeft) / sizeof(char32_t);
    for (std::size_t i = 0; i < got; ++i) out.push_back(static_cast<wchar_t>(buf[i]));
    if (r != static_cast<std::size_t>(-1)) break;
    // A full buffer is no error: src has moved on, and the next round continues with the buffer
    // empty.
    if (errno == E2BIG) continue;
    // A byte that does not convert, or a sequence cut off at the end.
    out.push_back(static_cast<wchar_t>(kReplacement));
    // An incomplete sequence at the end of the input gets one replacement for all that is left of
    // it.
    if (errno == EINVAL) break;
    // Only the offending byte is skipped, and the decoder is reset so that the next byte starts
    // afresh.
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush a stateful decoder (UTF-7 may hold bits).
  char* dst = reinterpret_cast<char*>(buf);
  std::size_t dstLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  const std::size_t got = (sizeof buf - dstLeft) / sizeof(char32_t);
  for (std::size_t i = 0; i < got; ++i) out.push_back(static_cast<wchar_t>(buf[i]));
  return true;
}

bool WideToMultiByte(unsigned codePage, std::wstring_view in, std::string& out, bool* usedDefault) {
  out.clear();
  if (usedDefault) *usedDefault = false;
  const bool utf8 = codePage == CP_UTF8 || (codePage == CP_ACP && SystemCodePageIsUtf8());
  const std::string name = utf8 ? std::string() : CodePageName(codePage);
  if (utf8 || IsUtf8Name(name)) {
    Utf8Encode(in, out, usedDefault);
    return true;
  }
  iconv_t cd = t_iconv.Get(name, kWideName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv wants a writable pointer to 32-bit units, which this copy provides.
  std::u32string src32(in.begin(), in.end());
  char* src = reinterpret_cast<char*>(src32.data());
  std::size_t srcLeft = src32.size() * sizeof(char32_t);
  char buf[1024];
  auto flushTo = [&](char* dst) { out.append(buf, static_cast<std::size_t>(dst - buf)); };
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    flushTo(dst);
    if (r != static_cast<std::size_t>(-1)) {
      // glibc counts characters written by its own substitution in r.
      if (r > 0 && usedDefault) *usedDefault = true;
      break;
    }
    // The converted part is already appended, so only the buffer needs to start over.
    if (errno == E2BIG) continue;
    // A character the code page lacks: close any shift, write the default character.
    dst = buf;
    dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    flushTo(dst);
    out.push_back('?');
    if (usedDefault) *usedDefault = true;
    if (errno == EINVAL || srcLeft < sizeof(char32_t)) break;
    // iconv leaves src on the character it refused; without this step the loop would meet it again
    // for ever.
    src += sizeof(char32_t);
    srcLeft -= sizeof(char32_t);
  }
  char* dst = buf;
  std::size_t dstLeft = sizeof buf;
  // Returns a stateful encoding such as UTF-7 to its initial state, so the output is complete by
  // itself.
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  flushTo(dst);
  return true;
}

std::wstring Utf16ToWideText(std::u16string_view in) {
  std::wstring out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char16_t u = in[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
        in[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      out.push_back(static_cast<wchar_t>(cp));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(kReplacement));
    } else {
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  return out;
}

std::u16string WideToUtf16Text(std::wstring_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (wchar_t w : in) {
    auto cp = static_cast<char32_t>(w);
    // Replacing these first meets the precondition of AppendUtf16, which does not check its
    // argument.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf16(out, cp);
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

}  // namespace platform
