/*
 * Text helpers that keep no state of their own: results are returned, written to a list that is
 * cleared first, or replace the text passed in. Narrow and wide forms of escaping and replacing
 * share one template each. Case folding touches only A to Z, whatever the locale. For ordering,
 * texts are reduced to folded code-page keys and compared bytewise, with a shortcut for ASCII that
 * has to give the same order.
 */
#include "shared/util/StringHelpers.h"

#include "platform/codepage/CodePage.h"
#include "shared/codec/TextConv.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// One pass over the input, so the ampersand of an entity just written is never escaped again. The
// entities are ASCII, which makes the plain cast to Char enough for both widths.
template <class Char>
std::basic_string<Char> Escape(const std::basic_string<Char>& text, bool quotes) {
  std::basic_string<Char> out;
  out.reserve(text.size() + text.size() / 8);
  auto put = [&out](const char* entity) {
    for (const char* p = entity; *p; ++p) out += static_cast<Char>(*p);
  };
  for (Char c : text) {
    switch (c) {
      case '<': put("&lt;"); break;
      case '&': put("&amp;"); break;
      case '>': put("&gt;"); break;
      case '\'':
        if (quotes)
          put("&apos;");
        else
          out += c;
        break;
      case '"':
        if (quotes)
          put("&quot;");
        else
          out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

// "%.2f" without the process locale (a GUI may have set a decimal comma).
std::wstring Fixed2(double value, const wchar_t* unit) {
  char buf[64];
  // to_chars writes no terminating zero; r.ptr marks the end. The largest value the callers can
  // pass has 14 digits before the point, so the buffer is ample.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  std::wstring out(buf, r.ptr);
  out += L' ';
  out += unit;
  return out;
}

std::wstring Whole(uint64_t value, const wchar_t* unit) {
  std::wstring out = std::to_wstring(value);
  out += L' ';
  out += unit;
  return out;
}

// strchr would find the set's own terminator for a NUL character, hence the first test: a NUL in
// the text is never part of a set.
bool InSet(char c, const char* set) { return c != '\0' && set && std::strchr(set, c) != nullptr; }

// Only s is folded, so what must be given in lower case. The size test keeps s[at + i] in range.
bool StartsNoCase(const std::wstring& s, size_t at, const wchar_t* what) {
  size_t n = std::wcslen(what);
  if (s.size() < at + n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (LowerAscii(s[at + i]) != what[i]) return false;
  }
  return true;
}

}  // namespace

std::wstring XmlEscape(const std::wstring& text, bool quotes) { return Escape(text, quotes); }
std::string XmlEscape(const std::string& text, bool quotes) { return Escape(text, quotes); }

// "a,,b" gives "a", "" and "b", and a trailing separator gives a last empty piece, unless
// skipEmpty drops them. The text must not be an element of out, which is cleared before the text
// is read.
void SplitText(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& out,
               bool skipEmpty) {
  out.clear();
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    std::wstring piece =
        text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
    if (!(skipEmpty && piece.empty())) out.push_back(std::move(piece));
    if (at == std::wstring::npos) break;
    start = at + 1;
  }
}

void SplitTextBy(const std::wstring& text, const std::wstring& separator,
                 std::vector<std::wstring>& out, bool skipEmpty) {
  out.clear();
  // An empty separator would be found at start again and again without advancing, so the text is
  // kept as one piece.
  if (separator.empty()) {
    if (!(skipEmpty && text.empty())) out.push_back(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    std::wstring piece =
        text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start);
    if (!(skipEmpty && piece.empty())) out.push_back(std::move(piece));
    if (at == std::wstring::npos) break;
    start = at + separator.size();
  }
}

// The unit is chosen before rounding: 1023 gives "1023 B", 1536 gives "1.50 KB", and 1048575 still
// gives "1024.00 KB".
std::wstring FormatByteSize(uint64_t bytes) {
  if (bytes >= (1ull << 30)) return Fixed2(static_cast<double>(bytes) / (1ull << 30), L"GB");
  if (bytes >= (1ull << 20)) return Fixed2(static_cast<double>(bytes) / (1ull << 20), L"MB");
  if (bytes < 1024) return Whole(bytes, L"B");
  return Fixed2(static_cast<double>(bytes) / 1024, L"KB");
}

// The same steps one unit higher: 1536 gives "1.50 MB".
std::wstring FormatKiloByteSize(uint64_t kilobytes) {
  if (kilobytes >= (1ull << 20))
    return Fixed2(static_cast<double>(kilobytes) / (1ull << 20), L"GB");
  if (kilobytes < 1024) return Whole(kilobytes, L"KB");
  return Fixed2(static_cast<double>(kilobytes) / 1024, L"MB");
}

// Null and empty are refused. Length is not limited, so a text that passes may still exceed an
// integer type.
bool IsAllDigits(const wchar_t* text) {
  if (!text || !*text) return false;
  for (; *text; ++text)
    if (*text < L'0' || *text > L'9') return false;
  return true;
}

// Looks at every character up to size(), so an embedded NUL gives false, where the pointer form
// would stop at it.
bool IsAllDigits(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

std::string NoCaseSortKey(const std::wstring& text) {
  // ASCII needs no conversion where the code page writes it as itself
  if (platform::SystemCodePageKeepsAscii()) {
    std::string key;
    key.reserve(text.size());
    for (wchar_t c : text) {
      if (c == 0) return key;  // a converted text ends at its first NUL
      if (static_cast<std::uint32_t>(c) >= 0x80) {
        // One character outside ASCII discards the partial key, and the whole text is converted
        // below instead.
        key.clear();
        break;
      }
      key.push_back(LowerAscii(static_cast<char>(c)));
    }
    // An empty key from a text that is not empty means the loop gave up; otherwise the key is
    // complete.
    if (!key.empty() || text.empty()) return key;
  }
  std::string key = WideToAnsi(text);
  for (char& c : key) c = LowerAscii(c);
  return key;
}

// Gives exactly -1, 0 or 1. The common length decides first, then the shorter key comes first:
// "ab" before "abc".
int CompareSortKeys(const std::string& a, const std::string& b) {
  const int c = std::char_traits<char>::compare(a.data(), b.data(), std::min(a.size(), b.size()));
  // compare() orders chars as unsigned char, like the C library's comparisons
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CompareUtf8(const std::wstring& a, const std::wstring& b) {
  if (platform::SystemCodePageKeepsAscii()) {
    // ASCII compares without converting; anything else goes the long way below
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < n; ++i) {
      const auto x = static_cast<std::uint32_t>(a[i]), y = static_cast<std::uint32_t>(b[i]);
      // Leaves i below n, which skips the length test and compares both texts from their start
      // through keys.
      if (x >= 0x80 || y >= 0x80) break;
      // A NUL ends a text here as it does in a key, so "ab" followed by NUL and "x" equals "ab".
      if (x == 0 || y == 0) return x == y ? 0 : x == 0 ? -1 : 1;
      const auto p = static_cast<unsigned char>(LowerAscii(static_cast<char>(x)));
      const auto q = static_cast<unsigned char>(LowerAscii(static_cast<char>(y)));
      if (p != q) return p < q ? -1 : 1;
    }
    // All common characters were equal, so a text with more to come is the greater: "ab" against
    // "ABc" gives -1. A NUL as the next character counts as the end.
    if (i == n) {
      const bool moreA = i < a.size() && a[i] != 0, moreB = i < b.size() && b[i] != 0;
      return moreA == moreB ? 0 : moreA ? 1 : -1;
    }
  }
  return CompareSortKeys(NoCaseSortKey(a), NoCaseSortKey(b));
}

int CompareTextNoCase(const std::wstring& a, const std::wstring& b) { return CompareUtf8(a, b); }
int CompareAnsiNoCase(const std::wstring& a, const std::wstring& b) { return CompareUtf8(a, b); }

// The result is true for a path that may be used, the reverse of what the name suggests.
bool IsSystemFolderPath(const std::wstring& path) {
  if (path.empty()) return true;
  // Absolute as typed: a bare "C:" is refused, "C:\\" accepted.
  bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
  // The added backslash lets one pattern cover the folder itself and everything below it:
  // "C:\Users" is refused, "C:\Users2" is not. It also catches a ".." at the very end.
  std::wstring p = path + L'\\';
  if (!drive && !unc) return false;
  if (p.find(L"\\..\\") != std::wstring::npos) return false;
  size_t len = p.size();
  // Matching starts at position 1, so the drive letter does not matter. The least lengths are
  // those of the shortest match, such as 9 for "C:\winnt\".
  if (len >= 9 && (StartsNoCase(p, 1, L":\\winnt\\") || StartsNoCase(p, 1, L":\\users\\")))
    return false;
  if (len >= 11 && StartsNoCase(p, 1, L":\\windows\\")) return false;
  if (len >= 26 && StartsNoCase(p, 1, L":\\documents and settings\\")) return false;
  return true;
}

bool IsUsableDirectoryPath(const std::wstring& path) { return IsSystemFolderPath(path); }
int IsValidStorePath(const std::wstring& path) { return IsSystemFolderPath(path) ? 1 : 0; }

std::wstring FileNameFromText(const std::wstring& text) {
  std::wstring name = text;
  // "../a" becomes ".._a" and then "_a"; a text of dots alone becomes "".
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) c = L'_';
  const size_t start = name.find_first_not_of(L'.');
  name.erase(0, start == std::wstring::npos ? name.size() : start);
  return name;
}

bool IsUserAdmin() { return ::geteuid() == 0; }

void EraseChars(std::string& text, const char* set) {
  if (!set || !*set) return;
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!InSet(c, set)) out += c;
  text.swap(out);
}

