// The test directory standing in for the server's own: the shared slapd fixture, restarted
// once on the same folder and ports with the "officeperson" schema added (the fixture loads
// only its four standard schemas).
#pragma once

#include <sys/types.h>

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
  pid_t pid_ = -1;
  std::string error_;
};

// The text as one shell word (in single quotes).
std::string ShellQuote(const std::string& s);
// Runs a command through the shell: its standard output; status gets the exit status.
std::string RunCapture(const std::string& command, int* status = nullptr);
