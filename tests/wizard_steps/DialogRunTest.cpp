// A whole Setup run of the dialog, offscreen, against loopback services that all answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "maildata/DataFiles.h"
#include "platform/registry/Registry.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "tests/support/standin/StandIn.h"
#include "tests/wizard_steps/Listeners.h"
#include "wizard/Firewall.h"
#include "wizard/InitializersDlg.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace {

using Kind = TestListener::Kind;
using Answer = platform::FakeCommandRunner::Answer;

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Leaves bindip empty, so the address in the report has to come from the local host name, and only
// the port ties an entry to its listener.
std::string Service(const std::string& name, int port) {
  return "<" + name + "><bindip></bindip><port>" + std::to_string(port) + "</port></" + name + ">";
}

// Gives each test a data folder and a registry of its own under the temporary directory. The
// registry path, host name source and program directory are process-wide, so SetUp and TearDown
// have to change them in pairs.
class WizardStepsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        (std::filesystem::temp_directory_path() / ("velmora-dialog-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::create_directories(folder + "/registry");
    ::setenv("VELMORA_REGISTRY_MACHINE_DIR", (folder + "/registry").c_str(), 1);
    ::setenv("VELMORA_REGISTRY_USER_DIR", (folder + "/registry").c_str(), 1);
    // Comes after the two variables are set, so that the value lands in the temporary registry. It
    // names the test folder as the program's home, where the data files are then written.
    platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorrel Velmora\\Server",
                             "ProgPath", folder);
    SetLocalHostNameSource([] { return std::string("localhost"); });
    // The greeting set here is what the POP3 banner of the full run contains. The SMTP banner
    // there says Velmora Mail Server ESMTP, which doesn't contain it, so that probe has to pass on
    // the system name.
    Write(
        folder + "/data/system.cfg",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><dboption><dbtype>sqlite</dbtype>"
        "</dboption><advanced><parameter><greeting>Velmora ESMTP</greeting></parameter></advanced>"
        "<smtpoption><option><sendauth>0</sendauth><bouncemailaddress></bouncemailaddress>"
        "</option></smtpoption></database>\r\n");
    RegisterWizardResources();
  }
  void TearDown() override {
    SetLocalHostNameSource({});
    SetProgramDirectory("");
    ::unsetenv("VELMORA_REGISTRY_MACHINE_DIR");
    ::unsetenv("VELMORA_REGISTRY_USER_DIR");
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  platform::FakeCommandRunner runner;
};

