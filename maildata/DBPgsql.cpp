/*
 * Speaks to a PostgreSQL server through libpq over one connection, which Open makes and Close
 * ends. Plain SQL goes out through Exec, SQL with bound values through RunPrepared, and both
 * collect their answer in Await, which can close the connection itself; code that runs after a
 * statement therefore has to look at the handle again. Run turns parameters into libpq arrays and
 * feeds result rows to a sink that fills either a row list or XML. The rest builds PostgreSQL's
 * own wording for names, dates, tables and indexes and runs it through these same paths.
 */
#include "maildata/DBPgsql.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "maildata/DBSqlCommon.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace {

// The quotes are part of the match: the SQL literal 'now' in any case counts, while a column
// called now does not.
bool IsNow(const char* x) { return x && dbsql::IEquals(x, "'now'"); }

// PostgreSQL's fixed type number for bytea. Run sets it for blobs only; other parameters send type
// 0, which lets the server infer the type from the statement.
const Oid kByteaOid = 17;

// libpq's quoted value form: single quotes, a backslash before ' and \.
std::string ConnValue(const std::string& v) {
  // Example: it's becomes 'it\'s'. Quoting also lets a value be empty or hold spaces without
  // running into the next keyword.
  std::string out = "'";
  for (char c : v) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

using ResultPtr = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// The longest a statement waits for the server to send anything: libpq itself would wait
// without end on a server that stopped answering (one stalled, or whose host is gone).
constexpr int kServerSilenceMs = 10000;

}  // namespace

CDBPgsql::CDBPgsql() : CDBSql(kDbPgsql) {}

CDBPgsql::~CDBPgsql() { Close(); }

// With no database configured it connects to template1, which a PostgreSQL server has from the
// start, so there is something to connect to before the real database is created. A port of zero
// or less is left out and libpq picks its default.
std::string CDBPgsql::ConnectionString(const DbServerParams& p) {
  // host= (not hostaddr=) so that names such as "localhost" work too.
  std::string s = "host=" + ConnValue(p.host);
  if (p.port > 0) s += " port=" + ConnValue(std::to_string(p.port));
  s += " user=" + ConnValue(p.username) + " password=" + ConnValue(p.password) +
       " dbname=" + ConnValue(p.database.empty() ? "template1" : p.database);
  // An explicit sslmode wins, even beside a CA file; verify-full is added only when the mode is
  // empty.
  if (!p.sslmode.empty()) s += " sslmode=" + ConnValue(p.sslmode);
  if (!p.cafile.empty()) {
    s += " sslrootcert=" + ConnValue(p.cafile);
    if (p.sslmode.empty()) s += " sslmode='verify-full'";  // a CA given means: verify the server
  }
  // In seconds, and for connecting only; waits after that are bounded in Await.
  s += " connect_timeout='10'";
  return s;
}

// Copies the text because libpq owns it and replaces it with the connection's next operation, so
// call this before sending anything else.
void CDBPgsql::SetError() { lastError = PQerrorMessage(handle); }

// The result of the statement just sent, as the blocking calls give it (the last one), with
// every wait for the server bounded. A server silent past the bound costs the connection:
// the statement's end can no longer be told apart from the next one's answer.
PGresult* CDBPgsql::Await(bool sent) {
  // The caller owns the returned result and must PQclear it. Null means that nothing was sent, the
  // link failed or the wait ran out; an SQL error comes back as a result whose status tells of it.
  if (!handle) return nullptr;
  if (!sent) {
    SetError();
    return nullptr;
  }
  PGresult* last = nullptr;
  for (;;) {
    // PQgetResult would block while libpq is busy, so input is gathered here until it can return
    // at once. Input that has already arrived is consumed before any poll, otherwise the loop
    // could sleep on data it already has.
    while (PQisBusy(handle)) {
      if (!PQconsumeInput(handle)) {
        SetError();
        PQclear(last);
        return nullptr;
      }
      if (!PQisBusy(handle)) break;
      pollfd p{PQsocket(handle), POLLIN, 0};
      // The bound covers each silence, not the whole statement: a result that trickles in for a
      // minute passes, while a query that computes for 12 seconds without sending a byte is cut
      // off at 10.
      const int r = ::poll(&p, 1, kServerSilenceMs);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        lastError = "the server sent nothing for " + std::to_string(kServerSilenceMs / 1000) +
                    " seconds; the connection was closed";
        PQclear(last);
        Close();
        return nullptr;
      }
    }
    // Reading goes on until null, because libpq accepts no new command before then. For several
    // statements in one text, only the last result is kept and the earlier ones are freed.
    PGresult* r = PQgetResult(handle);
    if (!r) break;
    PQclear(last);
    last = r;
    const ExecStatusType st = PQresultStatus(r);
    // In a COPY state PQgetResult keeps returning the same status and never null, so the loop has
    // to leave here.
    if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH) break;
  }
  return last;
}

