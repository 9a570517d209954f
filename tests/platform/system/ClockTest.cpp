// The clock a test can set: the forms VELMORA_TEST_NOW takes, and that only a test run (the
// marker present) honours it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/system/Clock.h"
#include "platform/system/CommandRunner.h"

namespace {

// Restores an environment variable when the test ends.
class EnvKept {
 public:
  explicit EnvKept(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  ~EnvKept() {
    if (value_)
      ::setenv(name_, value_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

std::string Local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
  return b;
}

TEST(PlatformClock, TakesLocalTimesAndEpochSecondsAndRefusesTheRest) {
  struct Case {
    const char* text;
    const char* local;  // null: refused
  } cases[] = {
      {"2027-03-01 09:30:00", "2027-03-01 09:30:00"},
      {"2027-03-01T09:30:05", "2027-03-01 09:30:05"},
      {"2026-12-31 23:58", "2026-12-31 23:58:00"},
      {"2028-02-29 12:00:00", "2028-02-29 12:00:00"},
      {"2027-02-29 12:00:00", nullptr},  // no such day
      {"2027-13-01 12:00:00", nullptr},
      {"2027-03-01 24:00:00", nullptr},
      {"2027-03-01", nullptr},
      {"2027-03-01 09:30:00x", nullptr},
      {"2027-03-01/09:30:00", nullptr},
      {"tomorrow", nullptr},
      {"", nullptr},
      {"@", nullptr},
      {"@-5", nullptr},
      {"@12x", nullptr},
  };
  for (const Case& c : cases) {
    const auto t = platform::ParseClockSetting(c.text);
    if (!c.local) {
      EXPECT_FALSE(t.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(Local(*t), c.local) << c.text;
  }
  EXPECT_EQ(platform::ParseClockSetting("@1767225600"), std::time_t(1767225600));
}

TEST(PlatformClock, TheSetMomentStandsOnlyWhileTestsRun) {
  EnvKept marker(platform::kTestRunMarker), now(platform::kTestNowVariable);
  ::setenv(platform::kTestNowVariable, "2027-03-01 00:00:30", 1);
  ::setenv(platform::kTestRunMarker, "1", 1);
  EXPECT_EQ(Local(platform::WallClockNow()), "2027-03-01 00:00:30");
  EXPECT_EQ(platform::WallClockNow(), platform::WallClockNow());  // it stands still
  // the program never has the marker: it reads the real clock, whatever the variable says
  ::unsetenv(platform::kTestRunMarker);
  const std::time_t before = std::time(nullptr);
  const std::time_t read = platform::WallClockNow();
  EXPECT_GE(read, before);
  EXPECT_LE(read, std::time(nullptr));
  // a test run without a set moment reads it too
  ::setenv(platform::kTestRunMarker, "1", 1);
  ::unsetenv(platform::kTestNowVariable);
  EXPECT_GE(platform::WallClockNow(), before);
}

TEST(PlatformClockDeathTest, ASettingThatIsNoMomentStopsTheTest) {
  EnvKept marker(platform::kTestRunMarker), now(platform::kTestNowVariable);
  ::setenv(platform::kTestRunMarker, "1", 1);
  ::setenv(platform::kTestNowVariable, "first of March", 1);
  EXPECT_DEATH(platform::WallClockNow(), "VELMORA_TEST_NOW is not a moment");
}

}  // namespace
