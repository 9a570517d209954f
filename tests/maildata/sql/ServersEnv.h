// The servers of the server test binary, started once before the first test.
#pragma once

#include <string>

#include "maildata/DBSql.h"
#include "tests/support/dbservers/DbServers.h"

struct ServerSet {
  dbservers::MariaDbServer maria;
  dbservers::PostgresServer pg;
  dbservers::OdbcDsns dsns;
  std::string sqliteDir;
  std::string scratchDir;  // certificates and files of single tests
};

ServerSet& Servers();
// Settings for the test account, with the CA check on.
DbServerParams MariaParams(const std::string& database, const std::string& prefix);
DbServerParams PgParams(const std::string& database, const std::string& prefix);
std::string OdbcPgConnection(const std::string& database);
