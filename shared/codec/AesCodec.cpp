#include "shared/codec/AesCodec.h"

#include <openssl/evp.h>
#include <strings.h>

#include <cstring>
#include <memory>

#include "shared/codec/SharedSettings.h"

namespace {

constexpr std::size_t kBase64Limit = 1000000000;

const EVP_CIPHER* Aes128Cbc() {
  static const EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
  return c;
}
const EVP_MD* FetchedMd(bool md5) {
  static const EVP_MD* m5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  static const EVP_MD* s1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return md5 ? m5 : s1;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The first 16 bytes of the key text, completed with zero bytes; also the IV.
void KeyBytes(const char* key, std::size_t keyLength, unsigned char out[16]) {
  std::memset(out, 0, 16);
  std::memcpy(out, key, keyLength < 16 ? keyLength : 16);
}

// A context per thread and direction, kept keyed: every request enciphers its parts under
// the same key, and making and keying a context costs more than a short text's blocks. The
// key is also the IV, so a context keyed alike only needs its IV set again.
struct KeyedCtx {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx;
  unsigned char key[16] = {};
  bool keyed = false;
};

KeyedCtx& Cached(bool encrypt) {
  thread_local KeyedCtx cache[2];
  return cache[encrypt ? 1 : 0];
}

EVP_CIPHER_CTX* ContextFor(bool encrypt, const unsigned char k[16]) {
  KeyedCtx& c = Cached(encrypt);
  if (!c.ctx) c.ctx.reset(EVP_CIPHER_CTX_new());
  if (!c.ctx || !Aes128Cbc()) return nullptr;
  if (c.keyed && std::memcmp(c.key, k, 16) == 0)
    return EVP_CipherInit_ex(c.ctx.get(), nullptr, nullptr, nullptr, k, -1) == 1 ? c.ctx.get()
                                                                              : nullptr;
  c.keyed = false;
  if (EVP_CipherInit_ex(c.ctx.get(), Aes128Cbc(), nullptr, k, k, encrypt ? 1 : 0) != 1)
    return nullptr;
  // Deciphering checks the padding itself, whole.
  if (!encrypt) EVP_CIPHER_CTX_set_padding(c.ctx.get(), 0);
  std::memcpy(c.key, k, 16);
  c.keyed = true;
  return c.ctx.get();
}

bool Crypt(bool encrypt, const char* data, std::size_t length, const char* key,
           std::size_t keyLength, std::string& out) {
  if (length > static_cast<std::size_t>(INT32_MAX) - 32) return false;
  unsigned char k[16];
  KeyBytes(key, keyLength, k);
  EVP_CIPHER_CTX* ctx = ContextFor(encrypt, k);
  if (!ctx) return false;
  std::string buf(length + 32, '\0');
  auto* o = reinterpret_cast<unsigned char*>(buf.data());
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx, o, &n1, reinterpret_cast<const unsigned char*>(data),
                       static_cast<int>(length)) != 1 ||
      EVP_CipherFinal_ex(ctx, o + n1, &n2) != 1) {
    Cached(encrypt).keyed = false;  // keyed afresh next time
    return false;
  }
  buf.resize(static_cast<std::size_t>(n1 + n2));
  out = std::move(buf);
  return true;
}

bool StartsWithAes(const std::string& v) {
  return v.size() >= 5 && strncasecmp(v.c_str(), "{aes}", 5) == 0;
}

std::string KeyTextOf(const unsigned char* digest, std::size_t n, const std::string& alphabet) {
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(alphabet[digest[i] >> 4]);
    out.push_back(alphabet[digest[i] & 15]);
  }
  return out;
}

std::string DerivedKey(const EVP_MD* md, const std::string& passPhrase, bool md5Alphabet) {
  const SharedServerSettings s = GetSharedServerSettings();
  const std::string& phrase = passPhrase.empty() ? s.codecPassPhrase : passPhrase;
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (!md || EVP_Digest(phrase.data(), phrase.size(), d, &n, md, nullptr) != 1) return {};
  return KeyTextOf(d, n, md5Alphabet ? s.codecAlphabetMd5 : s.codecAlphabetSha1);
}

}  // namespace

int AesCbcEncrypt(const char* data, std::size_t length, const char* key, std::size_t keyLength,
                  std::string& out) {
  out.clear();
  if (!data || !key || length == 0) return -1;
  return Crypt(true, data, length, key, keyLength, out) ? 0 : -1;
}

