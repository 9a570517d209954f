// The mailbox setters and ChangePassword on SQLite.
#include <functional>

#include "shared/codec/Digest.h"
#include "tests/commaildb_users/UsersFixture.h"

namespace {

using Call = std::function<int16_t(CMailDBInterface*, const char* user)>;

// Calls the mailbox setters and ChangePassword on a SQLite database and reads the affected columns
// back with plain SQL. A table of calls covers what each setter stores and how it answers bad
// names; the other tests cover failed writes, the domain's storage counters and password changes.
// Every test starts with a fresh bob, and the rows are often put into a chosen state first. Quotas
// are held per mailbox, while the domain keeps running totals in units of 1024 that must move with
// them.
class CommaildbUsersSettings : public CommaildbUsersTest {
 protected:
  void SetUp() override {
    CommaildbUsersTest::SetUp();
    ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("Secret1")), 0);
  }
  // Returns the first matching row as text, or an empty list when the mailbox is missing, so a
  // comparison with expected values then fails without reading past the end.
  std::vector<std::string> Columns(const std::string& columns, const std::string& name = "bob") {
    SqlRows r = Users("SELECT " + columns + " FROM mailuser WHERE name='" + name + "'");
    return r.empty() ? std::vector<std::string>{} : r[0];
  }
  // Every UPDATE of mailuser now aborts, while inserts, reads and writes to the domain table still
  // work. Methods therefore get through their lookups and fail only at the final write.
  void BlockWrites() {
    Users("CREATE TRIGGER block BEFORE UPDATE ON mailuser BEGIN SELECT RAISE(ABORT,'no'); END");
  }
};

// The columns are an SQL select list, and values holds the expected texts in the same order.
struct SetterCase {
  const char* what;
  Call call;
  std::string columns;
  std::vector<std::string> values;
};

