// GetAllUsers of a domain with 100,000 mailboxes on SQLite against the sqlite3 shell printing
// name and full name of the same rows to /dev/null; GetFolderMsgCount of an inbox of 200,000
// message files against `find inbox -maxdepth 1 -type f | wc -l`. Each pair in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/commaildb/CorvielBenchSupport.h"

namespace {

constexpr int kMailboxes = 100000;
constexpr int kFiles = 200000;

struct Fixture : CorvielBenchObject {
  std::string inbox;

  Fixture() : CorvielBenchObject("/tmp/velmora-usersbench-") {
    object->AddDomain(Arg("primary.org"));
    object->AddDomain(Arg("example.org"));
    object->InitControl(Arg(dir));
    object->AddUser(Arg("reader"), Arg("example.org"), Arg("reader pw"));
    Populate(dir + "/data/mailuser.db");
  }

  // The inbox is made on first use, so each pair measures only what it needs.
  const std::string& Inbox() {
    if (!inbox.empty()) return inbox;
    inbox = dir + "/store/example.org/reader/inbox";
    std::filesystem::create_directories(inbox);
    for (int i = 0; i < kFiles; ++i) {
      // Maildir-like names: a third seen, a third with other flags, a third without any.
      std::string name = std::to_string(1700000000 + i) + ".M" + std::to_string(i) +
                         "P42.host,S=" + std::to_string(1000 + i % 5000) +
                         (i % 3 == 0   ? ".RS"
                          : i % 3 == 1 ? ".F"
                                       : "");
      int fd = open((inbox + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
    return inbox;
  }

  static void Populate(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO mailuser(name,domain,fullname,password,passwd) VALUES (?,'example.org',?,?,'')",
                       -1, &st, nullptr);
    for (int i = 0; i < kMailboxes; ++i) {
      const std::string name = "user" + std::to_string(i);
      const std::string full = i % 4 ? "User Number " + std::to_string(i) : "";
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, full.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, "SGVsbG8gV29ybGQhIFRoaXMgaXMgYSBwYXNzd29yZCBmb3Jt", -1, SQLITE_STATIC);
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

void BM_GetAllUsers(benchmark::State& state) {
  Fixture& f = TheFixture();
  Arg domain("example.org");
  size_t length = 0;
  for (auto _ : state) {
    BSTR r = f.object->GetAllUsers(domain);
    length = SysStringLen(r);
    SysFreeString(r);
  }
  state.counters["result_chars"] = static_cast<double>(length);
  if (length < static_cast<size_t>(kMailboxes) * 8) state.SkipWithError("mailboxes missing from the text");
}

void BM_Sqlite3ShellNameAndFullName(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::string path = f.dir + "/data/mailuser.db";
  char a0[] = "/usr/bin/sqlite3";
  char sql[] = "SELECT name, fullname FROM mailuser WHERE domain='example.org'";
  char* argv[] = {a0, path.data(), sql, nullptr};
  for (auto _ : state)
    if (RunToDevNull(argv) != 0) {
      state.SkipWithError("sqlite3 shell failed");
      break;
    }
}

void BM_GetFolderMsgCount(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.Inbox();
  Arg user("reader"), domain("example.org"), password("reader pw"), folder("inbox");
  std::string text;
  for (auto _ : state) {
    BSTR r = f.object->GetFolderMsgCount(user, domain, password, folder, 0);
    text = BstrToUtf8(r);
    SysFreeString(r);
  }
  if (text != std::to_string(kFiles - kFiles / 3 - (kFiles % 3 ? 1 : 0)) + "/" + std::to_string(kFiles))
    state.SkipWithError(("unexpected count " + text).c_str());
}

void BM_FindWc(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string command = "find '" + f.Inbox() + "' -maxdepth 1 -type f | wc -l";
  long counted = 0;
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    if (!p || fscanf(p, "%ld", &counted) != 1) state.SkipWithError("find failed");
    if (p) pclose(p);
  }
  if (counted != kFiles) state.SkipWithError("find counted otherwise");
}

// The shell and find run as child processes: wall time is what counts.
BENCHMARK(BM_GetAllUsers)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellNameAndFullName)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GetFolderMsgCount)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FindWc)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
