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
  const std::string& LastError() const { return error_; }

 private:
  SlapdServer ldap_;
  pid_t pid_ = -1;
  std::string error_;
};

// Runs a command through the shell: its standard output; status gets the exit status.
std::string RunCapture(const std::string& command, int* status = nullptr);
