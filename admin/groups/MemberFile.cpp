#include "admin/groups/MemberFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "admin/shell/CsvFile.h"
#include "admin/shell/ImportText.h"
#include "shared/codec/TextConv.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";

void AppendField(std::string& out, const std::string& field) { AppendCsvField(out, field); }

bool FirstLineSaysUtf8(const std::string& bytes, size_t pos) {
  size_t end = bytes.find('\n', pos);
  if (end == std::string::npos) end = bytes.size();
  if (end > pos && bytes[end - 1] == '\r') --end;
  return IsUtf8MarkLine(std::string_view(bytes).substr(pos, end - pos));
}

// A quoted field from pos (at the opening quote) to its closing quote, appended to out; pos
// ends after it. Without a closing quote the field is the rest of the file.
void AppendQuoted(const std::string& bytes, size_t& pos, std::string& out) {
  ++pos;
  while (pos < bytes.size()) {
    char c = bytes[pos++];
    if (c != '"') {
      out += c;
    } else if (pos < bytes.size() && bytes[pos] == '"') {
      out += '"';
      ++pos;
    } else {
      return;
    }
  }
}

// Plain text from pos up to a stop character (or the line end), appended to out; pos ends at
// the stop.
void AppendPlain(const std::string& bytes, size_t& pos, bool stopAtComma, std::string& out) {
  size_t end = pos;
  while (end < bytes.size() && bytes[end] != '\n' && !(stopAtComma && bytes[end] == ',')) ++end;
  out.append(bytes, pos, end - pos);
  pos = end;
}

void SkipLineEnd(const std::string& bytes, size_t& pos) {
  while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
  if (pos < bytes.size()) ++pos;
}

void DropCr(std::string& s) {
  if (!s.empty() && s.back() == '\r') s.pop_back();
}

// Into a text kept from line to line; ASCII reads the same in either character set.
void ToWide(const std::string& s, bool utf8, std::wstring& out) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; }))
    out.assign(s.begin(), s.end());
  else
    out = utf8 ? Utf8ToWide(s) : AnsiToWide(s);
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

std::vector<MemberFileLine> ParseMemberFile(const std::string& bytes) {
  std::vector<MemberFileLine> out;
  ForEachMemberLine(bytes, [&out](const MemberFileLine& l) { out.push_back(l); });
  return out;
}

void ForEachMemberLine(const std::string& bytes,
                       const std::function<void(const MemberFileLine&)>& each) {
  MemberFileLine line;
  std::string address, display;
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
  while (pos < bytes.size()) {
    char first = bytes[pos];
    if (first == '#' || first == '\n' ||
        (first == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n')) {
      SkipLineEnd(bytes, pos);
      continue;
    }
    address.clear();
    display.clear();
    bool hasDisplay = false;
    if (first == '"') AppendQuoted(bytes, pos, address);
    AppendPlain(bytes, pos, true, address);  // after a closing quote: what follows it, if any
    if (pos < bytes.size() && bytes[pos] == ',') {
      ++pos;
      hasDisplay = true;
      if (pos < bytes.size() && bytes[pos] == '"') AppendQuoted(bytes, pos, display);
      AppendPlain(bytes, pos, false, display);
    }
    SkipLineEnd(bytes, pos);
    // the CR of a CR LF line end belongs to no field
    DropCr(hasDisplay ? display : address);
    ToWide(address, utf8, line.address);
    ToWide(display, utf8, line.display);
    each(line);
  }
}

std::wstring ProposedMemberFileName(const std::wstring& pattern, const std::wstring& groupName) {
  std::wstring name = groupName;
  for (wchar_t& c : name)
    if (c == L'/' || c == L'\\') c = L'_';
  std::wstring out = pattern;
  if (size_t p = out.find(L"%s"); p != std::wstring::npos) out.replace(p, 2, name);
  return out;
}
