/*
 * Holds the engine-independent half of the SQL layer: text helpers, row delivery, schema creation
 * and the process-wide choice of engine. The statement checks share one scanner that passes over
 * literals, quoted names and comments. SelectDbBackendByName stores the chosen engine's settings
 * and then its type; CreateDbBackend reads that type and returns an unopened object. Settings sit
 * behind one mutex and the wrapper behind another, while the selected type and the selection
 * counter are atomics. EnsureSchema drives an engine's virtual methods, tables first and indexes
 * after.
 */
#include "maildata/DBSql.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

#include "maildata/DBMysql.h"
#include "maildata/DBOdbc.h"
#include "maildata/DBPgsql.h"
#include "maildata/DBSqlCommon.h"
#include "maildata/DBSqlite.h"
#include "maildata/NameCheck.h"
#include "maildata/Schema.h"
#include "maildata/TableRegistry.h"

namespace dbsql {

// Touches only the bytes A to Z, whatever the locale, so multi-byte UTF-8 sequences pass through
// unchanged.
void LowerAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Works left to right and does not rescan replaced text, so `to` may contain `from`. Replacing
// "aa" by "b" in "aaa" gives "ba": the hit at 0 moves pos to 2, and the lone last "a" is copied.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // An empty `from` would be found at every pos without moving it, and the loop would not end.
  if (from.empty()) return s;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(s, pos, std::string::npos);
  return out;
}

namespace {

// Walks sql, calling `code(i)` for every byte outside literals, quoted names and comments.
template <class F>
void ScanCode(const std::string& sql, F&& code) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          // A doubled quote is an escaped quote inside the literal: 'it''s ?' is skipped as one
          // piece, and its question mark is not reported.
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Continues after the closing quote. An unclosed literal leaves j at n, so i becomes n + 1
      // and the loop ends.
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      i = j == std::string::npos ? n : j + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      i = j == std::string::npos ? n : j + 2;
    } else {
      if (!code(i)) return;
      ++i;
    }
  }
}

}  // namespace

// Finds the first semicolon in code and looks for anything but blanks and semicolons after it.
// "SELECT 1; " passes as one statement; "SELECT 1; SELECT 2" does not, and neither does a comment
// after the semicolon.
bool HasSecondStatement(const std::string& sql) {
  size_t first = std::string::npos;
  ScanCode(sql, [&](size_t i) {
    if (sql[i] != ';') return true;
    first = i;
    return false;
  });
  return first != std::string::npos &&
         sql.find_first_not_of(" \t\r\n;", first) != std::string::npos;
}

int CountPlaceholders(const std::string& sql) {
  int n = 0;
  ScanCode(sql, [&](size_t i) {
    if (sql[i] == '?') ++n;
    return true;
  });
  return n;
}

// Positions are collected first and the text is rebuilt around them: "a=? AND b='?' AND c=?"
// becomes "a=$1 AND b='?' AND c=$2".
std::string NumberPlaceholders(const std::string& sql) {
  std::vector<size_t> at;
  ScanCode(sql, [&](size_t i) {
    if (sql[i] == '?') at.push_back(i);
    return true;
  });
  std::string out;
  size_t pos = 0;
  int k = 0;
  for (size_t i : at) {
    out.append(sql, pos, i - pos);
    out += '$';
    out += std::to_string(++k);
    pos = i + 1;
  }
  out.append(sql, pos, std::string::npos);
  return out;
}

// `err` is written only on refusal. The count must match exactly, since values are bound by
// position.
bool CheckParamStatement(const std::string& sql, const DbParams& params, std::string& err) {
  if (HasSecondStatement(sql)) {
    err = "only one statement may be sent with parameters";
    return false;
  }
  int n = CountPlaceholders(sql);
  if (n != static_cast<int>(params.size())) {
    err = "statement has " + std::to_string(n) + " placeholders but " +
          std::to_string(params.size()) + " values were given";
    return false;
  }
  return true;
}

