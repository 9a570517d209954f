/*
 * Runs one set of tests against each SQL back end that SuiteBackends() returns. The fixture gives
 * a test its own table prefix and temporary folder and an opened connection for the mail group
 * table; tests that need the real tables first create them with EnsureStoreSchemaNow. They then
 * work through the CDBSql interface, and several make a second back end with the same prefix and
 * folder to look at the same data over another connection. Where engines differ in what they
 * report, a test branches on the back end's type or its transactions flag.
 */
#include "tests/maildata/sql/BackendSuite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <regex>

#include "maildata/DBSql.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"
#include "tests/maildata/NastyTexts.h"

namespace {

// Tells the tests of one process apart, while the process id in the prefix tells apart test
// binaries that share a server. Process 123456 running its third test gets the prefix "t23456_3_".
std::atomic<int> gCounter{0};

class MaildataSqlBackend : public ::testing::TestWithParam<SuiteBackend> {
 protected:
  // The prefix and the folder must be set before Make(), which hands both to the factory. A failed
  // ASSERT here makes GoogleTest skip the test body, so the tests can use db_ without checking it.
  void SetUp() override {
    int n = ++gCounter;
    prefix_ = "t" + std::to_string(getpid() % 100000) + "_" + std::to_string(n) + "_";
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/velmora-sqlsuite-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The slash is part of the value because file names are appended directly, as in dir_ +
    // "nothing.db".
    dir_ = std::string(tmpl) + "/";
    db_ = Make();
    ASSERT_TRUE(db_);
    ASSERT_TRUE(OpenFor(*db_, kTableMailGroup)) << db_->LastError();
  }
  void TearDown() override {
    // The connection goes first so that no database file is still open when its folder is removed.
    // The error_code overload reports a failed removal without throwing, so cleanup cannot fail a
    // test that passed.
    db_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Every call gives another unopened back end with the same prefix and folder, which is how a
  // test gets a second connection to its own tables.
  std::unique_ptr<CDBSql> Make() { return GetParam().make(prefix_, dir_); }
  bool OpenFor(CDBSql& db, int tableId) {
    // Server back ends leave the path function empty, and calling an empty std::function throws.
    // They therefore get "" as the path, not a null pointer.
    std::string path = GetParam().path ? GetParam().path(dir_, tableId) : "";
    return db.Open(path.c_str(), false);
  }
  // The quoted name, for use inside a statement.
  std::string Table(int id) {
    std::string t;
    db_->TableName(t, id, true);
    return t;
  }
  // The bare name, for TableExists and IndexExists, which take a name to look up and not a piece
  // of SQL.
  std::string Plain(int id) {
    std::string t;
    db_->TableName(t, id, false);
    return t;
  }
  bool IsSqliteFile() const { return GetParam().type == kDbSqlite; }
  bool IsOdbc() const { return GetParam().type == kDbOdbc; }

  std::string prefix_, dir_;
  std::unique_ptr<CDBSql> db_;
};

const std::vector<std::string>& kNasty = kNastyTexts;

// Returns -1 when the query fails, so a missing table cannot pass for an empty one. The alias n
// gives the count the same row key on every engine.
int CountRows(CDBSql& db, const std::string& table) {
  DbRowList rows;
  if (!db.Query("SELECT COUNT(*) AS n FROM " + table, rows) || rows.empty()) return -1;
  return std::stoi(rows[0]["n"]);
}

TEST_P(MaildataSqlBackend, OpenCloseAndClosedOperations) {
  EXPECT_TRUE(db_->IsOpen());
  EXPECT_TRUE(OpenFor(*db_, kTableMailGroup));  // open again: nothing changes
  EXPECT_TRUE(db_->IsOpen());
  db_->Close();
  EXPECT_FALSE(db_->IsOpen());
  db_->Close();
  DbRowList rows;
  // The old text shows that a failed QueryToXml empties its output and does not leave the previous
  // result there.
  std::string xml = "stale";
  EXPECT_FALSE(db_->Query("SELECT 1", rows));
  EXPECT_FALSE(db_->QueryToXml("SELECT 1", xml));
  EXPECT_TRUE(xml.empty());
  EXPECT_FALSE(db_->Execute("CREATE TABLE x (a INTEGER)"));
  EXPECT_FALSE(db_->ExecuteParams("SELECT ?", {DbValue::Int(1)}));
  if (!IsOdbc()) {
    EXPECT_FALSE(db_->Begin());  // ODBC's Begin does nothing
  }
  EXPECT_EQ(db_->LastInsertId(), 0);
  EXPECT_EQ(db_->LastError(), "");  // closed operations leave the error text alone
  std::string why;
  // The back end is closed at this point, so the connection test must not depend on an open
  // connection.
  EXPECT_TRUE(db_->TestConnection(why)) << why;
  ASSERT_TRUE(OpenFor(*db_, kTableMailGroup));
  // The cast chooses the const char* overload, since a bare nullptr would fit std::string as well.
  // A null query fails on all back ends, while a null Execute counts as success on SQLite alone.
  EXPECT_FALSE(db_->Query(static_cast<const char*>(nullptr), rows));
  EXPECT_EQ(db_->Execute(static_cast<const char*>(nullptr)), IsSqliteFile());
}

TEST_P(MaildataSqlBackend, ErrorTexts) {
  EXPECT_FALSE(db_->Execute("CREATE TABLEX nonsense"));
  std::string err;
  db_->GetLastError(err);
  // Indexed by the back end's type number, so the order must follow kDbSqlite, kDbMysql, kDbPgsql,
  // kDbOdbc. In these patterns "." stops at a line break and "[^]" does not, which lets the
  // PostgreSQL form run over several lines to the last one.
  const char* forms[] = {
      "^1:.*syntax error.*",            // SQLite: code:message
      "^1064:.*",                       // MariaDB: errno:message
      "^ERROR: .*syntax error[^]*\n$",  // PostgreSQL: libpq's text with its line break
      "^[0-9A-Z]{5}:1:-?[0-9]+:.*\n",   // ODBC: SQLSTATE:record:native:message
  };
  EXPECT_TRUE(std::regex_search(err, std::regex(forms[GetParam().type]))) << err;
  // A later success keeps the last error.
  DbRowList rows;
  EXPECT_TRUE(db_->Query("SELECT 1 AS one", rows));
  EXPECT_EQ(db_->LastError(), err);
  // A query form of a statement without rows fails on the engines that know.
  if (!IsOdbc()) {
    // The table must exist, otherwise the DELETE below would fail for the missing table and prove
    // nothing about a statement that returns no rows.
    EXPECT_TRUE(db_->Execute("CREATE TABLE " + Table(kTableEtrn) + " (a INTEGER)"));
    EXPECT_FALSE(db_->Query("DELETE FROM " + Table(kTableEtrn), rows));
  }
}

TEST_P(MaildataSqlBackend, EnsureSchemaCreatesAndIsIdempotent) {
  // With SQLite the domain, mail user and mail group tables live in separate files, so each group
  // needs a connection opened for its own main table. Server back ends create all three groups in
  // one database.
  for (int main : {kTableDomain, kTableMailUser}) {
    std::unique_ptr<CDBSql> db = Make();
    ASSERT_TRUE(OpenFor(*db, main));
    EXPECT_TRUE(EnsureStoreSchemaNow(*db, main));
  }
  EXPECT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  // Table ids by the main table they are created with. The lists match the database files that the
  // TableNames test in DialectTest.cpp expects for these ids.
  struct {
    int main;
    std::vector<int> tables;
  } groups[] = {
      {kTableDomain, {0, 1}}, {kTableMailUser, {2, 3, 4, 5, 6, 7, 30}}, {kTableMailGroup, {8}}};
  for (auto& g : groups) {
    std::unique_ptr<CDBSql> db = Make();
    ASSERT_TRUE(OpenFor(*db, g.main));
    for (int id : g.tables) {
      std::string t;
      db->TableName(t, id, false);
      EXPECT_TRUE(db->TableExists(t.c_str())) << t;
      std::string q;
      db->TableName(q, id, true);
      EXPECT_EQ(CountRows(*db, q), 0) << q;
    }
    // The list ends with an entry whose name is null. Indexes on tables of another group are
    // skipped, because with SQLite they are in a different file.
    for (const IndexDef* i = MailIndexDefs(); i->name; ++i) {
      bool inGroup = false;
      for (int id : g.tables) inGroup |= id == i->tableId;
      if (!inGroup) continue;
      std::string t;
      db->TableName(t, i->tableId, false);
      EXPECT_TRUE(db->IndexExists(t.c_str(), i->name)) << i->name;
    }
    EXPECT_TRUE(EnsureStoreSchemaNow(*db, g.main));  // again on a full database
  }
  // The unique index holds.
  std::string sql = "INSERT INTO " + Table(kTableMailGroup) + " (" + "name, domain) VALUES (?, ?)";
  EXPECT_TRUE(db_->ExecuteParams(sql, {DbValue::Text("g"), DbValue::Text("*")}))
      << db_->LastError();
  // The same name and domain again must be refused, and the count below shows that the first row
  // is still the only one.
  EXPECT_FALSE(db_->ExecuteParams(sql, {DbValue::Text("g"), DbValue::Text("*")}));
  EXPECT_EQ(CountRows(*db_, Table(kTableMailGroup)), 1);
}

TEST_P(MaildataSqlBackend, EnsureSchemaAddsMissingColumns) {
  // Builds the table by hand with three of its columns, standing for a database that lacks the
  // rest. The key has no automatic numbering here, which is why the row below brings its own
  // groupid.
  std::string q;
  db_->QuoteName(q, "groupid");
  std::string cols = q + " INTEGER NOT NULL PRIMARY KEY, ";
  db_->QuoteName(q, "name");
  cols += q + " VARCHAR(64) NOT NULL, ";
  db_->QuoteName(q, "domain");
  cols += q + " VARCHAR(64) NOT NULL";
  ASSERT_TRUE(db_->Execute("CREATE TABLE " + Table(kTableMailGroup) + " (" + cols + ")"))
      << db_->LastError();
  ASSERT_TRUE(db_->ExecuteParams(
      "INSERT INTO " + Table(kTableMailGroup) + " (groupid, name, domain) VALUES (?, ?, ?)",
      {DbValue::Int(1), DbValue::Text("old"), DbValue::Text("a.com")}));
  EXPECT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  // The second run meets a complete table and must succeed without adding a column twice.
  EXPECT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  DbRowList rows;
  ASSERT_TRUE(db_->Query("SELECT * FROM " + Table(kTableMailGroup), rows)) << db_->LastError();
  ASSERT_EQ(rows.size(), 1u);
  // This number has to change together with the mail group definition; the SchemaDefinitions test
  // in DialectTest.cpp holds the same 23.
  EXPECT_EQ(rows[0].size(), 23u);  // every defined column, each once
  EXPECT_EQ(rows[0]["name"], "old");
  EXPECT_EQ(rows[0]["memberlist"], "");
  // Writes to two of the columns that were just added, a text and a number, in the row that is
  // older than both.
  EXPECT_TRUE(db_->ExecuteParams(
      "UPDATE " + Table(kTableMailGroup) + " SET memberlist=?, synctime=? WHERE name=?",
      {DbValue::Text("a;b"), DbValue::Int(5), DbValue::Text("old")}))
      << db_->LastError();
  EXPECT_EQ(db_->ChangedRows(), 1);
}

TEST_P(MaildataSqlBackend, BoundValuesRoundTripUnchanged) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  const std::string insert = "INSERT INTO " + t +
                             " (name, domain, description, memberlist, synctime, sortby) "
                             "VALUES (?, ?, ?, ?, ?, ?)";
  int n = 0;
  // Each text is stored as name and description and twice in memberlist, with a domain of its own.
  // The synctime values lie outside 32 bits: the third row, n = 2, gets -9000000002, which a
  // narrower column or conversion would change.
  for (const std::string& v : kNasty) {
    ASSERT_TRUE(db_->ExecuteParams(
        insert, {DbValue::Text(v), DbValue::Text("d" + std::to_string(n)), DbValue::Text(v),
                 DbValue::Text(v + ";" + v), DbValue::Int(-9000000000LL - n), DbValue::Int(-n)}))
        << v << ": " << db_->LastError();
    ++n;
  }
  EXPECT_EQ(CountRows(*db_, t), n);
  // Starting again at 0 and walking the list in the same order lets n give the expected numbers of
  // each row.
  n = 0;
  for (const std::string& v : kNasty) {
    DbRowList rows;
    ASSERT_TRUE(db_->QueryParams(
        "SELECT name, description, memberlist, synctime, sortby FROM " + t + " WHERE name=?",
        {DbValue::Text(v)}, rows))
        << db_->LastError();
    ASSERT_EQ(rows.size(), 1u) << v;  // "%" and "_" match only themselves
    EXPECT_EQ(rows[0]["name"], v);
    EXPECT_EQ(rows[0]["description"], v);
    EXPECT_EQ(rows[0]["memberlist"], v + ";" + v);
    EXPECT_EQ(rows[0]["synctime"], std::to_string(-9000000000LL - n));
    EXPECT_EQ(rows[0]["sortby"], std::to_string(-n));
    ++n;
  }
  // NULL reads as the empty text; long values come back whole.
  std::string big(60000, 'x');
  // The quote near the start would end the literal if the long value were ever pasted into the
  // statement.
  big[5] = '\'';
  ASSERT_TRUE(db_->ExecuteParams(insert, {DbValue::Text("big"), DbValue::Text("z"), DbValue::Null(),
                                          DbValue::Text(big), DbValue::Null(), DbValue::Null()}))
      << db_->LastError();
  DbRowList rows;
  // The true flag lower-cases the bound value, so "BIG" finds the stored "big" even on an engine
  // that compares case-sensitively.
  ASSERT_TRUE(db_->QueryParams(
      "SELECT description, memberlist, synctime FROM " + t + " WHERE name=? AND domain=?",
      {DbValue::Text("BIG", true), DbValue::Text("z")}, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["description"], "");
  EXPECT_EQ(rows[0]["synctime"], "");
  EXPECT_EQ(rows[0]["memberlist"], big);
}

// Here the value becomes part of the statement text, so only the quoting keeps it in one piece.
// The same literal is used to write the row and to find it again.
TEST_P(MaildataSqlBackend, QuotedTextFormsRoundTripUnchanged) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  int n = 0;
  for (const std::string& v : kNasty) {
    std::string q, d;
    db_->QuoteText(q, v.c_str(), false);
    db_->QuoteString(d, "dom" + std::to_string(n++), false);
    ASSERT_TRUE(db_->Execute("INSERT INTO " + t + " (name, domain) VALUES (" + q + "," + d + ")"))
        << q << ": " << db_->LastError();
    DbRowList rows;
    ASSERT_TRUE(db_->Query("SELECT name FROM " + t + " WHERE name=" + q, rows)) << db_->LastError();
    ASSERT_EQ(rows.size(), 1u) << q;
    EXPECT_EQ(rows[0]["name"], v);
  }
  EXPECT_EQ(CountRows(*db_, t), n);
}

TEST_P(MaildataSqlBackend, ParameterisedFormsRefuseSecondStatements) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  // The refusal must come before anything runs. The checks below show that the table is still
  // there and also that the valid first INSERT left no row.
  EXPECT_FALSE(
      db_->ExecuteParams("INSERT INTO " + t + " (name, domain) VALUES (?, ?); DROP TABLE " + t,
                         {DbValue::Text("a"), DbValue::Text("b")}));
  DbRowList rows;
  EXPECT_FALSE(
      db_->QueryParams("SELECT * FROM " + t + " WHERE name=?", {}, rows));  // a value is missing
  // Too many values are refused just like too few.
  EXPECT_FALSE(db_->QueryParams("SELECT * FROM " + t, {DbValue::Text("extra")}, rows));
  EXPECT_TRUE(db_->TableExists(Plain(kTableMailGroup).c_str()));
  EXPECT_EQ(CountRows(*db_, t), 0);
  if (GetParam().type == kDbMysql) {
    // No multi-statement mode: a second statement in a text is a syntax error, never run.
    EXPECT_FALSE(db_->Execute("DELETE FROM " + t + "; DROP TABLE " + t));
    EXPECT_TRUE(db_->TableExists(Plain(kTableMailGroup).c_str()));
  }
}

