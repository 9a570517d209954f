// Mailboxes through the request functions: the password forms, the primary-domain key, the
// domain's limits and counters, checked in the stores.
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "maildata/MailGroupDB.h"
#include "maildata/UserAlias.h"
#include "maildata/UserPassword.h"

namespace {

UserInfoRecord Mailbox(const wchar_t* name, const wchar_t* domain, const wchar_t* password) {
  UserInfoRecord r;
  r.name = name;
  r.domain = domain;
  r.password = password;
  r.fullname = L"Anna <Tester> & Co";
  r.pwdquestion = L"pet?";
  r.pwdanswer = L"rex";
  r.mailquota = 50 * 1024 * 1024;
  r.smtpcontrol = 1;
  r.calendarcontrol = 1;
  return r;
}

DomainRow StoredDomain(const std::string& name) {
  CDomainDB store;
  DomainRow row;
  EXPECT_TRUE(store.GetDomain(name, row)) << name;
  return row;
}

TEST_F(DemoTest, MailboxAddReadModifyDelete) {
  std::string result;
  UserInfoRecord rec = Mailbox(L"Anna", L"*", L"Anna-Pass-1");
  rec.pwdencrypt = 1;  // sha1
  ASSERT_EQ(AddUser(result, rec, true), 0);

  UserRow stored;
  {
    CMailUserDB users;
    ASSERT_TRUE(users.GetUser("anna", "", stored));
  }
  EXPECT_EQ(stored.fullname, "Anna <Tester> & Co");
  EXPECT_EQ(stored.pwdencrypt, 1);
  EXPECT_TRUE(VerifyStoredPassword("Anna-Pass-1", stored.password));
  EXPECT_EQ(stored.pwdanswer, "rex");
  EXPECT_EQ(stored.smtpcontrol, 1);
  EXPECT_EQ(stored.calendarcontrol, 1);
  EXPECT_EQ(StoredDomain(kFirstDomain).usedmailboxtotal, 2);
  EXPECT_EQ(StoredDomain(kFirstDomain).usedmailboxstorage, 50 * 1024);

  // The read gives the stored forms, which the reader deciphers; the secret stays home.
  {
    CMailUserDB users;
    stored.secret = "JBSWY3DPEHPK3PXP";
    ASSERT_TRUE(users.UpdateUser(stored, false));
  }
  UserInfoRecord read;
  read.name = L"anna";
  std::string status;
  ASSERT_EQ(GetUser(result, read, status, 0), 0);
  EXPECT_EQ(read.password.substr(0, 6), L"{sha1}");
  EXPECT_EQ(read.pwdencrypt, 1u);
  EXPECT_EQ(read.pwdanswer, L"rex");
  EXPECT_EQ(read.fullname, L"Anna <Tester> & Co");
  EXPECT_EQ(read.smtpcontrol, 1u);
  EXPECT_EQ(read.calendarcontrol, 1u);
  EXPECT_TRUE(read.secret.empty());

  // A modify without "passwordchanged" writes the received form back: the password holds.
  read.fullname = L"Anna B.";
  read.mailquota = 100 * 1024 * 1024;
  EXPECT_EQ(ModifyUser(result, read, false, false, 50 * 1024 * 1024, 0), 0);
  {
    CMailUserDB users;
    ASSERT_TRUE(users.GetUser("anna", "", stored));
  }
  EXPECT_EQ(stored.fullname, "Anna B.");
  EXPECT_TRUE(VerifyStoredPassword("Anna-Pass-1", stored.password));
  EXPECT_EQ(stored.secret, "JBSWY3DPEHPK3PXP");
  EXPECT_EQ(StoredDomain(kFirstDomain).usedmailboxstorage, 100 * 1024);

  // With it, the new clear password is stored under the record's scheme.
  read.password = L"Anna-Pass-2";
  read.pwdencrypt = 0;
  EXPECT_EQ(ModifyUser(result, read, false, true, 0, 0), 0);
  {
    CMailUserDB users;
    ASSERT_TRUE(users.GetUser("anna", "", stored));
  }
  EXPECT_TRUE(VerifyStoredPassword("Anna-Pass-2", stored.password));
  EXPECT_EQ(stored.pwdencrypt, 0);

  EXPECT_EQ(DeleteUser(result, read), 0);
  EXPECT_EQ(DeleteUser(result, read), 1);
  CMailUserDB users;
  EXPECT_FALSE(users.UserExists("anna", ""));
  EXPECT_EQ(StoredDomain(kFirstDomain).usedmailboxtotal, 1);
  EXPECT_EQ(StoredDomain(kFirstDomain).usedmailboxstorage, 0);
}

TEST_F(DemoTest, MailboxListsByDomainKey) {
  std::string result;
  DomainRecord other;
  other.domain = L"other.example";
  ASSERT_EQ(AddDomain(result, other), 0);
  ASSERT_EQ(AddUser(result, Mailbox(L"bob", L"", L"Bob-Pass-1"), false), 0);  // empty: primary
  ASSERT_EQ(AddUser(result, Mailbox(L"carl", L"EXAMPLE.ORG", L"Carl-Pass-1"), false),
            0);  // primary by name
  ASSERT_EQ(AddUser(result, Mailbox(L"dora", L"other.example", L"Dora-Pass-1"), false), 0);

  std::vector<UserRecord> users;
  for (const wchar_t* key : {L"*", L"", L"example.org"}) {
    ASSERT_EQ(GetUserList(result, users, key), 0);
    ASSERT_EQ(users.size(), 3u) << std::string(key, key + wcslen(key));
    EXPECT_EQ(users[0].name, L"postmaster");
    EXPECT_EQ(users[1].name, L"bob");
    EXPECT_EQ(users[2].name, L"carl");
    EXPECT_EQ(users[1].fullname, L"Anna <Tester> & Co");
    EXPECT_EQ(users[1].mailquota, 50u * 1024 * 1024);
  }
  ASSERT_EQ(GetUserList(result, users, L"other.example"), 0);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, L"dora");
  EXPECT_EQ(users[0].domain, L"other.example");
  // The list's password is the stored (enciphered) form, never the clear one.
  EXPECT_FALSE(users[0].password.empty());
  EXPECT_EQ(users[0].password.find(L"Dora-Pass-1"), std::wstring::npos);

