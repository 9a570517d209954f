// Domains and domain aliases through the request functions, checked in the domain store.
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/MailboxRequests.h"

#include <algorithm>

namespace {

DomainRecord Domain(const wchar_t* name) {
  DomainRecord r;
  r.domain = name;
  r.description = L"a demo domain";
  r.mailboxtotal = 10;
  r.mailboxstorage = 4096;
  r.smtpcontrol = 1;
  r.netdiskcontrol = 1;
  r.pwdlength = 8;
  return r;
}

bool Listed(const std::vector<std::wstring>& names, const wchar_t* name) {
  return std::find(names.begin(), names.end(), std::wstring(name)) != names.end();
}

TEST_F(DemoTest, DomainAddReadListModifyDelete) {
  std::string result;
  EXPECT_EQ(AddDomain(result, Domain(L"Sales.Example.COM")), 0);  // lower-cased on the way in

  DomainRow stored;
  {
    CDomainDB store;
    ASSERT_TRUE(store.GetDomain("sales.example.com", stored));
  }
  EXPECT_EQ(stored.type, 0);
  EXPECT_EQ(stored.mailboxtotal, 10);
  EXPECT_EQ(stored.description, "a demo domain");
  EXPECT_EQ(stored.smtpcontrol, 1);
  EXPECT_EQ(stored.netdiskcontrol, 1);
  EXPECT_EQ(stored.pwdlength, 8);

  std::vector<DomainRecord> domains;
  ASSERT_EQ(GetDomains(result, domains), 0);
  ASSERT_EQ(domains.size(), 2u);
  EXPECT_EQ(domains[0].domain, L"example.org");
  EXPECT_EQ(domains[0].type, 1u);
  EXPECT_EQ(domains[0].usedmailboxtotal, 1u);  // the wizard's first mailbox
  EXPECT_EQ(domains[1].domain, L"sales.example.com");
  EXPECT_EQ(domains[1].smtpcontrol, 1u);  // read back through the rights text
  EXPECT_EQ(domains[1].netdiskcontrol, 1u);

  DomainRecord read;
  read.domain = L"sales.example.com";
  ASSERT_EQ(GetDomain(result, read), 0);
  EXPECT_EQ(read.domainid, static_cast<uint32_t>(stored.domainid));
  EXPECT_EQ(read.mailboxstorage, 4096u);

  // Change and rename an empty domain; the old name goes.
  read.description = L"renamed";
  read.domain = L"shop.example.com";
  EXPECT_EQ(ModifyDomain(result, read, L"sales.example.com", false), 0);
  std::vector<std::wstring> names;
  ASSERT_EQ(GetDomainList(result, names), 0);
  EXPECT_TRUE(Listed(names, L"shop.example.com"));
  EXPECT_FALSE(Listed(names, L"sales.example.com"));
  {
    CDomainDB store;
    ASSERT_TRUE(store.GetDomain("shop.example.com", stored));
    EXPECT_EQ(stored.description, "renamed");
  }

  EXPECT_EQ(DeleteDomain(result, read), 0);
  CDomainDB store;
  EXPECT_FALSE(store.DomainExists("shop.example.com"));
}

TEST_F(DemoTest, DomainErrorCodes) {
  std::string result;
  DomainRecord first = Domain(L"one.example");
  first.authhost = L"CORP";
  ASSERT_EQ(AddDomain(result, first), 0);
  DomainAliasRecord alias;
  alias.domain = L"alias.example";
  alias.realdomain = L"one.example";
  ASSERT_EQ(AddDomainAlias(result, alias), 0);

  EXPECT_EQ(AddDomain(result, Domain(L"ONE.example")), 2);    // the name is a domain
  EXPECT_EQ(AddDomain(result, Domain(L"alias.example")), 3);  // the name is a domain alias
  DomainRecord second = Domain(L"two.example");
  second.authhost = L"corp";
  EXPECT_EQ(AddDomain(result, second), 4);                 // the NT domain is in use
  EXPECT_EQ(AddDomain(result, Domain(L"bad domain")), 1);  // invalid name: "failure" alone
  EXPECT_EQ(AddDomain(result, Domain(L"")), 1);

  // A rename onto an existing name.
  DomainRecord rename = first;
  rename.domain = L"example.org";
  EXPECT_EQ(ModifyDomain(result, rename, L"one.example", false), 2);

  // The primary domain and a domain that still has mailboxes are not deleted; the delete's
  // refusals carry a code so that they do not read as success.
  DomainRecord primary;
  primary.domain = L"example.org";
  EXPECT_NE(DeleteDomain(result, primary), 0);
  UserInfoRecord user;
  user.name = L"anna";
  user.domain = L"one.example";
  user.password = L"Anna-Pass-1";
  ASSERT_EQ(AddUser(result, user, false), 0);
  EXPECT_EQ(DeleteDomain(result, first), 2);
  DomainRecord missing;
  missing.domain = L"missing.example";
  EXPECT_NE(DeleteDomain(result, missing), 0);
  CDomainDB store;
  EXPECT_TRUE(store.DomainExists("example.org"));
  EXPECT_TRUE(store.DomainExists("one.example"));
}

TEST_F(DemoTest, RenamingADomainWithMailboxesIsRefused) {
  std::string result;
  ASSERT_EQ(AddDomain(result, Domain(L"busy.example")), 0);
  UserInfoRecord user;
  user.name = L"anna";
  user.domain = L"busy.example";
  user.password = L"Anna-Pass-1";
  ASSERT_EQ(AddUser(result, user, false), 0);
  DomainRecord rec;
  rec.domain = L"busy.example";
  ASSERT_EQ(GetDomain(result, rec), 0);
  rec.domain = L"quiet.example";
  EXPECT_EQ(ModifyDomain(result, rec, L"busy.example", false), 1);
  CMailUserDB users;
  EXPECT_TRUE(users.UserExists("anna", "busy.example"));
}

TEST_F(DemoTest, DomainAliases) {
  std::string result;
  DomainAliasRecord alias;
  alias.domain = L"Mail.Example.ORG";
  alias.realdomain = L"example.org";
  ASSERT_EQ(AddDomainAlias(result, alias), 0);
  EXPECT_EQ(AddDomainAlias(result, alias), 3);  // an alias of that name exists
  DomainAliasRecord onDomain;
  onDomain.domain = L"example.org";
  onDomain.realdomain = L"example.org";
  EXPECT_EQ(AddDomainAlias(result, onDomain), 2);  // the name is a domain
  DomainAliasRecord noTarget;
  noTarget.domain = L"x.example";
  noTarget.realdomain = L"nowhere.example";
  EXPECT_EQ(AddDomainAlias(result, noTarget), 1);

  std::vector<DomainAliasRecord> aliases;
  ASSERT_EQ(GetDomainAliasList(result, aliases), 0);
  ASSERT_EQ(aliases.size(), 1u);
  EXPECT_EQ(aliases[0].domain, L"mail.example.org");
  EXPECT_EQ(aliases[0].realdomain, L"example.org");

  EXPECT_EQ(DeleteDomainAlias(result, aliases[0]), 0);
  EXPECT_EQ(DeleteDomainAlias(result, aliases[0]), 1);  // gone
  CDomainDB store;
  EXPECT_FALSE(store.DomainAliasExists("mail.example.org"));
}

TEST_F(DemoTest, RecountSetsTheCountersFromTheMailboxRows) {
  {
    CDomainDB store;
    DomainRow row;
    ASSERT_TRUE(store.GetDomain(kFirstDomain, row));
    row.usedmailboxtotal = 99;
    row.usedmailboxstorage = 12345;
    ASSERT_TRUE(store.UpdateUsedSpace(row));
  }
  {
    UserRow big;
    big.name = "big";
    big.password = "Big-Pass-1";
    big.mailquota = 10 * 1024 * 1024;
    CMailUserDB users;
    ASSERT_EQ(users.InsertUser(big), 0);
  }
  std::string result;
  EXPECT_EQ(RecalculateDomain(result), 0);
  CDomainDB store;
  DomainRow row;
  ASSERT_TRUE(store.GetDomain(kFirstDomain, row));
  EXPECT_EQ(row.usedmailboxtotal, 2);
  EXPECT_EQ(row.usedmailboxstorage, 10 * 1024);
}

}  // namespace
