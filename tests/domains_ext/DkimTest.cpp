// DKIM keys: generated keys and derived public keys checked with the openssl command, the
// PKCS#8 form, and the DKIM page's handling of good, missing and broken keys.
#include <cstdio>
#include <fstream>
#include <string>

#include "admin/domains/Dkim.h"
#include "admin/domains/DomainPages.h"
#include "shared/codec/TextConv.h"
#include "tests/domains/DomainFixture.h"

namespace {

// Runs a shell command with input on stdin; its stdout, or nullopt when it failed.
std::optional<std::string> RunOpenssl(const std::string& command, const std::string& input,
                                      const std::filesystem::path& dir) {
  std::filesystem::path in = dir / "in.pem";
  { std::ofstream(in, std::ios::binary) << input; }
  std::string full = command + " < '" + in.string() + "' 2>/dev/null";
  FILE* p = popen(full.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::string PemBody(const std::string& pem) {
  std::string flat;
  for (char c : pem)
    if (c != '\n' && c != '\r') flat += c;
  auto b = flat.find("-----", 5) + 5;
  return flat.substr(b, flat.rfind("-----END") - b);
}

class DomainsExtDkim : public DomainFixture {};

TEST_F(DomainsExtDkim, GeneratedKeyAndItsPublicKeyAgreeWithOpenssl) {
  std::string pem = GenerateDkimPrivateKey(1024);
  ASSERT_TRUE(HasRsaPrivateKeyMarkers(pem));
  auto text = RunOpenssl("openssl pkey -noout -text", pem, dir_);
  ASSERT_TRUE(text) << "openssl cannot read the key";
  EXPECT_NE(text->find("1024 bit"), std::string::npos);
  auto pub = RunOpenssl("openssl pkey -pubout", pem, dir_);
  ASSERT_TRUE(pub);
  EXPECT_EQ(DkimPublicKeyBase64(pem), PemBody(*pub));
  EXPECT_EQ(DkimPublicKeyBase64(pem).size(), 216u);
}

TEST_F(DomainsExtDkim, Pkcs8AcceptedGarbageRefused) {
  auto pkcs8 = RunOpenssl("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024", "", dir_);
  ASSERT_TRUE(pkcs8);
  ASSERT_TRUE(HasPkcs8PrivateKeyMarkers(*pkcs8));
  auto pub = RunOpenssl("openssl pkey -pubout", *pkcs8, dir_);
  ASSERT_TRUE(pub);
  EXPECT_EQ(DkimPublicKeyBase64(*pkcs8), PemBody(*pub));
  auto ec = RunOpenssl("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256", "", dir_);
  ASSERT_TRUE(ec);
  for (const std::string& bad :
       {std::string(), std::string("garbage"),
        std::string("-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n"), *ec})
    EXPECT_EQ(DkimPublicKeyBase64(bad), "") << bad;
}

TEST_F(DomainsExtDkim, PageGeneratesAsksBeforeRegeneratingAndRefusesBrokenKeys) {
  CDomainSheet s(kStrAddDomainCaption, nullptr);
  ASSERT_TRUE(s.Create());
  s.m_page1.SetDlgItemText(kCtlBasicDomain, L"example.com");
  ASSERT_TRUE(s.SetActivePage(12));
  CAddDomainPage14& p = s.m_page14;
  EXPECT_EQ(p.GetDlgItemText(kCtlDkimDnsType), L"TXT");
  p.ClickItem(kCtlDkimGenerate);
  EXPECT_TRUE(ui.Boxes().empty()) << "a fresh page asks nothing";
  EXPECT_EQ(p.GetDlgItemText(kCtlDkimDnsHost), L"mail._domainkey");
  std::wstring value = p.GetDlgItemText(kCtlDkimDnsValue);
  EXPECT_EQ(value.size(), 234u);
  EXPECT_EQ(value.substr(0, 18), L"v=DKIM1; k=rsa; p=");
  EXPECT_NE(p.m_key.find(L"\r\n"), std::wstring::npos) << "CR LF line breaks";
  std::wstring first = p.m_key;
  ui.AnswerNext(IDNO);
  p.ClickItem(kCtlDkimGenerate);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, 340);
  EXPECT_EQ(p.m_key, first) << "No keeps the old key";
  p.ClickItem(kCtlDkimCopy);
  EXPECT_EQ(ui.clipboard, value);
  EXPECT_EQ(p.GetItemSelectedText(kCtlDkimDnsValue), value) << "what was copied is shown selected";
  ASSERT_EQ(ui.balloons.size(), 1u) << "the copy confirms itself beside the value";
  EXPECT_EQ(ui.balloons[0].wnd, &p);
  EXPECT_EQ(ui.balloons[0].controlId, kCtlDkimDnsValue);
  EXPECT_EQ(ui.balloons[0].stringId, 469);
  EXPECT_EQ(ui.balloons[0].text, L"The content has been copied to the clipboard.");
  EXPECT_EQ(ui.balloons[0].title, L"");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.dkimkey, L"mail||" + first);
  // a broken key does not leave the page; clearing the selector stores nothing
  ASSERT_TRUE(s.SetActivePage(12));
  ui.ClearBoxes();
  p.TypeItemText(kCtlDkimKey,
                 L"-----BEGIN RSA PRIVATE KEY-----\nbroken\n-----END RSA PRIVATE KEY-----");
  ui.AnswerNext(IDOK);
  EXPECT_FALSE(s.SetActivePage(0));
  EXPECT_EQ(ui.Boxes().back().stringId, 255);
  p.TypeItemText(kCtlDkimKey, Utf8ToWide(GenerateDkimPrivateKey()));
  p.TypeItemText(kCtlDkimSelector, L"");
  EXPECT_TRUE(s.SetActivePage(0));
  s.ReadPages(out);
  EXPECT_EQ(out.dkimkey, L"");
}

TEST_F(DomainsExtDkim, StoredKeyOpensWithItsRecord) {
  std::string pem = GenerateDkimPrivateKey();
  std::string crlf;
  for (char c : pem) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  DomainRecord rec;
  rec.dkimkey = L"s1||" + Utf8ToWide(crlf);
  CDomainSheet s(kStrModifyDomainCaption, nullptr);
  s.FillPages(rec);
  ASSERT_TRUE(s.Create());
  s.m_page1.SetDlgItemText(kCtlBasicDomain, L"sales.example.com");
  ASSERT_TRUE(s.SetActivePage(12));
  EXPECT_EQ(s.m_page14.GetDlgItemText(kCtlDkimDnsHost), L"s1._domainkey");
  EXPECT_EQ(s.m_page14.GetDlgItemText(kCtlDkimDnsValue),
            L"v=DKIM1; k=rsa; p=" + Utf8ToWide(DkimPublicKeyBase64(pem)));
  EXPECT_EQ(s.m_page14.GetDlgItemText(kCtlDkimDnsHostDomain), L".sales.example.com");
  ASSERT_TRUE(s.SetActivePage(0));
  DomainRecord out;
  s.ReadPages(out);
  EXPECT_EQ(out.dkimkey, rec.dkimkey) << "CR LF kept byte for byte";
  // a stored key without the marker lines is reported when the page opens
  DomainRecord bad;
  bad.dkimkey = L"s1||not a key";
  CDomainSheet b(kStrModifyDomainCaption, nullptr);
  b.FillPages(bad);
  ASSERT_TRUE(b.Create());
  b.m_page1.SetDlgItemText(kCtlBasicDomain, L"example.com");
  ui.AnswerNext(IDOK);
  ASSERT_TRUE(b.SetActivePage(12));
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().stringId, 255);
}

}  // namespace