PGresult* CDBPgsql::Exec(const char* sql) {
  return handle ? Await(PQsendQuery(handle, sql) == 1) : nullptr;
}

std::string CDBPgsql::TablePrefix() { return GetPgsqlParams().tblprefix; }

// Uses a connection of its own and leaves the object's handle alone, so it can run whether or not
// the database is open.
bool CDBPgsql::TestConnection(std::string& why) {
  why.clear();
  DbServerParams p = GetPgsqlParams();
  if (!IsSafeTablePrefix(p.tblprefix)) {
    why = "invalid table prefix";
    return false;
  }
  PGconn* c = PQconnectdb(ConnectionString(p).c_str());
  if (!c) {
    why = "PQconnectdb failed";
    return false;
  }
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (!ok) why = PQerrorMessage(c);
  PQfinish(c);
  return ok;
}

// Both arguments are ignored, as the target comes from the configured parameters. The handle is
// set only after a good connect, so the other methods can take a non-null handle as an opened
// connection.
bool CDBPgsql::Open(const char*, bool) {
  if (handle) return true;
  DbServerParams p = GetPgsqlParams();
  if (!IsSafeTablePrefix(p.tblprefix)) {
    lastError = "invalid table prefix";
    return false;
  }
  PGconn* c = PQconnectdb(ConnectionString(p).c_str());
  if (!c) {
    lastError = "PQconnectdb failed";
    return false;
  }
  if (PQstatus(c) != CONNECTION_OK) {
    lastError = PQerrorMessage(c);
    // libpq ends its messages with a newline, which is trimmed here.
    while (!lastError.empty() && (lastError.back() == '\n' || lastError.back() == ' '))
      lastError.pop_back();
    PQfinish(c);
    return false;
  }
  PQsetClientEncoding(c, "UTF8");
  handle = c;
  return true;
}

void CDBPgsql::Close() {
  if (!handle) return;
  PQfinish(handle);
  handle = nullptr;
  // Prepared statements live in the server session and end with it; a name kept past this point
  // would refer to nothing on the next connection.
  prepared_.clear();
}

// An empty query: one round trip that a closed or killed server session fails.
bool CDBPgsql::CheckAlive() {
  // PQstatus only reports what the client already knows, so it can rule a connection out but not
  // prove it works; the round trip below does that.
  if (!handle || PQstatus(handle) != CONNECTION_OK) return false;
  ResultPtr r(Exec(""), PQclear);
  // The handle is tested again because Exec may have closed it. A connection inside an open
  // transaction also yields false, even if the server answered.
  return r && handle && PQresultStatus(r.get()) == PGRES_EMPTY_QUERY &&
         PQtransactionStatus(handle) == PQTRANS_IDLE;
}

int64_t CDBPgsql::LastInsertId() {
  if (handle) PQflush(handle);
  return 0;
}

bool CDBPgsql::Execute(const char* sql) {
  if (!handle || !sql) return false;
  ResultPtr r(Exec(sql), PQclear);
  if (!r) return false;
  ExecStatusType st = PQresultStatus(r.get());
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE) {
    SetError();
    return false;
  }
  // The count arrives as text: "3" after an UPDATE of three rows, empty for commands such as
  // CREATE TABLE, which then give 0.
  const char* n = PQcmdTuples(r.get());
  changedRows = n && *n ? atoll(n) : 0;
  return true;
}

