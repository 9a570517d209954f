/*
 * Runs shell commands, captures their output, and through them queries a slapd fixture with the
 * OpenLDAP command line tools: Entry reads one entry as the root DN, Binds tries one password.
 * Start has to succeed before either call, since both build their command from the running
 * server's URL.
 */
#include "tests/mailstore/MirrorDirectory.h"

#include <cstdio>

// When popen fails the output is empty and *status stays as the caller set it, which is why Binds
// presets -1.
std::string RunCapture(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  // A quote closes the word, adds an escaped quote and opens the word again: it's becomes
  // 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string MirrorDirectory::Entry(const std::string& dn) {
  return RunCapture("LDAPNOINIT=1 ldapsearch -x -LLL -o ldif-wrap=no -H " + ldap_.Url() + " -D " +
                    ShellQuote(ldap_.RootDn()) + " -w " + ShellQuote(ldap_.RootPassword()) +
                    " -s base -b " + ShellQuote(dn) + " 2>/dev/null");
}

bool MirrorDirectory::Binds(const std::string& dn, const std::string& password) {
  int status = -1;
  RunCapture("LDAPNOINIT=1 ldapwhoami -x -H " + ldap_.Url() + " -D " + ShellQuote(dn) + " -w " +
                 ShellQuote(password) + " >/dev/null 2>&1",
             &status);
  return status == 0;
}

bool MirrorDirectory::Start() {
  ldap_.Options().schemas = {VELMORA_MIRROR_SCHEMA};
  if (ldap_.Start()) return true;
  error_ = ldap_.LastError();
  return false;
}

void MirrorDirectory::Stop() { ldap_.Stop(); }
