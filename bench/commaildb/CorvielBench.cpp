// GetGroupsOfUser over 20,000 groups of 50 members each on SQLite, against the sqlite3 shell
// reading the same rows (SELECT * FROM mailgroup to /dev/null) in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commaildb/MailDBInterface.h"

extern char** environ;

namespace {

constexpr int kGroups = 20000;
constexpr int kMembers = 50;

struct Fixture {
  std::string dir;
  CComModule module;
  CMailDBInterface* object = nullptr;

  Fixture() {
    char tmpl[] = "/tmp/velmora-corvielbench-XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/data");
    object = new CMailDBInterface(module);
    object->AddRef();
    BSTR folder = BstrFromUtf8(dir);
    object->InitControl(folder);
    SysFreeString(folder);
    // The first calls make the tables; the rows go in straight through SQLite.
    // example.org is not the primary domain, so its members carry their domain.
    BSTR primary = BstrFromUtf8("primary.org"), domain = BstrFromUtf8("example.org"), seed = BstrFromUtf8("seed");
    object->AddDomain(primary);
    object->AddDomain(domain);
    object->AddGroup(seed, domain, nullptr, nullptr, 0, nullptr);
    SysFreeString(primary);
    SysFreeString(domain);
    SysFreeString(seed);
    Populate(dir + "/data/mailgroup.db");
  }
  ~Fixture() {
    object->Release();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static void Populate(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "DELETE FROM mailgroup; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO mailgroup(name,domain,fullname,description,memberlist,sendmailright,"
                       "visibleright,sendervisible) VALUES (?,?,?,?,?,0,0,1)",
                       -1, &st, nullptr);
    for (int g = 0; g < kGroups; ++g) {
      std::string members;
      for (int m = 0; m < kMembers; ++m) {
        if (m) members += ';';
        // One group in a hundred holds the mailbox the benchmark asks for.
        if (m == 25 && g % 100 == 0) members += "Bob@Example.org";
        else members += "user" + std::to_string(g * kMembers + m) + "@example.org";
      }
      const std::string name = "group" + std::to_string(g);
      const std::string full = "Group number " + std::to_string(g);
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, g % 2 ? "example.org" : "*", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, full.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, "a description", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, members.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void BM_GetGroupsOfUser(benchmark::State& state) {
  Fixture& f = TheFixture();
  BSTR user = BstrFromUtf8("bob"), domain = BstrFromUtf8("example.org");
  size_t length = 0;
  for (auto _ : state) {
    BSTR r = f.object->GetGroupsOfUser(user, domain);
    length = SysStringLen(r);
    SysFreeString(r);
  }
  SysFreeString(user);
  SysFreeString(domain);
  state.counters["result_chars"] = static_cast<double>(length);
  if (length == 0) state.SkipWithError("no groups found");
}

void BM_Sqlite3ShellSelectAll(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string path = f.dir + "/data/mailgroup.db";
  for (auto _ : state) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char a0[] = "/usr/bin/sqlite3";
    std::string p = path;
    char sql[] = "SELECT * FROM mailgroup";
    char* argv[] = {a0, p.data(), sql, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, a0, &fa, nullptr, argv, environ) != 0) {
      state.SkipWithError("sqlite3 shell not found");
      posix_spawn_file_actions_destroy(&fa);
      break;
    }
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
  }
}

BENCHMARK(BM_GetGroupsOfUser)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The shell runs as a child process: wall time is what counts.
BENCHMARK(BM_Sqlite3ShellSelectAll)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
