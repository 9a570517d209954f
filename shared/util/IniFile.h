// Reading Windows INI files (the branding file, the wizard's language files).
#pragma once

#include <string>

// A value of an INI file with Windows semantics: sections and keys compare without regard to
// case, the first section of a name and the first key in it win, blanks around names and
// values are dropped, one pair of enclosing quotes is removed, and the value is cut to
// maxChars - 1 characters (never inside a UTF-8 sequence). A key present with an empty value
// gives the empty text; def is returned only when the file, section or key is missing.
// No list or escape processing. Texts are UTF-8; a leading byte-order mark is skipped.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& def, int maxChars);
std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key, const std::wstring& def, int maxChars);
// True when path names a regular file.
bool IniFileExists(const std::string& path);
bool IniFileExists(const std::wstring& path);