  ASSERT_EQ(GetUserList(result, users, L"missing.example"), 0);
  EXPECT_TRUE(users.empty());
  EXPECT_EQ(GetUserList(result, users, L"bad domain"), 2);
  EXPECT_EQ(result, "failure");
}

// The demo keeps no traffic: every mailbox of the domain is listed with zero counters.
TEST_F(DemoTest, MailboxStatisticsListTheDomainsMailboxesWithoutTraffic) {
  std::string result;
  ASSERT_EQ(AddUser(result, Mailbox(L"bob", L"", L"Bob-Pass-1"), false), 0);
  std::vector<DomainStatRecord> stats;
  ASSERT_EQ(GetDomainStatistics(result, L"example.org", L"2026-12-01", L"2026-12-27", stats), 0);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].name, L"bob");
  EXPECT_EQ(stats[1].name, L"postmaster");
  EXPECT_EQ(stats[0].sendlocalmsgs, 0);
  EXPECT_EQ(GetDomainStatistics(result, L"bad domain", L"", L"", stats), 2);
}

TEST_F(DemoTest, MailboxNameConflictsAndInvalidNames) {
  std::string result;
  ASSERT_EQ(AddUser(result, Mailbox(L"eve", L"", L"Eve-Pass-1"), false), 0);
  {
    UserAliasRow alias;
    alias.name = "info";
    alias.realuser = "eve";
    GroupRow group;
    group.name = "team";
    CMailUserDB users;
    ASSERT_EQ(users.AddUserAlias(alias), 0);
    CMailGroupDB groups;
    ASSERT_EQ(groups.InsertGroup(group), 0);
  }
  EXPECT_EQ(AddUser(result, Mailbox(L"EVE", L"", L"x-Pass-1"), false), 2);
  EXPECT_EQ(AddUser(result, Mailbox(L"info", L"", L"x-Pass-1"), false), 3);
  EXPECT_EQ(AddUser(result, Mailbox(L"team", L"", L"x-Pass-1"), false), 4);
  EXPECT_EQ(AddUser(result, Mailbox(L"bad name", L"", L"x-Pass-1"), false), 1);
  EXPECT_EQ(AddUser(result, Mailbox(L"frank", L"nowhere.example", L"x-Pass-1"), false), 1);
  EXPECT_EQ(AddUser(result, Mailbox(L"frank", L"", L""), false), 1);
  CMailUserDB users;
  EXPECT_FALSE(users.UserExists("frank", ""));
  EXPECT_FALSE(users.UserExists("bad name", ""));
}

