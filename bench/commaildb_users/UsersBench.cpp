// GetAllUsers of a domain with 100,000 mailboxes on SQLite against the sqlite3 shell printing
// name and full name of the same rows to /dev/null; GetFolderMsgCount of an inbox of 200,000
// message files against `find inbox -maxdepth 1 -type f | wc -l`. Run in pairs
// (bench/support/Paired.h); targets 2x and 1.5x. Argument: the number of pairs (default 7).
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/commaildb/CorvielBenchSupport.h"
#include "bench/support/Paired.h"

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
    sqlite3_prepare_v2(db,
                       "INSERT INTO mailuser(name,domain,fullname,password,passwd) VALUES "
                       "(?,'example.org',?,?,'')",
                       -1, &st, nullptr);
    for (int i = 0; i < kMailboxes; ++i) {
      const std::string name = "user" + std::to_string(i);
      const std::string full = i % 4 ? "User Number " + std::to_string(i) : "";
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, full.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, "SGVsbG8gV29ybGQhIFRoaXMgaXMgYSBwYXNzd29yZCBmb3Jt", -1,
                        SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 7;
  Fixture f;
  {
    Arg domain("example.org");
    size_t length = 0;
    std::string path = f.dir + "/data/mailuser.db";
    char a0[] = "/usr/bin/sqlite3";
    char sql[] = "SELECT name, fullname FROM mailuser WHERE domain='example.org'";
    char* argv2[] = {a0, path.data(), sql, nullptr};
    bench::RunPaired(
        "GetAllUsers of 100,000 mailboxes",
        [&] {
          BSTR r = f.object->GetAllUsers(domain);
          length = SysStringLen(r);
          SysFreeString(r);
        },
        [&] {
          if (RunToDevNull(argv2) != 0) Fail("sqlite3 shell failed");
        },
        2.0, pairs);
    if (length < static_cast<size_t>(kMailboxes) * 8) Fail("mailboxes missing from the text");
  }
  {
    const std::string command = "find '" + f.Inbox() + "' -maxdepth 1 -type f | wc -l";
    Arg user("reader"), domain("example.org"), password("reader pw"), folder("inbox");
    std::string text;
    long counted = 0;
    bench::RunPaired(
        "GetFolderMsgCount of 200,000 files",
        [&] {
          BSTR r = f.object->GetFolderMsgCount(user, domain, password, folder, 0);
          text = BstrToUtf8(r);
          SysFreeString(r);
        },
        [&] {
          FILE* p = popen(command.c_str(), "r");
          if (!p || fscanf(p, "%ld", &counted) != 1) Fail("find failed");
          pclose(p);
        },
        1.5, pairs);
    if (text !=
        std::to_string(kFiles - kFiles / 3 - (kFiles % 3 ? 1 : 0)) + "/" + std::to_string(kFiles))
      Fail("unexpected count " + text);
    if (counted != kFiles) Fail("find counted otherwise");
  }
  return 0;
}
