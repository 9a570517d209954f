// The SMTP setup's record texts without windows: relay items, header replacement items,
// domain delivery rules in their current and older forms, their passwords, and the
// "domainhost.txt" file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/shell/SettingsText.h"
#include "admin/transfer/SmtpParaRecords.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"

namespace {

// Feeds hand-written record texts to the parsers and checks the fields that come out, then formats
// filled records and checks the text that goes back. The split here leaves escapes as they are, so
// a formatted item can be inspected field by field. Parsers take unescaped text while formatters
// write escaped text, which is why round trips undo the escaping by hand. The export and import
// tests work on a real file in a temporary folder of their own, made before and removed after each
// test.
std::vector<std::wstring> Fields(const std::wstring& item) { return SplitRecordFields(item); }

TEST(SmtpRelayItem, ReadsTheCurrentAndTheOlderFormAndDropsAHostlessItem) {
  RelayServerEntry e;
  // Nine fields split by "||": host, port, auth, user, password, mailfrom, SSL, exclude,
  // actionusers. Here the auth field is 1, the next three are empty, SSL is 1 and exclude is 0.
  ASSERT_TRUE(ParseRelayItem(L"smtp.example.net||0||1||||||||1||0||", e));
  EXPECT_EQ(e.host, L"smtp.example.net");
  EXPECT_EQ(e.port, 465u) << "port 0 with SSL is the SSL default";
  EXPECT_TRUE(e.auth);
  EXPECT_TRUE(e.ssl);
  EXPECT_FALSE(e.exclude);
  // The resolved port is what gets written, so the 0 that was read does not survive a save.
  EXPECT_EQ(Fields(FormatRelayItem(e))[1], L"465");

  // The older form is host:port without "||". The same entry is parsed into again, so the checks
  // below also prove that auth and SSL left over from the first item are cleared.
  ASSERT_TRUE(ParseRelayItem(L"backup.example.net:2525", e));
  EXPECT_EQ(e.host, L"backup.example.net");
  EXPECT_EQ(e.port, 2525u);
  EXPECT_FALSE(e.auth || e.ssl || e.exclude);
  EXPECT_TRUE(e.user.empty() && e.mailfrom.empty() && e.actionusers.empty());

  ASSERT_TRUE(ParseRelayItem(L"plain.example.net", e));
  EXPECT_EQ(e.port, 25u) << "a missing port is the plain default";
  // Field 0 is the host; when it is empty the whole item is refused, however complete the rest is.
  EXPECT_FALSE(ParseRelayItem(L"||25||1||user||||||0||0||", e));
  // switches count only when exactly 1; fields past the ninth are ignored
  ASSERT_TRUE(ParseRelayItem(L"h.example.net||25||2||u||||f||2||1||a@b.c||extra", e));
  EXPECT_FALSE(e.auth);
  EXPECT_FALSE(e.ssl);
  EXPECT_TRUE(e.exclude);
  EXPECT_EQ(e.actionusers, L"a@b.c");
}

TEST(SmtpRelayItem, WritesEscapedFieldsAndAnEncipheredPassword) {
  RelayServerEntry e;
  e.host = L"relay.example.net";
  e.port = 587;
  e.auth = true;
  e.user = L"R&D";
  // The password holds both the field separator "||" and ";", which would shift the fields if
  // written plainly. The count of nine fields below shows that enciphering hides them.
  e.password.Set(L"p\u00e4ss||;");
  e.mailfrom = L"<bounce>@example.net";
  e.actionusers = L"a@example.com;*@example.org";
  const std::wstring item = FormatRelayItem(e);
  auto f = Fields(item);
  ASSERT_EQ(f.size(), 9u);
  EXPECT_EQ(f[3], L"R&amp;D");
  EXPECT_EQ(f[5], L"&lt;bounce&gt;@example.net");
  ASSERT_EQ(f[4].rfind(L"{aes}", 0), 0u);
  // the password is the "{aes}" of the "{BASE64}" of its UTF-8 text, keyed by the user name
  EXPECT_EQ(DecodeAesField("R&D", WideToUtf8(f[4])),
            EncodeBase64Value(WideToUtf8(L"p\u00e4ss||;")));
  // read back (the reply carries the text unescaped)
  RelayServerEntry back;
  // The user name must stand here as "R&D", not "R&amp;D": it is the key for the password, and the
  // escaped spelling would not decipher it.
  std::wstring unescaped = L"relay.example.net||587||1||R&D||" + f[4] + L"||x||0||0||";
  ASSERT_TRUE(ParseRelayItem(unescaped, back));
  EXPECT_EQ(back.password.text, L"p\u00e4ss||;");
  // an empty password is an empty field
  e.password.Set(L"");
  // No "{aes}" prefix is written around nothing, so an empty field keeps meaning "no password".
  EXPECT_TRUE(Fields(FormatRelayItem(e))[4].empty());
}

TEST(SmtpSecret, PlainBase64AndUndecipherableValues) {
  struct SecretCase {
    const char* name;
    std::wstring stored;
    std::wstring text;
    // True when the stored value could not be deciphered: the readable text is then empty and the
    // raw value is held so that a save does not lose it.
    bool kept;
  };
  // Two layers, built inside out: Base64 first, then AES keyed by the user name. Reading has to
  // peel them in the opposite order.
  const std::string aes = EncodeAesField("user", EncodeBase64Value("geheim"));
  const std::vector<SecretCase> cases = {
      {"plain", L"geheim", L"geheim", false},
      {"base64 only", Utf8ToWide(EncodeBase64Value("geheim")), L"geheim", false},
      {"aes of base64", Utf8ToWide(aes), L"geheim", false},
      {"aes under another name", Utf8ToWide(EncodeAesField("other", EncodeBase64Value("x"))), L"",
       true},
      {"longer than 64 bytes", std::wstring(100, L'x'), std::wstring(100, L'x'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpSecret s;
    s.Read(L"user", c.stored);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(!s.kept.empty(), c.kept);
    if (c.kept) {
      EXPECT_EQ(s.Write(L"user"), c.stored) << "written back as it came";
      s.Set(L"new");
      EXPECT_NE(s.Write(L"user"), c.stored) << "a typed password replaces it";
    }
  }
}

TEST(SmtpReplaceItem, FourPartsColonsAndTooFewParts) {
  HeaderReplaceRule r;
  // The order is replacewith, replaced, local, remote: the name to put in comes before the name it
  // replaces.
  ASSERT_TRUE(ParseReplaceItem(L"example.com||internal.example.com||1||0", r));
  EXPECT_EQ(r.replacewith, L"example.com");
  EXPECT_EQ(r.replaced, L"internal.example.com");
  EXPECT_TRUE(r.local);
  EXPECT_FALSE(r.remote);
  ASSERT_TRUE(ParseReplaceItem(L"public.example.com:corp.local:0:1", r));
  EXPECT_EQ(r.replaced, L"corp.local");
  EXPECT_FALSE(r.local);
  EXPECT_TRUE(r.remote);
  EXPECT_FALSE(ParseReplaceItem(L"three||parts||1", r));
  // Three parts are too few with either separator; neither switch gets a default.
  EXPECT_FALSE(ParseReplaceItem(L"a:b:1", r));
  // Only the markup characters are escaped. The ";" of the second name passes through unchanged,
  // next to the ";" that ends "&gt;".
  r = {L"a&b", L"<x>;y", true, true};
  EXPECT_EQ(FormatReplaceItem(r), L"a&amp;b||&lt;x&gt;;y||1||1");
}

TEST(SmtpDomainRule, CurrentAndOlderFormsAndTheRuleSplitter) {
  // Rules are separated by ";" and empty pieces are dropped: this text has five pieces, three of
  // them empty, and gives two rules.
  EXPECT_EQ(SplitDomainRuleTexts(L";a||b;;c:d;"), (std::vector<std::wstring>{L"a||b", L"c:d"}));
  struct RuleCase {
    std::wstring text;
    // Cases with false here leave out the later members, which are then empty or zero; the loop
    // moves on before comparing them.
    bool taken;
    std::wstring domain, host;
    std::uint32_t port;
    bool auth, ssl;
  };
  // Eight fields in the current form: domain, host, port, auth, user, password, mailfrom, SSL. In
  // the second case port 0 with SSL 1 becomes 465; in the fourth, port "x" falls back to 25 and
  // auth "2" counts as off.
  const std::vector<RuleCase> cases = {
      {L"a.example.com||mx.a.example.com", true, L"a.example.com", L"mx.a.example.com", 25, false,
       false},
      {L"a.example.com||10.0.0.1||0||1||u||||s@x.y||1", true, L"a.example.com", L"10.0.0.1", 465,
       true, true},
      {L"old.example.com:mx.old.example.com:587", true, L"old.example.com", L"mx.old.example.com",
       587, false, false},
      {L"a.example.com||mx||x||2", true, L"a.example.com", L"mx", 25, false, false},
      {L"lonely.example.com", false},
      {L"||mx.example.com||25", false},
      {L"a.example.com||", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    DomainDeliveryRule r;
    ASSERT_EQ(ParseDomainRule(c.text, 7, r), c.taken);
    if (!c.taken) continue;
    // The order is not part of the text: the caller's 7 is stored in the rule as given.
    EXPECT_EQ(r.order, 7u);
    EXPECT_EQ(r.domain, c.domain);
    EXPECT_EQ(r.host, c.host);
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(r.auth, c.auth);
    EXPECT_EQ(r.ssl, c.ssl);
  }
  // the written form reads back to the same rule; texts over the record widths stay whole
  DomainDeliveryRule r;
  r.domain = L"b.example.com";
  // 212 characters in all, so a cut at a fixed width would show when the host is compared after
  // reading back.
  r.host = std::wstring(200, L'h') + L".example.com";
  r.auth = true;
  r.user = std::wstring(150, L'u');
  r.pass.Set(L"pw");
  r.mailfrom = L"a&b@example.com";
  r.ssl = true;
  std::wstring text = FormatDomainRule(r);
  // The test sets no port on r, yet after formatting the rule itself holds the SSL port, not just
  // the text.
  EXPECT_EQ(r.port, 465u);
  size_t amp = text.find(L"&amp;");
  ASSERT_NE(amp, std::wstring::npos);
  // Undoes the one escape in the text, five characters back to one, because the parser would
  // otherwise take "&amp;" literally into mailfrom.
  text.replace(amp, 5, L"&");
  DomainDeliveryRule back;
  ASSERT_TRUE(ParseDomainRule(text, 0, back));
  EXPECT_EQ(back.host, r.host);
  EXPECT_EQ(back.user, r.user);
  EXPECT_EQ(back.pass.text, L"pw");
  EXPECT_EQ(back.mailfrom, L"a&b@example.com");
  EXPECT_TRUE(back.ssl);
}

class DomainHostFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("smtp-file-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Splits raw file bytes with the program's own splitter, so the import tests start from bytes as
  // a file would hold them.
  std::vector<std::wstring> Lines(const std::string& bytes) {
    std::vector<std::wstring> lines;
    SplitListFileBytes(bytes, lines);
    return lines;
  }
  std::filesystem::path dir_;
};

TEST_F(DomainHostFile, ExportAndImportRestoreEverythingButSsl) {
  std::vector<DomainDeliveryRule> rules(2);
  rules[0].domain = L"a.example.com";
  rules[0].host = L"mx.a.example.com";
  // Port 0 with SSL has to be resolved on export. The file carries no SSL field, so an exported 0
  // would come back as 25 instead of the 465 expected below.
  rules[0].port = 0;
  rules[0].ssl = true;
  rules[0].auth = true;
  rules[0].user = L"relay";
  rules[0].pass.Set(L"s\u00e9cret");
  rules[0].mailfrom = L"bounce@example.com";
  rules[1].domain = L"b.example.com";
  rules[1].host = L"192.0.2.7";
  rules[1].port = 2525;
  const auto path = dir_ / "domainhost.txt";
  ASSERT_TRUE(WriteDomainHostFile(path.wstring(), rules));
  const std::string bytes = Bytes(path);
  EXPECT_EQ(bytes.substr(0, 43), "#domain,host,port,mailfrom,auth,user,pass\r\n");
  EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);
  // The line break on both sides pins the whole line: seven fields, with mailfrom, user and
  // password empty and auth written as 0.
  EXPECT_NE(bytes.find("\r\nb.example.com,192.0.2.7,2525,,0,,\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // The file carries passwords, so only its owner may read or write it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::vector<DomainDeliveryRule> back;
  EXPECT_EQ(ImportDomainHostLines(Lines(bytes), back), 2u);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].domain, rules[0].domain);
  EXPECT_EQ(back[0].host, rules[0].host);
  EXPECT_EQ(back[0].port, 465u);
  EXPECT_EQ(back[0].mailfrom, rules[0].mailfrom);
  EXPECT_TRUE(back[0].auth);
  EXPECT_EQ(back[0].user, L"relay");
  EXPECT_EQ(back[0].pass.text, L"s\u00e9cret");
  EXPECT_FALSE(back[0].ssl) << "the file has no SSL field";
  EXPECT_EQ(back[1].port, 2525u);
  // Orders continue from the rules already in the list; with an empty list they start at 0.
  EXPECT_EQ(back[0].order, 0u);
  EXPECT_EQ(back[1].order, 1u);
}

TEST_F(DomainHostFile, AnExistingReadableFileBecomesPrivate) {
  const auto path = dir_ / "domainhost.txt";
  std::ofstream(path) << "old";
  // Mode 0744 to begin with. Creating a file with tight rights is not enough, since rights given
  // at creation do not touch a file that already exists.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  ASSERT_TRUE(WriteDomainHostFile(path.wstring(), {}));
  EXPECT_EQ(Bytes(path), "#domain,host,port,mailfrom,auth,user,pass\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder that does not exist makes the write report failure.
  EXPECT_FALSE(WriteDomainHostFile((dir_ / "missing" / "x.txt").wstring(), {}));
}

TEST_F(DomainHostFile, ImportSkipsWhatItCannotTake) {
  std::vector<DomainDeliveryRule> rules(1);
  rules[0].domain = L"Known.Example.com";
  rules[0].host = L"MX.known.example.com";
  // An order that differs from the index, to show that new rules are numbered after the highest
  // order in use (4, so 5, 6, 7) and not by their position.
  rules[0].order = 4;
  const std::string aes = EncodeAesField("u", EncodeBase64Value("aespw"));
  const std::string file =
      "#domain,host,port,mailfrom,auth,user,pass\r\n"
      "trailing.example.com.,mx.example.com,25,,0,,\r\n"           // a domain ending in "."
      "nodot,mx.example.com,25,,0,,\r\n"                           // not a domain
      "bad.example.com,bad host,25,,0,,\r\n"                       // not a host
      "short.example.com,mx.example.com,25,,0\r\n"                 // six fields
      ",mx.example.com,25,,0,,\r\n"                                // no domain
      "known.example.com,mx.known.example.com,25,,0,,\r\n"         // listed, in other case
      "sep.example.com,mx.example.com,25,a;b@example.com,0,,\r\n"  // would split the rule
      "sep2.example.com,mx.example.com,25,,1,a||b,\r\n"            // would shift the fields
      "plain.example.com,mx.example.com,abc,,1,u,plainpw\r\n"
      "b64.example.com,10.0.0.9,0,,2,u,{BASE64}YjY0cHc=\r\n"
      "aes.example.com,mx.example.com,587,,1,u," +
      aes +
      ",ignored\r\n"
      "PLAIN.example.com,MX.example.com,25,,0,,\r\n";  // a duplicate of this import's own line
  // Of twelve data lines three are taken: plain, b64 and aes. The header, the malformed lines and
  // both duplicates add nothing to the count, and a bad line does not stop the ones after it.
  EXPECT_EQ(ImportDomainHostLines(Lines(file), rules), 3u);
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[1].domain, L"plain.example.com");
  EXPECT_EQ(rules[1].port, 25u) << "not a number gives 25";
  EXPECT_EQ(rules[1].pass.text, L"plainpw");
  EXPECT_EQ(rules[2].pass.text, L"b64pw");
  // Auth is looser here than in a record text: 2 switches it on in this file, while the "||" form
  // accepts exactly 1.
  EXPECT_TRUE(rules[2].auth) << "any non-zero number";
  EXPECT_EQ(rules[2].port, 25u);
  EXPECT_EQ(rules[3].pass.text, L"aespw");
  EXPECT_EQ(rules[3].port, 587u);
  EXPECT_EQ(rules[1].order, 5u);
  EXPECT_EQ(rules[3].order, 7u);
}

}  // namespace
