// One Setup run with the mail database on PostgreSQL (a server of the test's own).
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "tests/support/dbservers/DbServers.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/WizardSettings.h"

using WizardPgsql = WizardFixture;

// Runs Setup twice against a PostgreSQL server started for the test, whose connection data go into
// system.cfg before the dialog opens. The first run must create the domain and mailbox, which are
// then read back through the database classes; the second must find both and add nothing.
TEST_F(WizardPgsql, FirstRunAddsDomainAndMailbox) {
  dbservers::PostgresServer pg;
  std::string err;
  ASSERT_TRUE(pg.Start(&err)) << err;
  const auto& i = pg.Info();
  WriteSystemCfg(
      "<dboption><dbtype>pgsql</dbtype><pgsql><host>" + i.host + "</host><port>" +
      std::to_string(i.port) + "</port><username>" + i.user + "</username><password>" + i.password +
      "</password><database>" + i.database +
      "</database></pgsql></dboption>"
      "<smtpoption><option><sendauth>0</sendauth><bouncemailaddress></bouncemailaddress></option>"
      "</smtpoption>");
  CInitializersDlg& d = OpenDialog();
  d.serviceSteps = nullptr;
  Type("anna", "example.com", "Secret123");
  d.ClickItem(IDOK);
  EXPECT_EQ(
      d.resultText,
      PaneOf("The domain example.com didn't find.\r\nAdd new domain example.com success.\r\n\r\n",
             "The mailbox anna@example.com didn't find.\r\n"
             "Add new mailbox anna@example.com success.\r\n\r\n"));
  {
    CDomainDB domains;
    DomainRow row;
    ASSERT_TRUE(domains.GetDomain("example.com", row)) << domains.LastError();
    EXPECT_EQ(row.type, 1);
    EXPECT_EQ(row.usedmailboxtotal, 1);
    // The domain row counts in kilobytes and the user row below in bytes: 102400 * 1024 =
    // 104857600, and 512000 * 1024 = 524288000.
    EXPECT_EQ(row.usedmailboxstorage, 102400);
    EXPECT_EQ(row.usednetdiskstorage, 512000);
    EXPECT_EQ(domains.GetPrimaryDomain(), "example.com");
  }
  {
    CMailUserDB users;
    UserRow u;
    ASSERT_TRUE(users.GetUser("anna", "", u)) << users.LastError();
    EXPECT_EQ(u.mailquota, 104857600u);
    EXPECT_EQ(u.ftpquota, 524288000u);
  }
  // Setup again: everything exists.
  d.ClickItem(IDOK);
  EXPECT_EQ(d.resultText, PaneOf("The domain example.com has existed.\r\n\r\n",
                                 "The mailbox anna@example.com has existed.\r\n\r\n"));
  // The address was empty in the file written above; Setup fills it with postmaster at the new
  // domain, although the mailbox created is anna.
  EXPECT_NE(ReadFile("data/system.cfg")
                .find("<bouncemailaddress>postmaster@example.com</bouncemailaddress>"),
            std::string::npos);
}
