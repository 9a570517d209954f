#pragma once
// Checks of a mailbox user's password against an outside LDAP or RADIUS server, as a
// domain's "thirdauth" setting describes it.
//
// thirdauth is a list of fields joined with "||":
//   ldap  (8 fields): "ldap", host, port (0: the scheme's default), secure (not 0: ldaps),
//                     search DN, search password, base DN, filter ("$uid" = the mailbox name)
//   radius (6 fields): "radius", server, port, NAS identifier, shared secret, unused
// Field 5 is Base64, optionally inside the "{aes}" layer keyed by field 4. Any other
// number of fields or first field means no outside check (a refusal).
//
// ldaps verifies the server's certificate: against the "LdapCaFile" setting when it is set,
// else against the LDAP library's trust configuration (Debian: the system store). Every
// session uses the "LdapNetworkTimeout" setting. No password ever reaches a message.

#include <cstdint>
#include <string>
#include <vector>

// "%s://%s:%u": "ldaps" when secure else "ldap"; port 0 becomes 636 or 389.
std::string LdapAuthUrl(const std::string& host, uint32_t port, bool secure);
// An assertion value escaped for a search filter (RFC 4515: * ( ) \ NUL).
std::string EscapeFilterValue(const std::string& value);

// Binds with the search account, finds exactly one entry under baseDn for the filter
// (every "$uid" replaced by the escaped name), then binds as that entry with the password.
// An empty name or password is refused without asking the server.
bool LdapBindAuthenticate(const std::string& name, const std::string& password,
                          const std::string& host, uint32_t port, bool secure,
                          const std::string& searchDn, const std::string& searchPassword,
                          const std::string& baseDn, const std::string& filter);

// RADIUS_Authen with the setting's fields; true when it accepted.
bool RadiusAuthenticate(const std::string& name, const std::string& password,
                        const std::string& server, uint32_t port, const std::string& field4,
                        const std::string& secret);

// Field 5 decoded: the "{aes}" layer keyed by field 4, then Base64 into at most 127 bytes.
// Empty when the field is empty or too long.
std::string DecodeThirdAuthSecret(const std::string& field5, const std::string& field4);

// thirdauth split at "||" with empty fields kept.
std::vector<std::string> SplitThirdAuth(const std::string& thirdauth);

// The outside check a thirdauth text describes; false for any other layout.
bool ThirdAuthAuthenticate(const std::string& thirdauth, const std::string& name,
                           const std::string& password);
