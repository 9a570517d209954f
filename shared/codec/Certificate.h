#pragma once
// Keys, self-signed certificates, certificate requests and PKCS#12 files for scripts.
//
// The certificate information is a markup document:
//   <certinfo><type>0</type><expire>1767225600</expire><encrypt>2048</encrypt>
//     <country>DE</country><state/><city/><org/><unit/><cn>mail.example.com</cn>
//     <email>postmaster@example.com</email></certinfo>
// "type" 1 makes a request, anything else a self-signed certificate; "expire" is the end of
// validity in seconds since 1970 (a past or zero value gives 5 x 365 days); "encrypt" 0 or
// 1024 gives a 1024-bit RSA key, anything else 2048. "cn", "country" and "email" are
// required; the country enters the subject only when it is two characters long.
//
// Files: the key as an unenciphered PKCS#1 PEM (mode 0600), the certificate or request as
// PEM, PKCS#12 as DER (mode 0600). Every file is written to a temporary file and renamed
// into place, and the key appears only once the certificate or request is ready: a failed
// call leaves no new file behind. Certificates get a random positive serial number.
// Paths are UTF-8 and reach the file system unchanged. Nothing throws; false says it failed.

#include <cstdint>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

struct CertInfo {
  int type = 0;
  int64_t expire = 0;
  int encrypt = 0;
  std::string country, state, city, org, unit, cn, email;
};

// Reads the children of "certinfo" in document order (a repeated element appends its text).
// False when the document has no "certinfo" element.
bool ReadCertInfo(const char* markup, CertInfo& info);

bool CreateCertificateFromInfo(const char* certPath, const char* keyPath, const char* certInfo);

// 1024 bits for 0 or 1024, otherwise 2048; public exponent 65537.
int RsaKeyBitsFor(int requested);
// A new RSA key written to keyPath (replacing it).
bool GenerateRsaKeyFile(const char* keyPath, int keySize);

// Version 1, the subject entries (C only when two characters, ST, L, O, OU, emailAddress,
// CN) as UTF-8 strings, and the public key. False when an entry is refused or none is set.
bool FillCertSubject(X509_REQ* req, EVP_PKEY* key, const CertInfo& info);

bool CreateSelfSignedCertificate(const char* certPath, const char* keyPath, const CertInfo& info);
bool CreateCertificateRequest(const char* reqPath, const char* keyPath, const CertInfo& info);

// Packs a PEM certificate and its PEM key (an enciphered key is refused: there is no
// password for it) into a PKCS#12 file under the export password, with OpenSSL's default
// algorithms. False also when the key does not belong to the certificate.
bool WritePkcs12(const char* certPath, const char* keyPath, const char* outPath,
                 const char* password);
bool ExportPkcs12File(const char* certPath, const char* keyPath, const char* outPath,
                      const char* password);
