// The test directory standing in for the server's own: the shared slapd fixture with the
// "officeperson" schema added to its four standard ones.
#pragma once

#include <string>

#include "tests/support/slapd/SlapdServer.h"

class MirrorDirectory {
 public:
  MirrorDirectory() = default;
  ~MirrorDirectory() { Stop(); }
  bool Start();
  void Stop();
  SlapdServer& Ldap() { return ldap_; }
  // The entry as LDIF (attributes as the directory returns them, read as the root DN); ""
  // when it is missing.
  std::string Entry(const std::string& dn);
  // Whether dn binds with the password.
  bool Binds(const std::string& dn, const std::string& password);
  const std::string& LastError() const { return error_; }

 private:
  SlapdServer ldap_;
  std::string error_;
};

// The text as one shell word (in single quotes).
std::string ShellQuote(const std::string& s);
// Runs a command through the shell: its standard output; status gets the exit status.
std::string RunCapture(const std::string& command, int* status = nullptr);
