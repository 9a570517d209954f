// Blocking TCP socket with an optional TLS client layer, the resolved server address, the
// exception of the socket layer and the texts of socket error codes.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct evp_pkey_st EVP_PKEY;

// The one exception type of the socket layer: carries one message text.
class CStringException : public std::exception {
 public:
  CStringException(const char* text) : m_text(text ? text : "") {}
  CStringException(std::string text) : m_text(std::move(text)) {}
  ~CStringException() override = default;
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  std::string m_text;
};

// Winsock error codes the messages are written in (Linux errno values are mapped to them).
enum : int {
  kSockErrInterrupted = 10004,
  kSockErrWouldBlock = 10035,
  kSockErrNotSocket = 10038,
  kSockErrConnReset = 10054,
  kSockErrNotConnected = 10057,
  kSockErrTimedOut = 10060,
  kSockErrConnRefused = 10061,
};

// Maps a Linux errno value to the Winsock code of the error table.
int MapSocketError(int errnoValue);
// The thread's last socket error (errno), mapped.
int LastSocketError();
// Text of a Winsock error code; -1 means the thread's last socket error. 0 gives "".
std::string SocketErrorText(int code);
// "op: text (errno = code)"; -1 means the thread's last socket error.
std::string SocketErrorMessage(const char* operation, int code);

// One resolved address: IPv6 when the host has any IPv6 address, else IPv4.
struct SockAddr {
  bool ipv6 = false;
  sockaddr_in in4{};
  sockaddr_in6 in6{};

  SockAddr() { Clear(); }
  void Clear();
  // Resolves host and port; false when the host cannot be resolved (the record is unchanged).
  bool Resolve(const std::string& host, uint16_t port);
  // Both families are kept, so a failed IPv6 connect can fall back to the IPv4 address.
  bool HasIPv4() const { return in4.sin_family == AF_INET; }
  const sockaddr* Get() const;
  socklen_t Length() const { return ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in); }
  int Family() const { return ipv6 ? AF_INET6 : AF_INET; }
  // The same record reduced to its IPv4 address.
  SockAddr IPv4Only() const;
};

// What the client saw of the server's certificate in the handshake.
struct TlsPeerCertificate {
  bool present = false;     // the server sent a certificate
  bool verified = false;    // chain verifies against the trust store and the name matches
  std::string verifyError;  // the verifier's text when not verified
  std::string subject;      // one-line forms
  std::string issuer;
  std::string notBefore;  // "Jan  2 03:04:05 2026 GMT"
  std::string notAfter;
  std::string fingerprint;  // SHA-256 of the DER form, upper-case hex pairs joined by ':'
};

// Decides whether the handshake's certificate is accepted; on refusal it fills the text that
// the handshake then throws.
using TlsPeerCheck = std::function<bool(const TlsPeerCertificate& cert, std::string& refusal)>;

// Keys of RSA, DSA and DH smaller than this can be broken by anyone: a server that uses one,
// for its certificate or for the key exchange, is refused at any protocol version.
constexpr int kMinServerKeyBits = 1024;
// The start of the text a connect throws for such a key; the rest names the kind and size.
constexpr char kWeakServerKeyText[] = "The server's key is too weak: ";
// Why the server's key is refused (ephemeral: the one of the key exchange), "" when it is not.
std::string ServerKeyRefusal(EVP_PKEY* key, bool ephemeral);
// Whether a connect failure is that refusal.
bool IsWeakServerKeyRefusal(std::wstring_view failure);

// SHA-256 fingerprint of a DER certificate in the TlsPeerCertificate form.
std::string CertificateFingerprint(const unsigned char* der, size_t length);

class CBlockSocket {
 public:
  explicit CBlockSocket(int timeoutSeconds = 120, bool tls = false, bool reuse = false);
  virtual ~CBlockSocket();  // releases a socket the owner left open

  CBlockSocket(const CBlockSocket&) = delete;
  CBlockSocket& operator=(const CBlockSocket&) = delete;
  CBlockSocket(CBlockSocket&& other) noexcept;
  CBlockSocket& operator=(CBlockSocket&& other) noexcept;

  // Opens and prepares the socket; a socket the object still holds is closed first.
  // Throws "create: ...".
  void Create(int family = AF_INET, int type = SOCK_STREAM, int timeoutSeconds = 120,
              bool tls = false, bool reuse = false);
  // Connects and, with TLS, runs the handshake and the peer check, both within the stored
  // time-out. Throws "connect: ..." or a TLS text ("SSL_connect[5] - ..." for a handshake that
  // did not finish in time). The socket stays open on failure.
  void Connect(const SockAddr& addr);
  // The same; when the IPv6 connect itself fails and the address also holds an IPv4 one,
  // the socket is made again for IPv4 and connected to that.
  void Connect(const SockAddr& addr, bool ipv4Fallback);
  // Receive and send time-outs; temporary: apply without storing.
  void SetTimeout(int seconds, bool temporary);
  // The send time-out alone, until the next SetTimeout, for a connection whose sends keep a
  // shorter bound than its receives without changing it around every send.
  void SetSendTimeout(int seconds);
  int32_t Send(const char* data, int32_t length, int timeoutSeconds = 0);
  uint32_t SendAll(const char* data, uint32_t length, int timeoutSeconds = 0);
  // One receive of up to capacity bytes; 0 when the peer closed.
  int32_t Receive(char* buffer, int32_t capacity, int timeoutSeconds = 0);
  // What can be read without waiting, up to capacity: -1 when nothing can be yet (part of a
  // TLS record, or a record that held no data), 0 when the peer closed.
  int32_t ReceiveNow(char* buffer, int32_t capacity);
  void Close();
  bool IsOpen() const;
  // Takes whatever has arrived and waits to be read, without blocking. False when the peer
  // has closed the connection or it failed (out then holds what came before).
  bool TakeWaiting(std::string& out);
  // Whether bytes (or the peer's close) can be read now or arrive within waitMs, counting
  // those the TLS layer has read ahead.
  bool Readable(int waitMs);
  bool HoldsHandle() const { return m_handle >= 0; }

  // The host the certificate must name and the check that decides on it. Without a check
  // the handshake accepts any certificate.
  void SetPeerCheck(std::string expectedHost, TlsPeerCheck check);
  const TlsPeerCertificate& PeerCertificate() const { return m_peer; }

  int Handle() const { return m_handle; }
  int StoredTimeout() const { return m_timeout; }
  bool UsesTls() const { return m_tls; }
  int Family() const { return m_family; }

 private:
  void SetOptions();
  void ConnectTcp(const sockaddr* addr, socklen_t length);
  void StartTls(std::chrono::steady_clock::time_point deadline);
  void FreeTls();
  void ApplyTimeout(int seconds);
  void CheckServerKeys();
  void CheckPeer();
  int32_t SendOnce(const char* data, int32_t length);

  int m_handle = -1;  // -1: no socket
  int m_family = AF_INET;
  int m_type = SOCK_STREAM;
  int m_timeout = 120;
  bool m_tls = false;
  bool m_reuse = false;
  bool m_closing = false;
  SSL_CTX* m_ctx = nullptr;
  SSL* m_ssl = nullptr;
  std::string m_expectedHost;
  TlsPeerCheck m_peerCheck;
  TlsPeerCertificate m_peer;
};

// Start and stop of the TLS library, once per process.
void InitSocketLibrary();
void CleanupSocketLibrary();
