// Counting the messages of an inbox of 200,000 files against GNU find counting the same
// folder (`find inbox -maxdepth 1 -type f | wc -l`), in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commaildb/mailstore/MailStore.h"

namespace {

constexpr int kFiles = 200000;

struct Inbox {
  std::string root;
  std::string inbox;
  Inbox() {
    char tmpl[] = "/tmp/velmora-countbench-XXXXXX";
    root = mkdtemp(tmpl);
    inbox = root + "/inbox";
    std::filesystem::create_directory(inbox);
    for (int i = 0; i < kFiles; ++i) {
      // Maildir-like names: a third seen, a third with other flags, a third without any.
      std::string name = std::to_string(1700000000 + i) + ".M" + std::to_string(i) + "P42.host,S=" +
                         std::to_string(1000 + i % 5000) + (i % 3 == 0 ? ".RS" : i % 3 == 1 ? ".F" : "") + ".vqsg";
      int fd = open((inbox + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
  }
  ~Inbox() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Inbox& TheInbox() {
  static Inbox inbox;
  return inbox;
}

void BM_CountFolderMessages(benchmark::State& state) {
  Inbox& box = TheInbox();
  uint32_t fresh = 0, total = 0;
  for (auto _ : state) {
    CountFolderMessages(box.inbox, fresh, total);
    benchmark::DoNotOptimize(fresh);
  }
  if (total != kFiles) state.SkipWithError("wrong total");
  state.counters["files"] = total;
  state.counters["new"] = fresh;
}
BENCHMARK(BM_CountFolderMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindWc(benchmark::State& state) {
  Inbox& box = TheInbox();
  const std::string command = "find '" + box.inbox + "' -maxdepth 1 -type f | wc -l";
  long counted = 0;
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    if (!p || fscanf(p, "%ld", &counted) != 1) state.SkipWithError("find failed");
    if (p) pclose(p);
  }
  if (counted != kFiles) state.SkipWithError("find counted otherwise");
}
BENCHMARK(BM_FindWc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
