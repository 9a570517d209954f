// The store suite on MariaDB, PostgreSQL and ODBC (PostgreSQL and SQLite drivers). The
// servers start once for the whole binary; each back end has one database and each test a
// table prefix of its own.
#include <mutex>
#include <set>

#include "maildata/DBSql.h"
#include "tests/maildata/sql/ServersEnv.h"
#include "tests/maildata/stores/StoreSuite.h"

namespace {

const char kDatabase[] = "velmora_stores";

void EnsureDatabase(const std::string& kind) {
  static std::mutex lock;
  static std::set<std::string> made;
  std::lock_guard<std::mutex> g(lock);
  if (!made.insert(kind).second) return;
  std::string err;
  if (kind == "maria")
    EXPECT_TRUE(Servers().maria.RootExecute(
        std::string("CREATE DATABASE `") + kDatabase + "` DEFAULT CHARACTER SET utf8mb4", &err))
        << err;
  else
    EXPECT_TRUE(Servers().pg.SuperExecute(
        std::string("CREATE DATABASE \"") + kDatabase + "\" OWNER velmora", &err))
        << err;
}

}  // namespace

std::vector<StoreBackend> StoreBackends() {
  std::vector<StoreBackend> list;
  list.push_back({"mariadb", kDbMysql, [](const std::string& prefix, const std::string&) {
                    EnsureDatabase("maria");
                    SelectDbBackendByName("mysql", 0, {}, MariaParams(kDatabase, prefix), {}, "",
                                          "");
                  }});
  list.push_back({"pgsql", kDbPgsql, [](const std::string& prefix, const std::string&) {
                    EnsureDatabase("pg");
                    SelectDbBackendByName("pgsql", 0, {}, {}, PgParams(kDatabase, prefix), "", "");
                  }});
  list.push_back({"odbc_pgsql", kDbOdbc, [](const std::string& prefix, const std::string&) {
                    EnsureDatabase("pg");
                    SelectDbBackendByName("odbc", 0, {}, {}, {}, OdbcPgConnection(kDatabase),
                                          prefix);
                  }});
  list.push_back({"odbc_sqlite", kDbOdbc, [](const std::string& prefix, const std::string& dir) {
                    SelectDbBackendByName(
                        "odbc", 0, {}, {}, {},
                        Servers().dsns.SqliteConnection() + ";Database=" + dir + "odbc.db", prefix);
                  }});
  return list;
}

// The PostgreSQL ODBC driver keeps two blocks after a statement the server refused (the
// failing-query cases above); they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }
