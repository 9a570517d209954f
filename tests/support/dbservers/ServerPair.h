// One PostgreSQL and one MariaDB for a whole test binary: started before its first test,
// stopped after its last. A binary registers the environment once:
//   const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new
//   dbservers::ServerPairEnvironment);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/dbservers/DbServers.h"

namespace dbservers {

struct ServerPair {
  PostgresServer pg;
  MariaDbServer maria;
};

inline ServerPair& TheServers() {
  static ServerPair s;
  return s;
}

class ServerPairEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(TheServers().pg.Start(&err)) << "PostgreSQL: " << err;
    ASSERT_TRUE(TheServers().maria.Start(&err)) << "MariaDB: " << err;
  }
  void TearDown() override {
    TheServers().pg.Stop();
    TheServers().maria.Stop();
  }
};

}  // namespace dbservers
