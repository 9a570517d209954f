#pragma once
// DKIM signing keys: generating an RSA key in PEM form and deriving the public key that the
// domain's DNS record publishes. Keys are read in the traditional RSA form ("BEGIN RSA
// PRIVATE KEY") and in PKCS#8 ("BEGIN PRIVATE KEY", OpenSSL's default output); new keys are
// written in the traditional form, which the server reads.
#include <string>

// The marker lines of the two private-key forms.
bool HasRsaPrivateKeyMarkers(const std::string& pem);
bool HasPkcs8PrivateKeyMarkers(const std::string& pem);
inline bool HasPrivateKeyMarkers(const std::string& pem) {
  return HasRsaPrivateKeyMarkers(pem) || HasPkcs8PrivateKeyMarkers(pem);
}

// A new RSA key of that many bits (exponent 65537) as unencrypted PEM with LF line ends;
// empty when generation fails.
std::string GenerateDkimPrivateKey(int bits = 1024);

// The Base64 of the DER SubjectPublicKeyInfo of an unencrypted RSA private key, in one line;
// empty when the text is not such a key.
std::string DkimPublicKeyBase64(const std::string& pem);