TEST_P(MaildataSqlBackend, UpdateOrDeleteOfNoRowIsSuccess) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  // Finding no row is not an error; a caller that needs to know has to look at ChangedRows.
  EXPECT_TRUE(db_->ExecuteParams("UPDATE " + t + " SET fullname=? WHERE name=?",
                                 {DbValue::Text("x"), DbValue::Text("none")}))
      << db_->LastError();
  EXPECT_EQ(db_->ChangedRows(), 0);
  EXPECT_TRUE(db_->ExecuteParams("DELETE FROM " + t + " WHERE name=?", {DbValue::Text("none")}))
      << db_->LastError();
  EXPECT_EQ(db_->ChangedRows(), 0);
  EXPECT_TRUE(db_->Execute("DELETE FROM " + t)) << db_->LastError();
}

TEST_P(MaildataSqlBackend, TransactionsCommitAndRollBack) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  const std::string insert = "INSERT INTO " + t + " (name, domain) VALUES (?, ?)";
  ASSERT_TRUE(db_->Begin()) << db_->LastError();
  ASSERT_TRUE(db_->ExecuteParams(insert, {DbValue::Text("kept"), DbValue::Text("*")}));
  ASSERT_TRUE(db_->Commit()) << db_->LastError();
  // A separate connection does the counting, because the writing one would see its own row even
  // without a commit.
  std::unique_ptr<CDBSql> other = Make();
  ASSERT_TRUE(OpenFor(*other, kTableMailGroup));
  EXPECT_EQ(CountRows(*other, t), 1);
  // In automatic commit each statement is final at once, so there is nothing for Rollback to undo.
  if (GetParam().transactions) {
    ASSERT_TRUE(db_->Begin());
    ASSERT_TRUE(db_->ExecuteParams(insert, {DbValue::Text("undone"), DbValue::Text("*")}));
    ASSERT_TRUE(db_->Rollback()) << db_->LastError();
    EXPECT_EQ(CountRows(*db_, t), 1);
  }
  // The inserts gave no groupid, so the engine numbered them. SQLite and MariaDB report such a
  // number; PostgreSQL and ODBC report 0, so callers cannot rely on this value everywhere.
  int64_t id = db_->LastInsertId();
  if (GetParam().type == kDbSqlite || GetParam().type == kDbMysql)
    EXPECT_GT(id, 0);
  else
    EXPECT_EQ(id, 0);
}

