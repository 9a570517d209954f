/*
 * Sets up the demo's TLS listener, which is bound to loopback addresses only, along with the
 * self-signed certificate it presents. DemoCertificate reuses a certificate and key found in a
 * folder or makes a new pair, and its two paths are what DemoFront::Start expects. DemoFingerprint
 * reads the certificate back, so that a user can compare it with what a client shows. Start checks
 * the address, turns the limits into server options and hands the requests to the given handler.
 */
#include "tests/support/demo/DemoFront.h"

#include "shared/codec/SharedSettings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Adds one extension from its text form. The certificate is passed as both issuer and subject
// because it signs itself. X509_add_ext stores a copy, so the extension is freed here.
void AddExt(X509* x, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  if (X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
  }
}

// Writes a new private file (mode 0600); false when it exists or cannot be written whole.
bool WritePrivateFile(const std::string& path, const std::string& text) {
  // O_EXCL makes an existing file an error instead of overwriting it, and the mode given at
  // creation means the key is never readable by others, not even briefly.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
  ::close(fd);
  // A partly written file is removed, or the next start would take it for a finished one.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool MakeCertificate(const std::string& certFile, const std::string& keyFile, std::string& error) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  // A null x stands for either failure, so one check covers both and frees the key if there is
  // one.
  X509* x = key ? X509_new() : nullptr;
  if (!x) {
    if (key) EVP_PKEY_free(key);
    error = "key generation failed";
    return false;
  }
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(x, 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial positive within its eight bytes; a first byte of 0x80 or
  // more would need an extra zero byte in DER.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x));
  BN_free(bn);
  // Valid from an hour ago, so a client whose clock runs slightly behind accepts it, and for 825
  // days from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 825);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Velmora administration demo"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer equals subject, as a self-signed certificate needs.
  X509_set_issuer_name(x, name);
  AddExt(x, NID_basic_constraints, "critical,CA:FALSE");
  AddExt(x, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExt(x, NID_ext_key_usage, "serverAuth");
  // Clients match the host against these names, so they cover each address that
  // DemoLoopbackAddress accepts. The last entry is "IP:" followed by ::1.
  AddExt(x, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  // Signing comes last because the signature covers all fields and extensions set above.
  X509_sign(x, key, EVP_sha256());

  std::string keyPem, certPem;
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* d = nullptr;
  long n = BIO_get_mem_data(b, &d);
  // The data pointer belongs to the BIO, so the text is copied before the BIO is freed.
  keyPem.assign(d, static_cast<size_t>(n));
  BIO_free(b);
  b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  n = BIO_get_mem_data(b, &d);
  certPem.assign(d, static_cast<size_t>(n));
  BIO_free(b);
  X509_free(x);
  EVP_PKEY_free(key);

  // The key goes first, and the certificate is written only if that worked. If the certificate
  // fails, the key is removed below; a lone key would make DemoCertificate refuse every later
  // start.
  const bool ok = WritePrivateFile(keyFile, keyPem) && WritePrivateFile(certFile, certPem);
  OPENSSL_cleanse(keyPem.data(), keyPem.size());
  if (!ok) {
    error =
        "cannot write the certificate files in the folder: " + std::string(std::strerror(errno));
    ::unlink(keyFile.c_str());
  }
  return ok;
}

}  // namespace

bool DemoLoopbackAddress(const std::string& text, int& family) {
  if (text == "localhost" || text == "127.0.0.1") {
    family = AF_INET;
    return true;
  }
  in6_addr a6{};
  if (inet_pton(AF_INET6, text.c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6)) {
    family = AF_INET6;
    return true;
  }
  return false;
}

// Both paths are set before anything can fail. An empty folder gives names relative to the working
// directory.
bool DemoCertificate(const std::string& folder, std::string& certFile, std::string& keyFile,
                     std::string& error) {
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  certFile = dir + "admin-demo-server.crt";
  keyFile = dir + "admin-demo-server.key";
  const bool haveCert = FileExists(certFile), haveKey = FileExists(keyFile);
  if (haveCert && haveKey) {
    // Only the owner may read the key, even when the file was copied in with a looser mode.
    struct stat st {};
    // The mask 077 picks the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0
    // and is kept.
    if (::stat(keyFile.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
      ::chmod(keyFile.c_str(), 0600);
    return true;
  }
  // A lone file is reported rather than completed, since a new partner would not match it.
  if (haveCert != haveKey) {
    error = "only one of " + certFile + " and " + keyFile +
            " exists; remove it to make a new certificate";
    return false;
  }
  return MakeCertificate(certFile, keyFile, error);
}

// Returns the SHA-256 digest of the certificate as colon-separated hex, 32 bytes giving 95
// characters, or an empty string when the file cannot be opened or parsed.
std::string DemoFingerprint(const std::string& certFile) {
  FILE* f = std::fopen(certFile.c_str(), "r");
  if (!f) return {};
  X509* x = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (!x) return {};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  X509_digest(x, EVP_sha256(), md, &n);
  X509_free(x);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out += ':';
    // High half first, then the low half: 0xA7 becomes "A7".
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

bool DemoFront::Start(const std::string& address, uint16_t port, const std::string& certFile,
                      const std::string& keyFile, StandInHandler handler, std::string& error,
                      const DemoLimits& limits) {
  // A running server is stopped first, even if the new address is then refused.
  Stop();
  int family = 0;
  if (!DemoLoopbackAddress(address, family)) {
    error = "refused: " + address +
            " is no loopback address; the demo listens on 127.0.0.1 or ::1 only";
    return false;
  }
  StandInOptions options;
  options.protocolKey = GetSharedServerSettings().adminProtocolKey;
  // Only the address family is passed on, not the address text.
  options.ipv6 = family == AF_INET6;
  options.port = port;
  options.certificateFile = certFile;
  options.keyFile = keyFile;
  options.maskedElements = {"password", "oldpassword", "pwdanswer", "session"};
  options.keepRequests = false;  // the record would only grow
  options.handshakeTimeoutMs = limits.handshakeTimeoutMs;
  options.requestTimeoutMs = limits.requestTimeoutMs;
  // a connection that sends nothing is closed, and idle ones give way to a login at the limit
  options.firstRequestTimeoutMs = limits.requestTimeoutMs;
  options.evictIdleAtLimit = true;
  // but not one in its first seconds or just answered (as long as a request's grace): a
  // login in its handshake or after its answer is never closed for another, and may wait
  // for a place instead
  options.freshConnectionMs = limits.requestPaceGraceMs;
  // a slow request gives way too, and what requests hold is bounded as a whole
  options.requestPaceGraceMs = limits.requestPaceGraceMs;
  options.minRequestBytesPerSecond = limits.minRequestBytesPerSecond;
  options.maxPendingRequestBytes = limits.maxPendingRequestBytes;
  // Set before the server starts, so the first request already finds its handler.
  m_server.SetHandler(std::move(handler));
  if (!m_server.Start(options)) {
    error =
        "cannot listen on " + address + " port " + std::to_string(port) + ": " + m_server.Error();
    return false;
  }
  return true;
}
