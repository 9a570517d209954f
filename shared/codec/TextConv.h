#pragma once
// Conversions between wide text, UTF-8, the system (ANSI) code page, UTF-7 and the IMAP
// modified UTF-7 of folder names; hexadecimal text; plain Base64 of byte buffers.
//
// Wide text is std::wstring; the COM boundary's UTF-16 is std::u16string. Narrow results
// are byte strings. A length of -1 means "up to the terminating NUL"; code-page results end
// at the first NUL. Nothing throws: a conversion that fails gives the empty text, characters
// the target lacks become "?", invalid input sequences become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

// Code-page conversions.
std::wstring AnsiToWide(const char* text, int length = -1);
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const wchar_t* text, int length = -1);
std::string WideToAnsi(const std::wstring& text);
std::wstring Utf8ToWide(const char* text, int length = -1);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const wchar_t* text, int length = -1);
std::string WideToUtf8(const std::wstring& text);
// Wide text (or a BSTR's UTF-16) to UTF-8; a null pointer gives the empty text.
std::string BstrToString(const wchar_t* text, int length = -1);
std::string BstrToString(const char16_t* text, int length = -1);
std::string BstrToString(const std::wstring& text);
std::string BstrToString(const std::u16string& text);
// UTF-8 to the UTF-16 of the COM boundary.
std::u16string Utf8ToUtf16(const char* text, int length = -1);
std::u16string Utf8ToUtf16(const std::string& text);
std::wstring Utf7ToWide(const char* text);
std::string WideToUtf7(const wchar_t* text);
std::string WideToUtf7(const std::wstring& text);
std::string AnsiToUtf8(const char* text, int length = -1);
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const char* text, int length = -1);
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf7(const char* text);
std::string Utf7ToAnsi(const char* text);
std::string AnsiToImapUtf7(const char* text);
std::string AnsiToImapUtf7(const std::string& text);
std::string ImapUtf7ToAnsi(const char* text);
std::string ImapUtf7ToAnsi(const std::string& text);

// IMAP modified UTF-7 (folder names).
std::string WideToImapUtf7(const wchar_t* text);
std::string WideToImapUtf7(const std::wstring& text);
std::wstring ImapUtf7ToWide(const char* text);
std::wstring ImapUtf7ToWide(const std::string& text);
// A character of the modified-Base64 alphabet to 0-63; any other character gives 0.
int ImapBase64Value(char c);

// Hexadecimal: two lowercase digits per byte, high half first.
std::string HexEncode(const char* text);        // up to the NUL
std::string HexEncode(std::string_view bytes);  // every byte
// Upper- and lower-case digits; a final single digit gives one byte with it as the high
// half. False (and out empty) on any other character.
bool HexDecode(std::string_view text, std::string& out);
std::string HexDecode(std::string_view text);  // empty on failure

// Plain Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
char Base64CharOf(int value);  // 0-63; anything else gives '\0'
int Base64ValueOf(char c);     // -1 outside the alphabet (also for "=")
// out holds at least 4 * ceil(count / 3) + 1 bytes; writes the text and a NUL; returns the
// number of characters.
std::size_t Base64EncodeRaw(const unsigned char* bytes, std::size_t count, char* out);
// out holds at least 3 * ceil(length / 4) + 1 bytes; never reads past length; returns the
// number of bytes decoded (a NUL follows them).
std::size_t Base64DecodeRaw(const char* text, std::size_t length, unsigned char* out);
std::string Base64EncodeRaw(std::string_view bytes);
std::string Base64DecodeRaw(std::string_view text);
