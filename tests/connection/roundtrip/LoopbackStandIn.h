// The stand-in server on loopback for tests that talk TLS to it through the request functions:
// the test's own registry and temporary folders, a connection host pointed at the server and
// its certificate pinned.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "admin/connection/Connection.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

class LoopbackHost : public IConnectionHost {
 public:
  CBlockSocket socket;
  unsigned port = 0;
  bool HasMainWindow() override { return true; }
  bool GetActiveConnection(ActiveConnection& out) override {
    out.socket = &socket;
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

class LoopbackPin : public ICertificatePinStore {
 public:
  std::string pin;
  std::string FindPin(const std::wstring&, unsigned) override { return pin; }
  void SavePin(const std::wstring&, unsigned, const std::string& fp) override { pin = fp; }
};

// Base is the fixture's gtest class; Host a LoopbackHost. Open makes the folders under
// /tmp/<prefix>-XXXXXX (TMPDIR at its "tmp", or at a folder that does not exist), starts the
// server and connects; Close stops it all and expects the temporary folder left empty.
template <class Base, class Host = LoopbackHost>
class LoopbackStandIn : public Base {
 protected:
  void Open(const char* prefix, bool withTemp = true) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    std::filesystem::create_directories(dir + "/tmp");
    std::filesystem::create_directories(dir + "/reg");
    setenv("TMPDIR", (dir + (withTemp ? "/tmp" : "/missing")).c_str(), 1);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir + "/reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir + "/reg").c_str(), 1);
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, host.socket));
  }
  void Close(const char* leftBehind) {
    host.socket.Close();
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
    unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp")) << leftBehind;
    std::filesystem::remove_all(dir);
  }

  std::string dir;
  StandInServer server;
  Host host;
  LoopbackPin pins;
};