int AesCbcDecrypt(const char* data, std::size_t length, const char* key, std::size_t keyLength,
                  std::string& out) {
  out.clear();
  if (!data || !key || length < 16 || length % 16 != 0) return -1;
  std::string plain;
  if (!Crypt(false, data, length, key, keyLength, plain)) return -1;
  if (plain.size() != length) return -1;
  const auto pad = static_cast<unsigned char>(plain.back());
  // A padding as long as the whole text would leave nothing: refused too.
  if (pad == 0 || pad > 16 || pad >= plain.size()) return -1;
  for (std::size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) return -1;
  out.assign(plain.data(), plain.size() - pad);
  return 0;
}

int AesCbcEncryptString(const std::string& data, const std::string& key, std::string& out) {
  return AesCbcEncrypt(data.data(), data.size(), key.data(), key.size(), out);
}

int AesCbcDecryptString(const std::string& data, const std::string& key, std::string& out) {
  return AesCbcDecrypt(data.data(), data.size(), key.data(), key.size(), out);
}

bool EncodeBase64Block(const std::string& in, std::string& out) {
  out.clear();
  if (in.empty() || in.size() > kBase64Limit) return false;
  std::string buf(4 * ((in.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                          reinterpret_cast<const unsigned char*>(in.data()),
                          static_cast<int>(in.size()));
  if (n < 0) return false;
  buf.resize(static_cast<std::size_t>(n));
  out = std::move(buf);
  return true;
}

bool DecodeBase64Block(const std::string& in, std::string& out) {
  out.clear();
  if (in.empty() || in.size() > kBase64Limit) return false;
  std::string buf(3 * ((in.size() + 3) / 4) + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                          reinterpret_cast<const unsigned char*>(in.data()),
                          static_cast<int>(in.size()));
  if (n < 0) return false;
  // The block decoder counts padding as zero bytes; drop one per trailing "=".
  std::size_t end = in.size();
  while (end > 0 &&
         (in[end - 1] == ' ' || in[end - 1] == '\t' || in[end - 1] == '\r' || in[end - 1] == '\n'))
    --end;
  std::size_t pads = 0;
  while (end > 0 && in[end - 1] == '=' && pads < 2) {
    --end;
    ++pads;
  }
  if (static_cast<std::size_t>(n) < pads) return false;
  buf.resize(static_cast<std::size_t>(n) - pads);
  out = std::move(buf);
  return true;
}

std::string OwnAlphabetMd5(const std::string& passPhrase) {
  return DerivedKey(FetchedMd(true), passPhrase, true);
}
std::string OwnAlphabetSha1(const std::string& passPhrase) {
  return DerivedKey(FetchedMd(false), passPhrase, false);
}

bool AesBase64Encrypt(const std::string& data, const std::string& keyText, std::string& out) {
  out.clear();
  if (data.empty()) return false;
  std::string cipher;
  if (AesCbcEncryptString(data, keyText, cipher) != 0) return false;
  return EncodeBase64Block(cipher, out);
}

bool AesBase64Decrypt(const std::string& text, const std::string& keyText, std::string& out) {
  out.clear();
  if (text.empty()) return false;
  std::string cipher;
  if (!DecodeBase64Block(text, cipher)) return false;
  return AesCbcDecryptString(cipher, keyText, out) == 0;
}

std::string EncodeAesField(const std::string& passPhrase, const std::string& value) {
  if (value.empty() || StartsWithAes(value)) return value;
  std::string text;
  if (!AesBase64Encrypt(value, OwnAlphabetMd5(passPhrase), text)) return value;
  return "{aes}" + text;
}

std::string DecodeAesField(const std::string& passPhrase, const std::string& value) {
  if (!StartsWithAes(value)) return value;
  std::string plain;
  if (!AesBase64Decrypt(value.substr(5), OwnAlphabetMd5(passPhrase), plain)) return value;
  return plain;
}

bool IsBase64Shaped(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return true;
  if (n < 24 && n % 4 != 0) return false;
  if (text[0] == '{') return false;
  std::size_t p = 0;
  while (p < n && text[n - 1 - p] == '=') ++p;
  const long long bytes = static_cast<long long>(n / 4) * 3 - static_cast<long long>(p);
  return bytes % 16 == 0;
}

bool IsBase64ShapedNonEmpty(std::string_view text) { return !text.empty() && IsBase64Shaped(text); }

std::string EncodeKeyField(const std::string& passPhrase, const std::string& value) {
  if (IsBase64Shaped(value)) return value;
  std::string text;
  if (!AesBase64Encrypt(value, OwnAlphabetSha1(passPhrase), text)) return value;
  return text;
}

std::string DecodeKeyField(const std::string& passPhrase, const std::string& value) {
  if (!IsBase64Shaped(value)) return value;
  std::string plain;
  if (!AesBase64Decrypt(value, OwnAlphabetSha1(passPhrase), plain)) return value;
  return plain;
}
