// GetGroupsOfUser over 20,000 groups of 50 members each on SQLite, against the sqlite3 shell
// reading the same rows (SELECT * FROM mailgroup to /dev/null) in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/commaildb/CorvielBenchSupport.h"

namespace {

constexpr int kGroups = 20000;
constexpr int kMembers = 50;

struct Fixture : CorvielBenchObject {
  Fixture() : CorvielBenchObject("/tmp/velmora-corvielbench-") {
    // The first calls make the tables; the rows go in straight through SQLite.
    // example.org is not the primary domain, so its members carry their domain.
    Arg primary("primary.org"), domain("example.org"), seed("seed");
    object->AddDomain(primary);
    object->AddDomain(domain);
    object->AddGroup(seed, domain, nullptr, nullptr, 0, nullptr);
    Populate(dir + "/data/mailgroup.db");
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
    char a0[] = "/usr/bin/sqlite3";
    std::string p = path;
    char sql[] = "SELECT * FROM mailgroup";
    char* argv[] = {a0, p.data(), sql, nullptr};
    if (RunToDevNull(argv) < 0) {
      state.SkipWithError("sqlite3 shell not found");
      break;
    }
  }
}

BENCHMARK(BM_GetGroupsOfUser)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The shell runs as a child process: wall time is what counts.
BENCHMARK(BM_Sqlite3ShellSelectAll)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
