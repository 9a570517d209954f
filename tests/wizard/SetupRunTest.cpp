// Setup runs on SQLite, checked with the sqlite3 shell.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "maildata/DataFiles.h"
#include "wizard/InitializersApp.h"
#include "maildata/MailUserDB.h"
#include "shared/codec/TextConv.h"
#include "shared/util/StringHelpers.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/WizardSettings.h"
#include "wizard/resources/WizardResources.h"

namespace {

// The old address and sendauth 0 make a change visible; maxrcpt is there to show that a setting
// the wizard does not handle survives.
const char kSmtpOption[] =
    "<smtpoption><option><sendauth>0</sendauth><bouncemailaddress>old@example.org</"
    "bouncemailaddress>"
    "<maxrcpt>100</maxrcpt></option></smtpoption>";

// The wording is compared byte for byte with the pane, so it has to follow the program's text,
// grammar included.
std::string DomainBlock(const std::string& d) {
  return "The domain " + d + " didn't find.\r\nAdd new domain " + d + " success.\r\n\r\n";
}
std::string MailboxBlock(const std::string& m, const std::string& d) {
  return "The mailbox " + m + "@" + d + " didn't find.\r\nAdd new mailbox " + m + "@" + d +
         " success.\r\n\r\n";
}

// A loopback port nothing listens on.
int ClosedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and the kernel picks a free one at bind; getsockname then reads
  // which. The socket never listens and is closed, so a connection to that port is refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace

// Starts the dialog at most once per test unless the test resets it, so a second Run presses Setup
// again in the same window, with the settings left by the first.
class WizardRun : public WizardFixture {
 protected:
  // A run without the firewall and service steps.
  void Run(const std::string& mailbox, const std::string& domain,
           const std::string& password = "Secret123") {
    if (!dlg) OpenDialog();
    WithoutServiceSteps();
    Type(mailbox, domain, password);
    PressSetup();
  }
  // Adds a domain row through the sqlite3 shell (the wizard then finds it).
  void Shell(const std::string& file, const std::string& sql) {
    // The statements passed here print nothing when they work, so any output fails the check.
    // ASSERT_EQ leaves this helper only; the calling test goes on.
    std::string out = Sqlite(file, sql);
    ASSERT_EQ(out, "") << sql;
  }
};

TEST_F(WizardRun, FreshDataFolderGetsSchemaPrimaryDomainAndMailbox) {
  WriteSystemCfg(kSmtpOption);
  // Typed with a capital letter on purpose: the pane, the settings and the tables are all expected
  // to hold example.com.
  Run("anna", "Example.com");
  EXPECT_EQ(dlg->resultText,
            PaneOf(DomainBlock("example.com"), MailboxBlock("anna", "example.com")));
  EXPECT_EQ(WideToUtf8(dlg->GetDlgItemText(IDC_RESULT)), dlg->resultText);
  EXPECT_TRUE(dlg->IsItemEnabled(IDOK));
  EXPECT_TRUE(dlg->IsItemEnabled(IDCANCEL));
  // The outcomes these tests pin down are 0 for a mailbox added, 1 for a name already taken, 2 for
  // a domain limit reached and -1 for another failure.
  EXPECT_EQ(dlg->mailboxOutcome, 0);
  EXPECT_FALSE(dlg->runFailed);
  // In the primary domain the bare name is the POP3 user. Elsewhere it is the full address, as
  // SecondDomainWhileAnotherIsPrimary shows.
  EXPECT_EQ(dlg->pop3User, "anna");
  EXPECT_EQ(TheWizardSettings().primaryDomain, "example.com");

  // The expected row follows the column order of the query, so a column added in the middle shifts
  // the values after it. Type 1 marks the primary domain. The three zeros at the end are limits
  // that are not set: they do not stop the mailbox.
  EXPECT_EQ(
      Sqlite(
          "domain.db",
          "SELECT domain,type,mailquota,mailcount,ftpquota,ftpcount,warninglimit,rights,pwdlevel,"
          "pwdlength,pwdhistory,pwdencrypt,addressnum,signaturenum,mailfilternum,pop3mailnum,"
          "pop3maxmailsize,pop3maxmailcount,mailboxstorage,mailboxtotal,netdiskstorage FROM "
          "domain;"),
      "example.com|1|104857600|50000|524288000|10000|80|0001110010000000000|1|8|1|0|1000|10|100|10|"
      "52428800|1000|0|0|0\n");
  // The quotas are in bytes but the used counters in KB: 104857600 / 1024 = 102400 and 524288000 /
  // 1024 = 512000. A new mailbox counts with its whole quota, not with the mail it holds.
  EXPECT_EQ(Sqlite("domain.db",
                   "SELECT usedmailboxtotal,usedmailboxstorage,usednetdiskstorage FROM domain;"),
            "1|102400|512000\n");
  // A mailbox of the primary domain is stored with the domain *, not with the domain's name.
  EXPECT_EQ(
      Sqlite("mailuser.db",
             "SELECT name,domain,mailquota,mailcount,ftpquota,ftpcount,rights FROM mailuser;"),
      "anna|*|104857600|50000|524288000|10000|0001110010000000000\n");
  {
    // pwdencrypt 0: the MD5 form, which the server reads.
    CMailUserDB users;
    UserRow u;
    ASSERT_TRUE(users.GetUser("anna", "", u));
    EXPECT_EQ(u.pwdencrypt, 0);
    EXPECT_EQ(u.password, "{md5}5c90b96a75d4f9d5a1cfaa6f532afdc8");
  }
  // The stored form, never the clear password; no history row.
  EXPECT_EQ(Sqlite("mailuser.db",
                   "SELECT count(*) FROM mailuser WHERE password LIKE '%Secret123%' "
                   "OR passwd LIKE '%Secret123%';"),
            "0\n");
  EXPECT_EQ(Sqlite("mailuser.db", "SELECT count(*) FROM pwdhistory;"), "0\n");

  std::string cfg = ReadFile("data/system.cfg");
  EXPECT_NE(cfg.find("<sendauth>1</sendauth>"), std::string::npos) << cfg;
  // The address is postmaster at the primary domain, whatever mailbox name was typed; here that
  // was anna.
  EXPECT_NE(cfg.find("<bouncemailaddress>postmaster@example.com</bouncemailaddress>"),
            std::string::npos)
      << cfg;
  EXPECT_NE(cfg.find("<maxrcpt>100</maxrcpt>"), std::string::npos);
  // The .bak file is a copy of the new contents, not of those before the run.
  EXPECT_EQ(ReadFile("data/system.cfg.bak"), cfg);
  // The file holds the database's password: its owner's alone, as is the copy.
  for (const char* file : {"data/system.cfg", "data/system.cfg.bak"})
    EXPECT_EQ(std::filesystem::status(server + file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
}

TEST_F(WizardRun, TheProgramsEndLeavesOnlyTheDatabaseFiles) {
  Run("anna", "example.com");
  // Reads the folder again on each call, so the same check serves before and after the end of the
  // program.
  auto journals = [this] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(server + "data")) {
      const std::string name = e.path().filename().string();
      if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
        found.push_back(name);
    }
    return found;
  };
  // Without this the later check could pass for a run that never had such files.
  ASSERT_FALSE(journals().empty()) << "the run's connections are still open";
  CInitializersApp app;
  // SQLite removes the -wal and -shm files when the last connection to a database closes. Their
  // absence afterwards shows that the connections were closed, though the dialog still exists.
  app.ExitInstance();
  EXPECT_EQ(journals(), std::vector<std::string>{});
  EXPECT_TRUE(FileExists("data/domain.db"));
  EXPECT_TRUE(FileExists("data/mailuser.db"));
}

TEST_F(WizardRun, SecondDomainWhileAnotherIsPrimary) {
  Run("anna", "example.com");
  // Dropping the dialog and clearing the settings imitates a new start, so example.com can be
  // known as the primary domain only from what the first run stored.
  dlg.reset();
  TheWizardSettings() = WizardSettings{};
  Run("bob", "second.org");
  EXPECT_EQ(dlg->resultText, PaneOf(DomainBlock("second.org"), MailboxBlock("bob", "second.org")));
  EXPECT_EQ(dlg->pop3User, "bob@second.org");
  EXPECT_EQ(TheWizardSettings().primaryDomain, "example.com");
  EXPECT_EQ(Sqlite("domain.db", "SELECT domain,type FROM domain ORDER BY domain;"),
            "example.com|1\nsecond.org|0\n");
  // Only the mailbox of the primary domain has the *; bob carries his domain's name.
  EXPECT_EQ(Sqlite("mailuser.db", "SELECT name,domain FROM mailuser ORDER BY name;"),
            "anna|*\nbob|second.org\n");
  std::string cfg = ReadFile("data/system.cfg");
  EXPECT_EQ(cfg, "");  // no system.cfg: nothing is created
}

TEST_F(WizardRun, DomainThatIsAnAliasIsNotAdded) {
  Run("anna", "example.com");
  Shell("domain.db",
        "INSERT INTO domainalias(domain,realdomain) VALUES('alias.net','example.com');");
  Run("anna", "alias.net");
  // The two steps look at different things: an alias is enough for the domain to count as
  // existing, but the mailbox needs a row in the domain table. The first step therefore passes and
  // the second fails.
  EXPECT_EQ(dlg->resultText,
            FailedPaneOf("The domain alias.net has existed.\r\n\r\n",
                         "The mailbox anna@alias.net didn't find.\r\nAdd new mailbox "
                         "anna@alias.net failed.\r\nReason: The domain alias.net didn't find.\r\n"
                         "\r\n"));
  EXPECT_EQ(dlg->mailboxOutcome, -1);
  EXPECT_TRUE(dlg->runFailed);
  EXPECT_EQ(Sqlite("domain.db", "SELECT count(*) FROM domain;"), "1\n");
}

TEST_F(WizardRun, MailboxNameThatIsAGroupIsReported) {
  Run("anna", "example.com");
  // The group is stored under * because example.com is the primary domain, the same form its
  // mailboxes have.
  Shell("mailgroup.db", "INSERT INTO mailgroup(name,domain) VALUES('sales','*');");
  Run("sales", "example.com");
  // A group takes the name as a mailbox would. That is no failed step, so the pane is the one of a
  // successful run.
  EXPECT_EQ(dlg->resultText, PaneOf("The domain example.com has existed.\r\n\r\n",
                                    "The mailbox sales@example.com has existed.\r\n\r\n"));
  EXPECT_EQ(dlg->mailboxOutcome, 1);
  EXPECT_EQ(Sqlite("mailuser.db", "SELECT name FROM mailuser;"), "anna\n");
}

TEST_F(WizardRun, DomainLimitsStopTheMailbox) {
  // Storage limits are in KB and mailquota is in bytes. A quota of 2097152 is 2048 KB, above the
  // 1000 allowed, and a quota of 0 is unlimited, which no limited domain can hold. With 5000 KB
  // used of 1000, even a quota of 1 KB is refused. The net storage case fails because the default
  // quota of 512000 KB exceeds 100.
  struct Case {
    const char* what;
    const char* limits;
  } cases[] = {
      {"storage of 1000 KB, quota 2 MiB",
       "mailboxstorage=1000,usedmailboxstorage=0,mailquota=2097152"},
      {"unlimited mailbox in a limited domain",
       "mailboxstorage=1000,usedmailboxstorage=0,mailquota=0"},
      {"mailbox count 5 of 5", "mailboxtotal=5,usedmailboxtotal=5"},
      {"used above the capacity", "mailboxstorage=1000,usedmailboxstorage=5000,mailquota=1024"},
      {"net storage too small", "netdiskstorage=100,usednetdiskstorage=0"},
  };
  Run("anna", "example.com");
  // Taken before the loop and compared after it with the numbers the loop resets to, so the reset
  // is known to restore what a real run leaves.
  const std::string before = Sqlite(
      "domain.db", "SELECT usedmailboxtotal,usedmailboxstorage,usednetdiskstorage FROM domain;");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell("domain.db", std::string("UPDATE domain SET ") + c.limits + ";");
    Run("bob", "example.com");
    // A limit has an outcome of its own, and the pane gives its message without a "Reason:" line.
    EXPECT_EQ(dlg->mailboxOutcome, 2);
    EXPECT_EQ(dlg->resultText,
              FailedPaneOf("The domain example.com has existed.\r\n\r\n",
                           "The mailbox bob@example.com didn't find.\r\nAdd new mailbox "
                           "bob@example.com failed.\r\n"
                           "The quota or number that all of mailbox in the domain have "
                           "attached the domain limitation!"
                           "\r\n\r\n"));
    EXPECT_TRUE(dlg->runFailed);
    EXPECT_EQ(Sqlite("mailuser.db", "SELECT count(*) FROM mailuser WHERE name='bob';"), "0\n");
    // Reset to the wizard's defaults before the next limit.
    Shell("domain.db",
          "UPDATE domain SET mailboxstorage=0,mailboxtotal=0,netdiskstorage=0,mailquota=104857600,"
          "usedmailboxtotal=1,usedmailboxstorage=102400,usednetdiskstorage=512000;");
  }
  EXPECT_EQ(before, "1|102400|512000\n");
  // Within the limits the counters grow by the new mailbox.
  Shell("domain.db",
        "UPDATE domain SET mailboxstorage=204800,mailboxtotal=2,netdiskstorage=1024000;");
  // The limits are met exactly: 102400 + 102400 = 204800, 512000 + 512000 = 1024000, and 2
  // mailboxes of 2. Reaching a limit is allowed, and only going over it is refused.
  Run("bob", "example.com");
  EXPECT_EQ(dlg->mailboxOutcome, 0);
  EXPECT_EQ(Sqlite("domain.db",
                   "SELECT usedmailboxtotal,usedmailboxstorage,usednetdiskstorage FROM domain;"),
            "2|204800|1024000\n");
}

