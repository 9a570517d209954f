// The demo table on the server back ends (MariaDB, PostgreSQL, ODBC): the seed is written
// once, any text comes back as stored, and each table prefix has a table of its own. SQLite
// runs through the demo's own tests.
#include "tests/maildata/stores/StoreSuite.h"
#include "tests/support/demo/DemoState.h"

namespace {

class DemoStateStore : public StoreTest {};

TEST_P(DemoStateStore, SeedOnceTextsAsStoredPrefixesApart) {
  int seeded = 0;
  auto seed = [&] {
    ++seeded;
    return DemoRecords{{{"mailid", "D1"}, {"subject", "Demo data"}}};
  };
  EXPECT_EQ(DemoLoadOrSeed("queue", seed).size(), 1u);
  EXPECT_EQ(DemoLoadOrSeed("queue", seed).size(), 1u);
  EXPECT_EQ(seeded, 1);

  // Tabs, line ends, backslashes, quotes, statement text, multi-byte text and a long value.
  const DemoRecords kept = {
      {{"content", "a\tb\r\nc\\d 'x'); DROP TABLE demostate; --"}, {"name", LongText(20000)}},
      {},
      {{"", ""}, {"k", "\xe4\xb8\xad\xe6\x96\x87 \"q\""}}};
  ASSERT_TRUE(DemoSaveState("logs", DemoRecordsText(kept)));
  EXPECT_EQ(DemoLoadOrSeed("logs", {}), kept);
  ASSERT_TRUE(DemoSaveState("logs", DemoRecordsText({})));
  EXPECT_TRUE(DemoLoadOrSeed("logs", {}).empty());

  GetParam().select(prefix_ + "b_", dir_);
  EXPECT_EQ(DemoLoadOrSeed("queue", seed).size(), 1u);
  EXPECT_EQ(seeded, 2) << "another prefix, another table";
}

INSTANTIATE_TEST_SUITE_P(All, DemoStateStore, ::testing::ValuesIn(StoreBackends()),
                         StoreBackendName);

}  // namespace