void ResultSink::AddRow(std::vector<std::string>& values) {
  ++count_;
  if (each_) {
    for (size_t i = 0; i < columns_.size() && i < values.size(); ++i)
      ApplyValueRule(columns_[i], values[i]);
    (*each_)(columns_, values);
  }
  if (rows_) {
    DbRow row;
    // Stops at the shorter of the two lists. The value is copied so that the XML step below still
    // finds the original.
    for (size_t i = 0; i < columns_.size() && i < values.size(); ++i) {
      std::string v = values[i];
      ApplyValueRule(columns_[i], v);
      row.emplace(columns_[i], std::move(v));  // the first column of a name wins
    }
    rows_->push_back(std::move(row));
  }
  if (xml_) {
    *xml_ += "<item>\r\n";
    for (size_t i = 0; i < columns_.size() && i < values.size(); ++i) {
      std::string v = values[i];
      ApplyValueRule(columns_[i], v);
      // NULL and empty text both arrive as "", so neither gets an element in the XML.
      if (v.empty()) continue;
      *xml_ += "<" + columns_[i] + ">" + EscapeXmlText(v, false) + "</" + columns_[i] + ">\r\n";
    }
    *xml_ += "</item>\r\n";
  }
}

// For a row count known before the rows are read. It sets countWritten_, which turns the later
// FinishXml into a no-op.
void ResultSink::StartXml(unsigned long count, size_t reserve) {
  if (!xml_) return;
  xml_->reserve(reserve);
  *xml_ = "<count>" + std::to_string(count) + "</count>\r\n" + *xml_;
  countWritten_ = true;
}

// For a count known only once the rows have been read: count_ is put in front of the finished
// items, and is 0 when no row came.
void ResultSink::FinishXml() {
  if (!xml_ || countWritten_) return;
  *xml_ = "<count>" + std::to_string(count_) + "</count>\r\n" + *xml_;
  countWritten_ = true;
}

// Rows without the column are skipped, so the result can be shorter than `rows` and its positions
// need not match.
std::vector<std::string> ColumnValues(const DbRowList& rows, const char* column) {
  std::vector<std::string> values;
  for (const DbRow& r : rows) {
    auto it = r.find(column);
    if (it != r.end()) values.push_back(it->second);
  }
  return values;
}

// A failed query gives false just as an empty result does; a caller that must tell them apart
// needs QueryParams itself.
bool AnyRow(CDBSql& db, const std::string& sql, const DbParams& params) {
  DbRowList rows;
  return db.QueryParams(sql, params, rows) && !rows.empty();
}

void AddColumnsNotIn(CDBSql& db, const char* table, const TableDef& def,
                     const std::vector<std::string>& have,
                     const std::function<std::string(const char*)>& typeOf) {
  std::string quoted;
  db.QuoteName(quoted, table);
  for (int i = 0, n = ColumnCount(def); i < n; ++i) {
    bool found = false;
    // Names are compared without regard to ASCII case, so a column reported in another case is not
    // added again.
    for (const std::string& h : have)
      if (IEquals(h, def.columns[i].name)) found = true;
    if (found) continue;
    std::string col;
    db.QuoteName(col, def.columns[i].name);
    // One ALTER TABLE per column, so a refused column does not keep the later ones from being
    // tried.
    db.Execute("ALTER TABLE " + quoted + " ADD COLUMN " + col + " " + typeOf(def.columns[i].type));
  }
}

std::string CreateTableStatement(CDBSql& db, const char* name, const TableDef& def,
                                 const std::function<std::string(const char*)>& typeOf) {
  std::string q;
  db.QuoteName(q, name);
  std::string sql = "CREATE TABLE " + q + " (";
  for (int i = 0, n = ColumnCount(def); i < n; ++i) {
    // q is reused for each name, so QuoteName has to replace its output, not append to it.
    db.QuoteName(q, def.columns[i].name);
    if (i) sql += ",";
    sql += q + " " + typeOf(def.columns[i].type);
  }
  return sql + ")";
}

std::string IndexColumnList(CDBSql& db, const IndexDef& def) {
  std::string list = "(", q;
  // Reads at most ten entries; a shorter list ends at the first null or empty name.
  for (int i = 0; i < 10 && def.columns[i].name && def.columns[i].name[0]; ++i) {
    db.QuoteName(q, def.columns[i].name);
    if (i) list += ",";
    list += q;
  }
  return list + ")";
}

