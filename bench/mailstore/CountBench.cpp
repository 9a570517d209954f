// Counting the messages of an inbox of 200,000 files against GNU find counting the same
// folder (`find inbox -maxdepth 1 -type f | wc -l`), run in pairs (bench/support/Paired.h).
// Target 1.5x. Argument: the number of pairs (default 7).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/Paired.h"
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
      std::string name = std::to_string(1700000000 + i) + ".M" + std::to_string(i) +
                         "P42.host,S=" + std::to_string(1000 + i % 5000) +
                         (i % 3 == 0   ? ".RS"
                          : i % 3 == 1 ? ".F"
                                       : "") +
                         ".vqsg";
      int fd = open((inbox + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
  }
  ~Inbox() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Inbox box;
  const std::string command = "find '" + box.inbox + "' -maxdepth 1 -type f | wc -l";
  uint32_t fresh = 0, total = 0;
  long counted = 0;
  bench::RunPaired(
      "CountFolderMessages of 200,000 files", [&] { CountFolderMessages(box.inbox, fresh, total); },
      [&] {
        FILE* p = popen(command.c_str(), "r");
        if (!p || fscanf(p, "%ld", &counted) != 1) counted = -1;
        if (p) pclose(p);
      },
      1.5, bench::PairsArg(argc, argv, 7));
  if (total != kFiles || counted != kFiles) {
    std::fprintf(stderr, "wrong count: %u and %ld\n", total, counted);
    return 1;
  }
  return 0;
}
