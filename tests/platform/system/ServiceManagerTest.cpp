/*
 * Checks ServiceManager against a FakeCommandRunner: the systemctl command lines it builds, the
 * state it reads from their output, and the unit names it turns down before a command is run.
 * Manager supplies the path and the time-out that the recorded calls are compared with.
 */
#include <gtest/gtest.h>

#include "platform/system/ServiceManager.h"

namespace {

using namespace std::chrono_literals;
using platform::FakeCommandRunner;
using platform::ServiceManager;
using Answer = FakeCommandRunner::Answer;

ServiceManager Manager(FakeCommandRunner& fake) {
  return ServiceManager(fake, {"/t/systemctl", 9s});
}

TEST(PlatformSystemServices, CommandsAreTheSystemctlForms) {
  FakeCommandRunner fake;
  // With this answer every call succeeds, so it is the recorded lines that tell the three commands
  // apart.
  fake.SetDefault({0, "", "", false, false});
  ServiceManager sm = Manager(fake);
  EXPECT_TRUE(sm.Stop("exim4.service"));
  EXPECT_TRUE(sm.Disable("exim4.service"));
  EXPECT_TRUE(sm.Enable("exim4.service"));
  // Only stop carries --no-block: systemctl then returns once the job is queued, so true from Stop
  // does not mean that the unit is down.
  EXPECT_EQ(fake.CallLines(),
            (std::vector<std::string>{"/t/systemctl --no-block stop exim4.service",
                                      "/t/systemctl disable exim4.service",
                                      "/t/systemctl enable exim4.service"}));
  for (const auto& c : fake.Calls()) EXPECT_EQ(c.timeout, 9s);
}

TEST(PlatformSystemServices, StatesAreReadFromShowAndTrimmed) {
  FakeCommandRunner fake;
  fake.On({"/t/systemctl", "show", "-p", "ActiveState", "--value"},
          {0, "deactivating\n", "", false, false});
  fake.On({"/t/systemctl", "show", "-p", "LoadState", "--value"},
          {0, "not-found \r\n", "", false, false});
  ServiceManager sm = Manager(fake);
  std::string state;
  EXPECT_TRUE(sm.ActiveState("Smtpsvc", state));
  EXPECT_EQ(state, "deactivating");
  EXPECT_TRUE(sm.LoadState("Smtpsvc", state));
  EXPECT_EQ(state, "not-found");
  EXPECT_EQ(fake.CallLines()[0], "/t/systemctl show -p ActiveState --value Smtpsvc");

  FakeCommandRunner failing;
  failing.On({"/t/systemctl"}, {1, "", "Failed to connect to bus", false, false});
  // Serves the LoadState call alone. Its exit status is 0, but the newline trims to nothing and
  // counts as a failure; the calls after it get status 1.
  failing.Once({"/t/systemctl", "show", "-p", "LoadState"}, {0, "\n", "", false, false});
  ServiceManager broken = Manager(failing);
  EXPECT_FALSE(broken.LoadState("Smtpsvc", state));  // empty answer
  EXPECT_FALSE(broken.ActiveState("Smtpsvc", state));
  EXPECT_FALSE(broken.Stop("Smtpsvc"));
  // It still held "not-found" from the first manager, so a failed read has to clear the state
  // instead of leaving an old one behind.
  EXPECT_TRUE(state.empty());
}

TEST(PlatformSystemServices, NamesThatSystemctlWouldReadAsOptionsRunNothing) {
  FakeCommandRunner fake;
  // A bad name that got through would succeed with this answer and so be noticed.
  fake.SetDefault({0, "active\n", "", false, false});
  ServiceManager sm = Manager(fake);
  std::string state;
  for (const char* bad : {"", "--now", "-x", "a b", "mail;reboot", "m\n"}) {
    EXPECT_FALSE(ServiceManager::ValidUnitName(bad)) << bad;
    EXPECT_FALSE(sm.Stop(bad));
    EXPECT_FALSE(sm.ActiveState(bad, state));
  }
  EXPECT_TRUE(fake.Calls().empty());
  // "@" is needed for template instances and the backslash for systemd's escapes, here \x2d for a
  // hyphen.
  for (const char* good : {"Smtpsvc", "exim4.service", "getty@tty1.service", "a-b_c:d\\x2d"})
    EXPECT_TRUE(ServiceManager::ValidUnitName(good)) << good;
}

}  // namespace
