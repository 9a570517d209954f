// Stored mailbox passwords.
//
// A stored password has two layers: the inner form, a scheme prefix in braces and the
// password transformed by that scheme ("{md5}" + MD5 hex, "{sha1}", "{plain}" + Base64,
// "{crypt}" + "$1$" MD5-crypt, "{sha256}", "{sm3}"), and the outer layer, the inner form
// enciphered as a key field under the lower-case mailbox name (Base64 text). The outer text
// is split over the columns password (first 64 characters) and passwd (the rest, at most
// 129). The recovery answer and the secret are "{aes}" fields under the same key text.
// The server reads these forms: they are kept exactly.
//
// The store operations (PreparePasswordForms, DecodeStoredForms, AddPasswordHistory,
// DeletePasswordHistory) are members of CMailUserDB (MailUserDB.h).
#pragma once

#include <cstdint>
#include <string>

// Scheme codes of UserRow::pwdencrypt and the domain's pwdencrypt.
enum PasswordScheme : uint8_t {
  kSchemeMd5 = 0,
  kSchemeSha1 = 1,
  kSchemePlain = 2,
  kSchemeCrypt = 3,
  kSchemeSha256 = 4,
  kSchemeSm3 = 5,
};

// Longest outer text the two columns hold, and the column widths of the enciphered answer
// and secret. Longer forms are refused (the write fails) rather than stored cut.
inline constexpr size_t kMaxOuterPassword = 193;
inline constexpr size_t kMaxStoredAnswer = 128;
inline constexpr size_t kMaxStoredSecret = 255;

// The scheme of a prefixed form ("{md5}" 0 ... "{sm3}" 5, any case); -1 without a prefix.
int PasswordSchemeOf(const std::string& form);
// The inner form of a clear password under a scheme (codes outside 0-5 mean 0). A password
// that already carries one of the six prefixes (any case) is returned as it stands.
std::string MakeInnerPassword(const std::string& password, int scheme);
// Whether a candidate password matches a working form (the stored password after
// DecodeStoredForms). Exact comparison, case included, in constant time for equal lengths.
bool VerifyStoredPassword(const std::string& candidate, const std::string& workingForm);
// Digest kept in the password history: SHA-1 hex of the MD5 hex of the password.
std::string PasswordHistoryDigest(const std::string& password);
