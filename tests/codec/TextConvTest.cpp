#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/codepage/CodePage.h"
#include "shared/codec/TextConv.h"

namespace {

TEST(CodecImapUtf7, KnownFolderNames) {
  struct Case {
    std::wstring wide;
    std::string imap;
  } cases[] = {
      {L"Entw\u00fcrfe", "Entw&APw-rfe"},
      {L"A&B", "A&-B"},
      {L"\u20ac", "&IKw-"},
      {L"~peter/mail/\u53f0\u5317/\u65e5\u672c\u8a9e",
       "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},  // RFC 3501
      {L"tab\there\x7f", "tab\there\x7f"},
      {L"\U0001F600", "&2D3eAA-"},  // a surrogate pair
      {L"\u00e9\u00e8 \u00e0", "&AOkA6A- &AOA-"},
      {L"Inbox", "Inbox"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToImapUtf7(c.wide), c.imap) << c.imap;
    EXPECT_EQ(ImapUtf7ToWide(c.imap), c.wide) << c.imap;
  }
  EXPECT_EQ(ImapUtf7ToWide("&-"), L"&");
  EXPECT_EQ(WideToImapUtf7(static_cast<const wchar_t*>(nullptr)), "");
  EXPECT_EQ(ImapUtf7ToWide(static_cast<const char*>(nullptr)), L"");
}

TEST(CodecImapUtf7, MalformedInputDecodesWithoutHarm) {
  EXPECT_EQ(ImapUtf7ToWide("&AKM"), L"\u00a3") << "shift not closed";
  EXPECT_EQ(ImapUtf7ToWide("&APx-"), L"\u00fc") << "non-zero padding bits ignored";
  EXPECT_EQ(ImapUtf7ToWide("caf\xe9"), L"caf\u00e9") << "high bytes stand for themselves";
  EXPECT_EQ(ImapUtf7ToWide("&2D0-x"), L"\ufffdx") << "lone surrogate";
  EXPECT_EQ(ImapUtf7ToWide("&!!!!-"), std::wstring(1, L'\0'));
  EXPECT_EQ(ImapBase64Value(','), 63);
  EXPECT_EQ(ImapBase64Value('/'), 0);
}

TEST(CodecImapUtf7, AnsiForms) {
  EXPECT_EQ(AnsiToImapUtf7("Entw\xc3\xbcrfe"), "Entw&APw-rfe");
  EXPECT_EQ(ImapUtf7ToAnsi("Entw&APw-rfe"), "Entw\xc3\xbcrfe");
  EXPECT_EQ(ImapUtf7ToAnsi("ab&AAA-cd"), "ab") << "up to the first NUL";
}

TEST(CodecUtf7, Rfc2152Examples) {
  EXPECT_EQ(Utf7ToWide("A+ImIDkQ."), L"A\u2262\u0391.");
  EXPECT_EQ(Utf7ToWide("Hi Mom -+Jjo--!"), L"Hi Mom -\u263a-!");
  EXPECT_EQ(Utf7ToWide("+ZeVnLIqe-"), L"\u65e5\u672c\u8a9e");
  EXPECT_EQ(Utf7ToWide("Item 3 is +AKM-1."), L"Item 3 is \u00a31.");
  for (const std::wstring w : {L"A\u2262\u0391.", L"Hi Mom -\u263a-!", L"1 + 1 = 2", L"\U0001F600"})
    EXPECT_EQ(Utf7ToWide(WideToUtf7(w).c_str()), w);
  EXPECT_EQ(AnsiToUtf7("\xe2\x82\xac"), WideToUtf7(L"\u20ac"));
  EXPECT_EQ(Utf7ToAnsi("+IKw-"), "\xe2\x82\xac");
}

TEST(CodecCodepage, Utf8AndWideRoundTrip) {
  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80";
  const std::wstring wide = L"Gr\u00fc\u00df \u4e2d\u6587 \U0001F600";
  EXPECT_EQ(Utf8ToWide(utf8.c_str()), wide);
  EXPECT_EQ(Utf8ToWide(utf8), wide);
  EXPECT_EQ(BstrToString(wide.c_str()), utf8);
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_EQ(BstrToString(u"Gr\u00fc\u00df \u4e2d\u6587 \U0001F600"), utf8);
  EXPECT_EQ(Utf8ToUtf16(utf8), u"Gr\u00fc\u00df \u4e2d\u6587 \U0001F600");
  EXPECT_EQ(BstrToString(Utf8ToUtf16(utf8)), utf8);
}

TEST(CodecCodepage, LengthsNulsAndNulls) {
  EXPECT_EQ(Utf8ToWide("abcdef", 3), L"abc");
  EXPECT_EQ(Utf8ToWide("abc", -1), L"abc");
  EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab") << "ends at the first NUL";
  EXPECT_EQ(AnsiToWide("xyz", 0), L"");
  EXPECT_EQ(BstrToString(L"abcdef", 2), "ab");
  EXPECT_EQ(BstrToString(u"abcdef", 4), "abcd");
  EXPECT_EQ(BstrToString(static_cast<const wchar_t*>(nullptr)), "");
  EXPECT_EQ(BstrToString(static_cast<const char16_t*>(nullptr)), "");
  EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(Utf8ToAnsi(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(Utf8ToWide("a\xff"), L"a\ufffd");
}

TEST(CodecCodepage, AnsiCodePageSetting) {
  // Default: the system code page is UTF-8.
  EXPECT_EQ(AnsiToUtf8("\xc3\xa9"), "\xc3\xa9");
  ASSERT_TRUE(platform::SetSystemCodePage("CP1252"));
  EXPECT_EQ(Utf8ToAnsi("caf\xc3\xa9 \xe4\xb8\xad \xe2\x82\xac"), "caf\xe9 ? \x80");
  EXPECT_EQ(AnsiToWide("caf\xe9"), L"caf\u00e9");
  EXPECT_EQ(WideToAnsi(L"\u4e2d"), "?");
  // Every byte CP1252 defines comes back after a trip through UTF-8.
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != 0x81 && c != 0x8d && c != 0x8f && c != 0x90 && c != 0x9d)
      all.push_back(static_cast<char>(c));
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  ASSERT_TRUE(platform::SetSystemCodePage("CP936"));
  EXPECT_EQ(AnsiToUtf8("\xd6\xd0\xce\xc4"), "\xe4\xb8\xad\xe6\x96\x87");
  EXPECT_EQ(AnsiToImapUtf7("\xd6\xd0"), "&Ti0-");
  EXPECT_EQ(ImapUtf7ToAnsi("&Ti0-"), "\xd6\xd0");
  ASSERT_TRUE(platform::SetSystemCodePage("UTF-8"));
}

TEST(CodecHex, EncodeAndDecode) {
  EXPECT_EQ(HexEncode("abc"), "616263");
  EXPECT_EQ(HexEncode(std::string("\0\xff\x10", 3)), "00ff10");
  EXPECT_EQ(HexEncode(static_cast<const char*>(nullptr)), "");
  struct Case {
    const char* text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"616263", true, "abc"}, {"6", true, "\x60"},  {"", true, ""},      {"4A4b", true, "JK"},
      {"6g", false, ""},       {"61 62", false, ""}, {"0x61", false, ""}, {"616", true, "a\x60"},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(HexDecode(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(CodecBase64Raw, Rfc4648Vectors) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xfb\xff", 3), "APv/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64EncodeRaw(c.bytes), c.text);
    EXPECT_EQ(Base64DecodeRaw(c.text), c.bytes) << c.text;
  }
  unsigned char out[8];
  EXPECT_EQ(Base64DecodeRaw("Zm8=", 4, out), 2u);
  EXPECT_EQ(std::memcmp(out, "fo\0", 3), 0);
  char text[8];
  EXPECT_EQ(Base64EncodeRaw(reinterpret_cast<const unsigned char*>("fo"), 2, text), 4u);
  EXPECT_STREQ(text, "Zm8=");
  EXPECT_EQ(Base64EncodeRaw(nullptr, 0, text), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Base64CharOf(63), '/');
  EXPECT_EQ(Base64ValueOf('='), -1);
}

TEST(CodecBase64Raw, UnevenTextNeverReadsPastItsEnd) {
  struct Case {
    std::string text, bytes;
  } cases[] = {
      {"Zm9vYg", "foob"}, {"Zm9vYmE", "fooba"}, {"Z", ""},
      {"Zm9vY", "foo"},   {"QQ=", "A"},         {"!!!!", std::string(3, '\0')},
  };
  for (const auto& c : cases) {
    // Exactly the text's bytes on the heap, no NUL after them.
    auto buf = std::make_unique<char[]>(c.text.size());
    std::memcpy(buf.get(), c.text.data(), c.text.size());
    std::string out(3 * ((c.text.size() + 3) / 4) + 1, '\x7e');
    std::size_t n =
        Base64DecodeRaw(buf.get(), c.text.size(), reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(std::string(out.data(), n), c.bytes) << c.text;
  }
}

}  // namespace