// A null set also changes nothing. The right-hand loop stops at begin, so a text made only of set
// characters becomes "".
void TrimString(std::string& text, int mode, const char* set) {
  if (mode < 0 || mode > 2 || !set) return;
  size_t begin = 0, end = text.size();
  if (mode == 0 || mode == 1)
    while (begin < end && InSet(text[begin], set)) ++begin;
  if (mode == 0 || mode == 2)
    while (end > begin && InSet(text[end - 1], set)) --end;
  text = text.substr(begin, end - begin);
}

bool FindInList(const std::string& text, const std::vector<std::string>& list, bool ignoreCase) {
  for (const auto& item : list) {
    // Equal sizes are needed for the loop below, which indexes item by positions of text.
    if (item.size() != text.size()) continue;
    if (!ignoreCase) {
      if (item == text) return true;
      continue;
    }
    bool same = true;
    for (size_t i = 0; i < text.size() && same; ++i)
      same = LowerAscii(text[i]) == LowerAscii(item[i]);
    if (same) return true;
  }
  return false;
}

std::string ToLowerCopy(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::wstring ToLowerCopy(const std::wstring& text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = LowerAscii(c);
  return out;
}

namespace {
// The search resumes after the match in the source text, so replaced text is not searched again:
// "a" to "aa" turns "aba" into "aabaa". An empty find would never advance and returns the text
// unchanged.
template <class S>
S ReplaceEvery(const S& text, const S& find, const S& with) {
  if (find.empty()) return text;
  S out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(find, start);
    if (at == S::npos) break;
    out.append(text, start, at - start);
    out += with;
    start = at + find.size();
  }
  out.append(text, start, S::npos);
  return out;
}
}  // namespace

std::string ReplaceAll(const std::string& text, const std::string& find, const char* replacement) {
  // Building a std::string from a null pointer is undefined, so null is turned into "" first.
  return ReplaceEvery(text, find, std::string(replacement ? replacement : ""));
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& find,
                        const std::wstring& replacement) {
  return ReplaceEvery(text, find, replacement);
}

// As with SplitText, the text must not be an element of out. An empty text gives no pieces even
// without skipEmpty, but "," still gives two empty ones.
void SplitString(const std::string& text, char separator, std::vector<std::string>& out,
                 bool skipEmpty) {
  out.clear();
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    std::string piece =
        text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!(skipEmpty && piece.empty())) out.push_back(std::move(piece));
    if (at == std::string::npos) break;
    start = at + 1;
  }
}
