// SQL texts of every dialect, table names and the process-wide selection: no server needed.
#include <gtest/gtest.h>

#include <memory>

#include "maildata/DBMysql.h"
#include "maildata/DBOdbc.h"
#include "maildata/DBPgsql.h"
#include "maildata/DBSql.h"
#include "maildata/DBSqlCommon.h"
#include "maildata/DBSqlite.h"
#include "maildata/Schema.h"
#include "maildata/SystemCfg.h"

namespace {

// A back end that pretends to be open and records what it would send; catalogue queries
// answer with the rows set in `answer` (matched by a piece of the statement).
template <class B>
class Recorder : public B {
 public:
  using B::B;
  // Each recorded call adds one entry here and one to params, so equal positions belong together.
  // Some tests clear only sent to count the statements of a single call; after that the positions
  // no longer match.
  std::vector<std::string> sent;
  std::vector<DbParams> params;
  // Pairs of a piece of SQL and the rows to return for it.
  std::vector<std::pair<std::string, DbRowList>> answer;
  // Lets methods that refuse to work on a closed connection go on and build their statement.
  bool IsOpen() const override { return true; }
  // Overriding one overload hides the others of that name, so the using lines at the end of the
  // class bring them back.
  bool Execute(const char* sql) override {
    sent.push_back(sql);
    params.push_back({});
    return true;
  }
  bool ExecuteParams(const std::string& sql, const DbParams& p) override {
    sent.push_back(sql);
    params.push_back(p);
    return true;
  }
  // Goes through QueryParams so that recording and answering happen in one place.
  bool Query(const char* sql, DbRowList& rows) override { return QueryParams(sql, {}, rows); }
  bool QueryParams(const std::string& sql, const DbParams& p, DbRowList& rows) override {
    sent.push_back(sql);
    params.push_back(p);
    // A statement that matches no piece succeeds with no rows, which is how "not found" looks to
    // the catalogue methods. The loop does not stop at a match, so the last matching entry wins.
    rows.clear();
    for (auto& [piece, r] : answer)
      if (sql.find(piece) != std::string::npos) rows = r;
    return true;
  }
  // Only CDBOdbc has SetFlavourForTest. The if constexpr drops the call for the other back ends,
  // where it would not compile, and the method then does nothing.
  void SetFlavour(int flavour, int dbms = CDBOdbc::kDbmsOther) {
    if constexpr (std::is_same_v<B, CDBOdbc>) this->SetFlavourForTest(flavour, dbms);
  }
  using B::Execute;
  using B::Query;
};

// Settings held in fixed character arrays, unlike DbOption with its strings. An array holds one
// character less than its size, because of the closing zero.
struct FakeServerBlock {
  char host[129], username[65], password[129], database[65], tblprefix[65];
  int32_t port;
};
// SelectDbBackend accepts this type, which exists only here, so it must be a template that finds
// its settings by member name. Renaming a member breaks the build, not just a test.
struct FakeDbOption {
  char dbtype[17];
  int32_t msgcache, wal;
  FakeServerBlock mysqlin, mysql, pgsql;
  struct {
    char connection[513], tblprefix[65];
  } odbc;
};

TEST(MaildataSqlDialect, FactoryAndSelection) {
  // -1 asks for the selected back end. This check needs a process in which nothing has been
  // selected yet, or in which earlier tests have gone back to SQLite.
  std::unique_ptr<CDBSql> first(CreateDbBackend(-1));
  EXPECT_EQ(first->GetType(), kDbSqlite);  // nothing selected yet
  // The numbers 0 to 3 are the known types; those outside, here 7 and -5, fall back to SQLite.
  struct Case {
    int type;
    int expect;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 0}, {-5, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<CDBSql> db(CreateDbBackend(c.type));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetType(), c.expect) << c.type;
    EXPECT_FALSE(db->IsOpen());
  }

