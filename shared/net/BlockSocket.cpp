/*
 * Runs blocking TCP connections, plain or through OpenSSL, and reports failures as
 * CStringException texts with Winsock-style numbers. The usual path is SockAddr::Resolve, then
 * Create, an optional SetPeerCheck, Connect, the send and receive calls, and Close. Connect opens
 * the TCP stream and, for TLS, StartTls runs the handshake against a deadline, then judges the key
 * sizes and the certificate before the caller can send. After that m_tls picks the plain or the
 * TLS branch in the transfer methods. Their time-outs are options on the descriptor, so an expired
 * one surfaces as EAGAIN and is translated. Methods that switch the descriptor to non-blocking
 * must switch it back, because the others count on blocking mode.
 */
#include "shared/net/BlockSocket.h"
#include "shared/net/SocketOptions.h"

#include "shared/net/SocketChunks.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Create calls this for every socket, but call_once sets the disposition a single time, so a
// handler the program installs later is not overwritten. MSG_NOSIGNAL covers only the plain send;
// OpenSSL writes to the descriptor itself without that flag and depends on this setting.
void IgnoreSigpipe() {
  // A write to a peer that went away must fail with an error, not end the process.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// 262144 bytes, room for 16 TLS records of 16 KB.
constexpr size_t kTlsReadAheadBytes = 256 * 1024;

// On a blocking descriptor with a time-out these values mean that the time-out ran out; with
// MSG_DONTWAIT they only mean that nothing is waiting.
bool IsTimeoutErrno(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 0.
int MillisecondsLeft(Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left counts as 0, which StartTls takes as expired.
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // The cap of 1 << 30 ms, about 12 days, keeps the value inside the int that poll takes.
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// Changes only O_NONBLOCK and keeps the other status flags. If the flags can't be read, the
// descriptor stays as it is.
void SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Builds "what[code] - library text:handshake state". Call it before the SSL object is freed,
// since the state is read from it; a null ssl leaves that part empty. Text beyond 1023 characters
// is cut.
std::string TlsErrorText(const char* what, int code, SSL* ssl) {
  char err[256];
  ERR_error_string_n(static_cast<unsigned long>(code), err, sizeof err);
  char text[1024];
  std::snprintf(text, sizeof text, "%s[%d] - %s:%s", what, code, err,
                ssl ? SSL_state_string_long(ssl) : "");
  return text;
}

// Restores the stored time-out when a per-call time-out was applied.
class CallTimeout {
 public:
  // 0 seconds means the call has no time-out of its own, so neither the constructor nor the
  // destructor touches the socket.
  CallTimeout(CBlockSocket& s, int seconds) : m_socket(s), m_active(seconds != 0) {
    if (m_active) m_socket.SetTimeout(seconds, true);
  }
  // Runs on a throw from Send or Receive too, so a short per-call limit can't leak into later
  // calls. A socket closed meanwhile is left alone.
  ~CallTimeout() {
    if (m_active && m_socket.IsOpen()) m_socket.SetTimeout(m_socket.StoredTimeout(), true);
  }

 private:
  CBlockSocket& m_socket;
  bool m_active;
};

// Prints the name into a memory BIO and copies it out. The data pointer belongs to the BIO, so the
// string must be built before BIO_free. Leaving out ASN1_STRFLGS_ESC_MSB keeps non-ASCII bytes as
// they are instead of as backslash escapes. A null name gives an empty string.
std::string NameLine(X509_NAME* name) {
  if (!name) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n > 0 ? n : 0));
  BIO_free(bio);
  return out;
}

// Works as NameLine does: the text must be copied before the BIO that owns it is freed.
std::string TimeLine(const ASN1_TIME* t) {
  if (!t) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  ASN1_TIME_print(bio, t);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n > 0 ? n : 0));
  BIO_free(bio);
  return out;
}

bool IsIpLiteral(const std::string& host) {
  unsigned char buf[16];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

// Turns errno values into Winsock numbers, the ones SocketErrorText has texts for: ECONNREFUSED
// becomes 10061, which reads "Connection refused". EWOULDBLOCK has no case of its own because on
// Linux it equals EAGAIN, and a duplicate label would not compile.
int MapSocketError(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return 10004;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE:
    case ENFILE: return 10024;
    // Sockets here are blocking: "would block" only comes from an expired time-out.
    case EAGAIN: return 10060;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK:
    case EBADF: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET:
    case EPIPE: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOMEM: return 8;
    default: return e;  // falls to "Unknown error"
  }
}

