/*
 * Reads files handed to an import into memory and refuses those that are not text. Both readers
 * share ReadImportLines, which gathers the bytes in blocks, cuts them at a line count if one is
 * given and has IsImportText judge what is left. They return undecoded bytes and a result that
 * tells a failed open from a refusal. The list import adds the warning and the split into lines.
 */
#include "admin/shell/ImportText.h"

#include <fstream>

#include "admin/shell/SettingsText.h"
#include "admin/shell/ShellIds.h"
#include "platform/codepage/CodePage.h"
#include "platform/ui/Ui.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    // Only E0, ED, F0 and F4 narrow this range. E0 80 80 would be an overlong form, ED A0 80 the
    // surrogate U+D800 and F4 90 80 80 the value U+110000, so all three fail at their second byte.
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The sequence needs n + 1 bytes from i on: E2 82 at the end has 2 left with n = 2 and fails.
    // The subtraction cannot wrap, since i < s.size().
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

// The readers' mark of a UTF-8 file: the byte-order mark, or a first line "# utf-8".
bool MarkedUtf8(std::string_view s) {
  if (s.substr(0, kByteOrderMark.size()) == kByteOrderMark) return true;
  std::string_view first = s.substr(0, s.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return IsUtf8MarkLine(first);
}

}  // namespace

bool IsImportText(std::string_view bytes, ImportEncoding encoding) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  const bool utf8 = encoding == ImportEncoding::kUtf8 || MarkedUtf8(bytes) ||
                    platform::SystemCodePageIsUtf8();
  return !utf8 || IsUtf8(bytes);
}

namespace {

// The file up to and with its lineCount-th line feed (lineCount 0: the whole file).
ImportRead ReadImportLines(const std::wstring& path, std::string& bytes, ImportEncoding encoding,
                           size_t lineCount) {
  bytes.clear();
  if (path.empty()) return ImportRead::kCannotOpen;
  std::ifstream f(WideToUtf8(path), std::ios::binary);
  if (!f) return ImportRead::kCannotOpen;
  // in blocks: a file of many short lines read a character at a time is slow
  char block[1 << 16];
  size_t lines = 0, end = std::string::npos;
  // The last block is usually short: read then fails, but gcount still tells how many bytes to
  // take.
  while (end == std::string::npos && (f.read(block, sizeof block) || f.gcount() > 0)) {
    const size_t from = bytes.size();
    bytes.append(block, size_t(f.gcount()));
    // The search starts at from, so line feeds of earlier blocks are not counted twice. With
    // lineCount 2, "a\nb\nc" gives end 4, and the resize below keeps "a\nb\n".
    for (size_t at = from; lineCount > 0 && (at = bytes.find('\n', at)) != std::string::npos;
         ++at) {
      if (++lines == lineCount) {
        end = at + 1;
        break;
      }
    }
  }
  if (end == std::string::npos && f.bad()) {  // a folder opens, but does not read
    bytes.clear();
    return ImportRead::kCannotOpen;
  }
  if (end != std::string::npos) bytes.resize(end);
  if (!IsImportText(bytes, encoding)) {
    bytes.clear();
    return ImportRead::kNotText;
  }
  return ImportRead::kRead;
}

}  // namespace

ImportRead ReadImportText(const std::wstring& path, std::string& bytes, ImportEncoding encoding) {
  return ReadImportLines(path, bytes, encoding, 0);
}

ImportRead ReadImportHead(const std::wstring& path, std::string& bytes, size_t lineCount,
                          ImportEncoding encoding) {
  return ReadImportLines(path, bytes, encoding, lineCount);
}

void ShowNotTextFile(const std::wstring& path) {
  AfxMessageBox(ReplaceAll(LoadStringRes(kStrNotTextFile), L"%1", path), MB_OK | MB_ICONWARNING);
}

bool AcceptImportFile(const std::wstring& path, ImportEncoding encoding) {
  std::string bytes;
  if (ReadImportText(path, bytes, encoding) != ImportRead::kNotText) return true;
  ShowNotTextFile(path);
  return false;
}

bool ImportListFile(const std::wstring& path, std::vector<std::wstring>& lines) {
  lines.clear();
  std::string bytes;
  const ImportRead read = ReadImportText(path, bytes, ImportEncoding::kUtf8);
  if (read == ImportRead::kNotText) ShowNotTextFile(path);
  // A file that cannot be opened ends here without a message.
  if (read != ImportRead::kRead) return false;
  SplitListFileBytes(bytes, lines);
  return true;
}
