// Connecting to the real servers: settings, TLS, failures and their texts.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "maildata/DBMysql.h"
#include "maildata/DBOdbc.h"
#include "maildata/DBPgsql.h"
#include "maildata/Schema.h"
#include "tests/maildata/sql/ServersEnv.h"

namespace {

// Returns the first value of the first row, so it suits queries with a single column. A failed or
// empty query comes back as a "<failed: ...>" text, which makes the caller's comparison fail and
// print the server's reason.
std::string One(CDBSql& db, const std::string& sql) {
  DbRowList rows;
  if (!db.Query(sql, rows) || rows.empty()) return "<failed: " + db.LastError() + ">";
  return rows[0].begin()->second;
}

// A CA that did not sign the servers' certificates.
std::string ForeignCa() {
  // The path is kept for the whole process, so the certificate is made once and shared by the
  // tests that need it. A failed creation is reported on that first call and not tried again.
  static std::string path;
  if (path.empty()) {
    std::string dir = Servers().scratchDir;
    std::string err;
    EXPECT_TRUE(dbservers::MakeCertificate(dir, "other", &err)) << err;
    path = dir + "/other-cert.pem";
  }
  return path;
}

TEST(MaildataSqlMariaDb, TlsIsRequiredAndVerifiedAgainstTheCa) {
  // Settings go through a free function and not through the connection object, so each block sets
  // them before it creates and opens the connection that is to use them.
  SetMysqlParams(MariaParams("velmora_test", ""));
  CDBMysql db;
  ASSERT_TRUE(db.Open(nullptr, false));
  DbRowList rows;
  ASSERT_TRUE(db.Query("SHOW SESSION STATUS LIKE 'Ssl_cipher'", rows));
  ASSERT_EQ(rows.size(), 1u);
  // An empty Ssl_cipher would mean that the session runs without encryption.
  EXPECT_NE(rows[0]["Value"], "");
  EXPECT_EQ(One(db, "SELECT @@character_set_client AS c"), "utf8mb4");

  DbServerParams p = MariaParams("velmora_test", "");
  p.cafile = ForeignCa();
  SetMysqlParams(p);
  std::string why;
  CDBMysql wrongCa;
  EXPECT_FALSE(wrongCa.TestConnection(why));
  EXPECT_TRUE(std::regex_search(why, std::regex("^[0-9]+:"))) << why;
  EXPECT_FALSE(wrongCa.Open(nullptr, false));
}

TEST(MaildataSqlMariaDb, ConnectionFailuresAndBlocks) {
  DbServerParams p = MariaParams("velmora_test", "");
  p.password = "wrong";
  SetMysqlParams(p);
  CDBMysql db;
  std::string why;
  EXPECT_FALSE(db.TestConnection(why));
  // Only the start is compared, because the text after the code names the user and host and can
  // differ between machines.
  EXPECT_EQ(why.rfind("1045:", 0), 0u) << why;  // access denied
  // Open keeps the server's own reason, as TestConnection gives it.
  EXPECT_FALSE(db.Open(nullptr, false));
  EXPECT_EQ(db.LastError(), why);
  p = MariaParams("velmora_test", "");
  p.port = 1;  // nothing listens there
  SetMysqlParams(p);
  CDBMysql refused;
  EXPECT_FALSE(refused.Open(nullptr, false));
  // 2002 is raised by the client library when no connection comes about, unlike 1045, which the
  // server itself sends.
  EXPECT_EQ(refused.LastError().rfind("2002:", 0), 0u) << refused.LastError();

  // "mysqlin" and "mysql" take their own blocks.
  std::string err;
  // The database must exist before the first Open below selects it. IF NOT EXISTS lets the test
  // run again on the same server.
  ASSERT_TRUE(Servers().maria.RootExecute("CREATE DATABASE IF NOT EXISTS `velmora_in`", &err))
      << err;
  DbServerParams in = MariaParams("velmora_in", ""), out = MariaParams("velmora_test", "");
  // The upper-case spelling shows that the name is matched without regard to case. Both blocks are
  // passed each time, so only the name decides which one is used.
  SelectDbBackendByName("MYSQLIN", 0, in, out, {}, "", "");
  {
    // The -1 names no back end, so the one selected just before is created. SELECT DATABASE() then
    // tells which block it connected with.
    std::unique_ptr<CDBSql> a(CreateDbBackend(-1));
    ASSERT_TRUE(a->Open(nullptr, false));
    EXPECT_EQ(One(*a, "SELECT DATABASE() AS d"), "velmora_in");
  }
  SelectDbBackendByName("mysql", 0, in, out, {}, "", "");
  {
    std::unique_ptr<CDBSql> b(CreateDbBackend(-1));
    ASSERT_TRUE(b->Open(nullptr, false));
    EXPECT_EQ(One(*b, "SELECT DATABASE() AS d"), "velmora_test");
  }
  // An empty database name connects without choosing one.
  SetMysqlParams(MariaParams("", ""));
  CDBMysql none;
  ASSERT_TRUE(none.Open(nullptr, false));
  // The preset text proves that DatabaseName overwrites its argument even when there is no name to
  // give.
  std::string name = "x";
  none.DatabaseName(name, "", 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(One(none, "SELECT IFNULL(DATABASE(), 'none') AS d"), "none");
  // The selection outlives the objects made from it, so the test leaves sqlite selected with empty
  // settings instead of the MariaDB blocks used above.
  SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
}

// Quoted texts read back as they were under the default sql_mode and under
// NO_BACKSLASH_ESCAPES, where a backslash before a quote no longer escapes it.
TEST(MaildataSqlMariaDb, QuotedTextsRoundTripInEveryMode) {
  SetMysqlParams(MariaParams("velmora_test", ""));
  // Under the default mode a lone backslash must be doubled to survive, while under
  // NO_BACKSLASH_ESCAPES doubling it would read back as two. A single way of escaping backslashes
  // therefore cannot pass for these texts in both modes.
  const char* texts[] = {"O'Neil",
                         "a\\b",
                         "a\\'b",
                         "\\",
                         "''",
                         "x\\' OR 1=1 -- ",
                         "\\\\'\\",
                         "caf\xc3\xa9 'q'",
                         "tab\tnl\n\"dq\"",
                         "\x1a%_"};
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES,NO_BACKSLASH_ESCAPES"}) {
    SCOPED_TRACE(mode);
    CDBMysql db;
    ASSERT_TRUE(db.Open(nullptr, false)) << db.LastError();
    // The mode changes after the connection is open, so quoting tied to the mode in force at
    // connect time would fail here.
    ASSERT_TRUE(db.Execute(std::string("SET SESSION sql_mode='") + mode + "'")) << db.LastError();
    // The server lists the modes in its own order, so the combined entry above has to be written
    // in that order to compare equal.
    EXPECT_EQ(One(db, "SELECT @@SESSION.sql_mode AS m"), mode);
    for (const char* t : texts) {
      std::string q;
      db.QuoteText(q, t, false);
      EXPECT_EQ(One(db, "SELECT " + q + " AS v"), t) << q;
      // Using the literal twice inside a condition shows that it ends where it should. A quote
      // closing it early would break the statement or change the count.
      EXPECT_EQ(One(db, "SELECT COUNT(*) AS n FROM (SELECT 1 AS one) x WHERE " + q + "=" + q), "1")
          << q;
      db.QuoteText(q, t, true);
      std::string lower = t;
      // The cast matters for the bytes of the accented letter: a negative char passed to tolower
      // is undefined behaviour.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(One(db, "SELECT " + q + " AS v"), lower) << q;
    }
  }
}

TEST(MaildataSqlPostgres, HostNamesTlsAndDefaults) {
  DbServerParams p = PgParams("velmora_test", "");
  p.host = "localhost";  // a name, not only a numeric address
  SetPgsqlParams(p);
  CDBPgsql db;
  ASSERT_TRUE(db.Open(nullptr, false));
  EXPECT_EQ(One(db, "SELECT current_database() AS d"), "velmora_test");
  EXPECT_EQ(One(db, "SHOW client_encoding"), "UTF8");
  // The view has a row for each server process, so the filter on the own process id picks this
  // session.
  EXPECT_EQ(One(db, "SELECT ssl::text AS s FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "true");
  std::string q;
  db.QuoteText(q, "a\\b'c", false);
  // Both the backslash and the quote are doubled inside the E'' form. The leading space keeps the
  // E from joining a word that the literal is appended to.
  EXPECT_EQ(q, " E'a\\\\b''c'");
  EXPECT_EQ(One(db, "SELECT " + q + " AS v"), "a\\b'c");

  p = PgParams("", "");
  SetPgsqlParams(p);
  CDBPgsql defaults;
  ASSERT_TRUE(defaults.Open(nullptr, false));
  // With no database name given, the connection lands in template1.
  EXPECT_EQ(One(defaults, "SELECT current_database() AS d"), "template1");

  p = PgParams("velmora_test", "");
  p.cafile = ForeignCa();
  SetPgsqlParams(p);
  CDBPgsql wrongCa;
  std::string why;
  EXPECT_FALSE(wrongCa.TestConnection(why));
  EXPECT_NE(why.find("certificate"), std::string::npos) << why;

  p = PgParams("velmora_test", "");
  p.password = "wrong";
  SetPgsqlParams(p);
  CDBPgsql bad;
  EXPECT_FALSE(bad.TestConnection(why));
  EXPECT_NE(why.find("password authentication failed"), std::string::npos) << why;
  EXPECT_FALSE(bad.Open(nullptr, false));
  EXPECT_NE(bad.LastError().find("password authentication failed"), std::string::npos)
      << bad.LastError();

  // The wrong password is still set, but it plays no part: .invalid is reserved and never
  // resolves, so no server is reached.
  p.host = "no-such-host.invalid";
  SetPgsqlParams(p);
  EXPECT_FALSE(bad.TestConnection(why));
  // The wording comes from the system's resolver and varies, so only its presence is checked here
  // and the host name below.
  EXPECT_FALSE(why.empty());
  CDBPgsql unknownHost;
  EXPECT_FALSE(unknownHost.Open(nullptr, false));
  EXPECT_NE(unknownHost.LastError().find("no-such-host.invalid"), std::string::npos)
      << unknownHost.LastError();
}

TEST(MaildataSqlOdbc, ConnectionFailureTextsAndFetchFailures) {
  // IM002 means that the data source name was not found. The driver manager reports it itself, so
  // no driver or server is involved.
  SetOdbcParams("DSN=velmora_no_such_dsn", "");
  CDBOdbc missing;
  std::string why;
  EXPECT_FALSE(missing.TestConnection(why));
  EXPECT_TRUE(std::regex_search(why, std::regex("^IM002:1:"))) << why;
  CDBOdbc opened;
  EXPECT_FALSE(opened.Open(nullptr, false));
  EXPECT_TRUE(std::regex_search(opened.LastError(), std::regex("^IM002:1:")))
      << opened.LastError();

  // Rows fetched in small batches: an error in a later batch fails the whole query.
  SetOdbcParams(OdbcPgConnection("velmora_test") + ";UseDeclareFetch=1;Fetch=2", "");
  CDBOdbc db;
  ASSERT_TRUE(db.Open(nullptr, false));
  EXPECT_EQ(db.Dbms(), CDBOdbc::kDbmsPostgres);
  DbRowList rows;
  EXPECT_TRUE(db.Query("SELECT g FROM generate_series(1, 5) g", rows)) << db.LastError();
  EXPECT_EQ(rows.size(), 5u);
  // The values for g = 1, 2 and 3 are 3, 5 and 10, and g = 4 divides by zero. With two rows per
  // batch the error comes in the second one, after rows have already been delivered, and must not
  // pass for a normal end of data.
  EXPECT_FALSE(db.Query("SELECT 10 / (4 - g) AS v FROM generate_series(1, 6) g", rows));
  EXPECT_NE(db.LastError().find("22012"), std::string::npos) << db.LastError();  // division by zero
  // A statement without result columns is an empty result.
  EXPECT_TRUE(db.Query("SET search_path TO public", rows));
  EXPECT_TRUE(rows.empty());
  SetOdbcParams("", "");
}

TEST(MaildataSqlOdbc, MariaDbDsnConnectsOverTls) {
  SetOdbcParams(Servers().dsns.MariaDbConnection(), "");
  CDBOdbc db;
  // The lambda runs only when the assertion fails. It connects a second time to fetch the reason
  // for the message.
  ASSERT_TRUE(db.Open(nullptr, false)) << [&] {
    std::string w;
    db.TestConnection(w);
    return w;
  }();
  EXPECT_EQ(db.Dbms(), CDBOdbc::kDbmsMysql);
  EXPECT_EQ(One(db, "SELECT DATABASE() AS d"), "velmora_test");
  DbRowList rows;
  // The value is bound, not quoted into the statement, so the quote and the backslash must come
  // back without any escaping.
  ASSERT_TRUE(db.QueryParams("SELECT ? AS v", {DbValue::Text("o'neil\\")}, rows)) << db.LastError();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["v"], "o'neil\\");
  // The table definitions work through this driver too.
  std::string err;
  ASSERT_TRUE(Servers().maria.RootExecute("CREATE DATABASE IF NOT EXISTS `velmora_odbc`", &err))
      << err;
  // The second argument is the table prefix, which is why the mailuser table is looked up as
  // vo_mailuser below.
  SetOdbcParams(Servers().dsns.MariaDbConnection() + ";Database=velmora_odbc", "vo_");
  CDBOdbc schema;
  ASSERT_TRUE(schema.Open(nullptr, false));
  EXPECT_TRUE(EnsureStoreSchemaNow(schema, kTableMailUser));
  EXPECT_TRUE(schema.TableExists("vo_mailuser"));
  EXPECT_TRUE(schema.IndexExists("vo_mailuser", "inx_userid"));
  // MariaDB reads double quotes as a table name only under ANSI_QUOTES and otherwise as a string,
  // so this insert also depends on the back end making that spelling work.
  const std::string insert = "INSERT INTO \"vo_mailuser\" (name, domain) VALUES (?, ?)";
  EXPECT_TRUE(schema.ExecuteParams(insert, {DbValue::Text("a"), DbValue::Text("*")}))
      << schema.LastError();
  EXPECT_FALSE(
      schema.ExecuteParams(insert, {DbValue::Text("a"), DbValue::Text("*")}));  // unique index
  SetOdbcParams("", "");
}

}  // namespace
