// The settings-page model's kinds on their own: each read from a reply element into the
// model and written back into a block. Secrets are checked against the openssl command.
#include <gtest/gtest.h>

#include <functional>

#include "admin/shell/SettingsModel.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"
#include "tests/codec/OpenSslTool.h"

namespace {

// Rows point at these members, one for each sort of value. All start at zero or empty, so unless a
// test fills one first, any other value after a load came from the reply or from a row's own limit
// or default.
struct KindModel {
  std::uint32_t sw = 0, num = 0, choice = 0, minutes = 0, time = 0;
  std::uint64_t size = 0;
  std::wstring text, reply, user, secret;
  std::vector<std::wstring> list;
};
using M = KindModel;
using Row = SettingRow<M>;

// One row with the reply text it reads, a check on the loaded model and the text expected back.
// The reply and written texts differ where a kind normalises its value: a number of 500 with a
// limit of 100 is held and written as 100.
struct Case {
  const char* name;
  Row row;
  std::string reply;                     // the element's text in the reply
  std::function<bool(const M&)> loaded;  // what the model holds then
  std::wstring written;                  // the element's text written back
  // All zero unless a case has to show that an earlier value survives. The unknown choice starts
  // at index 1, because a result of 0 could not be told from a reset.
  M start{};
};

// The row is taken by value, so the edit stays in the returned copy, and a field that the Setting
// call does not set can be changed inside the case table.
Row With(Row r, std::function<void(Row&)> f) {
  f(r);
  return r;
}

// The text goes in as raw XML, so callers escape it themselves: "a&amp;b" in the argument is the
// value "a&b".
std::string Doc(const std::string& element, const std::string& text, const std::string& more = {}) {
  return "<protocol><result>success</result><k>" + more + "<" + element + ">" + text + "</" +
         element + "></k></protocol>";
}

// Load the row from a reply, then build its block; the block's one value line.
bool RoundTrip(const Row& row, const std::string& docText, M& m, SettingsKept& kept,
               std::wstring& value) {
  SettingBlock<M> b;
  // Has to be the element name that Doc writes, and the one in the head and tail stripped below.
  b.name = "k";
  b.rows = {row};
  CXmlDB doc;
  doc.SetDoc(docText);
  SettingsTable<M>::Load(doc, b, m, kept);
  std::wstring block;
  if (!SettingsTable<M>::Build(b, m, kept, block)) return false;
  const std::wstring head = L"<k>\r\n", tail = L"</k>\r\n";
  // Widens the name char by char, which is right only for ASCII element names.
  std::wstring open = L"<" + std::wstring(row.element.begin(), row.element.end()) + L">";
  std::wstring close = L"</" + std::wstring(row.element.begin(), row.element.end()) + L">\r\n";
  EXPECT_EQ(block.substr(0, head.size()), head);
  EXPECT_EQ(block.substr(block.size() - tail.size()), tail);
  // With one row the block is head, one line and tail. For "<k>\r\n<s>1</s>\r\n</k>\r\n" this
  // leaves "<s>1</s>\r\n", and cutting the tags off that leaves "1".
  std::wstring line = block.substr(head.size(), block.size() - head.size() - tail.size());
  EXPECT_EQ(line.substr(0, open.size()), open);
  EXPECT_EQ(line.substr(line.size() - close.size()), close);
  value = line.substr(open.size(), line.size() - open.size() - close.size());
  return true;
}

TEST(SettingsModel, EveryKindReadAndWritten) {
  // Minutes are cut, not rounded: 90 seconds load as 1 and go back as 60, while 59 would be 0 and
  // takes the default 30, sent as 1800. The inverted switch flips both ways, so "0" is held as 1
  // and written as "0" again.
  const std::vector<Case> cases = {
      {"switch non-zero", Setting::Switch("s", &M::sw), "2", [](const M& m) { return m.sw == 1; },
       L"1"},
      {"switch non-zero, no number", Setting::Switch("s", &M::sw), "on",
       [](const M& m) { return m.sw == 0; }, L"0"},
      {"switch exactly 1", Setting::Switch("s", &M::sw, 0, SwitchRule::ExactlyOne), "2",
       [](const M& m) { return m.sw == 0; }, L"0"},
      {"switch the text 1", Setting::Switch("s", &M::sw, 0, SwitchRule::TextOne), "01",
       [](const M& m) { return m.sw == 0; }, L"0"},
      {"switch the text 1, on", Setting::Switch("s", &M::sw, 0, SwitchRule::TextOne), "1",
       [](const M& m) { return m.sw == 1; }, L"1"},
      {"inverted switch", With(Setting::Switch("s", &M::sw), [](Row& r) { r.inverted = true; }),
       "0", [](const M& m) { return m.sw == 1; }, L"0"},
      {"escaped text", Setting::Text("t", &M::text), "a&amp;b&lt;c&gt; &#252;",
       [](const M& m) { return m.text == L"a&b<c> \u00fc"; }, L"a&amp;b&lt;c&gt; \u00fc"},
      {"digits kept as typed", Setting::Digits("d", &M::text), "0070",
       [](const M& m) { return m.text == L"0070"; }, L"0070"},
      {"number below the range", Setting::Number("n", &M::num, 0, 0, 1, 10, 100), "0",
       [](const M& m) { return m.num == 10; }, L"10"},
      {"number above the range", Setting::Number("n", &M::num, 0, 0, 1, 10, 100), "500",
       [](const M& m) { return m.num == 100; }, L"100"},
      {"choice, case ignored",
       With(Setting::Choice("c", &M::choice, 0, {L"Low", L"High"}, {"low", "high"}, 0, -1),
            [](Row& r) { r.noCase = true; }),
       "HIGH", [](const M& m) { return m.choice == 1; }, L"high"},
      {"choice, case kept",
       Setting::Choice("c", &M::choice, 0, {L"Low", L"High"}, {"low", "high"}, 0, 0), "HIGH",
       [](const M& m) { return m.choice == 0; }, L"low"},
      {"choice, unknown value keeps the index",
       Setting::Choice("c", &M::choice, 0, {L"Low", L"High"}, {"low", "high"}, 0, -1), "middle",
       [](const M& m) { return m.choice == 1; }, L"high", M{.choice = 1}},
      {"reply choice not among the entries", Setting::ReplyChoice("r", &M::reply), "theme-9",
       [](const M& m) { return m.reply == L"theme-9"; }, L"theme-9"},
      {"size in its unit", Setting::Size("z", &M::size, 0, 0, SizeUnits{}, L"0", 0), "10485760",
       [](const M& m) { return m.size == 10485760; }, L"10485760"},
      {"time below its minimum", Setting::Time("i", &M::time, 60), "30",
       [](const M& m) { return m.time == 60; }, L"60"},
      {"minutes shown, seconds sent", Setting::MinutesSeconds("ms", &M::minutes, 0, 3, 30), "90",
       [](const M& m) { return m.minutes == 1; }, L"60"},
      {"minutes: under a minute gives the default",
       Setting::MinutesSeconds("ms", &M::minutes, 0, 3, 30), "59",
       [](const M& m) { return m.minutes == 30; }, L"1800"},
      {"\"{BASE64}\" secret", Setting::Secret("b", &M::secret, SecretForm::Base64Only),
       "{BASE64}WmVpbGUgMQ0KR3LDvMOfZQ==",
       [](const M& m) { return m.secret == L"Zeile 1\r\nGr\u00fc\u00dfe"; },
       L"{BASE64}WmVpbGUgMQ0KR3LDvMOfZQ=="},
      {"\"{BASE64}\" secret without its mark",
       Setting::Secret("b", &M::secret, SecretForm::Base64Only), "plain text",
       [](const M& m) { return m.secret == L"plain text"; }, L"{BASE64}cGxhaW4gdGV4dA=="},
      {"empty secret", Setting::Secret("p", &M::secret, SecretForm::AesOfBase64, &M::user), "",
       [](const M& m) { return m.secret.empty(); }, L""},
      {"list, empty parts dropped", Setting::List("l", &M::list), "a;;b&amp;c;",
       [](const M& m) {
         // The entity has to be decoded before the text is split at ";". Split first, "b&amp;c"
         // would break at the semicolon that ends "&amp;". The doubled and the trailing ";" give
         // empty parts, which are dropped.
         return m.list == std::vector<std::wstring>{L"a", L"b&c"};
       },
       L"a;b&amp;c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model and a fresh kept store for each case, so no value carries over from the case
    // before.
    M m = c.start;
    SettingsKept kept;
    std::wstring value;
    ASSERT_TRUE(RoundTrip(c.row, Doc(c.row.element, c.reply), m, kept, value));
    EXPECT_TRUE(c.loaded(m));
    EXPECT_EQ(value, c.written);
  }
}

// The reply has the block but not the row's element. Load leaves the member as it was, and Build
// still writes that value.
TEST(SettingsModel, MissingElementLeavesTheMember) {
  M m;
  m.text = L"kept";
  SettingsKept kept;
  std::wstring value;
  ASSERT_TRUE(RoundTrip(Setting::Text("t", &M::text), Doc("other", "x"), m, kept, value));
  EXPECT_EQ(value, L"kept");
}

// The key AES-128-CBC uses for an "{aes}" value keyed by text, computed with openssl's MD5
// and the configured alphabet.
std::string AesKeyOf(const std::string& keyText) {
  // An empty key text falls back to the default pass phrase. Each hex digit of the digest then
  // picks one character of the alphabet: "0" takes index 0, "a" index 10. The lookup knows
  // lowercase digits only.
  std::string hex =
      openssl_tool::Digest("md5", keyText.empty() ? kDefaultCodecPassPhrase : keyText);
  std::string k;
  for (char c : hex) k += kDefaultCodecAlphabetMd5[std::string("0123456789abcdef").find(c)];
  // AES-128 takes a 16-byte key, so only the first 16 of the 32 mapped characters are used.
  return k.substr(0, 16);
}

// Build enciphers and openssl deciphers, so a mistake made alike in the project's two directions
// cannot cancel itself out. The later load then covers the project's own deciphering.
TEST(SettingsModel, SecretsDecipherOutsideTheProject) {
  const std::wstring long8 =
      L"\u00dcberl\u00e4nge-\u00c4\u00d6\u00dc-\u00df\u00df\u00df-\u20ac\u20ac\u20ac-"
      L"\u65e5\u672c\u8a9e-"
      L"\u00dcberl\u00e4nge-\u00c4\u00d6\u00dc-\u00df\u00df\u00df-\u20ac\u20ac\u20ac-"
      L"\u65e5\u672c\u8a9e";
  // The text has 51 characters but 91 UTF-8 bytes, so a length counted in characters where bytes
  // are needed would cut the secret short.
  ASSERT_GT(WideToUtf8(long8).size(), 64u);
  struct SecretCase {
    SecretForm form;
    std::wstring secret;
  };
  for (const auto& c :
       {SecretCase{SecretForm::AesOfBase64, L"p\u00e4ss&<w>rd"},
        SecretCase{SecretForm::AesOnly, L"api-key-123"}, SecretCase{SecretForm::AesOfBase64, long8},
        SecretCase{SecretForm::AesOnly, long8}}) {
    SCOPED_TRACE(WideToUtf8(c.secret));
    SettingBlock<M> b;
    b.name = "k";
    // The key text travels in the same block. The second model below starts empty and can get the
    // user name, and with it the key, only from this element.
    b.rows = {Setting::Text("user", &M::user),
              Setting::Secret("pwd", &M::secret, c.form, &M::user)};
    M m;
    m.user = L"j\u00fcrgen@example.com";
    m.secret = c.secret;
    SettingsKept kept;
    std::wstring block;
    ASSERT_TRUE(SettingsTable<M>::Build(b, m, kept, block));
    const std::string text = WideToUtf8(block);
    // 5 is the length of "<pwd>", so s is the first character of the value.
    size_t s = text.find("<pwd>") + 5, e = text.find("</pwd>");
    const std::string wire = text.substr(s, e - s);
    ASSERT_EQ(wire.substr(0, 5), "{aes}");
    const std::string plain =
        openssl_tool::DecryptBase64(wire.substr(5), AesKeyOf(WideToUtf8(m.user)));
    const std::string utf8 = WideToUtf8(c.secret);
    // AesOfBase64 enciphers "{BASE64}" followed by the encoded UTF-8 bytes, AesOnly the UTF-8
    // bytes themselves.
    EXPECT_EQ(plain, c.form == SecretForm::AesOfBase64 ? "{BASE64}" + Base64Encode(utf8) : utf8);

    // and back, whole
    M back;
    SettingsKept kept2;
    CXmlDB doc;
    doc.SetDoc("<protocol>" + text + "</protocol>");
    SettingsTable<M>::Load(doc, b, back, kept2);
    EXPECT_EQ(back.secret, c.secret);
    // An entry here would mean that the value was held back as undecipherable instead of being
    // read.
    EXPECT_TRUE(kept2.secrets.empty());
  }
}

TEST(SettingsModel, TheKeyNameChangesTheValueSent) {
  SettingBlock<M> b;
  b.name = "k";
  // The block has no user row, so the name itself is not in the output and a difference can come
  // only from the enciphered value.
  b.rows = {Setting::Secret("pwd", &M::secret, SecretForm::AesOfBase64, &M::user)};
  M m;
  m.secret = L"same";
  m.user = L"one";
  SettingsKept kept;
  std::wstring first, second;
  SettingsTable<M>::Build(b, m, kept, first);
  m.user = L"two";
  SettingsTable<M>::Build(b, m, kept, second);
  EXPECT_NE(first, second);
}

TEST(SettingsModel, UndecipherableSecretIsWrittenBackAsItCame) {
  // enciphered under another key text
  const std::string other =
      "{aes}" + openssl_tool::EncryptBase64("{BASE64}c2VjcmV0", AesKeyOf("someone-else"));
  // The first value is well formed but has the wrong key. The second has its mark in capitals and
  // a "*", which Base64 does not use; it is still taken as enciphered and not shown as plain text.
  for (const std::string& stored : {other, std::string("{AES}not*base64")}) {
    SCOPED_TRACE(stored);
    SettingBlock<M> b;
    b.name = "k";
    b.rows = {Setting::Text("user", &M::user),
              Setting::Secret("pwd", &M::secret, SecretForm::AesOfBase64, &M::user)};
    CXmlDB doc;
    doc.SetDoc("<protocol><k><user>me</user><pwd>" + stored + "</pwd></k></protocol>");
    M m;
    SettingsKept kept;
    SettingsTable<M>::Load(doc, b, m, kept);
    EXPECT_TRUE(m.secret.empty()) << "the box stays empty";
    EXPECT_EQ(kept.secrets.count("pwd"), 1u) << "it counts as present";
    std::wstring block;
    // The model's secret is empty here, so the text comes from the kept entry, which is stored
    // under the element name.
    ASSERT_TRUE(SettingsTable<M>::Build(b, m, kept, block));
    EXPECT_NE(WideToUtf8(block).find("<pwd>" + stored + "</pwd>"), std::string::npos);
    // a new secret typed replaces it
    m.secret = L"new";
    // The first block contains the stored value, so it has to go before the search below can prove
    // anything.
    block.clear();
    // The kept entry is still there, but a filled member takes precedence over it.
    SettingsTable<M>::Build(b, m, kept, block);
    EXPECT_EQ(WideToUtf8(block).find(stored), std::string::npos);
  }
}

TEST(SettingsModel, SecretThatDoesNotEncipherIsNotSent) {
  // a typed text that already looks enciphered would be sent as it is: refused instead
  SettingBlock<M> b;
  b.name = "k";
  b.rows = {Setting::Secret("key", &M::secret, SecretForm::AesOnly, &M::user)};
  M m;
  m.user = L"provider";
  m.secret = L"{aes}typed";
  SettingsKept kept;
  // Filled beforehand, so that a failing Build can be seen to leave the caller's text alone.
  std::wstring block = L"before";
  EXPECT_FALSE(SettingsTable<M>::Build(b, m, kept, block));
  EXPECT_EQ(block, L"before") << "nothing of the block is added";
}

TEST(SettingsModel, ChildrenReadInDocumentOrderAndOlderNames) {
  SettingBlock<M> b;
  b.name = "k";
  // Load looks for the block below this parent. Build does not write the parent: the expected text
  // starts at "<k>".
  b.path = {"advanced"};
  // Both names feed the same member, so the element that comes second in the document overwrites
  // the first, whichever name it has.
  b.rows = {With(Setting::Text("greeting", &M::text), [](Row& r) { r.older = {"servicebanner"}; })};
  CXmlDB doc;
  doc.SetDoc(
      "<protocol><advanced><k><greeting>first</greeting><servicebanner>later</servicebanner></k>"
      "</advanced></protocol>");
  M m;
  SettingsKept kept;
  ASSERT_TRUE(SettingsTable<M>::Load(doc, b, m, kept));
  EXPECT_EQ(m.text, L"later") << "the later of the two wins";
  std::wstring block;
  SettingsTable<M>::Build(b, m, kept, block);
  EXPECT_EQ(block, L"<k>\r\n<greeting>later</greeting>\r\n</k>\r\n")
      << "written under the current name";
}

// "||" separates the fields when the text contains it, otherwise ":" does, so "a:b||c" keeps its
// colon. Empty fields count: a trailing "||" adds one, and an empty text gives one empty field.
TEST(SettingsModel, RecordFieldsSplit) {
  struct SplitCase {
    std::wstring text;
    std::vector<std::wstring> parts;
  };
  for (const auto& c : std::vector<SplitCase>{
           {L"host||25||user||", {L"host", L"25", L"user", L""}},
           {L"||a||||b", {L"", L"a", L"", L"b"}},
           {L"host:25:user", {L"host", L"25", L"user"}},
           {L"a:b||c", {L"a:b", L"c"}},
           {L"single", {L"single"}},
           {L"", {L""}},
       }) {
    EXPECT_EQ(SplitRecordFields(c.text), c.parts) << WideToUtf8(c.text);
  }
}

}  // namespace
