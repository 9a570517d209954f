// What only the SQLite back end does: files, busy waiting, PRAGMAs, integrity.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "maildata/DBSqlite.h"
#include "maildata/Schema.h"

namespace {

// Gives each test a new folder, whose path ends in a slash so that file names can be appended
// directly. WAL is switched off at the start because the switch is global and a test that stopped
// early could have left it on.
class MaildataSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/velmora-sqlite-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    SetSqliteWal(false);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};

std::string Pragma(CDBSql& db, const char* name) {
  DbRowList rows;
  if (!db.Query(std::string("PRAGMA ") + name, rows) || rows.empty()) return "?";
  return rows[0].begin()->second;
}

TEST_F(MaildataSqlite, OpenSamePathOtherCaseAndAnotherPath) {
  CDBSqlite db;
  std::string a = dir_ + "a.db", b = dir_ + "b.db";
  ASSERT_TRUE(db.Open(a.c_str(), false));
  // The folder part is changed too. On a case-sensitive file system that folder does not exist, so
  // a real attempt to reopen would fail; the unchanged OpenPath confirms that the first file
  // stayed open.
  std::string upper = a;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  EXPECT_TRUE(db.Open(upper.c_str(), false));  // no reopen: the same file
  EXPECT_EQ(db.OpenPath(), a);
  ASSERT_TRUE(db.Open(b.c_str(), false));
  EXPECT_EQ(db.OpenPath(), b);
  EXPECT_TRUE(std::filesystem::exists(b));
}

// The files hold password forms and secrets: new ones (and their journals) are owner-only
// whatever the umask; an existing file keeps its mode.
TEST_F(MaildataSqlite, NewDatabaseFilesAreOwnerOnly) {
  auto modeOf = [](const std::string& p) { return std::filesystem::status(p).permissions(); };
  using std::filesystem::perms;
  // With this umask a file created with default permissions would be readable by everyone, so the
  // test fails if the back end leaves the mode to the umask. The umask belongs to the whole
  // process and is put back at the end.
  const mode_t old = umask(022);
  for (bool wal : {false, true}) {
    SetSqliteWal(wal);
    const std::string path = dir_ + (wal ? "wal.db" : "plain.db");
    CDBSqlite db;
    ASSERT_TRUE(db.Open(path.c_str(), false));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(a)"));
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(1)"));
    EXPECT_EQ(modeOf(path), perms::owner_read | perms::owner_write) << path;
    // Which side files exist depends on the journal mode, so missing ones are skipped. The check
    // has to run while db is open, because closing the last connection normally removes the -wal
    // and -shm files.
    for (const char* side : {"-wal", "-shm", "-journal"})
      if (std::filesystem::exists(path + side)) {
        EXPECT_EQ(modeOf(path + side), perms::owner_read | perms::owner_write) << path << side;
      }
  }
  SetSqliteWal(false);
  const std::string shared = dir_ + "shared.db";
  // SQLite accepts an empty file as a new database, so this one can be opened and filled although
  // SQLite did not create it.
  std::ofstream(shared).close();
  std::filesystem::permissions(shared, perms::owner_read | perms::owner_write | perms::group_read);
  CDBSqlite db;
  ASSERT_TRUE(db.Open(shared.c_str(), false));
  ASSERT_TRUE(db.Execute("CREATE TABLE t(a)"));
  EXPECT_EQ(modeOf(shared), perms::owner_read | perms::owner_write | perms::group_read);
  umask(old);
}

TEST_F(MaildataSqlite, OpenFailures) {
  CDBSqlite db;
  // Opening read-only must not create the file, which the exists check below confirms.
  EXPECT_FALSE(db.Open((dir_ + "missing.db").c_str(), true));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ + "missing.db"));
  // A writable open creates the file but not the folders above it.
  EXPECT_FALSE(db.Open((dir_ + "no/such/folder/x.db").c_str(), false));
  EXPECT_EQ(db.LastError().rfind("14:", 0), 0u) << db.LastError();  // SQLITE_CANTOPEN
}

TEST_F(MaildataSqlite, ReadOnlyRefusesWrites) {
  std::string path = dir_ + "ro.db";
  {
    CDBSqlite db;
    ASSERT_TRUE(db.Open(path.c_str(), false));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (a INTEGER)"));
  }
  // The writing connection is closed by now, so the refusal below comes from the read-only open
  // and not from a lock.
  CDBSqlite ro;
  ASSERT_TRUE(ro.Open(path.c_str(), true));
  EXPECT_FALSE(ro.Execute("INSERT INTO t VALUES (1)"));
  EXPECT_EQ(ro.LastError().rfind("8:", 0), 0u) << ro.LastError();  // SQLITE_READONLY
}

