#include "tests/support/demo/DemoFront.h"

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
#include <openssl/rand.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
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
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool MakeCertificate(const std::string& certFile, const std::string& keyFile, std::string& error) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = key ? X509_new() : nullptr;
  if (!x) {
    if (key) EVP_PKEY_free(key);
    error = "key generation failed";
    return false;
  }
  X509_set_version(x, 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x));
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 825);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Velmora administration demo"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                             -1, 0);
  X509_set_issuer_name(x, name);
  AddExt(x, NID_basic_constraints, "critical,CA:FALSE");
  AddExt(x, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExt(x, NID_ext_key_usage, "serverAuth");
  AddExt(x, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  X509_sign(x, key, EVP_sha256());

  std::string keyPem, certPem;
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* d = nullptr;
  long n = BIO_get_mem_data(b, &d);
  keyPem.assign(d, static_cast<size_t>(n));
  BIO_free(b);
  b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  n = BIO_get_mem_data(b, &d);
  certPem.assign(d, static_cast<size_t>(n));
  BIO_free(b);
  X509_free(x);
  EVP_PKEY_free(key);

  const bool ok = WritePrivateFile(keyFile, keyPem) && WritePrivateFile(certFile, certPem);
  OPENSSL_cleanse(keyPem.data(), keyPem.size());
  if (!ok) {
    error = "cannot write the certificate files in the folder: " + std::string(std::strerror(errno));
    ::unlink(keyFile.c_str());
  }
  return ok;
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n) {
    const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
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

bool DemoCertificate(const std::string& folder, std::string& certFile, std::string& keyFile, std::string& error) {
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  certFile = dir + "admin-demo-server.crt";
  keyFile = dir + "admin-demo-server.key";
  const bool haveCert = FileExists(certFile), haveKey = FileExists(keyFile);
  if (haveCert && haveKey) {
    // Only the owner may read the key, even when the file was copied in with a looser mode.
    struct stat st {};
    if (::stat(keyFile.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(keyFile.c_str(), 0600);
    return true;
  }
  if (haveCert != haveKey) {
    error = "only one of " + certFile + " and " + keyFile + " exists; remove it to make a new certificate";
    return false;
  }
  return MakeCertificate(certFile, keyFile, error);
}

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
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

bool DemoFront::Start(const std::string& address, uint16_t port, const std::string& certFile,
                      const std::string& keyFile, uint16_t backPort, std::string& error) {
  Stop();
  std::signal(SIGPIPE, SIG_IGN);
  int family = 0;
  if (!DemoLoopbackAddress(address, family)) {
    error = "refused: " + address + " is no loopback address; the demo listens on 127.0.0.1 or ::1 only";
    return false;
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    if (ctx) SSL_CTX_free(ctx);
    error = "the certificate or key in the folder cannot be used";
    return false;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  m_listen = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc;
  if (family == AF_INET6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(port);
    rc = ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    rc = ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  if (m_listen < 0 || rc != 0 || ::listen(m_listen, 64) != 0) {
    error = "cannot listen on " + address + " port " + std::to_string(port) + ": " + std::strerror(errno);
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
    SSL_CTX_free(ctx);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &len);
  m_port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                    : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  m_ctx = ctx;
  m_backPort = backPort;
  m_stopping = false;
  m_acceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void DemoFront::Stop() {
  if (m_listen < 0) return;
  m_stopping = true;
  if (m_acceptThread.joinable()) m_acceptThread.join();
  ::close(m_listen);
  m_listen = -1;
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> g(m_lock);
    for (int fd : m_open) ::shutdown(fd, SHUT_RDWR);
    workers.swap(m_workers);
  }
  for (auto& t : workers) t.join();
  SSL_CTX_free(m_ctx);
  m_ctx = nullptr;
  m_port = 0;
}

void DemoFront::AcceptLoop() {
  while (!m_stopping) {
    pollfd p{m_listen, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> g(m_lock);
    m_open.insert(fd);
    m_workers.emplace_back([this, fd] { Relay(fd); });
  }
}

void DemoFront::Relay(int client) {
  SSL* ssl = SSL_new(m_ctx);
  int back = -1;
  SSL_set_fd(ssl, client);
  if (SSL_accept(ssl) == 1) {
    back = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(m_backPort);
    if (back >= 0 && ::connect(back, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      int one = 1;
      setsockopt(back, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      char buf[65536];
      bool graceful = false;
      while (!m_stopping) {
        bool fromClient = SSL_pending(ssl) > 0, fromBack = false;
        if (!fromClient) {
          pollfd p[2] = {{client, POLLIN, 0}, {back, POLLIN, 0}};
          const int n = ::poll(p, 2, 200);
          if (n < 0 && errno != EINTR) break;
          if (n <= 0) continue;
          fromClient = p[0].revents != 0;
          fromBack = p[1].revents != 0;
        }
        if (fromClient) {
          const int n = SSL_read(ssl, buf, sizeof buf);
          if (n <= 0) {
            const int e = SSL_get_error(ssl, n);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) continue;
            break;
          }
          if (!WriteAll(back, buf, static_cast<size_t>(n))) break;
        }
        if (fromBack) {
          const ssize_t n = ::recv(back, buf, sizeof buf, 0);
          if (n <= 0) {
            graceful = true;  // the server ended the connection (after a reply)
            break;
          }
          if (SSL_write(ssl, buf, static_cast<int>(n)) <= 0) break;
        }
      }
      if (graceful) SSL_shutdown(ssl);
    }
  }
  if (back >= 0) ::close(back);
  SSL_free(ssl);
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_open.erase(client);
  }
  ::close(client);
}