// Statements with bound values are prepared once per connection and run again by name (the
// stores send the same few texts again and again). A statement the server will not prepare,
// or whose plan no longer fits (a column added to a table read with "*"), runs unprepared.
PGresult* CDBPgsql::RunPrepared(const char* sql, const std::vector<Oid>& types,
                                const std::vector<const char*>& values,
                                const std::vector<int>& lengths, const std::vector<int>& formats) {
  const int n = static_cast<int>(values.size());
  // Parameter types are fixed when a statement is prepared, so the key holds them too: the SQL, a
  // zero byte, then b for a typed (blob) value or - for the others. One text with a string and a
  // blob ends in -b, and with two strings in --, giving two separate statements.
  std::string key = sql;
  key += '\0';
  for (Oid t : types) key += t ? 'b' : '-';
  auto unprepared = [&]() -> PGresult* {
    // A prepare that timed out has closed the connection before this fallback runs.
    if (!handle) return nullptr;
    std::string numbered = dbsql::NumberPlaceholders(sql);
    return Await(PQsendQueryParams(handle, numbered.c_str(), n, types.data(), values.data(),
                                   lengths.data(), formats.data(), 0) == 1);
  };
  auto it = prepared_.find(key);
  if (it == prepared_.end()) {
    // Nothing is evicted: once the limit is reached, known statements stay prepared and new ones
    // run unprepared each time.
    if (prepared_.size() >= kMaxPrepared) return unprepared();
    std::string name = "velmora_" + std::to_string(++preparedCount_);
    std::string numbered = dbsql::NumberPlaceholders(sql);
    ResultPtr p(Await(PQsendPrepare(handle, name.c_str(), numbered.c_str(), n, types.data()) == 1),
                PQclear);
    if (!p || PQresultStatus(p.get()) != PGRES_COMMAND_OK) return unprepared();
    // Recorded only after the server accepted it, so a refused statement is tried again on the
    // next call.
    it = prepared_.emplace(key, name).first;
  }
  if (!handle) return nullptr;
  PGresult* r = Await(PQsendQueryPrepared(handle, it->second.c_str(), n, values.data(),
                                          lengths.data(), formats.data(), 0) == 1);
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (state && std::string(state) == "0A000") {  // cached plan must not change result type
    PQclear(r);
    ResultPtr d(Exec(("DEALLOCATE " + it->second).c_str()), PQclear);
    prepared_.erase(it);
    return unprepared();
  }
  return r;
}

// Runs a statement (with bound values when params is given). sink null = no rows expected.
bool CDBPgsql::Run(const char* sql, const DbParams* params, dbsql::ResultSink* sink, bool xml) {
  PGresult* raw = nullptr;
  if (params) {
    size_t n = params->size();
    // The vectors get their full size up front because values points into texts; growing texts
    // later would move the strings and leave those pointers dangling.
    std::vector<std::string> texts(n);
    std::vector<const char*> values(n);
    std::vector<int> lengths(n), formats(n);
    std::vector<Oid> types(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const DbValue& v = (*params)[i];
      switch (v.kind) {
        case DbValue::kNull: values[i] = nullptr; break;
        case DbValue::kText:
          values[i] = v.text.c_str();
          lengths[i] = static_cast<int>(v.text.size());
          break;
        case DbValue::kInt:
          texts[i] = std::to_string(v.integer);
          values[i] = texts[i].c_str();
          break;
        case DbValue::kReal: {
          char buf[40];
          // 17 significant digits are enough to restore any double exactly.
          snprintf(buf, sizeof buf, "%.17g", v.real);
          texts[i] = buf;
          values[i] = texts[i].c_str();
          break;
        }
        // Sent in binary format, where the length counts and zero bytes survive. An empty blob
        // still has a non-null pointer, so it stays distinct from NULL.
        case DbValue::kBlob:
          values[i] = v.text.data();
          lengths[i] = static_cast<int>(v.text.size());
          formats[i] = 1;
          types[i] = kByteaOid;
          break;
      }
    }
    raw = RunPrepared(sql, types, values, lengths, formats);
  } else {
    raw = Exec(sql);
  }
  ResultPtr r(raw, PQclear);
  if (!r) return false;
  ExecStatusType st = PQresultStatus(r.get());
  if (!sink) {
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE) {
      SetError();
      return false;
    }
    const char* cnt = PQcmdTuples(r.get());
    changedRows = cnt && *cnt ? atoll(cnt) : 0;
    return true;
  }
  // A sink needs a result set: an UPDATE without RETURNING ends here with false although the
  // server has carried it out.
  if (st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE) {
    SetError();
    return false;
  }
  int rows = PQntuples(r.get()), cols = PQnfields(r.get());
  if (cols < 1) return false;
  std::vector<std::string> names;
  for (int i = 0; i < cols; ++i) {
    const char* f = PQfname(r.get(), i);
    names.push_back(f ? f : std::to_string(i));
  }
  sink->SetColumns(names);
  // The second argument allows 64 per cell plus one spare row: 9 rows of 4 columns give 10 * 4 *
  // 64 = 2560.
  if (xml)
    sink->StartXml(static_cast<unsigned long>(rows), static_cast<size_t>(rows + 1) * cols * 64);
  std::vector<std::string> values(cols);
  for (int row = 0; row < rows; ++row) {
    // Values arrive in text form. SQL NULL has length 0 and so becomes an empty string, the same
    // as a real empty one.
    for (int i = 0; i < cols; ++i)
      values[i].assign(PQgetvalue(r.get(), row, i),
                       static_cast<size_t>(PQgetlength(r.get(), row, i)));
    sink->AddRow(values);
  }
  return true;
}

