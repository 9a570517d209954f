// Starts MariaDB, PostgreSQL and the ODBC DSNs once for the whole binary and runs the
// back-end suite against them. Each test gets a database of its own.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "maildata/DBSql.h"
#include "tests/maildata/sql/BackendSuite.h"
#include "tests/maildata/sql/ServersEnv.h"

namespace {

std::mutex gMade;
// Holds "kind|name" keys, so the same name can be made once on each server. It is read and changed
// only under gMade.
std::set<std::string> gDatabases;

// The letter in front keeps the name non-empty even when the prefix is empty; prefix "t1_" gives
// "dt1_".
std::string DatabaseFor(const std::string& prefix) { return "d" + prefix; }

// Creates the test's database on first use.
void EnsureDatabase(const std::string& kind, const std::string& name) {
  std::lock_guard<std::mutex> g(gMade);
  // The key is entered before the database is created, so a failed CREATE is reported once and not
  // repeated. The lock is held until the statement is done, so a second caller cannot go on to
  // connect before the database exists.
  if (!gDatabases.insert(kind + "|" + name).second) return;
  std::string err;
  if (kind == "maria")
    EXPECT_TRUE(Servers().maria.RootExecute(
        "CREATE DATABASE `" + name + "` DEFAULT CHARACTER SET utf8mb4", &err))
        << err;
  else
    EXPECT_TRUE(Servers().pg.SuperExecute("CREATE DATABASE \"" + name + "\" OWNER velmora", &err))
        << err;
}

}  // namespace

std::vector<SuiteBackend> SuiteBackends() {
  std::vector<SuiteBackend> list;
  SuiteBackend maria;
  maria.name = "mariadb";
  maria.type = kDbMysql;
  // The order counts: the database is created, then the settings name it, and only then is the
  // back end made. The second argument, a folder, is not needed for a server.
  maria.make = [](const std::string& prefix, const std::string&) {
    EnsureDatabase("maria", DatabaseFor(prefix));
    SetMysqlParams(MariaParams(DatabaseFor(prefix), prefix));
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbMysql));
  };
  list.push_back(maria);

  SuiteBackend pg;
  pg.name = "pgsql";
  pg.type = kDbPgsql;
  pg.make = [](const std::string& prefix, const std::string&) {
    EnsureDatabase("pg", DatabaseFor(prefix));
    SetPgsqlParams(PgParams(DatabaseFor(prefix), prefix));
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbPgsql));
  };
  list.push_back(pg);

  SuiteBackend odbcPg;
  odbcPg.name = "odbc_pgsql";
  odbcPg.type = kDbOdbc;
  odbcPg.transactions = false;
  odbcPg.make = [](const std::string& prefix, const std::string&) {
    // Uses the same kind as the native PostgreSQL entry, so an equal prefix leads both to the same
    // database.
    EnsureDatabase("pg", DatabaseFor(prefix));
    SetOdbcParams(OdbcPgConnection(DatabaseFor(prefix)), prefix);
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbOdbc));
  };
  list.push_back(odbcPg);

  SuiteBackend odbcMaria;
  odbcMaria.name = "odbc_mariadb";
  odbcMaria.type = kDbOdbc;
  odbcMaria.transactions = false;
  odbcMaria.make = [](const std::string& prefix, const std::string&) {
    EnsureDatabase("maria", DatabaseFor(prefix));
    // The DSN is shared, and the Database part appended to it directs the connection to this
    // test's own database.
    SetOdbcParams(Servers().dsns.MariaDbConnection() + ";Database=" + DatabaseFor(prefix), prefix);
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbOdbc));
  };
  list.push_back(odbcMaria);

  SuiteBackend odbcLite;
  odbcLite.name = "odbc_sqlite";
  odbcLite.type = kDbOdbc;
  odbcLite.transactions = false;
  odbcLite.make = [](const std::string& prefix, const std::string& dir) {
    // The folder is joined to the file name without a separator, so it must end in a slash.
    SetOdbcParams(Servers().dsns.SqliteConnection() + ";Database=" + dir + "odbc.db", prefix);
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbOdbc));
  };
  list.push_back(odbcLite);
  return list;
}
