// The boundary helpers that no method shows on its own.
#include <gtest/gtest.h>

#include "commaildb/Boundary.h"

namespace {

TEST(CorvielBoundary, CutsNeverSplitACharacter) {
  struct Case {
    std::string text;
    size_t width;
    std::string cut;
  };
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"ab\xc3\xa9", 3, "ab"},  // 2-byte character across the end
      {"ab\xc3\xa9", 4, "ab\xc3\xa9"},
      {"a\xe4\xb8\xad\xe6\x96\x87", 5, "a\xe4\xb8\xad"},  // 3-byte characters
      {"\xf0\x9f\x98\x80x", 3, ""},                       // 4-byte character
      {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(corviel::CutUtf8(c.text, c.width), c.cut) << c.text << " " << c.width;
}

TEST(CorvielBoundary, NullAndEmptyBstrsAreEmptyTexts) {
  EXPECT_EQ(corviel::Utf8Arg(nullptr), "");
  EXPECT_EQ(corviel::AnsiArg(nullptr), "");
  BSTR empty = SysAllocStringLen(nullptr, 0);
  EXPECT_EQ(corviel::NameArg(empty), "");
  SysFreeString(empty);
  BSTR mixed = BstrFromUtf8("MiXed.Org");
  EXPECT_EQ(corviel::NameArg(mixed), "mixed.org");
  SysFreeString(mixed);
}

TEST(CorvielBoundary, NameChecksSeeTheWholeText) {
  struct Case {
    std::string text;
    bool name, domain;
  };
  const Case cases[] = {
      {"bob", true, false},
      {"example.org", true, true},
      {std::string("bob\0x", 5), false, false},
      {std::string("example.org\0;x", 15), false, false},
      {std::string(64, 'a'), true, false},
      {std::string(65, 'a'), false, false},
      {std::string(63, 'a') + "." + std::string(64, 'b'), false, true},  // 128 characters
      {std::string(63, 'a') + "." + std::string(65, 'b'), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(corviel::IsValidName(c.text), c.name) << c.text.size();
    EXPECT_EQ(corviel::IsValidDomain(c.text), c.domain) << c.text.size();
  }
  EXPECT_TRUE(corviel::IsValidOptionalDomain(""));
}

}  // namespace
