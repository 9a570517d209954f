/*
 * Runs SQL through an ODBC driver and adapts it to the database behind it. The Execute and Query
 * forms end in Run, which allocates a statement, binds the values if there are some, and passes
 * rows to a ResultSink. The schema methods choose their SQL by flavour_ and, for generic drivers,
 * by dbms_, which DetectDbms works out at the end of Open. Generic drivers are asked about tables,
 * columns and indexes through the ODBC catalogue functions instead of SQL. BeginWrite and EndWrite
 * enclose a transaction by switching autocommit off and on again.
 */
#include "maildata/DBOdbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstring>
#include <mutex>

#include "maildata/DBSqlCommon.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace {

// SQL_SUCCESS_WITH_INFO is a success with a remark, such as a value cut to its buffer. SQL_NO_DATA
// does not pass, so code that accepts it has to test for it separately.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool IsNow(const char* x) { return x && dbsql::IEquals(x, "'now'"); }

// Guards the creation of gEnv, as several threads may open their first connection at once.
std::mutex gEnvLock;
SQLHENV gEnv = SQL_NULL_HENV;

// The process-wide environment, made once and kept until the process ends.
SQLHENV Environment() {
  std::lock_guard<std::mutex> g(gEnvLock);
  if (gEnv == SQL_NULL_HENV) {
    SQLHENV env = SQL_NULL_HENV;
    // A failed allocation leaves gEnv null, so the next caller tries again.
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return SQL_NULL_HENV;
    // ODBC wants the version declared before a connection is allocated on the environment. The
    // attribute is an integer carried in the pointer argument.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    gEnv = env;
  }
  return gEnv;
}

// One line per diagnostic record: SQLSTATE:record:native:message.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE h, SQLRETURN failed) {
  if (failed == SQL_INVALID_HANDLE) return "invalid handle";
  std::string out;
  for (SQLSMALLINT rec = 1;; ++rec) {
    SQLCHAR state[6] = {0}, msg[1000] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Records count from 1, and the loop ends when there is none with the next number. The next
    // ODBC call on the same handle discards them, so Diagnostics has to run straight after the
    // call that failed.
    SQLRETURN rc = SQLGetDiagRec(type, h, rec, state, &native, msg, sizeof msg, &len);
    if (!Ok(rc)) break;
    char line[1100];
    // A missing table on a MySQL server, for example, gives a line starting with 42S02:1:1146:.
    snprintf(line, sizeof line, "%s:%ld:%ld:%s\n", reinterpret_cast<char*>(state),
             static_cast<long>(rec), static_cast<long>(native), reinterpret_cast<char*>(msg));
    out += line;
    if (rc != SQL_SUCCESS) break;
  }
  return out;
}

// Frees the statement on whichever return is taken. After a failed allocation the callers set h
// back to SQL_NULL_HSTMT, so that nothing is freed.
struct StmtGuard {
  SQLHSTMT h = SQL_NULL_HSTMT;
  ~StmtGuard() {
    if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
  }
};

}  // namespace

// The flavour is read here already, so that the methods that build SQL can be used before Open;
// Open then reads it again from the current settings.
CDBOdbc::CDBOdbc() : CDBSql(kDbOdbc) { flavour_ = GetOdbcFlavour(); }

CDBOdbc::~CDBOdbc() { Close(); }

std::string CDBOdbc::TablePrefix() {
  std::string conn, prefix;
  int flavour;
  GetOdbcParams(conn, prefix, flavour);
  return prefix;
}