// Reads errno, so call it straight after the failed call, before anything else can change it.
int LastSocketError() { return MapSocketError(errno); }

// Expects an already mapped number; -1 stands for the current errno. A raw errno such as
// ECONNREFUSED must pass through MapSocketError first.
std::string SocketErrorText(int code) {
  if (code == -1) code = LastSocketError();
  switch (code) {
    case 0: return "";
    case 6: return "Specified event object handle is invalid";
    case 8: return "Insufficient memory available";
    case 87: return "One or more parameters are invalid";
    case 995: return "Overlapped operation aborted";
    case 996: return "Overlapped I/O event object not in signaled state";
    case 997: return "Overlapped operations will complete later";
    case 10004: return "Interrupted function call";
    case 10013: return "Permission denied";
    case 10014: return "Bad address";
    case 10022: return "Invalid argument";
    case 10024: return "Too many open files";
    case 10035: return "Resource temporarily unavailable";
    case 10036: return "Operation now in progress";
    case 10037: return "Operation already in progress";
    case 10038: return "Socket operation on nonsocket";
    case 10039: return "Destination address required";
    case 10040: return "Message too long";
    case 10041: return "Protocol wrong type for socket";
    case 10042: return "Bad protocol option";
    case 10043: return "Protocol not supported";
    case 10044: return "Socket type not supported";
    case 10045: return "Operation not supported";
    case 10046: return "Protocol family not supported";
    case 10047: return "Address family not supported by protocol family";
    case 10048: return "Address already in use";
    case 10049: return "Cannot assign requested address";
    case 10050: return "Network is down";
    case 10051: return "Network is unreachable";
    case 10052: return "Network dropped connection on reset";
    case 10053: return "Software caused connection abort";
    case 10054: return "Connection reset by peer";
    case 10055: return "No buffer space available";
    case 10056: return "Socket is already connected";
    case 10057: return "Socket is not connected";
    case 10058: return "Cannot send after socket shutdown";
    case 10060: return "Connection timed out";
    case 10061: return "Connection refused";
    case 10064: return "Host is down";
    case 10065: return "No route to host";
    case 10067: return "Too many processes";
    case 10091: return "Network subsystem is unavailable";
    case 10092: return "Winsock.dll version out of range";
    case 10093: return "Successful WSAStartup not yet performed";
    case 10101: return "Graceful shutdown in progress";
    case 10107: return "System call failure";
    case 10109: return "Class type not found";
    case 11001: return "Host not found";
    case 11002: return "Nonauthoritative host not found";
    case 11003: return "This is a nonrecoverable error";
    case 11004: return "Valid name, no data record of requested type";
    default: return "Unknown error";
  }
}

std::string SocketErrorMessage(const char* operation, int code) {
  // Resolved here, not left to SocketErrorText, so that the text and the printed number come from
  // the same reading of errno. ("connect", 10061) gives "connect: Connection refused (errno =
  // 10061)".
  if (code == -1) code = LastSocketError();
  char tail[32];
  std::snprintf(tail, sizeof tail, " (errno = %d)", code);
  return std::string(operation) + ": " + SocketErrorText(code) + tail;
}

// ---------------------------------------------------------------------------------------------

void SockAddr::Clear() {
  ipv6 = false;
  std::memset(&in4, 0, sizeof in4);
  std::memset(&in6, 0, sizeof in6);
}

// Looks up both families in one call and keeps one address for each; with several of a family the
// last in the list stays. One IPv6 result is enough to make Get return the IPv6 address, while in4
// keeps the IPv4 one for Connect's fallback. Fields are added to, not reset, so Clear a reused
// object first.
bool SockAddr::Resolve(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type getaddrinfo would list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET6) {
      ipv6 = true;
      const auto* s = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      in6.sin6_family = AF_INET6;
      std::memcpy(&in6.sin6_addr, &s->sin6_addr, sizeof in6.sin6_addr);
      // The port is stored in network byte order, as connect expects.
      in6.sin6_port = htons(port);
    } else if (a->ai_family == AF_INET) {
      const auto* s = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      in4.sin_family = AF_INET;
      std::memcpy(&in4.sin_addr, &s->sin_addr, sizeof in4.sin_addr);
      in4.sin_port = htons(port);
    }
  }
  freeaddrinfo(list);
  return true;
}

