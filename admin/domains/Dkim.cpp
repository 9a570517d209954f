#include "admin/domains/Dkim.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

struct BioFree {
  void operator()(BIO* b) const { BIO_free_all(b); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

bool HasBoth(const std::string& text, const char* header, const char* footer) {
  return text.find(header) != std::string::npos && text.find(footer) != std::string::npos;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return n > 0 && data ? std::string(data, std::size_t(n)) : std::string();
}

// No pass-phrase prompt: an encrypted key simply does not read.
int NoPassword(char*, int, int, void*) { return -1; }

Key ReadRsaKey(const std::string& pem) {
  if (pem.empty() || pem.size() > 1 << 20) return nullptr;
  Bio in(BIO_new_mem_buf(pem.data(), int(pem.size())));
  if (!in) return nullptr;
  Key key(PEM_read_bio_PrivateKey(in.get(), nullptr, NoPassword, nullptr));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
  return key;
}

}  // namespace

bool HasRsaPrivateKeyMarkers(const std::string& pem) {
  return HasBoth(pem, "-----BEGIN RSA PRIVATE KEY-----", "-----END RSA PRIVATE KEY-----");
}
bool HasPkcs8PrivateKeyMarkers(const std::string& pem) {
  return HasBoth(pem, "-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----");
}

std::string GenerateDkimPrivateKey(int bits) {
  Key key(EVP_RSA_gen(static_cast<unsigned>(bits)));
  if (!key) return {};
  Bio out(BIO_new(BIO_s_mem()));
  if (!out) return {};
  if (!PEM_write_bio_PrivateKey_traditional(out.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr))
    return {};
  std::string text = BioText(out.get());
  return HasRsaPrivateKeyMarkers(text) ? text : std::string();
}

std::string DkimPublicKeyBase64(const std::string& pem) {
  if (!HasPrivateKeyMarkers(pem)) return {};
  Key key = ReadRsaKey(pem);
  if (!key) return {};
  Bio out(BIO_new(BIO_s_mem()));
  if (!out || !PEM_write_bio_PUBKEY(out.get(), key.get())) return {};
  std::string text = BioText(out.get());
  std::string flat;
  flat.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') flat += c;
  static const std::string kHeader = "-----BEGIN PUBLIC KEY-----";
  static const std::string kFooter = "-----END PUBLIC KEY-----";
  std::size_t b = flat.find(kHeader);
  std::size_t e = flat.find(kFooter);
  if (b == std::string::npos || e == std::string::npos || e < b + kHeader.size()) return {};
  return flat.substr(b + kHeader.size(), e - b - kHeader.size());
}

