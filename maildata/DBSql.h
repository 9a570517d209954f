// SQL back ends of the mail data library: the abstract back end, its four engines
// (SQLite, MariaDB/MySQL, PostgreSQL, ODBC), the process-wide selection and the factory.
//
// Usage, for one piece of work (the stores borrow kept back ends instead, BackendPool.h):
//   std::unique_ptr<CDBSql> db(CreateDbBackend(-1));
//   std::string name; db->DatabaseName(name, dataDir, kTableMailUser); db->Open(name.c_str(),
//   false); EnsureStoreSchema(*db, kTableMailUser);                 // Schema.h, once per store
//   open std::string t; db->TableName(t, kTableMailUser, true); db->QueryParams("SELECT * FROM " +
//   t + " WHERE name=? AND domain=?",
//                   {DbValue::Text(name), DbValue::Text(domain)}, rows);
//
// Values always go as bound parameters ("?" placeholders in every back end; the PostgreSQL
// back end numbers them itself). The text forms (Execute, Query) are for DDL and catalogue
// statements built from trusted names only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TableDef;  // Schema.h
struct IndexDef;  // Schema.h

// Back-end type codes.
enum DbBackendType : int16_t {
  kDbNone = -1,  // the abstract base; as a factory argument: the selected type
  kDbSqlite = 0,
  kDbMysql = 1,
  kDbPgsql = 2,
  kDbOdbc = 3,
};

// ODBC flavours, derived from the connection text's driver.
enum OdbcFlavour : int { kOdbcGeneric = 0, kOdbcDm8 = 1, kOdbcGbase = 2 };

// One result row: column name -> value text, ordered by column name. NULL reads as "",
// and "*" in a column named "domain" reads as "" (the primary domain).
using DbRow = std::map<std::string, std::string>;
using DbRowList = std::vector<DbRow>;
// One result row handed to a caller as it is read: the column names (the same vector for
// every row of a query) and the values in column order, with the value rules applied.
// The callee may move the values out.
using DbRowCallback =
    std::function<void(const std::vector<std::string>& columns, std::vector<std::string>& values)>;

// One bound parameter value.
struct DbValue {
  enum Kind : uint8_t { kNull, kText, kInt, kReal, kBlob };
  Kind kind = kNull;
  std::string text;  // kText (UTF-8) and kBlob (raw bytes)
  int64_t integer = 0;
  double real = 0;

  static DbValue Null() { return {}; }
  static DbValue Text(std::string s) {
    DbValue v;
    v.kind = kText;
    v.text = std::move(s);
    return v;
  }
  // Optional lower-casing of ASCII letters, for names compared in lower case.
  static DbValue Text(std::string s, bool lower);
  static DbValue Int(int64_t i) {
    DbValue v;
    v.kind = kInt;
    v.integer = i;
    return v;
  }
  static DbValue Real(double d) {
    DbValue v;
    v.kind = kReal;
    v.real = d;
    return v;
  }
  static DbValue Blob(std::string b) {
    DbValue v;
    v.kind = kBlob;
    v.text = std::move(b);
    return v;
  }
};
using DbParams = std::vector<DbValue>;

// Connection settings of a server back end (MariaDB/MySQL, PostgreSQL).
struct DbServerParams {
  std::string host;
  int32_t port = 0;
  std::string username;
  std::string password;  // held in memory only, never logged
  std::string database;
  std::string tblprefix;  // must match [A-Za-z0-9_]*; a bad prefix makes Open fail
  // TLS: sslmode is libpq's ("disable", "prefer", "require", "verify-ca", "verify-full");
  // for MariaDB TLS is always required; with a CA file the server certificate is verified.
  std::string sslmode;
  std::string cafile;
};

class CDBSql {
 public:
  virtual ~CDBSql() = default;

  // Opens a separate, short-lived connection with the process-wide settings. SQLite: true.
  virtual bool TestConnection(std::string& why) = 0;
  // SQLite takes `name` as a file path and honours readOnly; server back ends ignore both.
  virtual bool Open(const char* name, bool readOnly) = 0;
  virtual void Close() = 0;
  virtual bool Setup() = 0;
  virtual bool CheckIntegrity() = 0;
  virtual bool Optimize() = 0;
  virtual bool IsOpen() const = 0;
  // Whether an open connection still serves statements: asked before a kept back end is
  // used again. SQLite: the file is still the one opened; servers ask the server.
  virtual bool CheckAlive() { return IsOpen(); }
  virtual int64_t LastInsertId() = 0;