// The pointer leads into this object, so it is valid only while the object lives. Its length must
// match the family: Connect takes it from m_family, which therefore has to agree with ipv6.
const sockaddr* SockAddr::Get() const {
  return ipv6 ? reinterpret_cast<const sockaddr*>(&in6) : reinterpret_cast<const sockaddr*>(&in4);
}

SockAddr SockAddr::IPv4Only() const {
  SockAddr a;
  a.in4 = in4;
  return a;
}

// SHA-256 over the DER bytes, as upper-case hex pairs with colons: 32 bytes give 64 digits and 31
// colons, 95 characters. Empty if the digest fails.
std::string CertificateFingerprint(const unsigned char* der, size_t length) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!EVP_Digest(der, length, md, &n, EVP_sha256(), nullptr)) return {};
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out += ':';
    // High half first: byte 0xA7 adds 'A', then '7'.
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

// Returns the text of the refusal, or an empty string when there is nothing to object to: no key,
// a kind not measured here, or at least kMinServerKeyBits. The text must go on starting with
// kWeakServerKeyText, because IsWeakServerKeyRefusal knows it by that prefix.
std::string ServerKeyRefusal(EVP_PKEY* key, bool ephemeral) {
  if (!key) return {};
  // Elliptic-curve keys are measured otherwise; the library takes only curves of strength.
  const char* kind = EVP_PKEY_is_a(key, "RSA") || EVP_PKEY_is_a(key, "RSA-PSS") ? "RSA"
                     : EVP_PKEY_is_a(key, "DSA")                                ? "DSA"
                     : EVP_PKEY_is_a(key, "DH") || EVP_PKEY_is_a(key, "DHX")    ? "DH"
                                                                                : nullptr;
  if (!kind) return {};
  const int bits = EVP_PKEY_get_bits(key);
  if (bits >= kMinServerKeyBits) return {};
  char text[256];
  std::snprintf(text, sizeof text,
                "%sits %s%s key has %d bits, at least %d are needed. The connection was refused.",
                kWeakServerKeyText, ephemeral ? "ephemeral " : "", kind, bits, kMinServerKeyBits);
  return text;
}

