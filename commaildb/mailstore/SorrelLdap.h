#pragma once
// The mirror of mailboxes into the server's own LDAP directory: one object per call, bound
// as the directory's administrator, keeping one mailbox entry in step.
//
// The default constructor reads database/ldapinfo of data/system.cfg (basedn, rootdn,
// rootpwd, held whole) and the first listening address of the "ldap" service of
// data/service.cfg. Without an "ldapinfo" block, without a listening address, when the
// directory cannot be reached or refuses the bind, the object stays unconnected and every
// operation returns false without network traffic. Nothing is logged.
//
// Entries: "uid=<uid>,<basedn>" with uid the mailbox name (primary domain) or name@domain;
// the uid value is escaped as an RDN value (RFC 4514).
//
// Setting, a machine registry value under "SOFTWARE\Sorrel Velmora\Server":
//   "LdapNetworkTimeout"  seconds for connecting and for each operation, default 10

#include <cstdint>
#include <string>

struct UserRow;
typedef struct ldap LDAP;

class CSorrelLdap {
 public:
  // Reads the configuration and connects when it is complete.
  CSorrelLdap();
  // Configures and connects to the given directory (no configuration files read).
  CSorrelLdap(const std::string& host, int32_t port, const std::string& bindDn,
              const std::string& bindPassword, const std::string& baseDn);
  virtual ~CSorrelLdap();
  CSorrelLdap(const CSorrelLdap&) = delete;
  CSorrelLdap& operator=(const CSorrelLdap&) = delete;

  bool IsConnected() const { return connection != nullptr; }
  const std::string& Host() const { return host; }
  int32_t Port() const { return port; }

  bool AddEntry(const UserRow& row);
  // Replaces the personal attributes (and the password when withPassword and the stored
  // form can be carried); adds the whole entry when it does not exist.
  bool UpdateEntry(const UserRow& row, bool withPassword);
  bool DeleteEntry(const std::string& name, const std::string& domain);

  // The host rule (empty, "0.0.0.0", "::1" and "127.*" become "localhost"; port 0 is 389);
  // also makes sure ProgramDirectory + "data/ldapdata" exists.
  void Configure(const std::string& hostIn, int32_t portIn, const std::string& bindDnIn,
                 const std::string& bindPasswordIn, const std::string& baseDnIn);
  // Binds and makes sure the base and "o=extra" entries exist; false leaves it unconnected.
  bool Connect();

 private:
  bool EnsureEntry(const std::string& dn);
  bool EntryExists(const std::string& dn);

  std::string host;
  int32_t port = 0;
  std::string bindDn;
  std::string bindPassword;
  std::string baseDn;
  LDAP* connection = nullptr;
};

// uid of a mailbox: the bare name in the primary domain (empty domain or the primary
// domain's name in any case), else name@domain.
std::string MirrorUid(const std::string& name, const std::string& domain);
// mail of a mailbox: name@domain, the primary domain's name for an empty domain.
std::string MirrorMail(const std::string& name, const std::string& domain);
// An attribute value escaped for use in a DN (RFC 4514 section 2.4).
std::string EscapeDnValue(const std::string& value);

// The directory form of a stored password ("{md5}", "{sha}" or "{crypt}" forms). False when
// the stored form cannot be carried into a directory password: "{sha256}" and "{sm3}"
// forms, and "{md5}"/"{sha1}" forms whose rest is not exactly the digest's hex.
bool LdapPasswordForm(const std::string& stored, std::string& out);
