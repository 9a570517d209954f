// One test suite for every SQL back end. Each test binary says which back ends it runs the
// suite against by defining SuiteBackends().
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "maildata/DBSql.h"

struct SuiteBackend {
  std::string name;  // "sqlite", "mariadb", "pgsql", "odbc_pgsql", "odbc_sqlite"
  int type;          // kDbSqlite ... kDbOdbc
  // Sets the process-wide settings for a test with the table prefix `prefix` (server back
  // ends) or the folder `dir` (SQLite) and returns a new, unopened back end.
  std::function<std::unique_ptr<CDBSql>(const std::string& prefix, const std::string& dir)> make;
  // For SQLite: the database path Open takes for a table id; empty for server back ends.
  std::function<std::string(const std::string& dir, int tableId)> path;
  bool transactions = true;  // Begin/Rollback undo work (ODBC runs in automatic commit)
};

std::vector<SuiteBackend> SuiteBackends();

inline void PrintTo(const SuiteBackend& b, std::ostream* os) { *os << b.name; }