TEST_F(WizardRun, SetupTwiceAddsNothingTheSecondTime) {
  WriteSystemCfg(kSmtpOption);
  Run("anna", "example.com");
  Run("anna", "example.com");
  // Finding everything in place counts as success, so setting up again is not reported as a failed
  // run.
  EXPECT_EQ(dlg->resultText, PaneOf("The domain example.com has existed.\r\n\r\n",
                                    "The mailbox anna@example.com has existed.\r\n\r\n"));
  EXPECT_EQ(dlg->mailboxOutcome, 1);
  // The domain's counter is checked along with the rows, because a repeated run could leave the
  // rows alone and still count the mailbox twice.
  EXPECT_EQ(Sqlite("domain.db", "SELECT count(*),usedmailboxtotal FROM domain;"), "1|1\n");
  EXPECT_EQ(Sqlite("mailuser.db", "SELECT count(*) FROM mailuser;"), "1\n");
}

TEST_F(WizardRun, SystemCfgWithoutSendAuthChangesOnlyTheAddress) {
  const std::string original =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><smtpoption><option>"
      "<bouncemailaddress>old@example.org</bouncemailaddress><maxrcpt>100</maxrcpt></option></"
      "smtpoption></database>\r\n";
  WriteFile("data/system.cfg", original);
  Run("anna", "example.com");
  // Built from the original by swapping the 15 characters of the old address, so the comparison
  // also shows that no sendauth element was added and no other byte changed.
  std::string expected = original;
  expected.replace(expected.find("old@example.org"), 15, "postmaster@example.com");
  EXPECT_EQ(ReadFile("data/system.cfg"), expected);
  EXPECT_EQ(ReadFile("data/system.cfg.bak"), expected);
}

