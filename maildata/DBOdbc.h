// ODBC back end (unixODBC). DM8 and GBase get their own SQL; other drivers are generic,
// with the DBMS asked for its name so that table definitions fit its dialect.
#pragma once

#include <string>

#include "maildata/DBSql.h"

namespace dbsql {
class ResultSink;
}

class CDBOdbc : public CDBSql {
 public:
  CDBOdbc();
  ~CDBOdbc() override;

  bool TestConnection(std::string& why) override;
  bool Open(const char* name, bool readOnly) override;
  void Close() override;
  bool Setup() override { return true; }
  bool CheckIntegrity() override { return true; }
  bool Optimize() override { return true; }
  bool IsOpen() const override { return handle != nullptr; }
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
  bool Begin() override;
  bool Commit() override;
  bool Rollback() override;
  bool BeginWrite() override;
  bool EndWrite(bool commit) override;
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

  // Column type text for this flavour (and, for generic drivers, the DBMS's dialect).
  std::string ColumnType(const char* sqliteType) const;
  int Flavour() const { return flavour_; }
  // Generic drivers: the DBMS kind found after connecting.
  enum DbmsKind { kDbmsOther, kDbmsPostgres, kDbmsSqlite, kDbmsMysql };
  int Dbms() const { return dbms_; }

 protected:
  std::string SchemaIndexName(const IndexDef& def) override;
  // Used by tests of the flavours' SQL without a driver.
  void SetFlavourForTest(int flavour, int dbms) {
    flavour_ = flavour;
    dbms_ = dbms;
  }

 private:
  bool Run(const char* sql, const DbParams* params, dbsql::ResultSink* sink);
  bool CatalogHasRow(int what, const char* table, const char* item);
  void DetectDbms();
  void* handle = nullptr;  // SQLHDBC
  int flavour_ = 0;
  int dbms_ = kDbmsOther;
};
