// Any bytes given as a bound value come back unchanged and never change the statement;
// the placeholder scanner keeps quoting intact.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maildata/DBSqlCommon.h"
#include "maildata/DBSqlite.h"

#define FUZZ_CHECK(cond)       \
  do {                         \
    if (!(cond)) std::abort(); \
  } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);

  std::string numbered = dbsql::NumberPlaceholders(s);
  FUZZ_CHECK(dbsql::CountPlaceholders(numbered) == 0);
  dbsql::HasSecondStatement(s);

  static CDBSqlite* db = [] {
    auto* d = new CDBSqlite();
    d->Open(":memory:", false);
    d->Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    return d;
  }();
  FUZZ_CHECK(db->ExecuteParams("INSERT INTO t (v) VALUES (?)", {DbValue::Text(s)}));
  DbRowList rows;
  FUZZ_CHECK(db->QueryParams("SELECT v FROM t WHERE v=?", {DbValue::Text(s)}, rows));
  FUZZ_CHECK(rows.size() == 1 && rows[0]["v"] == s);
  std::string quoted;
  db->QuoteText(quoted, s.c_str(), false);  // the text form, for values without NUL bytes
  FUZZ_CHECK(db->Query("SELECT " + quoted + " AS v", rows));
  FUZZ_CHECK(rows.size() == 1 && rows[0]["v"] == std::string(s.c_str()));
  FUZZ_CHECK(db->Execute("DELETE FROM t"));
  return 0;
}