bool CDBOdbc::TestConnection(std::string& why) {
  why.clear();
  std::string conn, prefix;
  int flavour;
  GetOdbcParams(conn, prefix, flavour);
  if (!IsSafeTablePrefix(prefix)) {
    why = "invalid table prefix";
    return false;
  }
  // The test makes its own environment and connection, so neither the shared environment nor an
  // open handle is touched. lastError, however, is overwritten when it fails.
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool ok = false;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  if (!Ok(rc)) {
    lastError = rc == SQL_INVALID_HANDLE ? "invalid handle" : "";
  } else {
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!Ok(rc)) {
      lastError = Diagnostics(SQL_HANDLE_ENV, env, rc);
      dbc = SQL_NULL_HDBC;
    } else {
      rc = SQLDriverConnect(dbc, nullptr,
                            reinterpret_cast<SQLCHAR*>(const_cast<char*>(conn.c_str())), SQL_NTS,
                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
      if (Ok(rc)) {
        ok = true;
        SQLDisconnect(dbc);
      } else {
        // Read before the handle is freed below, as the diagnostics are lost with it.
        lastError = Diagnostics(SQL_HANDLE_DBC, dbc, rc);
      }
    }
  }
  if (!ok) why = lastError;
  // The connection goes first: an environment that still has connections cannot be freed.
  if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  return ok;
}

bool CDBOdbc::Open(const char*, bool) {
  if (handle) return true;
  std::string conn, prefix;
  GetOdbcParams(conn, prefix, flavour_);
  if (!IsSafeTablePrefix(prefix)) {
    lastError = "invalid table prefix";
    return false;
  }
  SQLHENV env = Environment();
  if (env == SQL_NULL_HENV) {
    lastError = "no ODBC environment";
    return false;
  }
  SQLHDBC dbc = SQL_NULL_HDBC;
  // The connection handle was not made, so the diagnostics have to be read from its parent, the
  // environment.
  if (SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc); !Ok(rc)) {
    lastError = Diagnostics(SQL_HANDLE_ENV, env, rc);
    return false;
  }
  // No window here, so no dialog can come up: the connection text must be complete.
  SQLRETURN rc =
      SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(conn.c_str())),
                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!Ok(rc)) {
    lastError = Diagnostics(SQL_HANDLE_DBC, dbc, rc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return false;
  }
  // Must be set before DetectDbms, which asks the driver through handle and may call Execute.
  handle = dbc;
  DetectDbms();
  return true;
}

void CDBOdbc::DetectDbms() {
  // Reset first, so that an object opened again does not keep the answer for its former server.
  // The other flavours already name their dialect and need no detection.
  dbms_ = kDbmsOther;
  if (flavour_ != kOdbcGeneric) return;
  char name[128] = {0};
  SQLSMALLINT len = 0;
  if (!Ok(SQLGetInfo(static_cast<SQLHDBC>(handle), SQL_DBMS_NAME, name, sizeof name, &len))) return;
  std::string n = name;
  dbsql::LowerAscii(n);
  // The driver's name is matched in lower case and by a part of it: "PostgreSQL" becomes
  // "postgresql", which contains "postgres".
  if (n.find("postgres") != std::string::npos)
    dbms_ = kDbmsPostgres;
  else if (n.find("sqlite") != std::string::npos)
    dbms_ = kDbmsSqlite;
  else if (n.find("mysql") != std::string::npos || n.find("mariadb") != std::string::npos)
    dbms_ = kDbmsMysql;
  // Names are quoted with double quotes and literals only double their quotes here: MySQL-style
  // servers must read them the same way, or a backslash in a value would end its literal.
  if (dbms_ == kDbmsMysql)
    Execute("SET SESSION sql_mode=CONCAT(@@SESSION.sql_mode, ',ANSI_QUOTES,NO_BACKSLASH_ESCAPES')");
}

// The driver's own view of the connection (no round trip); a driver that cannot tell
// counts as alive, and a statement that then fails reports it as before.
bool CDBOdbc::CheckAlive() {
  if (!handle) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  SQLRETURN rc =
      SQLGetConnectAttr(static_cast<SQLHDBC>(handle), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  return !Ok(rc) || dead == SQL_CD_FALSE;
}

void CDBOdbc::Close() {
  if (!handle) return;
  SQLHDBC dbc = static_cast<SQLHDBC>(handle);
  // ODBC frees a connection handle only after it has been disconnected.
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  handle = nullptr;
}

int64_t CDBOdbc::LastInsertId() {
  if (handle) SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(handle), SQL_COMMIT);
  return 0;
}

