// PostgreSQL back end (libpq). Tables live in the schema "public".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "maildata/DBSql.h"

struct pg_conn;
struct pg_result;
namespace dbsql {
class ResultSink;
}

// One libpq connection behind the CDBSql interface. QueryEachParams, BeginWrite and EndWrite keep
// their base versions, so a write transaction here is a plain Begin followed by Commit or
// Rollback.
class CDBPgsql : public CDBSql {
 public:
  CDBPgsql();
  ~CDBPgsql() override;

  bool TestConnection(std::string& why) override;
  bool Open(const char* name, bool readOnly) override;
  void Close() override;
  bool Setup() override { return true; }
  bool CheckIntegrity() override { return true; }
  bool Optimize() override { return true; }
  bool CheckAlive() override;
  // Tests the pointer alone, so a connection the server has dropped still counts as open;
  // CheckAlive is the call meant to find that out.
  bool IsOpen() const override { return handle != nullptr; }
  int64_t LastInsertId() override;
  using CDBSql::Execute;
  using CDBSql::Query;
  using CDBSql::QueryToXml;
  // Overriding one overload hides the base class's others of that name; the using lines above keep
  // the std::string forms callable on a CDBPgsql.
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

  std::string ColumnType(const char* sqliteType) const;
  // The libpq connection text for the process-wide settings (values quoted).
  static std::string ConnectionString(const DbServerParams& p);

 protected:
  // PostgreSQL index names are unique per schema, not per table, so tables that differ only in
  // their suffix need differently named indexes.
  std::string SchemaIndexName(const IndexDef& def) override;

 private:
  bool Run(const char* sql, const DbParams* params, dbsql::ResultSink* sink, bool xml);
  // The four vectors run in parallel, one element per parameter. `values` holds bare pointers, so
  // the buffers behind them must live until the call returns.
  pg_result* RunPrepared(const char* sql, const std::vector<unsigned int>& types,
                         const std::vector<const char*>& values, const std::vector<int>& lengths,
                         const std::vector<int>& formats);
  // The blocking calls' forms with every wait for the server bounded (DBPgsql.cpp).
  pg_result* Await(bool sent);
  pg_result* Exec(const char* sql);
  void SetError();
  pg_conn* handle = nullptr;
  // Prepared statements of this connection: statement text and parameter kinds -> name.
  static constexpr size_t kMaxPrepared = 64;
  // A prepared statement belongs to its server session, so these names mean nothing on another
  // connection. Parameter kinds are part of the key because PostgreSQL fixes the parameter types
  // when it prepares a statement.
  std::unordered_map<std::string, std::string> prepared_;
  uint64_t preparedCount_ = 0;
};