std::string MysqlDateOperand(const char* x, bool unixSeconds) {
  // 'now', quotes included, is SQLite's spelling of the current time. It is tested first, so
  // unixSeconds has no effect on it.
  if (x && IEquals(x, "'now'")) return "NOW()";
  std::string s = x ? x : "";
  if (unixSeconds) return "FROM_UNIXTIME(" + s + ",'%Y-%m-%d')";
  return s;
}

}  // namespace dbsql

// ---------------------------------------------------------------------------------------------
// DbValue, base operations

DbValue DbValue::Text(std::string s, bool lower) {
  if (lower) dbsql::LowerAscii(s);
  return Text(std::move(s));
}

void CDBSql::QuoteString(std::string& out, const std::string& value, bool lower) {
  if (value.empty()) {
    out = "''";
    return;
  }
  QuoteText(out, value.c_str(), lower);
}

void CDBSql::Format(std::string& out, const char* fmt, ...) {
  out.clear();
  if (!fmt) return;
  // 128 characters plus the terminator. vsnprintf returns the full length wanted, not the length
  // written, so a 200-character result has to be cut to 128 below.
  char buf[129];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  out.assign(buf, static_cast<size_t>(n) < 128 ? static_cast<size_t>(n) : 128);
}

void CDBSql::ServerTableName(std::string& out, int tableId, bool quoted, char quote) {
  out.clear();
  if (tableId == -1) return;
  const TableInfo* info = LookupTable(tableId);
  std::string name = TablePrefix() + (info ? info->serverTable : "");
  // Only stem names ending in "_" take the suffix: with prefix "p_" and suffix "ab", "log_"
  // becomes "p_log_ab" while "user" stays "p_user".
  if (!name.empty() && !tableSuffix.empty() && name.back() == '_') name += tableSuffix;
  out = quoted ? std::string(1, quote) + name + std::string(1, quote) : name;
}

bool CDBSql::QueryEachParams(const std::string& sql, const DbParams& params,
                             const DbRowCallback& each) {
  // This default holds the whole result in memory before the first callback. DbRow is a map, so
  // columns arrive sorted by name, not in the order of the SELECT.
  DbRowList rows;
  if (!QueryParams(sql, params, rows)) return false;
  std::vector<std::string> columns, values;
  for (DbRow& row : rows) {
    columns.clear();
    values.clear();
    for (auto& [name, value] : row) {
      columns.push_back(name);
      values.push_back(std::move(value));
    }
    each(columns, values);
  }
  return true;
}

std::string CDBSql::SchemaIndexName(const IndexDef& def) { return def.name ? def.name : ""; }

