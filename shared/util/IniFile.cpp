/*
 * Looks up one value by reading the whole file afresh for each call and scanning its lines up to
 * the first matching key, so no parsed state is kept. The narrow reader does all the parsing; the
 * wide one converts its arguments to UTF-8, calls it and converts the answer back. A found value
 * and the default go through the same length cut.
 */
#include "shared/util/IniFile.h"

#include <sys/stat.h>
#include <fstream>
#include <sstream>

#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Cuts to at most chars characters (UTF-8 sequences count as one).
void CutChars(std::string& s, size_t chars) {
  // Continuation bytes (10xxxxxx) are passed over, so the cut falls on the first byte of a
  // character and never splits one.
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count == chars) {
      s.resize(i);
      return;
    }
    ++count;
  }
}

}  // namespace

bool IniFileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IniFileExists(const std::wstring& path) { return IniFileExists(WideToUtf8(path)); }

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def, int maxChars) {
  std::string result = def;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    std::istringstream lines(bytes);
    std::string line;
    bool inSection = false, seenSection = false;
    while (std::getline(lines, line)) {
      std::string t = Trim(line);
      if (t.empty() || t[0] == ';') continue;
      if (t[0] == '[') {
        if (seenSection && inSection) break;  // only the first section of that name counts
        // "[Main]" has close at 5, so four characters are taken from position 1; without "]" the
        // rest of the line is the name.
        size_t close = t.find(']');
        std::string name =
            Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        inSection = SameNoCase(name, section);
        seenSection = seenSection || inSection;
        continue;
      }
      if (!inSection) continue;
      size_t eq = t.find('=');
      if (eq == std::string::npos || !SameNoCase(Trim(t.substr(0, eq)), key)) continue;
      std::string v = Trim(t.substr(eq + 1));
      // Blanks were dropped before this, so blanks inside the quotes stay; a lone quote character
      // is no pair.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      result = v;
      break;
    }
  }
  // A limit of 5 keeps four characters, 1 gives "", and 0 or less means no cut.
  if (maxChars > 0) CutChars(result, static_cast<size_t>(maxChars - 1));
  return result;
}

std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key, const std::wstring& def, int maxChars) {
  // The 0 leaves the text whole, because the limit below counts wchar_t units after conversion.
  std::wstring r = Utf8ToWide(
      ReadIniString(WideToUtf8(path), WideToUtf8(section), WideToUtf8(key), WideToUtf8(def), 0));
  if (maxChars > 0 && int(r.size()) > maxChars - 1) r.resize(size_t(maxChars - 1));
  return r;
}