bool CDBPgsql::Query(const char* sql, DbRowList& rows) {
  rows.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql, nullptr, &sink, false);
}

bool CDBPgsql::QueryToXml(const char* sql, std::string& out) {
  out.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(nullptr, &out);
  if (!Run(sql, nullptr, &sink, true)) {
    out.clear();
    return false;
  }
  return true;
}

bool CDBPgsql::ExecuteParams(const std::string& sql, const DbParams& params) {
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  return Run(sql.c_str(), &params, nullptr, false);
}

bool CDBPgsql::QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) {
  rows.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql.c_str(), &params, &sink, false);
}

bool CDBPgsql::QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) {
  out.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(nullptr, &out);
  if (!Run(sql.c_str(), &params, &sink, true)) {
    out.clear();
    return false;
  }
  return true;
}

bool CDBPgsql::Begin() { return Execute("BEGIN"); }
bool CDBPgsql::Commit() { return Execute("COMMIT"); }
bool CDBPgsql::Rollback() { return Execute("ROLLBACK"); }

void CDBPgsql::QuoteName(std::string& out, const char* name) {
  out = std::string("\"") + (name ? name : "") + "\"";
}

void CDBPgsql::QuoteText(std::string& out, const char* value, bool lower) {
  // The result is a complete literal, quotes included. Null or empty input, a closed connection
  // and failed escaping all leave the empty literal. PQescapeLiteral needs the connection to know
  // the encoding.
  out = "''";
  if (!value || !*value || !handle) return;
  char* lit = PQescapeLiteral(handle, value, strlen(value));
  if (!lit) return;
  out = lit;
  PQfreemem(lit);
  // Lowering after escaping is harmless to the syntax: 'O''Brien' becomes 'o''brien', and the E
  // prefix used for backslashes works as e too.
  if (lower) dbsql::LowerAscii(out);
}

namespace {
std::string PgOperand(const char* x, bool unixSeconds, const char* suffix) {
  // The current date needs neither conversion nor cast, so the flag and the suffix are dropped.
  if (IsNow(x)) return "CURRENT_DATE";
  std::string s = x ? x : "";
  return (unixSeconds ? "TO_TIMESTAMP(" + s + ")" : s) + suffix;
}
}  // namespace

void CDBPgsql::DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                            bool bUnix) {
  // Casting to date drops the time of day, so 23:00 to 01:00 the next day counts as 1. The cast
  // back to timestamp makes the difference an interval, which DATE_PART needs; date minus date
  // would be an integer.
  out = "DATE_PART('day'," + PgOperand(a, aUnix, "::date::timestamp") + "-" +
        PgOperand(b, bUnix, "::date::timestamp") + ")";
}

void CDBPgsql::DateExpr(std::string& out, const char* x, bool unixSeconds) {
  out = PgOperand(x, unixSeconds, "::date");
}

