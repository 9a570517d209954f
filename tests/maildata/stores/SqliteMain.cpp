// The store suite on SQLite files.
#include "maildata/DBSql.h"
#include "tests/maildata/stores/StoreSuite.h"

// Defines the list that StoreSuite.h leaves to the test binary.
std::vector<StoreBackend> StoreBackends() {
  StoreBackend lite;
  lite.name = "sqlite";
  lite.type = kDbSqlite;
  // Neither argument is used: SetUp has already set the program folder, which keeps the SQLite
  // files of tests apart.
  lite.select = [](const std::string&, const std::string&) {
    SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  };
  return {lite};
}
