// The leaner socket of the first-run wizard's service probes: the same shape as CBlockSocket,
// with TCP_NODELAY and IPV6_V6ONLY, the system's buffer sizes, shorter error texts and a
// close-notify when TLS ends.
#pragma once

#include "shared/net/BlockSocket.h"

class CLeanBlockSocket {
 public:
  explicit CLeanBlockSocket(int timeoutSeconds = 120, bool tls = false, bool reuse = false);
  virtual ~CLeanBlockSocket();

  CLeanBlockSocket(const CLeanBlockSocket&) = delete;
  CLeanBlockSocket& operator=(const CLeanBlockSocket&) = delete;

  // Closes a socket the object still holds first. Throws "create: ...".
  void Create(int family = AF_INET, int type = SOCK_STREAM, int timeoutSeconds = 120,
              bool tls = false, bool reuse = false);
  void Connect(const SockAddr& addr);
  void SetTimeout(int seconds, bool temporary);
  int32_t Send(const char* data, int32_t length, int timeoutSeconds = 0);
  int32_t Receive(char* buffer, int32_t capacity, int timeoutSeconds = 0);
  void Close();
  bool HoldsHandle() const { return m_handle >= 0; }
  int Handle() const { return m_handle; }

 private:
  void SetOptions();
  void StartTls();
  void FreeTls();
  void ApplyTimeout(int seconds);

  int m_handle = -1;
  int m_family = AF_INET;
  int m_type = SOCK_STREAM;
  int m_timeout = 120;
  bool m_tls = false;
  bool m_reuse = false;
  SSL_CTX* m_ctx = nullptr;
  SSL* m_ssl = nullptr;
};

// The wizard's library start: certificate and key files are accepted and unused (it passes
// neither); returns 0.
int InitSocketLibrary(const char* certFile, const char* keyFile);
