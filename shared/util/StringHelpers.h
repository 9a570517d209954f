// String helpers of the administration program and the wizard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Wide-text helpers.

// "<" "&" ">" to entities; with quotes also "'" and '"'.
std::wstring XmlEscape(const std::wstring& text, bool quotes = false);
std::string XmlEscape(const std::string& text, bool quotes = false);
// Splits at every separator; without skipEmpty an empty text gives one empty piece.
void SplitText(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& out,
               bool skipEmpty);
// The same with a separator text (not empty).
void SplitTextBy(const std::wstring& text, const std::wstring& separator,
                 std::vector<std::wstring>& out, bool skipEmpty);
// "%.2f GB" / "%.2f MB" / "%.2f KB" / "%I64u B".
std::wstring FormatByteSize(uint64_t bytes);
// "%.2f GB" / "%.2f MB" / "%I64u KB" of a kilobyte count.
std::wstring FormatKiloByteSize(uint64_t kilobytes);
// Non-empty and only the digits 0 to 9.
bool IsAllDigits(const std::wstring& text);
bool IsAllDigits(const wchar_t* text);
// Both texts in the system code page, compared ignoring the case of A to Z.
int CompareUtf8(const std::wstring& a, const std::wstring& b);
// The key CompareUtf8 orders a text by: the text in the system code page up to its first NUL,
// A to Z folded. Sorting many rows, a key made once per row saves converting at every step.
std::string NoCaseSortKey(const std::wstring& text);
// Orders keys as CompareUtf8 orders their texts (bytes unsigned, a prefix first).
int CompareSortKeys(const std::string& a, const std::string& b);
int CompareTextNoCase(const std::wstring& a, const std::wstring& b);
int CompareAnsiNoCase(const std::wstring& a, const std::wstring& b);
// The store-folder test: true when the path may be used (empty, or absolute and under none of
// the system folders).
bool IsSystemFolderPath(const std::wstring& path);
bool IsUsableDirectoryPath(const std::wstring& path);
int IsValidStorePath(const std::wstring& path);  // 1 acceptable, 0 refused
// A name from outside (a server's certificate name, a mail's subject) as one file name in the
// folder it is saved to: separators and control characters become "_" and leading dots go, so
// that it names neither another folder nor a hidden file. "" when nothing is left.
std::wstring FileNameFromText(const std::wstring& text);
// Whether the process runs with administrator rights (effective user root on Linux).
bool IsUserAdmin();

// Narrow-text helpers.

// Removes every character of the set.
void EraseChars(std::string& text, const char* set);
// Mode 0 both ends, 1 the left, 2 the right; any other mode changes nothing.
void TrimString(std::string& text, int mode, const char* set);
bool FindInList(const std::string& text, const std::vector<std::string>& list, bool ignoreCase);
// A to Z lowered, every other character as it is: names, keys and protocol words, never the
// text of a locale.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
inline wchar_t LowerAscii(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}
std::string ToLowerCopy(const std::string& text);
std::wstring ToLowerCopy(const std::wstring& text);
// Every occurrence of find (not empty) replaced, left to right; null replacement removes.
std::string ReplaceAll(const std::string& text, const std::string& find, const char* replacement);
inline std::string ReplaceAll(const std::string& text, const std::string& find,
                              const std::string& replacement) {
  return ReplaceAll(text, find, replacement.c_str());
}
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& find,
                        const std::wstring& replacement);
// Like SplitText, but an empty text gives no pieces.
void SplitString(const std::string& text, char separator, std::vector<std::string>& out,
                 bool skipEmpty);
