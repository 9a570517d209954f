/*
 * Converts text by using wide text as the pivot: narrow input goes through ToWide, wide input
 * through FromWide, and a conversion between two narrow encodings is one of each in turn. IMAP
 * folder names take a separate path, a hand-written bit packer and unpacker over UTF-16 units. The
 * hexadecimal and Base64 routines further down work on raw bytes and involve no code page. No
 * state is kept between calls, and most pointer overloads only turn a null or a length into
 * something the shared routine accepts.
 */
#include "shared/codec/TextConv.h"

#include <cstring>
#include <cwchar>

#include "platform/codepage/CodePage.h"

namespace {

using platform::CP_ACP;
using platform::CP_UTF7;
using platform::CP_UTF8;

const char kImapAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A negative length makes the text run to its NUL, so such input must be terminated; with a length
// given, no terminator is needed. Null gives an empty view whatever the length.
std::string_view NarrowSpan(const char* text, int length) {
  if (!text) return {};
  if (length < 0) return std::string_view(text);
  return std::string_view(text, static_cast<std::size_t>(length));
}

std::wstring_view WideSpan(const wchar_t* text, int length) {
  if (!text) return {};
  if (length < 0) return std::wstring_view(text);
  return std::wstring_view(text, static_cast<std::size_t>(length));
}

// Needed because a counted input may hold a NUL in its middle: "ab\0cd" with length 5 is converted
// whole and then cut to "ab".
template <class S>
void CutAtNul(S& s) {
  auto pos = s.find(typename S::value_type(0));
  if (pos != S::npos) s.resize(pos);
}

std::wstring ToWide(unsigned cp, std::string_view in) {
  std::wstring out;
  if (in.empty() || !platform::MultiByteToWide(cp, in, out)) return {};
  CutAtNul(out);
  return out;
}

std::string FromWide(unsigned cp, std::wstring_view in) {
  std::string out;
  if (in.empty() || !platform::WideToMultiByte(cp, in, out)) return {};
  CutAtNul(out);
  return out;
}

}  // namespace

std::wstring AnsiToWide(const char* text, int length) {
  return ToWide(CP_ACP, NarrowSpan(text, length));
}
std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(const wchar_t* text, int length) {
  return FromWide(CP_ACP, WideSpan(text, length));
}
std::string WideToAnsi(const std::wstring& text) { return FromWide(CP_ACP, text); }
std::wstring Utf8ToWide(const char* text, int length) {
  return ToWide(CP_UTF8, NarrowSpan(text, length));
}
std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(const wchar_t* text, int length) {
  return FromWide(CP_UTF8, WideSpan(text, length));
}
std::string WideToUtf8(const std::wstring& text) { return FromWide(CP_UTF8, text); }
std::string BstrToString(const wchar_t* text, int length) {
  return FromWide(CP_UTF8, WideSpan(text, length));
}
std::string BstrToString(const std::wstring& text) { return FromWide(CP_UTF8, text); }

std::string BstrToString(const char16_t* text, int length) {
  if (!text) return {};
  std::u16string_view v = length < 0 ? std::u16string_view(text)
                                     : std::u16string_view(text, static_cast<std::size_t>(length));
  // The UTF-16 becomes wide text first, so FromWide applies the same cut at the first NUL as for
  // the other overloads.
  return FromWide(CP_UTF8, platform::Utf16ToWideText(v));
}
std::string BstrToString(const std::u16string& text) {
  return FromWide(CP_UTF8, platform::Utf16ToWideText(text));
}

std::u16string Utf8ToUtf16(const char* text, int length) {
  return platform::WideToUtf16Text(ToWide(CP_UTF8, NarrowSpan(text, length)));
}
std::u16string Utf8ToUtf16(const std::string& text) {
  return platform::WideToUtf16Text(ToWide(CP_UTF8, text));
}

std::wstring Utf7ToWide(const char* text) { return ToWide(CP_UTF7, NarrowSpan(text, -1)); }
std::string WideToUtf7(const wchar_t* text) { return FromWide(CP_UTF7, WideSpan(text, -1)); }
std::string WideToUtf7(const std::wstring& text) { return FromWide(CP_UTF7, text); }