  // The braces set everything to zero, so every text not filled in below is empty.
  FakeDbOption o{};
  strcpy(o.mysqlin.host, "in.example");
  // The two MySQL blocks differ in host and port, so the result shows which one was taken.
  o.mysqlin.port = 3307;
  strcpy(o.mysql.host, "out.example");
  o.mysql.port = 3306;
  strcpy(o.pgsql.host, "pg.example");
  strcpy(o.odbc.connection, "Driver={DM8 ODBC DRIVER};Server=x");
  // The type is matched without regard to case. An empty or unknown one selects SQLite, and
  // SelectDbBackend still returns true.
  struct Sel {
    const char* dbtype;
    int type;
  } sels[] = {
      {"MySqlIn", kDbMysql}, {"pgsql", kDbPgsql}, {"SQLITE", kDbSqlite}, {"mysql", kDbMysql},
      {"", kDbSqlite},       {"odbc", kDbOdbc},   {"oracle", kDbSqlite},
  };
  // The order counts: "MySqlIn" comes before "mysql", so the checks after the loop see the block
  // that was taken last.
  for (const Sel& s : sels) {
    strcpy(o.dbtype, s.dbtype);
    EXPECT_TRUE(SelectDbBackend(o));
    EXPECT_EQ(SelectedDbBackend(), s.type) << s.dbtype;
    std::unique_ptr<CDBSql> db(CreateDbBackend(-1));
    EXPECT_EQ(db->GetType(), s.type);
  }
  // "mysql" took the mysql block, after "MySqlIn" had taken the other one.
  EXPECT_EQ(GetMysqlParams().host, "out.example");
  EXPECT_EQ(GetMysqlParams().port, 3306);
  EXPECT_EQ(GetPgsqlParams().host, "pg.example");
  EXPECT_EQ(GetOdbcFlavour(), kOdbcDm8);
  // The selection belongs to the whole process, so it goes back to SQLite for the tests that
  // follow.
  strcpy(o.dbtype, "sqlite");
  SelectDbBackend(o);
}

// The same selection from a DbOption, whose texts are strings and not character arrays.
TEST(MaildataSqlDialect, SelectionFromTheSystemConfigurationRecord) {
  DbOption o;
  o.dbtype = "PgSql";
  o.wal = 0;
  o.pgsql.host = "db.example";
  o.pgsql.port = 5444;
  o.pgsql.tblprefix = "vm_";
  o.odbc.connection = "Driver={GBase ODBC DRIVER}";
  EXPECT_TRUE(SelectDbBackend(o));
  EXPECT_EQ(SelectedDbBackend(), kDbPgsql);
  EXPECT_EQ(GetPgsqlParams().host, "db.example");
  EXPECT_EQ(GetPgsqlParams().port, 5444);
  std::unique_ptr<CDBSql> db(CreateDbBackend(-1));
  // The prefix from the record reaches a back end created afterwards.
  EXPECT_EQ(db->TablePrefix(), "vm_");
  o.dbtype = "odbc";
  SelectDbBackend(o);
  EXPECT_EQ(GetOdbcFlavour(), kOdbcGbase);
  o.dbtype = "sqlite";
  SelectDbBackend(o);
  EXPECT_EQ(SelectedDbBackend(), kDbSqlite);
  EXPECT_EQ(GetPgsqlParams().host, "db.example");  // the other settings stay
  // Clears the shared settings; a prefix left behind would change the table names in later tests.
  SetPgsqlParams({});
  SetOdbcParams("", "");
}

