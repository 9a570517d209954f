/*
 * Runs SQL on a MariaDB or MySQL server through the client library. Plain statements go through
 * Execute or RunText and statements with values through RunPrepared; rows reach the caller by way
 * of a ResultSink that fills a row list or XML text. Open must succeed before statements can run,
 * and Close ends the connection together with the prepared statements kept on it. The other
 * methods build SQL fragments and schema statements in this server's dialect and send them by the
 * same paths. The handle, error text, row count and insert id are shared by these calls without a
 * lock, so calls on one object must not overlap.
 */
#include "maildata/DBMysql.h"

#include <mysql.h>

#include <cstring>
#include <memory>

#include "maildata/DBSqlCommon.h"
#include "maildata/Schema.h"

namespace {

// The quotes are part of the comparison: the literal 'now' stands for the current time, while a
// column called now does not.
bool IsNow(const char* x) { return x && dbsql::IEquals(x, "'now'"); }

// Options shared by Open and TestConnection: TLS always, the server verified against the
// configured CA file when one is given, and every wait for the server bounded, so that a
// server that stopped answering fails the call instead of holding its caller.
void SetTlsOptions(MYSQL* m, const DbServerParams& p) {
  my_bool on = 1;
  mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
  if (!p.cafile.empty()) {
    mysql_options(m, MYSQL_OPT_SSL_CA, p.cafile.c_str());
    mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
  }
  // In seconds, held in the unsigned int that these three options expect.
  unsigned int timeout = 10;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
  mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
}

// Gives number and text in one string, such as "1045:Access denied". Errors raised in RunPrepared
// itself use the number 0 in the same form.
std::string ErrorText(unsigned int no, const char* msg) {
  return std::to_string(no) + ":" + (msg ? msg : "");
}

// Drains any further results so the connection is ready for the next statement.
void DrainResults(MYSQL* m) {
  // 0 means that another result is waiting; -1 (no more) and a positive error code both end the
  // loop. A result left unread would make the next statement fail as out of sync.
  while (mysql_next_result(m) == 0) {
    MYSQL_RES* r = mysql_store_result(m);
    if (r) mysql_free_result(r);
  }
}

}  // namespace

CDBMysql::CDBMysql() : CDBSql(kDbMysql) {}

CDBMysql::~CDBMysql() { Close(); }

// Call it before anything else uses the handle, since the library keeps just the latest error.
void CDBMysql::SetError() { lastError = ErrorText(mysql_errno(handle), mysql_error(handle)); }

std::string CDBMysql::TablePrefix() { return GetMysqlParams().tblprefix; }

bool CDBMysql::TestConnection(std::string& why) {
  why.clear();
  DbServerParams p = GetMysqlParams();
  if (!IsSafeTablePrefix(p.tblprefix)) {
    why = "invalid table prefix";
    return false;
  }
  // The test has a connection of its own, so an open handle stays as it is and the reason goes to
  // why instead of lastError.
  MYSQL* m = mysql_init(nullptr);
  if (!m) {
    why = "mysql_init failed";
    return false;
  }
  SetTlsOptions(m, p);
  bool ok = mysql_real_connect(m, p.host.c_str(), p.username.c_str(), p.password.c_str(),
                               p.database.empty() ? nullptr : p.database.c_str(),
                               static_cast<unsigned int>(p.port), nullptr, 0) != nullptr;
  // The error text belongs to m, so it is copied before mysql_close frees it.
  if (!ok) why = ErrorText(mysql_errno(m), mysql_error(m));
  mysql_close(m);
  return ok;
}

// Both arguments are ignored: the server settings name the database. A second call on an open
// object succeeds without connecting again, so changed settings take effect only after Close.
bool CDBMysql::Open(const char*, bool) {
  if (handle) return true;
  DbServerParams p = GetMysqlParams();
  // The prefix becomes part of every table name: refuse anything but a plain identifier.
  if (!IsSafeTablePrefix(p.tblprefix)) {
    lastError = "invalid table prefix";
    return false;
  }
  MYSQL* m = mysql_init(nullptr);
  if (!m) {
    lastError = "mysql_init failed";
    return false;
  }
  my_bool on = 1;
  // Options count only when set between mysql_init and mysql_real_connect. The character set is
  // given as an option, not as a SET NAMES statement, so that the library applies it again when it
  // reconnects by itself.
  mysql_options(m, MYSQL_OPT_RECONNECT, &on);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  SetTlsOptions(m, p);
  // One statement per call (no CLIENT_MULTI_STATEMENTS); affected rows count matched rows,
  // as in the other back ends.
  if (!mysql_real_connect(m, p.host.c_str(), p.username.c_str(), p.password.c_str(),
                          p.database.empty() ? nullptr : p.database.c_str(),
                          static_cast<unsigned int>(p.port), nullptr, CLIENT_FOUND_ROWS)) {
    lastError = ErrorText(mysql_errno(m), mysql_error(m));
    mysql_close(m);
    return false;
  }
  // Stored only once the connection stands, so IsOpen does not report a failed attempt as open.
  handle = m;
  return true;
}

