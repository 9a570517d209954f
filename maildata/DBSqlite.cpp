/*
 * Carries out the SQL interface on one SQLite connection. Plain commands go through Execute
 * straight to sqlite3_exec, while the query forms and the parameterised forms go through Run,
 * which prepares, binds and steps one statement and hands its rows to a ResultSink. Both ways wait
 * out a locked file with the same pause between retries and leave failures in lastError as
 * "code:message". Open has to succeed first: the methods that send SQL return false without a
 * handle. The rest builds SQL text in this dialect or looks up what the schema holds.
 */
#include "maildata/DBSqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "maildata/DBSqlCommon.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace {

// Extended codes keep the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is 5,
// SQLITE_BUSY. SQLITE_IOERR_BLOCKED has to be named in full, since its low byte is the general I/O
// error.
bool IsBusy(int rc) {
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_IOERR_BLOCKED ||
         (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// The quotes belong to the comparison: x is a piece of SQL, so the literal 'now' matches and a
// column called now does not.
bool IsNow(const char* x) { return x && dbsql::IEquals(x, "'now'"); }

}  // namespace

CDBSqlite::CDBSqlite() : CDBSql(kDbSqlite) {}

CDBSqlite::~CDBSqlite() { Close(); }

// The counts are retries after the first attempt. The defaults allow 200 pauses of 300 ms, about
// 60 s, for exec and prepare, and 400, about 120 s, for stepping.
void CDBSqlite::SetBusyPolicy(int execRetries, int stepRetries, int pauseMs) {
  execRetries_ = execRetries;
  stepRetries_ = stepRetries;
  pauseMs_ = pauseMs;
}

void CDBSqlite::Pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_)); }

// Call it right after the failure, with an open handle: SQLite keeps only the state of the latest
// call on the connection.
void CDBSqlite::SetErrorFromHandle() {
  lastError = std::to_string(sqlite3_errcode(handle)) + ":" + sqlite3_errmsg(handle);
}

bool CDBSqlite::TestConnection(std::string&) { return true; }

namespace {

// The database files hold password forms and secrets: a new one is made readable by its
// owner only (sqlite would make it 0644 under the usual umask, and gives its journals the
// database file's mode). An existing file keeps its mode.
void CreatePrivateFile(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  // O_EXCL makes this fail on an existing file, which keeps its mode. Failure needs no handling,
  // because sqlite3_open_v2 reports a path that cannot be used, and it takes an empty file as a
  // new database.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

bool CDBSqlite::Open(const char* name, bool readOnly) {
  std::string path = name ? name : "";
  if (handle) {
    if (dbsql::IEquals(path, openPath)) return true;
    Close();
  }
  InitSqliteThreading();
  // NOMUTEX leaves out SQLite's lock on the connection, so one object must not be used by two
  // threads at once.
  int flags = readOnly ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX)
                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (!readOnly) CreatePrivateFile(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It carries the message and must
    // still be closed; it is null only when no memory was left for it.
    if (db) {
      lastError = std::to_string(sqlite3_errcode(db)) + ":" + sqlite3_errmsg(db);
      sqlite3_close_v2(db);
    } else {
      lastError = std::to_string(rc) + ":" + sqlite3_errstr(rc);
    }
    return false;
  }
  handle = db;
  openPath = path;
  struct stat st;
  // Queried after opening, when a new file is sure to exist. CheckAlive compares these two numbers
  // later.
  bool known = stat(path.c_str(), &st) == 0;
  openDevice_ = known ? static_cast<uint64_t>(st.st_dev) : 0;
  openInode_ = known ? static_cast<uint64_t>(st.st_ino) : 0;
  Setup();
  return true;
}

bool CDBSqlite::CheckAlive() {
  // A transaction left open is not handed to the next user.
  if (!handle || sqlite3_get_autocommit(handle) == 0) return false;
  // The handle keeps the old file open after another was renamed over the path, so only the path's
  // present device and inode reveal the change.
  struct stat st;
  if (stat(openPath.c_str(), &st) != 0)
    return openInode_ == 0 && openDevice_ == 0 && openPath.empty();
  return static_cast<uint64_t>(st.st_dev) == openDevice_ &&
         static_cast<uint64_t>(st.st_ino) == openInode_;
}

void CDBSqlite::ClearStatementCache() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
}

// Statements go first, as sqlite3_close_v2 keeps the connection alive until the last of them is
// finalized. A second call does nothing, so the destructor may follow an explicit Close.
void CDBSqlite::Close() {
  if (!handle) return;
  ClearStatementCache();
  sqlite3_close_v2(handle);
  handle = nullptr;
}