TEST_F(CommaildbUsersSettings, EachSetterWritesItsColumns) {
  // The text is 129 bytes long. A cut at 128 would keep half of the last character, so the stored
  // value stops before it, at 127.
  const std::string longName = std::string(127, 'n') + "\xc3\xa9";  // a 2-byte character across 128
  const SetterCase cases[] = {
      {"ModifyUser",
       [&](CMailDBInterface* o, const char* u) {
         return o->ModifyUser(Bstr(u), Bstr("Example.org"), Bstr(longName), Bstr("Desc"),
                              Bstr("Org"), Bstr("Room 1"));
       },
       "fullname,description,company,office",
       {std::string(127, 'n'), "Desc", "Org", "Room 1"}},
      {"ModifyUser1",
       [](CMailDBInterface* o, const char* u) {
         // The 40 digits are cut to the 32 that the mobile column keeps.
         return o->ModifyUser1(Bstr(u), Bstr("example.org"), Bstr(std::string(40, '1')), Bstr("22"),
                               Bstr("Street"), Bstr("Boss"), Bstr("33"));
       },
       "mobile,homephone,homeaddress,jobtitle,officephone",
       {std::string(32, '1'), "22", "Street", "Boss", "33"}},
      {"ModifyUserStatus 2",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserStatus(Bstr(u), Bstr("example.org"), 2);
       },
       "status",
       {"2"}},
      {"ModifyUserStatus 7 is normal",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserStatus(Bstr(u), Bstr("example.org"), 7);
       },
       "status",
       {"0"}},
      {"ModifyUserStatus -1 is normal",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserStatus(Bstr(u), Bstr("example.org"), -1);
       },
       "status",
       {"0"}},
      {"ModifyUserAuthType 2",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserAuthType(Bstr(u), Bstr("example.org"), 2);
       },
       "authtype",
       {"2"}},
      {"ModifyUserAuthType 5 is local",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserAuthType(Bstr(u), Bstr("example.org"), 5);
       },
       "authtype",
       {"0"}},
      {"ModifyUserQuota sign-extends",
       [](CMailDBInterface* o, const char* u) {
         // The count of -1 must come back as -1 and not as a large unsigned number.
         return o->ModifyUserQuota(Bstr(u), Bstr("example.org"), 2048, -1, 90, 4096, 7);
       },
       "mailquota,mailcount,warninglimit,ftpquota,ftpcount",
       {"2048", "-1", "90", "4096", "7"}},
      {"ModifyUserRight sets and inverts",
       [](CMailDBInterface* o, const char* u) {
         // Any nonzero switch counts as on, 257 and 2 included. Some switches are stored inverted:
         // the fourth is 1 here and the fourth digit stays 0.
         return o->ModifyUserRight(Bstr(u), Bstr("example.org"), -1, 1, 0, 257, 1, 0, 1, 2);
       },
       "expiretime,rights",
       {"-1", "1010100100000000000"}},
      {"ModifyUserRight1 ignores the spam switch",
       [](CMailDBInterface* o, const char* u) {
         // Six switches are on but only five digits are set; the gap among them is the one left
         // alone.
         return o->ModifyUserRight1(Bstr(u), Bstr("example.org"), 1, 1, 1, 1, 1, 1);
       },
       "rights",
       {"0000001111010000000"}},
      {"ModifyUserRight2",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserRight2(Bstr(u), Bstr("example.org"), 1, 1);
       },
       "rights",
       {"0000000000001000000"}},
      {"ModifyUserSendRecv keeps whole lists",
       [](CMailDBInterface* o, const char* u) {
         // The control values are kept as one byte, so -2 becomes 256 - 2 = 254. The quotes in the
         // list must reach the column unchanged.
         return o->ModifyUserSendRecv(Bstr(u), Bstr("example.org"), 2, -2, Bstr("a.org;'b'"),
                                      Bstr(std::string(3000, 'r')));
       },
       "sendcontrol,recvcontrol,senddomainlist,length(recvdomainlist)",
       {"2", "254", "a.org;'b'", "3000"}},
      {"ModifyUserFlow",
       [](CMailDBInterface* o, const char* u) {
         // Uses the limits of the 16-bit and 32-bit parameters. The lowest 32-bit value is written
         // as a subtraction because 2147483648 does not fit an int before the minus is applied.
         return o->ModifyUserFlow(Bstr(u), Bstr("example.org"), -1, -32768, 32767, -2147483647 - 1,
                                  5, 2147483647);
       },
       "maxmsgsize,sendfreq,localtimes,localsize,remotetimes,remotesize",
       {"-1", "-32768", "32767", "-2147483648", "5", "2147483647"}},
      {"ModifyUserPwdPolicy",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserPwdPolicy(Bstr(u), Bstr("example.org"), 6, 90);
       },
       "chgpassword,pwdexpiredays",
       {"6", "90"}},
      {"ModifyUserPwdPolicy 0 days is 30",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserPwdPolicy(Bstr(u), Bstr("example.org"), 2, 0);
       },
       "chgpassword,pwdexpiredays",
       {"2", "30"}},
      {"ModifyUserAccess pop3",
       [](CMailDBInterface* o, const char* u) {
         // The number picks the service and thereby the column, 1 for pop3 and 4 for ftp. The
         // stored text is the mode, a colon and the address list, and the colon stays when the
         // list is empty.
         return o->ModifyUserAccess(Bstr(u), Bstr("example.org"), 1, 1, Bstr("10.0.0.0/8"));
       },
       "smtpacl,pop3acl",
       {"", "1:10.0.0.0/8"}},
      {"ModifyUserAccess -1 reads unsigned",
       [](CMailDBInterface* o, const char* u) {
         return o->ModifyUserAccess(Bstr(u), Bstr("example.org"), 4, -1, Bstr(""));
       },
       "ftpacl",
       {"4294967295:"}},
      {"ModifyUserAccess service 9 changes nothing",
       [](CMailDBInterface* o, const char* u) {
         // An unknown service still answers 0, so a caller cannot tell from the status that
         // nothing was stored.
         return o->ModifyUserAccess(Bstr(u), Bstr("example.org"), 9, 1, Bstr("x"));
       },
       "smtpacl,pop3acl,imapacl,webmailacl,ftpacl",
       {"", "", "", "", ""}},
  };
  for (const SetterCase& c : cases) {
    // Fresh mailbox, so a case sees only its own change.
    o_->DeleteUser(Bstr("bob"), Bstr("example.org"));
    ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("Secret1")), 0);
    // Starts from all zeros, so the digits found afterwards are those the setter itself wrote.
    SetUser("rights='0000000000000000000'", "bob");
    const std::vector<std::string> stored = Columns("password,passwd");
    // The name is passed in upper case to show that setters find the mailbox without regard to
    // case.
    EXPECT_EQ(c.call(o_, "BOB"), 0) << c.what;
    EXPECT_EQ(Columns(c.columns), c.values) << c.what;
    // The stored password survives a setter's whole-row write.
    EXPECT_EQ(Columns("password,passwd"), stored) << c.what;

    // Every setter has to agree on these: 1 for an empty or malformed name, 2 for a mailbox that
    // does not exist.
    EXPECT_EQ(c.call(o_, ""), 1) << c.what;
    EXPECT_EQ(c.call(o_, "-bad"), 1) << c.what;
    EXPECT_EQ(c.call(o_, "nobody"), 2) << c.what;
  }
}

