// Checks of what an administrator types, before anything is sent.
#pragma once

#include <string>

// A dot is required. With refuseTrailingDot false, "example.org." passes as well.
bool IsValidDomainName(const wchar_t* text, bool refuseTrailingDot);
bool IsValidDomainName(const std::wstring& text, bool refuseTrailingDot);
bool IsValidHostName(const wchar_t* text, bool refuseTrailingDot);
bool IsValidHostName(const std::wstring& text, bool refuseTrailingDot);
// Pieces are separated by semicolons and may not end in a dot; a list without pieces fails.
bool IsValidDomainList(const wchar_t* text);
bool IsValidDomainList(const std::wstring& text);
// strict asks for three dots or, once a colon occurs, at least two colons. Without it shorter
// forms such as "10.0/16" pass.
bool IsValidIpAddress(const wchar_t* text, bool strict);
bool IsValidIpAddress(const std::wstring& text, bool strict);
bool IsValidIpList(const wchar_t* text, bool strict);
bool IsValidIpList(const std::wstring& text, bool strict);
bool IsValidMailLocalPart(const wchar_t* text);
bool IsValidMailLocalPart(const std::wstring& text);
bool IsValidMailAddress(const wchar_t* text);
bool IsValidMailAddress(const std::wstring& text);
bool IsValidMailList(const wchar_t* text);
bool IsValidMailList(const std::wstring& text);
bool IsValidAccountChars(const wchar_t* text);
bool IsValidAccountChars(const std::wstring& text);
// Takes decimal digits only, for values from 2 to 65535.
bool IsValidPortNumber(const wchar_t* text);
bool IsValidPortNumber(const std::wstring& text);
// Looks at characters, not structure, so empty text passes.
bool IsValidHostChars(const wchar_t* text);
bool IsValidHostChars(const std::wstring& text);
// True reports a bracket found, the reverse sense of the checks above.
bool HasAngleBracket(const wchar_t* text);
bool HasAngleBracket(const std::wstring& text);
bool IsPrintableAscii(const wchar_t* text);
bool IsPrintableAscii(const std::wstring& text);
// 1 empty, 0 a valid local part, 2 otherwise.
int CheckAccountName(const std::wstring& name);
