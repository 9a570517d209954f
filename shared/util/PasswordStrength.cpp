/*
 * Checks a password against policy bits and returns the code of the first rule it breaks. Both
 * public checks turn their weak-password test into a callback and hand over to one template, which
 * classifies the characters, applies the rules in a fixed order and asks the callback last. The
 * wide check compares with a list given by the caller; the narrow one reads a list file under the
 * program folder. That folder is the only shared state and is guarded by a mutex.
 */
#include "shared/util/PasswordStrength.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <type_traits>

namespace {

const char kSymbols[] = "`~!@#$%^&*()-_+=\\|[]{};:'\",<.>/?";

int ClassOf(unsigned long c) {
  if (c >= 'a' && c <= 'z') return kPwdLower;
  if (c >= '0' && c <= '9') return kPwdDigit;
  if (c >= 'A' && c <= 'Z') return kPwdUpper;
  // strchr also finds the terminating zero, so without c > 0 a NUL character would count as a
  // symbol. A space is not in the set and falls to kPwdOther.
  if (c > 0 && c < 128 && std::strchr(kSymbols, static_cast<int>(c))) return kPwdSymbol;
  return kPwdOther;
}

// Str is std::string or std::wstring, and n counts its units. Policy bits: 0x01 length, 0x02 to
// 0x10 the four character classes, 0x40 names, 0x80 the weak list. A rule whose bit is clear
// cannot fail; instead, meeting it may mark the password strong.
template <class Str>
int CheckRules(const Str& password, int level, unsigned minLength, const Str& account,
               const Str& domain, const std::function<bool(const Str&)>& isWeak, bool* strong) {
  bool strongFlag = false;
  int policy = PasswordPolicyBits(level);
  size_t n = password.size();
  bool isShort = n < 10;
  if (policy & 0x01) {
    if (n < minLength) return 1;
    // With minLength 8, 13 characters pass and 14 are strong. Without the length rule, 10 are
    // enough for strong.
    if (n > static_cast<size_t>(minLength) + 5) strongFlag = true;
  } else if (!isShort) {
    strongFlag = true;
  }
  int classes = 0;
  for (auto c : password)
    classes |=
        ClassOf(static_cast<unsigned long>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
  static const struct {
    int bit, cls, code;
  } rules[] = {
      {0x02, kPwdLower, 2}, {0x04, kPwdDigit, 3}, {0x08, kPwdUpper, 4}, {0x10, kPwdSymbol, 5}};
  // A required class that is absent fails; a class that is present without being required makes a
  // password of 10 or more strong.
  for (const auto& r : rules) {
    if (policy & r.bit) {
      if (!(classes & r.cls)) return r.code;
    } else if ((classes & r.cls) && !isShort) {
      strongFlag = true;
    }
  }
  if ((classes & kPwdOther) && !isShort) strongFlag = true;
  // Written only once the length and class rules have passed, so codes 1 to 5 leave the caller's
  // value alone, while 7 and 8 can come with strong set.
  if (strong) *strong = strongFlag;
  if (policy & 0x40) {
    // An empty name must be skipped because find("") matches in every password. The comparison is
    // case-sensitive.
    if (!account.empty() && password.find(account) != Str::npos) return 7;
    if (!domain.empty() && password.find(domain) != Str::npos) return 7;
  }
  // Placed last so that the list is consulted only for a password that passed everything else.
  if ((policy & 0x80) && isWeak && isWeak(password)) return 8;
  return 0;
}

std::mutex g_folderLock;
std::string g_folder;

std::string RunningProgramFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  // "/opt/app/tool" gives "/opt/app"; a failed call gives the current folder.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int ClassifyPasswordChars(const std::wstring& password) {
  int classes = 0;
  for (wchar_t c : password) classes |= ClassOf(static_cast<unsigned long>(c));
  return classes;
}

int ClassifyPasswordChars(const std::string& password) {
  int classes = 0;
  for (char c : password) classes |= ClassOf(static_cast<unsigned char>(c));
  return classes;
}

int PasswordPolicyBits(int level) {
  // 0x107 gives 0x07: length, lower case and digit.
  if (level & 0x100) return level & 0xFF;
  switch (level) {
    // Preset 0 asks for length, lower case, digit, no name and not weak; 1 adds upper case, 2 adds
    // a symbol, 3 asks for nothing, and other levels act as 1.
    case 0: return 0xE7;
    case 1: return 0xEF;
    case 2: return 0xFF;
    case 3: return 0x00;
    default: return 0xEF;
  }
}

int CheckPasswordStrength(const std::wstring& password, int level, unsigned minLength,
                          const std::wstring& account, const std::wstring& domain,
                          const std::vector<std::wstring>& weakPasswords, bool& strong) {
  strong = false;
  bool s = false;
  // Must be a std::function variable: a lambda passed directly would not let the template deduce
  // Str.
  std::function<bool(const std::wstring&)> weak = [&weakPasswords](const std::wstring& p) {
    for (const auto& w : weakPasswords)
      if (w == p) return true;
    return false;
  };
  int code = CheckRules(password, level, minLength, account, domain, weak, &s);
  strong = s;
  return code;
}

int CheckPasswordStrength(const std::string& password, int level, unsigned minLength,
                          const std::string& account, const std::string& domain) {
  // The wizard's presets carry 0x100 beside the same bits.
  std::function<bool(const std::string&)> weak = [](const std::string& p) {
    return IsWeakPassword(p);
  };
  return CheckRules(password, level, minLength, account, domain, weak, nullptr);
}

namespace {

bool IsLineTrim(char c) { return c == ' ' || c == '\r'; }

// The whole file in one read (bytes unchanged); false when it cannot be opened.
bool ReadListFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
  char block[65536];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    // A signal can interrupt the read before any data arrives; it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Whether a line of text, trimmed of blanks, CR and LF at both ends, equals word.
bool HasTrimmedLine(const std::string& text, const std::string& word) {
  if (word.empty() || IsLineTrim(word.front()) || IsLineTrim(word.back()) ||
      word.find('\n') != std::string::npos) {
    // Only a line of nothing but blanks and CRs trims to the empty word; a word with
    // trimmed characters at its ends or a line feed never equals a trimmed line.
    if (!word.empty()) return false;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // A line of zero length is passed over, so an empty word matches "\r\n" or a line of blanks
      // but not a bare "\n".
      if (end > start) {
        size_t i = start;
        while (i < end && IsLineTrim(text[i])) ++i;
        if (i == end) return true;
      }
      start = end + 1;
    }
    return false;
  }
  // Every occurrence of the word is a candidate: it matches when only blanks and CRs stand
  // between it and the line's ends.
  const char* base = text.data();
  const size_t size = text.size();
  size_t from = 0;
  while (from + word.size() <= size) {
    const void* hit = ::memmem(base + from, size - from, word.data(), word.size());
    if (!hit) return false;
    size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - base);
    // Widen the hit over blanks and CRs on both sides; it counts only if both walks stop at a line
    // end or an end of the text. For "pass", the line " pass \r" matches, but "password" stops at
    // "w" and the search goes on.
    size_t b = pos;
    while (b > 0 && IsLineTrim(base[b - 1])) --b;
    size_t e = pos + word.size();
    while (e < size && IsLineTrim(base[e])) ++e;
    if ((b == 0 || base[b - 1] == '\n') && (e == size || base[e] == '\n')) return true;
    from = pos + 1;
  }
  return false;
}

}  // namespace

bool IsWeakPassword(const std::string& password, const std::string& programFolder) {
  // Read again for every check: the list may change while the program runs.
  std::string text;
  // A list that cannot be opened rejects no password.
  if (!ReadListFile(programFolder + "/data/weakpassword.txt", text)) return false;
  return HasTrimmedLine(text, password);
}

bool IsWeakPassword(const std::string& password) {
  std::string folder;
  {
    // The lock covers only the copy, so the file is read without holding it.
    std::lock_guard<std::mutex> g(g_folderLock);
    folder = g_folder;
  }
  if (folder.empty()) folder = RunningProgramFolder();
  return IsWeakPassword(password, folder);
}

void SetWeakPasswordProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_folderLock);
  g_folder = folder;
}