TEST_F(WizardRun, WithoutPrimaryDomainTheBounceAddressStays) {
  WriteSystemCfg(kSmtpOption);
  OpenDialog();  // makes the tables
  // Type 0 makes a domain that exists without being primary. The run finds it and adds none, so
  // there is still no primary domain afterwards.
  Shell("domain.db",
        "INSERT INTO domain(domain,type,mailquota,mailcount) VALUES('example.com',0,1048576,10);");
  Run("anna", "example.com");
  EXPECT_EQ(dlg->resultText, PaneOf("The domain example.com has existed.\r\n\r\n",
                                    MailboxBlock("anna", "example.com")));
  std::string cfg = ReadFile("data/system.cfg");
  // The two options are independent: sendauth is switched on even though there is no primary
  // domain to build a bounce address from.
  EXPECT_NE(cfg.find("<sendauth>1</sendauth>"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("<bouncemailaddress>old@example.org</bouncemailaddress>"), std::string::npos)
      << cfg;
  EXPECT_EQ(ReadFile("data/system.cfg.bak"), cfg);
  // The mailbox belongs to the typed domain, not to a primary domain that does not exist.
  EXPECT_EQ(Sqlite("mailuser.db", "SELECT name,domain FROM mailuser;"), "anna|example.com\n");
  EXPECT_EQ(dlg->pop3User, "anna@example.com");
}

TEST_F(WizardRun, DatabaseThatCannotOpenReportsFailures) {
  std::filesystem::remove_all(server + "data");
  Run("anna", "example.com");
  // 14 is SQLite's SQLITE_CANTOPEN. Both steps give domain.db as the reason, since the mailbox
  // step needs the domain too; the first failure does not keep the second step from running.
  const std::string reason = "Reason: domain.db: 14:unable to open database file\r\n";
  EXPECT_EQ(dlg->resultText,
            FailedPaneOf("The domain example.com didn't find.\r\nAdd new domain example.com "
                         "failed.\r\n" + reason + "\r\n",
                         "The mailbox anna@example.com didn't find.\r\nAdd new mailbox "
                         "anna@example.com failed.\r\n" + reason + "\r\n"));
  EXPECT_TRUE(dlg->runFailed);
  // The button is usable again after a failure, so the user can correct the cause and retry.
  EXPECT_TRUE(dlg->IsItemEnabled(IDOK));
}

TEST_F(WizardRun, WholeRunPaneByteForByte) {
  // Closed ports make each connection fail at once and the same way on any machine, so the whole
  // text can be predicted.
  const int smtp = ClosedPort(), pop3 = ClosedPort(), admin = ClosedPort(), http = ClosedPort(),
            ldap = ClosedPort();
  // Builds one server's element for service.cfg, with the element named after the service.
  auto service = [](const char* name, int port) {
    return std::string("<") + name + "><bindip>127.0.0.1</bindip><port>" + std::to_string(port) +
           "</port></" + name + ">";
  };
  WriteFile("data/service.cfg",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><service>" +
                service("smtp", smtp) + service("pop3", pop3) + service("admin", admin) +
                service("http", http) + service("ldap", ldap) + "</service></database>\r\n");
  WriteSystemCfg(kSmtpOption);
  OpenDialog();  // the real firewall and service steps
  Type("anna", "example.com", "Secret123");
  PressSetup();
  // The closing summary leaves out the ADMIN server and the connection results. The ldap port is
  // configured too, but no line of the expected pane mentions it.
  const std::string summary =
      "SMTP server: 127.0.0.1\r\nSMTP port: " + std::to_string(smtp) +
      "\r\nPOP3 server: 127.0.0.1\r\nPOP3 port: " + std::to_string(pop3) +
      "\r\nPOP3 user: anna\r\nWebmail URL: http://127.0.0.1:" + std::to_string(http) + "/ \r\n";
  const std::string services = "SMTP server: 127.0.0.1\r\nSMTP port: " + std::to_string(smtp) +
                               "\r\nConnect SMTP server failed!\r\n\r\n" +
                               "POP3 server: 127.0.0.1\r\nPOP3 port: " + std::to_string(pop3) +
                               "\r\nPOP3 user: anna\r\n" + "Connect POP3 server failed!\r\n\r\n" +
                               "ADMIN server: 127.0.0.1\r\nADMIN port: " + std::to_string(admin) +
                               "\r\nConnect ADMIN server failed!\r\n\r\n" +
                               "Webmail URL: http://127.0.0.1:" + std::to_string(http) +
                               "/ \r\nConnect HTTP server failed!\r\n\r\n";
  // PaneOf and not FailedPaneOf: services that cannot be reached are reported, but do not make the
  // run a failed one.
  EXPECT_EQ(dlg->resultText, PaneOf(DomainBlock("example.com"), MailboxBlock("anna", "example.com"),
                                    services, summary));
  EXPECT_EQ(WideToUtf8(dlg->GetDlgItemText(IDC_RESULT)), dlg->resultText);
  EXPECT_EQ(dlg->summaryText, summary);
  // The pane is scrolled so that its end is in view.
  const int lines = dlg->GetItemLineCount(IDC_RESULT);
  // Makes sure there is enough text to scroll, so that the check of the first visible line means
  // something.
  EXPECT_GT(lines, 30);
  EXPECT_EQ(dlg->GetItemFirstVisibleLine(IDC_RESULT) > 0, true);
  // The failed connections show up in the pane alone; no message box was opened.
  EXPECT_TRUE(ui->Boxes().empty());
}
