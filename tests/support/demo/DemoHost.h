// The active connection and pin store the request functions use, pointed at a demo server on
// loopback: set port, session and pin once the server is up and logged in.
#pragma once

#include <string>

#include "admin/connection/Connection.h"
#include "shared/net/BlockSocket.h"

class DemoHost : public IConnectionHost {
 public:
  // receiveTimeout: seconds the socket waits for a reply.
  explicit DemoHost(int receiveTimeout = 120) : socket{receiveTimeout, true} {}

  CBlockSocket socket;
  std::wstring session;
  unsigned port = 0;
  bool HasMainWindow() override { return true; }
  bool GetActiveConnection(ActiveConnection& out) override {
    out.socket = &socket;
    out.session = session;
    out.host = L"127.0.0.1";
    out.port = port;
    return true;
  }
  void SetBusy(bool) override {}
  CertificateTrust AskCertificateTrust(const std::wstring&, unsigned,
                                       const TlsPeerCertificate&) override {
    return CertificateTrust::Cancel;
  }
};

class DemoPins : public ICertificatePinStore {
 public:
  std::string pin;
  std::string FindPin(const std::wstring&, unsigned) override { return pin; }
  void SavePin(const std::wstring&, unsigned, const std::string& fp) override { pin = fp; }
};
