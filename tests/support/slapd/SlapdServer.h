// A real OpenLDAP slapd for tests, started on free loopback ports from a configuration made
// at start, in a folder of its own, and stopped (folder removed) by Stop or the destructor.
//
//   SlapdServer ldap;                 // suffix "dc=velmora,dc=test"
//   ldap.Options().ldif = "dn: uid=ann,ou=people,dc=velmora,dc=test\n...";
//   ASSERT_TRUE(ldap.Start()) << ldap.LastError();
//   setenv("LDAPTLS_CACERT", ldap.CaFile().c_str(), 1);  // before the first libldap call
//
// It serves ldap:// (StartTLS offered) on Port() and ldaps:// on TlsPort(), on 127.0.0.1
// and 127.0.0.2. The server certificate comes from a CA made at start (CaFile()) and names
// "localhost" and 127.0.0.1 only, so 127.0.0.2 is the address whose name does not match.
// Use 127.0.0.1 in URLs: libldap checks "localhost" against the peer's canonical host name.
// The tree holds the suffix entry, "ou=people" and "ou=groups" under it, then Options().ldif
// (plain userPassword values work for simple binds). Schemas: core, cosine, nis,
// inetorgperson, then Options().schemas. Root: RootDn() with RootPassword(). Anonymous users
// may read.
//
// Works as root (CI) and as an ordinary user; never touches the system's slapd.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SlapdOptions {
  std::string suffix = "dc=velmora,dc=test";
  std::string rootPassword = "root-secret";
  std::string ldif;  // entries added after the base entries
  std::vector<std::string> schemas;  // schema files loaded after the standard four
};

class SlapdServer {
 public:
  SlapdServer() = default;
  explicit SlapdServer(SlapdOptions options) : options_(std::move(options)) {}
  ~SlapdServer();
  SlapdServer(const SlapdServer&) = delete;
  SlapdServer& operator=(const SlapdServer&) = delete;

  SlapdOptions& Options() { return options_; }

  // Makes the folder, the CA and server certificate, the configuration and the database,
  // starts slapd and waits (up to 20 s) until both ports answer.
  bool Start();
  void Stop();
  bool Running() const { return pid_ > 0; }
  const std::string& LastError() const { return error_; }

  int Port() const { return port_; }
  int TlsPort() const { return tlsPort_; }
  std::string Url() const;     // "ldap://127.0.0.1:<Port>"
  std::string TlsUrl() const;  // "ldaps://127.0.0.1:<TlsPort>"
  const std::string& Folder() const { return dir_; }
  std::string CaFile() const { return dir_ + "/ca.pem"; }
  std::string CaKeyFile() const { return dir_ + "/ca.key"; }
  const std::string& Suffix() const { return options_.suffix; }
  std::string RootDn() const { return "cn=admin," + options_.suffix; }
  const std::string& RootPassword() const { return options_.rootPassword; }

  // Applies LDIF as the root (ldapmodify; add=true makes every record an add).
  bool Modify(const std::string& ldif, bool add = true);

 private:
  bool Prepare();
  bool Run(const std::string& command);

  SlapdOptions options_;
  std::string dir_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;
  int tlsPort_ = 0;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