TEST_F(CommaildbUsersSettings, AFailedWriteChangesNothing) {
  BlockWrites();
  EXPECT_EQ(
      o_->ModifyUser(Bstr("bob"), Bstr("example.org"), Bstr("X"), Bstr(""), Bstr(""), Bstr("")), 3);
  EXPECT_EQ(o_->ModifyUserPwdPolicy(Bstr("bob"), Bstr("example.org"), 1, 1), 3);
  // The code for a failed write differs by method. It is 5 where 3 and 4 already have other
  // meanings, such as a missing domain row and exceeded capacity here.
  EXPECT_EQ(o_->ModifyUserQuota(Bstr("bob"), Bstr("example.org"), 1, 1, 1, 1, 1), 5);
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 0, 0, 0, 0, 0, 0, 0, 0), 5);
  // The empty old password skips the password check, so the 5 can only come from the write.
  EXPECT_EQ(o_->ChangePassword(Bstr("bob"), Bstr("example.org"), Bstr(""), Bstr("New1")), 5);
  EXPECT_EQ(Columns("fullname,pwdexpiredays,mailquota"), (std::vector<std::string>{"", "0", "0"}));
  EXPECT_EQ(DomainValue("usedmailboxstorage || ',' || usednetdiskstorage"), "0,0");
  EXPECT_EQ(o_->Authenticate(Bstr("bob"), Bstr("example.org"), Bstr("Secret1")), 0);
}

TEST_F(CommaildbUsersSettings, QuotaChecksAgainstTheDomain) {
  // The fourth digit of rights is the net store switch. While it is set, ftpquota counts towards
  // the domain's usednetdiskstorage.
  SetUser("mailquota=1048576, ftpquota=1048576, rights='0001000000000000000'", "bob");
  struct Case {
    const char* what;
    std::string domain;
    // A quota of 1048576 counts as 1024 in the domain. The check uses the new total, old use minus
    // old quota plus new quota: 1024 - 1024 + 2048 = 2048 fits a capacity of 2048 but not one of
    // 1500. A capacity of 0 means no limit.
    int32_t mail, net;
    int16_t status;
    std::string counters;  // usedmailboxstorage,usednetdiskstorage afterwards
  } cases[] = {
      {"no capacities",
       "mailboxstorage=0, netdiskstorage=0, usedmailboxstorage=1024, usednetdiskstorage=1024",
       2097152, 2097152, 0, "2048,2048"},
      {"mail over capacity", "mailboxstorage=1500, usedmailboxstorage=1024", 2097152, 1024, 4,
       "1024,0"},
      {"mail fits by the difference", "mailboxstorage=2048, usedmailboxstorage=1024", 2097152,
       1048576, 0, "2048,0"},
      {"net store over capacity", "netdiskstorage=1500, usednetdiskstorage=1024", 1048576, 2097152,
       4, "0,1024"},
      {"smaller quotas give back", "usedmailboxstorage=1024, usednetdiskstorage=1024", 0, 0, 0,
       "0,0"},
  };
  for (const Case& c : cases) {
    // Accepted cases leave new quotas behind, and the next difference is taken from the stored
    // ones. The domain columns are zeroed next for the same reason, before the case sets its own.
    SetUser("mailquota=1048576, ftpquota=1048576", "bob");
    SetDomain("mailboxstorage=0, netdiskstorage=0, usedmailboxstorage=0, usednetdiskstorage=0");
    SetDomain(c.domain);
    EXPECT_EQ(o_->ModifyUserQuota(Bstr("bob"), Bstr("example.org"), c.mail, 1, 1, c.net, 1),
              c.status)
        << c.what;
    EXPECT_EQ(DomainValue("usedmailboxstorage || ',' || usednetdiskstorage"), c.counters) << c.what;
    // A refusal by either store must leave the mail quota as it was, also when only the net store
    // was over.
    EXPECT_EQ(Columns("mailquota")[0], c.status == 0 ? std::to_string(c.mail) : "1048576")
        << c.what;
  }
  Domains("DELETE FROM domain WHERE domain='example.org'");
  EXPECT_EQ(o_->ModifyUserQuota(Bstr("bob"), Bstr("example.org"), 1, 1, 1, 1, 1), 3);
}

