// IsWeakPassword reads data/weakpassword.txt afresh for every check. Compared here with
// `grep -Fxq` of the same password in the same file (a process start and a scan), in the
// same run: a password that is not listed (the whole file is read) and one on the last line.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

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
  if (posix_spawnp(&pid, "grep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_IsWeakPassword_NotListed(benchmark::State& state) {
  const std::string& folder = Folder();
  for (auto _ : state) benchmark::DoNotOptimize(IsWeakPassword("Unlisted123", folder));
}
void BM_GrepFxq_NotListed(benchmark::State& state) {
  Folder();
  for (auto _ : state) benchmark::DoNotOptimize(Grep("Unlisted123"));
}
void BM_IsWeakPassword_LastLine(benchmark::State& state) {
  const std::string& folder = Folder();
  for (auto _ : state) benchmark::DoNotOptimize(IsWeakPassword("LastWord99", folder));
}
void BM_GrepFxq_LastLine(benchmark::State& state) {
  Folder();
  for (auto _ : state) benchmark::DoNotOptimize(Grep("LastWord99"));
}

BENCHMARK(BM_IsWeakPassword_NotListed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepFxq_NotListed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsWeakPassword_LastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepFxq_LastLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
