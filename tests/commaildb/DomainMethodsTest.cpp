// The domain and domain-alias methods on SQLite, read back with the sqlite3 shell.
#include <functional>

#include "tests/commaildb/CorvielFixture.h"

namespace {

class CorvielDomainTest : public CorvielTest {
 protected:
  void SetUp() override {
    CorvielTest::SetUp();
    o_ = Init();
    ASSERT_NE(o_, nullptr);
    ASSERT_EQ(o_->AddDomain(Bstr("primary.org")), 0);
    ASSERT_EQ(o_->AddDomain(Bstr("Example.ORG")), 0);
  }
  std::vector<std::string> Columns(const std::string& columns,
                                   const std::string& domain = "example.org") {
    return SqlRow("domain.db", "SELECT " + columns + " FROM domain WHERE domain='" + domain + "'");
  }
  std::string WholeRow(const std::string& domain = "example.org") {
    std::string all;
    for (const std::string& v : Columns("*", domain)) all += v + "|";
    return all;
  }
  IMailDBInterface* o_ = nullptr;
};

using Call = std::function<int16_t(IMailDBInterface*)>;

struct ColumnCase {
  const char* what;
  Call call;
  std::string columns;
  std::vector<std::string> values;
};

TEST_F(CorvielDomainTest, EachChangingMethodWritesItsColumns) {
  const std::string longHost =
      std::string(127, 'h') + "\xc3\xa9tail";  // a 2-byte character across 128
  const ColumnCase cases[] = {
      {"ModifyDomain",
       [&](IMailDBInterface* o) {
         return o->ModifyDomain(Bstr("EXAMPLE.org"), Bstr("CORP"), Bstr("mail.example.org"),
                                Bstr("10.0.0.1"), Bstr("Admin@Example.org"), 1, 257);
       },
       "authhost,directlyvisiturl,directlyvisitip,adminmailbox,allowregister,adminconfirm,"
       "sendnotifymail",
       {"CORP", "mail.example.org", "10.0.0.1", "Admin@Example.org", "1", "1", "1"}},
      {"ModifyDomain cuts VARCHAR texts at a character boundary",
       [&](IMailDBInterface* o) {
         return o->ModifyDomain(Bstr("example.org"), Bstr(""), Bstr(longHost),
                                Bstr(std::string(70, '9')), Bstr(""), -1, 0);
       },
       "authhost,directlyvisiturl,directlyvisitip,allowregister,adminconfirm,sendnotifymail",
       {"", std::string(127, 'h'), std::string(64, '9'), "255", "0", "0"}},
      {"ModifyDomainStorage",
       [](IMailDBInterface* o) {
         return o->ModifyDomainStorage(Bstr("example.org"), -5, 2147483647, 1048576, 77);
       },
       "mailboxstorage,mailboxtotal,netdiskstorage",
       {"-5", "2147483647", "1048576"}},
      {"ModifyDomainRight sets and inverts",
       [](IMailDBInterface* o) {
         return o->ModifyDomainRight(Bstr("example.org"), -1, 1, 0, 256, 1, 0, 1, 2);
       },
       "expiretime,rights",
       {"-1", "1000100100000000000"}},
      {"ModifyDomainRight the other way",
       [](IMailDBInterface* o) {
         return o->ModifyDomainRight(Bstr("example.org"), 0, 0, 1, 1, 0, 1, 0, 0);
       },
       "expiretime,rights",
       {"0", "0111010000000000000"}},
      {"ModifyDomainRight1",
       [](IMailDBInterface* o) {
         return o->ModifyDomainRight1(Bstr("example.org"), 1, 1, 1, 1, 1, 1);
       },
       "rights",
       {"0111011111010000000"}},
      {"ModifyDomainRight2",
       [](IMailDBInterface* o) { return o->ModifyDomainRight2(Bstr("example.org"), 3, 1); },
       "rights",
       {"0111011111011000000"}},
      {"ModifyDomainSendRecv keeps whole lists",
       [](IMailDBInterface* o) {
         return o->ModifyDomainSendRecv(Bstr("example.org"), 2, -2, Bstr("a.org;B.org;'x'"),
                                        Bstr(std::string(3000, 'r')));
       },
       "sendcontrol,recvcontrol,senddomainlist,length(recvdomainlist)",
       {"2", "254", "a.org;B.org;'x'", "3000"}},
      {"ModifyDomainFlow sign-extends",
       [](IMailDBInterface* o) {
         return o->ModifyDomainFlow(Bstr("example.org"), -1, -32768, 32767, -2147483647 - 1, 5,
                                    2147483647);
       },
       "maxmsgsize,sendfreq,localtimes,localsize,remotetimes,remotesize",
       {"-1", "-32768", "32767", "-2147483648", "5", "2147483647"}},
      {"ModifyDomainPwdPolicy",
       [](IMailDBInterface* o) {
         return o->ModifyDomainPwdPolicy(Bstr("example.org"), 6, 90, 8, 3);
       },
       "chgpassword,pwdexpiredays,pwdlength,pwdlevel",
       {"6", "90", "8", "3"}},
      {"ModifyDomainPwdPolicy 0 days is 30",
       [](IMailDBInterface* o) {
         return o->ModifyDomainPwdPolicy(Bstr("example.org"), 0, 0, 0, 0);
       },
       "pwdexpiredays",
       {"30"}},
      {"ModifyDomainPwdPolicy negative days is 30",
       [](IMailDBInterface* o) {
         return o->ModifyDomainPwdPolicy(Bstr("example.org"), 0, -4, 0, 0);
       },
       "pwdexpiredays",
       {"30"}},
      {"ModifyDomainLimit",
       [](IMailDBInterface* o) {
         return o->ModifyDomainLimit(Bstr("example.org"), 1, 2, 3, 4, -5, -6);
       },
       "signaturenum,addressnum,mailfilternum,pop3mailnum,pop3maxmailsize,pop3maxmailcount",
       {"1", "2", "3", "4", "-5", "-6"}},
  };
  for (const ColumnCase& c : cases) {
    EXPECT_EQ(c.call(o_), 0) << c.what;
    EXPECT_EQ(Columns(c.columns), c.values) << c.what;
  }
  // None of them touched the other domain.
  EXPECT_EQ(Columns("rights,pwdexpiredays,authhost", "primary.org"),
            (std::vector<std::string>{"0000000000000000000", "0", ""}));
}

TEST_F(CorvielDomainTest, IgnoredArgumentsLeaveTheRowAsItWas) {
  const std::pair<Call, Call> pairs[] = {
      {[](IMailDBInterface* o) { return o->ModifyDomainStorage(Bstr("example.org"), 1, 2, 3, 0); },
       [](IMailDBInterface* o) {
         return o->ModifyDomainStorage(Bstr("example.org"), 1, 2, 3, -999);
       }},
      {[](IMailDBInterface* o) {
         return o->ModifyDomainRight1(Bstr("example.org"), 1, 0, 1, 0, 0, 1);
       },
       [](IMailDBInterface* o) {
         return o->ModifyDomainRight1(Bstr("example.org"), 1, 0, 1, 0, 1, 1);
       }},
      {[](IMailDBInterface* o) { return o->ModifyDomainRight2(Bstr("example.org"), 1, 0); },
       [](IMailDBInterface* o) { return o->ModifyDomainRight2(Bstr("example.org"), 1, 7); }},
  };
  for (const auto& [first, second] : pairs) {
    ASSERT_EQ(first(o_), 0);
    const std::string before = WholeRow();
    ASSERT_EQ(second(o_), 0);
    EXPECT_EQ(WholeRow(), before);
  }
}

TEST_F(CorvielDomainTest, ChangingMethodsAnswerTheirStatuses) {
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr(""), 1, 1, 1, 1, 1, 1), 1);
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("nodot"), 1, 1, 1, 1, 1, 1), 1);
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("a_b.org"), 1, 1, 1, 1, 1, 1), 1);
  EXPECT_EQ(
      o_->ModifyDomainFlow(Bstr(std::string(60, 'a') + "." + std::string(60, 'b') + ".toolong"), 1,
                           1, 1, 1, 1, 1),
      1);
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("missing.org"), 1, 1, 1, 1, 1, 1), 2);

  // An authhost another domain holds (any case) makes every changing method answer 3 and
  // write nothing; ModifyDomain with another host ends the conflict.
  ASSERT_EQ(o_->ModifyDomain(Bstr("primary.org"), Bstr("CORP"), Bstr(""), Bstr(""), Bstr(""), 0, 0),
            0);
  EXPECT_EQ(o_->ModifyDomain(Bstr("example.org"), Bstr("corp"), Bstr(""), Bstr(""), Bstr(""), 0, 0),
            3);
  SqlExec("domain.db", "UPDATE domain SET authhost='Corp' WHERE domain='example.org'");
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("example.org"), 9, 9, 9, 9, 9, 9), 3);
  EXPECT_EQ(Columns("maxmsgsize"), std::vector<std::string>{"0"});
  EXPECT_EQ(o_->ModifyDomain(Bstr("example.org"), Bstr(""), Bstr(""), Bstr(""), Bstr(""), 0, 0), 0);
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("example.org"), 9, 9, 9, 9, 9, 9), 0);
}

