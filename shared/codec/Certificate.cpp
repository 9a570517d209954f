#include "shared/codec/Certificate.h"

#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/system/FileWriter.h"
#include "platform/system/SecureRandom.h"
#include "shared/markup/XmlDB.h"

namespace {

template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ReqPtr = std::unique_ptr<X509_REQ, Deleter<X509_REQ, X509_REQ_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using P12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// Never asks for a pass phrase: an enciphered key cannot be read.
int NoPassword(char*, int, int, void*) { return -1; }

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

int64_t Integer(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return std::strtoll(p, nullptr, 10);
}

KeyPtr NewRsaKey(int requested) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  if (!ctx) return nullptr;
  EVP_PKEY* key = nullptr;
  BIGNUM* e = BN_new();
  bool ok = e && BN_set_word(e, RSA_F4) && EVP_PKEY_keygen_init(ctx) > 0 &&
            EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, RsaKeyBitsFor(requested)) > 0 &&
            EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, e) > 0 && EVP_PKEY_keygen(ctx, &key) > 0;
  BN_free(e);
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    EVP_PKEY_free(key);
    return nullptr;
  }
  return KeyPtr(key);
}

// PKCS#1 "RSA PRIVATE KEY", not enciphered.
bool KeyPem(EVP_PKEY* key, std::string& out) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      !PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
    return false;
  out = BioText(bio.get());
  return !out.empty();
}

bool AddEntry(X509_NAME* name, int nid, const std::string& text) {
  if (text.empty()) return true;
  return X509_NAME_add_entry_by_NID(name, nid, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()), -1, 0) == 1;
}

bool Required(const CertInfo& info) {
  return !info.cn.empty() && !info.country.empty() && !info.email.empty();
}

// Writes the key and the certificate or request; both appear or neither.
bool WriteKeyAndPem(const char* keyPath, EVP_PKEY* key, const char* path, const std::string& pem) {
  std::string keyPem;
  if (!KeyPem(key, keyPem)) return false;
  platform::PendingFile keyFile, certFile;
  if (!keyFile.Write(keyPath, keyPem, platform::FileAccess::Private) ||
      !certFile.Write(path, pem, platform::FileAccess::Readable))
    return false;
  if (!keyFile.Commit()) return false;
  if (!certFile.Commit()) {
    ::unlink(keyPath);
    return false;
  }
  return true;
}

ReqPtr SignedRequest(EVP_PKEY* key, const CertInfo& info) {
  ReqPtr req(X509_REQ_new());
  if (!req || !FillCertSubject(req.get(), key, info)) return nullptr;
  return req;
}

}  // namespace

int RsaKeyBitsFor(int requested) { return (requested == 0 || requested == 1024) ? 1024 : 2048; }

bool ReadCertInfo(const char* markup, CertInfo& info) {
  info = CertInfo{};
  if (!markup) return false;
  CXmlDB doc;
  doc.SetDoc(markup);
  if (!doc.FindElem("certinfo") || !doc.IntoElem()) return false;
  while (doc.FindElem()) {
    const std::string tag = doc.GetTagName();
    const std::string data = doc.GetData();
    if (tag == "type")
      info.type = static_cast<int>(Integer(data));
    else if (tag == "expire")
      info.expire = Integer(data);
    else if (tag == "encrypt")
      info.encrypt = static_cast<int>(Integer(data));
    else if (tag == "country")
      info.country += data;
    else if (tag == "state")
      info.state += data;
    else if (tag == "city")
      info.city += data;
    else if (tag == "org")
      info.org += data;
    else if (tag == "unit")
      info.unit += data;
    else if (tag == "cn")
      info.cn += data;
    else if (tag == "email")
      info.email += data;
  }
  return true;
}

bool CreateCertificateFromInfo(const char* certPath, const char* keyPath, const char* certInfo) {
  if (!certPath || !*certPath || !keyPath || !*keyPath) return false;
  CertInfo info;
  if (!ReadCertInfo(certInfo, info) || !Required(info)) return false;
  return info.type == 1 ? CreateCertificateRequest(certPath, keyPath, info)
                        : CreateSelfSignedCertificate(certPath, keyPath, info);
}

bool GenerateRsaKeyFile(const char* keyPath, int keySize) {
  if (!keyPath || !*keyPath) return false;
  KeyPtr key = NewRsaKey(keySize);
  std::string pem;
  if (!key || !KeyPem(key.get(), pem)) return false;
  return platform::WriteFileReplacing(keyPath, pem, platform::FileAccess::Private);
}

