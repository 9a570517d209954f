// The mailbox and user-alias methods on SQLite, read back through SQLite.
#include <filesystem>

#include "tests/commaildb_users/UsersFixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(CommaildbUsersTest, AddUserInThePrimaryDomainKeepsTheBareNameAndJoinsEveryone) {
  SetDomain("everyonegroup=1", "primary.org");
  SetDomain("everyonegroup=1");
  ASSERT_EQ(o_->AddUser(Bstr("Bob"), Bstr(""), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("ann"), Bstr("primary.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("eve"), Bstr("EXAMPLE.org"), Bstr("pw")), 0);
  EXPECT_EQ(UserValue("count(*)", "bob", "*"), "1");
  EXPECT_EQ(UserValue("count(*)", "ann", "*"), "1");
  EXPECT_EQ(UserValue("count(*)", "eve", "example.org"), "1");
  const SqlRows groups = SqlQuery(Data("mailgroup.db"),
                                  "SELECT name, domain, memberlist FROM mailgroup ORDER BY domain");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::vector<std::string>{"everyone", "*", "bob;ann"}));
  EXPECT_EQ(groups[1], (std::vector<std::string>{"everyone", "example.org", "eve@example.org"}));
}

TEST_F(CommaildbUsersTest, AddUserTakesTheDomainDefaults) {
  SetDomain(
      "pwdencrypt=1, expiretime=1900000000, publicuserinfo=1, mailquota=5242880, mailcount=500, "
      "ftpquota=2048,"
      " ftpcount=9, warninglimit=80, sendcontrol=2, recvcontrol=3, senddomainlist='a.org', "
      "recvdomainlist='b.org',"
      " maxmsgsize=1000, sendfreq=4, localtimes=5, localsize=6, remotetimes=7, remotesize=8, "
      "maxrcpt=99,"
      " chgpassword=6, pwdexpiredays=45, authcode=1, forcechgpwd=1, twiceauth=1, "
      "autoarchive='arch',"
      " autocleanup='clean', rights='1111111111011011111'");
  ASSERT_EQ(o_->AddUser(Bstr("eve"), Bstr("example.org"), Bstr("pw")), 0);
  const SqlRows r = Users(
      "SELECT expiretime, publicinfo, mailquota, mailcount, ftpquota, ftpcount, warninglimit, "
      "sendcontrol,"
      " recvcontrol, senddomainlist, recvdomainlist, maxmsgsize, sendfreq, localtimes, localsize, "
      "remotetimes,"
      " remotesize, maxrcpt, chgpassword, pwdexpiredays, authcode, forcechgpwd, twiceauth, "
      "autoarchive,"
      " autocleanup, rights, status, authtype, spamdealing FROM mailuser WHERE name='eve'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"1900000000", "1", "5242880", "500", "2048", "9", "80",
                                            "2", "3", "a.org", "b.org", "1000", "4", "5", "6", "7",
                                            "8", "0", "6", "45", "1", "1", "1", "arch", "clean",
                                            // userstat (position 18) is not taken over
                                            "1111111111011011110", "0", "0", "0"}));
  // The scheme is the domain's: the stored form is the sha1 one.
  CMailUserDB users;
  UserRow row;
  ASSERT_TRUE(users.GetUser("eve", "example.org", row));
  EXPECT_EQ(row.password.substr(0, 6), "{sha1}");
}

