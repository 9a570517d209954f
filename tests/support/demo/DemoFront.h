// The demo's TLS front: listens on a fixed loopback port with a certificate kept in the data
// folder, and hands each connection's plain stream to the stand-in server behind it (which
// runs without TLS on a free loopback port of its own), one back connection per client.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// True for 127.0.0.1 and ::1 (and "localhost", taken as 127.0.0.1); family receives
// AF_INET or AF_INET6.
bool DemoLoopbackAddress(const std::string& text, int& family);

// The certificate and key of the folder ("admin-demo-server.crt", "admin-demo-server.key"),
// made on first use (self-signed for localhost, 127.0.0.1 and ::1; the key file mode 0600)
// and reused afterwards. Fills the PEM file paths.
bool DemoCertificate(const std::string& folder, std::string& certFile, std::string& keyFile,
                     std::string& error);
// SHA-256 fingerprint of a PEM certificate file, upper-case hex pairs joined by ':'.
std::string DemoFingerprint(const std::string& certFile);

class DemoFront {
 public:
  DemoFront() = default;
  ~DemoFront() { Stop(); }
  DemoFront(const DemoFront&) = delete;
  DemoFront& operator=(const DemoFront&) = delete;

  // port 0 takes a free port. Refuses any address but loopback.
  bool Start(const std::string& address, uint16_t port, const std::string& certFile,
             const std::string& keyFile, uint16_t backPort, std::string& error);
  void Stop();
  uint16_t Port() const { return m_port; }

 private:
  void AcceptLoop();
  void Relay(int client);

  struct ssl_ctx_st* m_ctx = nullptr;
  int m_listen = -1;
  uint16_t m_port = 0;
  uint16_t m_backPort = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptThread;
  std::mutex m_lock;
  std::vector<std::thread> m_workers;
  std::set<int> m_open;
};