TEST_F(CommaildbUsersSettings, RightChecksTheNetStoreOnlyWhenItsSwitchChanges) {
  SetUser("ftpquota=2097152, rights='0000000000000000000'", "bob");
  SetDomain("netdiskstorage=2048, usednetdiskstorage=1024");
  // Clearing the switch (uNetStoreControl 1) over capacity: 4, nothing changes.
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 5, 1, 1, 1, 1, 1, 1, 1),
            0);  // already clear
  SetUser("rights='0001000000000000000', expiretime=0", "bob");
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 5, 1, 1, 1, 1, 1, 1, 1), 4);
  // The refusal covers the whole call: the new expiry time of 5 is not stored either.
  EXPECT_EQ(Columns("rights,expiretime"), (std::vector<std::string>{"0001000000000000000", "0"}));
  EXPECT_EQ(DomainValue("usednetdiskstorage"), "1024");
  // Setting it never fails on capacity, and counts the quota.
  SetUser("rights='0000000000000000000'", "bob");
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 5, 0, 0, 0, 0, 0, 0, 0), 0);
  // The quota of 2097152 counts as 2048, so 1024 + 2048 = 3072, beyond the capacity of 2048 and
  // still accepted.
  EXPECT_EQ(DomainValue("usednetdiskstorage"), "3072");
  // Clearing it within capacity gives the quota back.
  SetDomain("netdiskstorage=0");
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 5, 0, 0, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(DomainValue("usednetdiskstorage"), "1024");
  // The domain is only needed when the switch changes.
  Domains("DELETE FROM domain WHERE domain='example.org'");
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 6, 0, 0, 0, 1, 0, 0, 0), 0);
  // The switch is clear at this point, and passing 0 would set it, so the missing domain row now
  // matters and gives 3.
  EXPECT_EQ(o_->ModifyUserRight(Bstr("bob"), Bstr("example.org"), 6, 0, 0, 0, 0, 0, 0, 0), 3);
}

TEST_F(CommaildbUsersSettings, ChangePassword) {
  auto change = [&](const std::string& oldPw, const std::string& newPw,
                    const std::string& user = "bob") {
    return o_->ChangePassword(Bstr(user), Bstr("example.org"), Bstr(oldPw), Bstr(newPw));
  };
  EXPECT_EQ(change("Secret1", ""), 1);
  EXPECT_EQ(change("Secret1", "x", ""), 1);
  EXPECT_EQ(change("Secret1", "x", "-bob"), 1);
  EXPECT_EQ(change("Secret1", "x", "nobody"), 2);
  EXPECT_EQ(change("secret1", "x"), 4);
  // An overlong new password is refused like an empty one, not shortened.
  EXPECT_EQ(change("Secret1", std::string(257, 'x')), 1);

  // 6 combines 4, change at next login, with 2, password expires. A successful change removes the
  // 4 and keeps the 2.
  SetUser("chgpassword=6", "bob");
  const std::string before =
      Users("SELECT count(*) FROM pwdhistory WHERE userid='bob@example.org'")[0][0];
  EXPECT_EQ(change("Secret1", "Second2"), 0);
  EXPECT_EQ(Columns("chgpassword,lastchgpwdtime"),
            (std::vector<std::string>{"2", std::to_string(kNow)}));
  // Would answer 7 if the change had not stamped lastchgpwdtime, since the expiry rule is still
  // on.
  EXPECT_EQ(o_->Authenticate(Bstr("bob"), Bstr("example.org"), Bstr("Second2")), 0);
  EXPECT_EQ(o_->Authenticate(Bstr("bob"), Bstr("example.org"), Bstr("Secret1")), 4);
  SqlRows history =
      Users("SELECT passwd FROM pwdhistory WHERE userid='bob@example.org' ORDER BY rowid");
  // Exactly one row is added per change. Ordering by rowid puts the newest last, which the next
  // check relies on.
  EXPECT_EQ(std::to_string(history.size()), std::to_string(std::stoi(before) + 1));
  // The history keeps SHA-1 over the MD5 hex of the password, a form that does not follow the
  // mailbox's scheme.
  EXPECT_EQ(history.back()[0], Sha1Hex(Md5Hex("Second2")));

  // The administrator's reset: an empty old password is not checked.
  EXPECT_EQ(change("", "Third3"), 0);
  EXPECT_EQ(o_->Authenticate(Bstr("bob"), Bstr("example.org"), Bstr("Third3")), 0);
  // The mailbox's own scheme is kept.
  {
    CMailUserDB users;
    UserRow row;
    ASSERT_TRUE(users.GetUser("bob", "example.org", row));
    EXPECT_EQ(row.password, "{md5}" + Md5Hex("Third3"));
  }

  SetUser("authtype=1", "bob");
  // The old password is the right local one, but a mailbox checked elsewhere cannot have its
  // password changed here.
  EXPECT_EQ(change("Third3", "Fourth4"), 3);
}

}  // namespace