TEST_P(MaildataSqlBackend, RowsAndMarkup) {
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  const std::string t = Table(kTableMailGroup);
  const std::string insert =
      "INSERT INTO " + t + " (name, domain, fullname, description) VALUES (?, ?, ?, ?)";
  ASSERT_TRUE(db_->ExecuteParams(
      insert, {DbValue::Text("a"), DbValue::Text("*"), DbValue::Text("A <&> B"), DbValue::Null()}));
  ASSERT_TRUE(db_->ExecuteParams(
      insert, {DbValue::Text("b"), DbValue::Text("x.com"), DbValue::Text(""), DbValue::Text("d")}));
  std::string xml;
  // The condition matches both rows and is there to use a bound value. ORDER BY fixes the row
  // order, which the comparison of the whole text needs.
  ASSERT_TRUE(db_->QueryToXmlParams(
      "SELECT name, domain, fullname, description FROM " + t + " WHERE name<>? ORDER BY name",
      {DbValue::Text("zzz")}, xml))
      << db_->LastError();
  // NULL and empty fields get no element, and neither does the domain "*". Row a therefore shows
  // only its name and escaped fullname, and row b has no fullname.
  EXPECT_EQ(xml,
            "<count>2</count>\r\n"
            "<item>\r\n<name>a</name>\r\n<fullname>A &lt;&amp;&gt; B</fullname>\r\n</item>\r\n"
            "<item>\r\n<name>b</name>\r\n<domain>x.com</domain>\r\n<description>d</"
            "description>\r\n</item>\r\n");
  std::string text;
  ASSERT_TRUE(db_->QueryToXml(
      "SELECT name, domain, fullname, description FROM " + t + " ORDER BY name", text));
  EXPECT_EQ(text, xml);
  ASSERT_TRUE(db_->QueryToXml("SELECT name FROM " + t + " WHERE name='none'", text));
  // No rows is still a success, with a count and no items.
  EXPECT_EQ(text, "<count>0</count>\r\n");

  DbRowList rows;
  // Sorting by the second column puts "*" before "x.com". Rows are keyed by column name, so the
  // two columns called name share one entry and the row has two fields, not three.
  ASSERT_TRUE(db_->Query("SELECT name, domain, fullname AS name FROM " + t + " ORDER BY 2", rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), 2u);
  EXPECT_EQ(rows[0]["name"], "a");   // the first of two columns of one name
  EXPECT_EQ(rows[0]["domain"], "");  // "*" is the primary domain
  EXPECT_EQ(rows[1]["domain"], "x.com");
}

