// A TLS server of the tests' own on loopback, with a certificate key and ephemeral key exchange
// of the test's choosing (also keys too small for any real use), for clients that must judge
// the keys a server uses. Each connection is taken in turn on one thread: the handshake, then
// every request is answered with a fixed reply until the client closes.
#pragma once

#include "tests/support/LoopbackListen.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

struct TlsKeyServerOptions {
  // The certificate's key: "RSA" with keyBits, or "EC" with curve.
  std::string keyType = "RSA";
  unsigned keyBits = 2048;
  std::string curve = "prime256v1";
  // PEM DH parameters: the server offers finite-field DHE with them (TLS 1.2 and older).
  std::string dhParameters;
  // The server's cipher list for TLS 1.2 and older ("" the library's own) and its highest
  // protocol version (0: the library's).
  std::string ciphers;
  int maxVersion = 0;
};

class TlsKeyServer {
 public:
  TlsKeyServer() = default;
  TlsKeyServer(const TlsKeyServer&) = delete;
  TlsKeyServer& operator=(const TlsKeyServer&) = delete;
  ~TlsKeyServer() { Stop(); }

  bool Start(const TlsKeyServerOptions& o) {
    key_ = MakeKey(o);
    if (!key_) return Fail("the key could not be made");
    cert_ = MakeCertificate(key_);
    if (!cert_) return Fail("the certificate could not be made");
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_) return Fail("SSL_CTX_new");
    // whatever the test asks for, however weak: the client is the one to judge
    SSL_CTX_set_security_level(ctx_, 0);
    if (SSL_CTX_use_certificate(ctx_, cert_) != 1 || SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
      return Fail("the key does not go with the certificate");
    if (o.maxVersion) SSL_CTX_set_max_proto_version(ctx_, o.maxVersion);
    if (!o.ciphers.empty() && SSL_CTX_set_cipher_list(ctx_, o.ciphers.c_str()) != 1)
      return Fail("no cipher of " + o.ciphers);
    if (!o.dhParameters.empty()) {
      BIO* bio = BIO_new_mem_buf(o.dhParameters.data(), static_cast<int>(o.dhParameters.size()));
      EVP_PKEY* dh = PEM_read_bio_Parameters(bio, nullptr);
      BIO_free(bio);
      if (!dh || SSL_CTX_set0_tmp_dh_pkey(ctx_, dh) != 1) {
        EVP_PKEY_free(dh);
        return Fail("the DH parameters were not taken");
      }
    }
    sockaddr_in bound{};
    listen_ = ListenOnLoopback(8, bound);
    if (listen_ < 0) return Fail("listen");
    port_ = ntohs(bound.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
    ctx_ = nullptr;
    cert_ = nullptr;
    key_ = nullptr;
  }

  uint16_t Port() const { return port_; }
  const std::string& Error() const { return error_; }
  // Handshakes completed, and requests (bytes after a handshake) received.
  int Handshakes() const { return handshakes_; }
  int Requests() const { return requests_; }
  // The certificate's SHA-256 fingerprint as the socket layer writes it.
  std::string Fingerprint() const {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    X509_digest(cert_, EVP_sha256(), md, &n);
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
      if (i) out += ':';
      out += hex[md[i] >> 4];
      out += hex[md[i] & 15];
    }
    return out;
  }

  static constexpr char kReply[] =
      "<protocol>\r\n<result>success</result>\r\n</protocol>\r\n";

 private:
  bool Fail(std::string what) {
    error_ = std::move(what);
    return false;
  }

  static EVP_PKEY* MakeKey(const TlsKeyServerOptions& o) {
    if (o.keyType == "EC") return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", o.curve.c_str());
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{o.keyBits});
  }

  static X509* MakeCertificate(EVP_PKEY* key) {
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    X509_set_pubkey(x, key);
    // SHA-1 fits a 512-bit RSA key with room to spare
    if (X509_sign(x, key, EVP_sha1()) <= 0) {
      X509_free(x);
      return nullptr;
    }
    return x;
  }

  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      timeval tv{5, 0};
      setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, c);
      if (SSL_accept(ssl) == 1) {
        ++handshakes_;
        char buf[4096];
        std::string request;
        for (;;) {
          const int n = SSL_read(ssl, buf, sizeof buf);
          if (n <= 0) break;
          request.append(buf, static_cast<size_t>(n));
          if (request.find("</protocol>") == std::string::npos) continue;
          ++requests_;
          request.clear();
          SSL_write(ssl, kReply, sizeof kReply - 1);
        }
      }
      ERR_clear_error();
      SSL_free(ssl);
      ::close(c);
    }
  }

  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0}, requests_{0};
  std::string error_;
};
