/*
 * Opens a blocking TCP connection, with TLS on top when asked, and moves bytes over it under
 * time-outs the kernel enforces. Create makes the handle, Connect reaches the peer and runs the
 * handshake, Send and Receive follow, and Close or the destructor releases the session and the
 * handle. Since the handle blocks, an elapsed time-out shows up as EAGAIN in errno, which the TLS
 * loops save right after each library call. Without a handle, Connect, Send and Receive return
 * without doing anything. A failed connect or transfer throws and leaves the handle open until
 * Close.
 */
#include "shared/net/LeanBlockSocket.h"
#include "shared/net/SocketOptions.h"

#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

bool IsTimeoutErrno(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

// "op: text" from the thread's last socket error; no ": " when the text is empty.
std::string LeanMessage(const char* op, int code = -1) {
  // The marker -1 reads errno, so such a call must come before anything that could change errno.
  std::string text = SocketErrorText(code == -1 ? LastSocketError() : code);
  return text.empty() ? std::string(op) : std::string(op) + ": " + text;
}

std::string LeanTlsText(const char* what, int code) {
  char err[256];
  ERR_error_string_n(static_cast<unsigned long>(code), err, sizeof err);
  char text[512];
  std::snprintf(text, sizeof text, "%s - %s", what, err);
  return text;
}

}  // namespace

// No socket exists until Create, whose arguments, defaults included, replace the values stored
// here.
CLeanBlockSocket::CLeanBlockSocket(int timeoutSeconds, bool tls, bool reuse)
    : m_timeout(timeoutSeconds), m_tls(tls), m_reuse(reuse) {}

CLeanBlockSocket::~CLeanBlockSocket() { Close(); }

void CLeanBlockSocket::Create(int family, int type, int timeoutSeconds, bool tls, bool reuse) {
  static std::once_flag once;
  // The TLS library writes to the handle without MSG_NOSIGNAL, so a write after the peer has gone
  // would otherwise end the process by SIGPIPE.
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
  if (HoldsHandle()) Close();
  m_family = family;
  m_type = type;
  m_timeout = timeoutSeconds;
  m_tls = tls;
  m_reuse = reuse;
  // Close-on-exec keeps the handle out of programs the process starts. The result reaches m_handle
  // only on success, so a failed call leaves the object without a socket.
  int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) throw CStringException(LeanMessage("create"));
  m_handle = fd;
  SetOptions();
}

void CLeanBlockSocket::SetOptions() {
  ApplyCommonSocketOptions(m_handle, m_reuse, m_timeout);
  int v = 1;
  setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v);
  if (m_family == AF_INET6) setsockopt(m_handle, IPPROTO_IPV6, IPV6_V6ONLY, &v, sizeof v);
  ApplyKeepAliveBlocking(m_handle);
}

void CLeanBlockSocket::ApplyTimeout(int seconds) { ApplySocketTimeouts(m_handle, seconds); }

void CLeanBlockSocket::SetTimeout(int seconds, bool temporary) {
  if (!HoldsHandle()) return;
  // Zero never means "wait forever" here: SetTimeout(0, false) stores and applies 120, while
  // SetTimeout(0, true) puts the stored value back in force.
  if (!temporary) m_timeout = seconds ? seconds : 120;
  ApplyTimeout(seconds ? seconds : m_timeout);
}

void CLeanBlockSocket::Connect(const SockAddr& addr) {
  if (!HoldsHandle()) return;
  // The length follows the family given to Create, while Get picks the address by the record's own
  // ipv6 flag, so the two must agree.
  socklen_t len = m_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (::connect(m_handle, addr.Get(), len) != 0) {
    int e = errno;
    // On Linux the send time-out also bounds a blocking connect, which then fails with
    // EINPROGRESS; that is reported as a time-out.
    throw CStringException(LeanMessage(
        "connect", (e == EINPROGRESS || e == EAGAIN) ? kSockErrTimedOut : MapSocketError(e)));
  }
  if (m_tls) StartTls();
}

void CLeanBlockSocket::StartTls() {
  if (!HoldsHandle()) return;
  m_tls = true;
  // Drops the session of an earlier Connect. If a step below throws, whatever was already made
  // stays in the members until the next FreeTls.
  FreeTls();
  m_ctx = SSL_CTX_new(TLS_client_method());
  if (!m_ctx) throw CStringException("SSL_CTX_new error");
  SSL_CTX_set_options(m_ctx, SSL_OP_ALL);
  SSL_CTX_set_session_cache_mode(m_ctx, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_security_level(m_ctx, 0);
  SSL_CTX_set_max_early_data(m_ctx, 0);
  m_ssl = SSL_new(m_ctx);
  if (!m_ssl) throw CStringException("SSL_new error");
  SSL_set_fd(m_ssl, m_handle);
  SSL_set_connect_state(m_ssl);
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so a leftover entry would make this
    // call's result look like a failure.
    ERR_clear_error();
    errno = 0;
    int r = SSL_connect(m_ssl);
    int sysErr = errno;
    if (r > 0) return;
    int code = SSL_get_error(m_ssl, r);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      // With a blocking handle, a wish to read or write together with EAGAIN means the time-out
      // ran out; without it the handshake simply goes on. The time-out bounds each wait, not the
      // whole handshake.
      if (IsTimeoutErrno(sysErr)) throw CStringException(LeanMessage("connect", kSockErrTimedOut));
      continue;
    }
    if (r < 0 && (code == SSL_ERROR_WANT_X509_LOOKUP || code == SSL_ERROR_WANT_CONNECT)) continue;
    throw CStringException(LeanTlsText("SSL_connect", code));
  }
}

