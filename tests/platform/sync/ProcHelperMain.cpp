// Child process for the cross-process lock and registry tests:
//   named NAME     lock the named mutex, say "locked", unlock on a line from stdin
//   config FILE    the same with the configuration-file mutex of FILE
//   regadd P N     add N values P0..P(N-1) to one key of the machine hive
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/sync/Sync.h"
#include "shared/lock/Mutex.h"

namespace {
void Say(const char* s) {
  std::printf("%s\n", s);
  std::fflush(stdout);
}

template <class M>
int Hold(M& m) {
  Say("ready");
  if (!m.Lock()) {
    Say("failed");
    return 1;
  }
  Say("locked");
  std::string line;
  std::getline(std::cin, line);
  m.Unlock();
  Say("unlocked");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string cmd = argv[1];
  if (cmd == "named") {
    platform::NamedMutex m(argv[2]);
    return Hold(m);
  }
  if (cmd == "config") {
    CMutexHandle m(argv[2]);
    return Hold(m);
  }
  if (cmd == "regadd" && argc >= 4) {
    int n = std::atoi(argv[3]);
    Say("ready");
    for (int i = 0; i < n; ++i) {
      std::string name = std::string(argv[2]) + std::to_string(i);
      if (!platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Concurrent", name,
                                   static_cast<std::uint32_t>(i)))
        return 1;
    }
    Say("done");
    return 0;
  }
  return 2;
}
