// The field table of a page on a small record of its own: each conversion and flag, from the
// record into the page values and back, without any window.
#include <gtest/gtest.h>

#include "admin/domains/DomainIds.h"
#include "admin/shell/PageModel.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/TextConv.h"
#include "shared/util/Base64.h"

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
  return {cut,
          clamp,
          Field::Check(3, &Rec::flag),
          Field::Check(4, &Rec::off, kFieldInverted),
          Field::Bit(5, &Rec::bits, 0x4),
          Field::Radio({6, 7, 8}, &Rec::pick, 2),
          Field::Size(9, &Rec::big, 10, kUnits, L"0", 1),
          Field::Size(11, &Rec::small, 12, kUnits, L"0", 1)};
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

  struct Case {
    std::wstring typed;
    int unit;
    std::uint64_t big;
    std::uint32_t small;
  };
  for (const Case& c :
       {Case{L"4095", 0, 4095ull << 20, 4095u << 20}, Case{L"4096", 0, 4096ull << 20, 0xFFFFFFFFu},
        Case{L"99999999999999999999999", 2, ~0ull, 0xFFFFFFFFu}, Case{L"", 1, 0, 0},
        Case{L"12x", 1, 12 << 10, 12 << 10}}) {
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

// A compound element over a small object of its own: every part kind read and written, keys
// taken from another part, the kept tail, and the enciphered sub-field codings.
struct Compound {
  int kind = 0, on = 0, number = 0;
  std::wstring user, secret, tail;
  SealedPassword password;
  bool hasTail = false;
};
using E = ElementTable<Compound>;
const E::Parts kCompound = {
    Part::Keyword(0, &Compound::kind, {L"one", L"two"}, true),
    Part::Switch(1, &Compound::on),
    Part::Number(2, &Compound::number, 9),
    Part::Text(3, &Compound::user),
    Part::Sealed(4, &Compound::password, 3, SubCoding::Base64Value),
    Part::Secret(5, &Compound::secret, 3),
    Part::Tail(6, &Compound::tail, &Compound::hasTail),
};

TEST(PageModel, CompoundPartsBothWays) {
  const std::string key = "u\xc3\xa9";
  const std::wstring sealed = Utf8ToWide(EncodeAesField(key, EncodeBase64Value(std::string("pw"))));
  const std::wstring secret = Utf8ToWide(EncodeAesField(key, "s"));
  const std::wstring in = L"TWO||1||7||u\u00e9||" + sealed + L"||" + secret + L"||T";
  Compound c;
  E::Read(kCompound, SplitParts(in), c);
  EXPECT_EQ(c.kind, 1) << "keywords read without regard to case";
  EXPECT_EQ(c.on, 1);
  EXPECT_EQ(c.number, 7);
  EXPECT_EQ(c.password.plain, L"pw");
  EXPECT_EQ(c.secret, L"s");
  EXPECT_TRUE(c.hasTail);
  EXPECT_EQ(JoinParts(E::Write(kCompound, c, 7)),
            L"two||1||7||u\u00e9||" + sealed + L"||" + secret + L"||T");
  // a new key seals the password again; a number out of range is written as 0; fewer parts
  c.user = L"v";
  c.password.shown.clear();
  c.number = 12;
  auto p = E::Write(kCompound, c, 6);
  ASSERT_EQ(p.size(), 6u) << "the tail is the page's to leave out";
  EXPECT_EQ(p[2], L"0");
  EXPECT_EQ(OpenSubField(p[4], "v", SubCoding::Base64Value), L"pw");
  EXPECT_EQ(DecodeAesField("v", WideToUtf8(p[4])), EncodeBase64Value(std::string("pw")));
  EXPECT_EQ(OpenSubField(p[5], "v", SubCoding::Plain), L"s");
  // a fix sees the plain parts before they are enciphered, and keys follow it
  p = E::Write(kCompound, c, 6, [](std::vector<std::wstring>& parts) { parts[3] = L"w"; });
  EXPECT_EQ(OpenSubField(p[5], "w", SubCoding::Plain), L"s");
  // short values fill what they hold; an unknown keyword keeps the member; no tail, none kept
  Compound d;
  d.kind = 1;
  E::Read(kCompound, SplitParts(L"three||0"), d);
  EXPECT_EQ(d.kind, 1);
  EXPECT_FALSE(d.hasTail);
  EXPECT_EQ(SplitParts(L"a||||b").size(), 3u) << "empty parts kept";
  EXPECT_EQ(SealSubField(L"", "k", SubCoding::Base64), L"");
  EXPECT_EQ(OpenSubField(L"plain", "k", SubCoding::Plain), L"plain") << "not enciphered: as it is";
}

}  // namespace
