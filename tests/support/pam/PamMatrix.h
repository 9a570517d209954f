// PAM accounts for tests without touching the system: pam_wrapper (preloaded into a child
// process) reads service files from a folder of the test's own, and pam_matrix checks
// passwords against a plain file of "user:password:service" lines.
//
//   PamMatrix pam("velmora-test", {{"ann", "ann-pw"}, {"guest", "guest-pw"}});
//   auto r = testproc::Run({helper, ...}, "", pam.Environment());
//
// Environment() gives the entries a child needs (LD_PRELOAD, PAM_WRAPPER,
// PAM_WRAPPER_SERVICE_DIR). pam_wrapper loads libpam with RTLD_DEEPBIND, which the
// sanitizers refuse: the child must be a program built without them.
#pragma once

#include <string>
#include <utility>
#include <vector>

class PamMatrix {
 public:
  PamMatrix(const std::string& service,
            const std::vector<std::pair<std::string, std::string>>& accounts);
  ~PamMatrix();
  PamMatrix(const PamMatrix&) = delete;
  PamMatrix& operator=(const PamMatrix&) = delete;

  // False when libpam-wrapper is not installed.
  static bool Available();
  std::vector<std::string> Environment() const;
  const std::string& Folder() const { return dir_; }

 private:
  std::string dir_;
};
