#include "admin/groups/MemberFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shared/codec/TextConv.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";

void AppendField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool FirstLineSaysUtf8(const std::string& bytes, size_t pos) {
  static const char kTag[] = "# utf-8";
  size_t end = bytes.find('\n', pos);
  if (end == std::string::npos) end = bytes.size();
  size_t len = end - pos;
  if (len && bytes[pos + len - 1] == '\r') --len;
  if (len != sizeof kTag - 1) return false;
  for (size_t i = 0; i < len; ++i) {
    char c = bytes[pos + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kTag[i]) return false;
  }
  return true;
}

// A quoted field from pos (at the opening quote) to its closing quote; pos ends after it.
std::string QuotedField(const std::string& bytes, size_t& pos) {
  std::string out;
  ++pos;
  while (pos < bytes.size()) {
    char c = bytes[pos++];
    if (c != '"') {
      out += c;
    } else if (pos < bytes.size() && bytes[pos] == '"') {
      out += '"';
      ++pos;
    } else {
      return out;
    }
  }
  return out;  // no closing quote: the rest of the file
}

// Plain text from pos up to a stop character (or the line end); pos ends at the stop.
std::string PlainUntil(const std::string& bytes, size_t& pos, bool stopAtComma) {
  size_t end = pos;
  while (end < bytes.size() && bytes[end] != '\n' && !(stopAtComma && bytes[end] == ',')) ++end;
  std::string out = bytes.substr(pos, end - pos);
  pos = end;
  return out;
}

void SkipLineEnd(const std::string& bytes, size_t& pos) {
  while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
  if (pos < bytes.size()) ++pos;
}

std::string DropCr(std::string s) {
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

}  // namespace

std::string MemberFileBytes(const std::vector<MemberItem>& items, const std::wstring& primaryDomain,
                            bool groupPrefix) {
  std::string out = kMark;
  for (const MemberItem& m : items) {
    std::wstring address = (groupPrefix && m.kind == MemberItem::kGroup ? L"g:" : L"") + m.name +
                           L"@" + (m.domain.empty() ? primaryDomain : m.domain);
    AppendField(out, WideToUtf8(address));
    if (!m.fullname.empty()) {
      out += ',';
      AppendField(out, WideToUtf8(m.fullname));
    }
    out += "\r\n";
  }
  return out;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += size_t(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // the new file is private to its writer (it holds addresses)
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::vector<MemberFileLine> ParseMemberFile(const std::string& bytes) {
  std::vector<MemberFileLine> out;
  size_t pos = 0;
  bool utf8 = false;
  if (bytes.compare(0, 3, kMark) == 0) {
    pos = 3;
    utf8 = true;
  }
  if (FirstLineSaysUtf8(bytes, pos)) {
    utf8 = true;
    SkipLineEnd(bytes, pos);
  }
  auto wide = [utf8](const std::string& s) { return utf8 ? Utf8ToWide(s) : AnsiToWide(s); };
  while (pos < bytes.size()) {
    char first = bytes[pos];
    if (first == '#' || first == '\n' || (first == '\r' && pos + 1 < bytes.size() &&
                                          bytes[pos + 1] == '\n')) {
      SkipLineEnd(bytes, pos);
      continue;
    }
    std::string address, display;
    bool quoted = false, hasDisplay = false;
    if (first == '"') {
      quoted = true;
      address = QuotedField(bytes, pos);
      address += PlainUntil(bytes, pos, true);  // text after the closing quote, if any
    } else {
      address = PlainUntil(bytes, pos, true);
    }
    if (pos < bytes.size() && bytes[pos] == ',') {
      ++pos;
      hasDisplay = true;
      if (pos < bytes.size() && bytes[pos] == '"') {
        quoted = true;
        display = QuotedField(bytes, pos);
        display += PlainUntil(bytes, pos, false);
      } else {
        display = PlainUntil(bytes, pos, false);
      }
    }
    SkipLineEnd(bytes, pos);
    // the CR of a CR LF line end belongs to no field
    if (hasDisplay)
      display = DropCr(display);
    else
      address = DropCr(address);
    out.push_back({wide(address), wide(display)});
  }
  return out;
}

bool ReadMemberFile(const std::string& path, std::vector<MemberFileLine>& lines) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  lines = ParseMemberFile(bytes);
  return true;
}

std::wstring ProposedMemberFileName(const std::wstring& pattern, const std::wstring& groupName) {
  std::wstring name = groupName;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\') c = L'_';
  std::wstring out = pattern;
  if (size_t p = out.find(L"%s"); p != std::wstring::npos) out.replace(p, 2, name);
  return out;
}
