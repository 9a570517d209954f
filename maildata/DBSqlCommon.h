// Helpers shared by the SQL back ends (not part of the public interface).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "maildata/DBSql.h"

struct TableDef;
struct IndexDef;

namespace dbsql {

// Applies the value rules (NULL -> "", "*" in a column named "domain" -> "").
inline void ApplyValueRule(const std::string& column, std::string& value) {
  if (column == "domain" && value == "*") value.clear();
}

// Collects rows in result order into a DbRowList and/or the markup form.
class ResultSink {
 public:
  ResultSink(DbRowList* rows, std::string* xml) : rows_(rows), xml_(xml) {}
  // Rows also go to `each` as they come (QueryEachParams).
  void SetCallback(const DbRowCallback* each) { each_ = each; }
  void SetColumns(std::vector<std::string> names) { columns_ = std::move(names); }
  const std::vector<std::string>& Columns() const { return columns_; }
  // `values[i]` belongs to column i; null entries are SQL NULLs.
  void AddRow(std::vector<std::string>& values);
  unsigned long Count() const { return count_; }
  // Puts "<count>N</count>\r\n" in front of the rows written so far.
  void FinishXml();
  // Writes the count line first (engines that know the row count up front).
  void StartXml(unsigned long count, size_t reserve);

 private:
  DbRowList* rows_;
  std::string* xml_;
  const DbRowCallback* each_ = nullptr;
  std::vector<std::string> columns_;
  unsigned long count_ = 0;
  bool countWritten_ = false;
};

// Lower-cases ASCII letters in place.
void LowerAscii(std::string& s);
// True when sql holds a further statement after the first ";" (outside quotes and comments).
bool HasSecondStatement(const std::string& sql);
// Number of "?" placeholders outside quotes and comments.
int CountPlaceholders(const std::string& sql);
// Rewrites "?" placeholders to "$1", "$2", ... (PostgreSQL).
std::string NumberPlaceholders(const std::string& sql);
// Replaces every occurrence of `from` by `to`.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to);
// ASCII case ignored.
bool IEquals(std::string_view a, std::string_view b);
// The common checks of the parameterised forms; sets err and returns false on a bad call.
bool CheckParamStatement(const std::string& sql, const DbParams& params, std::string& err);

// The values of one column of the rows, in order (rows without it are passed over).
std::vector<std::string> ColumnValues(const DbRowList& rows, const char* column);
// Whether the query gives at least one row (false also when it fails).
bool AnyRow(CDBSql& db, const std::string& sql, const DbParams& params);
// Adds to the table each column of def that `have` does not name (ASCII case ignored), of
// the type typeOf gives for the column's SQLite type. A column that cannot be added is left
// to the next attempt.
void AddColumnsNotIn(CDBSql& db, const char* table, const TableDef& def,
                     const std::vector<std::string>& have,
                     const std::function<std::string(const char*)>& typeOf);
// "CREATE TABLE name (col type,...)" with each column of def, of the type typeOf gives for
// its SQLite type; options may follow.
std::string CreateTableStatement(CDBSql& db, const char* name, const TableDef& def,
                                 const std::function<std::string(const char*)>& typeOf);
// "(a,b)": the quoted columns of an index, in order.
std::string IndexColumnList(CDBSql& db, const IndexDef& def);
// An operand of a date expression in the MySQL dialect: 'now' as NOW(), seconds since 1970
// as a date.
std::string MysqlDateOperand(const char* x, bool unixSeconds);

}  // namespace dbsql

// Readers of the process-wide settings for the back ends.
bool GetSqliteWal();
void GetOdbcParams(std::string& connection, std::string& prefix, int& flavour);