TEST_F(CorvielDomainTest, AddingAndDeletingDomainsAndAliases) {
  EXPECT_EQ(Columns("type", "primary.org"), std::vector<std::string>{"1"});
  EXPECT_EQ(Columns("type,usedmailboxtotal,lastsynctime"),
            (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(o_->AddDomain(Bstr("EXAMPLE.org")), 2);
  EXPECT_EQ(o_->AddDomain(Bstr("")), 1);
  EXPECT_EQ(o_->AddDomain(Bstr("bad..org")), 1);
  EXPECT_EQ(o_->AddDomain(Bstr(std::string(63, 'x') + "." + std::string(63, 'y') + ".org")),
            1);  // wider than the field

  EXPECT_EQ(o_->AddDomainAlias(Bstr("Alias.org"), Bstr("Example.org")), 0);
  EXPECT_EQ(SqlRow("domain.db", "SELECT domain,realdomain FROM domainalias"),
            (std::vector<std::string>{"alias.org", "example.org"}));
  EXPECT_EQ(o_->AddDomainAlias(Bstr("alias.org"), Bstr("primary.org")), 2);
  EXPECT_EQ(o_->AddDomainAlias(Bstr("example.org"), Bstr("primary.org")), 2);
  EXPECT_EQ(o_->AddDomainAlias(Bstr("other.org"), Bstr("nowhere.org")),
            0);  // the target is not checked
  EXPECT_EQ(o_->AddDomainAlias(Bstr("x.org"), Bstr("")), 1);
  EXPECT_EQ(o_->AddDomainAlias(Bstr(""), Bstr("example.org")), 1);
  EXPECT_EQ(o_->AddDomain(Bstr("alias.org")), 2);

  EXPECT_EQ(o_->DeleteDomainAlias(Bstr("OTHER.org")), 0);
  EXPECT_EQ(o_->DeleteDomainAlias(Bstr("never.org")), 0);
  EXPECT_EQ(o_->DeleteDomainAlias(Bstr("")), 1);
  EXPECT_EQ(SqlValue("domain.db", "SELECT count(*) FROM domainalias"), "1");

  // A user alias or a group keeps a domain; the primary domain is never deleted.
  ASSERT_EQ(o_->AddGroup(Bstr("team"), Bstr("example.org"), Bstr(""), Bstr(""), 0, Bstr("")), 0);
  EXPECT_EQ(o_->DeleteDomain(Bstr("example.org")), 2);
  ASSERT_EQ(o_->DeleteGroup(Bstr("team"), Bstr("example.org")), 0);
  SqlExec("mailuser.db",
          "INSERT INTO useralias(name,domain,realuser) VALUES ('info','example.org','bob')");
  EXPECT_EQ(o_->DeleteDomain(Bstr("example.org")), 2);
  SqlExec("mailuser.db", "DELETE FROM useralias");
  EXPECT_EQ(o_->DeleteDomain(Bstr("primary.org")), 3);
  EXPECT_EQ(o_->DeleteDomain(Bstr("never.org")), 0);
  EXPECT_EQ(o_->DeleteDomain(Bstr("")), 1);
  EXPECT_EQ(o_->DeleteDomain(Bstr("Example.org")), 0);
  EXPECT_EQ(SqlValue("domain.db", "SELECT count(*) FROM domainalias"),
            "0");  // its aliases went with it
  EXPECT_EQ(Take(o_->GetAllDomains()), "primary.org");
}

TEST_F(CorvielDomainTest, GetAllDomainsListsEveryDomain) {
  ASSERT_EQ(o_->AddDomain(Bstr("third.net")), 0);
  EXPECT_EQ(Take(o_->GetAllDomains()), "primary.org;example.org;third.net");
}

}  // namespace