TEST(MaildataSqlDialect, TableNames) {
  CDBSqlite lite;
  std::string s;
  lite.TableName(s, 9, false);
  EXPECT_EQ(s, "etrn");
  lite.TableName(s, 9, true);
  EXPECT_EQ(s, "`etrn`");
  // An unknown id gives an empty text even when quoting is asked for, not a pair of empty quotes.
  lite.TableName(s, -1, true);
  EXPECT_EQ(s, "");
  lite.TableName(s, 35, false);
  EXPECT_EQ(s, "");
  lite.DatabaseName(s, "/data/", 9);
  EXPECT_EQ(s, "/data/system.db");
  // The file is chosen by table id. Tables that belong together share one, so 0 and 1 are in
  // domain.db and 2 to 7 and 30 in mailuser.db.
  for (int id : {0, 1}) {
    lite.DatabaseName(s, "/d/", id);
    EXPECT_EQ(s, "/d/domain.db");
  }
  for (int id : {2, 3, 4, 5, 6, 7, 30}) {
    lite.DatabaseName(s, "/d/", id);
    EXPECT_EQ(s, "/d/mailuser.db") << id;
  }
  lite.DatabaseName(s, "/d/", 8);
  EXPECT_EQ(s, "/d/mailgroup.db");

  DbServerParams p;
  p.tblprefix = "p_";
  SetPgsqlParams(p);
  SetMysqlParams(p);
  SetOdbcParams("DSN=x", "p_");
  CDBPgsql pg;
  CDBMysql my;
  CDBOdbc od;
  // The name is the prefix, the server name of the table and, for id 44, the suffix: "p_" +
  // "usermsg_msgcache_" + "7". Id 45 ignores the suffix, and an empty suffix leaves the last
  // underscore. Id 35 has no name, so only the prefix remains, where SQLite gives an empty text.
  // Id 9 is sysetrn here but etrn in SQLite.
  struct Case {
    int id;
    const char* suffix;
    const char* name;
  } cases[] = {
      {44, "7", "p_usermsg_msgcache_7"},
      {45, "7", "p_usermsg_folder"},
      {44, "", "p_usermsg_msgcache_"},
      {35, "", "p_"},
      {9, "", "p_sysetrn"},
      {-1, "7", ""},
  };
  for (const Case& c : cases) {
    pg.SetTableSuffix(c.suffix);
    pg.TableName(s, c.id, false);
    EXPECT_EQ(s, c.name) << c.id;
    my.SetTableSuffix(c.suffix);
    my.TableName(s, c.id, false);
    EXPECT_EQ(s, c.name) << c.id;
  }
  // The suffix is still "7" from the last case, and the name of table 0 does not take it.
  pg.TableName(s, 0, true);
  EXPECT_EQ(s, "\"p_domain\"");
  my.TableName(s, 0, true);
  EXPECT_EQ(s, "`p_domain`");
  od.TableName(s, 8, true);
  EXPECT_EQ(s, "\"p_mailgroup\"");
  my.TableName(s, -1, true);
  EXPECT_EQ(s, "");
  SetPgsqlParams({});
  SetMysqlParams({});
  SetOdbcParams("", "");
}

