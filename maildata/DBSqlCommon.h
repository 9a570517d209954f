// Helpers shared by the SQL back ends (not part of the public interface).
#pragma once

#include <string>
#include <vector>

#include "maildata/DBSql.h"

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
bool IEquals(const std::string& a, const std::string& b);
// The common checks of the parameterised forms; sets err and returns false on a bad call.
bool CheckParamStatement(const std::string& sql, const DbParams& params, std::string& err);

}  // namespace dbsql

// Readers of the process-wide settings for the back ends.
bool GetSqliteWal();
void GetOdbcParams(std::string& connection, std::string& prefix, int& flavour);
