/*
 * Checks a name and password against a directory server or the local PAM stack, and reads the
 * registry strings that configure the latter. A directory logon parses the path, opens an LDAP
 * connection for that one call, secures it, binds, and then probes the named object. A local logon
 * builds the account name, refuses the guest account and runs a PAM transaction under one
 * process-wide lock, while Converse answers the prompts from credentials on the caller's stack.
 * Both logons reduce every failure to false.
 */
#include "platform/accounts/Accounts.h"

#include <ldap.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/registry/Registry.h"

namespace {

const char kServerKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

// A value that is present but empty counts as missing and gives the fallback too.
std::string Setting(const char* name, const char* fallback) {
  std::string v = ReadRegistryString(kServerKey, name);
  return v.empty() ? fallback : v;
}

bool Empty(const char* s) { return !s || !*s; }

// ---- directory ----

bool ValidHostPart(const std::string& h) {
  size_t i = 0;
  if (!h.empty() && h[0] == '[') {
    size_t close = h.find(']');
    if (close == std::string::npos || close == 1) return false;
    for (size_t k = 1; k < close; ++k)
      if (!(std::isxdigit(static_cast<unsigned char>(h[k])) || h[k] == ':' || h[k] == '.'))
        return false;
    i = close + 1;
  } else {
    for (; i < h.size() && h[i] != ':'; ++i) {
      unsigned char c = static_cast<unsigned char>(h[i]);
      if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
    }
    if (i == 0) return false;
  }
  if (i == h.size()) return true;
  // Only a colon and one to five digits may follow the host. In "[::1]:636" i is 5 here, so 9 - 5
  // - 1 = 3 characters are left to check.
  if (h[i] != ':' || i + 1 == h.size() || h.size() - i - 1 > 5) return false;
  for (size_t k = i + 1; k < h.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(h[k]))) return false;
  return true;
}

struct DirectoryPath {
  bool tls = false;  // ldaps://
  std::string uri;   // empty: the default server
  std::string dn;
};

bool ParseDirectoryPath(const std::string& path, DirectoryPath& out) {
  size_t sep = path.find("://");
  if (sep == std::string::npos) return false;
  std::string scheme = path.substr(0, sep);
  if (strcasecmp(scheme.c_str(), "ldap") == 0)
    out.tls = false;
  else if (strcasecmp(scheme.c_str(), "ldaps") == 0)
    out.tls = true;
  else
    return false;
  std::string rest = path.substr(sep + 3);
  size_t slash = rest.find('/');
  std::string host = rest.substr(0, slash);
  if (host.find('=') != std::string::npos) {
    // "LDAP://DC=example,DC=com": no server named.
    out.dn = rest;
  } else {
    out.dn = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (!host.empty()) {
      if (!ValidHostPart(host)) return false;
      out.uri = std::string(out.tls ? "ldaps://" : "ldap://") + host;
    }
  }
  // An empty uri would mean the library's default server with whatever scheme is configured there,
  // while tls being true makes DirectoryBind skip StartTLS. The explicit scheme keeps such a
  // connection encrypted.
  if (out.uri.empty() && out.tls) out.uri = "ldaps://";
  return true;
}

// The handle's own TLS context, always verifying the server whatever ldap.conf or the
// environment say. A new handle starts without TLS settings: the trusted CAs of the
// library's defaults are carried over.
bool DemandVerifiedTls(LDAP* ld) {
  for (int option : {LDAP_OPT_X_TLS_CACERTFILE, LDAP_OPT_X_TLS_CACERTDIR}) {
    char* value = nullptr;
    // A null handle reads the library-wide defaults. The string comes back as an allocated copy,
    // so it is freed before the result is judged.
    if (ldap_get_option(nullptr, option, &value) == LDAP_OPT_SUCCESS && value) {
      bool set = ldap_set_option(ld, option, value) == LDAP_OPT_SUCCESS;
      ldap_memfree(value);
      if (!set) return false;
    }
  }
  int demand = LDAP_OPT_X_TLS_DEMAND;
  int client = 0;
  // NEWCTX comes last because it builds the context from the options set before it; 0 asks for a
  // client context.
  return ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand) == LDAP_OPT_SUCCESS &&
         ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &client) == LDAP_OPT_SUCCESS;
}

// The password must not be empty: a simple bind with a name and no password is an unauthenticated
// bind, which a server may accept. VerifyAdsiLogon turns such calls away first.
bool DirectoryBind(const DirectoryPath& p, const char* user, const char* password) {
  LDAP* ld = nullptr;
  if (ldap_initialize(&ld, p.uri.empty() ? nullptr : p.uri.c_str()) != LDAP_SUCCESS || !ld)
    return false;
  int version = LDAP_VERSION3;
  timeval timeout{10, 0};
  bool ok = ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
            DemandVerifiedTls(ld);
  // This has to precede the bind, which sends the password as it is.
  if (ok && !p.tls) ok = ldap_start_tls_s(ld, nullptr, nullptr) == LDAP_SUCCESS;
  if (ok) {
    berval cred;
    cred.bv_val = const_cast<char*>(password);
    cred.bv_len = std::strlen(password);
    ok = ldap_sasl_bind_s(ld, user, LDAP_SASL_SIMPLE, &cred, nullptr, nullptr, nullptr) ==
         LDAP_SUCCESS;
  }
  if (ok && !p.dn.empty()) {
    // "1.1" asks for no attributes, as only the presence of the entry matters.
    char noAttrs[] = "1.1";
    char* attrs[] = {noAttrs, nullptr};
    LDAPMessage* res = nullptr;
    int rc = ldap_search_ext_s(ld, p.dn.c_str(), LDAP_SCOPE_BASE, "(objectClass=*)", attrs, 0,
                               nullptr, nullptr, &timeout, 1, &res);
    ok = rc == LDAP_SUCCESS && res && ldap_count_entries(ld, res) == 1;
    if (res) ldap_msgfree(res);
  }
  // Unbinding also frees the handle, so every path after a successful initialize ends here.
  ldap_unbind_ext_s(ld, nullptr, nullptr);
  return ok;
}

