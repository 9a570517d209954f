/*
 * Tests the report steps one at a time and then in sequence, on a fixture that collects the pane
 * text in result and the closing lines in summary. The SMTP, POP3, admin and HTTP steps take
 * address and port from the service file, append them, probe the service and add a line on the
 * outcome. The SMTP, POP3 and webmail lines go into both texts, and ReportSummary later appends
 * the collected summary to the pane. Two further tests cover the message formatter and the
 * settings read from the registry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry/Registry.h"
#include "tests/support/standin/StandIn.h"
#include "tests/wizard_steps/Listeners.h"
#include "tests/wizard_steps/StepFixture.h"
#include "wizard/Firewall.h"
#include "wizard/Report.h"

namespace {

using namespace std::chrono_literals;
using Kind = TestListener::Kind;

class WizardStepsReport : public StepFixture {};

std::string P(uint16_t port) { return std::to_string(port); }

TEST(WizardStepsText, MessagesTakeTheirArgumentsWithoutPrintf) {
  EXPECT_EQ(FormatResultText("Webmail URL: http://%s:%s/ ", {"10.0.0.1", "6080"}),
            "Webmail URL: http://10.0.0.1:6080/ ");
  // Of the forms tried here only %s and %% are special. The others pass through as text and use up
  // no argument.
  EXPECT_EQ(FormatResultText("%d %n %x 100%% %s", {"a"}), "%d %n %x 100% a");
  // A missing argument leaves its place empty.
  EXPECT_EQ(FormatResultText("%s and %s", {"one"}), "one and ");
  EXPECT_EQ(FormatResultText("end %", {}), "end %");
  EXPECT_EQ(FormatResultText("%s", {"%s%n"}), "%s%n");  // arguments are not read again
  EXPECT_EQ(std::string(kSeparatorLine), std::string(41, '='));
}

TEST_F(WizardStepsReport, AMissingServiceFileGivesTheMessageAndTheDefaultPorts) {
  // No service file has been written, so each of the five calls first reports the error. Four go
  // on with an empty address and the default ports 25, 110, 6000 and 6080; the directory step
  // stops there and asks nothing.
  ReportSmtp(ctx);
  ReportPop3(ctx);
  ReportAdmin(ctx);
  ReportHttp(ctx);
  ReportLdap(ctx);
  const std::string e = "Geting service config parameter occurs error!\r\n";
  EXPECT_EQ(result,
            e + "SMTP server: \r\nSMTP port: 25\r\nConnect SMTP server failed!\r\n\r\n" + e +
                "POP3 server: \r\nPOP3 port: 110\r\nConnect POP3 server failed!\r\n\r\n" + e +
                "ADMIN server: \r\nADMIN port: 6000\r\nConnect ADMIN server failed!\r\n\r\n" + e +
                "Webmail URL: http://:6080/ \r\nConnect HTTP server failed!\r\n\r\n" + e);
  // The summary takes neither the error lines nor anything about the admin server.
  EXPECT_EQ(summary,
            "SMTP server: \r\nSMTP port: 25\r\nPOP3 server: \r\nPOP3 port: 110\r\n"
            "Webmail URL: http://:6080/ \r\n");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardStepsReport, AnyAddressIsTheLocalAddressAndAMissingPortTheDefault) {
  TestListener smtp(Kind::Greeter, "220 Velmora Mail Server\r\n", "127.0.0.3");
  ASSERT_TRUE(smtp.Start());
  ctx.localAddress = "127.0.0.3";
  WriteServiceCfg(
      "<smtp><bindip></bindip><port>" + P(smtp.Port()) +
      "</port></smtp><http><ip>127.0.0.9</ip></http><pop3><bindip>0.0.0.0</bindip></pop3>");
  ReportSmtp(ctx);
  EXPECT_EQ(result, "SMTP server: 127.0.0.3\r\nSMTP port: " + P(smtp.Port()) +
                        "\r\nConnect SMTP server success!\r\n\r\n");
  result.clear();
  summary.clear();
  ReportHttp(ctx);  // an address other than 0.0.0.0 stays; port 0 is the default
  EXPECT_EQ(summary, "Webmail URL: http://127.0.0.9:6080/ \r\n");
  summary.clear();
  ReportPop3(ctx);
  EXPECT_EQ(summary, "POP3 server: 127.0.0.3\r\nPOP3 port: 110\r\n");
}

TEST_F(WizardStepsReport, AnAdminPortWithoutTlsIsReportedAsFailed) {
  TestListener silent(Kind::Silent);  // accepts, never answers the handshake
  ASSERT_TRUE(silent.Start());
  WriteServiceCfg(Service("admin", "127.0.0.1", silent.Port()));
  // Bounds the wait for the TLS handshake, which never gets an answer.
  ctx.settings.probeTimeoutSeconds = 1;
  ReportAdmin(ctx);
  EXPECT_EQ(result, "ADMIN server: 127.0.0.1\r\nADMIN port: " + P(silent.Port()) +
                        "\r\nConnect ADMIN server failed!\r\n\r\n");
  EXPECT_TRUE(summary.empty());  // the admin lines are the pane's only
}

TEST_F(WizardStepsReport, ThePop3UserLineNeedsTheMailbox) {
  // Accepts and hangs up, so the connection line reads failed in all four rounds and only the user
  // line varies.
  TestListener pop3(Kind::Closer);
  ASSERT_TRUE(pop3.Start());
  WriteServiceCfg(Service("pop3", "127.0.0.1", pop3.Port()));
  ctx.pop3User = "ann@second.example";
  // 0 and 1 bring the user line, -1 and 2 leave it out. The connection is still reported in each
  // case.
  for (int outcome : {-1, 0, 1, 2}) {
    result.clear();
    summary.clear();
    ctx.mailboxOutcome = outcome;
    ReportPop3(ctx);
    std::string lines = "POP3 server: 127.0.0.1\r\nPOP3 port: " + P(pop3.Port()) + "\r\n";
    if (outcome == 0 || outcome == 1) lines += "POP3 user: ann@second.example\r\n";
    EXPECT_EQ(summary, lines) << outcome;
    EXPECT_EQ(result, lines + "Connect POP3 server failed!\r\n\r\n") << outcome;
  }
}

// The sections and the summary of a run in which every service answers, after the lines
// the domain and mailbox steps wrote.
TEST_F(WizardStepsReport, AFullRunReadsAsDesignedByteForByte) {
  TestListener smtp(Kind::Greeter, "220 mail.example.com Velmora Mail Server ESMTP\r\n");
  TestListener pop3(Kind::Greeter, "+OK Velmora ESMTP POP3 ready\r\n");
  TestListener http(Kind::Closer);
  StandInServer admin;
  StandInOptions options;
  options.protocolKey = "probe-key";
  ASSERT_TRUE(smtp.Start() && pop3.Start() && http.Start());
  ASSERT_TRUE(admin.Start(options)) << admin.Error();
  // Nothing listens there, so the directory step neither asks nor writes.
  const uint16_t ldap = UnusedLoopbackPort();
  WriteServiceCfg(Service("smtp", "", smtp.Port()) + Service("pop3", "", pop3.Port()) +
                  Service("admin", "", admin.Port()) + Service("http", "", http.Port()) +
                  Service("ldap", "", ldap));
  ctx.settings.firewall.backend = "ufw";
  // One answer for all ufw commands: as a status it says active and holds no rule name, and for
  // the allow commands its exit code 0 means success.
  runner.On({"/t/ufw"}, {0, "Status: active\n", "", false, false});

  result =
      "Initializtion starting......\r\n\r\n"
      "The domain example.com didn't find.\r\nAdd new domain example.com success.\r\n\r\n"
      "The mailbox ann@example.com didn't find.\r\nAdd new mailbox ann@example.com "
      "success.\r\n\r\n";
  const std::string before = result;
  ctx.pop3User = "ann";
  ctx.mailboxOutcome = 0;
  EXPECT_TRUE(AddFirewallRules(ctx));
  ReportSmtp(ctx);
  ReportPop3(ctx);
  ReportAdmin(ctx);
  ReportHttp(ctx);
  ReportLdap(ctx);
  // Comes last, because it copies the summary that the earlier steps have filled.
  ReportSummary(ctx);

  const std::string a = "127.0.0.1";
  const std::string smtpLines = "SMTP server: " + a + "\r\nSMTP port: " + P(smtp.Port()) + "\r\n";
  const std::string pop3Lines =
      "POP3 server: " + a + "\r\nPOP3 port: " + P(pop3.Port()) + "\r\nPOP3 user: ann\r\n";
  const std::string webmail = "Webmail URL: http://" + a + ":" + P(http.Port()) + "/ \r\n";
  const std::string sep = std::string(41, '=') + "\r\n";
  // The admin lines occur once, the SMTP, POP3 and webmail lines twice: in their own section and
  // again after the second separator.
  EXPECT_EQ(result, before + smtpLines + "Connect SMTP server success!\r\n\r\n" + pop3Lines +
                        "Connect POP3 server success!\r\n\r\n" + "ADMIN server: " + a +
                        "\r\nADMIN port: " + P(admin.Port()) +
                        "\r\nConnect ADMIN server success!\r\n\r\n" + webmail +
                        "Connect HTTP server success!\r\n\r\n" + sep + "\r\n" +
                        "Initializtion finish.\r\n\r\n" +
                        "You can test the mailbox using Outlook Express, Palqua, etc.\r\n" + sep +
                        smtpLines + pop3Lines + webmail);
  EXPECT_EQ(summary, smtpLines + pop3Lines + webmail);
  EXPECT_TRUE(boxes.empty());
  // The whole sequence scrolls the pane just once, however often it repaints.
  EXPECT_EQ(scrolls, 1);
  EXPECT_GE(repaints, 7);
}

TEST_F(WizardStepsReport, SettingsComeFromTheMachineRegistryWithTheirDefaults) {
  const std::string dir = folder + "/registry";
  std::filesystem::create_directories(dir);
  ::setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  // Loaded before any value is written to the registry directory, so the checks below see the
  // defaults.
  WizardStepSettings d = LoadWizardStepSettings();
  EXPECT_EQ(d.firewall.backend, "auto");
  EXPECT_EQ(d.firewall.ufwPath, "/usr/sbin/ufw");
  EXPECT_EQ(d.firewall.nftPath, "/usr/sbin/nft");
  EXPECT_EQ(d.firewall.nftChain, "inet filter input");
  EXPECT_EQ(d.services.systemctlPath, "/usr/bin/systemctl");
  EXPECT_EQ(d.foreignSmtpUnit, "Smtpsvc");
  EXPECT_EQ(d.foreignSmtpGreeting, "Microsoft ESMTP MAIL Service");
  EXPECT_EQ(d.serviceWaitHint, 30s);
  EXPECT_EQ(d.probeTimeoutSeconds, 120);

  const char* key = "SOFTWARE\\Sorrel Velmora\\Server";
  using platform::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "FirewallBackend", "nftables"));
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "NftProgram", "/opt/nft"));
  ASSERT_TRUE(
      platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "UfwProgram", "ufw"));  // not absolute
  ASSERT_TRUE(
      platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "ForeignSmtpUnit", "exim4.service"));
  // Zero is a valid wait and must not be taken for a missing value.
  ASSERT_TRUE(platform::RegWriteDword(HKEY_LOCAL_MACHINE, key, "ServiceWaitHint", 0));
  // A number stored as a string is accepted too; ten in the next line isn't written in digits, so
  // that time-out stays at 30 s.
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "ProbeTimeout", "5"));
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, key, "CommandTimeout", "ten"));
  WizardStepSettings s = LoadWizardStepSettings();
  EXPECT_EQ(s.firewall.backend, "nftables");
  EXPECT_EQ(s.firewall.nftPath, "/opt/nft");
  // The relative path was refused and the default kept.
  EXPECT_EQ(s.firewall.ufwPath, "/usr/sbin/ufw");
  EXPECT_EQ(s.foreignSmtpUnit, "exim4.service");
  EXPECT_EQ(s.serviceWaitHint, 0s);
  EXPECT_EQ(s.probeTimeoutSeconds, 5);
  EXPECT_EQ(s.firewall.timeout, 30s);
  ::unsetenv("VELMORA_REGISTRY_MACHINE_DIR");
}

}  // namespace
