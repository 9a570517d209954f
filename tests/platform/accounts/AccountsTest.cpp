#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/accounts/Accounts.h"
#include "platform/registry/Registry.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/support/pam/PamMatrix.h"

using platform::HKEY_LOCAL_MACHINE;

namespace {

const char kServerKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

TEST(AccountsRegistry, ReadRegistryString) {
  testproc::TempHome home;
  EXPECT_EQ(ReadRegistryString(kServerKey, "Version"), "");
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerKey, "Version", "7.30226"));
  EXPECT_EQ(ReadRegistryString(kServerKey, "Version"), "7.30226");
  EXPECT_EQ(ReadRegistryString(kServerKey, "version"), "7.30226");  // names ignore case
  EXPECT_EQ(ReadRegistryString(kServerKey, "Missing"), "");
  EXPECT_EQ(ReadRegistryString("SOFTWARE\\Nothing", "Version"), "");
  ASSERT_TRUE(platform::RegWriteDword(HKEY_LOCAL_MACHINE, kServerKey, "Number", 5));
  EXPECT_EQ(ReadRegistryString(kServerKey, "Number"), "");  // not a string value
  EXPECT_EQ(ReadRegistryString(nullptr, "Version"), "");
}

class AccountsPam : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PamMatrix::Available()) GTEST_SKIP() << "libpam-wrapper is not installed";
    ASSERT_TRUE(
        platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerKey, "PamService", "velmora-test"));
  }
  int Check(const std::string& domain, const std::string& user, const std::string& pw) {
    auto r = testproc::Run({ACCOUNTS_CHECK, "ntlm", domain, user, pw}, "", pam_.Environment());
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.err;
    return r.status;
  }

  testproc::TempHome home_;
  PamMatrix pam_{"velmora-test",
                 {{"ann", "ann-pw"}, {"guest", "guest-pw"}, {"OTHER\\ann", "domain-pw"}}};
};

TEST_F(AccountsPam, LocalAccounts) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  struct Row {
    std::string domain, user, password;
    int status;
  };
  const Row rows[] = {
      {"", "ann", "ann-pw", 0},
      {".", "ann", "ann-pw", 0},
      {host, "ann", "ann-pw", 0},
      {"", "ann", "wrong", 1},
      {"", "ann", "", 1},
      {"", "", "ann-pw", 1},
      {"", "nobody-here", "x", 1},
      {"", "guest", "guest-pw", 1},  // the guest account is refused with its right password
      {"", "GUEST", "guest-pw", 1},
      {"OTHER", "ann", "ann-pw", 1},  // another domain is another account
      {"OTHER", "ann", "domain-pw", 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Check(r.domain, r.user, r.password), r.status)
        << "'" << r.domain << "' '" << r.user << "' '" << r.password << "'";
}

TEST_F(AccountsPam, SettingsNameTheServiceAndTheGuest) {
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerKey, "GuestAccount", "ann"));
  EXPECT_EQ(Check("", "ann", "ann-pw"), 1);
  EXPECT_EQ(Check("", "guest", "guest-pw"), 0);
  // Without the service setting the default service is used, which this test did not set up.
  ASSERT_TRUE(platform::RegDeleteValue(HKEY_LOCAL_MACHINE, kServerKey, "PamService"));
  EXPECT_EQ(Check("", "guest", "guest-pw"), 1);
}

}  // namespace
