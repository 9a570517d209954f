// The back ends a process keeps between store calls: reused while the configuration and the
// connection hold, replaced when system.cfg, the program folder or the file changes, and
// reopened after the server dropped the connection.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "maildata/BackendPool.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/TableRegistry.h"
#include "tests/maildata/sql/ServersEnv.h"

namespace {

namespace fs = std::filesystem;

// The server tests share this one database and keep their tables apart by a prefix that holds the
// process id.
const char kDatabase[] = "velmora_pool";

// mkdtemp writes the final name over the X characters, so the template has to be a writable array.
// The trailing slash lets callers append "data/..." directly.
std::string NewFolder() {
  char tmpl[] = "/tmp/velmora-pool-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  fs::create_directories(dir + "/data");
  return dir + "/";
}

// The domains of a SQLite domain.db, read without the library.
std::string SqliteDomains(const std::string& folder) {
  sqlite3* db = nullptr;
  std::string out;
  // Read-only mode does not create a missing file, so a folder without a domain.db yields an empty
  // string.
  if (sqlite3_open_v2((folder + "data/domain.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT domain FROM domain ORDER BY domain", -1, &st, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " ";
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// The store lives only for this call, so two calls in a row are two separate users of the kept
// connection.
int AddDomain(const std::string& name) {
  CDomainDB domains;
  DomainRow row;
  row.domain = name;
  return domains.InsertDomain(row);
}

bool HasDomain(const std::string& name) {
  CDomainDB domains;
  return domains.DomainExists(name);
}

// An identity of the connection a store gets: the engine's own session number.
std::string SessionOf(CDBSql* db, const char* sql) {
  // A missing back end, a failed query and an empty result all give "none". The first column is
  // taken whatever its name, which lets one helper serve both engines' queries.
  DbRowList rows;
  if (!db || !db->QueryParams(sql, {}, rows) || rows.empty()) return "none";
  return rows[0].begin()->second;
}

class KeptBackEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    DropPooledBackends();
    SetPrimaryDomainName("");
  }
  void TearDown() override {
    // The selection outlives a test, so it is put back to SQLite here. The pool is emptied before
    // the folders are deleted, and the error_code overload keeps a failed removal from throwing.
    SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
    DropPooledBackends();
    std::error_code ec;
    for (const std::string& f : folders_) fs::remove_all(f, ec);
  }
  std::string Folder() {
    folders_.push_back(NewFolder());
    return folders_.back();
  }
  // The flags are indexed by the bool: made[0] is PostgreSQL, made[1] is MariaDB. The function
  // returns void because the ASSERT macros leave it with a plain return.
  static void EnsureDatabase(bool maria) {
    static bool made[2] = {false, false};
    if (made[maria]) return;
    // Set before the attempt, so a failed creation is reported once and not tried again by later
    // tests.
    made[maria] = true;
    std::string err;
    if (maria)
      ASSERT_TRUE(
          Servers().maria.RootExecute(std::string("CREATE DATABASE `") + kDatabase + "`", &err))
          << err;
    else
      ASSERT_TRUE(Servers().pg.SuperExecute(
          std::string("CREATE DATABASE \"") + kDatabase + "\" OWNER velmora", &err))
          << err;
  }
  std::vector<std::string> folders_;
};

TEST_F(KeptBackEnds, SqliteConnectionFollowsTheProgramFolderAndItsFile) {
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  const std::string a = Folder(), b = Folder();
  SetProgramDirectory(a);
  ASSERT_EQ(AddDomain("a.org"), 0);
  {
    // The next store gets the same connection: the row id of the insert is still there.
    CDomainDB domains;
    ASSERT_TRUE(domains.Backend() && domains.Backend()->IsOpen());
    EXPECT_NE(domains.Backend()->LastInsertId(), 0);
    // A second store alive at the same time gets a connection of its own.
    CDomainDB other;
    EXPECT_NE(other.Backend(), domains.Backend());
    // SQLite reports 0 on a connection that has inserted nothing, which shows this one is not the
    // connection that stored a.org.
    EXPECT_EQ(other.Backend()->LastInsertId(), 0);
  }
  SetProgramDirectory(b);
  EXPECT_FALSE(HasDomain("a.org"));
  ASSERT_EQ(AddDomain("b.org"), 0);
  SetProgramDirectory(a);
  EXPECT_TRUE(HasDomain("a.org"));
  EXPECT_EQ(SqliteDomains(a), "a.org ");
  EXPECT_EQ(SqliteDomains(b), "b.org ");

  // The file replaced under the kept connection: the next store opens the new one and makes
  // its tables again.
  fs::remove(a + "data/domain.db");
  fs::remove(a + "data/domain.db-journal");
  // An unlinked file stays readable through an open descriptor, so a connection kept without
  // looking at the path would still find a.org.
  EXPECT_FALSE(HasDomain("a.org"));
  ASSERT_EQ(AddDomain("again.org"), 0);
  EXPECT_EQ(SqliteDomains(a), "again.org ");
}

TEST_F(KeptBackEnds, ChangedSystemCfgSwitchesSqliteToPostgresqlAndBack) {
  EnsureDatabase(false);
  const std::string dir = Folder();
  SetProgramDirectory(dir);
  const std::string cfg = dir + "data/system.cfg";
  auto write =
      [&](const std::string& dboption) {
        // The temporary stream closes at the end of this statement, so the text is complete on
        // disk before the rename puts it in place in one step. A reader sees the old file or the
        // new one, not half of either.
        std::ofstream(cfg + ".new")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n<dboption>" << dboption
            << "</dboption>\r\n</database>\r\n";
        fs::rename(cfg + ".new", cfg);
      };
  write("<dbtype>sqlite</dbtype><sqlite><wal>0</wal></sqlite>");
  SelectDbBackendFromSystemCfg();
  ASSERT_EQ(AddDomain("lite.org"), 0);
  EXPECT_EQ(SqliteDomains(dir), "lite.org ");

  const dbservers::ServerInfo& pg = Servers().pg.Info();
  const std::string prefix = "pool" + std::to_string(getpid()) + "_";
  // SelectDbBackendFromSystemCfg is not called again: the next store has to notice the changed
  // file by itself.
  write("<dbtype>pgsql</dbtype><pgsql><host>" + pg.host + "</host><port>" +
        std::to_string(pg.port) + "</port><username>" + pg.user + "</username><password>" +
        pg.password + "</password><database>" + kDatabase + "</database><tblprefix>" + prefix +
        "</tblprefix></pgsql>");
  {
    CDomainDB domains;
    ASSERT_TRUE(domains.Backend());
    EXPECT_EQ(domains.Backend()->GetType(), kDbPgsql);
    EXPECT_TRUE(domains.Backend()->IsOpen()) << domains.LastError();
  }
  EXPECT_FALSE(HasDomain("lite.org"));
  ASSERT_EQ(AddDomain("pg.org"), 0);
  EXPECT_TRUE(HasDomain("pg.org"));
  EXPECT_EQ(SqliteDomains(dir), "lite.org ");
  {
    // This back end is created directly, not taken from a store, and reads the prefixed table by
    // its full name: process 4711 would look in "pool4711_domain".
    std::unique_ptr<CDBSql> raw(CreateDbBackend(kDbPgsql));
    ASSERT_TRUE(raw->Open("", false));
    DbRowList rows;
    ASSERT_TRUE(raw->QueryParams("SELECT domain FROM \"" + prefix + "domain\"", {}, rows))
        << raw->LastError();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["domain"], "pg.org");
  }

  write("<dbtype>sqlite</dbtype><sqlite><wal>0</wal></sqlite>");
  // The SQLite file kept its row while PostgreSQL was selected, and pg.org was not carried over.
  EXPECT_TRUE(HasDomain("lite.org"));
  EXPECT_FALSE(HasDomain("pg.org"));
  {
    CDomainDB domains;
    EXPECT_EQ(domains.Backend()->GetType(), kDbSqlite);
  }
}

// One engine's run: name becomes the test's suffix, and maria picks the server, the selection and
// the statement that ends the session.
struct DropCase {
  const char* name;
  bool maria;
  const char* session;  // the engine's session number
};

class KeptServerBackEnds : public KeptBackEnds, public ::testing::WithParamInterface<DropCase> {};

TEST_P(KeptServerBackEnds, ConnectionDroppedByTheServerIsReopenedOnTheNextCall) {
  const DropCase& c = GetParam();
  EnsureDatabase(c.maria);
  const std::string prefix = std::string("drop") + std::to_string(getpid()) + "_";
  SetProgramDirectory(Folder());
  if (c.maria)
    SelectDbBackendByName("mysql", 0, {}, MariaParams(kDatabase, prefix), {}, "", "");
  else
    SelectDbBackendByName("pgsql", 0, {}, {}, PgParams(kDatabase, prefix), "", "");
  ASSERT_EQ(AddDomain("kept.org"), 0);
  std::string first;
  {
    CDomainDB domains;
    first = SessionOf(domains.Backend(), c.session);
  }
  std::string again;
  {
    CDomainDB domains;
    again = SessionOf(domains.Backend(), c.session);
  }
  // Without this check two failed queries would both give "none" and pass as the same session.
  ASSERT_NE(first, "none");
  EXPECT_EQ(again, first);  // kept between calls

  std::string err;
  // The session number goes in as text, so session 57 gives "KILL 57". The store code is not told;
  // it finds out when it next uses the connection.
  if (c.maria)
    ASSERT_TRUE(Servers().maria.RootExecute("KILL " + first, &err)) << err;
  else
    ASSERT_TRUE(Servers().pg.SuperExecute("SELECT pg_terminate_backend(" + first + ")", &err))
        << err;
  // The next call works on a new connection and sees what was stored.
  EXPECT_TRUE(HasDomain("kept.org"));
  ASSERT_EQ(AddDomain("after.org"), 0);
  {
    CDomainDB domains;
    const std::string now = SessionOf(domains.Backend(), c.session);
    EXPECT_NE(now, first);
    // "none" also differs from the first number, so the check above alone would accept a failed
    // query.
    EXPECT_NE(now, "none");
  }
  EXPECT_TRUE(HasDomain("after.org"));
}

TEST_P(KeptServerBackEnds, StatementsKeptPreparedFollowAChangedTable) {
  const DropCase& c = GetParam();
  EnsureDatabase(c.maria);
  const std::string prefix = std::string("alter") + std::to_string(getpid()) + "_";
  SetProgramDirectory(Folder());
  if (c.maria)
    SelectDbBackendByName("mysql", 0, {}, MariaParams(kDatabase, prefix), {}, "", "");
  else
    SelectDbBackendByName("pgsql", 0, {}, {}, PgParams(kDatabase, prefix), "", "");
  ASSERT_EQ(AddDomain("one.org"), 0);
  DomainRow row;
  {
    // This read leaves a prepared statement on the kept connection before the table changes.
    // PostgreSQL refuses to run such a statement once its result columns differ.
    CDomainDB domains;
    ASSERT_TRUE(domains.GetDomain("one.org", row));
  }
  // Another program adds a column to the table the kept statements read with "*".
  {
    std::unique_ptr<CDBSql> raw(CreateDbBackend(-1));
    ASSERT_TRUE(raw->Open("", false));
    std::string table;
    raw->TableName(table, kTableDomain, true);
    ASSERT_TRUE(raw->Execute("ALTER TABLE " + table + " ADD COLUMN extra INTEGER"))
        << raw->LastError();
  }
  // The first pass meets the outdated statement; the second checks that whatever took its place
  // can be used again.
  for (int i = 0; i < 2; ++i) {
    CDomainDB domains;
    EXPECT_TRUE(domains.GetDomain("one.org", row)) << domains.LastError();
    EXPECT_EQ(row.domain, "one.org");
  }
  // The added column allows null, so a row that leaves it out is still accepted.
  ASSERT_EQ(AddDomain("two.org"), 0);
  EXPECT_TRUE(HasDomain("two.org"));
}

// The last argument turns each case's name into the test's suffix, such as /mariadb, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Servers, KeptServerBackEnds,
    ::testing::Values(DropCase{"mariadb", true, "SELECT CONNECTION_ID() AS id"},
                      DropCase{"pgsql", false, "SELECT pg_backend_pid() AS id"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
