// What the Corviel benchmarks share: BSTR arguments, a MailDBInterface on a fresh program
// folder, and running a shell program with its output thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commaildb/MailDBInterface.h"
#include "tests/commaildb/BstrText.h"

extern char** environ;

// A BSTR argument made from UTF-8, freed at the end of its scope.
using Arg = Bstr;

// Runs argv[0] with its standard output to /dev/null; its wait status, -1 when it cannot be
// started.
inline int RunToDevNull(char* const argv[]) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return st;
}

// A MailDBInterface pointed at a new program folder (with its data folder) under /tmp; the
// folder goes with it.
struct CorvielBenchObject {
  std::string dir;
  CComModule module;
  CMailDBInterface* object = nullptr;

  // stem: the folder name's start, e.g. "/tmp/velmora-corvielbench-".
  explicit CorvielBenchObject(const std::string& stem) {
    std::string tmpl = stem + "XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    if (!made) std::abort();
    dir = made;
    std::filesystem::create_directories(dir + "/data");
    object = new CMailDBInterface(module);
    object->AddRef();
    object->InitControl(Arg(dir));
  }
  ~CorvielBenchObject() {
    object->Release();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  CorvielBenchObject(const CorvielBenchObject&) = delete;
  CorvielBenchObject& operator=(const CorvielBenchObject&) = delete;
};
