#include "wizard/Probes.h"

#include <ldap.h>

#include "shared/net/LeanBlockSocket.h"
#include "wizard/ProbeGreeting.h"

namespace {

bool SameNameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Connects and, for the greeting services, reads the greeting and says goodbye.
bool Connect(const std::string& host, int port, bool tls, bool ipv4Only, bool greets,
             int timeoutSeconds, std::string& greetingRead) {
  greetingRead.clear();
  if (port <= 0 || port > 65535) return false;
  CLeanBlockSocket socket(timeoutSeconds, false, true);
  try {
    SockAddr addr;
    if (!addr.Resolve(host, static_cast<uint16_t>(port))) return false;
    if (ipv4Only) {
      if (!addr.HasIPv4()) return false;
      addr = addr.IPv4Only();
    }
    socket.Create(addr.Family(), SOCK_STREAM, timeoutSeconds, tls, true);
    socket.Connect(addr);
    if (greets) {
      char buffer[1024];
      int32_t n = socket.Receive(buffer, sizeof buffer);
      greetingRead = GreetingFromReceive(buffer, n);
      socket.Send("QUIT\r\n", 6);
    }
    socket.Close();
    return true;
  } catch (const CStringException&) {
    socket.Close();
    greetingRead.clear();
    return false;
  }
}

}  // namespace

bool ProbeService(const std::string& name, const std::string& host, int port, bool tls,
                  const std::string& systemName, const std::string& greeting, int timeoutSeconds) {
  if (tls) InitSocketLibrary(nullptr, nullptr);
  const bool greets = SameNameNoCase(name, "smtp") || SameNameNoCase(name, "pop3");
  std::string read;
  bool ok = Connect(host, port, tls, false, greets, timeoutSeconds, read);
  if (ok && greets) ok = GreetingNamesService(read, systemName, greeting);
  if (tls) CleanupSocketLibrary();
  return ok;
}

bool ProbeIisSmtp(const std::string& host, int port, const std::string& marker,
                  int timeoutSeconds) {
  std::string read;
  if (!Connect(host, port, false, true, true, timeoutSeconds, read)) return false;
  return GreetingContains(read, marker);
}

bool GetWizardLdapInfo(CSystemCfg& cfg, LdapInfo& info) {
  info = LdapInfo{};
  CXmlDB& doc = *cfg.GetDocument();
  doc.ResetPos();
  if (!doc.FindElem("database") || !doc.IntoElem()) return false;
  if (!doc.FindElem("ldapinfo")) return false;
  return cfg.GetLdapInfo(info);
}

bool ProbeLdapBind(const std::string& host, int port, int timeoutSeconds) {
  LdapInfo info;
  {
    CSystemCfg cfg(false);
    if (!GetWizardLdapInfo(cfg, info)) return false;
  }
  // An IPv6 address needs its brackets, or the URL names another host and port.
  const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
  std::string url = "ldap://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
  if (url.size() > 256) return false;
  LDAP* ld = nullptr;
  if (ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS || !ld) return false;
  int version = LDAP_VERSION3;
  ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
  timeval limit{timeoutSeconds, 0};
  ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &limit);
  ldap_set_option(ld, LDAP_OPT_TIMEOUT, &limit);
  berval cred{};
  cred.bv_val = info.rootpwd.data();
  cred.bv_len = info.rootpwd.size();
  int rc =
      ldap_sasl_bind_s(ld, info.rootdn.c_str(), LDAP_SASL_SIMPLE, &cred, nullptr, nullptr, nullptr);
  ldap_unbind_ext(ld, nullptr, nullptr);
  return rc == LDAP_SUCCESS;
}
