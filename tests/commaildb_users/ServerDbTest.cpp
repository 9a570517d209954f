// One pass of the mailbox methods on PostgreSQL and on MariaDB, chosen through
// data/system.cfg as the server chooses it.
#include "maildata/DomainDB.h"
#include "tests/commaildb_users/UsersFixture.h"
#include "tests/support/dbservers/ServerPair.h"

namespace {

using dbservers::TheServers;
// Runs the same sequence of mailbox calls against two database servers, started once for the whole
// program by the environment registered here. The parameter picks the server and also names the
// block in system.cfg, so the mail code chooses its backend from the file alone. Each step builds
// on the rows left by the one before, and the domain counters are read back at two points to
// confirm the totals.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new dbservers::ServerPairEnvironment);

class CommaildbUsersServerDb : public ::testing::TestWithParam<const char*> {};

TEST_P(CommaildbUsersServerDb, AddAuthenticateChangeAndDelete) {
  const std::string block = GetParam();
  testproc::TempHome home;
  const std::string prog = home.Path("prog") + "/";
  std::filesystem::create_directories(prog + "data");
  std::filesystem::create_directories(prog + "store");
  std::filesystem::create_directories(prog + "netstore");
  const dbservers::ServerInfo& i =
      block == "pgsql" ? TheServers().pg.Info() : TheServers().maria.Info();
  // The value of dbtype must equal the name of the element holding the connection, which is why
  // block appears in both. The table prefix is part of that element.
  testproc::WriteFile(prog + "data/system.cfg",
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database><dboption><dbtype>" +
                          block + "</dbtype><" + block + "><host>" + i.host + "</host><port>" +
                          std::to_string(i.port) + "</port><username>" + i.user +
                          "</username><password>" + i.password + "</password><database>" +
                          i.database + "</database><tblprefix>cu_</tblprefix></" + block +
                          "></dboption></database>\r\n");
  CComModule module;
  CMailDBInterface* o = new CMailDBInterface(module);
  o->AddRef();
  o->InitControl(Bstr(prog));
  ASSERT_EQ(o->AddDomain(Bstr("primary.org")), 0);
  ASSERT_EQ(o->AddDomain(Bstr("example.org")), 0);
  o->InitControl(Bstr(prog));

  DomainRow d;
  {
    CDomainDB domains;
    ASSERT_TRUE(domains.GetDomain("example.org", d)) << domains.LastError();
    d.mailquota = 2048;
    // Allows two mailboxes, so the third AddUser below is refused with 5. The everyonegroup switch
    // is what makes CheckUser find "everyone" at the end.
    d.mailboxtotal = 2;
    d.everyonegroup = 1;
    ASSERT_EQ(domains.UpdateDomain(d), 0);
  }
  EXPECT_EQ(o->AddUser(Bstr("ann"), Bstr("example.org"), Bstr("ann pw")), 0);
  EXPECT_EQ(o->AddUser(Bstr("ann"), Bstr("example.org"), Bstr("x")), 2);
  EXPECT_EQ(o->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("bob pw")), 0);
  EXPECT_EQ(o->AddUser(Bstr("cid"), Bstr("example.org"), Bstr("cid pw")), 5);
  ASSERT_EQ(
      o->ModifyUser(Bstr("bob"), Bstr("example.org"), Bstr("Bob B"), Bstr(""), Bstr(""), Bstr("")),
      0);
  const std::string all = Take(o->GetAllUsers(Bstr("example.org")));
  // Either order is accepted, so the test does not depend on how a server sorts rows.
  EXPECT_TRUE(all == "ann{};bob{Bob B}" || all == "bob{Bob B};ann{}") << all;
  EXPECT_EQ(Take(o->GetAllUsers(Bstr("primary.org"))), "");
  EXPECT_EQ(o->Authenticate(Bstr("ann"), Bstr("example.org"), Bstr("ann pw")), 0);
  EXPECT_EQ(o->ChangePassword(Bstr("ann"), Bstr("example.org"), Bstr("ann pw"), Bstr("new pw")), 0);
  EXPECT_EQ(o->Authenticate(Bstr("ann"), Bstr("example.org"), Bstr("new pw")), 0);
  EXPECT_EQ(o->ModifyUserQuota(Bstr("ann"), Bstr("example.org"), 4096, 1, 1, 0, 0), 0);
  {
    CDomainDB domains;
    ASSERT_TRUE(domains.GetDomain("example.org", d));
    EXPECT_EQ(d.usedmailboxtotal, 2);
    // The domain counts in units of 1024 of the mailbox quota. Both mailboxes start from the
    // domain's 2048, which is 2 each; raising ann to 4096 makes it 4 + 2 = 6, and the refused
    // third mailbox adds nothing.
    EXPECT_EQ(d.usedmailboxstorage, 6);
  }
  EXPECT_EQ(o->DeleteUser(Bstr("ann"), Bstr("example.org")), 0);
  EXPECT_EQ(o->DeleteUser(Bstr("ann"), Bstr("example.org")), 2);
  EXPECT_EQ(o->GetUserStatus(Bstr("ann"), Bstr("example.org")), -2);
  EXPECT_EQ(o->CheckUser(Bstr("everyone"), Bstr("example.org")), 4);
  {
    CDomainDB domains;
    ASSERT_TRUE(domains.GetDomain("example.org", d));
    EXPECT_EQ(d.usedmailboxtotal, 1);
    // Deleting ann gives back her raised quota, 6 - 4 = 2, and the second, failed delete takes
    // nothing more away.
    EXPECT_EQ(d.usedmailboxstorage, 2);
  }
  o->Release();
}

// Runs the whole sequence once per backend; "mysql" is the block used for the MariaDB server.
INSTANTIATE_TEST_SUITE_P(Backends, CommaildbUsersServerDb, ::testing::Values("pgsql", "mysql"));

}  // namespace