// Drives the real dialog and compares the pane, the summary, the scroll position and the firewall
// commands. OnOK returns when the run is over, so the checks can follow it directly.
TEST_F(WizardStepsDialog, AFullRunShowsTheReportAndTheSummaryScrolledToItsEnd) {
  TestListener smtp(Kind::Greeter, "220 mail.example.com Velmora Mail Server ESMTP ready\r\n");
  TestListener pop3(Kind::Greeter, "+OK Velmora ESMTP POP3 ready\r\n");
  TestListener http(Kind::Closer);
  StandInServer admin;
  StandInOptions options;
  options.protocolKey = "probe-key";
  ASSERT_TRUE(smtp.Start() && pop3.Start() && http.Start());
  ASSERT_TRUE(admin.Start(options)) << admin.Error();
  // Written after the listeners have started, because their ports are known only then. Nothing
  // listens on the directory port, so the run asks no question about it.
  Write(folder + "/data/service.cfg",
        "<database><service>" + Service("smtp", smtp.Port()) + Service("pop3", pop3.Port()) +
            Service("admin", admin.Port()) + Service("http", http.Port()) +
            Service("ldap", UnusedLoopbackPort()) + "</service></database>\r\n");
  runner.On({"/t/ufw", "status"}, {0, "Status: active\n", "", false, false});
  // Matches by leading arguments: this one answer serves all eleven allow commands, whatever port
  // and name follow.
  runner.On({"/t/ufw", "allow"}, {0, "", "", false, false});

  UiTestScope ui;
  CInitializersDlg dlg;
  ASSERT_TRUE(dlg.Create());
  // The hook points the steps at the scripted runner and at a short probe limit before it runs
  // them, so no real firewall program is started.
  dlg.serviceSteps = [this](WizardStepContext& c) {
    c.runner = &runner;
    c.settings.firewall.backend = "auto";
    c.settings.firewall.ufwPath = "/t/ufw";
    c.settings.probeTimeoutSeconds = 5;
    RunServiceSteps(c);
  };
  dlg.SetDlgItemText(IDC_MAILBOX, L"ann");
  dlg.SetDlgItemText(IDC_DOMAIN, L"example.com");
  dlg.SetDlgItemText(IDC_PASSWORD, L"Sunny2day9");
  dlg.SetDlgItemText(IDC_CONFIRM, L"Sunny2day9");
  dlg.OnOK();

  const std::string a = "127.0.0.1";
  auto P = [](uint16_t p) { return std::to_string(p); };
  const std::string sep = std::string(41, '=') + "\r\n";
  const std::string smtpLines = "SMTP server: " + a + "\r\nSMTP port: " + P(smtp.Port()) + "\r\n";
  const std::string pop3Lines =
      "POP3 server: " + a + "\r\nPOP3 port: " + P(pop3.Port()) + "\r\nPOP3 user: ann\r\n";
  const std::string webmail = "Webmail URL: http://" + a + ":" + P(http.Port()) + "/ \r\n";
  // Compared byte for byte, so spelling, blank lines and the space before CR LF in the webmail
  // line all count. A changed message text needs the same change here.
  const std::string expected =
      "Initializtion starting......\r\n\r\n"
      "The domain example.com didn't find.\r\nAdd new domain example.com success.\r\n\r\n"
      "The mailbox ann@example.com didn't find.\r\nAdd new mailbox ann@example.com "
      "success.\r\n\r\n" +
      smtpLines + "Connect SMTP server success!\r\n\r\n" + pop3Lines +
      "Connect POP3 server success!\r\n\r\n" + "ADMIN server: " + a +
      "\r\nADMIN port: " + P(admin.Port()) + "\r\nConnect ADMIN server success!\r\n\r\n" + webmail +
      "Connect HTTP server success!\r\n\r\n" + sep + "\r\n" + "Initializtion finish.\r\n\r\n" +
      "You can test the mailbox using Outlook Express, Palqua, etc.\r\n" + sep + smtpLines +
      pop3Lines + webmail;
  EXPECT_EQ(dlg.resultText, expected);
  // The pane hands its lines back as they were written, CR LF ended.
  EXPECT_EQ(WideToUtf8(dlg.GetDlgItemText(IDC_RESULT)), expected);
  EXPECT_EQ(dlg.summaryText, smtpLines + pop3Lines + webmail);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(runner.Calls().size(), 13u);  // detection, listing, eleven rules

  const int lines = dlg.GetItemLineCount(IDC_RESULT);
  // The text has 36 lines that end in CR LF, and the empty line after the last one makes 37. The
  // check is a lower bound, which leaves room for lines that wrap.
  EXPECT_GE(lines, 37);
  // With 15 lines in view and 37 in all, the first visible index is 22 and the last line, index
  // 36, is at the bottom.
  EXPECT_EQ(dlg.GetItemFirstVisibleLine(IDC_RESULT), lines - 15);

  // The buttons are enabled again and a second run finds the rules present.
  EXPECT_TRUE(dlg.IsItemEnabled(IDOK));
  runner.ClearCalls();
  // Takes the place of the earlier status answer. One known rule name in the listing is enough for
  // the whole set to count as present.
  runner.On({"/t/ufw", "status"},
            {0, "Status: active\n\n25/tcp  ALLOW  Anywhere  # Velmora SMTP\n", "", false, false});
  dlg.OnOK();
  EXPECT_EQ(runner.CallLines(), (std::vector<std::string>{"/t/ufw status", "/t/ufw status"}));
}