TEST(MaildataSqlDialect, PrefixMustBeAnIdentifier) {
  // The prefix becomes part of table names inside statements, so quotes, blanks, hyphens and
  // letters outside ASCII are refused. An empty prefix is allowed.
  struct Case {
    const char* prefix;
    bool ok;
  } cases[] = {
      {"", true},         {"vm_", true},  {"A9_", true}, {"a-b", false},
      {"x`;drop", false}, {"p\"", false}, {"p ", false}, {"\xc3\xa9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeTablePrefix(c.prefix), c.ok) << c.prefix;

  DbServerParams p;
  p.host = "127.0.0.1";
  p.port = 1;  // never reached: the prefix is refused first
  p.tblprefix = "x`; DROP TABLE t; --";
  SetMysqlParams(p);
  SetPgsqlParams(p);
  SetOdbcParams("DSN=nothing", p.tblprefix);
  std::string why;
  // The exact error text matters: a failed connection would give another message, so this shows
  // that the prefix is checked before any attempt to connect. TestConnection makes the same check.
  for (int type : {kDbMysql, kDbPgsql, kDbOdbc}) {
    std::unique_ptr<CDBSql> db(CreateDbBackend(type));
    EXPECT_FALSE(db->Open(nullptr, false)) << type;
    EXPECT_EQ(db->LastError(), "invalid table prefix");
    EXPECT_FALSE(db->TestConnection(why));
    EXPECT_EQ(why, "invalid table prefix");
  }
  SetMysqlParams({});
  SetPgsqlParams({});
  SetOdbcParams("", "");
}

TEST(MaildataSqlDialect, QuotingAndFormat) {
  CDBSqlite lite;
  CDBMysql my;
  CDBPgsql pg;  // not connected: its literals need a connection
  CDBOdbc od;
  std::string s;
  lite.QuoteText(s, "O'Neil", false);
  EXPECT_EQ(s, "'O''Neil'");
  // The true flag lower-cases the text as well as quoting it.
  lite.QuoteText(s, "O'Neil", true);
  EXPECT_EQ(s, "'o''neil'");
  my.QuoteText(s, "O'Neil", true);
  EXPECT_EQ(s, "'o''neil'");
  // The hexadecimal digits are the bytes of the text: 61 a, 27 quote, 62 b, 5C backslash, 63 c. In
  // this form no character has a special meaning to the server.
  my.QuoteText(s, "a'b\\c", false);
  EXPECT_EQ(s, "_utf8mb4 X'6127625C63'");  // a backslash reads differently per sql_mode
  // Without a backslash the ordinary literal is enough; a double quote and a line break stand in
  // it as they are.
  my.QuoteText(s, "\"\n", false);
  EXPECT_EQ(s, "'\"\n'");
  pg.QuoteText(s, "anything", false);
  EXPECT_EQ(s, "''");
  od.QuoteText(s, "caf\xc3\xa9 'x'", false);
  EXPECT_EQ(s, "'caf\xc3\xa9 ''x'''");  // UTF-8 passes unchanged
  // Rules that hold for all four: null and empty text both become '', and Format cuts a %s
  // argument to 128 characters, so 300 come out as 128. Longer texts must not go through Format.
  for (CDBSql* db : std::initializer_list<CDBSql*>{&lite, &my, &pg, &od}) {
    db->QuoteText(s, nullptr, false);
    EXPECT_EQ(s, "''");
    db->QuoteString(s, "", true);
    EXPECT_EQ(s, "''");
    db->Format(s, "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(s, std::string(128, 'x'));
    db->Format(s, "%lld|%d", static_cast<long long>(-9000000000LL), -5);
    EXPECT_EQ(s, "-9000000000|-5");  // signed values stay signed
  }
  // SQLite puts brackets around a column name, although TableName uses backticks there.
  lite.QuoteName(s, "right");
  EXPECT_EQ(s, "[right]");
  my.QuoteName(s, "right");
  EXPECT_EQ(s, "`right`");
  pg.QuoteName(s, "right");
  EXPECT_EQ(s, "\"right\"");
}

TEST(MaildataSqlDialect, DateExpressions) {
  CDBSqlite lite;
  CDBMysql my;
  CDBPgsql pg;
  Recorder<CDBOdbc> dm8, generic;
  dm8.SetFlavour(kOdbcDm8);
  std::string s;
  // The flag after each expression says whether it holds a Unix time, so t gets 'unixepoch' and
  // the current time does not. The word now, in its own quotes, is recognised in any case.
  lite.DateDiffExpr(s, "'NOW'", false, "t", true);
  EXPECT_EQ(s,
            "julianday(date('now','localtime'),'localtime')-julianday(date(t,'unixepoch','"
            "localtime'),'localtime')");
  lite.DateExpr(s, "t", true);
  EXPECT_EQ(s, "date(t,'unixepoch','localtime')");
  lite.UnixTimeExpr(s, "t");
  EXPECT_EQ(s, "strftime('%s',t)");
  // The current time is marked as a Unix time here, yet NOW() is not converted: the now form is
  // recognised before the flag counts.
  my.DateDiffExpr(s, "'now'", true, "c", true);
  EXPECT_EQ(s, "DATEDIFF(NOW(),FROM_UNIXTIME(c,'%Y-%m-%d'))");
  my.DateExpr(s, "'now'", false);
  EXPECT_EQ(s, "DATE_FORMAT(NOW(),'%Y-%m-%d')");
  my.UnixTimeExpr(s, "'now'");
  EXPECT_EQ(s, "UNIX_TIMESTAMP(NOW())");
  // In PostgreSQL a date minus a date is a plain number, which DATE_PART does not take. The cast
  // to timestamp makes the difference an interval, from which the days can be read.
  pg.DateDiffExpr(s, "'now'", false, "column", true);
  EXPECT_EQ(s, "DATE_PART('day',CURRENT_DATE-TO_TIMESTAMP(column)::date::timestamp)");
  pg.DateExpr(s, "c", false);
  EXPECT_EQ(s, "c::date");
  pg.UnixTimeExpr(s, "'now'");
  EXPECT_EQ(s, "DATE_PART('epoch',CURRENT_TIMESTAMP)::int");
  pg.UnixTimeExpr(s, "c");
  EXPECT_EQ(s, "DATE_PART('epoch',c::date)::int");
  // DM8 wants the unit as a first argument; the generic flavour sends the form with two arguments.
  dm8.DateDiffExpr(s, "a", false, "b", false);
  EXPECT_EQ(s, "DATEDIFF(DAY, a,b)");
  generic.DateDiffExpr(s, "a", false, "b", false);
  EXPECT_EQ(s, "DATEDIFF(a,b)");
}

TEST(MaildataSqlDialect, OdbcFlavourAndDatabaseName) {
  struct Case {
    const char* conn;
    int flavour;
  } cases[] = {
      {"Driver={DM8 ODBC DRIVER};Server=h", kOdbcDm8},
      {"DRIVER={dm8 odbc driver}", kOdbcDm8},
      {"driver={GBase ODBC DRIVER};database=x", kOdbcGbase},
      {"Driver={PostgreSQL Unicode};Server=dm8 host",
       kOdbcGeneric},               // only the driver value counts
      {"DSN=gbase x", kOdbcGbase},  // no driver=: the whole text
      {"DSN=dm8 ;UID=u", kOdbcDm8},
      {"DSN=velmora", kOdbcGeneric},
  };
  for (const Case& c : cases) EXPECT_EQ(OdbcFlavourOf(c.conn), c.flavour) << c.conn;

  CDBOdbc od;
  std::string s;
  // The name is the value after DATABASE=, up to the next semicolon, in lower case. The key itself
  // is found in any case.
  SetOdbcParams("DSN=x;DATABASE=MailDB", "");
  od.DatabaseName(s, "", 0);
  EXPECT_EQ(s, "maildb");
  SetOdbcParams("DSN=x;database=a;UID=u", "");
  od.DatabaseName(s, "", 0);
  EXPECT_EQ(s, "a");
  // Without a database key the whole connection text, lower-cased, stands in for the name.
  SetOdbcParams("DSN=Mail", "");
  od.DatabaseName(s, "", 0);
  EXPECT_EQ(s, "dsn=mail");
  SetOdbcParams("", "");
}

// Types are written in SQLite's form, and each dialect rewrites the key column. The id is not used
// for the name, because CreateTable gets that as an argument.
const TableDef kDef = {
    42, {{"id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"}, {"name", "VARCHAR(64) NULL"}}};
// A unique index on two columns. The second text of a column is either a length, "10", or an
// order, "ASC", and the dialects treat the two differently.
const IndexDef kIdx = {"inx_name", 1, 42, {{"name", "10"}, {"id", "ASC"}}};

TEST(MaildataSqlDialect, CreateStatementsPerDialect) {
  Recorder<CDBMysql> my;
  Recorder<CDBPgsql> pg;
  Recorder<CDBOdbc> dm8, gbase, odbcPg, odbcLite;
  dm8.SetFlavour(kOdbcDm8);
  gbase.SetFlavour(kOdbcGbase);
  // Both connections are of the generic flavour, so the database system behind the driver decides
  // how the key column is written.
  odbcPg.SetFlavour(kOdbcGeneric, CDBOdbc::kDbmsPostgres);
  odbcLite.SetFlavour(kOdbcGeneric, CDBOdbc::kDbmsSqlite);
  my.CreateTable("t", kDef);
  EXPECT_EQ(
      my.sent.back(),
      "CREATE TABLE `t` (`id` INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT,`name` VARCHAR(64) NULL) "
      "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC");
  my.CreateIndex("t", "inx_name", kIdx);
  // MariaDB keeps the length (10) and leaves out ASC. The other dialects below leave out both.
  EXPECT_EQ(my.sent.back(), "CREATE UNIQUE INDEX `inx_name` ON `t` (`name` (10),`id`)");
  pg.CreateTable("t", kDef);
  // SERIAL replaces the type INTEGER as well as the word AUTOINCREMENT, not just the latter.
  EXPECT_EQ(pg.sent.back(),
            "CREATE TABLE \"t\" (\"id\" SERIAL NOT NULL PRIMARY KEY,\"name\" VARCHAR(64) NULL)");
  pg.CreateIndex("t", "inx_name", kIdx);
  EXPECT_EQ(pg.sent.back(),
            "CREATE UNIQUE INDEX IF NOT EXISTS \"inx_name\" ON \"t\" (\"name\",\"id\")");
  dm8.CreateTable("t", kDef);
  EXPECT_EQ(dm8.sent.back(),
            "CREATE TABLE \"t\" (\"id\" INTEGER NOT NULL PRIMARY KEY IDENTITY(1,1),\"name\" "
            "VARCHAR(64) NULL)");
  gbase.CreateTable("t", kDef);
  EXPECT_EQ(gbase.sent.back(),
            "CREATE TABLE \"t\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT,\"name\" "
            "VARCHAR(64) NULL) DEFAULT CHARSET=utf8");
  odbcPg.CreateTable("t", kDef);
  EXPECT_EQ(odbcPg.sent.back(),
            "CREATE TABLE \"t\" (\"id\" SERIAL NOT NULL PRIMARY KEY,\"name\" VARCHAR(64) NULL)");
  // SQLite behind ODBC gets the key type unchanged, as the definitions are already in its form.
  odbcLite.CreateTable("t", kDef);
  EXPECT_EQ(odbcLite.sent.back(),
            "CREATE TABLE \"t\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,\"name\" "
            "VARCHAR(64) NULL)");
  gbase.CreateIndex("t", "inx_name", kIdx);
  EXPECT_EQ(gbase.sent.back(), "CREATE UNIQUE INDEX \"inx_name\" ON \"t\" (\"name\",\"id\")");
  EXPECT_FALSE(dm8.CreateDatabase("x"));
}

TEST(MaildataSqlDialect, OdbcFlavourCatalogue) {
  Recorder<CDBOdbc> dm8, gbase, generic;
  dm8.SetFlavour(kOdbcDm8);
  gbase.SetFlavour(kOdbcGbase);

  // Names with quotes go as bound values, never into the text.
  const char* evil = "t' OR '1'='1";
  // False because no answer is set, so the recorded query succeeds with no rows.
  EXPECT_FALSE(dm8.TableExists(evil));
  EXPECT_EQ(dm8.sent.back(), "SELECT * FROM all_tables WHERE table_name=?");
  EXPECT_EQ(dm8.params.back()[0].text, evil);
  dm8.IndexExists("t", "i");
  EXPECT_EQ(dm8.sent.back(), "SELECT * FROM user_indexes WHERE table_name=? AND index_name=?");
  gbase.TableExists("t");
  EXPECT_EQ(gbase.sent.back(), "SHOW TABLES LIKE ?");
  gbase.IndexExists("t", "i");
  EXPECT_EQ(gbase.sent.back(), "SHOW INDEX FROM \"t\"WHERE Key_name=?");
  gbase.DatabaseExists("db");
  EXPECT_EQ(gbase.sent.back(), "SHOW DATABASES LIKE ?");
  EXPECT_FALSE(generic.DatabaseExists("db"));
  std::string q;
  // GBase reads a backslash as an escape, so both it and the quote are doubled. The generic
  // flavour below doubles the quote only.
  gbase.QuoteText(q, "a\\' OR 1=1 -- ", false);
  EXPECT_EQ(q, "'a\\\\'' OR 1=1 -- '");  // the backslash cannot escape the doubled quote
  generic.QuoteText(q, "a\\'b", false);
  EXPECT_EQ(q, "'a\\''b'");

  // The answer is in upper case and the name asked for in lower case, so the comparison must
  // ignore case. The same rows do not match "other".
  dm8.answer = {{"v$database", {{{"name", "MAILDB"}}}}};
  EXPECT_TRUE(dm8.DatabaseExists("maildb"));
  EXPECT_FALSE(dm8.DatabaseExists("other"));

  // Missing columns: DM8 reads all_tab_columns, GBase SHOW COLUMNS; only absent ones are added.
  dm8.answer = {{"all_tab_columns", {{{"column_name", "ID"}}}}};
  dm8.sent.clear();
  EXPECT_TRUE(dm8.AddMissingColumns("t", kDef));
  ASSERT_EQ(dm8.sent.size(), 2u);
  EXPECT_EQ(dm8.sent[0], "SELECT column_name FROM all_tab_columns WHERE table_name=?");
  EXPECT_EQ(dm8.sent[1], "ALTER TABLE \"t\" ADD COLUMN \"name\" VARCHAR(64) NULL");
  // GBase gives the column name in the field "Field". This time name exists and id is added, with
  // the key type rewritten as in CREATE TABLE.
  gbase.answer = {{"SHOW COLUMNS", {{{"Field", "name"}}}}};
  gbase.sent.clear();
  EXPECT_TRUE(gbase.AddMissingColumns("t", kDef));
  ASSERT_EQ(gbase.sent.size(), 2u);
  EXPECT_EQ(gbase.sent[0], "SHOW COLUMNS FROM \"t\"");
  EXPECT_EQ(gbase.sent[1],
            "ALTER TABLE \"t\" ADD COLUMN \"id\" INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT");
  // An empty column list means there is no table. The call must then fail and not try to add every
  // column.
  gbase.answer.clear();
  EXPECT_FALSE(gbase.AddMissingColumns("t", kDef));  // no such table
}

TEST(MaildataSqlDialect, EnsureSchemaIndexNames) {
  // The table list ends with id -1 and the index list with a null name. EnsureSchema gets no
  // count, so both end entries are needed.
  const TableDef tables[] = {{44, {{"id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"}}},
                             {-1, {}}};
  const IndexDef indexes[] = {{"inx_x", 0, 44, {{"id", "ASC"}}}, {nullptr, 0, -1, {}}};
  Recorder<CDBPgsql> pg;
  Recorder<CDBMysql> my;
  Recorder<CDBOdbc> dm8;
  dm8.SetFlavour(kOdbcDm8);
  for (CDBSql* db : std::initializer_list<CDBSql*>{&pg, &my, &dm8}) db->SetTableSuffix("7");
  EXPECT_TRUE(pg.EnsureSchema(tables, indexes));
  EXPECT_TRUE(my.EnsureSchema(tables, indexes));
  EXPECT_TRUE(dm8.EnsureSchema(tables, indexes));
  // Looks for a piece in any recorded statement, because EnsureSchema sends catalogue queries too
  // and the exact sequence is not what is tested.
  auto has = [](const std::vector<std::string>& v, const std::string& piece) {
    for (const std::string& s : v)
      if (s.find(piece) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(pg.sent, "CREATE TABLE \"usermsg_msgcache_7\""));
  // PostgreSQL index names must be unique in the whole schema, so the table suffix is added;
  // otherwise the tables for two suffixes would claim the same index name. MariaDB keeps index
  // names per table, so inx_x stays as it is.
  EXPECT_TRUE(has(pg.sent, "INDEX IF NOT EXISTS \"inx_x_7\" ON \"usermsg_msgcache_7\""));
  EXPECT_TRUE(has(my.sent, "INDEX `inx_x` ON `usermsg_msgcache_7`"));
  EXPECT_TRUE(has(dm8.sent, "INDEX \"inx_x_7\""));
  pg.sent.clear();
  // Null lists mean nothing to do: success, and not one statement sent.
  EXPECT_TRUE(pg.EnsureSchema(nullptr, nullptr));
  EXPECT_TRUE(pg.sent.empty());
}

TEST(MaildataSqlDialect, PostgresConnectionText) {
  DbServerParams p;
  p.host = "localhost";
  p.port = 5433;
  p.username = "u";
  // A blank, a quote and a backslash, the characters that matter in a libpq connection text.
  // Values stand in single quotes with a backslash before a quote or a backslash, so b'c\d becomes
  // b\'c\\d.
  p.password = "a b'c\\d";
  std::string s = CDBPgsql::ConnectionString(p);
  // rfind from position 0 only tests how the text begins, so settings after dbname are not
  // checked. No database was set, which is why template1 appears.
  EXPECT_EQ(
      s.rfind("host='localhost' port='5433' user='u' password='a b\\'c\\\\d' dbname='template1'",
              0),
      0u)
      << s;
  // A CA file alone turns on full checking of the server certificate and host name. An explicit
  // sslmode, set below, replaces that default, and the CA file is still passed on.
  p.cafile = "/ca.pem";
  s = CDBPgsql::ConnectionString(p);
  EXPECT_NE(s.find("sslrootcert='/ca.pem' sslmode='verify-full'"), std::string::npos) << s;
  p.sslmode = "require";
  s = CDBPgsql::ConnectionString(p);
  EXPECT_NE(s.find("sslmode='require' sslrootcert='/ca.pem'"), std::string::npos) << s;
}

TEST(MaildataSqlDialect, PlaceholderScanning) {
  // A question mark inside a quoted text, a quoted name or a comment is not a placeholder. Only
  // the two real ones are numbered, in the order they appear.
  EXPECT_EQ(dbsql::NumberPlaceholders("SELECT '?', \"a?\" FROM t WHERE a=? AND b=? -- ?\n"),
            "SELECT '?', \"a?\" FROM t WHERE a=$1 AND b=$2 -- ?\n");
  // The doubled quote does not end the literal, so the mark after "it''s" is still inside it and
  // only the last one counts.
  EXPECT_EQ(dbsql::CountPlaceholders("x='it''s ?' AND y=?"), 1);
  // One semicolon at the end is accepted and one inside a literal is ignored. Anything after the
  // closing semicolon counts as a second statement, even a mere comment.
  struct Case {
    const char* sql;
    bool second;
  } cases[] = {
      {"UPDATE t SET a=?", false},       {"UPDATE t SET a=?;", false},
      {"UPDATE t SET a=';DROP'", false}, {"UPDATE t SET a=?; DROP TABLE t", true},
      {"SELECT 1;;SELECT 2", true},      {"SELECT 1; -- x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(dbsql::HasSecondStatement(c.sql), c.second) << c.sql;
}

TEST(MaildataSqlDialect, SchemaDefinitions) {
  // Fixed column counts catch a column that is added or lost by accident. After an intended change
  // the number here has to follow.
  struct Case {
    int id;
    int columns;
  } cases[] = {{0, 77}, {1, 3}, {2, 76}, {3, 8}, {4, 8}, {5, 7}, {6, 11}, {7, 7}, {8, 23}, {30, 4}};
  for (const Case& c : cases) {
    const TableDef* t = FindTableDef(c.id);
    ASSERT_TRUE(t) << c.id;
    EXPECT_EQ(ColumnCount(*t), c.columns) << c.id;
    // The exact text matters, because the dialects rewrite the key column from this form.
    EXPECT_STREQ(t->columns[0].type, "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT");
  }
  int n = 0;
  for (const IndexDef* i = MailIndexDefs(); i->name; ++i) {
    ++n;
    const TableDef* t = FindTableDef(i->tableId);
    ASSERT_TRUE(t) << i->name;
    // An index has at most ten columns, and a shorter list ends at the first null name. A
    // misspelled column would otherwise show up only when CREATE INDEX runs on a real database.
    for (int k = 0; k < 10 && i->columns[k].name; ++k) {  // every indexed column is defined
      bool found = false;
      for (int c = 0; c < ColumnCount(*t); ++c)
        found |= std::string(t->columns[c].name) == i->columns[k].name;
      EXPECT_TRUE(found) << i->name << " " << i->columns[k].name;
    }
  }
  // Guards the length of the list as well: an end entry in the wrong place would cut off the
  // indexes behind it without any other sign here.
  EXPECT_EQ(n, 33);
}

}  // namespace