bool CDBSql::EnsureSchema(const TableDef* tables, const IndexDef* indexes) {
  // The first refusal is the reason worth keeping: what fails after it follows from it.
  std::string firstError;
  auto check = [&](bool ok) {
    // The "?" stands in for a failure that left no text; firstError must be non-empty, or a later
    // failure would take its place.
    if (!ok && firstError.empty()) firstError = lastError.empty() ? std::string("?") : lastError;
  };
  // Tables come before indexes because an index can only be created on a table that exists.
  if (tables) {
    for (const TableDef* t = tables; t->tableId != -1; ++t) {
      std::string name;
      TableName(name, t->tableId, false);
      if (name.empty()) continue;
      if (TableExists(name.c_str()))
        check(AddMissingColumns(name.c_str(), *t));
      else
        check(CreateTable(name.c_str(), *t));
    }
  }
  if (indexes) {
    for (const IndexDef* i = indexes; i->name && i->name[0]; ++i) {
      std::string table;
      TableName(table, i->tableId, false);
      if (table.empty()) continue;
      std::string index = SchemaIndexName(*i);
      if (!IndexExists(table.c_str(), index.c_str()))
        check(CreateIndex(table.c_str(), index.c_str(), *i));
    }
  }
  // Later steps may have overwritten lastError, so the first reason is put back. The return value
  // is true either way; callers learn of a refusal from LastError.
  if (!firstError.empty()) lastError = firstError;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Process-wide selection and settings

namespace {

// `lock` guards all the other fields. The getters copy values out under it, so a caller never
// holds a reference into this object.
struct BackendSettings {
  std::mutex lock;
  bool wal = false;
  DbServerParams mysql;
  DbServerParams pgsql;
  std::string odbcConnection;
  std::string odbcPrefix;
  int odbcFlavour = kOdbcGeneric;
};

BackendSettings& Settings() {
  // Built on first use, so it also works when called from another file's static initialiser.
  static BackendSettings s;
  return s;
}

std::atomic<int16_t> gSelectedType{kDbSqlite};
std::atomic<uint64_t> gSelectionSerial{0};

// The length prefix keeps neighbouring parts apart: "ab","c" gives "2:ab1:c" and "a","bc" gives
// "1:a2:bc", where plain joining would give "abc" for both.
void AppendKeyPart(std::string& key, const std::string& part) {
  key += std::to_string(part.size());
  key += ':';
  key += part;
}

// Covers every field of DbServerParams, the password included, so the key must be kept as secret
// as the settings. A field added to the struct must be added here too, or a change to it goes
// unnoticed.
void AppendServerKey(std::string& key, const DbServerParams& p) {
  for (const std::string* part :
       {&p.host, &p.username, &p.password, &p.database, &p.tblprefix, &p.sslmode, &p.cafile})
    AppendKeyPart(key, *part);
  key += std::to_string(p.port);
}

}  // namespace

// The prefix becomes part of table names, which cannot be bound as parameters. An empty prefix
// passes.
bool IsSafeTablePrefix(const std::string& prefix) {
  for (char c : prefix) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void InitSqliteThreading() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SQLite accepts this option only before it is initialised, so the call must come before any
    // other use of the library. In this mode a connection must not be used by two threads at once.
    if (sqlite3_threadsafe() != 2) sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  });
}

void SetSqliteWal(bool on) {
  std::lock_guard<std::mutex> g(Settings().lock);
  Settings().wal = on;
}

bool GetSqliteWal() {
  std::lock_guard<std::mutex> g(Settings().lock);
  return Settings().wal;
}

void SetMysqlParams(const DbServerParams& p) {
  std::lock_guard<std::mutex> g(Settings().lock);
  Settings().mysql = p;
}

void SetPgsqlParams(const DbServerParams& p) {
  std::lock_guard<std::mutex> g(Settings().lock);
  Settings().pgsql = p;
}

DbServerParams GetMysqlParams() {
  std::lock_guard<std::mutex> g(Settings().lock);
  return Settings().mysql;
}

DbServerParams GetPgsqlParams() {
  std::lock_guard<std::mutex> g(Settings().lock);
  return Settings().pgsql;
}

int OdbcFlavourOf(const std::string& connection) {
  std::string copy = connection;
  dbsql::LowerAscii(copy);
  size_t at = copy.find("driver=");
  if (at != std::string::npos) {
    // Keeps only the driver's value, so other fields cannot match: "Driver=DM8 ODBC;Server=x" is
    // reduced to "dm8 odbc". Without a driver field the whole text is searched. The trailing blank
    // in the patterns below is required.
    copy = copy.substr(at + 7);
    size_t end = copy.find(';');
    if (end != std::string::npos) copy.resize(end);
  }
  if (copy.find("dm8 ") != std::string::npos) return kOdbcDm8;
  if (copy.find("gbase ") != std::string::npos) return kOdbcGbase;
  return kOdbcGeneric;
}

void SetOdbcParams(const std::string& connection, const std::string& prefix) {
  int flavour = OdbcFlavourOf(connection);
  // One lock spans the three writes, so GetOdbcParams cannot return a flavour that belongs to
  // another connection text.
  std::lock_guard<std::mutex> g(Settings().lock);
  Settings().odbcFlavour = flavour;
  Settings().odbcConnection = connection;
  Settings().odbcPrefix = prefix;
}

