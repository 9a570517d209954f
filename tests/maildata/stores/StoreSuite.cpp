/*
 * Gives each store test a fresh folder under /tmp and a table prefix, then selects the back end
 * under test with both. Stores opened by the test pick up that process-wide choice, while the raw
 * helpers open a second connection to the same database to look past the stores.
 */
#include "tests/maildata/stores/StoreSuite.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "maildata/DataFiles.h"
#include "maildata/NameCheck.h"

namespace {
std::atomic<int> gCounter{0};
}

std::string LongText(size_t chars) {
  std::string s;
  const std::string pattern = "Z\xc3\xbcrich-\xe4\xb8\xad '\"; ";
  while (s.size() + pattern.size() <= chars) s += pattern;
  // Whole patterns of 16 bytes are added first and 'x' fills the rest, so no multi-byte character
  // is cut: 40 gives two patterns and 8 'x'.
  s.append(chars - s.size(), 'x');
  return s;
}

void StoreTest::SetUp() {
  int n = ++gCounter;
  // The process id separates test runs sharing a server, the counter the tests within one.
  prefix_ = "s" + std::to_string(getpid() % 100000) + "_" + std::to_string(n) + "_";
  char tmpl[] = "/tmp/velmora-stores-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = std::string(tmpl) + "/";
  std::filesystem::create_directories(dir_ + "data");
  SetProgramDirectory(dir_);
  SetPrimaryDomainName("");
  GetParam().select(prefix_, dir_);
}

void StoreTest::TearDown() {
  SetPrimaryDomainName("");
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::unique_ptr<CDBSql> StoreTest::Raw(int tableId) {
  std::unique_ptr<CDBSql> db(CreateDbBackend(-1));
  std::string path;
  db->DatabaseName(path, GetDataFolder(), tableId);
  EXPECT_TRUE(db->Open(path.c_str(), false)) << db->LastError();
  return db;
}

DbRowList StoreTest::RawQuery(int tableId, const std::string& sql, const DbParams& params) {
  auto db = Raw(tableId);
  std::string t;
  db->TableName(t, tableId, true);
  DbRowList rows;
  EXPECT_TRUE(db->QueryParams(ReplaceAllInString(sql, "%T", t.c_str()), params, rows))
      << db->LastError() << " " << sql;
  return rows;
}

bool StoreTest::RawExecute(int tableId, const std::string& sql, const DbParams& params) {
  auto db = Raw(tableId);
  std::string t;
  db->TableName(t, tableId, true);
  bool ok = db->ExecuteParams(ReplaceAllInString(sql, "%T", t.c_str()), params);
  EXPECT_TRUE(ok) << db->LastError() << " " << sql;
  return ok;
}
