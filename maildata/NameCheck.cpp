/*
 * Checks names before they are stored and supplies small string helpers for case folding,
 * escaping, replacing, splitting, list lookup and a UTF-8 test. Both full name checks run the
 * storable check first, so their own loops see a non-empty text without control characters. The
 * pointer forms add a null test and pass on to the view forms. Nothing here keeps state between
 * calls.
 */
#include "maildata/NameCheck.h"

#include <cstring>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsStorableName(std::string_view text, size_t width) {
  if (text.empty() || text.size() > width) return false;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20; the cast lets them pass
    // as non-control bytes.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

// Asks for at least two non-empty labels of letters, digits and hyphens: "a.b" passes, while "a",
// ".a", "a..b" and "a." fail.
bool ValidateDomainName(std::string_view text) {
  if (!IsStorableName(text, kDomainFieldWidth)) return false;
  int label = 0;
  bool dotAfterLabel = false;
  for (char c : text) {
    if (c == '.') {
      if (label == 0) return false;
      dotAfterLabel = true;
      label = 0;
      continue;
    }
    if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    if (++label > 65) return false;
  }
  return dotAfterLabel && label > 0;
}

bool ValidateUserName(std::string_view text) {
  if (!IsStorableName(text, kNameFieldWidth)) return false;
  const size_t n = text.size();
  auto edge = [](char c) { return IsLetter(c) || IsDigit(c); };
  // The text is not empty here, so n - 1 cannot wrap; a one-character name is tested as both
  // edges.
  if (!edge(text[0]) || !edge(text[n - 1])) return false;
  for (size_t i = 1; i + 1 < n; ++i) {
    char c = text[i];
    if (edge(c)) continue;
    // strchr also matches the NUL that ends its set, so this relies on the storable check having
    // refused a NUL in the text.
    if (!strchr("$%&+-._", c)) return false;
  }
  return true;
}

bool ValidateDomainName(const char* text) {
  return text && ValidateDomainName(std::string_view(text));
}

bool ValidateUserName(const char* text) { return text && ValidateUserName(std::string_view(text)); }

bool IsNumericText(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p)
    if (!IsDigit(*p)) return false;
  return true;
}

std::string ToLowerCStr(const char* text) {
  return ToLower(text ? std::string(text) : std::string());
}

std::string ToLower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = Lower(c);
  return out;
}

std::string EscapeXmlText(const std::string& text, bool escapeQuotes) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Entities go to out and are not read back, so their own ampersands are not escaped again.
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += escapeQuotes ? "&apos;" : "'"; break;
      case '"': out += escapeQuotes ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

std::string ReplaceAllInString(const std::string& source, const char* search,
                               const char* replacement) {
  // An empty search text would match at every position without moving forward, so the source is
  // returned as it is.
  if (!search || !*search) return source;
  size_t n = strlen(search);
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = source.find(search, pos, n);
    if (hit == std::string::npos) break;
    out.append(source, pos, hit - pos);
    if (replacement) out += replacement;
    // The search goes on behind the match and inserted text is not searched: "aaa" with "aa"
    // replaced by "b" gives "ba". A null replacement removes the matches.
    pos = hit + n;
  }
  out.append(source, pos, std::string::npos);
  return out;
}

// Cuts "a,,b" into "a", "" and "b", or "a" and "b" with skipEmpty. An empty text gives no piece in
// either mode. The text must not be an element of out, which is cleared first.
void SplitByChar(const std::string& text, char sep, std::list<std::string>& out, bool skipEmpty) {
  out.clear();
  if (text.empty()) return;
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(sep, pos);
    std::string piece = text.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
    if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
    if (hit == std::string::npos) break;
    pos = hit + 1;
  }
}

void SplitStringBy(const std::string& text, const char* sep, std::vector<std::string>& out,
                   bool skipEmpty) {
  out.clear();
  if (!sep) return;
  size_t n = strlen(sep);
  if (text.empty()) return;
  if (n == 0) {  // nothing to cut at: the whole text is one piece
    out.push_back(text);
    return;
  }
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(sep, pos, n);
    std::string piece = text.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
    if (!skipEmpty || !piece.empty()) out.push_back(std::move(piece));
    if (hit == std::string::npos) break;
    pos = hit + n;
  }
}

// A null text counts as empty and so matches an empty entry.
bool ContainsString(const char* text, const std::vector<std::string>& list, bool ignoreCase) {
  std::string t = text ? text : "";
  for (const std::string& s : list) {
    if (s.size() != t.size()) continue;
    bool eq = true;
    for (size_t i = 0; i < s.size() && eq; ++i)
      eq = ignoreCase ? Lower(s[i]) == Lower(t[i]) : s[i] == t[i];
    if (eq) return true;
  }
  return false;
}

bool IsValidUtf8(const char* text) {
  if (!text || !*text) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = strlen(text), i = 0;
  int sequences = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more;
    if ((c & 0xE0) == 0xC0)
      more = 1;
    else if ((c & 0xF0) == 0xE0)
      more = 2;
    else if ((c & 0xF8) == 0xF0)
      more = 3;
    else if ((c & 0xFC) == 0xF8)
      more = 4;
    else if ((c & 0xFE) == 0xFC)
      more = 5;
    else
      return false;                   // a continuation byte, 0xFE or 0xFF in a lead position
    // A two-byte lead at i = 3 of a four-byte text gives 3 + 1 >= 4, and its second byte is
    // missing.
    if (i + more >= n) return false;  // cut off by the end of the text
    for (int k = 1; k <= more; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
    if (++sequences >= 7) return true;
  }
  // Pure ASCII counts no sequence and gives false.
  return sequences > 0;
}