void CLeanBlockSocket::FreeTls() {
  if (m_ssl) {
    // The probe's peers get a close-notify; a slow peer is given 10 ms to answer it.
    if (SSL_is_init_finished(m_ssl) && SSL_shutdown(m_ssl) == 0 && m_handle >= 0) {
      timeval tv{0, 10000};
      setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      setsockopt(m_handle, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      ::shutdown(m_handle, SHUT_WR);
      // The first call returned 0, meaning our notify went out but the peer's has not arrived;
      // this one waits for it, within the short time-outs just set.
      SSL_shutdown(m_ssl);
    }
    SSL_free(m_ssl);
    m_ssl = nullptr;
  }
  if (m_ctx) {
    SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
  }
}

void CLeanBlockSocket::Close() {
  if (m_handle < 0) {
    FreeTls();
    return;
  }
  // The TLS session ends first because its close-notify still needs an open handle.
  FreeTls();
  ::shutdown(m_handle, SHUT_RDWR);
  ::close(m_handle);
  m_handle = -1;
}

int32_t CLeanBlockSocket::Send(const char* data, int32_t length, int timeoutSeconds) {
  if (!HoldsHandle() || length <= 0 || !data) return 0;
  if (timeoutSeconds) ApplyTimeout(timeoutSeconds);
  // The destructor puts the stored time-out back on return and on throw alike, so a time-out given
  // for one call does not leak into the next.
  struct Restore {
    CLeanBlockSocket* s;
    bool on;
    ~Restore() {
      if (on && s->HoldsHandle()) s->ApplyTimeout(s->m_timeout);
    }
  } restore{this, timeoutSeconds != 0};
  int32_t sent = 0;
  if (!m_tls) {
    // The kernel may take only part of the data, so the loop resumes after the bytes already sent.
    // Each pass waits up to the full time-out anew.
    while (sent < length) {
      ssize_t r = ::send(m_handle, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
      if (r > 0) {
        sent += static_cast<int32_t>(r);
        continue;
      }
      if (r == 0) break;
      throw CStringException(LeanMessage("send"));
    }
    return sent;
  }
  // A missing session would crash inside the TLS library.
  if (!m_ssl) throw CStringException("ssl_write - ssl handle is null");
  while (sent < length) {
    ERR_clear_error();
    errno = 0;
    int r = SSL_write(m_ssl, data + sent, length - sent);
    int sysErr = errno;
    if (r > 0) {
      sent += r;
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      if (IsTimeoutErrno(sysErr)) throw CStringException(LeanMessage("send", kSockErrTimedOut));
      continue;
    }
    // The peer ended the TLS session: the caller gets a count smaller than length instead of an
    // exception.
    if (code == SSL_ERROR_NONE || code == SSL_ERROR_ZERO_RETURN) break;
    if (code == SSL_ERROR_SYSCALL && IsTimeoutErrno(sysErr))
      throw CStringException(LeanMessage("send", kSockErrTimedOut));
    throw CStringException(LeanTlsText("ssl_write", code));
  }
  return sent;
}

int32_t CLeanBlockSocket::Receive(char* buffer, int32_t capacity, int timeoutSeconds) {
  if (!HoldsHandle() || capacity <= 0 || !buffer) return 0;
  if (timeoutSeconds) ApplyTimeout(timeoutSeconds);
  struct Restore {
    CLeanBlockSocket* s;
    bool on;
    ~Restore() {
      if (on && s->HoldsHandle()) s->ApplyTimeout(s->m_timeout);
    }
  } restore{this, timeoutSeconds != 0};
  if (!m_tls) {
    // Without TLS there is one recv: it returns whatever has arrived, and 0 when the peer closed.
    ssize_t r = ::recv(m_handle, buffer, static_cast<size_t>(capacity), 0);
    if (r < 0) throw CStringException(LeanMessage("recv"));
    return static_cast<int32_t>(r);
  }
  if (!m_ssl) throw CStringException("ssl_read - ssl handle is null");
  int32_t total = 0;
  int pending = 0;
  for (;;) {
    ERR_clear_error();
    errno = 0;
    int r = SSL_read(m_ssl, buffer + total, capacity - total);
    int sysErr = errno;
    if (r > 0) {
      total += r;
      pending = SSL_pending(m_ssl);
      // Reads on only while bytes the library already holds fit whole into the rest of the buffer.
      // With capacity 100 and 40 read, 30 pending bytes are fetched too, but 80 are left for the
      // next call.
      if (pending > capacity - total || pending == 0 || total == capacity) break;
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      // A time-out is an error only when nothing was read; otherwise the bytes already in the
      // buffer are returned.
      if (total == 0 && IsTimeoutErrno(sysErr))
        throw CStringException(LeanMessage("recv", kSockErrTimedOut));
      if (pending > 0 && total < capacity) continue;
      break;
    }
    if (code == SSL_ERROR_NONE || code == SSL_ERROR_ZERO_RETURN) break;
    if (code == SSL_ERROR_SYSCALL && total == 0 && IsTimeoutErrno(sysErr))
      throw CStringException(LeanMessage("recv", kSockErrTimedOut));
    throw CStringException(LeanTlsText("ssl_read", code));
  }
  return total;
}

int InitSocketLibrary(const char* /*certFile*/, const char* /*keyFile*/) {
  static std::once_flag once;
  // Later calls, from whichever thread, skip the block and return 0 as well.
  std::call_once(once, [] {
    std::signal(SIGPIPE, SIG_IGN);
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_ssl(0, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
  });
  return 0;
}
