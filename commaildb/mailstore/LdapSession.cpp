/*
 * Opens, binds and closes LDAP client sessions, with the time-out and CA file taken from the
 * machine registry. The settings are read again for each session opened, so a changed value
 * applies to the next one. A caller opens, binds, works and closes, and owns the handle in
 * between.
 */
#include "commaildb/mailstore/LdapSession.h"

#include <ldap.h>

#include <cstdlib>

#include "platform/registry/Registry.h"

namespace {
constexpr char kSettingsKey[] = "SOFTWARE\\Sorrel Velmora\\Server";
}

// The setting may be stored as a DWORD or as text. A DWORD out of range gives 10 at once, without
// trying the text; the text "30s" gives 30, while "abc" parses to 0 and gives 10.
int LdapTimeoutSeconds() {
  uint32_t dword = 0;
  if (platform::RegReadDword(platform::HKEY_LOCAL_MACHINE, kSettingsKey, "LdapNetworkTimeout",
                             dword))
    return dword >= 1 && dword <= 300 ? static_cast<int>(dword) : 10;
  std::string text;
  if (platform::RegReadString(platform::HKEY_LOCAL_MACHINE, kSettingsKey, "LdapNetworkTimeout",
                              text)) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v >= 1 && v <= 300) return static_cast<int>(v);
  }
  return 10;
}

std::string LdapCaFile() {
  std::string text;
  platform::RegReadString(platform::HKEY_LOCAL_MACHINE, kSettingsKey, "LdapCaFile", text);
  return text;
}

LDAP* OpenLdapSession(const std::string& url, bool tls) {
  LDAP* ld = nullptr;
  // This only prepares the handle; the server is first contacted by a later operation such as the
  // bind, so an unreachable host shows up there.
  if (ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS || !ld) return nullptr;
  int version = LDAP_VERSION3;
  ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
  ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
  timeval tv{LdapTimeoutSeconds(), 0};
  ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &tv);
  ldap_set_option(ld, LDAP_OPT_TIMEOUT, &tv);
  if (tls) {
    int demand = LDAP_OPT_X_TLS_DEMAND;
    bool ok = ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand) == LDAP_OPT_SUCCESS;
    const std::string ca = LdapCaFile();
    if (ok && !ca.empty())
      ok = ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, ca.c_str()) == LDAP_OPT_SUCCESS;
    int isServer = 0;
    // Has to come after the other TLS options: the new client context is built from the values set
    // so far.
    if (ok) ok = ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &isServer) == LDAP_OPT_SUCCESS;
    if (!ok) {
      ldap_unbind_ext_s(ld, nullptr, nullptr);
      return nullptr;
    }
  }
  return ld;
}

bool LdapSimpleBind(LDAP* ld, const std::string& dn, const std::string& password) {
  if (!ld) return false;
  berval cred;
  cred.bv_val = const_cast<char*>(password.c_str());
  cred.bv_len = password.size();
  return ldap_sasl_bind_s(ld, dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE, &cred, nullptr,
                          nullptr, nullptr) == LDAP_SUCCESS;
}

void CloseLdapSession(LDAP*& ld) {
  if (ld) ldap_unbind_ext_s(ld, nullptr, nullptr);
  // Nulling the caller's pointer makes a second close harmless.
  ld = nullptr;
}
