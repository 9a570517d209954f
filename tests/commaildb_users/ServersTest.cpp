// The mailbox methods against real servers on loopback: the server's own directory (slapd
// with the mailbox schema) kept in step, and mailboxes checked by an outside LDAP directory
// (the same slapd, other entries) and by FreeRADIUS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "commaildb/MailDBInterface.h"
#include "commaildb/mailstore/MailStore.h"
#include "platform/com/Dispatch.h"
#include "platform/registry/Registry.h"
#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"
#include "tests/commaildb/BstrText.h"
#include "tests/mailstore/MirrorDirectory.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/support/radius/RadiusServers.h"

namespace fs = std::filesystem;

namespace {

// Tests the mailbox methods against a real slapd and a real FreeRADIUS, both started once by a
// global environment and shared by the tests. Each test builds its own program folder whose
// configuration points at that slapd. One test follows the entries that the methods write into the
// server's own directory; the other lets outside LDAP and RADIUS accounts decide Authenticate.
// Registry values outlive a single test, so tests that change them depend on them being reset.
constexpr char kKey[] = "SOFTWARE\\Sorrel Velmora\\Server";
const std::string kBase = "o=mirror,dc=velmora,dc=test";
const std::string kSearchDn = "cn=search,dc=velmora,dc=test";

// These people live outside kBase, apart from the mirrored mailboxes. The twins share a cn and a
// password, so a search on that cn finds two entries that would both accept the same login.
const char* const kPeople =
    "dn: cn=search,dc=velmora,dc=test\nobjectClass: person\ncn: search\nsn: search\nuserPassword: "
    "search-pass\n\n"
    "dn: uid=carl,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: carl\ncn: "
    "Carl\nsn: C\n"
    "userPassword: carl-pass\n\n"
    "dn: uid=twin1,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: twin1\ncn: "
    "twin\nsn: T\n"
    "userPassword: twin-pass\n\n"
    "dn: uid=twin2,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: twin2\ncn: "
    "twin\nsn: T\n"
    "userPassword: twin-pass\n";

// The environment owns all three: they are set before the first test and deleted after the last,
// so nothing may use them during static initialization.
testproc::TempHome* g_home = nullptr;
MirrorDirectory* g_dir = nullptr;
FreeRadiusServer* g_radius = nullptr;
std::string g_otherCa;

class ServersEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_home = new testproc::TempHome();
    // Makes the LDAP client library ignore configuration files and environment defaults, so
    // settings of the host machine cannot change the results.
    setenv("LDAPNOINIT", "1", 1);
    g_otherCa = g_home->Path("other-ca.pem");
    // A self-signed certificate that has nothing to do with slapd's own. It later serves as a
    // readable CA file that must not validate the server.
    ASSERT_EQ(
        std::system(
            ("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Other CA' -keyout " +
             g_home->Path("other-ca.key") + " -out " + g_otherCa + " >/dev/null 2>&1")
                .c_str()),
        0);
    g_dir = new MirrorDirectory();
    // Has to be set before Start, which brings the server up with these entries.
    g_dir->Ldap().Options().ldif = kPeople;
    ASSERT_TRUE(g_dir->Start()) << g_dir->LastError();
    g_radius = new FreeRadiusServer("radius-secret");
    g_radius->Users().push_back({"rita", "rita-radius", ""});
    ASSERT_TRUE(g_radius->Start()) << g_radius->LastError();
    // Every case gets its answer, a refusal included, so long waits cost nothing unless a
    // loaded machine needs them.
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "LdapNetworkTimeout", 30);
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTimeout", 30);
    // With a single try, a request that gets no answer costs one timeout and not several.
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTries", 1);
  }
  void TearDown() override {
    // The servers go first and the temporary home, which holds the certificate files, last.
    delete g_radius;
    delete g_dir;
    delete g_home;
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ServersEnvironment);

// Mailboxes of the primary domain are entered under the bare name, others under name@domain.
// Callers pass the uid already escaped.
std::string Dn(const std::string& uid) { return "uid=" + uid + "," + kBase; }

