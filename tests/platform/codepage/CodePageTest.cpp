#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/codepage/CodePage.h"

using namespace platform;

namespace {

TEST(PlatformCodepage, SystemCodePageDefaultsToUtf8AndCanBeSet) {
  EXPECT_EQ(SystemCodePage(), "UTF-8");
  EXPECT_FALSE(SetSystemCodePage("NO-SUCH-CODEPAGE"));
  EXPECT_EQ(SystemCodePage(), "UTF-8");
  ASSERT_TRUE(SetSystemCodePage("1252"));
  EXPECT_EQ(SystemCodePage(), "CP1252");
  std::wstring w;
  ASSERT_TRUE(MultiByteToWide(CP_ACP, "caf\xe9 \x80", w));
  EXPECT_EQ(w, L"caf\u00e9 \u20ac");
  ASSERT_TRUE(SetSystemCodePage("CP936"));
  ASSERT_TRUE(MultiByteToWide(CP_ACP, "\xd6\xd0\xce\xc4", w));
  EXPECT_EQ(w, L"\u4e2d\u6587");
  ASSERT_TRUE(SetSystemCodePage("UTF-8"));
}

TEST(PlatformCodepage, SettingComesFromTheEnvironment) {
  // A fresh process reads VELMORA_CODEPAGE once; here the first call decides.
  setenv("VELMORA_CODEPAGE", "936", 1);
  EXPECT_EQ(SystemCodePage(), "CP936");
}

TEST(PlatformCodepage, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* in;
    std::wstring out;
  } cases[] = {
      {"a\xffz", L"a\ufffdz"},
      {"\xc3", L"\ufffd"},                                // cut off at the end
      {"\xc3(", L"\ufffd("},                              // continuation missing
      {"\xc0\xaf", L"\ufffd\ufffd"},                      // overlong
      {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},            // a surrogate
      {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
      {"\xf0\x9f\x98\x80", L"\U0001F600"},
  };
  for (const auto& c : cases) {
    std::wstring w;
    ASSERT_TRUE(MultiByteToWide(CP_UTF8, c.in, w));
    EXPECT_EQ(w, c.out) << c.in;
  }
}

TEST(PlatformCodepage, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
  std::string out;
  bool usedDefault = false;
  ASSERT_TRUE(WideToMultiByte(1252, L"\u00e9\u4e2d\u20ac", out, &usedDefault));
  EXPECT_EQ(out, "\xe9?\x80");
  EXPECT_TRUE(usedDefault);
  ASSERT_TRUE(WideToMultiByte(1252, L"plain", out, &usedDefault));
  EXPECT_FALSE(usedDefault);
  ASSERT_TRUE(
      WideToMultiByte(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xD800)), out, &usedDefault));
  EXPECT_EQ(out, "\xef\xbf\xbd");
  EXPECT_TRUE(usedDefault);
  std::wstring w;
  ASSERT_TRUE(MultiByteToWide(936, "\xd6", w)) << "a lead byte cut off at the end";
  EXPECT_EQ(w, L"\ufffd");
  EXPECT_FALSE(MultiByteToWide(12345, "x", w));
  EXPECT_TRUE(w.empty());
}

TEST(PlatformCodepage, Utf7ThroughTheConverter) {
  std::wstring w;
  ASSERT_TRUE(MultiByteToWide(CP_UTF7, "Hi Mom -+Jjo--!", w));
  EXPECT_EQ(w, L"Hi Mom -\u263a-!");
  ASSERT_TRUE(MultiByteToWide(CP_UTF7, "+ZeVnLIqe-", w));
  EXPECT_EQ(w, L"\u65e5\u672c\u8a9e");
  std::string s;
  ASSERT_TRUE(WideToMultiByte(CP_UTF7, L"A\u2262\u0391.", s));
  ASSERT_TRUE(MultiByteToWide(CP_UTF7, s, w));
  EXPECT_EQ(w, L"A\u2262\u0391.");
}

TEST(PlatformCodepage, Utf16SurrogatesPairUpAndLoneOnesAreReplaced) {
  EXPECT_EQ(Utf16ToWideText(u"a\U0001F600b"), L"a\U0001F600b");
  EXPECT_EQ(WideToUtf16Text(L"a\U0001F600b"), u"a\U0001F600b");
  std::u16string lone = {u'x', static_cast<char16_t>(0xDC00), static_cast<char16_t>(0xD800)};
  EXPECT_EQ(Utf16ToWideText(lone), L"x\ufffd\ufffd");
  // the edges of one unit and of a pair
  std::u16string out;
  for (char32_t cp : {U'\u0041', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) AppendUtf16(out, cp);
  EXPECT_EQ(out, (std::u16string{u'A', u'\uFFFF', char16_t(0xD800), char16_t(0xDC00),
                                 char16_t(0xDBFF), char16_t(0xDFFF)}));
}

}  // namespace
