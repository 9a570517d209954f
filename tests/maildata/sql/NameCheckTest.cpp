/*
 * Checks the mail name validators and the text helpers declared beside them by calling each with
 * literal inputs and comparing the result. The tests share no state and need no server or file, so
 * they can run in any order. Where a function has both a pointer and a std::string form, the
 * difference matters: the pointer form ends at the first NUL, while the string form sees every
 * byte.
 */
#include <gtest/gtest.h>

#include "maildata/NameCheck.h"

namespace {

TEST(MaildataSqlNameCheck, DomainNames) {
  // The two lengths sit on either side of the label limit: 65 characters pass and 66 fail, in the
  // last label as well as in the first.
  const std::string label65(65, 'a'), label66(66, 'a');
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"a.b", true},
      {"mail.example.com", true},
      {"my-host.example", true},
      {"-a.b-", true},
      {"localhost", false},
      {"example.com.", false},
      {"a..b", false},
      {".a.b", false},
      {"my_host.com", false},
      {"a b.com", false},
      {"", false},
      {"\xc3\xa9.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateDomainName(c.name), c.ok) << c.name;
  EXPECT_FALSE(ValidateDomainName(nullptr));
  EXPECT_TRUE(ValidateDomainName((label65 + ".com").c_str()));
  EXPECT_FALSE(ValidateDomainName((label66 + ".com").c_str()));
  EXPECT_FALSE(ValidateDomainName(("com." + label66).c_str()));
}

TEST(MaildataSqlNameCheck, UserNames) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"a", true},         {"john.doe", true}, {"a$%&+-._b", true}, {"9", true},
      {".a", false},       {"a.", false},      {"-a", false},       {"a_", false},
      {"john doe", false}, {"a@b", false},     {"", false},         {"a'b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateUserName(c.name), c.ok) << c.name;
  EXPECT_FALSE(ValidateUserName(nullptr));
}

// The string forms see the whole text: a NUL or another control character anywhere, or a
// name longer than its field, is refused, where the pointer form would stop at the NUL.
TEST(MaildataSqlNameCheck, ControlCharactersAndFieldWidths) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes behind the NUL. Without it "ann\0evil" would shrink to the valid
  // name "ann" and the refusals below would fail.
  for (const std::string& bad : {"ann\0evil"s, "ann\0"s, "a\tb"s, "a\nb"s, "a\x7f"s, "a\x1b[0m"s}) {
    EXPECT_FALSE(ValidateUserName(bad)) << bad.size();
    EXPECT_FALSE(ValidateDomainName(bad + ".org")) << bad.size();
    EXPECT_FALSE(IsStorableName(bad, kNameFieldWidth)) << bad.size();
  }
  EXPECT_TRUE(ValidateUserName("ann\0evil"));  // the pointer form reads "ann"
  EXPECT_TRUE(ValidateUserName(std::string(64, 'a')));
  EXPECT_FALSE(ValidateUserName(std::string(65, 'a')));
  EXPECT_FALSE(ValidateUserName(std::string(65, 'a').c_str()));
  // The total is 60 + 1 + 59 + 4. Adding "abcd" gives 128 bytes, which pass, and "abcde" gives
  // 129, which fail. The first label grows only to 65, still allowed, so the total length alone
  // decides.
  const std::string d124 = std::string(60, 'a') + "." + std::string(59, 'b') + ".org";  // 124 bytes
  EXPECT_TRUE(ValidateDomainName(d124));
  EXPECT_TRUE(ValidateDomainName("abcd" + d124));
  EXPECT_FALSE(ValidateDomainName("abcde" + d124));
  EXPECT_TRUE(
      IsStorableName("caf\xc3\xa9 group", kNameFieldWidth));  // the stores take any printable text
  EXPECT_FALSE(IsStorableName("", kNameFieldWidth));
}

TEST(MaildataSqlNameCheck, NumericLowerAndEscape) {
  EXPECT_FALSE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText(nullptr));
  EXPECT_TRUE(IsNumericText("007"));
  EXPECT_FALSE(IsNumericText("1a"));
  // Only ASCII letters change; the two bytes of the accented capital stay as they are.
  EXPECT_EQ(ToLowerCStr("AbC\xc3\x89"), "abc\xc3\x89");
  EXPECT_EQ(ToLower(std::string("A\0B", 3)), std::string("a\0b", 3));
  // With false the quotes stay as they are. An entity already in the input gets no special
  // treatment, so its ampersand is escaped again.
  EXPECT_EQ(EscapeXmlText("<a href='x'>&amp;\"", false), "&lt;a href='x'&gt;&amp;amp;\"");
  EXPECT_EQ(EscapeXmlText("'\"", true), "&apos;&quot;");
}

TEST(MaildataSqlNameCheck, ReplaceAndSplit) {
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // last "a" stays.
  EXPECT_EQ(ReplaceAllInString("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAllInString("x;y;z", ";", nullptr), "xyz");
  EXPECT_EQ(ReplaceAllInString("ab", "b", "bb"), "abb");  // the replacement is not searched again

  std::list<std::string> pieces;
  SplitByChar(";a;;b", ';', pieces, true);
  EXPECT_EQ(pieces, (std::list<std::string>{"a", "b"}));
  // The list still holds the pieces of the call before, so the exact comparison also shows that
  // each split replaces the old content.
  SplitByChar(";a;;b", ';', pieces, false);
  EXPECT_EQ(pieces, (std::list<std::string>{"", "a", "", "b"}));
  SplitByChar("", ';', pieces, false);
  EXPECT_TRUE(pieces.empty());

  std::vector<std::string> parts{"stale"};
  // A trailing separator yields a last empty piece when empty pieces are kept.
  SplitStringBy("ldap||host||", "||", parts, false);
  EXPECT_EQ(parts, (std::vector<std::string>{"ldap", "host", ""}));
  SplitStringBy("x", nullptr, parts, false);
  EXPECT_TRUE(parts.empty());

  std::vector<std::string> list{"Alpha", "beta"};
  EXPECT_TRUE(ContainsString("alpha", list, true));
  EXPECT_FALSE(ContainsString("alpha", list, false));
  EXPECT_FALSE(ContainsString("alph", list, true));
}

// A true result needs evidence of multi-byte text, which is why plain ASCII gives false. Six good
// sequences followed by a stray byte are still refused.
TEST(MaildataSqlNameCheck, Utf8Detection) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"plain ascii", false},
      {"caf\xc3\xa9", true},
      {"\xe2\x82\xac and \xf0\x9f\x98\x80", true},
      {"cut \xe2\x82", false},
      {"stray \x80 byte", false},
      {"\xff", false},
      // seven good sequences decide before the stray byte is reached
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\x80", true},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.ok) << c.text;
  EXPECT_FALSE(IsValidUtf8(nullptr));
}

}  // namespace
