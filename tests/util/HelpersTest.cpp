// Base64 values, string helpers, registry helpers, validators and the password-strength check.
#include "shared/util/Base64.h"
#include "shared/util/Decimal.h"
#include "shared/util/PasswordStrength.h"
#include "shared/util/RegistryHelpers.h"
#include "shared/util/StringHelpers.h"
#include "shared/util/Validators.h"

#include "platform/codepage/CodePage.h"
#include "platform/registry/Registry.h"
#include "shared/codec/TextConv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the shared helpers over fixed inputs and compares the results with expected values, mostly
// in tables of cases. Decode serves the Base64 decoding table: it gives Base64Decode a buffer one
// byte larger than the stated capacity and returns just the bytes counted as decoded. The
// registry, code page and weak-password tests change state that the whole process shares, so they
// restore or clear it at their end for the tests that follow. Temporary folders carry the process
// id, which keeps parallel runs apart.
std::string Decode(const std::string& text, uint32_t capacity, uint32_t* count = nullptr) {
  std::vector<char> buf(capacity + 1, '\x7f');
  uint32_t n = Base64Decode(buf.data(), capacity, text);
  if (count) *count = n;
  return std::string(buf.data(), n);
}

TEST(UtilBase64, Encodes) {
  EXPECT_EQ(Base64Encode("abc", 3, false), "YWJj");
  EXPECT_EQ(Base64Encode("ab", 2, false), "YWI=");
  EXPECT_EQ(Base64Encode("a", 1, false), "YQ==");
  EXPECT_EQ(Base64Encode("", 0, false), "");
  // 57 bytes fill one line of 76 characters, and the break follows even with nothing after it: 76
  // + 2 = 78. The 58th byte adds a padded group of four without a closing break: 78 + 4 = 82.
  std::string b57(57, 'z'), b58(58, 'z');
  std::string e57 = Base64Encode(b57.data(), 57, true);
  EXPECT_EQ(e57.size(), 78u);
  EXPECT_EQ(e57.substr(76), "\r\n");
  std::string e58 = Base64Encode(b58.data(), 58, true);
  EXPECT_EQ(e58.size(), 82u);
  EXPECT_EQ(e58.substr(76, 2), "\r\n");
  EXPECT_EQ(e58.find("\r\n", 78), std::string::npos);
  EXPECT_EQ(Base64Encode(b58.data(), 58, false).find('\r'), std::string::npos);
  std::string out;
  // This form returns the length of the text, here 4, not the number of bytes encoded.
  EXPECT_EQ(Base64Encode("abc", 3, out, false), 4u);
  EXPECT_EQ(out, "YWJj");
}

// Spaces, line breaks and missing padding are tolerated, and padding ends the data, so "YQ==YWJj"
// gives only "a". Too small a capacity gives nothing at all instead of a cut result: "YWJjYQ"
// holds four bytes, yet a capacity of 4 is refused.
TEST(UtilBase64, DecodesTolerantly) {
  struct Case {
    const char* text;
    uint32_t capacity;
    const char* bytes;
    uint32_t count;
  } cases[] = {
      {"YWJj", 4, "abc", 3},    {"YW Jj\r\n", 7, "abc", 3},
      {"YQ", 4, "a", 1},        {"YWI", 4, "ab", 2},
      {"YQ==YWJj", 7, "a", 1},  {"YWJjYQ", 4, "", 0},  // needs 7
      {"YWJjYQ", 7, "abca", 4}, {"", 8, "", 0},
  };
  for (const auto& c : cases) {
    uint32_t n = 99;
    EXPECT_EQ(Decode(c.text, c.capacity, &n), std::string(c.bytes, c.count)) << c.text;
    EXPECT_EQ(n, c.count) << c.text;
  }
  // Outside the alphabet counts as 0 and does not stop decoding.
  uint32_t n = 0;
  // With '*' read as 0, the first byte keeps only the top two bits of 'W' (22, binary 010110),
  // which makes 0x01. The other two bytes do not depend on the first character.
  std::string star = Decode("*WJj", 4, &n);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(static_cast<unsigned char>(star[0]), 0x01);
  EXPECT_EQ(star.substr(1), "bc");
  char buf[8];
  // The fill shows that the zero after the decoded byte was written by the call; it is not part of
  // the returned count.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(Base64Decode(buf, 7, "YQ"), 1u);
  EXPECT_EQ(buf[1], '\0');
  EXPECT_EQ(Base64Decode(nullptr, 7, "YQ"), 0u);
  EXPECT_EQ(Base64Decode(buf, 0, "YQ"), 0u);
}