std::string AnsiToUtf8(const char* text, int length) {
  // A failure in the first step gives empty wide text, which the second step turns into an empty
  // result, so neither step needs a check here.
  return BstrToString(AnsiToWide(text, length));
}
std::string AnsiToUtf8(const std::string& text) { return BstrToString(AnsiToWide(text)); }
std::string Utf8ToAnsi(const char* text, int length) {
  return WideToAnsi(Utf8ToWide(text, length));
}
std::string Utf8ToAnsi(const std::string& text) { return WideToAnsi(Utf8ToWide(text)); }
std::string AnsiToUtf7(const char* text) { return WideToUtf7(AnsiToWide(text, -1)); }
std::string Utf7ToAnsi(const char* text) { return WideToAnsi(Utf7ToWide(text)); }
std::string AnsiToImapUtf7(const char* text) { return WideToImapUtf7(AnsiToWide(text, -1)); }
std::string AnsiToImapUtf7(const std::string& text) { return WideToImapUtf7(AnsiToWide(text)); }

std::string ImapUtf7ToAnsi(const char* text) {
  std::wstring w = ImapUtf7ToWide(text);
  // The decoder, unlike ToWide, does not cut at a NUL, and a shifted run can spell one: "a&AAA-b"
  // decodes to "a", U+0000, "b" and ends up as "a".
  CutAtNul(w);
  return WideToAnsi(w);
}
std::string ImapUtf7ToAnsi(const std::string& text) { return ImapUtf7ToAnsi(text.c_str()); }

// ---- IMAP modified UTF-7 ----

int ImapBase64Value(char c) {
  // Same order as kImapAlphabet, with "," in the place where plain Base64 has "/". An unknown
  // character gives 0, which is also the value of "A", so a caller cannot tell the two apart.
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == ',') return 63;
  return 0;
}

// Units that may stand for themselves are copied; each run of others is packed as a bit stream,
// six bits per character, between "&" and "-". U+00E9 is 0000000011101001, which splits into
// 000000, 001110 and 1001 padded to 100100, giving "&AOk-".
std::string WideToImapUtf7(const std::wstring& text) {
  // Folder names travel as UTF-16 code units: characters above U+FFFF as surrogate pairs.
  const std::u16string units = platform::WideToUtf16Text(text);
  std::string out;
  out.reserve(units.size() + units.size() / 2);
  bool shifted = false;
  std::uint32_t bits = 0;
  int nbits = 0;
  auto closeShift = [&] {
    // After whole units 4, 2 or 0 bits are left over. They are moved to the top of a last
    // character and filled with zeros; with 0 left nothing more is written.
    if (nbits > 0) out.push_back(kImapAlphabet[(bits << (6 - nbits)) & 0x3F]);
    out.push_back('-');
    shifted = false;
    bits = 0;
    nbits = 0;
  };
  for (char16_t u : units) {
    if ((u >= 0x20 && u <= 0x7F) || u == '\t' || u == '\n' || u == '\r') {
      if (shifted) closeShift();
      out.push_back(static_cast<char>(u));
      // A literal "&" is written as "&-", since a bare one would open a shifted run.
      if (u == '&') out.push_back('-');
      continue;
    }
    if (!shifted) {
      out.push_back('&');
      shifted = true;
      bits = 0;
      nbits = 0;
    }
    bits = (bits << 16) | u;
    nbits += 16;
    while (nbits >= 6) {
      nbits -= 6;
      out.push_back(kImapAlphabet[(bits >> nbits) & 0x3F]);
    }
    // Drops the bits already written. At most 4 stay, so adding the next 16 cannot overflow the
    // 32-bit buffer.
    bits &= (1u << nbits) - 1;
  }
  if (shifted) closeShift();
  return out;
}

std::string WideToImapUtf7(const wchar_t* text) {
  return text ? WideToImapUtf7(std::wstring(text)) : std::string();
}

// Reverses the packing: outside a run each byte becomes one unit, inside a run characters add six
// bits and a unit is emitted whenever 16 have gathered. A run still open at the end of the text
// keeps the units completed so far.
std::wstring ImapUtf7ToWide(const char* text) {
  if (!text) return {};
  std::u16string units;
  bool shifted = false;
  bool justOpened = false;
  std::uint32_t bits = 0;
  int nbits = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (!shifted) {
      if (c == '&') {
        shifted = true;
        justOpened = true;
        bits = 0;
        nbits = 0;
      } else {
        // The cast keeps a byte from 0x80 up from being sign-extended; it becomes U+0080 to
        // U+00FF.
        units.push_back(static_cast<unsigned char>(c));
      }
      continue;
    }
    if (c == '-') {
      // Tells "&-", a literal "&", from the "-" that merely ends a run. Bits left at that point
      // are the encoder's padding and are dropped: "&AOk-" carries 18 bits, one unit and 2 spare.
      if (justOpened) units.push_back(u'&');
      shifted = false;
      continue;
    }
    justOpened = false;
    // Fewer than 16 bits are pending here, so 22 bits hold them and the six new ones.
    bits = ((bits << 6) | static_cast<std::uint32_t>(ImapBase64Value(c))) & 0x3FFFFF;
    nbits += 6;
    if (nbits >= 16) {
      nbits -= 16;
      units.push_back(static_cast<char16_t>((bits >> nbits) & 0xFFFF));
    }
  }
  return platform::Utf16ToWideText(units);
}