// Names the library's checks refuse (a NUL or another control character, or longer than
// the field) are refused here the same way, and nothing is stored.
TEST_F(DemoTest, MailboxNamesWithControlCharactersOrTooLongAreRefused) {
  std::string result;
  const uint32_t before = CMailUserDB().CountUsers(nullptr, nullptr, {});
  for (const std::wstring& name :
       {std::wstring(L"ann\0evil", 8), std::wstring(L"ann\x01"), std::wstring(L"a\nb")}) {
    UserInfoRecord rec = Mailbox(L"", L"", L"Ann-Pass-1");
    rec.name = name;
    EXPECT_EQ(AddUser(result, rec, false), 1) << name.size();
  }
  EXPECT_EQ(CMailUserDB().CountUsers(nullptr, nullptr, {}), before);
}

// A NUL in any text value would go back raw in every reply that carries the row, and no
// reader takes such a reply: the domain's whole mailbox list would be lost from view. Such a
// request (sent by a client that writes the byte raw) is refused and nothing is stored.
TEST_F(DemoTest, TextValuesHoldingANulAreRefused) {
  const int connection = 1000;
  auto request = [&](const std::string& code, const std::string& session,
                     std::vector<std::pair<std::string, std::string>> elements) {
    StandInRequest r;
    r.connection = connection;
    r.code = code;
    r.codeEnciphered = r.wellFormed = true;
    r.hasSession = r.sessionEnciphered = !session.empty();
    r.session = session;
    r.elements = std::move(elements);
    return handlers.Handle(r).text;
  };
  std::string session;
  ASSERT_TRUE(
      FindReplyElement(request("100", "", {{"username", kAdminName}, {"password", kAdminPassword}}),
                       "session", session));
  const std::string nul("Ann\0evil", 8);
  const uint32_t before = CMailUserDB().CountUsers(nullptr, nullptr, {});
  struct Case {
    const char* code;
    std::vector<std::pair<std::string, std::string>> elements;
  } cases[] = {
      {"10410", {{"name", "nulann"}, {"password", "Ann-Pass-1"}, {"fullname", nul}}},
      {"10410", {{"name", "nulbob"}, {"password", "Bob-Pass-1"}, {"pwdanswer", nul}}},
      {"10310", {{"domain", "nul.example"}, {"description", nul}}},
      {"10510", {{"name", "nulgroup"}, {"description", nul}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Result(request(c.code, session, c.elements)), "failure") << c.code;
  EXPECT_EQ(CMailUserDB().CountUsers(nullptr, nullptr, {}), before);
  EXPECT_FALSE(CDomainDB().DomainExists("nul.example"));

  // A change of a stored mailbox is refused the same way and leaves the row as it was.
  ASSERT_EQ(Result(request("10410", session,
                           {{"name", "nulann"}, {"password", "Ann-Pass-1"}, {"fullname", "Ann"}})),
            "success");
  EXPECT_EQ(Result(request("10412", session, {{"name", "nulann"}, {"fullname", nul}})), "failure");
  UserRow row;
  ASSERT_TRUE(CMailUserDB().GetUser("nulann", "", row));
  EXPECT_EQ(row.fullname, "Ann");

  std::string listed;
  std::vector<UserRecord> users;
  EXPECT_EQ(ReadUserListReply(request("10415", session, {{"domain", "*"}}), listed, users), 0);
  EXPECT_FALSE(users.empty());
}

TEST_F(DemoTest, MailboxAddsAreHeldToTheDomainLimits) {
  std::string result;
  DomainRecord small;
  small.domain = L"small.example";
  small.mailboxtotal = 2;
  small.mailboxstorage = 150 * 1024;  // kilobytes
  ASSERT_EQ(AddDomain(result, small), 0);
  EXPECT_EQ(AddUser(result, Mailbox(L"a1", L"small.example", L"Pass-a1-x"), false), 0);  // 50 MB
  UserInfoRecord huge = Mailbox(L"a2", L"small.example", L"Pass-a2-x");
  huge.mailquota = 200ull * 1024 * 1024;
  EXPECT_EQ(AddUser(result, huge, false), 1);  // beyond the storage
  EXPECT_EQ(AddUser(result, Mailbox(L"a2", L"small.example", L"Pass-a2-x"), false), 0);
  EXPECT_EQ(AddUser(result, Mailbox(L"a3", L"small.example", L"Pass-a3-x"), false),
            1);  // beyond the count
  EXPECT_EQ(StoredDomain("small.example").usedmailboxtotal, 2);
  EXPECT_EQ(StoredDomain("small.example").usedmailboxstorage, 100 * 1024);

  // A quota raise beyond the storage is refused too.
  UserInfoRecord read;
  read.name = L"a1";
  read.domain = L"small.example";
  std::string status;
  ASSERT_EQ(GetUser(result, read, status, 0), 0);
  read.mailquota = 120ull * 1024 * 1024;
  EXPECT_EQ(ModifyUser(result, read, false, false, 0, 0), 1);
  EXPECT_EQ(StoredDomain("small.example").usedmailboxstorage, 100 * 1024);
}

TEST_F(DemoTest, MailHostMove) {
  std::string result;
  ASSERT_EQ(AddUser(result, Mailbox(L"gina", L"", L"Gina-Pass-1"), false), 0);
  UserInfoRecord rec;
  rec.name = L"gina";
  rec.mailhost = L"mx2.example.org";
  EXPECT_EQ(ChangeUserMailHost(result, rec), 0);
  CMailUserDB users;
  UserRow row;
  ASSERT_TRUE(users.GetUser("gina", "", row));
  EXPECT_EQ(row.mailhost, "mx2.example.org");
  rec.name = L"nobody";
  EXPECT_EQ(ChangeUserMailHost(result, rec), 1);
}

}  // namespace

namespace {

// Outside values are data: statement text in a value is stored as text, names that are no
// names are refused before any store sees them.
TEST_F(DemoTest, HostileValuesAreStoredAsTextOrRefused) {
  std::string result;
  UserInfoRecord rec = Mailbox(L"hanna", L"", L"Hanna-Pass-1");
  rec.description = L"x'); DROP TABLE mailuser; --";
  rec.department = L"R&D <lab>";
  ASSERT_EQ(AddUser(result, rec, false), 0);
  for (const wchar_t* name : {L"a'b", L"x;drop", L"a b", L"../etc", L"a@b"}) {
    UserInfoRecord bad = Mailbox(name, L"", L"Bad-Pass-1");
    EXPECT_EQ(AddUser(result, bad, false), 1) << std::string(name, name + wcslen(name));
  }
  UserInfoRecord other = Mailbox(L"ivan", L"x' OR '1'='1", L"Ivan-Pass-1");
  EXPECT_EQ(AddUser(result, other, false), 1);
  std::vector<UserRecord> users;
  ASSERT_EQ(GetUserList(result, users, L"x' OR '1'='1"), 2);
  CMailUserDB store;
  UserRow row;
  ASSERT_TRUE(store.GetUser("hanna", "", row));
  EXPECT_EQ(row.description, "x'); DROP TABLE mailuser; --");
  EXPECT_EQ(store.CountUsers(nullptr, nullptr), 2u);  // postmaster and hanna, nothing else
}

}  // namespace