  // Text forms: trusted SQL only (DDL, catalogue questions). Null sql gives false
  // (SQLite's Execute: true, nothing run).
  virtual bool QueryToXml(const char* sql, std::string& out) = 0;
  virtual bool Query(const char* sql, DbRowList& rows) = 0;
  virtual bool Execute(const char* sql) = 0;
  bool QueryToXml(const std::string& sql, std::string& out) { return QueryToXml(sql.c_str(), out); }
  bool Query(const std::string& sql, DbRowList& rows) { return Query(sql.c_str(), rows); }
  bool Execute(const std::string& sql) { return Execute(sql.c_str()); }

  // Parameterised forms: one statement, "?" placeholders, values bound. A second statement
  // after the first is refused. An UPDATE or DELETE that touches no row is success.
  // The query forms of a statement without result columns: false, except ODBC (true, no rows).
  virtual bool ExecuteParams(const std::string& sql, const DbParams& params) = 0;
  virtual bool QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) = 0;
  virtual bool QueryToXmlParams(const std::string& sql, const DbParams& params,
                                std::string& out) = 0;
  // QueryParams without the row list: each row goes to `each` in result order as it is read,
  // so a large result needs no memory of its own. The default runs QueryParams.
  virtual bool QueryEachParams(const std::string& sql, const DbParams& params,
                               const DbRowCallback& each);
  // Rows changed by the last successful Execute/ExecuteParams (-1 when unknown).
  int64_t ChangedRows() const { return changedRows; }

  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  // Not in every engine's original set; rolls the open transaction back.
  virtual bool Rollback() = 0;
  // A transaction for a change that reads and writes back: SQLite takes the file's write
  // lock at once (a reader that upgrades later can lose to another writer), ODBC leaves its
  // automatic commits for it. EndWrite commits (or rolls back) and restores the mode.
  virtual bool BeginWrite() { return Begin(); }
  virtual bool EndWrite(bool commit) { return commit ? Commit() : Rollback(); }

  void GetLastError(std::string& out) const { out = lastError; }
  const std::string& LastError() const { return lastError; }
  void SetLastError(std::string text) { lastError = std::move(text); }

  virtual void QuoteName(std::string& out, const char* name) = 0;
  void QuoteString(std::string& out, const std::string& value, bool lower);
  virtual void QuoteText(std::string& out, const char* value, bool lower) = 0;
  // printf-style; the result is cut to 128 characters.
  void Format(std::string& out, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

  virtual void DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                            bool bUnix) = 0;
  virtual void DateExpr(std::string& out, const char* x, bool unixSeconds) = 0;
  virtual void UnixTimeExpr(std::string& out, const char* x) = 0;

  int GetType() const { return type; }
  // SQLite: dir + the table's database file ("dir" ends in a separator); servers: the database.
  virtual void DatabaseName(std::string& out, const std::string& dir, int tableId) = 0;
  virtual void TableName(std::string& out, int tableId, bool quoted) = 0;
  void SetTableSuffix(const std::string& s) { tableSuffix = s; }
  const std::string& TableSuffix() const { return tableSuffix; }

  // Creates missing tables, adds missing columns, creates missing indexes; always true. After a
  // refused step LastError holds the first refusal's reason.
  // Either array may be null; TableDef arrays end with id -1, IndexDef arrays with an empty name.
  virtual bool EnsureSchema(const TableDef* tables, const IndexDef* indexes);
  virtual bool DatabaseExists(const char* name) = 0;
  virtual bool CreateDatabase(const char* name) = 0;
  virtual bool TableExists(const char* name) = 0;
  virtual bool CreateTable(const char* name, const TableDef& def) = 0;
  virtual bool AddMissingColumns(const char* name, const TableDef& def) = 0;
  virtual bool IndexExists(const char* table, const char* index) = 0;
  virtual bool CreateIndex(const char* table, const char* index, const IndexDef& def) = 0;
  // Server back ends: the configured table prefix; SQLite: "".
  virtual std::string TablePrefix() { return {}; }
  // Index name used by EnsureSchema (PostgreSQL and ODBC add the suffix for stem tables).
  virtual std::string SchemaIndexName(const IndexDef& def);

 protected:
  explicit CDBSql(int t) : type(t) {}
  // Server table name rule: prefix + server name (+ suffix for stems ending in "_").
  void ServerTableName(std::string& out, int tableId, bool quoted, char quote);

  std::string tableSuffix;
  std::string lastError;
  int type = kDbNone;
  int64_t changedRows = -1;
};

