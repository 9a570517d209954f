// Loading a configuration file through the cache (file unchanged: one status query and one
// document copy) against reading and parsing it, on a system.cfg of about 1 MB.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "maildata/SystemCfg.h"

namespace {

// Times CSystemCfg in three ways: constructed without a forced reload, constructed with one, and
// saved. Each benchmark calls TheFolder() first; the first call builds a temporary program
// directory with a generated system.cfg and makes it the current one through SetProgramDirectory,
// and later calls reuse it. The benchmarks therefore share one file, and the folder goes away when
// the static object is destroyed at exit.
struct Folder {
  Folder() {
    char tmpl[] = "/tmp/velmora-cfgbench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::setenv("VELMORA_LOCK_DIR", (dir + "/locks").c_str(), 1);
    std::filesystem::create_directories(dir + "/locks");
    std::filesystem::create_directories(dir + "/data");
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database>\r\n";
    text += "<dboption>\r\n<dbtype>sqlite</dbtype>\r\n</dboption>\r\n";
    // Whole rules are added until the text reaches 1,000,000 bytes, so the file ends slightly
    // above that size.
    for (int i = 0; text.size() < 1000000; ++i)
      text += "<rule id=\"" + std::to_string(i) + "\">\r\n<name>rule " + std::to_string(i) +
              "</name>\r\n<action>move</action>\r\n<value>" + std::string(24, 'x') +
              "</value>\r\n</rule>\r\n";
    text += "</database>\r\n";
    std::ofstream(dir + "/data/system.cfg", std::ios::binary) << text;
    SetProgramDirectory(dir);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

Folder& TheFolder() {
  static Folder f;
  return f;
}

void BM_LoadCached(benchmark::State& state) {
  TheFolder();
  { CSystemCfg warm(false); }
  for (auto _ : state) {
    CSystemCfg cfg(false);
    // The untimed load before the loop fills the cache. A reload in here would mix parsing into
    // the cached figure, so it is reported as an error.
    if (cfg.WasReloaded()) state.SkipWithError("read the file");
    benchmark::DoNotOptimize(cfg.GetDocument());
  }
}
BENCHMARK(BM_LoadCached)->Unit(benchmark::kMicrosecond);

void BM_LoadForced(benchmark::State& state) {
  TheFolder();
  for (auto _ : state) {
    CSystemCfg cfg(true);
    benchmark::DoNotOptimize(cfg.GetDocument());
  }
}
BENCHMARK(BM_LoadForced)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
  TheFolder();
  CSystemCfg cfg(false);
  for (auto _ : state) {
    if (!cfg.Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
