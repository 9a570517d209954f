/*
 * Decides by scanning characters whether wide strings have the shape of domains, IP addresses,
 * mail addresses, ports and account names; nothing is looked up. The pointer forms return false
 * for null and the std::wstring overloads forward to them. Domain, address and mail checks share
 * helpers that take a pointer and a length, so part of a larger string can be checked in place.
 * List forms split at semicolons, then apply the single-item helper to the pieces and stop at the
 * first failure. No state is kept between calls.
 */
#include "shared/util/Validators.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The ranges are spelled out so the answer does not depend on the locale; accented letters fail.
bool IsAlnum(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexLetter(wchar_t c) { return (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'); }
bool IsLabelChar(wchar_t c) { return IsAlnum(c) || c == L'-'; }

// wcschr also finds the terminating null of the set, so a null c has to be ruled out first or it
// would count as a member.
bool In(wchar_t c, const wchar_t* set) { return c != 0 && std::wcschr(set, c) != nullptr; }

// The pieces of a ";" list: runs of separators count as one, ends are ignored.
std::vector<std::wstring> ListPieces(const wchar_t* text) {
  std::vector<std::wstring> out;
  std::wstring cur;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L';') {
      // Empty pieces are dropped, so ";a;;b" gives "a" and "b", and separators alone give an empty
      // vector. Spaces are kept: "a; b" yields " b", which the domain and mail checks refuse.
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  // The last piece has no separator behind it, so the loop has not stored it yet.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool DomainCheck(const wchar_t* text, size_t length, bool refuseTrailingDot) {
  size_t label = 0;
  bool sawDot = false;
  for (size_t i = 0; i < length; ++i) {
    wchar_t c = text[i];
    if (c == L'.') {
      // label counts the characters since the last dot, so zero here means a leading dot or two in
      // a row: "a..b" fails at its second dot.
      if (label == 0) return false;
      sawDot = true;
      label = 0;
    } else if (IsLabelChar(c)) {
      if (++label > 65) return false;
    } else {
      return false;
    }
  }
  // A single label such as "localhost" is refused.
  if (!sawDot) return false;
  // The loop accepts a final dot because it tests only the label before it, so "example.org." is
  // turned away here and only on request.
  if (refuseTrailingDot && length > 0 && text[length - 1] == L'.') return false;
  return true;
}

bool LocalPartCheck(const wchar_t* text, size_t length) {
  // Must come first: text[length - 1] below would read out of bounds for an empty part.
  if (length == 0) return false;
  if (!IsAlnum(text[0]) || !IsAlnum(text[length - 1])) return false;
  // The two ends are already checked. With one character the loop does not run, so "a" passes.
  for (size_t i = 1; i + 1 < length; ++i)
    if (!IsAlnum(text[i]) && !In(text[i], L"._-%+&$")) return false;
  return true;
}

// Each part is held in a buffer of 100 characters: longer parts are refused.
bool AddressCheck(const wchar_t* text, size_t length) {
  const wchar_t* at = nullptr;
  for (size_t i = 0; i < length; ++i)
    if (text[i] == L'@') {
      at = text + i;
      break;
    }
  if (!at) return false;
  size_t localLen = static_cast<size_t>(at - text);
  size_t domainLen = length - localLen - 1;
  if (localLen > 99 || domainLen > 99) return false;
  return LocalPartCheck(text, localLen) && DomainCheck(at + 1, domainLen, true);
}

bool IpCheck(const wchar_t* text, size_t length, bool strict) {
  unsigned long value = 0;
  int group = 0, dots = 0, colons = 0;
  bool colonSeen = false, slashSeen = false, anySep = false;
  for (size_t i = 0; i < length; ++i) {
    wchar_t c = text[i];
    if (c == L'.') {
      if (group == 0 || value > 255) return false;
      value = 0;
      group = 0;
      ++dots;
      anySep = true;
    } else if (c == L':') {
      ++colons;
      colonSeen = true;
      group = 0;
      anySep = true;
    } else if (IsDigit(c) && !slashSeen) {
      // Capped: a long run of digits must not overflow into a small value.
      value = value > 100000 ? value : value * 10 + static_cast<unsigned long>(c - L'0');
      // The cap keeps value at 1000009 or less, while group goes on counting the digits.
      ++group;
    } else if (IsHexLetter(c)) {
      ++group;
    } else {
      if (strict) return false;
      if (c == L'/') slashSeen = true;
    }
    if (dots > 3 || group > 4 || colons > 7) return false;
  }
  // The last group has no dot after it, so its range is tested here.
  if (!colonSeen && value > 255) return false;
  if (strict) {
    if (colonSeen && colons < 2) return false;
    if (!colonSeen && dots != 3) return false;
  }
  // Without strict at least one dot or colon is still needed, so a plain "12" is refused.
  return anySep;
}

}  // namespace

bool IsValidDomainName(const wchar_t* text, bool refuseTrailingDot) {
  return text && DomainCheck(text, std::wcslen(text), refuseTrailingDot);
}
bool IsValidDomainName(const std::wstring& text, bool refuseTrailingDot) {
  return IsValidDomainName(text.c_str(), refuseTrailingDot);
}
bool IsValidHostName(const wchar_t* text, bool refuseTrailingDot) {
  return IsValidDomainName(text, refuseTrailingDot);
}
bool IsValidHostName(const std::wstring& text, bool refuseTrailingDot) {
  return IsValidDomainName(text.c_str(), refuseTrailingDot);
}

bool IsValidDomainList(const wchar_t* text) {
  if (!text) return false;
  auto pieces = ListPieces(text);
  // Without this test, text made of separators alone would pass, since the loop would have nothing
  // to refuse.
  if (pieces.empty()) return false;
  for (const auto& p : pieces)
    if (!DomainCheck(p.c_str(), p.size(), true)) return false;
  return true;
}
bool IsValidDomainList(const std::wstring& text) { return IsValidDomainList(text.c_str()); }

bool IsValidIpAddress(const wchar_t* text, bool strict) {
  return text && IpCheck(text, std::wcslen(text), strict);
}
bool IsValidIpAddress(const std::wstring& text, bool strict) {
  return IsValidIpAddress(text.c_str(), strict);
}

bool IsValidIpList(const wchar_t* text, bool strict) {
  if (!text || !*text) return false;
  for (const auto& p : ListPieces(text))
    if (!IpCheck(p.c_str(), p.size(), strict)) return false;
  return true;
}
bool IsValidIpList(const std::wstring& text, bool strict) {
  return IsValidIpList(text.c_str(), strict);
}

bool IsValidMailLocalPart(const wchar_t* text) {
  return text && LocalPartCheck(text, std::wcslen(text));
}
bool IsValidMailLocalPart(const std::wstring& text) { return IsValidMailLocalPart(text.c_str()); }

bool IsValidMailAddress(const wchar_t* text) {
  return text && AddressCheck(text, std::wcslen(text));
}
bool IsValidMailAddress(const std::wstring& text) { return IsValidMailAddress(text.c_str()); }

bool IsValidMailList(const wchar_t* text) {
  if (!text) return false;
  auto pieces = ListPieces(text);
  if (pieces.empty()) return false;
  for (const auto& p : pieces)
    if (!AddressCheck(p.c_str(), p.size())) return false;
  return true;
}
bool IsValidMailList(const std::wstring& text) { return IsValidMailList(text.c_str()); }

bool IsValidAccountChars(const wchar_t* text) {
  if (!text || !*text) return false;
  for (; *text; ++text)
    if (!IsAlnum(*text) && !In(*text, L"#$%&+-.@_")) return false;
  return true;
}
bool IsValidAccountChars(const std::wstring& text) { return IsValidAccountChars(text.c_str()); }

bool IsValidPortNumber(const wchar_t* text) {
  if (!text || !*text) return false;
  unsigned long value = 0;
  for (; *text; ++text) {
    if (!IsDigit(*text)) return false;
    value = value * 10 + static_cast<unsigned long>(*text - L'0');
    // Testing after each digit keeps value at 65535 or less before the next multiplication, so it
    // cannot exceed 655359.
    if (value > 65535) return false;  // no wrap-around for long digit strings
  }
  return value >= 2;
}
bool IsValidPortNumber(const std::wstring& text) { return IsValidPortNumber(text.c_str()); }

bool IsValidHostChars(const wchar_t* text) {
  if (!text) return false;
  for (; *text; ++text)
    if (!IsAlnum(*text) && !In(*text, L"-._")) return false;
  return true;
}
bool IsValidHostChars(const std::wstring& text) { return IsValidHostChars(text.c_str()); }

bool HasAngleBracket(const wchar_t* text) {
  if (!text) return false;
  for (; *text; ++text)
    if (*text == L'<' || *text == L'>') return true;
  return false;
}
bool HasAngleBracket(const std::wstring& text) { return HasAngleBracket(text.c_str()); }

bool IsPrintableAscii(const wchar_t* text) {
  if (!text) return false;
  for (; *text; ++text)
    if (*text < 32 || *text > 126) return false;
  return true;
}
bool IsPrintableAscii(const std::wstring& text) { return IsPrintableAscii(text.c_str()); }

int CheckAccountName(const std::wstring& name) {
  // Tested first because the local part check also refuses an empty name, which would then be
  // reported as 2.
  if (name.empty()) return 1;
  return IsValidMailLocalPart(name) ? 0 : 2;
}
