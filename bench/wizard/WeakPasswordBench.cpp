// IsWeakPassword reads data/weakpassword.txt afresh for every check. Compared here with
// `grep -Fxq` of the same password in the same file (a process start and a scan), run in
// pairs (bench/support/Paired.h): a password that is not listed (the whole file is read) and
// one on the last line. Target 2x. Argument: the number of pairs (default 7).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/Paired.h"
#include "shared/util/PasswordStrength.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string& Folder() {
  static const std::string folder = [] {
    fs::path root = fs::temp_directory_path() / ("velmora-bench-weak-" + std::to_string(getpid()));
    fs::create_directories(root / "data");
    std::ofstream out(root / "data" / "weakpassword.txt", std::ios::binary);
    std::string line;
    for (int64_t i = 0; i < 1000000; ++i) {
      line = "word" + std::to_string(i * 7919 % 1000003) + "x\n";
      out << line;
    }
    out << "LastWord99\n";
    return (root / "").string();
  }();
  return folder;
}

bool Grep(const std::string& password) {
  std::string file = Folder() + "data/weakpassword.txt";
  const char* argv[] = {"grep", "-Fxq", "--", password.c_str(), file.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "grep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string& folder = Folder();
  const int pairs = bench::PairsArg(argc, argv, 7);
  bool weak = true, listed = false;
  for (const char* word : {"Unlisted123", "LastWord99"}) {
    const std::string w = word;
    bench::RunPaired(
        std::string("IsWeakPassword, ") + (w == "Unlisted123" ? "not listed" : "last line"),
        bench::Repeat(10, [&] { weak = IsWeakPassword(w, folder); }),
        bench::Repeat(10, [&] { listed = Grep(w); }), 2.0, pairs);
    if (weak != listed) {
      std::fprintf(stderr, "IsWeakPassword and grep disagree on %s\n", word);
      return 1;
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