void CDBPgsql::UnixTimeExpr(std::string& out, const char* x) {
  // Now keeps its time of day, while any other operand is cut to midnight by the date cast.
  out = std::string("DATE_PART('epoch',") +
        (IsNow(x) ? std::string("CURRENT_TIMESTAMP") : std::string(x ? x : "") + "::date") +
        ")::int";
}

void CDBPgsql::DatabaseName(std::string& out, const std::string&, int) {
  out = GetPgsqlParams().database;
}

void CDBPgsql::TableName(std::string& out, int tableId, bool quoted) {
  ServerTableName(out, tableId, quoted, '"');
}

// PostgreSQL index names are unique per schema, not per table, so tables told apart by a suffix
// need separate index names. With stem "mail_", suffix "7" and index "idx_uid" the name is
// "idx_uid_7"; a stem without a trailing underscore, or an unknown table, keeps the plain name.
std::string CDBPgsql::SchemaIndexName(const IndexDef& def) {
  std::string name = def.name ? def.name : "";
  const TableInfo* info = LookupTable(def.tableId);
  std::string stem = info ? info->serverTable : "";
  if (!stem.empty() && stem.back() == '_' && !tableSuffix.empty()) name += "_" + tableSuffix;
  return name;
}

bool CDBPgsql::DatabaseExists(const char* name) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(*this, "SELECT datname FROM pg_catalog.pg_database WHERE datname=?",
                       {DbValue::Text(name ? name : "")});
}

// PostgreSQL refuses CREATE DATABASE inside a transaction block, so don't call this between Begin
// and Commit.
bool CDBPgsql::CreateDatabase(const char* name) {
  std::string q;
  QuoteName(q, name);
  return Execute("CREATE DATABASE " + q + " WITH ENCODING='UTF8'");
}

// Looks in the public schema only, and the name must match exactly, including case.
bool CDBPgsql::TableExists(const char* name) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(*this,
                       "SELECT table_name FROM information_schema.tables WHERE "
                       "table_schema='public' AND table_name=?",
                       {DbValue::Text(name ? name : "")});
}

// Only this exact phrase is replaced; other column types pass through unchanged.
std::string CDBPgsql::ColumnType(const char* sqliteType) const {
  return dbsql::ReplaceAll(sqliteType ? sqliteType : "",
                           "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT",
                           "SERIAL NOT NULL PRIMARY KEY");
}

bool CDBPgsql::CreateTable(const char* name, const TableDef& def) {
  std::string sql = dbsql::CreateTableStatement(
      *this, name, def, [this](const char* type) { return ColumnType(type); });
  return Execute(sql);
}

// No rows means the table is not there, so the method returns false before altering anything.
bool CDBPgsql::AddMissingColumns(const char* name, const TableDef& def) {
  if (!IsOpen()) return false;
  DbRowList rows;
  if (!QueryParams("SELECT column_name FROM information_schema.columns WHERE table_schema='public' "
                   "AND table_name=?",
                   {DbValue::Text(name ? name : "")}, rows) ||
      rows.empty())
    return false;
  dbsql::AddColumnsNotIn(*this, name, def, dbsql::ColumnValues(rows, "column_name"),
                         [this](const char* type) { return ColumnType(type); });
  return true;
}

// The table is not consulted: indexes share one namespace with tables in a schema, so the name
// alone decides.
bool CDBPgsql::IndexExists(const char*, const char* index) {
  if (!IsOpen()) return false;
  return dbsql::AnyRow(*this, "SELECT relname FROM pg_catalog.pg_class WHERE relname=?",
                       {DbValue::Text(index ? index : "")});
}

bool CDBPgsql::CreateIndex(const char* table, const char* index, const IndexDef& def) {
  std::string q;
  QuoteName(q, index);
  // IF NOT EXISTS compares names only, so an index of that name with other columns is left as it
  // is.
  std::string sql = std::string(def.unique == 1 ? "CREATE UNIQUE INDEX IF NOT EXISTS "
                                                : "CREATE INDEX IF NOT EXISTS ") +
                    q + " ON ";
  QuoteName(q, table);
  sql += q + " " + dbsql::IndexColumnList(*this, def);
  return Execute(sql);
}
