// The back-end suite against SQLite files.
#include "maildata/DBSqlite.h"
#include "maildata/TableRegistry.h"
#include "tests/maildata/sql/BackendSuite.h"

std::vector<SuiteBackend> SuiteBackends() {
  SuiteBackend b;
  b.name = "sqlite";
  b.type = kDbSqlite;
  b.make = [](const std::string&, const std::string&) {
    // The switch is global, so both entries set it explicitly; otherwise this one would inherit
    // WAL from a run of the other.
    SetSqliteWal(false);
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbSqlite));
  };
  // Copied before path is assigned, which is why wal needs its own assignment further down.
  SuiteBackend wal = b;
  wal.name = "sqlite_wal";
  wal.make = [](const std::string&, const std::string&) {
    SetSqliteWal(true);
    return std::unique_ptr<CDBSql>(CreateDbBackend(kDbSqlite));
  };
  b.path = [](const std::string& dir, int tableId) {
    std::string p;
    CDBSqlite().DatabaseName(p, dir, tableId);
    return p;
  };
  wal.path = b.path;
  return {b, wal};
}
