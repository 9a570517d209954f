// The field table of a page on a small record of its own: each conversion and flag, from the
// record into the page values and back, without any window.
#include <gtest/gtest.h>

#include "admin/domains/DomainIds.h"
#include "admin/shell/PageModel.h"

namespace {

struct Rec {
  std::wstring name;
  std::uint32_t count = 0, flag = 0, off = 0, bits = 0, pick = 0;
  std::uint64_t big = 0;
  std::uint32_t small = 0;
};
using T = PageTable<Rec>;
const SizeUnits kUnits{{{kStrUnitGb, 20, 4}, {kStrUnitMb, 10, 7}, {kStrUnitKb, 0, 10}}, 1};

std::vector<PageField<Rec>> Fields() {
  auto cut = Field::Text(1, &Rec::name, 5, kFieldCut);
  auto clamp = Field::Number(2, &Rec::count, 3, L"7", kFieldClamp);
  clamp.clamp = {1, 30, 999};
  return {cut, clamp, Field::Check(3, &Rec::flag), Field::Check(4, &Rec::off, kFieldInverted),
          Field::Bit(5, &Rec::bits, 0x4), Field::Radio({6, 7, 8}, &Rec::pick, 2),
          Field::Size(9, &Rec::big, 10, kUnits, L"0", 1), Field::Size(11, &Rec::small, 12, kUnits, L"0", 1)};
}

TEST(PageModel, DefaultsAndEachConversionBothWays) {
  const auto fs = Fields();
  PageValues v;
  T::Defaults(fs, v);
  EXPECT_EQ(v.text[2], L"7");
  EXPECT_EQ(v.index[6], 2);
  EXPECT_EQ(v.index[10], 1);

  Rec in;
  in.name = L"abcdefgh";
  in.count = 0;
  in.flag = 5;
  in.off = 2;
  in.bits = 0x13;
  in.pick = 1;
  in.big = 3ull << 20;
  in.small = 0;
  T::Fill(fs, in, v);
  EXPECT_EQ(v.text[1], L"abcdefgh") << "a stored text is shown whole";
  EXPECT_EQ(v.index[3], 1) << "any nonzero ticks";
  EXPECT_EQ(v.index[4], 1) << "inverted: anything but 1 ticks";
  EXPECT_EQ(v.index[5], 0);
  EXPECT_EQ(v.text[9], L"3");
  EXPECT_EQ(v.index[10], 0);
  EXPECT_EQ(v.index[12], 1) << "0 shows in the zero unit";

  Rec out = in;
  v.index[5] = 1;
  T::Read(fs, v, out);
  EXPECT_EQ(out.name, L"abcde") << "cut at its length";
  EXPECT_EQ(out.count, 30u) << "below the range: the replacement";
  EXPECT_EQ(out.flag, 1u);
  EXPECT_EQ(out.off, 0u);
  EXPECT_EQ(out.bits, 0x17u) << "the other bits stay";
  EXPECT_EQ(out.pick, 1u);
  EXPECT_EQ(out.big, 3ull << 20);

  struct Case { std::wstring typed; int unit; std::uint64_t big; std::uint32_t small; };
  for (const Case& c : {Case{L"4095", 0, 4095ull << 20, 4095u << 20},
                        Case{L"4096", 0, 4096ull << 20, 0xFFFFFFFFu},
                        Case{L"99999999999999999999999", 2, ~0ull, 0xFFFFFFFFu},
                        Case{L"", 1, 0, 0}, Case{L"12x", 1, 12 << 10, 12 << 10}}) {
    v.text[9] = v.text[11] = c.typed;
    v.index[10] = v.index[12] = c.unit;
    T::Read(fs, v, out);
    EXPECT_EQ(out.big, c.big) << c.typed;
    EXPECT_EQ(out.small, c.small) << c.typed << ": never wrapped";
  }
  v.text[2] = L"5000";
  T::Read(fs, v, out);
  EXPECT_EQ(out.count, 999u) << "above the range: the bound";
}

TEST(PageModel, TypedNumbersAndUnits) {
  std::uint64_t n = 0;
  EXPECT_TRUE(ParseTypedNumber(L"18446744073709551615", n));
  EXPECT_EQ(n, ~0ull);
  EXPECT_FALSE(ParseTypedNumber(L"18446744073709551616", n)) << "one more does not fit";
  EXPECT_TRUE(ParseTypedNumber(L"", n));
  EXPECT_EQ(n, 0u);
  std::wstring text;
  int unit = -1;
  for (auto [value, t, u] : {std::tuple{0ull, L"0", 1}, std::tuple{1ull << 20, L"1", 0},
                             std::tuple{1025ull, L"1025", 2}, std::tuple{5ull << 10, L"5", 1}}) {
    SplitSize(value, kUnits, text, unit);
    EXPECT_EQ(text, t) << value;
    EXPECT_EQ(unit, u) << value;
  }
}

}  // namespace