// One write transaction (CDBSql::BeginWrite): rolled back unless Commit was called and held.
// A commit that failed is rolled back too, so that no transaction is left open on a connection
// kept for others; LastError then still tells why the commit failed.
class DbWriteTransaction {
 public:
  explicit DbWriteTransaction(CDBSql& db) : db_(db), open_(db.BeginWrite()) {}
  ~DbWriteTransaction() {
    if (open_) db_.EndWrite(false);
  }
  DbWriteTransaction(const DbWriteTransaction&) = delete;
  DbWriteTransaction& operator=(const DbWriteTransaction&) = delete;
  bool Begun() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    open_ = false;
    if (db_.EndWrite(true)) return true;
    // The engine may have rolled it back already (a full disk); otherwise it is still open.
    if (db_.IsOpen()) {
      const std::string reason = db_.LastError();
      db_.EndWrite(false);
      db_.SetLastError(reason);
    }
    return false;
  }

 private:
  CDBSql& db_;
  bool open_;
};

// Factory: -1 = the selected process-wide type; 1 MySQL, 2 PostgreSQL, 3 ODBC, anything else
// SQLite. Unopened; the caller owns it. Null only when no memory is left.
CDBSql* CreateDbBackend(int type);
// A test seam: when set, every back end the factory makes is handed to the wrapper, which
// returns what the caller gets (and owns), e.g. a back end that fails a chosen statement.
// Returns the previous wrapper; an empty one ends the wrapping.
using DbBackendWrapper = std::function<CDBSql*(CDBSql*)>;
DbBackendWrapper SetDbBackendWrapper(DbBackendWrapper wrapper);
// Whether a wrapper is set (back ends made now are not kept between store calls).
bool DbBackendWrapped();

// Process-wide selection and settings.
bool SelectDbBackendByName(const std::string& dbtype, int wal, const DbServerParams& mysqlin,
                           const DbServerParams& mysql, const DbServerParams& pgsql,
                           const std::string& odbcConnection, const std::string& odbcPrefix);
int SelectedDbBackend();
// The selected type and a text that differs whenever anything a new connection of it would
// use differs (type, its settings, the write-ahead-log switch). Held in memory only.
void SelectedDbConfig(int& type, std::string& key);
// Counts the selections made (SelectDbBackend and its forms) in this process.
uint64_t DbSelectionSerial();
void SetMysqlParams(const DbServerParams& p);
void SetPgsqlParams(const DbServerParams& p);
void SetOdbcParams(const std::string& connection, const std::string& prefix);
void SetSqliteWal(bool on);
void InitSqliteThreading();
DbServerParams GetMysqlParams();
DbServerParams GetPgsqlParams();
int OdbcFlavourOf(const std::string& connection);  // without storing it
int GetOdbcFlavour();

// True when the prefix is safe as part of an identifier: [A-Za-z0-9_]*.
bool IsSafeTablePrefix(const std::string& prefix);

// SelectDbBackend for the system configuration's DbOption record (fields dbtype, wal,
// mysqlin, mysql, pgsql, each with host, port, username, password, database, tblprefix,
// and optionally odbc.connection / odbc.tblprefix and per-block sslmode / cafile).
// Taken as a template so this header need not know the configuration classes.
namespace dbsql_detail {
template <class B>
DbServerParams ToServerParams(const B& b) {
  DbServerParams p;
  p.host = std::string(b.host);
  p.port = static_cast<int32_t>(b.port);
  p.username = std::string(b.username);
  p.password = std::string(b.password);
  p.database = std::string(b.database);
  p.tblprefix = std::string(b.tblprefix);
  if constexpr (requires { b.sslmode; }) p.sslmode = std::string(b.sslmode);
  if constexpr (requires { b.cafile; }) p.cafile = std::string(b.cafile);
  return p;
}
}  // namespace dbsql_detail

template <class DbOptionT>
bool SelectDbBackend(const DbOptionT& o) {
  std::string conn, prefix;
  if constexpr (requires {
                  o.odbc.connection;
                  o.odbc.tblprefix;
                }) {
    conn = std::string(o.odbc.connection);
    prefix = std::string(o.odbc.tblprefix);
  }
  return SelectDbBackendByName(
      std::string(o.dbtype), static_cast<int>(o.wal), dbsql_detail::ToServerParams(o.mysqlin),
      dbsql_detail::ToServerParams(o.mysql), dbsql_detail::ToServerParams(o.pgsql), conn, prefix);
}
