// IsWeakPassword against the plain reading of the list: split at line feeds, trim blanks,
// CRs and line feeds from each line, compare exactly. Input: the password, a NUL, the list.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shared/util/PasswordStrength.h"

namespace {
const std::string& Folder() {
  static const std::string f = [] {
    std::string dir = "/tmp/velmora-fuzz-weak-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir + "data");
    return dir;
  }();
  return f;
}

bool Reference(const std::string& password, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      std::string line = text.substr(start, end - start);
      size_t b = line.find_first_not_of(" \r\n");
      size_t e = line.find_last_not_of(" \r\n");
      line = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
      if (line == password) return true;
    }
    start = end + 1;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  size_t nul = all.find('\0');
  std::string password = nul == std::string::npos ? all.substr(0, std::min<size_t>(all.size(), 12))
                                                  : all.substr(0, nul);
  std::string list = nul == std::string::npos ? all : all.substr(nul + 1);
  std::ofstream(Folder() + "data/weakpassword.txt", std::ios::binary | std::ios::trunc) << list;
  if (IsWeakPassword(password, Folder()) != Reference(password, list)) abort();
  return 0;
}