bool CDBSqlite::Setup() {
  if (!handle) return true;
  // With no timeout SQLite reports a lock at once, and the waiting is left to the retry loops and
  // Pause.
  sqlite3_busy_timeout(handle, 0);
  // Without the write-ahead log the journal must be synced in full: a crash with
  // synchronous=OFF can leave a corrupt file.
  std::string pragmas = GetSqliteWal()
                            ? "PRAGMA journal_mode=WAL;\r\nPRAGMA synchronous=NORMAL;\r\n"
                            : "PRAGMA journal_mode=PERSIST;\r\nPRAGMA synchronous=FULL;\r\n";
  // A positive cache_size counts pages: with pages of 4096 bytes, 8000 of them come to about 32
  // MB.
  pragmas += "PRAGMA auto_vacuum=0;\r\nPRAGMA cache_size=8000;\r\nPRAGMA busy_timeout=0;\r\n";
  Execute(pragmas.c_str());
  return true;
}

// A sound database gives the single row "ok"; otherwise the rows describe the damage. quick_check
// is faster than integrity_check because it does not compare indexes with their tables.
bool CDBSqlite::CheckIntegrity() {
  DbRowList rows;
  if (!Query("PRAGMA quick_check", rows) || rows.empty()) return false;
  auto it = rows[0].find("quick_check");
  // The result column may carry either name; with neither, the check counts as failed.
  if (it == rows[0].end()) it = rows[0].find("integrity_check");
  return it != rows[0].end() && dbsql::IEquals(it->second, "ok");
}

// VACUUM cannot run inside a transaction, and sqlite3_exec stops at the first error, so REINDEX is
// then not reached. The result is true regardless; a failure shows only in lastError.
bool CDBSqlite::Optimize() {
  Execute("VACUUM;\r\nREINDEX;");
  return true;
}

int64_t CDBSqlite::LastInsertId() { return handle ? sqlite3_last_insert_rowid(handle) : 0; }

bool CDBSqlite::Execute(const char* sql) {
  if (!handle) return false;
  if (!sql) return true;
  int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
  for (int retry = 0; IsBusy(rc) && retry < execRetries_; ++retry) {
    Pause();
    rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    SetErrorFromHandle();
    return false;
  }
  // SQLite counts the latest INSERT, UPDATE or DELETE here; after another kind of statement the
  // earlier number is still reported.
  changedRows = sqlite3_changes(handle);
  return true;
}

// On success *stmt is still null when the text holds no statement, which Run checks for. On
// failure it is null too. tail points into sql, so it is valid only as long as that text.
bool CDBSqlite::Prepare(const char* sql, sqlite3_stmt** stmt, const char** tail) {
  *stmt = nullptr;
  int rc = sqlite3_prepare_v2(handle, sql, -1, stmt, tail);
  for (int retry = 0; IsBusy(rc) && retry < execRetries_; ++retry) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    Pause();
    rc = sqlite3_prepare_v2(handle, sql, -1, stmt, tail);
  }
  if (rc != SQLITE_OK) {
    SetErrorFromHandle();
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    return false;
  }
  return true;
}

