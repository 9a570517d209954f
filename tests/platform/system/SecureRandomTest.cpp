/*
 * Checks the random helpers on real random data, with samples large enough that a correct
 * generator practically never fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/system/SecureRandom.h"

namespace {

TEST(PlatformSystem, RandomBytesDiffer) {
  std::array<unsigned char, 32> a{}, b{};
  ASSERT_TRUE(platform::SecureRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(platform::SecureRandomBytes(b.data(), b.size()));
  // Two equal draws of 32 bytes have a chance of 1 in 2^256.
  EXPECT_NE(a, b);
  // Asking for nothing succeeds, even without a buffer.
  EXPECT_TRUE(platform::SecureRandomBytes(nullptr, 0));
}

TEST(PlatformSystem, DrawsCoverTheWholeRangeAndStayInIt) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    std::uint32_t v = platform::SecureRandomBelow(10);
    ASSERT_LT(v, 10u);
    seen.insert(v);
  }
  // Missing one of ten values in 2000 draws has a chance of about 10^-90.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(platform::SecureRandomBelow(1), 0u);
  const std::string abc = "abc";  // 3 does not divide 256: the rejection path
  std::string s = platform::SecureRandomString(abc, 300);
  ASSERT_EQ(s.size(), 300u);
  EXPECT_EQ(s.find_first_not_of(abc), std::string::npos);
  for (char c : abc) EXPECT_NE(s.find(c), std::string::npos);
  EXPECT_TRUE(platform::SecureRandomString("", 5).empty());
}

}  // namespace