// Both questions of a run, as the dialog asks them, answered Yes.
TEST_F(WizardStepsDialog, TheQuestionsAreAskedInTheRunsOrderAndActedOn) {
  // The banner carries the foreign server's text, which triggers the first question, and neither
  // of the names that would make the SMTP probe succeed.
  TestListener smtp(Kind::Greeter, "220 mx Microsoft ESMTP MAIL Service, Version: 10.0 ready\r\n");
  TestListener directory(Kind::Closer);  // something else holds the directory port
  ASSERT_TRUE(smtp.Start() && directory.Start());
  Write(folder + "/data/service.cfg",
        "<database><service>" + Service("smtp", smtp.Port()) +
            Service("pop3", UnusedLoopbackPort()) + Service("admin", UnusedLoopbackPort()) +
            Service("http", UnusedLoopbackPort()) + Service("ldap", directory.Port()) +
            "</service></database>\r\n");
  // The general answer covers the remaining systemctl commands, while the two longer patterns
  // below give the unit's state: it is loaded and not running.
  runner.On({"/t/systemctl"}, {0, "", "", false, false});
  runner.On({"/t/systemctl", "show", "-p", "LoadState"}, {0, "loaded\n", "", false, false});
  runner.On({"/t/systemctl", "show", "-p", "ActiveState"}, {0, "inactive\n", "", false, false});
  platform::ManualServiceClock clock;

  UiTestScope ui;
  // Both answers are queued up front, as OnOK doesn't return between the two boxes.
  ui.AnswerNext(IDYES);
  ui.AnswerNext(IDYES);
  CInitializersDlg dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.serviceSteps = [&](WizardStepContext& c) {
    c.runner = &runner;
    c.clock = &clock;
    c.settings.firewall.backend = "none";
    c.settings.services.systemctlPath = "/t/systemctl";
    c.settings.probeTimeoutSeconds = 5;
    RunServiceSteps(c);
  };
  dlg.SetDlgItemText(IDC_MAILBOX, L"ann");
  dlg.SetDlgItemText(IDC_DOMAIN, L"example.com");
  dlg.SetDlgItemText(IDC_PASSWORD, L"Sunny2day9");
  dlg.SetDlgItemText(IDC_CONFIRM, L"Sunny2day9");
  dlg.OnOK();

  ASSERT_EQ(ui.Boxes().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const MessageBoxRecord& box = ui.Boxes()[i];
    // Box 0 must carry text 138 and box 1 text 139, so the SMTP question comes before the
    // directory one.
    EXPECT_EQ(WideToUtf8(box.text), dlg.GetResultText(i == 0 ? 138 : 139));
    EXPECT_EQ(box.caption, L"Initialize Wizard Tool");
    EXPECT_EQ(box.buttons(), unsigned(MB_YESNO));
    EXPECT_EQ(box.icon(), unsigned(MB_ICONEXCLAMATION));
  }
  EXPECT_EQ(WideToUtf8(ui.Boxes()[0].text),
            "The SMTP port has been used by IIS SMTP service! \nDo you want to stop the service?");
  EXPECT_EQ(
      WideToUtf8(ui.Boxes()[1].text),
      "The LDAP port has been used by Windows! \nDo you want to change the port value to 489?");
  // The stop is reported as a success, yet the connection still fails: the test's listener goes on
  // running and its banner holds no accepted name.
  EXPECT_NE(dlg.resultText.find(
                "SMTP port: " + std::to_string(smtp.Port()) +
                "\r\nThe IIS SMTP service stop success!\r\nConnect SMTP server failed!\r\n\r\n"),
            std::string::npos);
  std::ifstream in(folder + "/data/service.cfg");
  std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(cfg.find("<ldap><bindip></bindip><port>489</port></ldap>"), std::string::npos) << cfg;
}

}  // namespace
