#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "tests/wizard_steps/Listeners.h"
#include "tests/wizard_steps/StepFixture.h"
#include "wizard/ServiceSteps.h"

namespace {

using namespace std::chrono_literals;
using Answer = platform::FakeCommandRunner::Answer;

Answer Out(const std::string& text) { return {0, text + "\n", "", false, false}; }
const Answer kOk{0, "", "", false, false};

class WizardStepsForeignSmtp : public StepFixture {
 protected:
  // A unit that exists; its active states are answered in order, the last one standing.
  void Unit(const std::string& unit, std::vector<std::string> states) {
    runner.On({"/t/systemctl", "--no-block", "stop", unit}, kOk);
    runner.On({"/t/systemctl", "disable", unit}, kOk);
    runner.On({"/t/systemctl", "show", "-p", "LoadState", "--value", unit}, Out("loaded"));
    runner.On({"/t/systemctl", "show", "-p", "ActiveState", "--value", unit}, Out(states.back()));
    states.pop_back();
    for (const auto& s : states)
      runner.Once({"/t/systemctl", "show", "-p", "ActiveState", "--value", unit}, Out(s));
  }
  size_t StateQueries() const {
    size_t n = 0;
    for (const auto& c : runner.Calls()) n += c.Line().find("ActiveState") != std::string::npos;
    return n;
  }
};

TEST_F(WizardStepsForeignSmtp, YesStopsDisablesAndFollowsTheUnit) {
  Unit("Smtpsvc", {"deactivating", "deactivating", "inactive"});
  answers = {IDYES};
  RunForeignSmtpStep(ctx);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StepMessage(138));
  EXPECT_EQ(boxes[0].caption, StepMessage(106));
  EXPECT_EQ(boxes[0].flags, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
  EXPECT_EQ(runner.CallLines(),
            (std::vector<std::string>{"/t/systemctl --no-block stop Smtpsvc",
                                      "/t/systemctl disable Smtpsvc",
                                      "/t/systemctl show -p LoadState --value Smtpsvc",
                                      "/t/systemctl show -p ActiveState --value Smtpsvc",
                                      "/t/systemctl show -p ActiveState --value Smtpsvc",
                                      "/t/systemctl show -p ActiveState --value Smtpsvc"}));
  // A tenth of the 30 s wait hint between polls, and no real sleep.
  EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::milliseconds>{3000ms, 3000ms}));
  EXPECT_EQ(result, StepMessage(142) + "\r\n");
}

TEST_F(WizardStepsForeignSmtp, TheMessageFollowsWhereTheUnitEnded) {
  struct Case {
    const char* name;
    std::vector<std::string> states;
    int message;
  } cases[] = {
      {"stopped", {"inactive"}, 142},
      {"failed while stopping", {"deactivating", "failed"}, 142},
      {"still running", {"active"}, 143},
      {"back up", {"deactivating", "activating", "active"}, 143},
  };
  for (const Case& c : cases) {
    runner = platform::FakeCommandRunner{};
    result.clear();
    Unit("Smtpsvc", c.states);
    answers = {IDYES};
    RunForeignSmtpStep(ctx);
    EXPECT_EQ(result, StepMessage(c.message) + "\r\n") << c.name;
  }
}

TEST_F(WizardStepsForeignSmtp, AnUnknownOrUnreadableUnitGivesTheFailureMessage) {
  // What systemctl answers for a unit that does not exist.
  runner.On(
      {"/t/systemctl", "--no-block", "stop"},
      {5, "", "Failed to stop Smtpsvc.service: Unit Smtpsvc.service not loaded.", false, false});
  runner.On(
      {"/t/systemctl", "disable"},
      {1, "", "Failed to disable unit: Unit file Smtpsvc.service does not exist.", false, false});
  runner.On({"/t/systemctl", "show", "-p", "LoadState"}, Out("not-found"));
  runner.On({"/t/systemctl", "show", "-p", "ActiveState"}, Out("inactive"));
  answers = {IDYES};
  RunForeignSmtpStep(ctx);
  EXPECT_EQ(result, StepMessage(143) + "\r\n");

  runner = platform::FakeCommandRunner{};  // no service manager at all
  runner.SetDefault({1, "", "System has not been booted with systemd", false, false});
  result.clear();
  answers = {IDYES};
  RunForeignSmtpStep(ctx);
  EXPECT_EQ(result, StepMessage(143) + "\r\n");
}

TEST_F(WizardStepsForeignSmtp, NoRunsNothing) {
  Unit("Smtpsvc", {"active"});
  answers = {IDNO};
  RunForeignSmtpStep(ctx);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(runner.Calls().empty());
  EXPECT_TRUE(result.empty());
}

