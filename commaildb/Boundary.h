// The rules every MailDBInterface method applies where a call crosses into the library:
// argument texts, names, field widths, address lists and result texts.
#pragma once

#include <cstddef>
#include <string>

#include "platform/com/Com.h"

namespace corviel {

// Widths of the fields names are held in. A name that does not fit is refused, never cut:
// a cut name would name another account than the caller asked for.
inline constexpr size_t kNameWidth = 64;      // mailbox, alias, group and administrator names
inline constexpr size_t kDomainWidth = 128;   // domain and alias domain names
inline constexpr size_t kPasswordWidth = 64;  // administrator passwords

// A BSTR argument as UTF-8 text; a null BSTR is the empty text.
std::string Utf8Arg(BSTR b);
// A BSTR argument in the system code page (InitControl and GetFolderMsgCount).
std::string AnsiArg(BSTR b);
// A name argument: UTF-8, lower-cased.
std::string NameArg(BSTR b);

// Name checks including the field width. Empty names fail both.
bool IsValidName(const std::string& name);
bool IsValidDomain(const std::string& domain);
// An optional domain: empty (the primary domain) or a valid domain.
bool IsValidOptionalDomain(const std::string& domain);

// The first maxBytes bytes of a UTF-8 text, shortened further so that no character is cut
// in two (half a character is invalid UTF-8, which some servers refuse).
std::string CutUtf8(const std::string& text, size_t maxBytes);

// A display text taken from the database, in the system code page (characters the code
// page lacks become its default character).
std::string DisplayText(const std::string& utf8);
// A finished result text (system code page) as a new BSTR; null when it cannot be made.
BSTR AnsiResult(const std::string& text);

// Address lists: split at ";" with empty pieces skipped; a piece whose text after its first
// "@" is the primary domain (any case) keeps only the part before it; joined with ";".
std::string NormaliseAddress(const std::string& piece, const std::string& primaryDomain);
std::string NormaliseList(const std::string& list, const std::string& primaryDomain);

}  // namespace corviel
