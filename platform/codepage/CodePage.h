#pragma once
// Stand-in for the Windows code-page converters.
//
// Code pages are the Windows numbers: CP_ACP (0) is the system code page, a setting whose
// default is UTF-8; CP_UTF7 (65000) and CP_UTF8 (65001) are fixed; any other number n is
// iconv's "CP<n>". The system code page is taken from the environment variable
// VELMORA_CODEPAGE (an iconv name such as "CP936", "CP1252", "UTF-8", or a number) unless a
// program sets it with SetSystemCodePage.
//
// Wide text is std::wstring (one wchar_t per character); UTF-16 (std::u16string) is the
// form of the COM boundary.

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned CP_UTF7 = 65000;
inline constexpr unsigned CP_UTF8 = 65001;

// The iconv name of the system code page ("UTF-8" by default).
std::string SystemCodePage();
// Sets the system code page for this process: an iconv name or a Windows number as text.
// False (and no change) when iconv does not know it.
bool SetSystemCodePage(const std::string& name);
// Whether the system code page is UTF-8, and whether it writes ASCII as ASCII (so that ASCII
// text needs no conversion); both cheap enough for every comparison.
bool SystemCodePageIsUtf8();
bool SystemCodePageKeepsAscii();
// The iconv name of a Windows code-page number (CP_ACP gives the system code page).
std::string CodePageName(unsigned codePage);

// Narrow text in codePage to wide. Invalid sequences become U+FFFD. False when the code
// page is unknown; out is then empty.
bool MultiByteToWide(unsigned codePage, std::string_view in, std::wstring& out);
// Wide text to codePage. Characters the code page cannot hold become its default
// character ("?"); *usedDefault tells whether that happened. False when the code page is
// unknown; out is then empty.
bool WideToMultiByte(unsigned codePage, std::wstring_view in, std::string& out,
                     bool* usedDefault = nullptr);

// UTF-16 <-> wide (wchar_t holds a whole character on Linux). Unpaired surrogates become
// U+FFFD; characters above U+FFFF become surrogate pairs.
std::wstring Utf16ToWideText(std::u16string_view in);
std::u16string WideToUtf16Text(std::wstring_view in);
// Appends one character (at most U+10FFFF, no surrogate) as UTF-16: a surrogate pair above
// U+FFFF.
void AppendUtf16(std::u16string& out, char32_t cp);

}  // namespace platform