// Runs one statement. With params: prepared and bound. sink null: Execute (no rows read).
bool CDBOdbc::Run(const char* sql, const DbParams* params, dbsql::ResultSink* sink) {
  SQLHDBC dbc = static_cast<SQLHDBC>(handle);
  // Each call has its own statement handle, so nothing stays prepared from one call to the next.
  StmtGuard st;
  SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st.h);
  if (!Ok(rc)) {
    lastError = Diagnostics(SQL_HANDLE_DBC, dbc, rc);
    st.h = SQL_NULL_HSTMT;
    return false;
  }
  // ODBC's text parameters are not const; the cast only satisfies their type.
  SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql));
  std::vector<SQLLEN> ind;
  std::vector<int64_t> ints;
  std::vector<double> reals;
  if (params) {
    rc = SQLPrepare(st.h, text, SQL_NTS);
    if (!Ok(rc)) {
      lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
      return false;
    }
    size_t n = params->size();
    // SQLBindParameter stores addresses and the driver reads the values at SQLExecute. The vectors
    // therefore get their full size before the first bind; growing them inside the loop would
    // leave earlier binds pointing at freed memory.
    ind.resize(n);
    ints.resize(n);
    reals.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const DbValue& v = (*params)[i];
      SQLUSMALLINT idx = static_cast<SQLUSMALLINT>(i + 1);
      switch (v.kind) {
        case DbValue::kNull:
          ind[i] = SQL_NULL_DATA;
          // The indicator alone says NULL, so there is no buffer. A DbValue does not know its
          // column's type, and VARCHAR stands in for it.
          rc = SQLBindParameter(st.h, idx, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr,
                                0, &ind[i]);
          break;
        case DbValue::kText:
        case DbValue::kBlob: {
          bool blob = v.kind == DbValue::kBlob;
          ind[i] = static_cast<SQLLEN>(v.text.size());
          // The limit counts bytes: a text of 4000 goes as VARCHAR, one of 4001 as LONGVARCHAR,
          // and blobs switch between the binary types at the same point.
          SQLSMALLINT sqlType = blob ? (v.text.size() > 4000 ? SQL_LONGVARBINARY : SQL_VARBINARY)
                                     : (v.text.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR);
          // Drivers may refuse a column size of 0, so an empty value declares 1 while its
          // indicator still says 0 bytes.
          SQLULEN size = v.text.empty() ? 1 : v.text.size();
          rc = SQLBindParameter(st.h, idx, SQL_PARAM_INPUT, blob ? SQL_C_BINARY : SQL_C_CHAR,
                                sqlType, size, 0, const_cast<char*>(v.text.data()),
                                static_cast<SQLLEN>(v.text.size()), &ind[i]);
          break;
        }
        case DbValue::kInt:
          ints[i] = v.integer;
          // For a fixed-size C type the driver needs no length; the indicator only has to differ
          // from SQL_NULL_DATA.
          ind[i] = 0;
          rc = SQLBindParameter(st.h, idx, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                &ints[i], 0, &ind[i]);
          break;
        case DbValue::kReal:
          reals[i] = v.real;
          ind[i] = 0;
          rc = SQLBindParameter(st.h, idx, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                &reals[i], 0, &ind[i]);
          break;
      }
      if (!Ok(rc)) {
        lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
        return false;
      }
    }
    rc = SQLExecute(st.h);
  } else {
    rc = SQLExecDirect(st.h, text, SQL_NTS);
  }
  // An UPDATE or DELETE that touches no row answers SQL_NO_DATA: that is success.
  if (!Ok(rc) && rc != SQL_NO_DATA) {
    lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
    return false;
  }
  // -1 stands for unknown, for a driver that cannot count the rows. SQL_NO_DATA already means that
  // none were touched, so it gives 0 without asking.
  SQLLEN count = -1;
  if (rc == SQL_NO_DATA)
    count = 0;
  else if (!Ok(SQLRowCount(st.h, &count)))
    count = -1;
  changedRows = count;
  if (!sink) return true;

  SQLSMALLINT cols = 0;
  // A statement without result columns is a success with no rows. The sink's column list then
  // stays empty, which the XML callers test before they finish the document.
  if (rc == SQL_NO_DATA || !Ok(SQLNumResultCols(st.h, &cols)) || cols < 1) return true;
  std::vector<std::string> names;
  for (SQLSMALLINT i = 1; i <= cols; ++i) {
    SQLCHAR name[64] = {0};
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (Ok(SQLDescribeCol(st.h, i, name, sizeof name, &len, &type, &size, &digits, &nullable)))
      names.emplace_back(reinterpret_cast<char*>(name));
    else
      names.push_back(std::to_string(i));
  }
  sink->SetColumns(names);
  std::vector<std::string> values(cols);
  for (;;) {
    rc = SQLFetch(st.h);
    if (rc == SQL_NO_DATA) break;
    // SQL_SUCCESS_WITH_INFO passes, so a row that comes with a warning is still used.
    if (!Ok(rc)) {
      // A failure in the middle of a result is a failure, not a shorter result.
      lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
      return false;
    }
    for (SQLSMALLINT i = 1; i <= cols; ++i) {
      std::string& v = values[i - 1];
      v.clear();
      for (;;) {
        char buf[1024];
        SQLLEN got = 0;
        SQLRETURN g = SQLGetData(st.h, i, SQL_C_CHAR, buf, sizeof buf, &got);
        if (g == SQL_NO_DATA) break;  // the whole value was read
        if (!Ok(g)) {
          // A value that cannot be read is a failure, not a shorter value.
          lastError = Diagnostics(SQL_HANDLE_STMT, st.h, g);
          return false;
        }
        // NULL leaves v empty, so in the rows it looks the same as empty text.
        if (got == SQL_NULL_DATA) break;
        // got is the length still unread before this call, and one byte of buf goes to the
        // terminating zero. A value of 2500 bytes reports 2500, 1477 and 454, and pieces of 1023,
        // 1023 and 454 are appended. The first two calls answer SQL_SUCCESS_WITH_INFO and the loop
        // goes on; the last answers SQL_SUCCESS and ends it. SQL_NO_TOTAL means that the driver
        // does not know the length but has filled the buffer.
        size_t piece = (got == SQL_NO_TOTAL || got >= static_cast<SQLLEN>(sizeof buf))
                           ? sizeof buf - 1
                           : static_cast<size_t>(got);
        v.append(buf, piece);
        if (g == SQL_SUCCESS) break;
      }
    }
    sink->AddRow(values);
  }
  return true;
}

