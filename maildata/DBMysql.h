// MariaDB/MySQL back end (MariaDB Connector/C). TLS is always required.
#pragma once

#include <string>
#include <unordered_map>

#include "maildata/DBSql.h"

// Declared under the library's own struct tags, so that files including this header do not need
// mysql.h.
struct st_mysql;
struct st_mysql_stmt;
namespace dbsql {
class ResultSink;
}

// Holds at most one connection, which the destructor closes. Query and statement methods return
// false while it is closed.
class CDBMysql : public CDBSql {
 public:
  CDBMysql();
  ~CDBMysql() override;

  bool TestConnection(std::string& why) override;
  bool Open(const char* name, bool readOnly) override;
  void Close() override;
  // These three have no work to do on a server back end and report success without contacting it,
  // even when no connection is open.
  bool Setup() override { return true; }
  bool CheckIntegrity() override { return true; }
  bool Optimize() override { return true; }
  bool IsOpen() const override { return handle != nullptr; }
  bool CheckAlive() override;
  int64_t LastInsertId() override;
  using CDBSql::Execute;
  using CDBSql::Query;
  using CDBSql::QueryToXml;
  // An override hides the base's overloads of the same name. The using lines above bring them
  // back, and the .cpp relies on that when it passes std::string to Execute and Query.
  bool QueryToXml(const char* sql, std::string& out) override;
  bool Query(const char* sql, DbRowList& rows) override;
  bool Execute(const char* sql) override;
  bool ExecuteParams(const std::string& sql, const DbParams& params) override;
  bool QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) override;
  bool QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) override;
  bool Begin() override;
  bool Commit() override;
  bool Rollback() override;
  void QuoteName(std::string& out, const char* name) override;
  void QuoteText(std::string& out, const char* value, bool lower) override;
  void DateDiffExpr(std::string& out, const char* a, bool aUnix, const char* b,
                    bool bUnix) override;
  void DateExpr(std::string& out, const char* x, bool unixSeconds) override;
  void UnixTimeExpr(std::string& out, const char* x) override;
  void DatabaseName(std::string& out, const std::string& dir, int tableId) override;
  void TableName(std::string& out, int tableId, bool quoted) override;
  bool DatabaseExists(const char* name) override;
  bool CreateDatabase(const char* name) override;
  bool TableExists(const char* name) override;
  bool CreateTable(const char* name, const TableDef& def) override;
  bool AddMissingColumns(const char* name, const TableDef& def) override;
  bool IndexExists(const char* table, const char* index) override;
  bool CreateIndex(const char* table, const char* index, const IndexDef& def) override;
  std::string TablePrefix() override;

  // The CREATE TABLE and column texts this back end sends (shown for tests).
  std::string ColumnType(const char* sqliteType) const;

 private:
  // Callers must have checked that handle is set; neither helper tests it. For RunPrepared a null
  // sink marks a write, whose statement may be kept.
  bool RunText(const char* sql, dbsql::ResultSink& sink, bool xml);
  bool RunPrepared(const std::string& sql, const DbParams& params, dbsql::ResultSink* sink);
  void SetError();
  void ClearStatementCache();
  // Null while closed; set only by a successful Open.
  st_mysql* handle = nullptr;
  // Prepared statements without rows, by text, for the connection of thread id cacheThread_.
  static constexpr size_t kMaxCached = 32;
  // Keyed by the SQL text with its placeholders, so repeated writes with different values share
  // one entry.
  std::unordered_map<std::string, st_mysql_stmt*> cache_;
  // A different id on the handle shows that the library has reconnected.
  unsigned long cacheThread_ = 0;
  int64_t insertId_ = 0;  // of the last INSERT on this connection (a ROLLBACK does not clear it)
};
