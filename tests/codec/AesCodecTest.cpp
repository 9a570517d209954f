/*
 * Checks the AES field codec, its Base64 and cipher layers, and the shared settings that supply
 * its default pass phrase and alphabets. The openssl command serves as an independent reference:
 * values enciphered on one side must decipher on the other. Pass phrases become keys by way of a
 * digest written in a custom alphabet, of which the first 16 characters are used both as key and
 * as initialization vector. The settings tests write to the machine hive and then watch the
 * derived keys change, so there the order of writes and reads matters.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <chrono>
#include <thread>

#include "platform/registry/Registry.h"
#include "shared/codec/AesCodec.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "tests/codec/OpenSslTool.h"
#include "tests/platform/sync/ScopedEnvDir.h"

namespace {

// gtest builds a new fixture object for each test, so both registry directories are set up again
// around every test that uses it.
class CodecAes : public ::testing::Test {
 protected:
  ScopedEnvDir machine{"VELMORA_REGISTRY_MACHINE_DIR"};
  ScopedEnvDir user{"VELMORA_REGISTRY_USER_DIR"};
};

// AES-128 takes exactly 16 bytes, so longer text is cut and shorter text is filled with zero
// bytes: "abc" becomes 3 letters and 13 zeros. Of a 32-character MD5 text only the first half
// counts.
std::string Key16(const std::string& keyText) {
  std::string k = keyText.substr(0, 16);
  k.resize(16, '\0');
  return k;
}

// Lengths 15, 16 and 17 lie around the AES block size, where padding changes. The text with a zero
// byte needs its length of 10 spelled out, or the string would end at "nul".
const std::string kValues[] = {"a",
                               std::string(15, 'b'),
                               std::string(16, 'c'),
                               std::string(17, 'd'),
                               "p\xc3\xa4ssw\xc3\xb6rd \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80",
                               std::string("nul\0inside", 10),
                               std::string(100, 'e')};

TEST_F(CodecAes, FieldsDecipherWithTheOpensslCommandAndBack) {
  for (const std::string& pass : {std::string("account@example.com"), std::string()}) {
    // The two field kinds draw their keys from different digests, MD5 for the "{aes}" form and
    // SHA-1 for the key form, so they cannot decipher each other's output.
    const std::string aesKey = Key16(OwnAlphabetMd5(pass));
    const std::string keyFieldKey = Key16(OwnAlphabetSha1(pass));
    for (const std::string& v : kValues) {
      SCOPED_TRACE(v);
      const std::string field = EncodeAesField(pass, v);
      ASSERT_EQ(field.substr(0, 5), "{aes}");
      // Skips the 5 characters of "{aes}". The three checks cover our output read by openssl,
      // openssl's output read by us, and our own round trip.
      EXPECT_EQ(openssl_tool::DecryptBase64(field.substr(5), aesKey), v);
      EXPECT_EQ(DecodeAesField(pass, "{aes}" + openssl_tool::EncryptBase64(v, aesKey)), v);
      EXPECT_EQ(DecodeAesField(pass, field), v);

      const std::string kf = EncodeKeyField(pass, v);
      // This form carries no prefix, so its shape is all that marks it as enciphered.
      EXPECT_TRUE(IsBase64Shaped(kf));
      EXPECT_EQ(openssl_tool::DecryptBase64(kf, keyFieldKey), v);
      EXPECT_EQ(DecodeKeyField(pass, openssl_tool::EncryptBase64(v, keyFieldKey)), v);
    }
  }
}

TEST_F(CodecAes, KeyTextIsCompletedWithZerosOrCut) {
  for (const std::string& key :
       {std::string("abc"), std::string("0123456789abcdefEXTRA"), std::string()}) {
    for (const std::string& v : kValues) {
      std::string b64;
      ASSERT_TRUE(AesBase64Encrypt(v, key, b64));
      // Exact ciphertext can be compared because the vector equals the key: the same value and key
      // give the same bytes each time.
      EXPECT_EQ(b64, openssl_tool::EncryptBase64(v, Key16(key))) << key;
      std::string back;
      ASSERT_TRUE(AesBase64Decrypt(b64, key, back));
      EXPECT_EQ(back, v);
    }
  }
}

TEST_F(CodecAes, SizesOfTheEncipheredForms) {
  std::string c;
  // Padding adds 1 to 16 bytes, so a full block of 16 grows to 32 while a single byte fills up to
  // 16.
  ASSERT_EQ(AesCbcEncryptString(std::string(16, 'x'), "k", c), 0);
  EXPECT_EQ(c.size(), 32u);
  ASSERT_EQ(AesCbcEncryptString("x", "k", c), 0);
  EXPECT_EQ(c.size(), 16u);
  // Base64 writes 4 characters for each started group of 3 bytes: 32 bytes take 11 groups or 44
  // characters, and 16 bytes take 6 groups or 24. The 5 is the prefix.
  EXPECT_EQ(EncodeAesField("p", std::string(16, 'x')).size(), 5u + 44u);
  EXPECT_EQ(EncodeAesField("p", "x").size(), 5u + 24u);
}

TEST_F(CodecAes, FieldsLeftAloneWhenTheyCannotBeProcessed) {
  // Five bytes give one block, or 24 Base64 characters. The last case below cuts off 4 of them,
  // which leaves 20 characters or 15 bytes, no longer a whole block.
  const std::string f = EncodeAesField("p", "value");
  struct Case {
    std::string in, encoded, decoded;
  } cases[] = {
      {"", "", ""},
      {"{AES}already", "{AES}already", "{AES}already"},
      {"{aes}!!!!", "{aes}!!!!", "{aes}!!!!"},  // not Base64
      {"{aes}QUJD", "{aes}QUJD", "{aes}QUJD"},  // not whole blocks
      {"{aes}", "{aes}", "{aes}"},
      {f.substr(0, f.size() - 4), f.substr(0, f.size() - 4), f.substr(0, f.size() - 4)},
  };
  for (const auto& c : cases) {
    // A value that already starts with the prefix is not enciphered again, even when what follows
    // is not a valid field.
    EXPECT_EQ(EncodeAesField("p", c.in), c.encoded) << c.in;
    EXPECT_EQ(DecodeAesField("p", c.in), c.decoded) << c.in;
  }
  std::string upper = f;
  upper.replace(0, 5, "{AeS}");
  EXPECT_EQ(DecodeAesField("p", upper), "value") << "prefix in any case";
}

// Raw AES-128-CBC deciphering without any padding rule, to see what a wrong key yields.
std::string RawDecrypt(const std::string& cipher, const std::string& key16) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                     reinterpret_cast<const unsigned char*>(key16.data()),
                     reinterpret_cast<const unsigned char*>(key16.data()));
  // With padding on, OpenSSL would refuse most wrong-key results and hold back the last block.
  // Off, it returns every byte as deciphered.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // Leaves one block of spare room, since the OpenSSL update call may write up to a block more
  // than its input in general.
  std::string out(cipher.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                    reinterpret_cast<const unsigned char*>(cipher.data()),
                    static_cast<int>(cipher.size()));
  EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(n1 + n2));
  return out;
}

// Mirrors the rule expected of the decoder: the last byte p must be 1 to 16, smaller than the
// whole text, and repeated in all of the last p bytes. An ending of 03 03 03 passes and 01 03 03
// does not. The text must not be empty, because its last byte is read at once.
bool ValidPadding(const std::string& plain) {
  const auto p = static_cast<unsigned char>(plain.back());
  if (p == 0 || p > 16 || p >= plain.size()) return false;
  for (std::size_t i = plain.size() - p; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != p) return false;
  return true;
}

// Deciphering with a wrong key yields garbage that now and then ends in correct padding by chance.
// The test works out separately which of the 400 fields do so, and expects the decoder to return
// all the others untouched.
TEST_F(CodecAes, WrongPassPhraseLeavesTheFieldUnchangedUnlessThePaddingIsWhole) {
  const std::string wrongKey = Key16(OwnAlphabetMd5("wrong"));
  int lastByteOnlyWouldPass = 0;
  for (int i = 0; i < 400; ++i) {
    // "secret-0" to "secret-399" are 8 to 10 bytes long, so each field is a single block.
    const std::string field = EncodeAesField("right", "secret-" + std::to_string(i));
    std::string cipher;
    ASSERT_TRUE(DecodeBase64Block(field.substr(5), cipher));
    const std::string garbage = RawDecrypt(cipher, wrongKey);
    const auto last = static_cast<unsigned char>(garbage.back());
    const std::string decoded = DecodeAesField("wrong", field);
    // Here the decoder cannot tell that the key is wrong, so it returns garbage in place of the
    // field.
    if (ValidPadding(garbage)) {
      EXPECT_NE(decoded, field);
    } else {
      EXPECT_EQ(decoded, field) << i;
      // Counts garbage whose last byte alone looks like padding. About 16 in 256 random bytes do,
      // or some 25 of 400, so the sample is large enough to include them.
      if (last >= 1 && last <= 16) ++lastByteOnlyWouldPass;
    }
  }
  EXPECT_GT(lastByteOnlyWouldPass, 0) << "the sample must hold garbage a last-byte check accepts";
}

TEST_F(CodecAes, CipherLayerRefusesBadInput) {
  // The old content shows that a refused call empties the output and does not leave it as it was.
  std::string out = "stale";
  EXPECT_EQ(AesCbcEncrypt(nullptr, 3, "k", 1, out), -1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(AesCbcEncrypt("abc", 0, "k", 1, out), -1);
  EXPECT_EQ(AesCbcEncrypt("abc", 3, nullptr, 1, out), -1);
  std::string c;
  ASSERT_EQ(AesCbcEncryptString(std::string(20, 'z'), "key", c), 0);
  // The 20 bytes encipher to 32. None of these lengths is a positive multiple of 16, so each is
  // refused before the full length succeeds.
  for (std::size_t len : {0u, 15u, 17u, 31u})
    EXPECT_EQ(AesCbcDecrypt(c.data(), len, "key", 3, out), -1) << len;
  EXPECT_EQ(AesCbcDecrypt(c.data(), c.size(), "key", 3, out), 0);
  EXPECT_EQ(out, std::string(20, 'z'));

  // Padding that is 0, above 16, or the whole text.
  const std::string k = Key16("key");
  // Enciphers without adding padding, so the block's own last bytes are what the decoder reads as
  // padding. The block must be a multiple of 16 bytes long.
  auto encryptRaw = [&](const std::string& block) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(k.data()),
                       reinterpret_cast<const unsigned char*>(k.data()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::string o(block.size() + 16, '\0');
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(o.data()), &n,
                      reinterpret_cast<const unsigned char*>(block.data()),
                      static_cast<int>(block.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(o.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    o.resize(static_cast<std::size_t>(n + m));
    return o;
  };
  // In the fourth text the last byte asks for three 03 bytes, but the third from the end is 01, so
  // checking the last byte alone would let it through.
  for (const std::string& bad : {std::string(15, 'a') + '\0', std::string(15, 'a') + '\x11',
                                 std::string(16, '\x10'), std::string(13, 'a') + "\x01\x03\x03"}) {
    EXPECT_EQ(AesCbcDecryptString(encryptRaw(bad), "key", out), -1);
    EXPECT_TRUE(out.empty());
  }
  // The counterpart with three proper 03 bytes is accepted and loses exactly those, leaving 13 of
  // its 16 bytes.
  EXPECT_EQ(AesCbcDecryptString(encryptRaw(std::string(13, 'a') + "\x03\x03\x03"), "key", out), 0);
  EXPECT_EQ(out, std::string(13, 'a'));
}

TEST_F(CodecAes, Base64BlockLayer) {
  std::string out;
  // White space is accepted around the text but not within it, and an incomplete group, a foreign
  // character or empty text fails.
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"Zm9vYmFy", true, "foobar"},
      {"Zm9vYg==", true, "foob"},
      {"Zm9vYmE=", true, "fooba"},
      {"  Zm9v\r\n", true, "foo"},
      {"Zm9", false, ""},
      {"Zm9v!A==", false, ""},
      {"", false, ""},
      {"Zm 9v", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeBase64Block(c.in, out), c.ok) << c.in;
    // The output string is shared by all cases, so a failing one must also clear what the case
    // before it left there.
    EXPECT_EQ(out, c.out) << c.in;
  }
  EXPECT_FALSE(EncodeBase64Block("", out));
  // The length of 2 keeps the zero byte. The bits of 00 FF split into 0, 15 and 60, which Base64
  // writes as "A", "P" and "8", with one "=" to fill the group.
  ASSERT_TRUE(EncodeBase64Block(std::string("\0\xff", 2), out));
  EXPECT_EQ(out, "AP8=");
}

TEST_F(CodecAes, Base64ShapeTest) {
  // The numbers beside the cases are the byte count: 3 for each whole group of 4 characters, less
  // 1 for each "=". It must be a multiple of 16 and not negative, so 44 characters with one "="
  // give 33 - 1 = 32 and pass. The text starting with "{" would count 16 and fails on that
  // character alone.
  struct Case {
    std::string text;
    bool shaped;
  } cases[] = {
      {"", true},
      {"abc", false},
      {std::string(22, 'A') + "==", true},  // 18 - 2 = 16
      {std::string(23, 'A') + "=", false},  // 17
      {std::string(24, 'A'), false},        // 18
      {"{" + std::string(21, 'A') + "==", false},
      {"{aes}" + std::string(19, 'A'), false},
      {std::string(44, 'A'), false},         // 33
      {std::string(43, 'A') + "=", true},    // 32
      {std::string(25, 'A'), false},         // 18
      {std::string(27, 'A') + "==", false},  // 16 from 29/4 = 7 groups: 21 - 2 = 19
      {"AAA=", false},                       // 3 - 1 = 2
      {"A===", true},                        // 3 - 3 = 0
      {"====", false},                       // -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBase64Shaped(c.text), c.shaped) << c.text;
    // The two functions part only on empty text, which the first accepts and the second refuses.
    EXPECT_EQ(IsBase64ShapedNonEmpty(c.text), c.shaped && !c.text.empty()) << c.text;
  }
}

TEST_F(CodecAes, KeyFieldEncodingIsIdempotent) {
  const std::string once = EncodeKeyField("provider", "api-key-123");
  EXPECT_NE(once, "api-key-123");
  EXPECT_EQ(EncodeKeyField("provider", once), once);
  EXPECT_EQ(DecodeKeyField("provider", once), "api-key-123");
  EXPECT_EQ(EncodeKeyField("provider", ""), "");
  // 24 characters with two "=" count as 16 bytes, so a plain value of this shape is stored as it
  // is. Decoding then finds no valid padding and hands it back, so the value still survives the
  // round trip.
  const std::string shaped = std::string(22, 'Q') + "==";
  EXPECT_EQ(EncodeKeyField("provider", shaped), shaped) << "looks enciphered already";
  EXPECT_EQ(DecodeKeyField("provider", shaped), shaped) << "does not decipher";
  EXPECT_EQ(DecodeKeyField("provider", "not base64 at all"), "not base64 at all");
}

TEST_F(CodecAes, DerivedKeyTextsUseTheSharedAlphabets) {
  // Replaces each hex digit by the alphabet character at that digit's value, so "a" takes the one
  // at index 10. The alphabet needs 16 characters.
  auto mapped = [](const std::string& hex, const std::string& alphabet) {
    std::string o;
    for (char c : hex) o += alphabet[std::string("0123456789abcdef").find(c)];
    return o;
  };
  EXPECT_EQ(OwnAlphabetMd5("phrase"),
            mapped(openssl_tool::Digest("md5", "phrase"), kDefaultCodecAlphabetMd5));
  EXPECT_EQ(OwnAlphabetSha1("phrase"),
            mapped(openssl_tool::Digest("sha1", "phrase"), kDefaultCodecAlphabetSha1));
  // Mapping keeps the length of the hex digest: 16 bytes give 32 characters and 20 bytes give 40.
  EXPECT_EQ(OwnAlphabetMd5("").size(), 32u);
  EXPECT_EQ(OwnAlphabetSha1("").size(), 40u);
  EXPECT_EQ(OwnAlphabetMd5(""), OwnAlphabetMd5(kDefaultCodecPassPhrase));
  EXPECT_EQ(OwnAlphabetSha1(""), OwnAlphabetSha1(kDefaultCodecPassPhrase));
}

TEST(ProtocolKey, TheAssembledDefaultIsTheTextTheServerShares) {
  // any other byte would change every enciphered request
  EXPECT_EQ(DefaultAdminProtocolKey(), "Velmora-Admin-Protocol-Key");
}

TEST_F(CodecAes, SharedSettingsComeFromTheMachineHive) {
  const SharedServerSettings d = GetSharedServerSettings();
  EXPECT_EQ(d.codecPassPhrase, kDefaultCodecPassPhrase);
  EXPECT_EQ(d.adminProtocolKey, DefaultAdminProtocolKey());
  // Both values are made under the default settings, before the writes below, to be compared with
  // what the new settings give.
  const std::string before = OwnAlphabetMd5("");
  const std::string field = EncodeAesField("", "v");

  using platform::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "CodecPassPhrase",
                                       "site phrase"));
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "CodecAlphabetMd5",
                                       "ABCDEFGHIJKLMNOP"));
  ASSERT_TRUE(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "CodecAlphabetSha1",
                                       "AABBCCDDEEFFGGHH"));
  ASSERT_TRUE(
      platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "AdminProtocolKey", "k2"));
  // Each setting is judged on its own: the SHA-1 alphabet has the right length but would give two
  // digits the same character, so its default stays while the other three values take effect.
  const SharedServerSettings s = GetSharedServerSettings();
  EXPECT_EQ(s.codecPassPhrase, "site phrase");
  EXPECT_EQ(s.codecAlphabetMd5, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(s.codecAlphabetSha1, kDefaultCodecAlphabetSha1)
      << "repeated characters: not an alphabet";
  EXPECT_EQ(s.adminProtocolKey, "k2");
  EXPECT_NE(OwnAlphabetMd5(""), before);
  EXPECT_EQ(OwnAlphabetMd5(""), OwnAlphabetMd5("site phrase"));
  EXPECT_EQ(DecodeAesField("", field), field) << "other settings, other key";
}

}  // namespace

namespace {

// The hive is looked at again at once after this process wrote it, and within a second
// after another process did; between those the settings come from memory, not the file.
TEST_F(CodecAes, SharedSettingsFollowOtherWritersWithoutReadingTheHiveEachTime) {
  using platform::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(
      platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "AdminProtocolKey", "mine"));
  // A write by this process shows up at once, which also loads the memory copy that the next steps
  // rely on.
  EXPECT_EQ(GetSharedServerSettings().adminProtocolKey, "mine");
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  // The child writes from a process of its own, so the parent's memory copy is not told. It leaves
  // through _exit, which skips the exit handlers and the rest of the test run inherited from the
  // parent.
  if (pid == 0)
    _exit(platform::RegWriteString(HKEY_LOCAL_MACHINE, kServerSettingsKey, "AdminProtocolKey",
                                   "theirs")
              ? 0
              : 1);
  int status = 0;
  // Waiting first makes sure the new value is in the hive, so a "mine" read afterwards can only
  // come from memory.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string soon = GetSharedServerSettings().adminProtocolKey;
  // The old value is only certain within a second, so on a slow machine the check is skipped and
  // does not fail by chance.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(800)) {
    EXPECT_EQ(soon, "mine") << "the hive was read again on a call within the second";
  }
  // Longer than the one second for which the memory copy may be used, so the next call has to see
  // the other process's value.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(GetSharedServerSettings().adminProtocolKey, "theirs");
}

}  // namespace