void CDBMysql::ClearStatementCache() {
  for (auto& [text, st] : cache_) mysql_stmt_close(st);
  cache_.clear();
}

void CDBMysql::Close() {
  if (!handle) return;
  // The statements belong to the connection and are closed while it still exists.
  ClearStatementCache();
  mysql_close(handle);
  handle = nullptr;
  insertId_ = 0;
}

// One round trip; with automatic reconnection a lost connection is made again here.
bool CDBMysql::CheckAlive() { return handle && mysql_ping(handle) == 0; }

int64_t CDBMysql::LastInsertId() { return handle ? insertId_ : 0; }

bool CDBMysql::Execute(const char* sql) {
  if (!handle || !sql) return false;
  if (mysql_real_query(handle, sql, strlen(sql)) != 0) {
    SetError();
    return false;
  }
  my_ulonglong affected = mysql_affected_rows(handle);
  // All bits set is the library's value for an error or for a statement whose rows have not been
  // stored yet; it is kept as -1, meaning unknown.
  changedRows = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<int64_t>(affected);
  // Read before the results are drained, because moving to a further result replaces the values on
  // the handle. 0 means that no id was generated and keeps the earlier one: an INSERT that gave 17
  // followed by a DELETE leaves 17.
  if (my_ulonglong id = mysql_insert_id(handle)) insertId_ = static_cast<int64_t>(id);
  MYSQL_RES* r = mysql_store_result(handle);
  if (r) mysql_free_result(r);
  DrainResults(handle);
  return true;
}

// The callers have already checked handle and sql for null.
bool CDBMysql::RunText(const char* sql, dbsql::ResultSink& sink, bool xml) {
  if (mysql_real_query(handle, sql, strlen(sql)) != 0) {
    SetError();
    return false;
  }
  MYSQL_RES* r = mysql_store_result(handle);
  if (!r) {
    // No result here means that the statement yields no rows or that storing them failed; both
    // count as a failed query.
    DrainResults(handle);
    return false;
  }
  unsigned int cols = mysql_num_fields(r);
  std::vector<std::string> names;
  while (MYSQL_FIELD* f = mysql_fetch_field(r))
    names.push_back(f->name ? f->name : std::to_string(names.size()));
  sink.SetColumns(names);
  // The whole result is already stored on the client, so its row count is known before the first
  // row is read. For 9 rows of 4 columns the arguments are 9 and 10 * 4 * 64 = 2560.
  if (xml)
    sink.StartXml(static_cast<unsigned long>(mysql_num_rows(r)),
                  (mysql_num_rows(r) + 1) * cols * 64);
  std::vector<std::string> values(cols);
  while (MYSQL_ROW row = mysql_fetch_row(r)) {
    // The lengths come from the library, not from strlen, because a value may hold zero bytes. SQL
    // NULL arrives as a null pointer and becomes empty text, so the sink cannot tell the two
    // apart.
    unsigned long* len = mysql_fetch_lengths(r);
    for (unsigned int i = 0; i < cols; ++i)
      values[i].assign(row[i] ? row[i] : "", row[i] && len ? len[i] : 0);
    sink.AddRow(values);
  }
  mysql_free_result(r);
  DrainResults(handle);
  return true;
}

bool CDBMysql::Query(const char* sql, DbRowList& rows) {
  rows.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return RunText(sql, sink, false);
}

bool CDBMysql::QueryToXml(const char* sql, std::string& out) {
  out.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(nullptr, &out);
  if (!RunText(sql, sink, true)) {
    out.clear();
    return false;
  }
  return true;
}