// The entry as the directory returns it, "" when it is missing.
std::string Entry(const std::string& dn) { return g_dir->Entry(dn); }

bool WhoAmI(const std::string& dn, const std::string& password) {
  return g_dir->Binds(dn, password);
}

class CommaildbUsersServers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, because mkdtemp fills in the X's in place.
    char tmpl[] = "/tmp/velmora-cusers-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    prog_ = std::string(tmpl) + "/";
    fs::create_directories(prog_ + "data");
    const std::string root = g_dir->Ldap().RootDn();
    // The root password is encoded with the root DN as its key, so the rootdn element and the key
    // passed here must be the same text.
    testproc::WriteFile(prog_ + "data/system.cfg",
                        "<database><ldapinfo><basedn>" + kBase + "</basedn><rootdn>" + root +
                            "</rootdn><rootpwd>" +
                            EncodeAesField(root, g_dir->Ldap().RootPassword()) +
                            "</rootpwd></ldapinfo></database>");
    testproc::WriteFile(prog_ + "data/service.cfg",
                        "<database><service><ldap><bindip>0.0.0.0</bindip><port>" +
                            std::to_string(g_dir->Ldap().Port()) +
                            "</port></ldap></service></database>");
    // The outside LDAP test ends with this value naming the wrong CA, which would break TLS for a
    // test that runs after it.
    platform::RegDeleteValue(platform::HKEY_LOCAL_MACHINE, kKey, "LdapCaFile");
    o_ = new CMailDBInterface(module_);
    o_->AddRef();
    o_->InitControl(Bstr(prog_));
    ASSERT_EQ(o_->AddDomain(Bstr("primary.org")), 0);
    ASSERT_EQ(o_->AddDomain(Bstr("example.org")), 0);
    o_->InitControl(Bstr(prog_));
    o_->CheckUser(Bstr("x"), Bstr(""));
  }
  void TearDown() override {
    o_->Release();
    fs::remove_all(prog_);
  }
  // Writes through a separate sqlite3 process while o_ stays alive, so the methods under test must
  // pick up changes made behind their back.
  void Sql(const std::string& file, const std::string& sql) {
    ASSERT_EQ(std::system(("sqlite3 " + prog_ + "data/" + file + " " + ShellQuote(sql)).c_str()),
              0);
  }
  void SetDomain(const std::string& set, const std::string& domain = "example.org") {
    Sql("domain.db", "UPDATE domain SET " + set + " WHERE domain='" + domain + "'");
  }
  // Selects by name alone, so a name used in two domains would be changed in both.
  void SetUser(const std::string& set, const std::string& name) {
    Sql("mailuser.db", "UPDATE mailuser SET " + set + " WHERE name='" + name + "'");
  }

  std::string prog_;
  CComModule module_;
  CMailDBInterface* o_ = nullptr;
};

