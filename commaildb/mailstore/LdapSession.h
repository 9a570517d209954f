#pragma once
// What the mirror and the outside LDAP check share: the settings and opening a session.

#include <string>

typedef struct ldap LDAP;

// "LdapNetworkTimeout" (machine registry, seconds, 1..300), default 10.
int LdapTimeoutSeconds();
// "LdapCaFile" (machine registry): CA file for ldaps; empty means the system trust store.
std::string LdapCaFile();

// ldap_initialize of url with protocol version 3, referrals off and the time-outs set;
// tls: certificates are demanded and verified (CA file setting or the system store).
// Null on failure.
LDAP* OpenLdapSession(const std::string& url, bool tls);
// Simple bind; true when the directory accepted it.
bool LdapSimpleBind(LDAP* ld, const std::string& dn, const std::string& password);
void CloseLdapSession(LDAP*& ld);