// Runs one statement, binding `params` when given. With needColumns (the query forms), a
// statement without result columns is refused before it is stepped.
bool CDBSqlite::Run(const char* sql, const DbParams* params, dbsql::ResultSink& sink,
                    bool needColumns) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // The parameterised forms reuse their prepared statements (bulk work sends one text often).
  bool cached = false;
  if (params) {
    // The key is the exact text: the same statement with different spacing is prepared and kept
    // separately.
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
      stmt = it->second;
      cached = true;
    }
  }
  if (!cached && !Prepare(sql, &stmt, &tail)) return false;
  if (!stmt) {  // empty text or a comment only
    if (needColumns) {
      lastError = "0:not a query";
      return false;
    }
    changedRows = 0;
    return true;
  }
  // Cached statements are reset for the next use; a statement that failed is dropped.
  auto release = [&](bool ok) {
    // The lambda sees cached by reference, so setting it after a successful run turns the final
    // release from a finalize into a reset.
    if (cached && ok) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      return;
    }
    // Leaves the cache before it is finalized, so no later lookup can find a dead pointer.
    if (cached) cache_.erase(sql);
    sqlite3_finalize(stmt);
  };
  if (params) {
    // "SELECT 1; " passes, as only blanks and semicolons remain after the first statement; "SELECT
    // 1; SELECT 2" is refused. A cached statement passed this test when it was first prepared.
    if (!cached && tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos) {
      sqlite3_finalize(stmt);
      lastError = "1:only one statement may be sent with parameters";
      return false;
    }
    for (size_t i = 0; i < params->size(); ++i) {
      const DbValue& v = (*params)[i];
      // SQLite numbers parameters from 1, so params[0] is bound at 1.
      int idx = static_cast<int>(i) + 1, rc = SQLITE_OK;
      switch (v.kind) {
        case DbValue::kNull: rc = sqlite3_bind_null(stmt, idx); break;
        case DbValue::kText:
          // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement never refers to the
          // caller's strings. The length is given, so zero bytes inside survive, and empty text
          // stays '' instead of becoming NULL.
          rc = sqlite3_bind_text64(stmt, idx, v.text.data(), v.text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
          break;
        case DbValue::kInt: rc = sqlite3_bind_int64(stmt, idx, v.integer); break;
        case DbValue::kReal: rc = sqlite3_bind_double(stmt, idx, v.real); break;
        case DbValue::kBlob:
          rc = sqlite3_bind_blob64(stmt, idx, v.text.data(), v.text.size(), SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) {
        SetErrorFromHandle();
        release(false);
        return false;
      }
    }
  }
  int cols = sqlite3_column_count(stmt);
  if (needColumns && cols < 1) {
    release(true);
    lastError = "0:not a query";
    return false;
  }
  std::vector<std::string> names;
  for (int i = 0; i < cols; ++i) {
    const char* n = sqlite3_column_name(stmt, i);
    names.push_back(n ? n : std::to_string(i));
  }
  sink.SetColumns(names);
  int rc, busy = 0;
  // One buffer serves all rows. AddRow gets it by non-const reference and may change it, so every
  // entry is assigned anew for each row.
  std::vector<std::string> values(cols);
  for (;;) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      for (int i = 0; i < cols; ++i) {
        // The text must be fetched before its length: the first call may convert the value, and
        // sqlite3_column_bytes then measures that form. The integer 1234 gives "1234" and 4. NULL
        // becomes an empty string.
        const unsigned char* t = sqlite3_column_text(stmt, i);
        values[i].assign(t ? reinterpret_cast<const char*>(t) : "",
                         t ? static_cast<size_t>(sqlite3_column_bytes(stmt, i)) : 0);
      }
      sink.AddRow(values);
      continue;
    }
    if (rc == SQLITE_DONE) break;
    // The count runs over the whole statement and does not start again with each row.
    if (IsBusy(rc) && busy < stepRetries_) {
      ++busy;
      Pause();
      continue;
    }
    break;
  }
  if (rc != SQLITE_DONE) {
    SetErrorFromHandle();
    release(false);
    return false;
  }
  changedRows = sqlite3_changes(handle);
  // At most 32 texts are kept, and only after a run to the end. Nothing is evicted to make room,
  // so further texts are prepared and finalized on each call.
  if (params && !cached && cache_.size() < 32) {
    cache_.emplace(sql, stmt);
    cached = true;
  }
  release(true);
  return true;
}

bool CDBSqlite::Query(const char* sql, DbRowList& rows) {
  rows.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql, nullptr, sink, true);
}

bool CDBSqlite::QueryToXml(const char* sql, std::string& out) {
  out.clear();
  if (!handle || !sql) return false;
  dbsql::ResultSink sink(nullptr, &out);
  bool ok = Run(sql, nullptr, sink, true);
  // Runs after a failure too, so out may then hold a count line and some rows; callers must go by
  // the return value.
  sink.FinishXml();
  return ok;
}

bool CDBSqlite::ExecuteParams(const std::string& sql, const DbParams& params) {
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  // The sink has no target, so rows a statement may return are stepped through and dropped.
  dbsql::ResultSink sink(nullptr, nullptr);
  return Run(sql.c_str(), &params, sink, false);
}

bool CDBSqlite::QueryEachParams(const std::string& sql, const DbParams& params,
                                const DbRowCallback& each) {
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(nullptr, nullptr);
  // The callback runs while the statement is being stepped. It must not send the same text on this
  // connection, which could pick up the very statement in use, nor close the connection.
  sink.SetCallback(&each);
  return Run(sql.c_str(), &params, sink, true);
}

bool CDBSqlite::QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) {
  rows.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(&rows, nullptr);
  return Run(sql.c_str(), &params, sink, true);
}

bool CDBSqlite::QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) {
  out.clear();
  if (!handle) return false;
  if (!dbsql::CheckParamStatement(sql, params, lastError)) return false;
  dbsql::ResultSink sink(nullptr, &out);
  bool ok = Run(sql.c_str(), &params, sink, true);
  sink.FinishXml();
  return ok;
}

// A plain BEGIN takes no lock until the first access, so a later write can still meet a busy file.
// BeginWrite takes the write lock at once, and any waiting happens before work has been done.
bool CDBSqlite::Begin() { return Execute("BEGIN"); }
bool CDBSqlite::Commit() { return Execute("COMMIT"); }
bool CDBSqlite::Rollback() { return Execute("ROLLBACK"); }
bool CDBSqlite::BeginWrite() { return Execute("BEGIN IMMEDIATE"); }

