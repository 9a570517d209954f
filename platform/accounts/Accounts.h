// Account checks and the registry reader of the script-facing libraries.
//
// Directory accounts: VerifyAdsiLogon binds to the directory a path names with an LDAP
// simple bind. Paths are "LDAP://host[:port]/DN", "LDAPS://host[:port]/DN" or
// "LDAP://DN" (the default server of ldap.conf); the scheme's case does not matter. The
// password never crosses the network in the clear: ldap:// runs StartTLS first and gives
// up when the server refuses it; with StartTLS or ldaps:// the server certificate must
// verify against the trusted CAs (ldap.conf TLS_CACERT, or LDAPTLS_CACERT) and match the
// host. After the bind the object the DN names must be readable.
//
// Local accounts: VerifyNtlmLogon authenticates through PAM and checks the account is
// usable (pam_acct_mgmt). Settings, machine registry values under
// "SOFTWARE\Sorrel Velmora\Server":
//   "PamService"    PAM service name, default "velmora" (Debian falls back to "other")
//   "GuestAccount"  the guest account that is always refused, default "guest"
// The domain is the local machine when it is empty, "." or this host's name; any other
// domain is handed to PAM as "DOMAIN\user" (the form directory-joined PAM modules take).
//
// Every function gives false (or the empty text) on any failure, without detail, and
// false at once for an empty user name or password.
#pragma once

#include <string>

bool VerifyAdsiLogon(const char* path, const char* user, const char* password);
bool VerifyNtlmLogon(const char* domain, const char* user, const char* password);

// A REG_SZ value under HKEY_LOCAL_MACHINE, up to its first NUL; empty when the key or the
// value is missing.
std::string ReadRegistryString(const char* key, const char* value);