bool CDBOdbc::Execute(const char* sql) {
  if (!handle || !sql) return false;
  return Run(sql, nullptr, nullptr);
}

bool CDBOdbc::Query(const char* sql, DbRowList& rows) {
  rows.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql, nullptr, &sink);
}

bool CDBOdbc::QueryToXml(const char* sql, std::string& out) {
  out.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(nullptr, &out);
  bool ok = Run(sql, nullptr, &sink);
  // XML is finished only if the statement had result columns; otherwise the call succeeds without
  // finishing a document.
  if (ok && !sink.Columns().empty()) sink.FinishXml();
  return ok;
}

bool CDBOdbc::ExecuteParams(const std::string& sql, const DbParams& params) {
  if (!handle) return false;
  // A statement that is refused here does not reach the driver.
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  return Run(sql.c_str(), &params, nullptr);
}

bool CDBOdbc::QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) {
  rows.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql.c_str(), &params, &sink);
}

bool CDBOdbc::QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) {
  out.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(nullptr, &out);
  bool ok = Run(sql.c_str(), &params, &sink);
  if (ok && !sink.Columns().empty()) sink.FinishXml();
  return ok;
}

// Sends nothing and leaves autocommit as it is. To group statements into one transaction, use
// BeginWrite and EndWrite.
bool CDBOdbc::Begin() { return true; }

bool CDBOdbc::Commit() {
  if (handle) SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(handle), SQL_COMMIT);
  return true;
}

bool CDBOdbc::Rollback() {
  if (!handle) return false;
  return Ok(SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(handle), SQL_ROLLBACK));
}

// With autocommit off, the statements that follow belong to one transaction. Each successful call
// needs its EndWrite, because Commit and Rollback end the transaction but do not switch autocommit
// on again.
bool CDBOdbc::BeginWrite() {
  if (!handle) return false;
  SQLRETURN rc = SQLSetConnectAttr(static_cast<SQLHDBC>(handle), SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!Ok(rc)) lastError = Diagnostics(SQL_HANDLE_DBC, handle, rc);
  return Ok(rc);
}