// SQLite has no escape inside brackets, so name must not contain "]".
void CDBSqlite::QuoteName(std::string& out, const char* name) {
  out = std::string("[") + (name ? name : "") + "]";
}

void CDBSqlite::QuoteText(std::string& out, const char* value, bool lower) {
  // %Q would turn a null pointer into the bare word NULL, so null is handled here as empty text.
  // Otherwise it adds the quotes and doubles inner ones: O'Neil becomes 'O''Neil'.
  if (!value || !*value) {
    out = "''";
    return;
  }
  char* q = sqlite3_mprintf("%Q", value);
  out = q ? q : "''";
  sqlite3_free(q);
  if (lower) dbsql::LowerAscii(out);
}

namespace {
std::string SqliteOperand(const char* x, bool unixSeconds) {
  std::string s = x ? x : "";
  if (unixSeconds) return "date(" + s + ",'unixepoch','localtime')";
  if (IsNow(x)) return "date('now','localtime')";
  return s;
}
}  // namespace

// Gives the text of a minus b, in days.
void CDBSqlite::DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                             bool bUnix) {
  out = "julianday(" + SqliteOperand(a, aUnix) + ",'localtime')-julianday(" +
        SqliteOperand(b, bUnix) + ",'localtime')";
}

void CDBSqlite::DateExpr(std::string& out, const char* x, bool unixSeconds) {
  std::string s = x ? x : "";
  out = unixSeconds ? "date(" + s + ",'unixepoch','localtime')" : "date(" + s + ",'localtime')";
}

// SQLite reads x as UTC and returns the seconds as text, not as a number.
void CDBSqlite::UnixTimeExpr(std::string& out, const char* x) {
  out = std::string("strftime('%s',") + (x ? x : "") + ")";
}

void CDBSqlite::DatabaseName(std::string& out, const std::string& dir, int tableId) {
  const TableInfo* info = LookupTable(tableId);
  // The parts are joined as they are, so dir must end in a slash. An unknown id gives dir alone.
  out = dir + (info ? info->sqliteFile : "");
}

void CDBSqlite::TableName(std::string& out, int tableId, bool quoted) {
  out.clear();
  const TableInfo* info = LookupTable(tableId);
  // out stays empty for an unknown id and for a table without a name in this back end.
  if (!info || !info->sqliteTable[0]) return;
  out = quoted ? std::string("`") + info->sqliteTable + "`" : info->sqliteTable;
}

bool CDBSqlite::DatabaseExists(const char* name) {
  struct stat st;
  return name && stat(name, &st) == 0;
}

// Nothing to do: Open creates the file when it is not opened read-only.
bool CDBSqlite::CreateDatabase(const char*) { return true; }

// The comparison is exact, so name needs the case it was created with. A failed query also gives
// false.
bool CDBSqlite::TableExists(const char* name) {
  std::string q;
  QuoteText(q, name, false);
  DbRowList rows;
  return Query("SELECT name FROM sqlite_master WHERE type='table' AND name=" + q, rows) &&
         !rows.empty();
}

// The definitions already carry SQLite types, so the type function hands them back unchanged.
bool CDBSqlite::CreateTable(const char* name, const TableDef& def) {
  return Execute(dbsql::CreateTableStatement(*this, name, def,
                                             [](const char* type) { return std::string(type); }));
}

bool CDBSqlite::AddMissingColumns(const char* name, const TableDef& def) {
  std::string q;
  QuoteText(q, name, false);
  DbRowList rows;
  if (!Query("PRAGMA table_info(" + q + ")", rows) || rows.empty()) return false;
  dbsql::AddColumnsNotIn(*this, name, def, dbsql::ColumnValues(rows, "name"),
                         [](const char* type) { return std::string(type); });
  return true;
}

// The table is not needed, because index names are unique within a SQLite database.
bool CDBSqlite::IndexExists(const char*, const char* index) {
  std::string q;
  QuoteText(q, index, false);
  DbRowList rows;
  return Query("SELECT name FROM sqlite_master WHERE type='index' AND name=" + q, rows) &&
         !rows.empty();
}

// An index that already has this name counts as success, and its columns are not compared with
// def.
bool CDBSqlite::CreateIndex(const char* table, const char* index, const IndexDef& def) {
  std::string sql =
      def.unique == 1 ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
  std::string q;
  QuoteName(q, index);
  sql += q + " ON ";
  QuoteName(q, table);
  sql += q + " " + dbsql::IndexColumnList(*this, def);
  return Execute(sql);
}