TEST_F(CommaildbUsersServers, TheDirectoryFollowsTheMailboxMethods) {
  // Entries are written only for domains with this switch on, and each of the two domains has its
  // own.
  SetDomain("publicuserinfo=1", "primary.org");
  SetDomain("publicuserinfo=1");
  ASSERT_EQ(o_->AddUser(Bstr("ann"), Bstr(""), Bstr("ann pass")), 0);
  EXPECT_TRUE(WhoAmI(Dn("ann"), "ann pass"));
  EXPECT_NE(Entry(Dn("ann")).find("mail: ann@primary.org"), std::string::npos) << Entry(Dn("ann"));

  // Every scheme gives the directory a password the clear text opens.
  const char* schemes[] = {"md5", "sha1", "plain", "crypt", "sha256"};
  // The position in schemes is the pwdencrypt value, so the order of that array matters.
  for (int s = 0; s < 5; ++s) {
    SetDomain("pwdencrypt=" + std::to_string(s));
    const std::string name = std::string("u-") + schemes[s];
    ASSERT_EQ(o_->AddUser(Bstr(name), Bstr("example.org"), Bstr(name + " pw")), 0);
    EXPECT_TRUE(WhoAmI(Dn(name + "@example.org"), name + " pw")) << schemes[s];
    // One letter off must fail; otherwise a directory that accepted any password would pass the
    // check above.
    EXPECT_FALSE(WhoAmI(Dn(name + "@example.org"), name + " px")) << schemes[s];
  }
  // A sha256 mailbox keeps its directory password when its personal fields change.
  ASSERT_EQ(o_->ModifyUser(Bstr("u-sha256"), Bstr("example.org"), Bstr("Sam Two"), Bstr(""),
                           Bstr("Org"), Bstr("")),
            0);
  const std::string sam = Entry(Dn("u-sha256@example.org"));
  EXPECT_NE(sam.find("cn: Sam Two"), std::string::npos) << sam;
  // The full name fills sn as well as cn.
  EXPECT_NE(sam.find("sn: Sam Two"), std::string::npos) << sam;
  EXPECT_NE(sam.find("o: Org"), std::string::npos) << sam;
  // ModifyUser is given no password, so the rewritten entry has to keep one that the clear text
  // still opens.
  EXPECT_TRUE(WhoAmI(Dn("u-sha256@example.org"), "u-sha256 pw"));

  // "+" in a name.
  ASSERT_EQ(o_->AddUser(Bstr("a+b"), Bstr("example.org"), Bstr("plus pw")), 0);
  // In a DN a bare "+" joins two attributes into one name part, so it is escaped with a backslash
  // here. The mailbox itself is added under the plain name.
  EXPECT_TRUE(WhoAmI(Dn("a\\+b@example.org"), "plus pw"));

  // A new password reaches the directory.
  SetDomain("pwdencrypt=0");
  ASSERT_EQ(
      o_->ChangePassword(Bstr("u-md5"), Bstr("example.org"), Bstr("u-md5 pw"), Bstr("fresh pw")),
      0);
  EXPECT_TRUE(WhoAmI(Dn("u-md5@example.org"), "fresh pw"));
  EXPECT_FALSE(WhoAmI(Dn("u-md5@example.org"), "u-md5 pw"));

  // Status 3 removes the entry without adding it; back to normal adds it again.
  ASSERT_EQ(o_->ModifyUserStatus(Bstr("u-md5"), Bstr("example.org"), 3), 0);
  EXPECT_EQ(Entry(Dn("u-md5@example.org")), "");
  ASSERT_EQ(o_->ModifyUserStatus(Bstr("u-md5"), Bstr("example.org"), 0), 0);
  // The status call carries no password either, so the entry added back must draw on what the
  // mailbox row holds, which is the changed password and not the first one.
  EXPECT_TRUE(WhoAmI(Dn("u-md5@example.org"), "fresh pw"));

  // A mailbox whose entry went missing gets it back, password included, on its next change.
  ASSERT_EQ(std::system(("LDAPNOINIT=1 ldapdelete -x -H " + g_dir->Ldap().Url() + " -D " +
                         ShellQuote(g_dir->Ldap().RootDn()) + " -w " +
                         ShellQuote(g_dir->Ldap().RootPassword()) + " " +
                         ShellQuote(Dn("u-sha1@example.org")))
                            .c_str()),
            0);
  // Only a phone number is passed. With the entry gone from the directory, its password can come
  // only from the mailbox row.
  ASSERT_EQ(o_->ModifyUser1(Bstr("u-sha1"), Bstr("example.org"), Bstr("555"), Bstr(""), Bstr(""),
                            Bstr(""), Bstr("")),
            0);
  EXPECT_TRUE(WhoAmI(Dn("u-sha1@example.org"), "u-sha1 pw"));

  ASSERT_EQ(o_->DeleteUser(Bstr("u-plain"), Bstr("example.org")), 0);
  EXPECT_EQ(Entry(Dn("u-plain@example.org")), "");

  // Information that is not public stays out of the directory.
  SetDomain("publicuserinfo=0");
  ASSERT_EQ(o_->AddUser(Bstr("hidden"), Bstr("example.org"), Bstr("pw")), 0);
  // The switch is looked at when the mailbox is added: AddUser still succeeds and just leaves the
  // directory alone.
  EXPECT_EQ(Entry(Dn("hidden@example.org")), "");
}