// One prepared statement with bound values; sink null = no result expected.
bool CDBMysql::RunPrepared(const std::string& sql, const DbParams& params,
                           dbsql::ResultSink* sink) {
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  // Statements without rows (the writes) are kept prepared on this connection; a reconnect
  // (a new thread id) forgets them, and one that fails is dropped.
  MYSQL_STMT* st = nullptr;
  bool cached = false;
  if (!sink) {
    if (cacheThread_ != mysql_thread_id(handle)) {
      ClearStatementCache();
      cacheThread_ = mysql_thread_id(handle);
    }
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
      st = it->second;
      cached = true;
    }
  }
  if (!st) st = mysql_stmt_init(handle);
  if (!st) {
    SetError();
    return false;
  }
  bool keep = false;
  // Settles the statement's fate on each return below. With keep set it stays open, and a new one
  // enters the map; otherwise a cached one is erased before it is closed, so the map holds no
  // closed pointer. Being declared ahead of metaGuard, it is destroyed after it, so the metadata
  // is freed before the statement is closed.
  struct Release {
    CDBMysql& self;
    MYSQL_STMT* st;
    const std::string& sql;
    bool& cached;
    bool& keep;
    ~Release() {
      if (keep) {
        if (!cached) self.cache_.emplace(sql, st);
        return;
      }
      if (cached) self.cache_.erase(sql);
      mysql_stmt_close(st);
    }
  } release{*this, st, sql, cached, keep};
  // Copies the statement's error while st is still open; Release closes it only afterwards.
  auto fail = [&]() {
    lastError = ErrorText(mysql_stmt_errno(st), mysql_stmt_error(st));
    return false;
  };
  if (!cached && mysql_stmt_prepare(st, sql.data(), sql.size()) != 0) return fail();
  // The library reads one bind entry per placeholder it counted, so a shorter params list would be
  // read past its end.
  if (mysql_stmt_param_count(st) != params.size()) {
    lastError = "0:placeholder count does not match the values given";
    return false;
  }
  // The binds keep addresses into these vectors until the statement has executed. They get their
  // full size here, because growing them later would move the elements.
  std::vector<MYSQL_BIND> binds(params.size());
  std::vector<unsigned long> lengths(params.size());
  std::vector<int64_t> ints(params.size());
  std::vector<double> reals(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const DbValue& v = params[i];
    MYSQL_BIND& b = binds[i];
    memset(&b, 0, sizeof b);
    switch (v.kind) {
      case DbValue::kNull: b.buffer_type = MYSQL_TYPE_NULL; break;
      case DbValue::kText:
      case DbValue::kBlob:
        b.buffer_type = v.kind == DbValue::kText ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
        // The library only reads an input buffer, so dropping const does no harm. The explicit
        // length lets zero bytes inside the value through.
        b.buffer = const_cast<char*>(v.text.data());
        lengths[i] = static_cast<unsigned long>(v.text.size());
        b.buffer_length = lengths[i];
        b.length = &lengths[i];
        break;
      case DbValue::kInt:
        ints[i] = v.integer;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
        b.is_unsigned = 0;  // signed values stay signed
        break;
      case DbValue::kReal:
        reals[i] = v.real;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &reals[i];
        break;
    }
  }
  if (!binds.empty() && mysql_stmt_bind_param(st, binds.data())) return fail();
  if (mysql_stmt_execute(st) != 0) return fail();
  my_ulonglong affected = mysql_stmt_affected_rows(st);
  changedRows = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<int64_t>(affected);
  if (my_ulonglong id = mysql_stmt_insert_id(st)) insertId_ = static_cast<int64_t>(id);
  if (!sink) {
    // There is no eviction. Once kMaxCached (32) texts are held, a new one still runs but is
    // closed afterwards and prepared again next time, while those already held stay.
    keep = cached || cache_.size() < kMaxCached;
    return true;
  }

  MYSQL_RES* meta = mysql_stmt_result_metadata(st);
  if (!meta) {
    lastError = "0:statement gives no rows";
    return false;
  }
  std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> metaGuard(meta, mysql_free_result);
  unsigned int cols = mysql_num_fields(meta);
  MYSQL_FIELD* fields = mysql_fetch_fields(meta);
  std::vector<std::string> names;
  for (unsigned int i = 0; i < cols; ++i)
    names.push_back(fields[i].name ? fields[i].name : std::to_string(i));
  sink->SetColumns(names);

  // Bytes of a column that arrive with the row itself; longer values need a second fetch.
  const unsigned long kChunk = 256;
  std::vector<std::string> bufs(cols, std::string(kChunk, '\0'));
  std::vector<MYSQL_BIND> res(cols);
  std::vector<unsigned long> rlen(cols);
  std::vector<my_bool> rnull(cols), rerr(cols);
  for (unsigned int i = 0; i < cols; ++i) {
    memset(&res[i], 0, sizeof res[i]);
    // Binding as a string makes the library convert numbers and dates, so the sink gets text
    // whatever the column's type is.
    res[i].buffer_type = MYSQL_TYPE_STRING;
    res[i].buffer = bufs[i].data();
    res[i].buffer_length = kChunk;
    res[i].length = &rlen[i];
    res[i].is_null = &rnull[i];
    res[i].error = &rerr[i];
  }
  if (cols && mysql_stmt_bind_result(st, res.data())) return fail();
  std::vector<std::string> values(cols);
  for (;;) {
    int rc = mysql_stmt_fetch(st);
    if (rc == MYSQL_NO_DATA) break;
    // 1 is the error code. A truncated row has a code of its own and goes on to the length test
    // below, which fetches the long values.
    if (rc == 1) return fail();
    for (unsigned int i = 0; i < cols; ++i) {
      if (rnull[i]) {
        values[i].clear();
        continue;
      }
      // rlen holds the full length even when the buffer took less. 256 bytes just fit, as no
      // terminating zero is needed; for a value of 300 the column is fetched again from offset 0
      // into a string of 300.
      if (rlen[i] <= kChunk) {
        values[i].assign(bufs[i].data(), rlen[i]);
        continue;
      }
      // Longer than the bound buffer: fetch the whole value of this column.
      std::string whole(rlen[i], '\0');
      MYSQL_BIND b;
      memset(&b, 0, sizeof b);
      unsigned long got = 0;
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = whole.data();
      b.buffer_length = rlen[i];
      b.length = &got;
      if (mysql_stmt_fetch_column(st, &b, i, 0) != 0) return fail();
      values[i] = std::move(whole);
    }
    sink->AddRow(values);
  }
  return true;
}