// Compares character by character since the failure text is wide and the prefix narrow. A text
// shorter than the prefix can't match, and the size check also keeps the loop in bounds.
bool IsWeakServerKeyRefusal(std::wstring_view failure) {
  const std::string_view start = kWeakServerKeyText;
  if (failure.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (failure[i] != static_cast<wchar_t>(start[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------

CBlockSocket::CBlockSocket(int timeoutSeconds, bool tls, bool reuse)
    : m_handle(-1), m_timeout(timeoutSeconds), m_tls(tls), m_reuse(reuse) {}

CBlockSocket::~CBlockSocket() {
  // Without a handle Close only frees the TLS objects.
  if (HoldsHandle() || m_ssl || m_ctx) Close();
  FreeTls();
}

CBlockSocket::CBlockSocket(CBlockSocket&& o) noexcept { *this = std::move(o); }

// Releases what this object holds, then takes over the descriptor and TLS objects. The SSL object
// refers to the descriptor by number, which doesn't change in a move, so the session goes on
// working. The source's handle and pointers must be cleared, or its destructor would close and
// free what now belongs here.
CBlockSocket& CBlockSocket::operator=(CBlockSocket&& o) noexcept {
  if (this == &o) return *this;
  if (HoldsHandle()) Close();
  FreeTls();
  m_handle = o.m_handle;
  m_family = o.m_family;
  m_type = o.m_type;
  m_timeout = o.m_timeout;
  m_tls = o.m_tls;
  m_reuse = o.m_reuse;
  m_closing = false;
  m_ctx = o.m_ctx;
  m_ssl = o.m_ssl;
  m_expectedHost = std::move(o.m_expectedHost);
  m_peerCheck = std::move(o.m_peerCheck);
  m_peer = std::move(o.m_peer);
  o.m_handle = -1;
  o.m_ctx = nullptr;
  o.m_ssl = nullptr;
  return *this;
}

// Starts over with a fresh descriptor but keeps the expected host and peer check. Throws if no
// socket can be made; the object then holds no handle and IsOpen is false.
void CBlockSocket::Create(int family, int type, int timeoutSeconds, bool tls, bool reuse) {
  IgnoreSigpipe();
  // A socket still held (a retry, a second login attempt) would leak with its TLS objects.
  if (HoldsHandle()) Close();
  FreeTls();
  m_family = family;
  m_type = type;
  m_timeout = timeoutSeconds;
  m_tls = tls;
  m_reuse = reuse;
  m_closing = false;
  m_peer = TlsPeerCertificate{};
  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
  int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) throw CStringException(SocketErrorMessage("create", -1));
  m_handle = fd;
  SetOptions();
}

void CBlockSocket::SetOptions() {
  ApplyCommonSocketOptions(m_handle, m_reuse, m_timeout);
  for (int opt : {SO_SNDBUF, SO_RCVBUF}) {
    int size = 0;
    socklen_t len = sizeof size;
    // Buffers are only raised, never lowered: a reported 16384 leads to a request for 65536, a
    // reported 87380 is left alone. That matters on Linux, where an explicit size also ends
    // automatic tuning of the buffer. A failure here is ignored, as the socket works with its
    // default size.
    if (getsockopt(m_handle, SOL_SOCKET, opt, &size, &len) == 0 && size < 65536) {
      size = 65536;
      setsockopt(m_handle, SOL_SOCKET, opt, &size, sizeof size);
    }
  }
  ApplyKeepAliveBlocking(m_handle);
}

void CBlockSocket::ApplyTimeout(int seconds) { ApplySocketTimeouts(m_handle, seconds); }

// 0 has two meanings. SetTimeout(0, false) stores and applies 120, while SetTimeout(0, true)
// applies the stored value again. SetTimeout(30, true) applies 30 and leaves the stored value,
// which is how CallTimeout can go back to it.
void CBlockSocket::SetTimeout(int seconds, bool temporary) {
  if (!IsOpen()) return;
  if (!temporary) m_timeout = seconds ? seconds : 120;
  ApplyTimeout(seconds ? seconds : m_timeout);
}

void CBlockSocket::SetSendTimeout(int seconds) {
  if (IsOpen()) ApplySendTimeout(m_handle, seconds);
}

// False during Close as well, so the retry loops in Send and Receive stop once closing has begun.
bool CBlockSocket::IsOpen() const { return !m_closing && m_handle >= 0; }

// Call before the handshake, which reads both values. The host counts only together with a check:
// without one, StartTls loads no trust store and sets no name.
void CBlockSocket::SetPeerCheck(std::string expectedHost, TlsPeerCheck check) {
  m_expectedHost = std::move(expectedHost);
  m_peerCheck = std::move(check);
}

void CBlockSocket::ConnectTcp(const sockaddr* addr, socklen_t length) {
  if (::connect(m_handle, addr, length) == 0) return;
  // Saved first, because building the message could change errno.
  int e = errno;
  // An expired send time-out interrupts a blocking connect.
  if (e == EINPROGRESS || e == EAGAIN)
    throw CStringException(SocketErrorMessage("connect", kSockErrTimedOut));
  throw CStringException(SocketErrorMessage("connect", MapSocketError(e)));
}

void CBlockSocket::Connect(const SockAddr& addr) { Connect(addr, false); }

// Tries the given address and, if asked, once more over IPv4 when an IPv6 connect failed and an
// IPv4 address is known. The fallback covers the TCP connect only; a failed handshake is not tried
// again.
void CBlockSocket::Connect(const SockAddr& addr, bool ipv4Fallback) {
  if (!IsOpen()) return;
  // The whole connect, handshake included, ends within the stored time-out.
  const auto deadline = Clock::now() + std::chrono::seconds(m_timeout > 0 ? m_timeout : 120);
  socklen_t len = m_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  try {
    ConnectTcp(addr.Get(), len);
  } catch (const CStringException&) {
    // The bare throw passes the first failure on unchanged.
    if (!ipv4Fallback || m_family != AF_INET6 || !addr.HasIPv4()) throw;
    TlsPeerCheck check = m_peerCheck;
    std::string host = m_expectedHost;
    // An IPv6 socket can't be used with the IPv4 address, so a new one is made; from here m_family
    // is AF_INET.
    Create(AF_INET, m_type, m_timeout, m_tls, m_reuse);
    SetPeerCheck(std::move(host), std::move(check));
    SockAddr v4 = addr.IPv4Only();
    ConnectTcp(v4.Get(), sizeof(sockaddr_in));
  }
  // The handshake gets what the TCP connect left over: with a time-out of 30 seconds and a connect
  // that took 12, it has 18.
  if (m_tls) StartTls(deadline);
}

// Sets up a TLS client on the connected descriptor, shakes hands until the deadline, then checks
// keys and certificate. On failure it frees the TLS objects and throws, but the descriptor stays
// held until Close or the next Create.
void CBlockSocket::StartTls(std::chrono::steady_clock::time_point deadline) {
  if (!IsOpen()) return;
  FreeTls();
  m_ctx = SSL_CTX_new(TLS_client_method());
  if (!m_ctx) throw CStringException("SSL_CTX_new error");
  SSL_CTX_set_options(m_ctx, SSL_OP_ALL);
  SSL_CTX_set_session_cache_mode(m_ctx, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_security_level(m_ctx, 0);
  SSL_CTX_set_max_early_data(m_ctx, 0);
  // The system's trust store is needed only if someone will judge the result.
  if (m_peerCheck) SSL_CTX_set_default_verify_paths(m_ctx);
  m_ssl = SSL_new(m_ctx);
  if (!m_ssl) {
    SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
    throw CStringException("SSL_new error");
  }
  if (m_peerCheck && !m_expectedHost.empty()) {
    // The verdict is read after the handshake; the name check joins the chain check.
    if (IsIpLiteral(m_expectedHost)) {
      // An address is matched against the certificate's IP entries and is not sent as server name,
      // since that TLS extension carries host names only.
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_expectedHost.c_str());
    } else {
      SSL_set1_host(m_ssl, m_expectedHost.c_str());
      SSL_set_tlsext_host_name(m_ssl, m_expectedHost.c_str());
    }
  }
  // With SSL_VERIFY_NONE a client handshake goes on after a failed chain check. The result is
  // still recorded, and CheckPeer passes it to the callback, which decides.
  SSL_set_verify(m_ssl, SSL_VERIFY_NONE, nullptr);
  // Large replies: one read from the socket takes in several records instead of two reads
  // (header, then body) for every 16 KB record.
  SSL_set_default_read_buffer_len(m_ssl, kTlsReadAheadBytes);
  // Read-ahead can move bytes from the descriptor into the SSL object, where poll no longer sees
  // them. Readable therefore has to ask the SSL object first.
  SSL_set_read_ahead(m_ssl, 1);
  SSL_set_fd(m_ssl, m_handle);
  SSL_set_connect_state(m_ssl);
  // A blocking SSL_connect waits per read, so a peer that never answers (or answers a byte
  // at a time) would hold it far past the time-out: the handshake runs non-blocking against
  // the deadline instead. A time-out reads as the library's system-call failure (code 5).
  SetBlocking(m_handle, false);
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so an old entry there would distort
    // the code of this call.
    ERR_clear_error();
    errno = 0;
    int r = SSL_connect(m_ssl);
    if (r > 0) break;
    int code = SSL_get_error(m_ssl, r);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      pollfd p{m_handle, static_cast<short>(code == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      // Worked out anew each round, so neither signals nor a peer that sends in small pieces can
      // stretch the total wait.
      int left = MillisecondsLeft(deadline);
      int ready = left > 0 ? ::poll(&p, 1, left) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0) continue;
      // Reached when the deadline has passed or poll failed; both then take the failure path
      // below.
      code = SSL_ERROR_SYSCALL;
    }
    if (code == SSL_ERROR_SSL || code == SSL_ERROR_SYSCALL || code == SSL_ERROR_ZERO_RETURN) {
      // The text must come before FreeTls, as it reads the handshake state from m_ssl.
      std::string text = TlsErrorText("SSL_connect", code, m_ssl);
      FreeTls();
      SetBlocking(m_handle, true);
      throw CStringException(text);
    }
  }
  SetBlocking(m_handle, true);
  // Needed when the socket was created as plain: from now on Send and Receive must go through
  // m_ssl.
  m_tls = true;
  // Before the certificate's check: a pinned certificate does not make its key any stronger.
  CheckServerKeys();
  CheckPeer();
}

// The security level stays 0 for servers that speak only old protocol versions (SHA-1
// signatures and the like), so the sizes of the keys are judged here, before a byte is sent.
void CBlockSocket::CheckServerKeys() {
  std::string refusal;
  if (X509* cert = SSL_get0_peer_certificate(m_ssl))
    refusal = ServerKeyRefusal(X509_get0_pubkey(cert), false);
  EVP_PKEY* exchange = nullptr;
  // Some key exchanges have no temporary key; the call then doesn't return 1 and exchange stays
  // null, which EVP_PKEY_free accepts. When a key is returned it is owned here and must be freed,
  // unlike the certificate above, which is only borrowed.
  if (refusal.empty() && SSL_get_peer_tmp_key(m_ssl, &exchange) == 1)
    refusal = ServerKeyRefusal(exchange, true);
  EVP_PKEY_free(exchange);
  if (refusal.empty()) return;
  m_peer = TlsPeerCertificate{};
  // m_tls stays true with m_ssl null, so a later Send throws instead of writing plain text.
  FreeTls();
  throw CStringException(refusal);
}

// Fills m_peer from the certificate and lets the callback accept or refuse it. The callback also
// runs when there is no certificate, with present false. After a refusal m_peer keeps its details,
// since FreeTls doesn't clear them.
void CBlockSocket::CheckPeer() {
  m_peer = TlsPeerCertificate{};
  X509* cert = SSL_get1_peer_certificate(m_ssl);
  if (cert) {
    m_peer.present = true;
    // Read only when there is a certificate: OpenSSL reports X509_V_OK for a peer that presented
    // none.
    long v = SSL_get_verify_result(m_ssl);
    m_peer.verified = m_peerCheck && v == X509_V_OK;
    if (v != X509_V_OK) m_peer.verifyError = X509_verify_cert_error_string(v);
    m_peer.subject = NameLine(X509_get_subject_name(cert));
    m_peer.issuer = NameLine(X509_get_issuer_name(cert));
    m_peer.notBefore = TimeLine(X509_get0_notBefore(cert));
    m_peer.notAfter = TimeLine(X509_get0_notAfter(cert));
    unsigned char* der = nullptr;
    // With a null pointer i2d_X509 allocates the buffer itself, hence the OPENSSL_free.
    int n = i2d_X509(cert, &der);
    if (n > 0) {
      m_peer.fingerprint = CertificateFingerprint(der, static_cast<size_t>(n));
      OPENSSL_free(der);
    }
    X509_free(cert);
  }
  if (!m_peerCheck) return;
  std::string refusal;
  if (!m_peerCheck(m_peer, refusal)) {
    FreeTls();
    throw CStringException(refusal.empty() ? std::string("The server's certificate was refused.")
                                           : refusal);
  }
}

void CBlockSocket::FreeTls() {
  if (m_ssl) {
    // Marking both directions as shut makes SSL_shutdown return at once: it sends no closing alert
    // and waits for none, so freeing can't block on a silent peer. The null checks and resets
    // allow repeated calls.
    SSL_set_shutdown(m_ssl, SSL_SENT_SHUTDOWN | SSL_RECEIVED_SHUTDOWN);
    SSL_shutdown(m_ssl);
    SSL_free(m_ssl);
    m_ssl = nullptr;
  }
  if (m_ctx) {
    SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
  }
}

void CBlockSocket::Close() {
  if (m_handle < 0) {
    FreeTls();
    return;
  }
  // Set before the teardown so that IsOpen is already false while the TLS objects and the
  // descriptor go away.
  m_closing = true;
  FreeTls();
  ::shutdown(m_handle, SHUT_RDWR);
  ::close(m_handle);
  m_handle = -1;
  m_closing = false;
}

// Sends until all bytes are out and returns how many were. Less than length means the connection
// ended in an orderly way; errors and time-outs throw. 0 also comes back for a closed socket or
// empty input.
int32_t CBlockSocket::Send(const char* data, int32_t length, int timeoutSeconds) {
  if (!IsOpen() || length <= 0 || !data) return 0;
  CallTimeout guard(*this, timeoutSeconds);
  int32_t sent = 0;
  if (!m_tls) {
    while (sent < length) {
      ssize_t r = ::send(m_handle, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
      if (r > 0) {
        // If 4 of 10 bytes went out, the next round sends 6 from data + 4.
        sent += static_cast<int32_t>(r);
        continue;
      }
      int e = LastSocketError();
      if (r < 0 && e == kSockErrInterrupted && IsOpen()) continue;
      if (r == 0) break;
      throw CStringException(SocketErrorMessage("send", e));
    }
    return sent;
  }
  if (!m_ssl) throw CStringException("ssl_write - ssl handle is null");
  while (sent < length) {
    ERR_clear_error();
    errno = 0;
    // After a failed try OpenSSL wants the same buffer and length again. sent grows only on
    // success, so a retry repeats the same arguments.
    int r = SSL_write(m_ssl, data + sent, length - sent);
    // Saved before SSL_get_error and the message code can change it; errno was set to 0 above so
    // that an old EAGAIN isn't taken for a time-out.
    int sysErr = errno;
    if (r > 0) {
      sent += r;
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    switch (code) {
      case SSL_ERROR_WANT_READ:
      case SSL_ERROR_WANT_WRITE:
        if (IsTimeoutErrno(sysErr))
          throw CStringException(SocketErrorMessage("send", kSockErrTimedOut));
        [[fallthrough]];
      case SSL_ERROR_NONE:
      case SSL_ERROR_WANT_X509_LOOKUP:
      case SSL_ERROR_WANT_ASYNC:
        if (!IsOpen()) return sent;
        continue;
      case SSL_ERROR_ZERO_RETURN: return sent;
      default:
        if (code == SSL_ERROR_SYSCALL && IsTimeoutErrno(sysErr))
          throw CStringException(SocketErrorMessage("send", kSockErrTimedOut));
        throw CStringException(TlsErrorText("SSL_write", code, m_ssl));
    }
  }
  return sent;
}

// Takes lengths beyond Send's int32_t by cutting them into chunks. The time-out applies to each
// Send, not to the whole transfer.
uint32_t CBlockSocket::SendAll(const char* data, uint32_t length, int timeoutSeconds) {
  if (!IsOpen() || length == 0 || !data) return 0;
  return SendInChunks(
      [&](const char* chunk, int32_t n) -> int32_t {
        try {
          return Send(chunk, n, timeoutSeconds);
        } catch (const CStringException&) {
          throw;
        } catch (...) {
          throw CStringException(SocketErrorMessage("send", -1));
        }
      },
      data, length);
}

// Waits for the first data and returns what is there, not a full buffer. 0 means that the peer
// closed, or that the socket is not open or the arguments are empty.
int32_t CBlockSocket::Receive(char* buffer, int32_t capacity, int timeoutSeconds) {
  if (!IsOpen() || capacity <= 0 || !buffer) return 0;
  CallTimeout guard(*this, timeoutSeconds);
  if (!m_tls) {
    for (;;) {
      ssize_t r = ::recv(m_handle, buffer, static_cast<size_t>(capacity), 0);
      if (r >= 0) return static_cast<int32_t>(r);
      int e = LastSocketError();
      if (e == kSockErrInterrupted && IsOpen()) continue;
      throw CStringException(SocketErrorMessage("recv", e));
    }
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
      // SSL_pending counts decrypted bytes left of the current record. With a capacity of 4096 and
      // a record of 16384, the first read fills the buffer and the other 12288 wait in the SSL
      // object for the next call. Going on with 0 pending could block although data is already in
      // hand.
      if (pending > capacity - total || pending == 0 || total == capacity) break;
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    if (code == SSL_ERROR_NONE || code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE ||
        code == SSL_ERROR_WANT_X509_LOOKUP || code == SSL_ERROR_WANT_ASYNC) {
      // A time-out throws only if nothing was read; otherwise the bytes in hand are returned.
      if ((code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) && total == 0 &&
          IsTimeoutErrno(sysErr))
        throw CStringException(SocketErrorMessage("recv", kSockErrTimedOut));
      if (pending > 0 && total < capacity) continue;
      break;
    }
    // The peer's closing alert. A TCP end without that alert is an error to OpenSSL and goes to
    // the throw below.
    if (code == SSL_ERROR_ZERO_RETURN) break;
    if (code == SSL_ERROR_SYSCALL && IsTimeoutErrno(sysErr) && total == 0)
      throw CStringException(SocketErrorMessage("recv", kSockErrTimedOut));
    throw CStringException(TlsErrorText("SSL_read", code, m_ssl));
  }
  return total;
}

// Never waits: -1 means nothing has arrived yet, 0 that the peer closed or the call had nothing to
// do, and more than 0 is the number of bytes.
int32_t CBlockSocket::ReceiveNow(char* buffer, int32_t capacity) {
  if (!IsOpen() || capacity <= 0 || !buffer) return 0;
  if (!m_tls) {
    for (;;) {
      ssize_t r = ::recv(m_handle, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT);
      if (r >= 0) return static_cast<int32_t>(r);
      int e = LastSocketError();
      if (e == kSockErrInterrupted && IsOpen()) continue;
      if (IsTimeoutErrno(errno)) return -1;
      throw CStringException(SocketErrorMessage("recv", e));
    }
  }
  if (!m_ssl) throw CStringException("ssl_read - ssl handle is null");
  // SSL_read has no per-call flag like MSG_DONTWAIT, so the descriptor itself is switched. The
  // destructor puts blocking mode back on each return and throw.
  struct Blocking {
    int fd;
    ~Blocking() { SetBlocking(fd, true); }
  } restore{m_handle};
  SetBlocking(m_handle, false);
  int32_t total = 0;
  while (total < capacity) {
    ERR_clear_error();
    int r = SSL_read(m_ssl, buffer + total, capacity - total);
    if (r > 0) {
      total += r;
      if (SSL_pending(m_ssl) == 0) break;
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    // An incomplete record also ends here: its bytes stay in the SSL object and a later call
    // completes it.
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) return total > 0 ? total : -1;
    if (code == SSL_ERROR_ZERO_RETURN) break;
    throw CStringException(TlsErrorText("SSL_read", code, m_ssl));
  }
  return total;
}

// Collects what has arrived and returns whether the connection is still open, without throwing
// socket errors. Both results count: if the peer sent 5 bytes and closed, out holds the 5 bytes
// and the result is false.
bool CBlockSocket::TakeWaiting(std::string& out) {
  out.clear();
  if (!IsOpen()) return false;
  char buf[4096];
  if (!m_tls) {
    for (;;) {
      ssize_t r = ::recv(m_handle, buf, sizeof buf, MSG_DONTWAIT);
      if (r > 0) {
        out.append(buf, static_cast<size_t>(r));
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      // Only "nothing more waiting" counts as open; an end of stream (r == 0) or another error
      // gives false.
      return r < 0 && IsTimeoutErrno(errno);
    }
  }
  if (!m_ssl) return false;
  // the common case, nothing arrived and the peer's close not seen, without switching modes
  if (SSL_get_shutdown(m_ssl) & SSL_RECEIVED_SHUTDOWN) return false;
  if (!Readable(0)) return true;
  SetBlocking(m_handle, false);
  bool open = true;
  for (;;) {
    ERR_clear_error();
    int r = SSL_read(m_ssl, buf, sizeof buf);
    if (r > 0) {
      out.append(buf, static_cast<size_t>(r));
      continue;
    }
    int code = SSL_get_error(m_ssl, r);
    // Wanting more input means that all complete records were taken and the session goes on. The
    // closing alert and errors both end up as false.
    open = code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE;
    break;
  }
  SetBlocking(m_handle, true);
  return open;
}

// True means that a read has something to report, which may be an end of stream or an error, since
// poll returns those too. With TLS it may also be part of a record. A signal restarts the full
// waitMs.
bool CBlockSocket::Readable(int waitMs) {
  if (m_handle < 0) return false;
  if (m_tls && m_ssl && SSL_has_pending(m_ssl)) return true;
  pollfd p{m_handle, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, waitMs);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

// ---------------------------------------------------------------------------------------------

void InitSocketLibrary() {
  // Create does this as well; here it also covers code that uses OpenSSL before a first socket
  // exists.
  IgnoreSigpipe();
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  OPENSSL_init_ssl(0, nullptr);
  OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

void CleanupSocketLibrary() {
  // OpenSSL 3 releases its globals at process exit.
}
