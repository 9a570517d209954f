#pragma once
// Every file an administrator hands to an import (mailboxes, groups, group members, contacts,
// the member files of the group pages, list files, POP3 accounts, mail filters) is read or
// checked here. A file that holds a
// NUL byte, or that its reader takes as UTF-8 and is not valid UTF-8, is not a text file: it is
// refused on the page that reads it with a message naming it, and nothing of it is imported.
#include <string>
#include <string_view>
#include <vector>

// How a reader decodes its file: kMarked as the import files are (UTF-8 when it begins with
// the byte-order mark or its first line is "# utf-8", else the system code page), kUtf8 always
// (the list files).
enum class ImportEncoding { kMarked, kUtf8 };

enum class ImportRead { kRead, kCannotOpen, kNotText };

// The first line that marks a file UTF-8: "# utf-8", the letters in either case; line is
// without its line end.
inline bool IsUtf8MarkLine(std::string_view line) {
  constexpr std::string_view kMark = "# utf-8";
  if (line.size() != kMark.size()) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kMark[i]) return false;
  }
  return true;
}

// Whether the bytes are text for a reader that decodes them so.
bool IsImportText(std::string_view bytes, ImportEncoding encoding);

// The whole file; kNotText and kCannotOpen leave bytes empty. Shows nothing.
ImportRead ReadImportText(const std::wstring& path, std::string& bytes,
                          ImportEncoding encoding = ImportEncoding::kMarked);

// The file up to and with its lineCount-th line feed (all of a shorter file), read no further;
// only these bytes are checked.
ImportRead ReadImportHead(const std::wstring& path, std::string& bytes, size_t lineCount,
                          ImportEncoding encoding = ImportEncoding::kMarked);

// The warning that the file is not a text file and nothing was imported from it.
void ShowNotTextFile(const std::wstring& path);

// For the page that takes the file: false, after the warning, when it is not a text file. A
// file that cannot be opened passes, as before: the pages after it read nothing from it.
bool AcceptImportFile(const std::wstring& path, ImportEncoding encoding = ImportEncoding::kMarked);

// A list file for an import into a list (ReadListFile's lines); false when it cannot be read,
// and after the warning when it is not a text file.
bool ImportListFile(const std::wstring& path, std::vector<std::wstring>& lines);
