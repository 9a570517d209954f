/*
 * Checks logins against outside servers: LDAP by a search and then a bind, and RADIUS by way of a
 * "||"-separated setting string. The global environment starts one slapd and one RADIUS server
 * before the tests, which reach them through g_ldap and g_radius. Time-outs and the CA file come
 * from the registry, which an environment variable places in a temporary directory. The fixture's
 * SetUp puts these values back before a fixture test, so a CA chosen by one test does not reach
 * the next.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "commaildb/mailstore/OutsideAuth.h"
#include "platform/registry/Registry.h"
#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"
#include "tests/support/radius/RadiusServers.h"
#include "tests/support/slapd/SlapdServer.h"

namespace {

constexpr char kKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

SlapdServer* g_ldap = nullptr;
FreeRadiusServer* g_radius = nullptr;
std::string g_registry;
std::string g_otherCa;

// The two twin entries share cn and password, so a filter on cn matches both. The search account
// has a password of its own, which Ldap() passes by default.
const char* const kPeople =
    "dn: cn=search,dc=velmora,dc=test\nobjectClass: person\ncn: search\nsn: search\nuserPassword: "
    "search-pass\n\n"
    "dn: uid=ann,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: ann\ncn: Ann\nsn: "
    "A\n"
    "userPassword: ann-pass\n\n"
    "dn: uid=twin1,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: twin1\ncn: "
    "twin\nsn: T\n"
    "userPassword: twin-pass\n\n"
    "dn: uid=twin2,ou=people,dc=velmora,dc=test\nobjectClass: inetOrgPerson\nuid: twin2\ncn: "
    "twin\nsn: T\n"
    "userPassword: twin-pass\n";

class OutsideEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-outside-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    g_registry = tmpl;
    // Set before the first registry call of the tests, so their values land under the temporary
    // directory that TearDown removes.
    setenv("VELMORA_REGISTRY_MACHINE_DIR", g_registry.c_str(), 1);
    setenv("LDAPNOINIT", "1", 1);  // no ldaprc of the user running the tests
    g_otherCa = g_registry + "/other-ca.pem";
    // A self-signed CA that did not sign slapd's certificate. LdapsVerifiesTheServer trusts it to
    // show that a wrong CA is refused.
    ASSERT_EQ(
        std::system(
            ("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Other CA' -keyout " +
             g_registry + "/other-ca.key -out " + g_otherCa + " >/dev/null 2>&1")
                .c_str()),
        0);
    g_ldap = new SlapdServer();
    g_ldap->Options().ldif = kPeople;
    ASSERT_TRUE(g_ldap->Start()) << g_ldap->LastError();
    g_radius = new FreeRadiusServer("radius-secret");
    // ann's password here differs from the one in the directory, so ThirdAuthLayouts can tell
    // which server answered.
    g_radius->Users().push_back({"ann", "ann-radius", ""});
    ASSERT_TRUE(g_radius->Start()) << g_radius->LastError();
  }
  void TearDown() override {
    delete g_ldap;
    delete g_radius;
    std::filesystem::remove_all(g_registry);
  }
};

// googletest owns the environment and deletes it. The constant only gives the registration a place
// to run during static initialisation, before the tests start.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new OutsideEnvironment);

class MailstoreOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registry values outlive a test, so the CA file left by TrustCa has to go. The short
    // time-outs limit how long a request without an answer can hold up a test.
    platform::RegDeleteValue(platform::HKEY_LOCAL_MACHINE, kKey, "LdapCaFile");
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "LdapNetworkTimeout", 2);
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTimeout", 1);
    platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, "RadiusTries", 1);
  }
  static void TrustCa(const std::string& file) {
    ASSERT_TRUE(platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, kKey, "LdapCaFile", file));
  }
  // The defaults fit the shared slapd and its search account, so a test overrides just the
  // argument it is about. secure also selects the port, since slapd serves TLS on a separate one.
  static bool Ldap(const std::string& name, const std::string& password,
                   const std::string& host = "127.0.0.1", bool secure = false,
                   const std::string& searchPassword = "search-pass",
                   const std::string& filter = "(&(objectClass=inetOrgPerson)(uid=$uid))") {
    uint32_t port = static_cast<uint32_t>(secure ? g_ldap->TlsPort() : g_ldap->Port());
    return LdapBindAuthenticate(name, password, host, port, secure, "cn=search,dc=velmora,dc=test",
                                searchPassword, "dc=velmora,dc=test", filter);
  }
};

TEST(MailstoreOutsideUnits, UrlAndFilterEscaping) {
  // Port 0 stands for the scheme's usual port, 636 or 389, while another port is kept. An IPv6
  // address gets brackets, as its colons would otherwise run into the one before the port.
  EXPECT_EQ(LdapAuthUrl("dir.example", 0, true), "ldaps://dir.example:636");
  EXPECT_EQ(LdapAuthUrl("dir.example", 0, false), "ldap://dir.example:389");
  EXPECT_EQ(LdapAuthUrl("10.0.0.5", 1389, false), "ldap://10.0.0.5:1389");
  EXPECT_EQ(LdapAuthUrl("::1", 0, false), "ldap://[::1]:389");
  EXPECT_EQ(EscapeFilterValue("ann.b-c_d@x"), "ann.b-c_d@x");
  // A character with a meaning in filters becomes a backslash and two hex digits: "*" is 0x2a and
  // gives \2a.
  EXPECT_EQ(EscapeFilterValue("*)(uid=*"), "\\2a\\29\\28uid=\\2a");
  // The explicit length of 5 keeps the NUL and the c after it in the string; a plain literal would
  // end at the NUL.
  EXPECT_EQ(EscapeFilterValue(std::string("a\\b\0c", 5)), "a\\5cb\\00c");
}

TEST(MailstoreOutsideUnits, ThirdAuthFieldFive) {
  const std::string b64 = Base64Encode(std::string("s3cr3t"));
  EXPECT_EQ(DecodeThirdAuthSecret(b64, "cn=x"), "s3cr3t");
  // Plain Base64 and Base64 inside an AES layer keyed with field 4 give the same secret.
  EXPECT_EQ(DecodeThirdAuthSecret(EncodeAesField("cn=x", b64), "cn=x"), "s3cr3t");
  EXPECT_EQ(DecodeThirdAuthSecret("", "cn=x"), "");
  // Valid Base64, but its 200 decoded bytes give an empty secret, not a shortened one.
  EXPECT_EQ(DecodeThirdAuthSecret(Base64Encode(std::string(200, 'z')), "cn=x"), "");
  // The fields are ldap, h, an empty one and x, hence 4.
  EXPECT_EQ(SplitThirdAuth("ldap||h||||x").size(), 4u);  // "||||" holds one empty field
}

TEST_F(MailstoreOutside, LdapSearchThenBind) {
  EXPECT_TRUE(Ldap("ann", "ann-pass"));
  EXPECT_FALSE(Ldap("ann", "wrong"));
  EXPECT_FALSE(Ldap("ann", ""));  // would be an unauthenticated bind
  EXPECT_FALSE(Ldap("nobody", "ann-pass"));
  EXPECT_FALSE(Ldap("ann", "ann-pass", "127.0.0.1", false, "bad-search-pass"));
  // Two entries for the filter: nobody is chosen.
  EXPECT_FALSE(Ldap("twin1", "twin-pass", "127.0.0.1", false, "search-pass", "(cn=twin)"));
  // The name is a value, never filter syntax: "an*" must not find ann.
  EXPECT_FALSE(Ldap("an*", "ann-pass"));
  // Put in unescaped, "*" would turn the filter into (uid=*), a presence test that matches
  // whatever has a uid.
  EXPECT_FALSE(Ldap("*", "ann-pass", "127.0.0.1", false, "search-pass", "(uid=$uid)"));
}

TEST_F(MailstoreOutside, LdapsVerifiesTheServer) {
  EXPECT_FALSE(
      Ldap("ann", "ann-pass", "127.0.0.1", true));  // the test CA is not in the system store
  TrustCa(g_ldap->CaFile());
  EXPECT_TRUE(Ldap("ann", "ann-pass", "127.0.0.1", true));
  EXPECT_FALSE(Ldap("ann", "ann-pass", "127.0.0.2", true));  // the certificate does not name it
  // The setting replaces the CA trusted before, so the server accepted a moment ago is refused
  // now.
  TrustCa(g_otherCa);
  EXPECT_FALSE(Ldap("ann", "ann-pass", "127.0.0.1", true));
}

TEST_F(MailstoreOutside, SilentServerIsRefusedWithinTheTimeOut) {
  // Nothing calls accept on this socket. The kernel still completes the TCP handshake, so the
  // client connects and then waits for an LDAP answer that does not come.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets the kernel pick a free one, and getsockname reads it back below.
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(LdapBindAuthenticate("ann", "ann-pass", "127.0.0.1", ntohs(sa.sin_port), false,
                                    "cn=s", "p", "dc=velmora,dc=test", "(uid=$uid)"));
  // SetUp allows 2 seconds of network wait; the limit of 6 leaves room for more than one such wait
  // on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  close(fd);
}

TEST_F(MailstoreOutside, ThirdAuthLayouts) {
  const std::string searchDn = "cn=search,dc=velmora,dc=test";
  const std::string searchPass = EncodeAesField(searchDn, Base64Encode(std::string("search-pass")));
  // Eight fields: type, host, port, TLS flag, search DN, its password, base and filter. The
  // upper-case type shows that case does not matter there, as the radius setting uses lower case.
  const std::string ldap = "LDAP||127.0.0.1||" + std::to_string(g_ldap->Port()) + "||0||" +
                           searchDn + "||" + searchPass + "||dc=velmora,dc=test||(uid=$uid)";
  // Field 3 is not used; field 4 goes to the server and keys field 5's "{aes}" layer.
  const std::string radius = "radius||127.0.0.1||" + std::to_string(g_radius->Port()) +
                             "||||nas-1||" +
                             EncodeAesField("nas-1", Base64Encode(std::string("radius-secret")));
  struct Case {
    const char* what;
    std::string setting;
    std::string user, password;
    bool accepted;
  };
  // The wrong-password rows use ann's password from the other server, so they also fail if a
  // setting reaches the wrong one. Cutting at the last "||" drops the last field: eight become
  // seven, six become five. Adding 2 keeps the separator, so that only the secret is exchanged.
  const std::vector<Case> cases = {
      {"ldap, good password", ldap, "ann", "ann-pass", true},
      {"ldap, wrong password", ldap, "ann", "ann-radius", false},
      {"ldap with seven fields", ldap.substr(0, ldap.rfind("||")), "ann", "ann-pass", false},
      {"radius, good password", radius, "ann", "ann-radius", true},
      {"radius, wrong password", radius, "ann", "ann-pass", false},
      {"radius with five fields", radius.substr(0, radius.rfind("||")), "ann", "ann-radius", false},
      {"radius with a wrong secret",
       radius.substr(0, radius.rfind("||") + 2) + Base64Encode(std::string("x")), "ann",
       "ann-radius", false},
      {"another first field", "kerberos||127.0.0.1||0||x||y||z", "ann", "ann-radius", false},
      {"empty", "", "ann", "ann-pass", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ThirdAuthAuthenticate(c.setting, c.user, c.password), c.accepted);
  }
}

}  // namespace
