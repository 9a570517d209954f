// The mailbox store on SQLite against the sqlite3 shell, run in pairs (bench/support/Paired.h):
//  - 10,000 mailboxes inserted one by one through CMailUserDB (a store object per mailbox,
//    as callers do: name checks, password forms, the row and its history row), against the
//    shell running the same two INSERT statements per mailbox, each its own transaction,
//    under the same journal settings; on the disk under /tmp (target 1.2x) and on tmpfs,
//    where syncs cost nothing and the store's own work shows (target 1.5x);
//  - a list of 100,000 mailboxes through ListUsers (every row read whole, passwords
//    deciphered), against the shell running the same SELECT to /dev/null (target 2x).
// Arguments: the number of pairs (default 5) and the mailboxes to insert (default 10000).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "maildata/BackendPool.h"
#include "maildata/DBSql.h"
#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace {

std::string MakeDir(const std::string& parent = "/tmp") {
  std::string tmpl = parent + "/velmora-storebench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return {};
  std::string dir = tmpl + "/";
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
std::string ShellInserts(const UserRow& row, const std::string& passwordCol,
                         const std::string& passwdCol, int64_t now) {
  std::string s =
      "INSERT INTO mailuser(name,domain,password,passwd,fullname,description,mailquota,"
      "mailstorepath,rights,lastchgpwdtime,createtime,lastvisittime,pausetime,mailhost,oldmailhost)"
      " VALUES(" +
      Lit(row.name) + "," + Lit(row.domain) + "," + Lit(passwordCol) + "," + Lit(passwdCol) + "," +
      Lit(row.fullname) + "," + Lit(row.description) + "," + std::to_string(row.mailquota) + "," +
      Lit(row.mailstorepath) + "," + Lit(row.rights) + "," + std::to_string(now) + "," +
      std::to_string(now) + ",0,0,'','');\n";
  s += "INSERT INTO pwdhistory(userid,passwd,type,time) VALUES(" +
       Lit(row.name + "@" + row.domain) + ",'0123456789abcdef0123456789abcdef01234567','COM API'," +
       std::to_string(now) + ");\n";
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

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

// One pair side each: a fresh program folder, made before the side is timed.
void InsertPairs(const std::string& parent, const char* label, int n, int pairs, double target) {
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  SetPrimaryDomainName("primary.example");
  std::vector<UserRow> rows;
  std::string storeDir, shellDir, script;
  const int64_t now = static_cast<int64_t>(time(nullptr));
  auto setup = [&](bool ours) {
    std::error_code ec;
    if (ours) {
      if (!storeDir.empty()) std::filesystem::remove_all(storeDir, ec);
      storeDir = MakeDir(parent);
      SetProgramDirectory(storeDir);
      DropPooledBackends();  // a new folder each time; nothing kept from the last side
      rows.clear();
      for (int i = 0; i < n; ++i) rows.push_back(Mailbox(i));
      return;
    }
    if (!shellDir.empty()) std::filesystem::remove_all(shellDir, ec);
    shellDir = MakeDir(parent);
    if (!MakeEmptyDatabase(shellDir)) Fail("no shell database");
    script = shellDir + "inserts.sql";
    std::ofstream out(script);
    out << "PRAGMA journal_mode=PERSIST;\nPRAGMA synchronous=FULL;\n";
    for (int i = 0; i < n; ++i) {
      UserRow row = Mailbox(i);
      std::string pw, pwd, a, sec;
      CMailUserDB::PreparePasswordForms(row, pw, pwd, a, sec);
      out << ShellInserts(row, pw, pwd, now);
    }
  };
  bench::RunPaired(
      std::to_string(n) + " mailbox inserts, " + label,
      [&] {
        for (UserRow& row : rows) {
          CMailUserDB users;
          if (users.InsertUser(row) != 0) Fail("insert failed: " + users.LastError());
        }
      },
      [&] {
        if (!RunShell("sqlite3 " + shellDir + "data/mailuser.db < " + script + " > /dev/null"))
          Fail("sqlite3 shell failed");
      },
      target, pairs, setup);
  std::error_code ec;
  std::filesystem::remove_all(storeDir, ec);
  std::filesystem::remove_all(shellDir, ec);
}

void ListPairs(int n, int pairs) {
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
      std::string pw, pwd, a, sec;
      CMailUserDB::PreparePasswordForms(row, pw, pwd, a, sec);
      std::string sql = ShellInserts(row, pw, pwd, now);
      db->Execute(sql.substr(0, sql.find('\n')));
    }
    db->Commit();
  }
  bench::RunPaired(
      "ListUsers of " + std::to_string(n) + " mailboxes",
      [&] {
        std::vector<UserRow> list;
        CMailUserDB users;
        if (!users.ListUsers(list, nullptr, "*", nullptr, 0, 0) ||
            list.size() != static_cast<size_t>(n))
          Fail("list failed");
      },
      [&] {
        if (!RunShell("sqlite3 " + dir + "data/mailuser.db 'SELECT * FROM mailuser' > /dev/null"))
          Fail("sqlite3 shell failed");
      },
      2.0, pairs);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int n = argc > 2 ? std::atoi(argv[2]) : 10000;
  InsertPairs("/tmp", "disk", n, pairs, 1.2);
  InsertPairs("/dev/shm", "tmpfs", n, pairs, 1.5);
  ListPairs(100000, pairs);
  return 0;
}