bool CDBOdbc::EndWrite(bool commit) {
  if (!handle) return false;
  SQLHDBC dbc = static_cast<SQLHDBC>(handle);
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
  const bool ended = Ok(rc);
  // Taken before the rollback below, which would replace the connection's diagnostics.
  if (!ended) lastError = Diagnostics(SQL_HANDLE_DBC, handle, rc);
  // Switching autocommit on commits a transaction that is still open. After a failed commit the
  // rollback must therefore come first, or writes reported as failed could still become permanent.
  if (!ended) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  return ended;
}

void CDBOdbc::QuoteName(std::string& out, const char* name) {
  out = std::string("\"") + (name ? name : "") + "\"";
}

void CDBOdbc::QuoteText(std::string& out, const char* value, bool lower) {
  // Handled apart because %Q prints the bare word NULL for a null pointer, while callers expect a
  // text literal.
  if (!value) {
    out = "''";
    return;
  }
  // Text goes as UTF-8, as the connection's character set is.
  char* q = sqlite3_mprintf("%Q", value);
  // %Q adds the surrounding quotes and doubles those inside: it's becomes 'it''s'.
  out = q ? q : "''";
  // Memory from sqlite3_mprintf has to go back through sqlite3_free, which accepts null.
  sqlite3_free(q);
  // GBase reads a backslash in a literal as an escape: double it, or it could end the literal.
  if (flavour_ == kOdbcGbase) out = dbsql::ReplaceAll(out, "\\", "\\\\");
  if (lower) dbsql::LowerAscii(out);
}

void CDBOdbc::DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b, bool bUnix) {
  // DM8 takes the unit as a first argument, DATEDIFF(DAY, a,b); the other flavours get the two
  // operands alone.
  out = std::string("DATEDIFF(") + (flavour_ == kOdbcDm8 ? "DAY, " : "") +
        dbsql::MysqlDateOperand(a, aUnix) + "," + dbsql::MysqlDateOperand(b, bUnix) + ")";
}

void CDBOdbc::DateExpr(std::string& out, const char* x, bool unixSeconds) {
  out = std::string(unixSeconds ? "FROM_UNIXTIME(" : "DATE_FORMAT(") +
        (IsNow(x) ? "NOW()" : (x ? x : "")) + ",'%Y-%m-%d')";
}

void CDBOdbc::UnixTimeExpr(std::string& out, const char* x) {
  out = std::string("UNIX_TIMESTAMP(") + (IsNow(x) ? "NOW()" : (x ? x : "")) + ")";
}

void CDBOdbc::DatabaseName(std::string& out, const std::string&, int) {
  std::string conn, prefix;
  int flavour;
  GetOdbcParams(conn, prefix, flavour);
  // Keywords of a connection text may be in upper or lower case, so the search runs on a lowered
  // copy. The name that is returned is lowered with it.
  dbsql::LowerAscii(conn);
  size_t at = conn.find("database=");
  if (at == std::string::npos) {
    out = conn;
    return;
  }
  // 9 is the length of "database=". From "driver=x;database=mail;uid=u" this leaves "mail;uid=u",
  // and the cut at the semicolon gives "mail".
  out = conn.substr(at + 9);
  size_t end = out.find(';');
  if (end != std::string::npos) out.resize(end);
}

void CDBOdbc::TableName(std::string& out, int tableId, bool quoted) {
  ServerTableName(out, tableId, quoted, '"');
}

// In some databases, PostgreSQL and SQLite among them, an index name must be unique in the whole
// schema and not just in its table. Where the server table's name ends in an underscore and a
// suffix is set, the suffix is added to the index name too: "idx" with suffix "7" becomes "idx_7".
// Other tables keep the plain name.
std::string CDBOdbc::SchemaIndexName(const IndexDef& def) {
  std::string name = def.name ? def.name : "";
  const TableInfo* info = LookupTable(def.tableId);
  std::string stem = info ? info->serverTable : "";
  if (!stem.empty() && stem.back() == '_' && !tableSuffix.empty()) name += "_" + tableSuffix;
  return name;
}