TEST_F(CommaildbUsersTest, AddUserStatuses) {
  ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUserAlias(Bstr("sales"), Bstr("example.org"), Bstr("bob@example.org")), 0);
  ASSERT_EQ(o_->AddGroup(Bstr("team"), Bstr("example.org"), Bstr(""), Bstr(""), 0, Bstr("")), 0);
  struct Case {
    const char* user;
    const char* domain;
    std::string password;
    int16_t status;
  } cases[] = {
      {"", "example.org", "pw", 1},
      {"new", "example.org", "", 1},
      {"-bad", "example.org", "pw", 1},
      {"new", "bad_domain", "pw", 1},
      {"new", "nowhere.org", "pw", 7},
      {"BOB", "example.org", "pw", 2},
      {"sales", "example.org", "pw", 3},
      {"team", "example.org", "pw", 4},
      // a clear text longer than the field, and one whose stored form would not fit
      {"new", "example.org", std::string(257, 'p'), 1},
      {"new", "example.org", "{plain}" + std::string(190, 'A'), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(o_->AddUser(Bstr(c.user), Bstr(c.domain), Bstr(c.password)), c.status)
        << c.user << " " << c.domain;
  EXPECT_EQ(Users("SELECT count(*) FROM mailuser")[0][0], "1");
}

TEST_F(CommaildbUsersTest, DomainLimits) {
  struct Case {
    const char* what;
    std::string domain;
    int16_t status;
  } cases[] = {
      {"mailbox count reached", "mailboxtotal=10, usedmailboxtotal=10", 5},
      {"no mailbox limit", "mailboxtotal=0, usedmailboxtotal=10", 0},
      {"1 GiB quota over a 2 GiB store with 1 GiB + 1 KB used",
       "mailquota=1073741824, mailboxstorage=2097152, usedmailboxstorage=1048577", 6},
      {"exactly full", "mailquota=1073741824, mailboxstorage=2097152, usedmailboxstorage=1048576",
       0},
      {"net store over capacity with the switch set",
       "rights='0001000000000000000', ftpquota=2048, netdiskstorage=10, usednetdiskstorage=9", 6},
      {"net store switch clear",
       "rights='0000000000000000000', ftpquota=2048, netdiskstorage=10, usednetdiskstorage=9", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SetDomain(
        "mailboxtotal=0, usedmailboxtotal=0, mailquota=0, mailboxstorage=0, usedmailboxstorage=0, "
        "ftpquota=0,"
        " netdiskstorage=0, usednetdiskstorage=0, rights='0000000000000000000'");
    SetDomain(c.domain);
    const std::string name = "u" + std::to_string(n++);
    EXPECT_EQ(o_->AddUser(Bstr(name), Bstr("example.org"), Bstr("pw")), c.status) << c.what;
    EXPECT_EQ(UserValue("count(*)", name, "example.org"), c.status == 0 ? "1" : "0") << c.what;
  }
}

TEST_F(CommaildbUsersTest, CountersFollowAddsAndDeletesAndTouchNothingElse) {
  SetDomain("mailquota=1048576, ftpquota=4096, rights='0001000000000000000', description='before'");
  const SqlRows names = Domains("SELECT name FROM pragma_table_info('domain')");
  // Only the three counters may differ from the row as it was.
  auto expectOnlyCountersChanged = [&](const std::vector<std::string>& before, const char* step) {
    const std::vector<std::string> after = DomainRowValues();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      const std::string& column = names[i][0];
      if (column == "usedmailboxtotal" || column == "usedmailboxstorage" ||
          column == "usednetdiskstorage")
        continue;
      EXPECT_EQ(after[i], before[i]) << step << ": " << column;
    }
  };
  std::vector<std::string> before = DomainRowValues();
  ASSERT_EQ(o_->AddUser(Bstr("a"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("b"), Bstr("example.org"), Bstr("pw")), 0);
  EXPECT_EQ(
      DomainValue("usedmailboxtotal || ',' || usedmailboxstorage || ',' || usednetdiskstorage"),
      "2,2048,8");
  expectOnlyCountersChanged(before, "AddUser");

  // A change made to the domain meanwhile survives the next mailbox change.
  SetDomain("description='meanwhile'");
  before = DomainRowValues();
  ASSERT_EQ(o_->DeleteUser(Bstr("a"), Bstr("example.org")), 0);
  EXPECT_EQ(
      DomainValue("usedmailboxtotal || ',' || usedmailboxstorage || ',' || usednetdiskstorage"),
      "1,1024,4");
  expectOnlyCountersChanged(before, "DeleteUser");

  // Counters never go below 0.
  SetDomain("usedmailboxtotal=0, usedmailboxstorage=10, usednetdiskstorage=0");
  ASSERT_EQ(o_->DeleteUser(Bstr("b"), Bstr("example.org")), 0);
  EXPECT_EQ(
      DomainValue("usedmailboxtotal || ',' || usedmailboxstorage || ',' || usednetdiskstorage"),
      "0,0,0");
}

TEST_F(CommaildbUsersTest, TheEleventhMailboxIsRefused) {
  SetDomain("mailboxtotal=10");
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(o_->AddUser(Bstr("m" + std::to_string(i)), Bstr("example.org"), Bstr("pw")), 0);
  EXPECT_EQ(o_->AddUser(Bstr("m10"), Bstr("example.org"), Bstr("pw")), 5);
  ASSERT_EQ(o_->DeleteUser(Bstr("m0"), Bstr("example.org")), 0);
  EXPECT_EQ(o_->AddUser(Bstr("m10"), Bstr("example.org"), Bstr("pw")), 0);
}

TEST_F(CommaildbUsersTest, DeleteUserSetsTheDirectoriesAside) {
  ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr(""), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("eve"), Bstr("example.org"), Bstr("pw")), 0);
  fs::create_directories(prog_ + "netstore");  // the server's roots
  fs::create_directories(prog_ + "store/example.org/eve/inbox");
  testproc::WriteFile(prog_ + "store/example.org/eve/inbox/1.msg", "x");

  // bob never had directories: they are made and set aside.
  ASSERT_EQ(o_->DeleteUser(Bstr("BOB"), Bstr("")), 0);
  ASSERT_EQ(o_->DeleteUser(Bstr("eve"), Bstr("example.org")), 0);
  const std::string tag = "#del-" + std::to_string(kNow) + "$";
  EXPECT_TRUE(fs::is_directory(prog_ + "store/#primary/" + tag + "bob"));
  EXPECT_TRUE(fs::is_directory(prog_ + "netstore/#primary/" + tag + "bob"));
  EXPECT_FALSE(fs::exists(prog_ + "store/#primary/bob"));
  EXPECT_TRUE(fs::is_regular_file(prog_ + "store/example.org/" + tag + "eve/inbox/1.msg"));
  EXPECT_FALSE(fs::exists(prog_ + "store/example.org/eve"));
  EXPECT_EQ(Users("SELECT count(*) FROM mailuser")[0][0], "0");

  EXPECT_EQ(o_->DeleteUser(Bstr("eve"), Bstr("example.org")), 2);
  EXPECT_EQ(o_->DeleteUser(Bstr(""), Bstr("example.org")), 1);
  EXPECT_EQ(o_->DeleteUser(Bstr("eve"), Bstr("bad_domain")), 1);
}