TEST(UtilBase64, Values) {
  EXPECT_EQ(EncodeBase64Value("abc", 3), "{BASE64}YWJj");
  EXPECT_EQ(EncodeBase64Value("", 0), "{BASE64}");
  // The marker is recognised in any mix of case.
  for (const char* v : {"{BASE64}YWJj", "{base64}YWJj", "{Base64}YWJj"}) {
    char buf[16] = {};
    EXPECT_EQ(DecodeBase64Value(buf, 15, v), 3u) << v;
    EXPECT_STREQ(buf, "abc");
  }
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  // Without the marker the value is plain text: "YWJj" comes back as its own four characters,
  // although it would also decode as Base64.
  EXPECT_EQ(DecodeBase64Value(buf, 15, "YWJj"), 4u);
  EXPECT_EQ(std::string(buf, 5), std::string("YWJj\0", 5));
  std::memset(buf, 'x', sizeof buf);
  // A marker with nothing behind it clears the whole capacity, all 15 bytes, not just the first.
  EXPECT_EQ(DecodeBase64Value(buf, 15, "{BASE64}"), 0u);
  EXPECT_EQ(std::string(buf, 15), std::string(15, '\0'));
  EXPECT_EQ(DecodeBase64Value(buf, 15, ""), 0u);
  // A plain value longer than the capacity fills it, no terminator inside.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(DecodeBase64Value(buf, 4, "abcdefgh"), 4u);
  EXPECT_EQ(buf[4], 'x');
  EXPECT_EQ(DecodeBase64ValueToString(EncodeBase64Value(std::string("p\xc3\xa4ss"))),
            "p\xc3\xa4ss");
}

TEST(UtilStrings, EscapeAndSplit) {
  // Only the flag adds both kinds of quote to the escaped characters. Text that is already escaped
  // is escaped again, "&amp;" to "&amp;amp;", so a value must pass through here once.
  EXPECT_EQ(XmlEscape(std::wstring(L"a<'\">&amp;"), false), L"a&lt;'\"&gt;&amp;amp;");
  EXPECT_EQ(XmlEscape(std::wstring(L"<'\">&"), true), L"&lt;&apos;&quot;&gt;&amp;");
  // The stale entry shows that a split replaces the contents of the vector instead of appending to
  // them.
  std::vector<std::wstring> parts{L"stale"};
  SplitText(L"a;;b", L';', parts, false);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"", L"b"}));
  SplitText(L"a;;b", L';', parts, true);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"b"}));
  // Empty text counts as one empty piece, and so does the end after a trailing separator, unless
  // empty pieces are dropped.
  SplitText(L"", L';', parts, false);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L""}));
  SplitText(L"", L';', parts, true);
  EXPECT_TRUE(parts.empty());
  SplitText(L"a;", L';', parts, false);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L""}));
  // The separator is matched as a whole string. Four bars in a row are two separators with one
  // empty piece between them, and a single bar is ordinary text.
  SplitTextBy(L"x||y||||z", L"||", parts, false);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"x", L"y", L"", L"z"}));
  SplitTextBy(L"x|y", L"||", parts, false);
  EXPECT_EQ(parts, (std::vector<std::wstring>{L"x|y"}));
  std::vector<std::string> narrow{"stale"};
  // The narrow form differs from the wide one here: empty text gives no piece even when empty
  // pieces are kept.
  SplitString("", ';', narrow, false);
  EXPECT_TRUE(narrow.empty());
  SplitString("a;;b", ';', narrow, false);
  EXPECT_EQ(narrow, (std::vector<std::string>{"a", "", "b"}));
}