// Generic drivers: the ODBC catalogue functions (0 tables, 1 columns, 2 indexes).
bool CDBOdbc::CatalogHasRow(int what, const char* table, const char* item) {
  if (!handle) return false;
  StmtGuard st;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(handle), &st.h))) {
    st.h = SQL_NULL_HSTMT;
    return false;
  }
  SQLCHAR* t = reinterpret_cast<SQLCHAR*>(const_cast<char*>(table ? table : ""));
  SQLRETURN rc;
  if (what == 0)
    rc = SQLTables(st.h, nullptr, 0, nullptr, 0, t, SQL_NTS, nullptr, 0);
  else
    rc = SQLStatistics(st.h, nullptr, 0, nullptr, 0, t, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
  if (!Ok(rc)) {
    lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
    return false;
  }
  // Column 3 is TABLE_NAME in SQLTables; column 6 INDEX_NAME in SQLStatistics.
  SQLUSMALLINT col = what == 0 ? 3 : 6;
  while (Ok(SQLFetch(st.h))) {
    char buf[256] = {0};
    SQLLEN got = 0;
    // SQLStatistics can also return a row about the table itself, whose index name is NULL; such
    // rows are passed over.
    if (!Ok(SQLGetData(st.h, col, SQL_C_CHAR, buf, sizeof buf, &got)) || got == SQL_NULL_DATA)
      continue;
    // SQLTables takes the name as a pattern in which an underscore matches one arbitrary
    // character, so mail_1 also finds mailx1. The exact comparison removes such rows. Index names
    // are compared without regard to case, as servers may fold them.
    if (what == 0 ? std::string(buf) == (table ? table : "")
                  : dbsql::IEquals(buf, item ? item : ""))
      return true;
  }
  return false;
}

bool CDBOdbc::DatabaseExists(const char* name) {
  DbRowList rows;
  if (flavour_ == kOdbcDm8) {
    if (!Query("SELECT name FROM v$database", rows) || rows.empty()) return false;
    // The query selects a single column, so the row's first entry is the name, however the driver
    // spells the column's title.
    return !rows[0].empty() && dbsql::IEquals(rows[0].begin()->second, name ? name : "");
  }
  if (flavour_ == kOdbcGbase)
    return QueryParams("SHOW DATABASES LIKE ?", {DbValue::Text(name ? name : "")}, rows) &&
           !rows.empty();
  return false;
}

// No database is created through this back end, so the one that the connection text leads to has
// to exist already.
bool CDBOdbc::CreateDatabase(const char*) { return false; }

bool CDBOdbc::TableExists(const char* name) {
  DbRowList rows;
  if (flavour_ == kOdbcDm8)
    return QueryParams("SELECT * FROM all_tables WHERE table_name=?",
                       {DbValue::Text(name ? name : "")}, rows) &&
           !rows.empty();
  if (flavour_ == kOdbcGbase)
    return QueryParams("SHOW TABLES LIKE ?", {DbValue::Text(name ? name : "")}, rows) &&
           !rows.empty();
  return CatalogHasRow(0, name, nullptr);
}

// Turns a column text in SQLite's dialect into the server's. For PostgreSQL the whole phrase is
// replaced, because SERIAL is itself the type and brings its own counter; a text that differs from
// the phrase stays unchanged. SQLite takes the text as it is, and the remaining servers get
// MySQL's spelling, AUTO_INCREMENT.
std::string CDBOdbc::ColumnType(const char* sqliteType) const {
  std::string t = sqliteType ? sqliteType : "";
  if (flavour_ == kOdbcDm8) return dbsql::ReplaceAll(t, "AUTOINCREMENT", "IDENTITY(1,1)");
  if (flavour_ == kOdbcGeneric && dbms_ == kDbmsPostgres)
    return dbsql::ReplaceAll(t, "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT",
                             "SERIAL NOT NULL PRIMARY KEY");
  if (flavour_ == kOdbcGeneric && dbms_ == kDbmsSqlite) return t;
  return dbsql::ReplaceAll(t, "AUTOINCREMENT", "AUTO_INCREMENT");
}