TEST_F(CommaildbUsersTest, CheckUserAndGetUserStatus) {
  ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUserAlias(Bstr("sales"), Bstr("example.org"), Bstr("bob@example.org")), 0);
  ASSERT_EQ(o_->AddGroup(Bstr("team"), Bstr("example.org"), Bstr(""), Bstr(""), 0, Bstr("")), 0);
  EXPECT_EQ(o_->CheckUser(Bstr("BOB"), Bstr("Example.org")), 2);
  EXPECT_EQ(o_->CheckUser(Bstr("Sales"), Bstr("example.org")), 3);
  EXPECT_EQ(o_->CheckUser(Bstr("team"), Bstr("example.org")), 4);
  EXPECT_EQ(o_->CheckUser(Bstr("free"), Bstr("example.org")), 0);
  EXPECT_EQ(o_->CheckUser(Bstr("bob"), Bstr("")), 0);
  EXPECT_EQ(o_->CheckUser(Bstr(""), Bstr("example.org")), 1);

  SetUser("status=3", "bob");
  EXPECT_EQ(o_->GetUserStatus(Bstr("Bob"), Bstr("example.org")), 3);
  EXPECT_EQ(o_->GetUserStatus(Bstr("nobody"), Bstr("example.org")), -2);
  EXPECT_EQ(o_->GetUserStatus(Bstr("-bad"), Bstr("example.org")), -1);
  EXPECT_EQ(o_->GetUserStatus(Bstr(""), Bstr("example.org")), -1);
  EXPECT_EQ(o_->GetUserStatus(Bstr("bob"), Bstr("bad_domain")), -1);
}

