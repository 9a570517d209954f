// Name checks and small text helpers shared by the stores, the SQL back ends and callers.
// Texts are byte strings; letters are ASCII only.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

// Widths of the name fields: mailbox, alias and group names, and domain and alias domain names.
inline constexpr size_t kNameFieldWidth = 64;
inline constexpr size_t kDomainFieldWidth = 128;

// True when the name is not empty, fits its field and holds no control character (NUL
// included): what every store asks of a name before it writes it.
bool IsStorableName(std::string_view text, size_t width);

// The full checks: a NUL inside the text, a control character or more bytes than the field
// holds give false. The pointer forms read up to the first NUL; callers holding a string
// pass the string, so that nothing after a NUL goes through unchecked.
bool ValidateDomainName(std::string_view text);
bool ValidateUserName(std::string_view text);
bool ValidateDomainName(const char* text);
bool ValidateUserName(const char* text);
bool IsNumericText(const char* text);
std::string ToLowerCStr(const char* text);
std::string ToLower(const std::string& text);
// Replaces < & > (and ' " when escapeQuotes) by their entities.
std::string EscapeXmlText(const std::string& text, bool escapeQuotes);
std::string ReplaceAllInString(const std::string& source, const char* search,
                               const char* replacement);
void SplitByChar(const std::string& text, char sep, std::list<std::string>& out, bool skipEmpty);
void SplitStringBy(const std::string& text, const char* sep, std::vector<std::string>& out,
                   bool skipEmpty);
bool ContainsString(const char* text, const std::vector<std::string>& list, bool ignoreCase);
// True when the text holds well-formed UTF-8 multi-byte sequences and no malformed one.
bool IsValidUtf8(const char* text);