std::wstring ImapUtf7ToWide(const std::string& text) { return ImapUtf7ToWide(text.c_str()); }

// ---- hexadecimal ----

std::string HexEncode(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.resize(bytes.size() * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the unsigned cast a byte from 0x80 up could be negative and index outside the
    // digits.
    auto b = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = digits[b >> 4];
    out[2 * i + 1] = digits[b & 15];
  }
  return out;
}

std::string HexEncode(const char* text) {
  return text ? HexEncode(std::string_view(text)) : std::string();
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool HexDecode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve((text.size() + 1) / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]);
    // A missing last digit counts as 0: "abc" decodes to the bytes AB C0.
    int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : 0;
    if (hi < 0 || lo < 0) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return true;
}

std::string HexDecode(std::string_view text) {
  std::string out;
  // The result can be ignored because a failure leaves out empty; an empty input gives the same
  // answer.
  HexDecode(text, out);
  return out;
}

// ---- plain Base64 ----

char Base64CharOf(int value) { return (value >= 0 && value < 64) ? kBase64Alphabet[value] : '\0'; }

int Base64ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Takes three bytes at a time as one 24-bit value and cuts it into four characters; absent bytes
// count as zero and their characters become "=". The single byte 0x4D gives "TQ==". Null bytes
// give an empty, terminated text.
std::size_t Base64EncodeRaw(const unsigned char* bytes, std::size_t count, char* out) {
  if (!out) return 0;
  std::size_t o = 0;
  for (std::size_t i = 0; bytes && i < count; i += 3) {
    const std::size_t left = count - i;
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (left > 1) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) v |= bytes[i + 2];
    out[o++] = kBase64Alphabet[(v >> 18) & 63];
    out[o++] = kBase64Alphabet[(v >> 12) & 63];
    out[o++] = left > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out[o++] = left > 2 ? kBase64Alphabet[v & 63] : '=';
  }
  out[o] = '\0';
  return o;
}

// Decodes every group as if it were full and takes the padding off the total afterwards: "TQ=="
// yields three bytes, less two for the pads, so one. Until then out holds the untrimmed bytes,
// which is why its size must be reckoned from whole groups. Characters outside the alphabet are
// not skipped or refused; they take a place in the group as six zero bits.
std::size_t Base64DecodeRaw(const char* text, std::size_t length, unsigned char* out) {
  if (!out) return 0;
  if (!text) length = 0;
  std::size_t o = 0;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    const std::size_t k = length - i < 4 ? length - i : 4;
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int c = j < k ? Base64ValueOf(text[i + j]) : -1;
      if (j < k && text[i + j] == '=') ++pads;
      v = (v << 6) | static_cast<std::uint32_t>(c < 0 ? 0 : c);
    }
    // A short last group (not written by the encoder) carries k - 1 bytes.
    const std::size_t n = k == 4 ? 3 : (k > 0 ? k - 1 : 0);
    const unsigned char b[3] = {static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    for (std::size_t j = 0; j < n; ++j) out[o + j] = b[j];
    o += n;
  }
  // Pads are counted over the whole text, wherever they stand, and at most 3 bytes are taken off;
  // the next line keeps the count from going below zero.
  if (pads > 3) pads = 3;
  o = o > pads ? o - pads : 0;
  out[o] = '\0';
  return o;
}

std::string Base64EncodeRaw(std::string_view bytes) {
  // The extra byte is for the NUL that the pointer version writes; the resize below removes it
  // again.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  std::size_t n = Base64EncodeRaw(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), out.data());
  out.resize(n);
  return out;
}

std::string Base64DecodeRaw(std::string_view text) {
  std::string out(3 * ((text.size() + 3) / 4) + 1, '\0');
  std::size_t n =
      Base64DecodeRaw(text.data(), text.size(), reinterpret_cast<unsigned char*>(out.data()));
  out.resize(n);
  return out;
}