bool CDBMysql::ExecuteParams(const std::string& sql, const DbParams& params) {
  if (!handle) return false;
  return RunPrepared(sql, params, nullptr);
}

bool CDBMysql::QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) {
  rows.clear();
  if (!handle) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return RunPrepared(sql, params, &sink);
}

bool CDBMysql::QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) {
  out.clear();
  if (!handle) return false;
  dbsql::ResultSink sink(nullptr, &out);
  bool ok = RunPrepared(sql, params, &sink);
  if (!ok) {
    // A fetch can fail after rows were already passed to the sink, so whatever reached out is
    // discarded.
    out.clear();
    return false;
  }
  sink.FinishXml();
  return true;
}

// The three transaction calls are plain statements, so a failure is reported in lastError by
// Execute.
bool CDBMysql::Begin() { return Execute("BEGIN"); }
bool CDBMysql::Commit() { return Execute("COMMIT"); }
bool CDBMysql::Rollback() { return Execute("ROLLBACK"); }

void CDBMysql::QuoteName(std::string& out, const char* name) {
  out = std::string("`") + (name ? name : "") + "`";
}

void CDBMysql::QuoteText(std::string& out, const char* value, bool lower) {
  if (!value || !*value) {
    out = "''";
    return;
  }
  std::string v = value;
  // Done before the form of the literal is chosen: once the text is written as hexadecimal, its
  // letters can no longer be found and lowered.
  if (lower) dbsql::LowerAscii(v);
  // A backslash means one thing under the server's default sql_mode and another under
  // NO_BACKSLASH_ESCAPES; a text holding one goes as hexadecimal, read alike in every mode.
  // Any other text is quoted with its quotes doubled, which every mode reads the same way.
  // The connection character set is always utf8mb4.
  if (v.find('\\') != std::string::npos) {
    static const char* hex = "0123456789ABCDEF";
    // A text of a, backslash, b becomes _utf8mb4 X'615C62'. The prefix tells the server to read
    // the bytes as text, since a bare X'' literal is a binary string.
    out = "_utf8mb4 X'";
    for (char c : v) {
      const auto u = static_cast<unsigned char>(c);
      out += hex[u >> 4];
      out += hex[u & 15];
    }
    out += "'";
    return;
  }
  out = "'";
  for (char c : v) {
    // it's becomes 'it''s'.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += "'";
}

// The server subtracts b from a in whole days: the 10th against the 7th of one month gives 3, and
// the other way round -3.
void CDBMysql::DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                            bool bUnix) {
  out = "DATEDIFF(" + dbsql::MysqlDateOperand(a, aUnix) + "," + dbsql::MysqlDateOperand(b, bUnix) +
        ")";
}

