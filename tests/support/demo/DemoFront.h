// The demo's TLS front: the stand-in server itself, listening on a fixed loopback port with the
// certificate kept in the data folder, under the demo's connection limits, and keeping no
// record of the requests.
#pragma once

#include "tests/support/standin/StandIn.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

// Settings of the front that tests shorten; the defaults are the demo's limits.
struct DemoLimits {
  int handshakeTimeoutMs = 10000;
  int requestTimeoutMs = 60000;
  // a request past its first 5 seconds must have come at 16 KiB a second
  int requestPaceGraceMs = 5000;
  size_t minRequestBytesPerSecond = 16 << 10;
  // the requests being received and answered hold 256 MiB at most together
  size_t maxPendingRequestBytes = size_t{256} << 20;
};

class DemoFront {
 public:
  DemoFront() = default;
  ~DemoFront() { Stop(); }
  DemoFront(const DemoFront&) = delete;
  DemoFront& operator=(const DemoFront&) = delete;

  // port 0 takes a free port. Refuses any address but loopback.
  bool Start(const std::string& address, uint16_t port, const std::string& certFile,
             const std::string& keyFile, StandInHandler handler, std::string& error,
             const DemoLimits& limits = {});
  void Stop() { m_server.Stop(); }
  uint16_t Port() const { return m_server.Port(); }

 private:
  StandInServer m_server;
};
