// SQLite back end: the mail database as files under the server's data folder.
#pragma once

#include <string>
#include <unordered_map>

#include "maildata/DBSql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dbsql {
class ResultSink;
}

class CDBSqlite : public CDBSql {
 public:
  CDBSqlite();
  ~CDBSqlite() override;

  bool TestConnection(std::string& why) override;
  bool Open(const char* name, bool readOnly) override;
  void Close() override;
  bool Setup() override;
  bool CheckIntegrity() override;
  bool Optimize() override;
  bool IsOpen() const override { return handle != nullptr; }
  // False when the file at the open path was removed or replaced since it was opened.
  bool CheckAlive() override;
  int64_t LastInsertId() override;
  using CDBSql::Execute;
  using CDBSql::Query;
  using CDBSql::QueryToXml;
  bool QueryToXml(const char* sql, std::string& out) override;
  bool Query(const char* sql, DbRowList& rows) override;
  bool Execute(const char* sql) override;
  bool ExecuteParams(const std::string& sql, const DbParams& params) override;
  bool QueryParams(const std::string& sql, const DbParams& params, DbRowList& rows) override;
  bool QueryToXmlParams(const std::string& sql, const DbParams& params, std::string& out) override;
  bool QueryEachParams(const std::string& sql, const DbParams& params,
                       const DbRowCallback& each) override;
  bool Begin() override;
  bool Commit() override;
  bool Rollback() override;
  bool BeginWrite() override;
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

  const std::string& OpenPath() const { return openPath; }
  // Busy-file waiting: retries of exec/prepare, of the stepping of one statement, and the pause.
  void SetBusyPolicy(int execRetries, int stepRetries, int pauseMs);

 private:
  bool Run(const char* sql, const DbParams* params, dbsql::ResultSink& sink, bool needColumns);
  bool Prepare(const char* sql, sqlite3_stmt** stmt, const char** tail);
  void SetErrorFromHandle();
  void Pause() const;
  void ClearStatementCache();

  // Prepared statements of the parameterised forms, kept while the connection is open.
  std::unordered_map<std::string, sqlite3_stmt*> cache_;

  sqlite3* handle = nullptr;
  std::string openPath;
  // Identity of the file when it was opened (0 when it could not be queried).
  uint64_t openDevice_ = 0, openInode_ = 0;
  int execRetries_ = 200;
  int stepRetries_ = 400;
  int pauseMs_ = 300;
};
