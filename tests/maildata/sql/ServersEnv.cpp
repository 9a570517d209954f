/*
 * Starts MariaDB and PostgreSQL, makes two temporary folders and sets up the ODBC DSNs before the
 * first test, then stops the servers and deletes the folders after the last. All of this lives in
 * one shared ServerSet, from which the settings helpers read host, port, account and CA, so they
 * are to be called only once the environment is up.
 */
#include "tests/maildata/sql/ServersEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ServersEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string err;
    // A server that cannot start fails the run: these back ends are not optional.
    ASSERT_TRUE(Servers().maria.Start(&err)) << "MariaDB: " << err;
    ASSERT_TRUE(Servers().pg.Start(&err)) << "PostgreSQL: " << err;
    Servers().sqliteDir = dbservers::MakeTempDir("velmora-odbc-sqlite");
    Servers().scratchDir = dbservers::MakeTempDir("velmora-sql-scratch");
    // Must come last, since it takes both started servers and the SQLite folder.
    ASSERT_TRUE(Servers().dsns.Setup(&Servers().pg, &Servers().maria,
                                     Servers().sqliteDir + "/dsn.db", &err))
        << err;
  }
  void TearDown() override {
    Servers().maria.Stop();
    Servers().pg.Stop();
    std::error_code ec;
    // A path is still empty if SetUp stopped early. The error code keeps a failed removal from
    // throwing.
    for (const std::string& d : {Servers().sqliteDir, Servers().scratchDir})
      if (!d.empty()) std::filesystem::remove_all(d, ec);
  }
};

// Initialised before main, so the environment is registered in time. GoogleTest owns and deletes
// the object.
const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new ServersEnvironment);
  return true;
}();

}  // namespace

ServerSet& Servers() {
  // Built on first use, so it does not depend on the order of static initialisation.
  static ServerSet s;
  return s;
}

namespace {

DbServerParams ParamsOf(const dbservers::ServerInfo& i, const std::string& database,
                        const std::string& prefix) {
  DbServerParams p;
  p.host = i.host;
  p.port = i.port;
  p.username = i.user;
  p.password = i.password;
  p.database = database;
  p.tblprefix = prefix;
  p.cafile = i.cafile;
  return p;
}

}  // namespace

DbServerParams MariaParams(const std::string& database, const std::string& prefix) {
  return ParamsOf(Servers().maria.Info(), database, prefix);
}

DbServerParams PgParams(const std::string& database, const std::string& prefix) {
  return ParamsOf(Servers().pg.Info(), database, prefix);
}

std::string OdbcPgConnection(const std::string& database) {
  return Servers().dsns.PostgresConnection() + ";Database=" + database;
}