// The same number is read once as bytes and once as kilobytes, so 1536 is 1.50 KB or 1.50 MB. The
// unit changes at exactly 1024, values in the base unit have no decimals, and GB is the last unit:
// 1073741824 KB stays "1024.00 GB".
TEST(UtilStrings, Sizes) {
  struct Case {
    uint64_t value;
    const wchar_t* bytes;
    const wchar_t* kilobytes;
  } cases[] = {
      {0, L"0 B", L"0 KB"},
      {1023, L"1023 B", L"1023 KB"},
      {1024, L"1.00 KB", L"1.00 MB"},
      {1536, L"1.50 KB", L"1.50 MB"},
      {1048576, L"1.00 MB", L"1.00 GB"},
      {1073741824, L"1.00 GB", L"1024.00 GB"},
      {5368709120ull, L"5.00 GB", L"5120.00 GB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatByteSize(c.value), c.bytes) << c.value;
    EXPECT_EQ(FormatKiloByteSize(c.value), c.kilobytes) << c.value;
  }
}

TEST(UtilStrings, NarrowHelpers) {
  // Mode 0 trims both ends, 1 the start, 2 the end, and 3 leaves the text alone.
  struct Trim {
    int mode;
    const char* out;
  } trims[] = {{0, "ab"}, {1, "ab  "}, {2, "  ab"}, {3, "  ab  "}};
  for (const auto& t : trims) {
    std::string s = "  ab  ";
    TrimString(s, t.mode, " ");
    EXPECT_EQ(s, t.out) << t.mode;
  }
  std::string all = "   ";
  TrimString(all, 0, " ");
  EXPECT_EQ(all, "");
  std::string e = "a-b_c-d";
  // The second argument is a set of single characters, not a string to look for.
  EraseChars(e, "-_");
  EXPECT_EQ(e, "abcd");
  EXPECT_TRUE(FindInList("Abc", {"x", "abc"}, true));
  EXPECT_FALSE(FindInList("Abc", {"x", "abc"}, false));
  EXPECT_EQ(ToLowerCopy("AbC\xc3\x89"), "abc\xc3\x89");
  // The search goes on behind each match: the first two letters become "b" and the last one has no
  // partner left.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  // A null replacement deletes the matches. An empty search text, on the next line, leaves the
  // input unchanged.
  EXPECT_EQ(ReplaceAll("a.b.c", ".", nullptr), "abc");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // the wide forms: A to Z only, and every occurrence left to right
  EXPECT_EQ(ToLowerCopy(std::wstring(L"Mail.EXAMPLE.com\u00c9")), L"mail.example.com\u00c9");
  EXPECT_EQ(LowerAscii(L'Z'), L'z');
  // '[' comes directly after 'Z' in ASCII, so a range that is one too long would show here.
  EXPECT_EQ(LowerAscii('['), '[');
  // The replacement contains the search text, so inserted text must not be searched again, or the
  // loop would not end.
  EXPECT_EQ(ReplaceAll(std::wstring(L"%s and %s"), L"%s", L"%s%s"), L"%s%s and %s%s");
  EXPECT_EQ(ReplaceAll(std::wstring(L"aaa"), L"aa", L""), L"a");
  EXPECT_EQ(ReplaceAll(std::wstring(L"abc"), L"", L"x"), L"abc");
}

TEST(UtilStrings, DigitsAndComparison) {
  // Empty and null texts do not count as digits, so callers need no separate check before using
  // the answer.
  EXPECT_FALSE(IsAllDigits(std::wstring()));
  EXPECT_FALSE(IsAllDigits(static_cast<const wchar_t*>(nullptr)));
  EXPECT_TRUE(IsAllDigits(L"0123"));
  EXPECT_FALSE(IsAllDigits(L"12a"));
  EXPECT_FALSE(IsAllDigits(L"-12"));
  EXPECT_EQ(CompareUtf8(L"ABC", L"abc"), 0);
  EXPECT_LT(CompareUtf8(L"abc", L"abd"), 0);
  EXPECT_GT(CompareUtf8(L"abcd", L"ABC"), 0);
  EXPECT_NE(CompareUtf8(L"\x00c9", L"\x00e9"), 0) << "only A to Z fold";
}

// The order of texts is that of their bytes in the system code page, A to Z folded, each cut
// at its first NUL; comparing ASCII without converting, and keys made once per row, must keep
// it in every code page, one that writes ASCII otherwise included.
TEST(UtilStrings, ComparisonAndSortKeysFollowTheCodePage) {
  // The plain definition the faster paths are measured against: convert both texts whole, fold,
  // compare bytes, and reduce the result to -1, 0 or 1.
  auto reference = [](const std::wstring& a, const std::wstring& b) {
    std::string x = WideToAnsi(a), y = WideToAnsi(b);
    // Folding works on the converted bytes, not on the letters. In IBM037 'A' is 0xC1 and 'a' is
    // 0x81, both outside the folded range, so the two stay different there.
    for (std::string* s : {&x, &y})
      for (char& c : *s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const int c = x.compare(y);  // char_traits<char> orders bytes unsigned
    return c < 0 ? -1 : c > 0;
  };
  // '_' and '[' lie between 'Z' and 'a' in ASCII, so folding to upper case instead of lower would
  // move them past the letters. The texts with a NUL inside need an explicit length, since a bare
  // literal would end at it.
  const std::vector<std::wstring> texts = {
      L"", L"a", L"A", L"abc", L"ABD", L"ab", L"abc\x00e9", L"abc\x00c9", L"\x00e9", L"z",
      L"Zeta", L"_under", L"[bracket", L"1", L"10", std::wstring(L"ab\0zz", 5),
      std::wstring(L"ab\0", 3), std::wstring(L"\0b", 2), L"\x4e2d\x6587", L"a\x4e2d", L"~"};
  const std::string saved = platform::SystemCodePage();
  for (const char* cp : {"UTF-8", "CP1252", "IBM037"}) {
    ASSERT_TRUE(platform::SetSystemCodePage(cp));
    SCOPED_TRACE(cp);
    // IBM037 is the page here that gives ASCII characters other byte values, so comparing without
    // conversion must be off for it.
    EXPECT_EQ(platform::SystemCodePageKeepsAscii(), std::string(cp) != "IBM037");
    // Each pair is taken in both orders, and each text with itself, so a result that is not
    // symmetric shows up.
    for (const auto& a : texts)
      for (const auto& b : texts) {
        const int want = reference(a, b);
        const int got = CompareUtf8(a, b);
        EXPECT_EQ(got < 0 ? -1 : got > 0, want) << testing::PrintToString(a) << " "
                                                << testing::PrintToString(b);
        // The keys must give exactly -1, 0 or 1, while for CompareUtf8 above only the sign counts.
        EXPECT_EQ(CompareSortKeys(NoCaseSortKey(a), NoCaseSortKey(b)), want)
            << testing::PrintToString(a) << " " << testing::PrintToString(b);
      }
  }
  platform::SetSystemCodePage(saved);
}

// An empty path is accepted; any other must start at a drive root or a share. System folder names
// match in any case but only as a whole component, so "windowsmail" passes. The share row shows
// that ".." is refused even where no system folder is named.
TEST(UtilStrings, StoreFolderPaths) {
  struct Case {
    const wchar_t* path;
    bool ok;
  } cases[] = {
      {L"", true},
      {L"mail", false},
      {L"C:", false},
      {L"C:\\", true},
      {L"D:\\mail\\store", true},
      {L"C:\\winnt", false},
      {L"c:\\WINNT\\x", false},
      {L"C:\\Users\\bob", false},
      {L"C:\\Windows", false},
      {L"C:\\windowsmail", true},
      {L"D:\\data\\..\\windows\\x", false},
      {L"C:\\Documents and Settings\\x", false},
      {L"\\\\server\\share", true},
      {L"\\\\server\\share\\..\\x", false},
  };
  for (const auto& c : cases) {
    // True means the path is acceptable, despite the name: a relative path or one with ".." gives
    // false just as a system folder does.
    EXPECT_EQ(IsSystemFolderPath(c.path), c.ok)
        << std::string(c.path, c.path + std::wcslen(c.path));
    EXPECT_EQ(IsValidStorePath(c.path), c.ok ? 1 : 0);
  }
}

// The one reader of the records, the sheets and the mail database.
TEST(UtilDecimal, ReadLikeStrtolAndClampedAtTheLimits) {
  // The limits are held in 64 bits so that one table serves both widths.
  const int64_t i32max = std::numeric_limits<int32_t>::max(),
                i32min = std::numeric_limits<int32_t>::min();
  const int64_t i64max = std::numeric_limits<int64_t>::max(),
                i64min = std::numeric_limits<int64_t>::min();
  // Leading white space and one sign are skipped, then digits are read up to the first other
  // character. Without a digit directly after the sign the value is 0, so " - 5" is not -5, and
  // callers cannot tell bad text from a real zero.
  const struct {
    const char* text;
    int bits;
    int64_t value;
  } cases[] = {
      {"42", 32, 42},
      {"  42", 32, 42},
      {"\t-17x", 32, -17},
      {"+8", 32, 8},
      {"", 32, 0},
      {"abc", 32, 0},
      {"-", 32, 0},
      {" - 5", 32, 0},
      {"2147483647", 32, i32max},
      {"2147483648", 32, i32max},
      {"-2147483648", 32, i32min},
      {"-2147483649", 32, i32min},
      {"99999999999999999999999", 32, i32max},
      {"9223372036854775807", 64, i64max},
      {"9223372036854775808", 64, i64max},
      {"-9223372036854775808", 64, i64min},
      {"-99999999999999999999999", 64, i64min},
      {"1700000000", 64, 1700000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.bits == 32 ? ReadDecimal32(c.text) : ReadDecimal64(c.text), c.value) << c.text;
  // narrower ranges, as the quarantine's readers ask: a single digit beyond a near limit too
  EXPECT_EQ(ReadDecimal("-5", 0, 100), 0);
  EXPECT_EQ(ReadDecimal("-15", 0, 100), 0);
  EXPECT_EQ(ReadDecimal("-5", -1, 1000), -1);
  // The very first digit already exceeds the limit of 3, so a clamp that acts only when a further
  // digit is added would miss it.
  EXPECT_EQ(ReadDecimal("7", -1, 3), 3);
  EXPECT_EQ(ReadDecimal("1001", -1, 1000), 1000);
  EXPECT_EQ(ReadDecimal("24", -1, 1000), 24);
}

TEST(UtilRegistry, ReadFallsBackToTheMachineHive) {
  fs::path dir = fs::temp_directory_path() / ("util-reg-" + std::to_string(::getpid()));
  fs::create_directories(dir / "u");
  fs::create_directories(dir / "m");
  // Both hives are pointed at folders of this test before the first registry call, so no real
  // settings are read or changed.
  setenv("VELMORA_REGISTRY_USER_DIR", (dir / "u").c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir / "m").c_str(), 1);
  const std::wstring key = L"SOFTWARE\\Sorrel Velmora\\Admin";
  WriteRegString(key, L"Lang", L"english");
  EXPECT_EQ(ReadRegString(key, L"Lang"), L"") << "no key, nothing written";
  // Writing a value does not create its key, so the key must exist before the next write can take
  // effect.
  CreateRegKey(key);
  // An empty user value counts as absent, so it cannot be used to hide the machine's value.
  WriteRegString(key, L"Lang", L"");
  platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Sorrel Velmora\\Admin", "Lang",
                           "german");
  EXPECT_EQ(ReadRegString(key, L"Lang"), L"german") << "an empty user value falls back";
  // The literal is split because the 'a' after the escape is itself a hex digit and would be read
  // as part of the character code.
  WriteRegString(key, L"Lang",
                 L"fran\x00e7"
                 L"ais");
  EXPECT_EQ(ReadRegString(key, L"Lang"),
            L"fran\x00e7"
            L"ais");
  EXPECT_EQ(ReadRegString(key, L"Missing"), L"");
  unsetenv("VELMORA_REGISTRY_USER_DIR");
  unsetenv("VELMORA_REGISTRY_MACHINE_DIR");
  fs::remove_all(dir);
}

TEST(UtilValidators, DomainsAndHosts) {
  // The limit for one label lies between these two: 65 characters pass, 66 do not.
  std::wstring l65(65, L'a'), l66(66, L'a');
  struct Case {
    std::wstring text;
    // refuseDot concerns only a dot at the very end: "a.b." is the one text here whose answer
    // changes with it. At least one inner dot is required.
    bool refuseDot, ok;
  } cases[] = {
      {L"mail.example.com", true, true},
      {L"example", true, false},
      {L"a..b", true, false},
      {L".a.b", true, false},
      {L"a.b.", true, false},
      {L"a.b.", false, true},
      {l65 + L".com", true, true},
      {l66 + L".com", true, false},
      {L"a_b.com", true, false},
      {L"x-1.y-2", true, true},
      {L"", true, false},
      {L"a.b\x00e9", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidDomainName(c.text, c.refuseDot), c.ok) << c.text.size();
    EXPECT_EQ(IsValidHostName(c.text, c.refuseDot), c.ok);
  }
  EXPECT_FALSE(IsValidDomainName(static_cast<const wchar_t*>(nullptr), true));
  // Empty entries are skipped, but at least one name must remain, so ";;" fails. Entries are not
  // trimmed: the space before "b.org" makes that list invalid.
  EXPECT_TRUE(IsValidDomainList(L"a.com;;b.org;"));
  EXPECT_FALSE(IsValidDomainList(L""));
  EXPECT_FALSE(IsValidDomainList(L";;"));
  EXPECT_FALSE(IsValidDomainList(L"a.com; b.org"));
}

TEST(UtilValidators, IpAddresses) {
  struct Case {
    const wchar_t* text;
    // Strict asks for one complete address. Otherwise a prefix length, a shortened address such as
    // "10.0" or a trailing space is accepted too, but five parts or no digits at all are still
    // refused.
    bool strict, ok;
  } cases[] = {
      {L"192.168.1.255", true, true},
      {L"192.168.1.256", true, false},
      {L"300.1.1.1", true, false},
      {L"1.2.3", true, false},
      {L"fe80::1:abcd", true, true},
      {L"fe80::12345", true, false},
      {L"10.0.0.0/8", true, false},
      {L"10.0.0.0/8", false, true},
      {L"10.0", false, true},
      {L"1:2", true, false},
      {L"::", true, true},
      {L"1.2.3.4.5", false, false},
      {L"abc", false, false},
      {L"", false, false},
      {L"1.2.3.999999999999", true, false},
      {L"..", false, false},
      {L"1.2.3.4 ", true, false},
      {L"1.2.3.4 ", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidIpAddress(c.text, c.strict), c.ok)
        << std::string(c.text, c.text + std::wcslen(c.text)) << " strict " << c.strict;
  EXPECT_TRUE(IsValidIpList(L"10.0.0.0/8;192.168.0.0/16", false));
  EXPECT_FALSE(IsValidIpList(L"", false));
  // Unlike the domain and mail lists, a list of separators alone is accepted here, while the empty
  // text is not.
  EXPECT_TRUE(IsValidIpList(L";;", false));
  // One bad entry refuses the whole list, and a part above 255 is bad even without strict.
  EXPECT_FALSE(IsValidIpList(L"1.2.3.4;300.1.1.1", false));
  EXPECT_TRUE(IsValidIpList(L"192.168.*", false));
}

TEST(UtilValidators, MailAndAccounts) {
  // The part before the '@' may have 99 characters. The domain has the same limit, tested with two
  // labels because a single one may not exceed 65: 60 + 1 + 34 + 4 = 99.
  std::wstring local99(99, L'a'), local100(100, L'a');
  struct Case {
    std::wstring text;
    bool ok;
  } cases[] = {
      {L"john.doe@example.com", true},
      {L".john@example.com", false},
      {L"john.@example.com", false},
      {L"john@example", false},
      {L"john@a@example.com", false},
      {L"a+b@example.com", true},
      {L"john@example.com.", false},
      {L"@example.com", false},
      {L"john", false},
      {local99 + L"@x.com", true},
      {local100 + L"@x.com", false},
      {L"a@" + std::wstring(60, L'b') + L"." + std::wstring(34, L'c') + L".com", true},   // 99
      {L"a@" + std::wstring(60, L'b') + L"." + std::wstring(35, L'c') + L".com", false},  // 100
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidMailAddress(c.text), c.ok) << c.text.size();
  EXPECT_TRUE(IsValidMailList(L"a@x.com;;b@y.org"));
  EXPECT_FALSE(IsValidMailList(L";"));
  EXPECT_FALSE(IsValidMailList(L"a@x.com;bad"));
  EXPECT_TRUE(IsValidMailLocalPart(L"a$b%c&d"));
  EXPECT_FALSE(IsValidMailLocalPart(L""));
  // 1 stands for an empty name, 2 for one that is refused for its form, 0 for a good one.
  EXPECT_EQ(CheckAccountName(L""), 1);
  EXPECT_EQ(CheckAccountName(L"john-"), 2);
  EXPECT_EQ(CheckAccountName(L"john"), 0);
  EXPECT_TRUE(IsValidAccountChars(L"a#b$c@d_e"));
  EXPECT_FALSE(IsValidAccountChars(L""));
  EXPECT_FALSE(IsValidAccountChars(L"a b"));
  // The character checks disagree on empty text: the account check refuses it, the host and
  // printable checks accept it. A caller that needs a value must test for that itself.
  EXPECT_TRUE(IsValidHostChars(L""));
  EXPECT_FALSE(IsValidHostChars(L"a:b"));
  EXPECT_TRUE(HasAngleBracket(L"a>b"));
  EXPECT_FALSE(HasAngleBracket(L""));
  EXPECT_TRUE(IsPrintableAscii(L""));
  EXPECT_FALSE(IsPrintableAscii(L"tab\there"));
  EXPECT_FALSE(IsPrintableAscii(L"\x00e9"));
}

// Ports run from 2 to 65535. Leading zeros do not count, so 24 digits worth 25 pass, while
// 42949672961, which no longer fits 32 bits, must be refused and not wrapped.
TEST(UtilValidators, Ports) {
  struct Case {
    const wchar_t* text;
    bool ok;
  } cases[] = {{L"1", false},
               {L"2", true},
               {L"65535", true},
               {L"65536", false},
               {L"", false},
               {L"00080", true},
               {L"42949672961", false},
               {L"0", false},
               {L"8a", false},
               {L"000000000000000000000025", true}};
  for (const auto& c : cases)
    EXPECT_EQ(IsValidPortNumber(c.text), c.ok) << std::string(c.text, c.text + std::wcslen(c.text));
}

TEST(UtilPasswords, Classes) {
  EXPECT_EQ(ClassifyPasswordChars(L""), 0);
  // The result is a set of bits, one for each class found, whatever the order or number of
  // characters.
  EXPECT_EQ(ClassifyPasswordChars(L"a1A!"), kPwdLower | kPwdDigit | kPwdUpper | kPwdSymbol);
  EXPECT_EQ(ClassifyPasswordChars(L" "), kPwdOther);
  EXPECT_EQ(ClassifyPasswordChars(L"\x00e9"), kPwdOther);
  EXPECT_EQ(ClassifyPasswordChars(std::wstring(L"`~!@#$%^&*()-_+=\\|[]{};:'\",<.>/?")), kPwdSymbol);
  // The narrow form looks at bytes: both bytes of this letter fall into the same class.
  EXPECT_EQ(ClassifyPasswordChars(std::string("\xc3\xa9")), kPwdOther);
}

// Small levels are steps: "abc123" passes at 0 but gets 4 at level 1. With 0x100 set, the low bits
// choose single tests instead, 0x01 being the length, and 0x100 alone tests nothing. A space is no
// symbol, so "Abc123 xyz" gets 5 at level 2.
TEST(UtilPasswords, Policy) {
  struct Case {
    const wchar_t* password;
    int level;
    unsigned minLength;
    int code;
    bool strong;
  } cases[] = {
      {L"", 3, 0, 0, false},
      {L"abcdefgh", 0, 8, 3, false},
      {L"abcd1234", 0, 8, 0, false},
      {L"abcdefg1234567", 0, 8, 0, true},
      {L"abc123", 1, 6, 4, false},
      {L"abc123", 0, 6, 0, false},
      {L"Abc123 xyz", 2, 6, 5, false},
      {L"Abc12!", 2, 6, 0, false},
      {L"Abc12! xyz", 2, 4, 0, true},
      {L"Abc12 ", 0x100 | 0x01, 4, 0, false},
      {L"abc", 0x100 | 0x01, 4, 1, false},
      {L"ab", 0, 8, 1, false},  // length is tested before the digit
      {L"Ab1!", 7, 4, 0, false},
      {L"Zz9 longer", 0x100, 0, 0, true},
  };
  for (const auto& c : cases) {
    // Starts as true so that an expected false must have been written by the call.
    bool strong = true;
    EXPECT_EQ(CheckPasswordStrength(c.password, c.level, c.minLength, L"", L"", {}, strong), c.code)
        << std::string(c.password, c.password + std::wcslen(c.password)) << " level " << c.level;
    // The strong flag is compared only for accepted passwords; the table makes no promise about it
    // after an error.
    if (c.code == 0) {
      EXPECT_EQ(strong, c.strong) << c.level;
    }
  }
}

TEST(UtilPasswords, NamesAndWeakList) {
  bool strong = false;
  EXPECT_EQ(CheckPasswordStrength(L"xjohnx", 0x100 | 0x40, 0, L"john", L"", {}, strong), 7);
  // The name is looked for anywhere in the password but in exact case. The empty domain is not
  // taken as contained in every password, or this would be 7 as well.
  EXPECT_EQ(CheckPasswordStrength(L"xJOHNx", 0x100 | 0x40, 0, L"john", L"", {}, strong), 0);
  EXPECT_EQ(
      CheckPasswordStrength(L"at-example.com1", 0x100 | 0x40, 0, L"", L"example.com", {}, strong),
      7);
  std::vector<std::wstring> weak{L"Passw0rd1", L"qwerty123"};
  // The copy shows that checking leaves the caller's list as it was, order included.
  const std::vector<std::wstring> before = weak;
  EXPECT_EQ(CheckPasswordStrength(L"qwerty123", 0, 6, L"", L"", weak, strong), 8);
  EXPECT_EQ(CheckPasswordStrength(L"QWERTY123", 0x100 | 0x80, 6, L"", L"", weak, strong), 0);
  // The same password passes with an empty list, so the 8 above came from the list and not from
  // another rule.
  EXPECT_EQ(CheckPasswordStrength(L"qwerty123", 0, 6, L"", L"", {}, strong), 0);
  EXPECT_EQ(weak, before);
}

TEST(UtilPasswords, WizardFormReadsTheWeakFile) {
  fs::path dir = fs::temp_directory_path() / ("util-weak-" + std::to_string(::getpid()));
  fs::create_directories(dir / "data");
  {
    // Binary mode keeps the line ends as written. The lines cover spaces at both ends, a blank
    // line and a last line without a break.
    std::ofstream f(dir / "data" / "weakpassword.txt", std::ios::binary);
    f << "  letmein1 \r\nabc12345\r\n\r\nTrailing9  ";
  }
  EXPECT_TRUE(IsWeakPassword("letmein1", dir.string()));
  EXPECT_TRUE(IsWeakPassword("Trailing9", dir.string()));
  EXPECT_FALSE(IsWeakPassword("LETMEIN1", dir.string()));
  // A folder without the file makes no password weak; it is not an error.
  EXPECT_FALSE(IsWeakPassword("letmein1", (dir / "none").string()));
  // The form used below takes no list and reads the file from this folder, so the folder must be
  // set first.
  SetWeakPasswordProgramFolder(dir.string());
  EXPECT_EQ(CheckPasswordStrength(std::string("abc12345"), 0, 6, "", ""), 8);
  // Only a whole match counts: a listed password with one more character is accepted.
  EXPECT_EQ(CheckPasswordStrength(std::string("abc123456"), 0, 6, "", ""), 0);
  EXPECT_EQ(CheckPasswordStrength(std::string("abc"), 0x100 | 0x01, 4, "", ""), 1);
  // Length counts bytes in the wizard's form.
  EXPECT_EQ(CheckPasswordStrength(std::string("\xc3\xa9\xc3\xa9"), 0x100 | 0x01, 4, "", ""), 0);
  EXPECT_EQ(CheckPasswordStrength(std::string("xadminx1"), 0, 6, "admin", ""), 7);
  // The folder setting outlives this test, so it is cleared before the folder is removed.
  SetWeakPasswordProgramFolder("");
  fs::remove_all(dir);
}

}  // namespace