TEST_P(MaildataSqlBackend, Catalogue) {
  if (GetParam().type == kDbSqlite) {
    std::string path = GetParam().path(dir_, kTableMailGroup);
    EXPECT_TRUE(db_->DatabaseExists(path.c_str()));
    EXPECT_FALSE(db_->DatabaseExists((dir_ + "nothing.db").c_str()));
  } else if (!IsOdbc()) {
    std::string name;
    db_->DatabaseName(name, "", 0);
    EXPECT_TRUE(db_->DatabaseExists(name.c_str())) << name;
    // The test prefix keeps this database apart from those of other runs. The fixture removes only
    // the temporary folder, so the test has to drop the database itself.
    std::string extra = prefix_ + "db";
    EXPECT_FALSE(db_->DatabaseExists(extra.c_str()));
    EXPECT_TRUE(db_->CreateDatabase(extra.c_str())) << db_->LastError();
    EXPECT_TRUE(db_->DatabaseExists(extra.c_str()));
    std::string q;
    db_->QuoteName(q, extra.c_str());
    EXPECT_TRUE(db_->Execute("DROP DATABASE " + q)) << db_->LastError();
  } else {
    EXPECT_FALSE(db_->CreateDatabase("x"));
  }
  std::string plain = Plain(kTableMailGroup);
  EXPECT_FALSE(db_->TableExists(plain.c_str()));
  // A name with "_" in it matches itself only, not a table with another character there.
  size_t us = plain.find('_');
  // In a LIKE pattern "_" stands for any one character. With the prefix "t123_4_" the other table
  // starts with "t123x4_", so a lookup that used the plain name as a pattern would wrongly find
  // it. A name without "_" has nothing to check.
  if (us != std::string::npos) {
    std::string other = plain;
    other[us] = 'x';
    std::string q;
    db_->QuoteName(q, other.c_str());
    ASSERT_TRUE(db_->Execute("CREATE TABLE " + q + " (a INTEGER)")) << db_->LastError();
    EXPECT_TRUE(db_->TableExists(other.c_str()));
    EXPECT_FALSE(db_->TableExists(plain.c_str()));
  }
  ASSERT_TRUE(EnsureStoreSchemaNow(*db_, kTableMailGroup));
  EXPECT_TRUE(db_->TableExists(plain.c_str()));
  EXPECT_TRUE(db_->IndexExists(plain.c_str(), "inx_groupdomain"));
  EXPECT_FALSE(db_->IndexExists(plain.c_str(), "inx_nothing"));
}

TEST_P(MaildataSqlBackend, StoreSchemaIsEnsuredOncePerDatabase) {
  EXPECT_TRUE(EnsureStoreSchema(*db_, kTableMailGroup));
  EXPECT_TRUE(db_->TableExists(Plain(kTableMailGroup).c_str()));
  EXPECT_TRUE(EnsureStoreSchema(*db_, kTableMailGroup));
  // Same prefix and folder as db_, whose schema is already in place, but never opened: the call
  // must still fail.
  std::unique_ptr<CDBSql> closed = Make();
  EXPECT_FALSE(EnsureStoreSchema(*closed, kTableMailGroup));
}

// GoogleTest puts this into the test name, so it must be unique and made of letters, digits and
// underscores.
std::string BackendName(const ::testing::TestParamInfo<SuiteBackend>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(All, MaildataSqlBackend, ::testing::ValuesIn(SuiteBackends()),
                         BackendName);

}  // namespace
