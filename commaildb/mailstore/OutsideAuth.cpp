/*
 * Checks a user's password against the outside server that a domain's setting text describes. The
 * text is split into fields, and the first field together with the field count selects LDAP or
 * RADIUS; the stored secret is decoded just before the call. For LDAP the user is first looked up
 * with the search account, then a bind with the user's own password decides. Every failure on the
 * way ends as a plain false.
 */
#include "commaildb/mailstore/OutsideAuth.h"

#include <ldap.h>
#include <strings.h>

#include <cstdlib>

#include "commaildb/mailstore/LdapSession.h"
#include "platform/radius/Radius.h"
#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"
#include "shared/util/StringHelpers.h"

namespace {

// Text without leading digits, negative numbers and values above 32 bits all give 0. For an LDAP
// port, 0 then selects the scheme's default.
uint32_t DecimalValue(const std::string& text) {
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  return v < 0 || v > 0xFFFFFFFFLL ? 0 : static_cast<uint32_t>(v);
}

}  // namespace

std::string LdapAuthUrl(const std::string& host, uint32_t port, bool secure) {
  if (port == 0) port = secure ? 636 : 389;
  const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return std::string(secure ? "ldaps" : "ldap") + "://" + h + ":" + std::to_string(port);
}

std::string EscapeFilterValue(const std::string& value) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : value) {
    if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0') {
      out += '\\';
      // Two hex digits follow the backslash, so "a*b" becomes "a\2ab". The unsigned loop variable
      // keeps both indexes within 0 to 15.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool LdapBindAuthenticate(const std::string& name, const std::string& password,
                          const std::string& host, uint32_t port, bool secure,
                          const std::string& searchDn, const std::string& searchPassword,
                          const std::string& baseDn, const std::string& filter) {
  // An empty password would be an unauthenticated bind, which directories accept.
  if (name.empty() || password.empty() || host.empty()) return false;
  const std::string url = LdapAuthUrl(host, port, secure);

  LDAP* ld = OpenLdapSession(url, secure);
  if (!ld) return false;
  if (!LdapSimpleBind(ld, searchDn, searchPassword)) {
    CloseLdapSession(ld);
    return false;
  }
  // The name is escaped before it is inserted, so characters in it cannot change the structure of
  // the filter.
  const std::string filterText = ReplaceAll(filter, "$uid", EscapeFilterValue(name));
  std::string userDn;
  LDAPMessage* result = nullptr;
  int rc = ldap_search_ext_s(ld, baseDn.c_str(), LDAP_SCOPE_SUBTREE, filterText.c_str(), nullptr, 0,
                             nullptr, nullptr, nullptr, 0, &result);
  // No match and several matches are both refused, since the password must be tested against one
  // definite entry.
  if (rc == LDAP_SUCCESS && result && ldap_count_entries(ld, result) == 1) {
    if (LDAPMessage* entry = ldap_first_entry(ld, result)) {
      if (char* dn = ldap_get_dn(ld, entry)) {
        userDn = dn;
        ldap_memfree(dn);
      }
    }
  }
  if (result) ldap_msgfree(result);
  CloseLdapSession(ld);
  if (userDn.empty()) return false;

  // The user's bind gets a session of its own, so its result does not depend on the search
  // account's connection.
  ld = OpenLdapSession(url, secure);
  if (!ld) return false;
  bool ok = LdapSimpleBind(ld, userDn, password);
  CloseLdapSession(ld);
  return ok;
}

bool RadiusAuthenticate(const std::string& name, const std::string& password,
                        const std::string& server, uint32_t port, const std::string& field4,
                        const std::string& secret) {
  // Checked before the cast to int. A port of 0 is handed on unchanged; no default is filled in
  // here.
  if (port > 65535) return false;
  char result[10] = {};
  char reply[257] = {};
  return RADIUS_Authen(server.c_str(), static_cast<int>(port), secret.c_str(), field4.c_str(),
                       name.c_str(), password.c_str(), result, reply) == kRadiusAccepted;
}

std::string DecodeThirdAuthSecret(const std::string& field5, const std::string& field4) {
  if (field5.empty()) return std::string();
  const std::string b64 = DecodeAesField(field4, field5);
  char buf[128];
  uint32_t n = Base64Decode(buf, sizeof buf, b64);
  // The longest accepted secret is 127 bytes. The check also keeps the copy below from reading
  // past the buffer.
  if (n > 127) return std::string();
  return std::string(buf, n);
}

std::vector<std::string> SplitThirdAuth(const std::string& thirdauth) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    // "a||||b" gives "a", "" and "b". Empty fields have to be kept because the caller goes by
    // position and exact count.
    size_t at = thirdauth.find("||", start);
    if (at == std::string::npos) {
      fields.push_back(thirdauth.substr(start));
      return fields;
    }
    fields.push_back(thirdauth.substr(start, at - start));
    start = at + 2;
  }
}

bool ThirdAuthAuthenticate(const std::string& thirdauth, const std::string& name,
                           const std::string& password) {
  if (thirdauth.empty()) return false;
  const std::vector<std::string> f = SplitThirdAuth(thirdauth);
  // Field 4 serves both as the search DN and as the key for field 5, so changing the DN means
  // encoding an "{aes}" password again.
  if (f.size() == 8 && strcasecmp(f[0].c_str(), "ldap") == 0)
    return LdapBindAuthenticate(name, password, f[1], DecimalValue(f[2]), DecimalValue(f[3]) != 0,
                                f[4], DecodeThirdAuthSecret(f[5], f[4]), f[6], f[7]);
  if (f.size() == 6 && strcasecmp(f[0].c_str(), "radius") == 0)
    return RadiusAuthenticate(name, password, f[1], DecimalValue(f[2]), f[4],
                              DecodeThirdAuthSecret(f[5], f[4]));
  return false;
}