// A column x of Unix seconds gives FROM_UNIXTIME(x,'%Y-%m-%d') and a date column gives
// DATE_FORMAT(x,'%Y-%m-%d'). Both yield year-month-day text, so their results can be compared with
// each other.
void CDBMysql::DateExpr(std::string& out, const char* x, bool unixSeconds) {
  out = std::string(unixSeconds ? "FROM_UNIXTIME(" : "DATE_FORMAT(") +
        (IsNow(x) ? "NOW()" : (x ? x : "")) + ",'%Y-%m-%d')";
}

// x goes into the SQL unquoted, as a column name or expression; the literal 'now' turns into
// NOW().
void CDBMysql::UnixTimeExpr(std::string& out, const char* x) {
  out = std::string("UNIX_TIMESTAMP(") + (IsNow(x) ? "NOW()" : (x ? x : "")) + ")";
}

void CDBMysql::DatabaseName(std::string& out, const std::string&, int) {
  out = GetMysqlParams().database;
}

void CDBMysql::TableName(std::string& out, int tableId, bool quoted) {
  ServerTableName(out, tableId, quoted, '`');
}

bool CDBMysql::DatabaseExists(const char* name) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(*this,
                       "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=?",
                       {DbValue::Text(name ? name : "")});
}

bool CDBMysql::CreateDatabase(const char* name) {
  std::string q;
  QuoteName(q, name);
  return Execute("CREATE DATABASE " + q +
                 " DEFAULT CHARACTER SET utf8mb4 DEFAULT COLLATE utf8mb4_unicode_ci");
}

// DATABASE() limits the search to the connection's current database, so a table of the same name
// elsewhere on the server does not count.
bool CDBMysql::TableExists(const char* name) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(*this,
                       "SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                       "TABLE_SCHEMA=DATABASE() AND TABLE_NAME=?",
                       {DbValue::Text(name ? name : "")});
}

// The schema's column texts are in SQLite's dialect: "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"
// only needs its last word changed to AUTO_INCREMENT.
std::string CDBMysql::ColumnType(const char* sqliteType) const {
  return dbsql::ReplaceAll(sqliteType ? sqliteType : "", "AUTOINCREMENT", "AUTO_INCREMENT");
}

bool CDBMysql::CreateTable(const char* name, const TableDef& def) {
  std::string sql = dbsql::CreateTableStatement(
      *this, name, def, [this](const char* type) { return ColumnType(type); });
  // A utf8mb4 character can take 4 bytes, so an indexed column of 255 characters needs 1020.
  // InnoDB's DYNAMIC row format allows such long index keys, where the older formats stop at 767
  // bytes.
  sql += " DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci ROW_FORMAT=DYNAMIC";
  return Execute(sql);
}

bool CDBMysql::AddMissingColumns(const char* name, const TableDef& def) {
  std::string table;
  QuoteName(table, name);
  DbRowList rows;
  // An empty list is a failure as well. Going on with it would treat all columns of def as
  // missing.
  if (!Query("SHOW COLUMNS FROM " + table, rows) || rows.empty()) return false;
  dbsql::AddColumnsNotIn(*this, name, def, dbsql::ColumnValues(rows, "Field"),
                         [this](const char* type) { return ColumnType(type); });
  return true;
}

bool CDBMysql::IndexExists(const char* table, const char* index) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(
      *this,
      "SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
      "AND TABLE_NAME=? AND INDEX_NAME=?",
      {DbValue::Text(table ? table : ""), DbValue::Text(index ? index : "")});
}

bool CDBMysql::CreateIndex(const char* table, const char* index, const IndexDef& def) {
  std::string q;
  QuoteName(q, index);
  std::string sql =
      std::string(def.unique == 1 ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + q + " ON ";
  QuoteName(q, table);
  sql += q + " (";
  // The column list ends at the first entry without a name, or after ten.
  for (int i = 0; i < 10 && def.columns[i].name && def.columns[i].name[0]; ++i) {
    QuoteName(q, def.columns[i].name);
    if (i) sql += ",";
    sql += q;
    const char* order = def.columns[i].order;
    // An order text that starts with a digit is a prefix length: "100" on column subject gives
    // `subject` (100). Other order texts are left out of the statement.
    if (order && order[0] >= '0' && order[0] <= '9') sql += std::string(" (") + order + ")";
  }
  sql += ")";
  return Execute(sql);
}
