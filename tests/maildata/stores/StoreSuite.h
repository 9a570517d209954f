// One store suite for every back end. Each test binary says which back ends it runs against
// by defining StoreBackends(); the fixture selects the back end process-wide, gives the test
// its own program folder (SQLite files) or table prefix (servers), and clears the primary
// domain name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "maildata/DBSql.h"
#include "maildata/DomainDB.h"
#include "tests/maildata/NastyTexts.h"

struct StoreBackend {
  std::string name;  // "sqlite", "mariadb", "pgsql", "odbc_pgsql", "odbc_sqlite"
  int type = kDbSqlite;
  // Selects the back end for a test with table prefix `prefix` and program folder `dir`.
  std::function<void(const std::string& prefix, const std::string& dir)> select;
};

std::vector<StoreBackend> StoreBackends();

inline void PrintTo(const StoreBackend& b, std::ostream* os) { *os << b.name; }
inline std::string StoreBackendName(const ::testing::TestParamInfo<StoreBackend>& i) {
  return i.param.name;
}

class StoreTest : public ::testing::TestWithParam<StoreBackend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A back end of its own on the database of tableId, for looking at what a store wrote.
  std::unique_ptr<CDBSql> Raw(int tableId);
  // Rows of a raw query on the database of tableId; "%T" in sql stands for the quoted table.
  DbRowList RawQuery(int tableId, const std::string& sql, const DbParams& params = {});
  bool RawExecute(int tableId, const std::string& sql, const DbParams& params = {});

  std::string prefix_, dir_;
};

// A store test whose database holds one domain, example.org (the primary one, being first).
class StoreWithDomainTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    CDomainDB domains;
    DomainRow p;
    p.domain = "example.org";
    ASSERT_EQ(domains.InsertDomain(p), 0) << domains.LastError();
  }
};

// A long text of mixed ASCII and multi-byte characters, exactly `chars` bytes long.
std::string LongText(size_t chars);