void GetOdbcParams(std::string& connection, std::string& prefix, int& flavour) {
  std::lock_guard<std::mutex> g(Settings().lock);
  connection = Settings().odbcConnection;
  prefix = Settings().odbcPrefix;
  flavour = Settings().odbcFlavour;
}

int GetOdbcFlavour() {
  std::lock_guard<std::mutex> g(Settings().lock);
  return Settings().odbcFlavour;
}

int SelectedDbBackend() { return gSelectedType.load(); }

uint64_t DbSelectionSerial() { return gSelectionSerial.load(); }

void SelectedDbConfig(int& type, std::string& key) {
  BackendSettings& s = Settings();
  // The fields are read directly from here on: std::mutex is not recursive, and a getter such as
  // GetSqliteWal would lock it a second time.
  std::lock_guard<std::mutex> g(s.lock);
  type = gSelectedType.load();
  key = std::to_string(type) + "|";
  switch (type) {
    case kDbMysql: AppendServerKey(key, s.mysql); break;
    case kDbPgsql: AppendServerKey(key, s.pgsql); break;
    case kDbOdbc:
      AppendKeyPart(key, s.odbcConnection);
      AppendKeyPart(key, s.odbcPrefix);
      break;
    default: key += s.wal ? "wal" : "journal"; break;
  }
}

bool SelectDbBackendByName(const std::string& dbtype, int wal, const DbServerParams& mysqlin,
                           const DbServerParams& mysql, const DbServerParams& pgsql,
                           const std::string& odbcConnection, const std::string& odbcPrefix) {
  InitSqliteThreading();
  // Counts calls, not changes: choosing the same settings again raises it too.
  ++gSelectionSerial;
  SetSqliteWal(wal != 0);
  if (dbsql::IEquals(dbtype, "mysqlin")) {
    // "mysqlin" and "mysql" share one settings slot and one type; the name only decides which
    // block fills it. Settings are stored before the type, so a thread that sees the new type
    // finds them in place.
    SetMysqlParams(mysqlin);
    gSelectedType = kDbMysql;
  } else if (dbsql::IEquals(dbtype, "mysql")) {
    SetMysqlParams(mysql);
    gSelectedType = kDbMysql;
  } else if (dbsql::IEquals(dbtype, "pgsql")) {
    SetPgsqlParams(pgsql);
    gSelectedType = kDbPgsql;
  } else if (dbsql::IEquals(dbtype, "odbc")) {
    SetOdbcParams(odbcConnection, odbcPrefix);
    gSelectedType = kDbOdbc;
  } else {
    // Any other name, the empty one included, selects SQLite.
    gSelectedType = kDbSqlite;
  }
  return true;
}

namespace {
std::mutex gWrapperLock;
DbBackendWrapper gWrapper;
}  // namespace

DbBackendWrapper SetDbBackendWrapper(DbBackendWrapper wrapper) {
  std::lock_guard<std::mutex> g(gWrapperLock);
  // The swap leaves the previous wrapper in the parameter, which is returned so that the caller
  // can restore it.
  std::swap(gWrapper, wrapper);
  return wrapper;
}

bool DbBackendWrapped() {
  std::lock_guard<std::mutex> g(gWrapperLock);
  return static_cast<bool>(gWrapper);
}

CDBSql* CreateDbBackend(int type) {
  if (type == -1) type = gSelectedType.load();
  CDBSql* db = nullptr;
  switch (type) {
    case kDbMysql: db = new (std::nothrow) CDBMysql(); break;
    case kDbPgsql: db = new (std::nothrow) CDBPgsql(); break;
    case kDbOdbc: db = new (std::nothrow) CDBOdbc(); break;
    default: db = new (std::nothrow) CDBSqlite(); break;
  }
  // The lock is held while the wrapper runs, so a wrapper must not call CreateDbBackend,
  // SetDbBackendWrapper or DbBackendWrapped on the same thread. A failed allocation is returned as
  // null without reaching the wrapper.
  std::lock_guard<std::mutex> g(gWrapperLock);
  return db && gWrapper ? gWrapper(db) : db;
}