TEST_F(MaildataSqlite, JournalAndSyncFollowTheWalSwitch) {
  std::string path = dir_ + "j.db";
  {
    CDBSqlite db;
    ASSERT_TRUE(db.Open(path.c_str(), false));
    EXPECT_EQ(Pragma(db, "journal_mode"), "persist");
    EXPECT_EQ(Pragma(db, "synchronous"), "2");  // FULL: a crash cannot corrupt the file
    EXPECT_EQ(Pragma(db, "cache_size"), "8000");
  }
  // The first connection is closed before this point, as SQLite cannot change a file to WAL while
  // another connection uses it. The next Open converts the same file from persist to WAL.
  SetSqliteWal(true);
  CDBSqlite db;
  ASSERT_TRUE(db.Open(path.c_str(), false));
  EXPECT_EQ(Pragma(db, "journal_mode"), "wal");
  EXPECT_EQ(Pragma(db, "synchronous"), "1");  // NORMAL
  SetSqliteWal(false);
}

// A second connection holds the write lock for a while, then lets go.
void HoldWriteLock(const std::string& path, int ms, std::atomic<bool>* locked) {
  sqlite3* h = nullptr;
  sqlite3_open(path.c_str(), &h);
  // The raw SQLite API is used so that none of the back end's own waiting takes part. EXCLUSIVE
  // takes the lock at once, and the flag is set only afterwards, so a caller that waits for the
  // flag is sure to meet a locked file.
  sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_exec(h, "INSERT INTO t VALUES (0)", nullptr, nullptr, nullptr);
  *locked = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

TEST_F(MaildataSqlite, BusyFileIsWaitedFor) {
  std::string path = dir_ + "busy.db";
  CDBSqlite db;
  ASSERT_TRUE(db.Open(path.c_str(), false));
  ASSERT_TRUE(db.Execute("CREATE TABLE t (a INTEGER)"));
  std::atomic<bool> locked{false};
  std::thread holder(HoldWriteLock, path, 1000, &locked);
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(db.ExecuteParams("INSERT INTO t VALUES (?)", {DbValue::Int(1)})) << db.LastError();
  EXPECT_TRUE(db.Execute("INSERT INTO t VALUES (2)")) << db.LastError();
  DbRowList rows;
  EXPECT_TRUE(db.Query("SELECT COUNT(*) AS n FROM t", rows));
  holder.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  ASSERT_EQ(rows.size(), 1u);
  // The holder's own row and the two inserted here.
  EXPECT_EQ(rows[0]["n"], "3");
}

TEST_F(MaildataSqlite, BusyWaitingGivesUp) {
  std::string path = dir_ + "busy.db";
  CDBSqlite db;
  ASSERT_TRUE(db.Open(path.c_str(), false));
  ASSERT_TRUE(db.Execute("CREATE TABLE t (a INTEGER)"));
  // The waiting has to end before the holder lets go after 1500 ms; with a more patient policy the
  // inserts would succeed. Code 5 below is SQLITE_BUSY.
  db.SetBusyPolicy(3, 3, 20);
  std::atomic<bool> locked{false};
  std::thread holder(HoldWriteLock, path, 1500, &locked);
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(db.Execute("INSERT INTO t VALUES (1)"));
  EXPECT_EQ(db.LastError().rfind("5:", 0), 0u) << db.LastError();
  EXPECT_FALSE(db.ExecuteParams("INSERT INTO t VALUES (?)", {DbValue::Int(1)}));
  EXPECT_EQ(db.LastError().rfind("5:", 0), 0u) << db.LastError();
  // The thread must be joined before locked, which it uses through a pointer, and the thread
  // object itself go out of scope.
  holder.join();
}

TEST_F(MaildataSqlite, ConcurrentWritersAllLand) {
  std::string path = dir_ + "many.db";
  {
    CDBSqlite db;
    ASSERT_TRUE(db.Open(path.c_str(), false));
    // The table is made before the threads start, so they compete only over rows and not over
    // creating the schema.
    ASSERT_TRUE(EnsureStoreSchemaNow(db, kTableMailGroup));
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    // w is copied because the loop changes it while the threads run. The rest is captured by
    // reference and lives until the join.
    writers.emplace_back([&, w] {
      CDBSqlite db;  // one connection per thread
      db.SetBusyPolicy(200, 400, 5);
      if (!db.Open(path.c_str(), false)) {
        ++failures;
        return;
      }
      for (int i = 0; i < 50; ++i) {
        DbRowList rows;
        bool ok =
            db.ExecuteParams("INSERT INTO mailgroup (name, domain) VALUES (?, ?)",
                             {DbValue::Text("g" + std::to_string(w) + "_" + std::to_string(i)),
                              DbValue::Text("*")}) &&
            db.QueryParams("SELECT COUNT(*) AS n FROM mailgroup WHERE name LIKE ?",
                           {DbValue::Text("g%")}, rows);
        if (!ok) ++failures;
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, 0);
  CDBSqlite db;
  ASSERT_TRUE(db.Open(path.c_str(), true));
  DbRowList rows;
  ASSERT_TRUE(db.Query("SELECT COUNT(*) AS n FROM mailgroup", rows));
  // Four writers with 50 rows each. The names run from g0_0 to g3_49 and never repeat, so a lower
  // count means a lost insert.
  EXPECT_EQ(rows[0]["n"], "200");
}

// A commit that fails and leaves the transaction open (a deferred foreign key still broken)
// is rolled back by the transaction: the connection, kept for other calls, holds nothing of
// it, and LastError still says why the commit failed.
TEST_F(MaildataSqlite, FailedCommitIsRolledBackKeepingItsReason) {
  CDBSqlite db;
  ASSERT_TRUE(db.Open((dir_ + "fk.db").c_str(), false));
  ASSERT_TRUE(db.Execute("PRAGMA foreign_keys=ON;"
                         "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                         "CREATE TABLE child (id INTEGER, parent INTEGER REFERENCES parent(id)"
                         " DEFERRABLE INITIALLY DEFERRED)"))
      << db.LastError();
  {
    DbWriteTransaction tx(db);
    ASSERT_TRUE(tx.Begun()) << db.LastError();
    ASSERT_TRUE(db.Execute("INSERT INTO child VALUES (1, 7)")) << db.LastError();
    EXPECT_FALSE(tx.Commit());
  }
  // Read after tx has gone out of scope, so neither the rollback nor the destructor may replace
  // the commit's error.
  EXPECT_NE(db.LastError().find("FOREIGN KEY"), std::string::npos) << db.LastError();
  DbRowList rows;
  ASSERT_TRUE(db.Query("SELECT COUNT(*) FROM child", rows));
  EXPECT_EQ(rows[0].begin()->second, "0");
  // SQLite refuses a BEGIN inside an open transaction, so Begun would be false if the failed one
  // were still there.
  DbWriteTransaction next(db);  // no transaction is open any more
  EXPECT_TRUE(next.Begun()) << db.LastError();
}

TEST_F(MaildataSqlite, IntegrityCheck) {
  std::string path = dir_ + "sound.db";
  {
    CDBSqlite db;
    ASSERT_TRUE(db.Open(path.c_str(), false));
    ASSERT_TRUE(EnsureStoreSchemaNow(db, kTableMailGroup));
    // One transaction around the loop saves a commit, with its sync to disk, for each of the 2000
    // rows.
    ASSERT_TRUE(db.Begin());
    // The descriptions alone come to 400,000 bytes, so the file reaches well past the last byte
    // overwritten below, at about 163,000.
    for (int i = 0; i < 2000; ++i)
      ASSERT_TRUE(
          db.ExecuteParams("INSERT INTO mailgroup (name, domain, description) VALUES (?, ?, ?)",
                           {DbValue::Text("g" + std::to_string(i)), DbValue::Text("*"),
                            DbValue::Text(std::string(200, 'd'))}));
    ASSERT_TRUE(db.Commit());
    EXPECT_TRUE(db.CheckIntegrity());
    EXPECT_TRUE(db.Optimize());
  }
  {
    // Scribble over pages in the middle of the file (the header page stays intact).
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The offsets assume pages of 4096 bytes. The first write starts at 3 * 4096 + 100 = 12388,
    // and each one covers 3000 bytes, so it stays inside its page and leaves the first 100 bytes
    // alone.
    for (int page = 3; page < 40; page += 2) {
      f.seekp(page * 4096L + 100);
      std::string junk(3000, '\x5a');
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
  }
  CDBSqlite db;
  // Opening still works because the start of the file is unchanged; only the full check finds the
  // damage.
  ASSERT_TRUE(db.Open(path.c_str(), false));
  EXPECT_FALSE(db.CheckIntegrity());
}

TEST_F(MaildataSqlite, CatalogueAndDatabaseFiles) {
  CDBSqlite db;
  std::string path = dir_ + "c.db";
  EXPECT_FALSE(db.DatabaseExists(path.c_str()));
  EXPECT_TRUE(db.CreateDatabase(path.c_str()));
  ASSERT_TRUE(db.Open(path.c_str(), false));
  EXPECT_TRUE(db.DatabaseExists(path.c_str()));
  // The preset text shows that a successful test leaves the caller's string alone.
  std::string why = "untouched";
  EXPECT_TRUE(db.TestConnection(why));
  EXPECT_EQ(why, "untouched");
  // There is no table of this name, and the call must fail instead of creating one.
  EXPECT_FALSE(db.AddMissingColumns("nothing", *FindTableDef(kTableMailGroup)));
  // The quote in the name has to be escaped both when the table is created and when it is looked
  // up.
  EXPECT_TRUE(db.CreateTable("o'dd", *FindTableDef(kTableDomainAlias)));
  EXPECT_TRUE(db.TableExists("o'dd"));
}

}  // namespace
