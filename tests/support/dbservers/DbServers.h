// Test fixtures that start real database servers on loopback, each in a temporary folder of
// its own and on a free port, and stop them again (destructor or Stop()).
//
//   dbservers::MariaDbServer maria;           // TLS on, with a certificate made at start
//   std::string err;
//   ASSERT_TRUE(maria.Start(&err)) << err;    // never skips: a server that cannot start fails
//   maria.Info().port, .user, .password, .database, .cafile
//
//   dbservers::PostgresServer pg;             // PostgreSQL 15, password (SCRAM) over TCP, TLS on
//   ASSERT_TRUE(pg.Start(&err)) << err;
//
//   dbservers::OdbcDsns dsns;                 // odbcinst.ini/odbc.ini in a temp folder,
//   ASSERT_TRUE(dsns.Setup(&pg, &maria, sqlitePath, &err)) << err;   // ODBCSYSINI/ODBCINI set
//   dsns.PostgresConnection()  -> "DSN=velmora_pg;UID=...;PWD=..."
//
// Works as root too (CI): PostgreSQL then runs as "nobody" in a folder that user owns and
// MariaDB with --user=root. The system's own instances and ports are never touched.
#pragma once

#include <sys/types.h>

#include <string>

namespace dbservers {

struct ServerInfo {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string user;  // a password account with all rights (MariaDB: TLS required for it)
  std::string password;
  std::string database;  // created empty at start
  std::string cafile;    // PEM certificate the server's TLS certificate is checked against
  std::string dir;       // the server's temporary folder
};

// A free TCP port on 127.0.0.1 (bound and released).
int FreeLoopbackPort();
// A new temporary folder under $TMPDIR or /tmp ("" on failure).
std::string MakeTempDir(const std::string& stem);
// Makes a self-signed certificate for localhost/127.0.0.1 (cert.pem, key.pem in dir).
bool MakeCertificate(const std::string& dir, const std::string& name, std::string* err);

class MariaDbServer {
 public:
  MariaDbServer() = default;
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;
  ~MariaDbServer() { Stop(); }
  bool Start(std::string* err);
  void Stop();
  bool Running() const { return pid_ > 0; }
  const ServerInfo& Info() const { return info_; }
  // Runs a statement as the server's root account (over the socket); false with err on failure.
  bool RootExecute(const std::string& sql, std::string* err);

 private:
  ServerInfo info_;
  std::string socket_;
  pid_t pid_ = -1;
};

class PostgresServer {
 public:
  PostgresServer() = default;
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;
  ~PostgresServer() { Stop(); }
  bool Start(std::string* err);
  void Stop();
  bool Running() const { return pid_ > 0; }
  const ServerInfo& Info() const { return info_; }
  // Runs a statement as the superuser of the cluster (over TCP); false with err on failure.
  bool SuperExecute(const std::string& sql, std::string* err, const std::string& database = "");

 private:
  ServerInfo info_;
  std::string superUser_, superPassword_;
  pid_t pid_ = -1;
};

// unixODBC set-up with DSNs for the PostgreSQL, MariaDB and SQLite drivers that are installed.
class OdbcDsns {
 public:
  ~OdbcDsns();
  // Any server may be null (its DSN is then left out). sqlitePath: database file of the SQLite
  // DSN ("" = none). Sets ODBCSYSINI and ODBCINI for this process.
  bool Setup(const PostgresServer* pg, const MariaDbServer* maria, const std::string& sqlitePath,
             std::string* err);
  std::string PostgresConnection() const;
  std::string MariaDbConnection() const;
  std::string SqliteConnection() const;
  const std::string& Dir() const { return dir_; }
  // Path of an installed driver library by file name ("" when missing).
  static std::string DriverPath(const std::string& file);

 private:
  std::string dir_;
  std::string pgConn_, mariaConn_, sqliteConn_;
};

}  // namespace dbservers
