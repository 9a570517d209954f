// The directory port step against a real slapd on loopback, started once for the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/ui/Ui.h"
#include "tests/support/slapd/SlapdServer.h"
#include "tests/wizard_steps/Listeners.h"
#include "tests/wizard_steps/StepFixture.h"
#include "wizard/Probes.h"
#include "wizard/ServiceSteps.h"

namespace {

// One slapd serves all the tests; what a test varies is the service and system files it writes.
class WizardStepsLdap : public StepFixture {
 protected:
  static void SetUpTestSuite() {
    slapd = new SlapdServer();
    if (!slapd->Start()) {
      // Read before the delete; the null pointer then marks the failed start for SetUp.
      startError = slapd->LastError();
      delete slapd;
      slapd = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete slapd;
    slapd = nullptr;
  }
  void SetUp() override {
    StepFixture::SetUp();
    // Makes each test fail with the reason instead of going on to use a null slapd.
    ASSERT_NE(slapd, nullptr) << startError;
  }
  // service.cfg with the directory on slapd's port ("0.0.0.0" is probed at 127.0.0.1).
  void DirectoryAt(int port) {
    // The smtp entry is there so that a test can see it survive a change of the directory port.
    WriteServiceCfg(Service("smtp", "", 25) + "<ldap><bindip></bindip><port>" +
                    std::to_string(port) + "</port><autorun>1</autorun></ldap>");
  }
  // Suffix and root name are slapd's own, so on slapd's port the password alone decides whether
  // the bind succeeds.
  void RootPassword(const std::string& password) {
    WriteSystemCfg("<ldapinfo><basedn>" + slapd->Suffix() + "</basedn><rootdn>" + slapd->RootDn() +
                   "</rootdn><rootpwd>" + password +
                   "</rootpwd><anonymous>0</anonymous></ldapinfo>");
  }
  static SlapdServer* slapd;
  static std::string startError;
};

SlapdServer* WizardStepsLdap::slapd = nullptr;
std::string WizardStepsLdap::startError;

TEST_F(WizardStepsLdap, TheBindUsesTheRootAccountOfTheSystemFile) {
  RootPassword(slapd->RootPassword());
  EXPECT_TRUE(ProbeLdapBind("127.0.0.1", slapd->Port(), 5));
  RootPassword("wrong");
  EXPECT_FALSE(ProbeLdapBind("127.0.0.1", slapd->Port(), 5));
  WriteSystemCfg("<advanced/>");  // no ldapinfo: no anonymous bind that would pass
  EXPECT_FALSE(ProbeLdapBind("127.0.0.1", slapd->Port(), 5));
  RootPassword(slapd->RootPassword());
  // The password is right again here, so the failure comes from the port alone.
  EXPECT_FALSE(ProbeLdapBind("127.0.0.1", UnusedLoopbackPort(), 5));
}

// An IPv6 address goes into the URL in brackets, so the bind reaches that address and port.
TEST_F(WizardStepsLdap, AnIPv6DirectoryAddressIsReached) {
  // An empty greeting makes the listener stay mute and only record what it receives.
  TestListener v6(TestListener::Kind::Greeter, "", "::1");
  if (!v6.Start()) GTEST_SKIP() << "no IPv6 loopback here";
  RootPassword("wrong");
  EXPECT_FALSE(ProbeLdapBind("::1", v6.Port(), 1));  // it never answers
  // The listener's thread may record the bytes after the probe has returned; wait up to about a
  // second for them.
  for (int i = 0; i < 100 && v6.Received().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(v6.Received().empty());
  EXPECT_EQ(v6.Received()[0], '\x30');  // the bind request's sequence
}

TEST_F(WizardStepsLdap, TheRightRootPasswordAsksNothing) {
  DirectoryAt(slapd->Port());
  RootPassword(slapd->RootPassword());
  ReportLdap(ctx);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(result.empty());
}

TEST_F(WizardStepsLdap, AnotherDirectoryOnThePortAsksAndYesMovesThePort) {
  DirectoryAt(slapd->Port());
  // A wrong password plays the part of someone else's directory: the port answers but refuses the
  // configured root account.
  RootPassword("wrong");
  const std::string before = ReadDataFile("service.cfg");
  answers = {IDYES};
  ReportLdap(ctx);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StepMessage(139));
  EXPECT_EQ(boxes[0].caption, StepMessage(106));
  EXPECT_EQ(boxes[0].flags, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
  EXPECT_TRUE(result.empty());  // the step reports nothing
  std::string after = ReadDataFile("service.cfg");
  // Only the port changes; bindip and autorun keep their place and value.
  EXPECT_NE(after.find("<ldap><bindip></bindip><port>489</port><autorun>1</autorun></ldap>"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("<smtp><bindip></bindip><port>25</port></smtp>"), std::string::npos);
  // The .bak file holds the new text, not the one from before the move.
  EXPECT_EQ(ReadDataFile("service.cfg.bak"), after);
  EXPECT_NE(before, after);
}

TEST_F(WizardStepsLdap, NoLeavesTheFileAlone) {
  DirectoryAt(slapd->Port());
  RootPassword("wrong");
  const std::string before = ReadDataFile("service.cfg");
  answers = {IDNO};
  ReportLdap(ctx);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ReadDataFile("service.cfg"), before);
  // There is no backup either, so the answer No saves nothing at all.
  EXPECT_FALSE(DataFileExists("service.cfg.bak"));
}

TEST_F(WizardStepsLdap, WithoutDirectorySettingsTheQuestionIsAskedToo) {
  DirectoryAt(slapd->Port());
  WriteSystemCfg("<advanced><parameter><greeting>x</greeting></parameter></advanced>");
  ReportLdap(ctx);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(WizardStepsLdap, NothingListeningAsksNothing) {
  // Even a wrong password raises no question when the port refuses the connection.
  DirectoryAt(UnusedLoopbackPort());
  RootPassword("wrong");
  ReportLdap(ctx);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(result.empty());
}

TEST_F(WizardStepsLdap, MovingThePortSavesEvenWithoutThePortElement) {
  // The return value tells that the file was saved, not that a port changed: the first two cases
  // have no directory port to move and still give true.
  struct Case {
    const char* services;
    bool saved;
    const char* expect;
  } cases[] = {
      {"<smtp><port>25</port></smtp>", true, "<service><smtp><port>25</port></smtp></service>"},
      {"<ldap><bindip>127.0.0.1</bindip></ldap>", true, "<ldap><bindip>127.0.0.1</bindip></ldap>"},
      {"<ldap><port>389</port></ldap>", true, "<ldap><port>489</port></ldap>"},
  };
  for (const Case& c : cases) {
    // A backup left by the previous case would satisfy the check below by itself.
    std::filesystem::remove(folder + "/data/service.cfg.bak");
    WriteServiceCfg(c.services);
    EXPECT_EQ(MoveLdapPort(), c.saved) << c.services;
    EXPECT_NE(ReadDataFile("service.cfg").find(c.expect), std::string::npos)
        << ReadDataFile("service.cfg");
    EXPECT_TRUE(DataFileExists("service.cfg.bak")) << c.services;
  }
  std::filesystem::remove(folder + "/data/service.cfg.bak");
  // Without a service element the move fails, leaves the file as it was and makes no backup.
  WriteDataFile("service.cfg", "<database><other/></database>");
  EXPECT_FALSE(MoveLdapPort());
  EXPECT_FALSE(DataFileExists("service.cfg.bak"));
  EXPECT_EQ(ReadDataFile("service.cfg"), "<database><other/></database>");
}

}  // namespace
