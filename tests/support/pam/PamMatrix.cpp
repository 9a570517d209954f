/*
 * Writes an account file and a PAM service file into a temporary folder, gives the environment
 * that points a child process at them, and removes the folder when the object ends.
 */
#include "tests/support/pam/PamMatrix.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
const char kWrapper[] = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
const char kMatrix[] = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";
}  // namespace

bool PamMatrix::Available() { return access(kWrapper, R_OK) == 0 && access(kMatrix, R_OK) == 0; }

PamMatrix::PamMatrix(const std::string& service,
                     const std::vector<std::pair<std::string, std::string>>& accounts) {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/velmora-pam-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing
  // null.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  dir_ = mkdtemp(buf.data());
  std::filesystem::create_directories(dir_ + "/services");
  const std::string passdb = dir_ + "/passdb";
  {
    // The block closes the account file, so its lines are on disk before the service file names
    // it.
    std::ofstream db(passdb);
    for (const auto& [user, password] : accounts)
      db << user << ':' << password << ':' << service << '\n';
  }
  std::ofstream svc(dir_ + "/services/" + service);
  for (const char* type : {"auth", "account", "password", "session"})
    svc << type << " required " << kMatrix << " passdb=" << passdb << '\n';
}

PamMatrix::~PamMatrix() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> PamMatrix::Environment() const {
  return {std::string("LD_PRELOAD=") + kWrapper, "PAM_WRAPPER=1",
          "PAM_WRAPPER_SERVICE_DIR=" + dir_ + "/services"};
}