// ---- PAM ----

struct Credentials {
  const char* user;
  const char* password;
};

// PAM takes over the reply array and releases it with free(), hence calloc and strdup. The zeroed
// array also leaves a null reply for messages that want no answer.
int Converse(int count, const pam_message** msgs, pam_response** out, void* data) {
  if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
  auto* cred = static_cast<Credentials*>(data);
  auto* replies = static_cast<pam_response*>(std::calloc(count, sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const char* answer = nullptr;
    switch (msgs[i]->msg_style) {
      case PAM_PROMPT_ECHO_OFF: answer = cred->password; break;
      case PAM_PROMPT_ECHO_ON: answer = cred->user; break;
      case PAM_ERROR_MSG:
      case PAM_TEXT_INFO: break;
      default:
        // On an error PAM gets no array, so the replies made so far are released here.
        for (int k = 0; k < i; ++k) std::free(replies[k].resp);
        std::free(replies);
        return PAM_CONV_ERR;
    }
    if (answer) {
      replies[i].resp = strdup(answer);
      if (!replies[i].resp) {
        for (int k = 0; k < i; ++k) std::free(replies[k].resp);
        std::free(replies);
        return PAM_BUF_ERR;
      }
    }
  }
  *out = replies;
  return PAM_SUCCESS;
}

bool IsLocalDomain(const char* domain) {
  if (Empty(domain) || std::strcmp(domain, ".") == 0) return true;
  // Passing one byte less than the zeroed buffer keeps even a truncated name terminated.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return false;
  std::string shortName(host);
  shortName = shortName.substr(0, shortName.find('.'));
  // On host "mail.example.com" both "MAIL" and "mail.example.com" count as local.
  return strcasecmp(domain, host) == 0 || strcasecmp(domain, shortName.c_str()) == 0;
}

// Two different names are still the same account when they share a uid. A name the system does not
// know matches by spelling only. Each lookup has its own buffer because the passwd fields point
// into it.
bool SameAccount(const std::string& a, const std::string& b) {
  if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
  passwd pa{}, pb{}, *ra = nullptr, *rb = nullptr;
  char bufA[4096], bufB[4096];
  if (getpwnam_r(a.c_str(), &pa, bufA, sizeof bufA, &ra) != 0 || !ra) return false;
  if (getpwnam_r(b.c_str(), &pb, bufB, sizeof bufB, &rb) != 0 || !rb) return false;
  return ra->pw_uid == rb->pw_uid;
}

std::mutex& PamLock() {
  static std::mutex m;
  return m;
}

}  // namespace

bool VerifyAdsiLogon(const char* path, const char* user, const char* password) {
  if (Empty(path) || Empty(user) || Empty(password)) return false;
  DirectoryPath p;
  if (!ParseDirectoryPath(path, p)) return false;
  return DirectoryBind(p, user, password);
}

bool VerifyNtlmLogon(const char* domain, const char* user, const char* password) {
  if (Empty(user) || Empty(password)) return false;
  std::string account =
      IsLocalDomain(domain) ? std::string(user) : std::string(domain) + "\\" + user;
  const std::string service = Setting("PamService", "velmora");
  const std::string guest = Setting("GuestAccount", "guest");
  if (SameAccount(account, guest)) return false;

  std::lock_guard<std::mutex> lock(PamLock());
  // PAM keeps pointers to conv and cred, so both, and the account string, must outlive pam_end.
  Credentials cred{account.c_str(), password};
  pam_conv conv{&Converse, &cred};
  pam_handle_t* h = nullptr;
  int rc = pam_start(service.c_str(), account.c_str(), &conv, &h);
  if (rc != PAM_SUCCESS) return false;
  rc = pam_authenticate(h, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  // A correct password is not enough: an expired or locked account is refused here.
  if (rc == PAM_SUCCESS) rc = pam_acct_mgmt(h, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  bool ok = rc == PAM_SUCCESS;
  if (ok) {
    // A module may map the name it was given; the guest check holds for the final one.
    const void* item = nullptr;
    if (pam_get_item(h, PAM_USER, &item) != PAM_SUCCESS || !item)
      ok = false;
    else if (SameAccount(static_cast<const char*>(item), guest))
      ok = false;
  }
  // The item read above belongs to the handle and is invalid from here on.
  pam_end(h, rc);
  return ok;
}

std::string ReadRegistryString(const char* key, const char* value) {
  if (!key || !value) return {};
  std::string out;
  if (!platform::RegReadString(platform::HKEY_LOCAL_MACHINE, key, value, out)) return {};
  // Stored data may carry its terminator or more after it; callers get the text before the first
  // NUL.
  size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}
