// Mailbox authentication and message counts, with the mailbox clock fixed.
#include <filesystem>

#include "commaildb/CorvielUserHelpers.h"
#include "platform/registry/Registry.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/Digest.h"
#include "shared/util/Base64.h"
#include "tests/commaildb_users/UsersFixture.h"

namespace fs = std::filesystem;

namespace {

// Checks how a mailbox password is judged, first through the bare comparison function and then
// through Authenticate and GetFolderMsgCount on a live database. The fixtures build on each other:
// one adds bob and can rewrite his stored password, the next adds eve with message files on disk.
// Tests change rows with SQL between calls, so an answer depends on what the rows hold at that
// moment. The loops over account states reuse one mailbox and reset its columns before each case.
constexpr char kServerKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

// The scheme prefix is matched without regard to case, but the password is exact: a trailing space
// or a changed letter fails. A crypt text that is not a usable hash does not fall back to a clear
// comparison, so "nosalt" does not open "{crypt}nosalt".
TEST(CommaildbUsersLocalPassword, EveryStoredForm) {
  const std::string crypt = MakeCryptPassword("Secret1", "$1$abcdefgh$");
  struct Case {
    std::string stored;
    std::string given;
    bool match;
  } cases[] = {
      {"{md5}" + Md5Hex("Secret1"), "Secret1", true},
      {"{MD5}" + Md5Hex("Secret1"), "Secret1", true},
      {"{md5}" + Md5Hex("Secret1"), "secret1", false},
      {"{sha1}" + Sha1Hex("Secret1"), "Secret1", true},
      {"{Sha1}" + Sha1Hex("Secret1"), "Secret2", false},
      {"{plain}" + Base64Encode(std::string("Secret1")), "Secret1", true},
      {"{PLAIN}" + Base64Encode(std::string("Secret1")), "SECRET1", false},
      {"{crypt}" + crypt, "Secret1", true},
      {"{CRYPT}" + crypt, "Secret2", false},
      {"{crypt}nosalt", "nosalt", false},
      {"{sha256}" + Sha256Hex("Secret1"), "Secret1", true},
      {"{SHA256}" + Sha256Hex("Secret1"), "Secret", false},
      {"{sm3}" + Sm3Hex("Secret1"), "Secret1", true},
      {"{SM3}" + Sm3Hex("Secret1"), "Secret1 ", false},
      // no known prefix: the stored text is the password
      {"Secret1", "Secret1", true},
      {"{other}Secret1", "{other}Secret1", true},
      {"Secret1", "Secret1x", false},
      {"Secret1", "secret1", false},
      // the digest's hex is not compared without case either
      {"{md5}" + Md5Hex("Secret1"), Md5Hex("Secret1"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(corviel::LocalPasswordMatches(c.given, c.stored), c.match)
        << c.stored << " / " << c.given;
}

class CommaildbUsersAuth : public CommaildbUsersTest {
 protected:
  void SetUp() override {
    CommaildbUsersTest::SetUp();
    ASSERT_EQ(o_->AddUser(Bstr("bob"), Bstr("example.org"), Bstr("Secret1")), 0);
  }
  int16_t Auth(const std::string& password, const std::string& user = "bob") {
    return o_->Authenticate(Bstr(user), Bstr("example.org"), Bstr(password));
  }
  // Writes the stored form as the server would find it (outer layer under the name).
  void StoreForm(const std::string& name, const std::string& inner) {
    // The outer layer is keyed by the mailbox name, so the name given here must be that of the row
    // being updated or the server could not decode the text.
    const std::string outer = EncodeKeyField(name, inner);
    // The text is spread over two columns: 88 characters would put 64 in password and 24 in
    // passwd. A shorter text must still clear passwd, or the tail of the previous password would
    // stay behind it.
    SetUser("password='" + outer.substr(0, 64) + "', passwd='" +
                (outer.size() > 64 ? outer.substr(64) : "") + "'",
            name);
  }
};

// Status 1 means arguments refused before any lookup, 2 no such mailbox, 4 a wrong password. The
// table below adds the account states: 5 for a mailbox that is not active, 6 for an expired one, 7
// for a password that has to be changed.
TEST_F(CommaildbUsersAuth, StatusesBeforeAndAfterThePassword) {
  EXPECT_EQ(Auth("Secret1"), 0);
  EXPECT_EQ(Auth("secret1"), 4);
  EXPECT_EQ(Auth(""), 1);
  EXPECT_EQ(Auth("Secret1", ""), 1);
  EXPECT_EQ(Auth("Secret1", "-bob"), 1);
  EXPECT_EQ(o_->Authenticate(Bstr("bob"), Bstr("bad_domain"), Bstr("Secret1")), 1);
  EXPECT_EQ(Auth("Secret1", "BOB"), 0);
  EXPECT_EQ(Auth("Secret1", "nobody"), 2);

  // Kept as text because the cases paste it into SQL, which does the arithmetic. 29.5 days is
  // 29*86400+43200 = 2548800 seconds and is already refused under a 30-day limit, while 28.5 days,
  // 2462400 seconds, still passes. The refused case stores 0 days, which counts as 30.
  const std::string day = "86400";
  const std::string now = std::to_string(kNow);
  struct Case {
    const char* what;
    std::string set;
    std::string password;
    int16_t status;
  } cases[] = {
      {"paused, before any password check", "status=3", "wrong", 5},
      {"past its expiry", "expiretime=" + std::to_string(kNow - 1), "Secret1", 6},
      {"expiry still ahead", "expiretime=" + std::to_string(kNow + 1), "Secret1", 0},
      {"must change, whatever the password", "chgpassword=4", "Secret1", 7},
      {"expiring, never changed", "chgpassword=2, lastchgpwdtime=0", "Secret1", 7},
      {"30 days, changed 29.5 days ago",
       "chgpassword=2, pwdexpiredays=0, lastchgpwdtime=" + now + "-29*" + day + "-43200", "Secret1",
       7},
      {"30 days, changed 28.5 days ago",
       "chgpassword=2, pwdexpiredays=30, lastchgpwdtime=" + now + "-28*" + day + "-43200",
       "Secret1", 0},
      {"checked after the expiry rule", "chgpassword=2, pwdexpiredays=30, lastchgpwdtime=" + now,
       "bad", 4},
      {"status first, then expiry", "status=1, expiretime=1", "Secret1", 5},
  };
  for (const Case& c : cases) {
    // Each case names only the columns it cares about, so the rest go back to neutral first.
    // Without this, the status left by the first case would answer 5 for those after it.
    SetUser("status=0, expiretime=0, chgpassword=0, pwdexpiredays=0, lastchgpwdtime=0", "bob");
    SetUser(c.set, "bob");
    EXPECT_EQ(Auth(c.password), c.status) << c.what;
  }
}

TEST_F(CommaildbUsersAuth, EverySchemeAndStoredFormsWrittenElsewhere) {
  // The domain's pwdencrypt decides the form AddUser stores, so every scheme gets a mailbox of its
  // own, created after the setting is changed.
  for (int scheme = 0; scheme <= 5; ++scheme) {
    SetDomain("pwdencrypt=" + std::to_string(scheme));
    const std::string name = "s" + std::to_string(scheme);
    ASSERT_EQ(o_->AddUser(Bstr(name), Bstr("example.org"), Bstr("Pa$$w0rd")), 0);
    EXPECT_EQ(Auth("Pa$$w0rd", name), 0) << scheme;
    EXPECT_EQ(Auth("pa$$w0rd", name), 4) << scheme;
  }
  // These forms are written past AddUser, with prefixes in other letter cases and with none at
  // all, to show that Authenticate goes by the stored text and not by the domain's current scheme.
  StoreForm("bob", "{SHA1}" + Sha1Hex("Upper"));
  EXPECT_EQ(Auth("Upper"), 0);
  StoreForm("bob", "{Plain}" + Base64Encode(std::string("Mixed")));
  EXPECT_EQ(Auth("Mixed"), 0);
  EXPECT_EQ(Auth("mixed"), 4);
  StoreForm("bob", "bare-clear");
  EXPECT_EQ(Auth("bare-clear"), 0);
  EXPECT_EQ(Auth("Bare-clear"), 4);
}

// Status 3 is a refusal by the outside check, distinct from 4 for a local mismatch. The password
// given is bob's correct local one, so a fallback to the local check would show up as 0.
TEST_F(CommaildbUsersAuth, OutsideSettingsThatCannotWorkRefuse) {
  // authtype 2 with no setting, with seven fields and with an unknown first field; authtype 1
  // without authhost.
  SetUser("authtype=2", "bob");
  EXPECT_EQ(Auth("Secret1"), 3);
  // An ldap setting has eight fields separated by "||". This one lacks the last, the search
  // filter, which the next setting does include.
  SetDomain("thirdauth='ldap||127.0.0.1||1||0||cn=x||eA==||dc=x'");
  EXPECT_EQ(Auth("Secret1"), 3);
  SetDomain("thirdauth='kerberos||127.0.0.1||1||0||cn=x||eA==||dc=x||(uid=$uid)'");
  EXPECT_EQ(Auth("Secret1"), 3);
  SetUser("authtype=1", "bob");
  EXPECT_EQ(Auth("Secret1"), 3);
  // Other values count as local.
  SetUser("authtype=9", "bob");
  EXPECT_EQ(Auth("Secret1"), 0);
}

class CommaildbUsersFolders : public CommaildbUsersAuth {
 protected:
  void SetUp() override {
    CommaildbUsersAuth::SetUp();
    // Scheme 2 stores the password as Base64 under a {plain} prefix. It has to be set before eve
    // is added, because the form is fixed when the password is written.
    SetDomain("pwdencrypt=2");
    ASSERT_EQ(o_->AddUser(Bstr("eve"), Bstr("example.org"), Bstr("Plain-Pass")), 0);
    inbox_ = prog_ + "store/example.org/eve/inbox/";
    fs::create_directories(inbox_);
    fs::create_directories(prog_ + "store/example.org/eve/spam/sub");
    // Two of these three count as new. The file whose name ends in R does not, nor does the one in
    // spam with R among its flags, which gives 2/3 and 0/1.
    for (const char* f : {"1,S=100.S", "2,S=200.R", "3"}) testproc::WriteFile(inbox_ + f, "x");
    testproc::WriteFile(prog_ + "store/example.org/eve/spam/4,S=5.RS.vqsg", "x");
    // Lies one level above eve's folder, where a ".." piece that was followed would find it and
    // count 1.
    testproc::WriteFile(prog_ + "store/example.org/x.msg", "outside the mailbox");
  }
  // Without onlyNew each folder gives new/total, with it just the new count. Folders are joined by
  // "|" in the order asked for.
  std::string Count(const std::string& folders, int16_t onlyNew = 0,
                    const std::string& password = "Plain-Pass", const std::string& user = "eve",
                    const std::string& domain = "example.org") {
    return Take(
        o_->GetFolderMsgCount(Bstr(user), Bstr(domain), Bstr(password), Bstr(folders), onlyNew));
  }
  std::string inbox_;
};

TEST_F(CommaildbUsersFolders, Counts) {
  EXPECT_EQ(Count("inbox"), "2/3");
  // The empty piece between the two bars is dropped and gets no place in the answer, unlike a
  // folder that is missing.
  EXPECT_EQ(Count("inbox||spam", 1), "2|0");
  // An empty list stands for five standard folders, inbox first and spam last. The directory
  // inside spam is not counted as a message.
  EXPECT_EQ(Count(""), "2/3|0/0|0/0|0/0|0/1");
  EXPECT_EQ(Count("inbox|missing"), "2/3|0/0");
  // Pieces that leave the folder count nothing and keep their place.
  EXPECT_EQ(Count("..|inbox|spam/sub|.|a\\b"), "0/0|2/3|0/0|0/0|0/0");
  EXPECT_EQ(Count("inbox", 0, "Plain-Pass", "EVE", "Example.ORG"), "2/3");
}

// The texts mirror the Authenticate statuses, except that an empty user or password has its own
// text, apart from the one for a malformed user name.
TEST_F(CommaildbUsersFolders, ErrorTexts) {
  EXPECT_EQ(Count("inbox", 0, ""), "ERROR: user or password is empty");
  EXPECT_EQ(Count("inbox", 0, "x", ""), "ERROR: user or password is empty");
  EXPECT_EQ(Count("inbox", 0, "x", "-eve"), "ERROR: user is invalid");
  EXPECT_EQ(Count("inbox", 0, "x", "eve", "bad_domain"), "ERROR: domain is invalid");
  EXPECT_EQ(Count("inbox", 0, "x", "nobody"), "ERROR: read user information failed");
  EXPECT_EQ(Count("inbox", 0, "plain-pass"), "ERROR: user or password is failed");
  // A password that matches in its first 64 characters only is not cut to match.
  SetDomain("pwdencrypt=0");
  // With the tail the password is 68 characters long. Cutting the input to 64 before comparing
  // would accept it.
  const std::string longPassword(64, 'L');
  ASSERT_EQ(o_->AddUser(Bstr("long"), Bstr("example.org"), Bstr(longPassword)), 0);
  EXPECT_EQ(Count("inbox", 0, longPassword + "tail", "long"), "ERROR: user or password is failed");
  EXPECT_EQ(Count("inbox", 0, longPassword, "long"), "0/0");

  struct Case {
    std::string set;
    const char* text;
  } cases[] = {
      {"status=2", "ERROR: mailbox is disabled"},
      {"expiretime=1", "ERROR: mailbox is expired"},
      {"chgpassword=4", "ERROR: password is expired"},
      {"authtype=1", "ERROR: NT auth failed"},
      {"authtype=2", "ERROR: third-party auth failed"},
  };
  for (const Case& c : cases) {
    // authtype belongs in this reset too: the last two cases set it, and the outside check would
    // otherwise answer in place of the state under test.
    SetUser("status=0, expiretime=0, chgpassword=0, authtype=0", "eve");
    SetUser(c.set, "eve");
    EXPECT_EQ(Count("inbox"), c.text) << c.set;
  }
}

TEST_F(CommaildbUsersFolders, TheStoredFormIsAPasswordOnlyWhenTheSettingSaysSo) {
  CMailUserDB users;
  UserRow row;
  ASSERT_TRUE(users.GetUser("eve", "example.org", row));
  // Guards the refusals below from passing on an empty or truncated row. The form here is {plain}
  // plus 16 Base64 characters, 23 in all.
  ASSERT_GE(row.password.size(), 20u);
  EXPECT_EQ(Count("inbox", 0, row.password), "ERROR: user or password is failed");
  ASSERT_TRUE(platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kServerKey,
                                      "FolderCountStoredForm", 1));
  EXPECT_EQ(Count("inbox", 0, row.password), "2/3");
  // Upper case also alters the Base64 part, and the stored form is compared exactly, so this copy
  // must fail even while the setting is on.
  std::string upper = row.password;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Count("inbox", 0, upper), "ERROR: user or password is failed");
  EXPECT_EQ(Count("inbox"), "2/3");
  // The same object refuses the stored form again without another InitControl, so the setting
  // takes effect on the next call. It is also put back here because the registry is not part of
  // the mailbox data.
  ASSERT_TRUE(platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kServerKey,
                                      "FolderCountStoredForm", 0));
  EXPECT_EQ(Count("inbox", 0, row.password), "ERROR: user or password is failed");
}

}  // namespace