TEST_F(WizardStepsForeignSmtp, TheUnitIsASetting) {
  ctx.settings.foreignSmtpUnit = "exim4.service";
  Unit("exim4.service", {"inactive"});
  answers = {IDYES};
  RunForeignSmtpStep(ctx);
  EXPECT_EQ(runner.CallLines().front(), "/t/systemctl --no-block stop exim4.service");
  EXPECT_EQ(result, StepMessage(142) + "\r\n");
}

TEST_F(WizardStepsForeignSmtp, TheWaitEndsOnceTheHintPassesWithoutAChange) {
  struct Case {
    const char* name;
    std::chrono::milliseconds hint;
    std::vector<std::string> states;  // the first answer, then one per poll
    size_t queries;
    std::vector<std::chrono::milliseconds> sleeps;
  } cases[] = {
      {"hint 0: one poll", 0ms, {"deactivating"}, 2, {1000ms}},
      {"hint 2 s: polls a second apart", 2000ms, {"deactivating"}, 4, {1000ms, 1000ms, 1000ms}},
      {"a change restarts the wait",
       2000ms,
       {"deactivating", "deactivating", "activating"},
       6,
       {1000ms, 1000ms, 1000ms, 1000ms, 1000ms}},
      {"long hint: at most 10 s apart", 200000ms, {"deactivating", "inactive"}, 2, {10000ms}},
      {"settled at once: no poll", 30000ms, {"inactive"}, 1, {}},
  };
  for (const Case& c : cases) {
    runner = platform::FakeCommandRunner{};
    clock = platform::ManualServiceClock{};
    Unit("Smtpsvc", c.states);
    platform::ServiceManager services(runner, ctx.settings.services);
    bool running = true;
    EXPECT_TRUE(WaitServiceSettled(services, clock, c.hint, "Smtpsvc", running)) << c.name;
    EXPECT_FALSE(running) << c.name;
    EXPECT_EQ(StateQueries(), c.queries) << c.name;
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.name;
  }
}

TEST_F(WizardStepsForeignSmtp, AUnitThatNeverSettlesDoesNotHoldTheRunForEver) {
  std::vector<std::string> states;
  for (int i = 0; i < 300; ++i) states.push_back(i % 2 ? "activating" : "deactivating");
  Unit("Smtpsvc", states);
  platform::ServiceManager services(runner, ctx.settings.services);
  bool running = true;
  EXPECT_TRUE(WaitServiceSettled(services, clock, 0ms, "Smtpsvc", running));
  EXPECT_FALSE(running);
  EXPECT_EQ(clock.Now(), 101000ms);  // ten times the shortest wait, then it gives up
}

TEST_F(WizardStepsForeignSmtp, StartTypesMapToDisableAndEnable) {
  runner.SetDefault(kOk);
  platform::ServiceManager services(runner, ctx.settings.services);
  EXPECT_TRUE(SetServiceStartType(services, "Smtpsvc", 0));
  EXPECT_TRUE(SetServiceStartType(services, "Smtpsvc", 1));
  EXPECT_TRUE(SetServiceStartType(services, "Smtpsvc", 2));
  EXPECT_FALSE(SetServiceStartType(services, "Smtpsvc", 3));
  EXPECT_EQ(runner.CallLines(),
            (std::vector<std::string>{"/t/systemctl disable Smtpsvc", "/t/systemctl enable Smtpsvc",
                                      "/t/systemctl disable Smtpsvc"}));
}

// The question comes only when the server's own greeting is missing and the foreign
// server's marker is there.
TEST_F(WizardStepsForeignSmtp, TheSmtpSectionAsksOnlyForTheForeignGreeting) {
  struct Case {
    const char* greeting;
    bool asked;
    int outcome;
  } cases[] = {
      {"220 mx.example.com Microsoft ESMTP MAIL Service, Version: 10.0 ready\r\n", true, 132},
      {"220 mx.example.com ESMTP Postfix\r\n", false, 132},
      {"220 mx.example.com Velmora Mail Server (Microsoft ESMTP MAIL Service)\r\n", false, 131},
  };
  for (const Case& c : cases) {
    TestListener smtp(TestListener::Kind::Greeter, c.greeting);
    ASSERT_TRUE(smtp.Start());
    WriteServiceCfg(Service("smtp", "127.0.0.1", smtp.Port()));
    runner = platform::FakeCommandRunner{};
    Unit("Smtpsvc", {"inactive"});
    boxes.clear();
    result.clear();
    summary.clear();
    answers = {IDYES};
    ReportSmtp(ctx);
    EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u) << c.greeting;
    std::string expected =
        "SMTP server: 127.0.0.1\r\nSMTP port: " + std::to_string(smtp.Port()) + "\r\n";
    if (c.asked) expected += StepMessage(142) + "\r\n";
    expected += c.outcome == 131 ? "Connect SMTP server success!\r\n\r\n"
                                 : "Connect SMTP server failed!\r\n\r\n";
    EXPECT_EQ(result, expected) << c.greeting;
    EXPECT_EQ(runner.Calls().empty(), !c.asked);
  }
}

}  // namespace
