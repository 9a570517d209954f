// GetGroupsOfUser over 20,000 groups of 50 members each on SQLite, against the sqlite3 shell
// reading the rows it needs (the groups whose member list holds the address, with the
// columns of the entries) to /dev/null, run in pairs (bench/support/Paired.h). Target 1.5x.
// Argument: the number of pairs (default 7).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/commaildb/CorvielBenchSupport.h"
#include "bench/support/Paired.h"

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
    sqlite3_prepare_v2(
        db,
        "INSERT INTO mailgroup(name,domain,fullname,description,memberlist,sendmailright,"
        "visibleright,sendervisible) VALUES (?,?,?,?,?,0,0,1)",
        -1, &st, nullptr);
    for (int g = 0; g < kGroups; ++g) {
      std::string members;
      for (int m = 0; m < kMembers; ++m) {
        if (m) members += ';';
        // One group in a hundred holds the mailbox the benchmark asks for.
        if (m == 25 && g % 100 == 0)
          members += "Bob@Example.org";
        else
          members += "user" + std::to_string(g * kMembers + m) + "@example.org";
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

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 7;
  constexpr int kCalls = 5;  // per side, so that a side takes long enough to time
  Fixture f;
  BSTR user = BstrFromUtf8("bob"), domain = BstrFromUtf8("example.org");
  size_t length = 0;
  std::string path = f.dir + "/data/mailgroup.db";
  char a0[] = "/usr/bin/sqlite3";
  char sql[] =
      "SELECT name,domain,fullname,description FROM mailgroup "
      "WHERE (';'||memberlist||';') LIKE '%;bob@example.org;%'";
  char* argv2[] = {a0, path.data(), sql, nullptr};
  bench::RunPaired(
      "GetGroupsOfUser, 20,000 groups x 50 members",
      [&] {
        for (int i = 0; i < kCalls; ++i) {
          BSTR r = f.object->GetGroupsOfUser(user, domain);
          length = SysStringLen(r);
          SysFreeString(r);
        }
      },
      [&] {
        for (int i = 0; i < kCalls; ++i)
          if (RunToDevNull(argv2) != 0) {
            std::fprintf(stderr, "sqlite3 shell failed\n");
            std::exit(1);
          }
      },
      1.5, pairs);
  SysFreeString(user);
  SysFreeString(domain);
  if (length == 0) {
    std::fprintf(stderr, "no groups found\n");
    return 1;
  }
  return 0;
}