TEST_F(CommaildbUsersTest, UserAliases) {
  EXPECT_EQ(o_->AddUserAlias(Bstr("Sales"), Bstr("example.org"), Bstr("Bob@PRIMARY.org")), 0);
  EXPECT_EQ(o_->AddUserAlias(Bstr("info"), Bstr("example.org"), Bstr("eve@example.org")), 0);
  const SqlRows r = Users("SELECT name, realuser FROM useralias ORDER BY name");
  EXPECT_EQ(r, (SqlRows{{"info", "eve@example.org"}, {"sales", "bob"}}));
  EXPECT_EQ(o_->AddUserAlias(Bstr("sales"), Bstr("example.org"), Bstr("x")), 3);
  EXPECT_EQ(o_->AddUserAlias(Bstr(""), Bstr("example.org"), Bstr("x")), 1);
  EXPECT_EQ(o_->AddUserAlias(Bstr("x"), Bstr("example.org"), Bstr("")), 1);
  EXPECT_EQ(o_->AddUserAlias(Bstr("x"), Bstr("bad_domain"), Bstr("y")), 1);

  EXPECT_EQ(o_->DeleteUserAlias(Bstr("SALES"), Bstr("example.org")), 0);
  EXPECT_EQ(o_->DeleteUserAlias(Bstr("sales"), Bstr("example.org")), 2);
  EXPECT_EQ(o_->DeleteUserAlias(Bstr("-x"), Bstr("example.org")), 1);
  EXPECT_EQ(Users("SELECT count(*) FROM useralias")[0][0], "1");
}

TEST_F(CommaildbUsersTest, GetAllUsers) {
  ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("eve"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("ann"), Bstr(""), Bstr("pw")), 0);
  ASSERT_EQ(o_->ModifyUser(Bstr("eve"), Bstr("example.org"), Bstr("Eve Smith"), Bstr(""), Bstr(""),
                           Bstr("")),
            0);
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr("Example.org"))), "bob{};eve{Eve Smith}");
  // Texts beyond plain ASCII go through the code page and come back whole.
  ASSERT_EQ(o_->AddUser(Bstr("fay"), Bstr("example.org"), Bstr("pw")), 0);
  ASSERT_EQ(o_->ModifyUser(Bstr("fay"), Bstr("example.org"), Bstr("Fa\xc3\xbf \\ ~"), Bstr(""),
                           Bstr(""), Bstr("")),
            0);
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr("example.org"))),
            "bob{};eve{Eve Smith};fay{Fa\xc3\xbf \\ ~}");
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr("primary.org"))), "ann{}");
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr("empty.org"))), "");
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr(""))), "ERROR: user is empty");
  EXPECT_EQ(Take(o_->GetAllUsers(Bstr("bad_domain"))), "ERROR: domain is invalid");
}

}  // namespace

namespace {

// The same names the stores refuse: a NUL or another control character anywhere, or more
// than the field holds, give 1 and nothing is written.
TEST_F(CommaildbUsersTest, ControlCharactersAndOverlongNamesGiveOne) {
  using namespace std::string_literals;
  const std::vector<std::string> bad = {"ann\0evil"s, "ann\x01"s, "a\nb"s,
                                        "a\x7f"
                                        "b"s,
                                        std::string(65, 'a')};
  for (const std::string& n : bad) {
    SCOPED_TRACE(::testing::PrintToString(n));
    EXPECT_EQ(o_->AddUser(Bstr(n), Bstr("example.org"), Bstr("Secret1")), 1);
    EXPECT_EQ(o_->AddUserAlias(Bstr(n), Bstr("example.org"), Bstr("bob@example.org")), 1);
    EXPECT_EQ(o_->AddGroup(Bstr(n), Bstr("example.org"), Bstr(""), Bstr(""), 0, Bstr("")), 1);
    EXPECT_EQ(o_->AddUser(Bstr("ann"), Bstr("example.org" + n), Bstr("Secret1")), 1);
    EXPECT_EQ(o_->AddDomain(Bstr("x" + n + ".org")), 1);
  }
  EXPECT_EQ(Users("SELECT name FROM mailuser").size(), 0u);
  EXPECT_EQ(Users("SELECT name FROM useralias").size(), 0u);
  EXPECT_EQ(Domains("SELECT domain FROM domain").size(), 2u);
  EXPECT_EQ(o_->AddUser(Bstr(std::string(64, 'a')), Bstr("example.org"), Bstr("Secret1")), 0);
}

}  // namespace
