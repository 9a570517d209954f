// A store's first open that breaks off while it makes its tables: the next open completes
// them, in the same process.
#include "tests/faults/FaultyDb.h"

#include "maildata/DataFiles.h"
#include "maildata/MailUserDB.h"
#include "maildata/TableRegistry.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class SchemaFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-faults-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::create_directories(dir_ + "/data");
    SetProgramDirectory(dir_ + "/");
    SelectDbBackendByName("sqlite", 0, {}, {}, {}, "", "");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Whether the mailbox database holds the table, asked of a back end of its own.
  bool TableThere(const std::string& table) {
    std::unique_ptr<CDBSql> db(CreateDbBackend(kDbSqlite));
    std::string path;
    db->DatabaseName(path, GetDataFolder(), kTableMailUser);
    return db->Open(path.c_str(), true) && db->TableExists(table.c_str());
  }
  std::string dir_;
};

TEST_F(SchemaFaults, SchemaBrokenOffHalfWayIsCompletedOnTheNextOpen) {
  DbFaultPlan plan;
  plan.kind = "CreateTable";
  plan.nth = 2;
  // Both opens go through the wrapper, so the process sees one and the same database.
  DbFaultScope faults(plan);
  {
    CMailUserDB store;
    UserRow row;
    row.name = "early";
    store.InsertUser(row);  // whatever it reports, the next open must repair the schema
  }
  ASSERT_TRUE(plan.struck);
  const std::string missing = plan.failed.substr(plan.failed.find(' ') + 1);
  int made = 0;
  for (const std::string& entry : plan.log)
    if (entry.rfind("CreateTable ", 0) == 0 && entry != plan.failed) ++made;
  EXPECT_GT(made, 1) << "the fault should leave tables on both sides of it";
  EXPECT_FALSE(TableThere(missing));

  CMailUserDB store;
  UserRow row;
  row.name = "anna";
  row.password = "Anna-Pass-1";
  EXPECT_EQ(store.InsertUser(row), 0);
  EXPECT_TRUE(TableThere(missing)) << missing;
  UserRow read;
  EXPECT_TRUE(store.GetUser("anna", "", read));
}

}  // namespace
