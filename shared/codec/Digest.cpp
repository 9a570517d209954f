#include "shared/codec/Digest.h"

#include <openssl/evp.h>

#include <cstring>

#include "platform/system/SecureRandom.h"

namespace {

const char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

void ToHex(const unsigned char* d, unsigned n, char* out) {
  static const char digits[] = "0123456789abcdef";
  for (unsigned i = 0; i < n; ++i) {
    out[2 * i] = digits[d[i] >> 4];
    out[2 * i + 1] = digits[d[i] & 15];
  }
  out[2 * n] = '\0';
}

// Fetched once: an implicit fetch on every call costs more than a short digest.
const EVP_MD* Fetched(const char* name) { return EVP_MD_fetch(nullptr, name, nullptr); }
const EVP_MD* Md5() {
  static const EVP_MD* md = Fetched("MD5");
  return md;
}
const EVP_MD* Sha1() {
  static const EVP_MD* md = Fetched("SHA1");
  return md;
}
const EVP_MD* Sha256() {
  static const EVP_MD* md = Fetched("SHA256");
  return md;
}
const EVP_MD* Sm3() {
  static const EVP_MD* md = Fetched("SM3");
  return md;
}

// Digest of the bytes as hex into out; the number of characters, 0 when unavailable.
int DigestHex(const EVP_MD* md, const char* data, std::size_t length, char* out) {
  if (!md || !out) return 0;
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_Digest(data, length, d, &n, md, nullptr) != 1) {
    out[0] = '\0';
    return 0;
  }
  ToHex(d, n, out);
  return static_cast<int>(2 * n);
}

int DigestHexC(const EVP_MD* md, const char* data, std::size_t length, char* out) {
  if (!data || !out) return 0;
  if (length == 0) length = std::strlen(data);
  return DigestHex(md, data, length, out);
}

std::string DigestHexS(const EVP_MD* md, std::string_view data) {
  char buf[2 * EVP_MAX_MD_SIZE + 1] = {0};
  int n = DigestHex(md, data.data(), data.size(), buf);
  return std::string(buf, static_cast<std::size_t>(n));
}

void To64(char*& s, unsigned long v, int n) {
  while (n-- > 0) {
    *s++ = kCryptAlphabet[v & 0x3F];
    v >>= 6;
  }
}

class Md5Ctx {
 public:
  Md5Ctx() : ctx_(EVP_MD_CTX_new()) {}
  ~Md5Ctx() { EVP_MD_CTX_free(ctx_); }
  bool Begin() { return ctx_ && Md5() && EVP_DigestInit_ex(ctx_, Md5(), nullptr) == 1; }
  bool Add(const void* p, std::size_t n) { return EVP_DigestUpdate(ctx_, p, n) == 1; }
  bool End(unsigned char* out) {
    unsigned n = 0;
    return EVP_DigestFinal_ex(ctx_, out, &n) == 1;
  }

 private:
  EVP_MD_CTX* ctx_;
};

}  // namespace

void Md5Hex(const char* data, std::size_t length, char* out) {
  DigestHexC(Md5(), data, length, out);
}
void Sha1Hex(const char* data, std::size_t length, char* out) {
  DigestHexC(Sha1(), data, length, out);
}
void Sha256Hex(const char* data, std::size_t length, char* out) {
  DigestHexC(Sha256(), data, length, out);
}
int Sm3Hex(const char* data, std::size_t length, char* out) {
  return DigestHexC(Sm3(), data, length, out);
}
std::string Md5Hex(std::string_view data) { return DigestHexS(Md5(), data); }
std::string Sha1Hex(std::string_view data) { return DigestHexS(Sha1(), data); }
std::string Sha256Hex(std::string_view data) { return DigestHexS(Sha256(), data); }
std::string Sm3Hex(std::string_view data) { return DigestHexS(Sm3(), data); }

void Md5Crypt(const char* password, const char* salt, char* out) {
  if (!out) return;
  out[0] = '\0';
  if (!password) password = "";
  if (!salt) salt = "";
  const std::size_t pl = std::strlen(password);
  const std::size_t sl = strnlen(salt, 8);
  static const char magic[] = "$1$";

  Md5Ctx ctx, alt;
  unsigned char fin[16];
  if (!alt.Begin() || !alt.Add(password, pl) || !alt.Add(salt, sl) || !alt.Add(password, pl) ||
      !alt.End(fin))
    return;
  if (!ctx.Begin() || !ctx.Add(password, pl) || !ctx.Add(magic, 3) || !ctx.Add(salt, sl)) return;
  for (std::size_t i = pl; i > 0; i -= (i > 16 ? 16 : i)) ctx.Add(fin, i > 16 ? 16 : i);
  for (std::size_t i = pl; i; i >>= 1) ctx.Add((i & 1) ? "\0" : password, 1);
  if (!ctx.End(fin)) return;

  for (int i = 0; i < 1000; ++i) {
    if (!ctx.Begin()) return;
    if (i & 1)
      ctx.Add(password, pl);
    else
      ctx.Add(fin, 16);
    if (i % 3) ctx.Add(salt, sl);
    if (i % 7) ctx.Add(password, pl);
    if (i & 1)
      ctx.Add(fin, 16);
    else
      ctx.Add(password, pl);
    if (!ctx.End(fin)) return;
  }

  char* p = out;
  std::memcpy(p, magic, 3);
  p += 3;
  std::memcpy(p, salt, sl);
  p += sl;
  *p++ = '$';
  To64(p, (static_cast<unsigned long>(fin[0]) << 16) | (fin[6] << 8) | fin[12], 4);
  To64(p, (static_cast<unsigned long>(fin[1]) << 16) | (fin[7] << 8) | fin[13], 4);
  To64(p, (static_cast<unsigned long>(fin[2]) << 16) | (fin[8] << 8) | fin[14], 4);
  To64(p, (static_cast<unsigned long>(fin[3]) << 16) | (fin[9] << 8) | fin[15], 4);
  To64(p, (static_cast<unsigned long>(fin[4]) << 16) | (fin[10] << 8) | fin[5], 4);
  To64(p, fin[11], 2);
  *p = '\0';
}

std::string Md5Crypt(const std::string& password, const std::string& salt) {
  char buf[40] = {0};
  Md5Crypt(password.c_str(), salt.c_str(), buf);
  return buf;
}

char* MakeCryptPassword(const char* password, const char* existing, char* out) {
  if (!out) return out;
  out[0] = '\0';
  char salt[9] = {0};
  if (existing && *existing) {
    const char* s = existing;
    if (std::strncmp(s, "$1$", 3) == 0) s += 3;
    std::size_t n = 0;
    while (n < 8 && s[n] && s[n] != '$') ++n;
    std::memcpy(salt, s, n);
  } else {
    std::string fresh = platform::SecureRandomString(kCryptAlphabet, 8);
    if (fresh.size() != 8) return out;  // no random source: no password rather than a weak one
    std::memcpy(salt, fresh.data(), 8);
  }
  char buf[40] = {0};
  Md5Crypt(password, salt, buf);
  std::memcpy(out, buf, std::strlen(buf) + 1);
  return out;
}

std::string MakeCryptPassword(const std::string& password, const std::string& existing) {
  char buf[40] = {0};
  MakeCryptPassword(password.c_str(), existing.c_str(), buf);
  return buf;
}
