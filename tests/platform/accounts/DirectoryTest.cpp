// Directory checks against a real slapd on loopback (one server for the whole binary).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "comxml/IXmlParse.h"
#include "platform/accounts/Accounts.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/support/slapd/SlapdServer.h"

namespace {

SlapdServer* g_ldap = nullptr;

class AccountsDirectory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_ldap = new SlapdServer;
    g_ldap->Options().ldif =
        "dn: uid=ann,ou=people,dc=velmora,dc=test\n"
        "objectClass: inetOrgPerson\nuid: ann\ncn: Ann\nsn: Example\nuserPassword: ann-pw\n";
    ASSERT_TRUE(g_ldap->Start()) << g_ldap->LastError();
    // Trust the test CA; libldap reads this at its first use in the process.
    setenv("LDAPTLS_CACERT", g_ldap->CaFile().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete g_ldap;
    g_ldap = nullptr;
  }

  static std::string Path(const std::string& scheme, const std::string& host, int port,
                          const std::string& dn) {
    return scheme + "://" + host + ":" + std::to_string(port) + "/" + dn;
  }
};

const char kAnn[] = "uid=ann,ou=people,dc=velmora,dc=test";
const char kPeople[] = "ou=people,dc=velmora,dc=test";

TEST_F(AccountsDirectory, BindsVerifyPasswordsAndCertificates) {
  ASSERT_NE(g_ldap, nullptr);
  const int p = g_ldap->Port(), t = g_ldap->TlsPort();
  struct Row {
    std::string path, user, password;
    bool ok;
  };
  const Row rows[] = {
      {Path("LDAP", "127.0.0.1", p, kPeople), kAnn, "ann-pw", true},  // StartTLS
      {Path("ldap", "127.0.0.1", p, kAnn), kAnn, "ann-pw", true},
      {Path("LDAPS", "127.0.0.1", t, kPeople), kAnn, "ann-pw", true},
      {Path("ldaps", "127.0.0.1", t, ""), kAnn, "ann-pw", true},
      {Path("LDAP", "127.0.0.1", p, kPeople), kAnn, "wrong", false},
      {Path("LDAPS", "127.0.0.1", t, kPeople), kAnn, "wrong", false},
      {Path("LDAP", "127.0.0.1", p, kPeople), "uid=bob,ou=people,dc=velmora,dc=test", "ann-pw",
       false},
      {Path("LDAP", "127.0.0.1", p, kPeople), kAnn, "", false},  // never an anonymous bind
      {Path("LDAP", "127.0.0.1", p, kPeople), "", "ann-pw", false},
      {Path("LDAP", "127.0.0.1", p, "ou=nothere,dc=velmora,dc=test"), kAnn, "ann-pw", false},
      // 127.0.0.2 is not a name of the server certificate.
      {Path("LDAPS", "127.0.0.2", t, kPeople), kAnn, "ann-pw", false},
      {Path("LDAP", "127.0.0.2", p, kPeople), kAnn, "ann-pw", false},
      // TLS spoken to the plain port, and plain LDAP to the TLS port.
      {Path("LDAPS", "127.0.0.1", p, kPeople), kAnn, "ann-pw", false},
      {Path("LDAP", "127.0.0.1", t, kPeople), kAnn, "ann-pw", false},
      // Paths that name no usable server.
      {"LDAP://local host:" + std::to_string(p) + "/" + kPeople, kAnn, "ann-pw", false},
      {"LDAP://127.0.0.1:" + std::to_string(p) + " ldap://evil/" + kPeople, kAnn, "ann-pw", false},
      {"WinNT://127.0.0.1/ann", kAnn, "ann-pw", false},
      {"", kAnn, "ann-pw", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(VerifyAdsiLogon(r.path.c_str(), r.user.c_str(), r.password.c_str()), r.ok)
        << r.path << " " << r.user << " " << r.password;
  EXPECT_FALSE(VerifyAdsiLogon(nullptr, kAnn, "ann-pw"));
}

TEST_F(AccountsDirectory, UntrustedCertificateIsRefused) {
  ASSERT_NE(g_ldap, nullptr);
  testproc::TempHome home;
  auto r = testproc::Run({"/bin/sh", "-c",
                          "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=Other"
                          " -keyout '" +
                              home.Path("o.key") + "' -out '" + home.Path("o.pem") + "'"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string path = Path("LDAPS", "127.0.0.1", g_ldap->TlsPort(), kPeople);
  auto check = [&](const std::string& ca) {
    return testproc::Run({ACCOUNTS_CHECK, "adsi", path, kAnn, "ann-pw"}, "",
                         {"LDAPTLS_CACERT=" + ca, "LDAPTLS_REQCERT=never"})
        .status;
  };
  EXPECT_EQ(check(g_ldap->CaFile()), 0);
  // Another CA, even with the environment asking not to check: refused.
  EXPECT_EQ(check(home.Path("o.pem")), 1);
  const std::string plain = Path("LDAP", "127.0.0.1", g_ldap->Port(), kPeople);
  EXPECT_EQ(testproc::Run({ACCOUNTS_CHECK, "adsi", plain, kAnn, "ann-pw"}, "",
                          {"LDAPTLS_CACERT=" + home.Path("o.pem"), "LDAPTLS_REQCERT=never"})
                .status,
            1);
}

TEST_F(AccountsDirectory, NTAuthenticateTakesDirectoryPathsToTheDirectory) {
  ASSERT_NE(g_ldap, nullptr);
  testproc::TempHome home;
  ASSERT_EQ(RegisterServerLibrary(DORVANE_LIB, false), S_OK);
  IDispatch* d = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_XmlParse, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&d)),
            S_OK);
  auto call = [&](const std::string& domain, const std::string& user, const std::string& pw) {
    VARIANT args[3];
    const std::string texts[3] = {domain, user, pw};
    for (int i = 0; i < 3; ++i) {
      args[i].vt = VT_BSTR;
      args[i].bstrVal = BstrFromUtf8(texts[i]);
    }
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(DispCallByName(d, "NTAuthenticate", args, 3, &r), S_OK);
    for (auto& a : args) VariantClear(&a);
    return r.lVal;
  };
  const std::string path = Path("LDAPS", "127.0.0.1", g_ldap->TlsPort(), kPeople);
  EXPECT_EQ(call(path, kAnn, "ann-pw"), 1);
  EXPECT_EQ(call(path, kAnn, "wrong"), 0);
  // A plain domain name goes to the local check, where this directory account is unknown.
  EXPECT_EQ(call("velmora.test", kAnn, "ann-pw"), 0);
  d->Release();
  CoFreeUnusedLibraries();
}

}  // namespace