TEST_F(CommaildbUsersServers, OutsideLdapAndRadius) {
  // All three get a local password that differs from the outside one, so the checks below can tell
  // which of the two was used.
  ASSERT_EQ(o_->AddUser(Bstr("carl"), Bstr("example.org"), Bstr("local pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("twin1"), Bstr("example.org"), Bstr("local pw")), 0);
  ASSERT_EQ(o_->AddUser(Bstr("rita"), Bstr("example.org"), Bstr("local pw")), 0);
  SetUser("authtype=2", "carl");
  SetUser("authtype=2", "twin1");
  SetUser("authtype=2", "rita");
  auto auth = [&](const char* user, const char* password) {
    return o_->Authenticate(Bstr(user), Bstr("example.org"), Bstr(password));
  };
  // Builds the eight fields: kind, host, port, TLS flag, search DN, its password, base and filter.
  // The password is put in Base64 and then encoded with the search DN as key, and the port has to
  // fit the TLS flag.
  auto ldap = [&](bool secure, const std::string& searchPassword, const std::string& filter) {
    const int port = secure ? g_dir->Ldap().TlsPort() : g_dir->Ldap().Port();
    SetDomain("thirdauth='ldap||127.0.0.1||" + std::to_string(port) + "||" + (secure ? "1" : "0") +
              "||" + kSearchDn + "||" + EncodeAesField(kSearchDn, Base64Encode(searchPassword)) +
              "||dc=velmora,dc=test||" + filter + "'");
  };
  ldap(false, "search-pass", "(uid=$uid)");
  EXPECT_EQ(auth("carl", "carl-pass"), 0);
  EXPECT_EQ(auth("carl", "wrong"), 3);
  EXPECT_EQ(auth("carl", "local pw"), 3);
  ldap(false, "search-pass", "(cn=twin)");  // two entries
  // The password is right for both entries, but a search that finds more than one person is
  // refused rather than settled by trying them.
  EXPECT_EQ(auth("twin1", "twin-pass"), 3);
  ldap(false, "bad-search", "(uid=$uid)");
  // The user's own password is correct here; the failure comes from the search account, whose bind
  // precedes the lookup.
  EXPECT_EQ(auth("carl", "carl-pass"), 3);
  ldap(true, "search-pass", "(uid=$uid)");
  ASSERT_TRUE(platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, kKey, "LdapCaFile",
                                       g_dir->Ldap().CaFile()));
  EXPECT_EQ(auth("carl", "carl-pass"), 0);
  ASSERT_TRUE(
      platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, kKey, "LdapCaFile", g_otherCa));
  // Only the CA file differs from the call that succeeded, so the refusal comes from the
  // certificate check.
  EXPECT_EQ(auth("carl", "carl-pass"), 3);
  BSTR text =
      o_->GetFolderMsgCount(Bstr("carl"), Bstr("example.org"), Bstr("carl-pass"), Bstr("inbox"), 0);
  EXPECT_EQ(BstrToUtf8(text), "ERROR: third-party auth failed");
  // The caller owns the returned BSTR and has to free it.
  SysFreeString(text);

  // Six fields, the fourth left empty. Unlike the LDAP search password, the secret is only in
  // Base64, with no keyed layer.
  auto radius = [&](const std::string& secret) {
    SetDomain("thirdauth='radius||127.0.0.1||" + std::to_string(g_radius->Port()) + "||||nas-1||" +
              Base64Encode(secret) + "'");
  };
  radius("radius-secret");
  EXPECT_EQ(auth("rita", "rita-radius"), 0);
  EXPECT_EQ(auth("rita", "rita-wrong"), 3);
  // No answer signed with this secret ever comes: the wait is all there is to it.
  platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTimeout", 1);
  radius("other-secret");
  EXPECT_EQ(auth("rita", "rita-radius"), 3);
  // Restores the long wait, since a timeout of one second could fail a later check on a slow
  // machine.
  platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTimeout", 30);
}

}  // namespace
