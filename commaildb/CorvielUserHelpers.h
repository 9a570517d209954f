// What the mailbox, authentication and settings methods of MailDBInterface share: the
// clock, the local password comparison, the stored-password fit check, the outside account
// checks and the authentication steps after a mailbox row has been read.
#pragma once

#include <cstdint>
#include <string>

struct UserRow;

namespace corviel {

// Longest clear password a mailbox method takes (the row's field); longer ones are refused.
inline constexpr size_t kMailboxPasswordWidth = 256;

// Seconds since 1970 UTC from the mailbox store's clock (tests set it there).
int64_t MailboxNow();

// The given password against a stored inner form ("{md5}", "{sha1}", "{plain}", "{crypt}",
// "{sha256}", "{sm3}" with the prefix in any case, or no prefix: the clear text). Exact and
// in constant time.
bool LocalPasswordMatches(const std::string& given, const std::string& stored);

// True when the row's password (and answer and secret) fit their columns once stored.
bool StoredPasswordFits(const UserRow& row);

// "FolderCountStoredForm" (machine registry, DWORD or text, 1 = on; default off): whether
// GetFolderMsgCount also takes the stored form itself in place of the password.
bool FolderCountStoredFormAllowed();

// The Windows-account check of a mailbox: its domain's authhost is a directory path when it
// holds "://", else a domain name for the local account check.
bool AuthenticateNtDomain(const std::string& name, const std::string& domain,
                          const std::string& password);
// The outside LDAP or RADIUS check its domain's thirdauth describes.
bool AuthenticateExternal(const std::string& name, const std::string& domain,
                          const std::string& password);

// Outcome of the checks after the row is read (status, expiry, the three kinds of check).
enum class MailboxAuth {
  kAccepted,
  kDisabled,         // status not 0
  kExpired,          // past expiretime
  kNtRefused,        // authtype 1 refused
  kOutsideRefused,   // authtype 2 refused
  kPasswordExpired,  // local: must be changed, or expired
  kWrongPassword,    // local
};
// name and domain as the caller gave them (the outside checks use them).
MailboxAuth CheckMailbox(const UserRow& row, const std::string& name, const std::string& domain,
                         const std::string& password, bool storedFormShortcut);

}  // namespace corviel