bool CDBOdbc::CreateTable(const char* name, const TableDef& def) {
  std::string sql = dbsql::CreateTableStatement(
      *this, name, def, [this](const char* type) { return ColumnType(type); });
  if (flavour_ == kOdbcGbase) sql += " DEFAULT CHARSET=utf8";
  return Execute(sql);
}

bool CDBOdbc::AddMissingColumns(const char* name, const TableDef& def) {
  std::vector<std::string> have;
  if (flavour_ == kOdbcDm8 || flavour_ == kOdbcGbase) {
    DbRowList rows;
    bool ok;
    if (flavour_ == kOdbcDm8) {
      ok = QueryParams("SELECT column_name FROM all_tab_columns WHERE table_name=?",
                       {DbValue::Text(name ? name : "")}, rows);
    } else {
      std::string q;
      QuoteName(q, name);
      ok = Query("SHOW COLUMNS FROM " + q, rows);
    }
    // No columns means that the table was not found. Going on would treat all columns of def as
    // missing.
    if (!ok || rows.empty()) return false;
    for (const DbRow& r : rows) {
      if (flavour_ == kOdbcDm8) {
        // The single selected column is taken by position, so the case in which DM8 returns its
        // title does not matter.
        if (!r.empty()) have.push_back(r.begin()->second);
      } else {
        auto it = r.find("Field");
        if (it != r.end()) have.push_back(it->second);
      }
    }
  } else {
    // Generic drivers: SQLColumns.
    if (!handle) return false;
    StmtGuard st;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(handle), &st.h))) {
      st.h = SQL_NULL_HSTMT;
      return false;
    }
    SQLRETURN rc = SQLColumns(st.h, nullptr, 0, nullptr, 0,
                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(name ? name : "")),
                              SQL_NTS, nullptr, 0);
    if (!Ok(rc)) {
      lastError = Diagnostics(SQL_HANDLE_STMT, st.h, rc);
      return false;
    }
    while (Ok(SQLFetch(st.h))) {
      char tbuf[256] = {0}, cbuf[256] = {0};
      SQLLEN got = 0;
      // SQLColumns also treats the name as a pattern, hence the exact comparison. Column 3
      // (TABLE_NAME) is read before column 4 (COLUMN_NAME), because many drivers give out the
      // columns of a row only in ascending order.
      if (!Ok(SQLGetData(st.h, 3, SQL_C_CHAR, tbuf, sizeof tbuf, &got)) ||
          std::string(tbuf) != (name ? name : ""))
        continue;
      if (Ok(SQLGetData(st.h, 4, SQL_C_CHAR, cbuf, sizeof cbuf, &got)) && got != SQL_NULL_DATA)
        have.emplace_back(cbuf);
    }
    if (have.empty()) return false;
  }
  dbsql::AddColumnsNotIn(*this, name, def, have,
                         [this](const char* type) { return ColumnType(type); });
  return true;
}

bool CDBOdbc::IndexExists(const char* table, const char* index) {
  DbRowList rows;
  if (flavour_ == kOdbcDm8)
    return QueryParams("SELECT * FROM user_indexes WHERE table_name=? AND index_name=?",
                       {DbValue::Text(table ? table : ""), DbValue::Text(index ? index : "")},
                       rows) &&
           !rows.empty();
  if (flavour_ == kOdbcGbase) {
    std::string q;
    QuoteName(q, table);
    return QueryParams("SHOW INDEX FROM " + q + "WHERE Key_name=?",
                       {DbValue::Text(index ? index : "")}, rows) &&
           !rows.empty();
  }
  // 2 selects the index search; the table name limits it to that table's indexes.
  return CatalogHasRow(2, table, index);
}

bool CDBOdbc::CreateIndex(const char* table, const char* index, const IndexDef& def) {
  std::string q;
  QuoteName(q, index);
  // Only the value 1 asks for a unique index; other values give a plain one.
  std::string sql =
      std::string(def.unique == 1 ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + q + " ON ";
  QuoteName(q, table);
  sql += q + " " + dbsql::IndexColumnList(*this, def);
  return Execute(sql);
}
