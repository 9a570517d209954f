/*
 * Checks the MD5, SHA-1, SHA-256 and SM3 hex digests and the MD5-based "$1$" password format.
 * Fixed vectors pin down the basic results, and the openssl command computes the expected values
 * for the other inputs and for the password hashes. Both the string forms and the forms that write
 * into a caller's buffer are covered, including null arguments. Password checking rests on one
 * property tested here: hashing again with the stored value as salt gives the stored value back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "shared/codec/Digest.h"
#include "tests/codec/OpenSslTool.h"

namespace {

TEST(CodecDigest, PublishedVectors) {
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sm3Hex("abc"), "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0");
  std::string sm3b;
  // Builds 64 bytes, one full SM3 block, so the padding has to go into a second block.
  for (int i = 0; i < 16; ++i) sm3b += "abcd";
  EXPECT_EQ(Sm3Hex(sm3b), "debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732");
}

TEST(CodecDigest, EqualsTheOpensslCommand) {
  std::string bin("a\0b\xff\x80", 5);
  // A 64-byte block must also hold one marker byte and an 8-byte length, so 55 is the longest
  // input that fits in one block and 56 needs a second.
  const std::string inputs[] = {"",
                                "abc",
                                "message digest",
                                std::string(55, 'x'),
                                std::string(56, 'x'),
                                std::string(64, 'y'),
                                std::string(65, 'y'),
                                "\xc3\xa9t\xc3\xa9",
                                bin,
                                std::string(10000, 'q')};
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in.size());
    EXPECT_EQ(Md5Hex(in), openssl_tool::Digest("md5", in));
    EXPECT_EQ(Sha1Hex(in), openssl_tool::Digest("sha1", in));
    EXPECT_EQ(Sha256Hex(in), openssl_tool::Digest("sha256", in));
    EXPECT_EQ(Sm3Hex(in), openssl_tool::Digest("sm3", in));
  }
}

TEST(CodecDigest, BufferFormTakesTheLengthOrRunsToTheNul) {
  // Room for the longest digest, 64 hex digits, and the closing NUL.
  char out[65];
  // The length of 3 cuts "abcdef" to "abc". A length of 0, as in the next call, means up to the
  // NUL.
  Md5Hex("abcdef", 3, out);
  EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
  Md5Hex("abc", 0, out);
  EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
  Sha1Hex("", 0, out);
  EXPECT_STREQ(out, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  Sha256Hex("abc", 0, out);
  EXPECT_EQ(std::strlen(out), 64u);
  EXPECT_EQ(Sm3Hex("abc", 0, out), 64);
  EXPECT_STREQ(out, "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0");
  // A null input must leave the buffer alone, not even writing an empty string.
  std::strcpy(out, "untouched");
  Md5Hex(nullptr, 3, out);
  EXPECT_STREQ(out, "untouched");
  Md5Hex("abc", 0, nullptr);  // no buffer: nothing happens
  EXPECT_EQ(Sm3Hex(nullptr, 0, out), 0);
}

TEST(CodecCrypt, EqualsOpensslPasswd1) {
  // Password lengths 16 and 17 lie around the size of an MD5 digest, and 70 exceeds its 64-byte
  // block.
  struct Case {
    std::string password, salt;
  } cases[] = {
      {"password", "saltsalt"},
      {"", "ab"},
      {"x", "s"},
      {std::string(16, 'p'), "12345678"},
      {std::string(17, 'p'), "./Az09"},
      {std::string(70, 'L'), "zZ"},
      {"p\xc3\xa4ss w\xc3\xb6rd!", "Qw3rTy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password + " / " + c.salt);
    const std::string expected = openssl_tool::Passwd1(c.password, c.salt);
    ASSERT_EQ(expected.substr(0, 3), "$1$");
    EXPECT_EQ(Md5Crypt(c.password, c.salt), expected);
    // The longest value has 34 characters: "$1$", 8 of salt, "$" and 22 of hash. One more is for
    // the NUL.
    char out[35];
    Md5Crypt(c.password.c_str(), c.salt.c_str(), out);
    EXPECT_EQ(std::string(out), expected);
  }
  // Only 8 bytes of the salt count, as for openssl.
  EXPECT_EQ(Md5Crypt("pw", "123456789abc"), openssl_tool::Passwd1("pw", "12345678"));
  EXPECT_EQ(Md5Crypt("pw", "123456789abc").size(), 34u);
}

TEST(CodecCrypt, SaltComesFromTheExistingValue) {
  struct Case {
    const char* existing;
    const char* saltPart;
  } cases[] = {
      {"$1$abc$whatever", "$1$abc$"},
      {"$1$abcdefghijk$rest", "$1$abcdefgh$"},  // at most 8
      {"$1$abcdefgh", "$1$abcdefgh$"},          // no closing "$"
      {"plainsalt", "$1$plainsal$"},            // not a crypt value: a salt still
      {"ab$cd", "$1$ab$"},
  };
  for (const auto& c : cases) {
    std::string v = MakeCryptPassword("secret", c.existing);
    EXPECT_EQ(v.substr(0, std::strlen(c.saltPart)), c.saltPart) << c.existing;
    // The hash part is 22 characters whatever the salt's length.
    EXPECT_EQ(v.size(), std::strlen(c.saltPart) + 22) << c.existing;
  }
  // Verifying a password is re-making it with the stored value.
  const std::string stored = openssl_tool::Passwd1("secret", "Xy7.q/Z1");
  EXPECT_EQ(MakeCryptPassword("secret", stored), stored);
  EXPECT_NE(MakeCryptPassword("Secret", stored), stored);
  char out[35];
  // The buffer form returns the caller's own pointer.
  EXPECT_EQ(MakeCryptPassword("secret", stored.c_str(), out), out);
  EXPECT_EQ(std::string(out), stored);
}

TEST(CodecCrypt, NewSaltsAreRandomEightCryptCharacters) {
  const std::string alphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::set<std::string> salts;
  for (int i = 0; i < 20; ++i) {
    char out[35];
    // Alternates between null and empty text; both ask for a new salt.
    MakeCryptPassword("pw", i % 2 ? nullptr : "", out);
    std::string v = out;
    ASSERT_EQ(v.size(), 34u);
    ASSERT_EQ(v.substr(0, 3), "$1$");
    // Three characters of "$1$" and eight of salt put the closing "$" at index 11.
    ASSERT_EQ(v[11], '$');
    std::string salt = v.substr(3, 8);
    EXPECT_EQ(salt.find_first_not_of(alphabet), std::string::npos);
    salts.insert(salt);
    EXPECT_EQ(v, openssl_tool::Passwd1("pw", salt)) << "a new value must verify elsewhere";
  }
  // The set drops duplicates, so 20 entries mean that no salt came twice. With 64 to the power of
  // 8 possible salts, a chance repeat is next to impossible.
  EXPECT_EQ(salts.size(), 20u);
}

}  // namespace
