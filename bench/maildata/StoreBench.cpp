// The mailbox store on SQLite against the sqlite3 shell in the same run:
//  - 10,000 mailboxes inserted one by one through CMailUserDB (a store object per mailbox,
//    as callers do: name checks, password forms, the row and its history row), against the
//    shell running the same two INSERT statements per mailbox, each its own transaction,
//    under the same journal settings;
//  - a list of 100,000 mailboxes through ListUsers (every row read whole, passwords
//    deciphered), against the shell running the same SELECT to /dev/null.
// Counters: store and shell seconds and their ratio (targets: insert within 1.5x, list 2x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeDir() {
  char tmpl[] = "/tmp/velmora-storebench-XXXXXX";
  if (!mkdtemp(tmpl)) return {};
  std::string dir = std::string(tmpl) + "/";
  std::filesystem::create_directories(dir + "data");
  return dir;
}

UserRow Mailbox(int i) {
  UserRow u;
  u.name = "user" + std::to_string(i);
  u.domain = "bench.example";
  u.password = "Pass-" + std::to_string(i * 7919);
  u.fullname = "User Number " + std::to_string(i);
  u.description = "Benchmark mailbox";
  u.mailquota = 1073741824ULL;
  u.mailstorepath = "/var/mail/bench.example/user" + std::to_string(i);
  u.rights = "1111111111011011111";
  CMailUserDB::UnpackRights(u);
  return u;
}

// SQL text literal.
std::string Lit(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The statement pair the store runs for one mailbox, as plain SQL for the shell.
std::string ShellInserts(const UserRow& row, const std::string& passwordCol, const std::string& passwdCol,
                         int64_t now) {
  std::string s = "INSERT INTO mailuser(name,domain,password,passwd,fullname,description,mailquota,"
                  "mailstorepath,rights,lastchgpwdtime,createtime,lastvisittime,pausetime,mailhost,oldmailhost) VALUES(" +
                  Lit(row.name) + "," + Lit(row.domain) + "," + Lit(passwordCol) + "," + Lit(passwdCol) + "," +
                  Lit(row.fullname) + "," + Lit(row.description) + "," + std::to_string(row.mailquota) + "," +
                  Lit(row.mailstorepath) + "," + Lit(row.rights) + "," + std::to_string(now) + "," +
                  std::to_string(now) + ",0,0,'','');\n";
  s += "INSERT INTO pwdhistory(userid,passwd,type,time) VALUES(" + Lit(row.name + "@" + row.domain) +
       ",'0123456789abcdef0123456789abcdef01234567','COM API'," + std::to_string(now) + ");\n";
  return s;
}

// A mailuser.db with the store's tables and nothing in them.
bool MakeEmptyDatabase(const std::string& dir) {
  std::unique_ptr<CDBSql> db(CreateDbBackend(kDbSqlite));
  std::string path = dir + "data/mailuser.db";
  if (!db->Open(path.c_str(), false)) return false;
  EnsureStoreSchemaNow(*db, kTableMailUser);
  db->Close();
  return true;
}

double RunShell(const std::string& command) {
  auto t0 = Clock::now();
  int rc = std::system(command.c_str());
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return rc == 0 ? s : -1;
}

void BM_InsertMailboxes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  for (auto _ : state) {
    std::string storeDir = MakeDir(), shellDir = MakeDir();
    SetProgramDirectory(storeDir);
    SetPrimaryDomainName("primary.example");
    std::vector<UserRow> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(Mailbox(i));

    auto t0 = Clock::now();
    for (UserRow& row : rows) {
      CMailUserDB users;
      if (users.InsertUser(row) != 0) state.SkipWithError(("insert failed: " + users.LastError()).c_str());
    }
    double store = std::chrono::duration<double>(Clock::now() - t0).count();

    // The shell: the same statements, one transaction each, same journal settings.
    if (!MakeEmptyDatabase(shellDir)) state.SkipWithError("no shell database");
    std::string script = shellDir + "inserts.sql";
    {
      std::ofstream out(script);
      out << "PRAGMA journal_mode=PERSIST;\nPRAGMA synchronous=FULL;\n";
      const int64_t now = static_cast<int64_t>(time(nullptr));
      for (int i = 0; i < n; ++i) {
        UserRow row = Mailbox(i);
        std::string pw, pwd, a, s;
        CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s);
        out << ShellInserts(row, pw, pwd, now);
      }
    }
    double shell = RunShell("sqlite3 " + shellDir + "data/mailuser.db < " + script + " > /dev/null");
    if (shell <= 0) state.SkipWithError("sqlite3 shell failed");
    state.SetIterationTime(store);
    state.counters["store_s"] = store;
    state.counters["shell_s"] = shell;
    state.counters["ratio"] = store / shell;
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
    std::filesystem::remove_all(shellDir, ec);
  }
}

void BM_ListMailboxes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  std::string dir = MakeDir();
  SetProgramDirectory(dir);
  SetPrimaryDomainName("primary.example");
  {
    // Rows as the store writes them, in one transaction to set up quickly.
    std::unique_ptr<CDBSql> db(CreateDbBackend(kDbSqlite));
    std::string path = dir + "data/mailuser.db";
    db->Open(path.c_str(), false);
    EnsureStoreSchemaNow(*db, kTableMailUser);
    db->Begin();
    const int64_t now = static_cast<int64_t>(time(nullptr));
    for (int i = 0; i < n; ++i) {
      UserRow row = Mailbox(i);
      std::string pw, pwd, a, s;
      CMailUserDB::PreparePasswordForms(row, pw, pwd, a, s);
      std::string sql = ShellInserts(row, pw, pwd, now);
      db->Execute(sql.substr(0, sql.find('\n')));
    }
    db->Commit();
  }
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::vector<UserRow> list;
    {
      CMailUserDB users;
      if (!users.ListUsers(list, nullptr, "*", nullptr, 0, 0) || list.size() != static_cast<size_t>(n))
        state.SkipWithError("list failed");
    }
    double store = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(list.data());
    double shell = RunShell("sqlite3 " + dir + "data/mailuser.db 'SELECT * FROM mailuser' > /dev/null");
    if (shell <= 0) state.SkipWithError("sqlite3 shell failed");
    state.SetIterationTime(store);
    state.counters["store_s"] = store;
    state.counters["shell_s"] = shell;
    state.counters["ratio"] = store / shell;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_InsertMailboxes)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListMailboxes)->Arg(100000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
