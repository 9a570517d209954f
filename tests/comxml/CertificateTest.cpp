#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "tests/comxml/DorvaneFixture.h"

namespace fs = std::filesystem;

namespace {

std::string Sh(const std::string& cmd, int* status = nullptr) {
  auto r = testproc::Run({"/bin/sh", "-c", cmd + " 2>&1"});
  if (status) *status = r.status;
  return r.out;
}

std::string Info(const std::string& fields) { return "<certinfo>" + fields + "</certinfo>"; }

const std::string kFull =
    "<country>DE</country><state>Bavaria</state><city>Munich</city><org>Velmora Test</org>"
    "<unit>Mail</unit><cn>mail.example.test</cn><email>postmaster@example.test</email>";

mode_t Mode(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class DorvaneCert : public DorvaneTest {
 protected:
  std::string cert = home_.Path("mail.pem");
  std::string key = home_.Path("mail.key");

  std::string Create(const std::string& info) {
    IDispatch* d = NewObject();
    return d ? Call(d, "CreateCert", {cert, key, info}) : "no object";
  }
};

TEST_F(DorvaneCert, SelfSignedCertificate) {
  ASSERT_EQ(Create(Info("<encrypt>2048</encrypt>" + kFull)), "1");
  std::string text = Sh("openssl x509 -in '" + cert + "' -noout -text");
  EXPECT_NE(text.find("Version: 3 (0x2)"), std::string::npos) << text;
  EXPECT_NE(text.find("Public-Key: (2048 bit)"), std::string::npos);
  EXPECT_NE(text.find("sha256WithRSAEncryption"), std::string::npos);
  EXPECT_EQ(text.find("X509v3 extensions"), std::string::npos);  // none added
  const std::string subject =
      "C = DE, ST = Bavaria, L = Munich, O = Velmora Test, OU = Mail, "
      "emailAddress = postmaster@example.test, CN = mail.example.test";
  EXPECT_EQ(Sh("openssl x509 -in '" + cert + "' -noout -subject"), "subject=" + subject + "\n");
  EXPECT_EQ(Sh("openssl x509 -in '" + cert + "' -noout -issuer"), "issuer=" + subject + "\n");
  // Self-signed: it verifies against itself.
  int st = -1;
  Sh("openssl verify -CAfile '" + cert + "' -check_ss_sig -partial_chain '" + cert + "'", &st);
  EXPECT_EQ(st, 0);
  // A random positive serial.
  std::string serial = Sh("openssl x509 -in '" + cert + "' -noout -serial");
  EXPECT_NE(serial, "serial=00\n");
  EXPECT_EQ(serial.rfind("serial=", 0), 0u);
  EXPECT_EQ(text.find("(Negative)"), std::string::npos);
  // The key: PKCS#1 PEM, not enciphered, mode 0600, matching the certificate.
  std::string pem = testproc::ReadFile(key);
  EXPECT_EQ(pem.rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);
  EXPECT_EQ(pem.find("ENCRYPTED"), std::string::npos);
  EXPECT_EQ(Mode(key), 0600u);
  EXPECT_EQ(Sh("openssl rsa -in '" + key + "' -check -noout"), "RSA key ok\n");
  EXPECT_EQ(Sh("openssl x509 -in '" + cert + "' -noout -pubkey"),
            Sh("openssl pkey -in '" + key + "' -pubout"));
  EXPECT_TRUE(Sh("openssl rsa -in '" + key + "' -noout -text").find("65537") != std::string::npos);
}

TEST_F(DorvaneCert, KeySizes) {
  struct Row {
    std::string encrypt;
    int bits;
  };
  const Row rows[] = {{"<encrypt>0</encrypt>", 1024},
                      {"<encrypt>1024</encrypt>", 1024},
                      {"", 1024},
                      {"<encrypt>2048</encrypt>", 2048},
                      {"<encrypt>4096</encrypt>", 2048},
                      {"<encrypt>512</encrypt>", 2048}};
  for (const auto& r : rows) {
    ASSERT_EQ(Create(Info(r.encrypt + kFull)), "1") << r.encrypt;
    EXPECT_NE(Sh("openssl x509 -in '" + cert + "' -noout -text")
                  .find("Public-Key: (" + std::to_string(r.bits) + " bit)"),
              std::string::npos)
        << r.encrypt;
  }
}

// A date openssl prints ("notAfter=Dec 28 19:44:10 2027 GMT") as seconds since 1970.
long long CertDate(const std::string& line) {
  std::tm tm{};
  auto eq = line.find('=');
  if (eq == std::string::npos || !strptime(line.c_str() + eq + 1, "%b %d %H:%M:%S %Y", &tm))
    return -1;
  return static_cast<long long>(timegm(&tm));
}

TEST_F(DorvaneCert, Validity) {
  // Read from the certificate's own dates, so a slow or skewed machine clock cannot move them.
  auto dates = [&](long long& from, long long& to) {
    from = CertDate(Sh("openssl x509 -in '" + cert + "' -noout -startdate"));
    to = CertDate(Sh("openssl x509 -in '" + cert + "' -noout -enddate"));
  };
  long long from = 0, to = 0;
  long long ahead = static_cast<long long>(std::time(nullptr)) + 86400;
  // A time ahead: valid until exactly then.
  ASSERT_EQ(Create(Info("<expire>" + std::to_string(ahead) + "</expire>" + kFull)), "1");
  dates(from, to);
  EXPECT_EQ(to, ahead);
  EXPECT_GT(from, ahead - 86400 - 600);
  EXPECT_LE(from, ahead - 86400 + 600);
  // In the past, zero or missing: 157680000 seconds from the start.
  long long past = static_cast<long long>(std::time(nullptr)) - 10;
  for (std::string e : {"<expire>" + std::to_string(past) + "</expire>",
                        std::string("<expire>0</expire>"), std::string()}) {
    ASSERT_EQ(Create(Info(e + kFull)), "1") << e;
    dates(from, to);
    EXPECT_GT(from, 0) << e;
    EXPECT_EQ(to - from, 157680000LL) << e;
  }
}

TEST_F(DorvaneCert, SubjectRules) {
  // A three-letter country is required but left out; absent fields are skipped; repeated
  // elements append; other children are ignored; non-ASCII text is UTF-8.
  ASSERT_EQ(Create(Info("<country>DEU</country><cn>a.</cn><other>x</other><cn>test</cn>"
                        "<org>B\xC3\xBCro</org><email>x@y.test</email>")),
            "1");
  EXPECT_EQ(
      Sh("openssl x509 -in '" + cert + "' -noout -subject -nameopt utf8,sep_comma_plus_space"),
      "subject=O=B\xC3\xBCro, emailAddress=x@y.test, CN=a.test\n");
}

TEST_F(DorvaneCert, Request) {
  ASSERT_EQ(Create(Info("<type>1</type><encrypt>1024</encrypt>" + kFull)), "1");
  int st = -1;
  std::string out = Sh("openssl req -in '" + cert + "' -verify -noout", &st);
  EXPECT_EQ(st, 0) << out;
  EXPECT_NE(out.find("verify OK"), std::string::npos);
  std::string text = Sh("openssl req -in '" + cert + "' -noout -text");
  EXPECT_NE(text.find("Version: 1 (0x0)"), std::string::npos) << text;
  EXPECT_NE(text.find("Public-Key: (1024 bit)"), std::string::npos);
  EXPECT_NE(Sh("openssl req -in '" + cert + "' -noout -subject").find("CN = mail.example.test"),
            std::string::npos);
  Sh("openssl x509 -in '" + cert + "' -noout", &st);
  EXPECT_NE(st, 0);  // not a certificate
  EXPECT_EQ(Mode(key), 0600u);
}

TEST_F(DorvaneCert, RefusedInformationWritesNoFile) {
  const std::string cases[] = {
      Info("<country>DE</country><email>a@b.test</email>"),                   // no cn
      Info("<country></country><cn>x</cn><email>a@b.test</email>"),           // empty country
      Info("<country>DE</country><cn>x</cn><email></email>"),                 // empty email
      Info("<type>1</type><country>DE</country><cn>x</cn>"),                  // request too
      "<other>" + kFull + "</other>",                                         // no certinfo
      Info("<country>DE</country><cn>x</cn><email>\xC3\xA9@b.test</email>"),  // e-mail not ASCII
      "",
  };
  for (const auto& info : cases) {
    EXPECT_EQ(Create(info), "0") << info;
    EXPECT_FALSE(fs::exists(cert)) << info;
    EXPECT_FALSE(fs::exists(key)) << info;
  }
  for (auto& e : fs::directory_iterator(home_.Dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // A folder that does not exist.
  IDispatch* d = NewObject();
  EXPECT_EQ(Call(d, "CreateCert", {home_.Path("no/c.pem"), key, Info(kFull)}), "0");
  EXPECT_FALSE(fs::exists(key));
}

TEST_F(DorvaneCert, SecondCallReplacesBothFiles) {
  ASSERT_EQ(Create(Info(kFull)), "1");
  std::string c1 = testproc::ReadFile(cert), k1 = testproc::ReadFile(key);
  ::chmod(key.c_str(), 0644);
  ASSERT_EQ(Create(Info(kFull)), "1");
  EXPECT_NE(testproc::ReadFile(cert), c1);
  EXPECT_NE(testproc::ReadFile(key), k1);
  EXPECT_EQ(Mode(key), 0600u);
}

TEST_F(DorvaneCert, Pkcs12) {
  ASSERT_EQ(Create(Info(kFull)), "1");
  IDispatch* d = NewObject();
  const std::string p12 = home_.Path("mail.p12");
  ASSERT_EQ(Call(d, "ExportPkcs12", {cert, key, p12, "p12-pw"}), "1");
  EXPECT_EQ(Mode(p12), 0600u);
  int st = -1;
  std::string info = Sh("openssl pkcs12 -in '" + p12 + "' -info -noout -passin pass:p12-pw", &st);
  EXPECT_EQ(st, 0) << info;
  EXPECT_NE(info.find("MAC"), std::string::npos);
  Sh("openssl pkcs12 -in '" + p12 + "' -info -noout -passin pass:wrong", &st);
  EXPECT_NE(st, 0);
  // The bundle holds this certificate.
  std::string inside = Sh("openssl pkcs12 -in '" + p12 +
                          "' -nokeys -passin pass:p12-pw | openssl x509 -noout -serial");
  EXPECT_EQ(inside, Sh("openssl x509 -in '" + cert + "' -noout -serial"));

  // Failures write nothing: missing files, a key of another certificate, an enciphered key.
  const std::string out2 = home_.Path("other.p12");
  EXPECT_EQ(Call(d, "ExportPkcs12", {home_.Path("none.pem"), key, out2, "x"}), "0");
  EXPECT_EQ(Call(d, "ExportPkcs12", {cert, home_.Path("none.key"), out2, "x"}), "0");
  Sh("openssl genrsa -out '" + home_.Path("other.key") + "' 1024");
  EXPECT_EQ(Call(d, "ExportPkcs12", {cert, home_.Path("other.key"), out2, "x"}), "0");
  Sh("openssl rsa -in '" + key + "' -aes128 -passout pass:k -out '" + home_.Path("enc.key") + "'");
  EXPECT_EQ(Call(d, "ExportPkcs12", {cert, home_.Path("enc.key"), out2, "x"}), "0");
  EXPECT_FALSE(fs::exists(out2));
}

}  // namespace