bool FillCertSubject(X509_REQ* req, EVP_PKEY* key, const CertInfo& info) {
  if (!req || !key || X509_REQ_set_version(req, 0) != 1) return false;
  X509_NAME* name = X509_REQ_get_subject_name(req);
  if (!name) return false;
  bool ok = (CodePoints(info.country) != 2 || AddEntry(name, NID_countryName, info.country)) &&
            AddEntry(name, NID_stateOrProvinceName, info.state) &&
            AddEntry(name, NID_localityName, info.city) &&
            AddEntry(name, NID_organizationName, info.org) &&
            AddEntry(name, NID_organizationalUnitName, info.unit) &&
            AddEntry(name, NID_pkcs9_emailAddress, info.email) &&
            AddEntry(name, NID_commonName, info.cn);
  if (!ok || X509_NAME_entry_count(name) == 0) return false;
  return X509_REQ_set_pubkey(req, key) == 1;
}

bool CreateSelfSignedCertificate(const char* certPath, const char* keyPath, const CertInfo& info) {
  if (!certPath || !keyPath || !Required(info)) return false;
  KeyPtr key = NewRsaKey(info.encrypt);
  if (!key) return false;
  ReqPtr req = SignedRequest(key.get(), info);
  X509Ptr cert(X509_new());
  if (!req || !cert || X509_set_version(cert.get(), 2) != 1) return false;

  // A random positive serial: clients refuse two certificates of one issuer with one serial.
  unsigned char raw[16];
  if (!platform::SecureRandomBytes(raw, sizeof raw)) return false;
  raw[0] &= 0x7F;
  raw[0] |= 0x40;
  BnPtr serial(BN_bin2bn(raw, sizeof raw, nullptr));
  if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) return false;

  X509_NAME* subject = X509_REQ_get_subject_name(req.get());
  if (X509_set_issuer_name(cert.get(), subject) != 1 ||
      X509_set_subject_name(cert.get(), subject) != 1 ||
      X509_set_pubkey(cert.get(), key.get()) != 1)
    return false;

  time_t now = std::time(nullptr);
  long lifetime = info.expire > now ? static_cast<long>(info.expire - now) : 157680000L;
  if (!X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, 0, &now) ||
      !X509_time_adj_ex(X509_getm_notAfter(cert.get()), 0, lifetime, &now))
    return false;

  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return false;
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert.get()) != 1) return false;
  return WriteKeyAndPem(keyPath, key.get(), certPath, BioText(bio.get()));
}

bool CreateCertificateRequest(const char* reqPath, const char* keyPath, const CertInfo& info) {
  if (!reqPath || !keyPath || !Required(info)) return false;
  KeyPtr key = NewRsaKey(info.encrypt);
  if (!key) return false;
  ReqPtr req = SignedRequest(key.get(), info);
  if (!req || X509_REQ_sign(req.get(), key.get(), EVP_sha256()) <= 0) return false;
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509_REQ(bio.get(), req.get()) != 1) return false;
  return WriteKeyAndPem(keyPath, key.get(), reqPath, BioText(bio.get()));
}

bool WritePkcs12(const char* certPath, const char* keyPath, const char* outPath,
                 const char* password) {
  if (!certPath || !keyPath || !outPath || !*outPath) return false;
  BioPtr keyBio(BIO_new_file(keyPath, "rb"));
  BioPtr certBio(BIO_new_file(certPath, "rb"));
  if (!keyBio || !certBio) return false;
  KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, &NoPassword, nullptr));
  X509Ptr cert(PEM_read_bio_X509(certBio.get(), nullptr, &NoPassword, nullptr));
  if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1) return false;
  P12Ptr p12(PKCS12_create(password ? password : "", nullptr, key.get(), cert.get(), nullptr, 0, 0,
                           0, 0, 0));
  if (!p12) return false;
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || i2d_PKCS12_bio(out.get(), p12.get()) != 1) return false;
  return platform::WriteFileReplacing(outPath, BioText(out.get()), platform::FileAccess::Private);
}

bool ExportPkcs12File(const char* certPath, const char* keyPath, const char* outPath,
                      const char* password) {
  return WritePkcs12(certPath, keyPath, outPath, password);
}
