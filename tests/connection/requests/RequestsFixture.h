// Runs the request functions against the stand-in server over TLS on loopback:
// an active connection whose socket the round trip opens itself, with the
// stand-in's certificate pinned.
#pragma once

#include "admin/connection/Connection.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class RequestsHost : public IConnectionHost {
 public:
  CBlockSocket socket{120, true};
  unsigned port = 0;
  bool HasMainWindow() override { return true; }
  bool GetActiveConnection(ActiveConnection& out) override {
    out.socket = &socket;
    out.session = L"session-1";
    out.host = L"127.0.0.1";
    out.port = port;
    return true;
  }
  void SetBusy(bool) override {}
  CertificateTrust AskCertificateTrust(const std::wstring&, unsigned,
                                       const TlsPeerCertificate&) override {
    return CertificateTrust::Cancel;  // only the pinned stand-in is trusted
  }
};

class RequestsPins : public ICertificatePinStore {
 public:
  std::string pin;
  std::string FindPin(const std::wstring&, unsigned) override { return pin; }
  void SavePin(const std::wstring&, unsigned, const std::string& fp) override { pin = fp; }
};

// The reply situations every function is run through.
enum Scenario {
  kSuccess,        // "success" with the function's data
  kRefusedCode,    // "failure" with errorcode 7
  kRefusedNoCode,  // "failure" alone
  kNoResult,       // the success reply without its "result" line
  kTruncated,      // the success reply cut short by the peer
  kNoReply,        // the peer closes without answering
  kLocalAnswer,    // the connection breaks twice: the local answer 1007
  kNotMarkup,      // plain text, then the peer closes
  kNoRoot,         // markup whose root is not "protocol"
  kScenarioCount
};

inline const char* ScenarioName(int s) {
  static const char* const names[] = {"success",      "refused with code", "refused without code",
                                      "no result",    "truncated",         "no reply",
                                      "local answer", "not markup",        "no protocol root"};
  return names[s];
}

class RequestsTest : public ::testing::Test {
 protected:
  // A registry of our own, so the shared settings come from their defaults.
  static const std::string& RegistryDir() {
    static std::string dir = [] {
      char tmpl[] = "/tmp/velmora-requests-XXXXXX";
      const char* d = mkdtemp(tmpl);
      return std::string(d ? d : "/tmp");
    }();
    return dir;
  }
  static void SetUpTestSuite() {
    setenv("VELMORA_REGISTRY_USER_DIR", RegistryDir().c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", RegistryDir().c_str(), 1);
    InitSocketLibrary();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (RegistryDir() != "/tmp") std::filesystem::remove_all(RegistryDir(), ec);
  }

  void SetUp() override {
    StandInOptions options;
    options.protocolKey = DefaultAdminProtocolKey();
    ASSERT_TRUE(server.Start(options)) << server.Error();
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    previousHost = SetConnectionHost(&host);
    previousPins = SetCertificatePinStore(&pins);
  }

  void TearDown() override {
    host.socket.Close();
    SetConnectionHost(previousHost);
    SetCertificatePinStore(previousPins);
    server.Stop();
  }

  // Standing reply for a code in one of the scenarios; body is what a
  // successful reply carries after its "result" line.
  void Script(const std::string& code, int scenario, const std::string& body = {}) {
    const std::string success = StandInSuccessReply(body);
    StandInReply r;
    switch (scenario) {
      case kSuccess: r.text = success; break;
      case kRefusedCode: r.text = StandInRefusalReply("failure", 7); break;
      case kRefusedNoCode: r.text = StandInRefusalReply("failure"); break;
      case kNoResult: r.text = "<protocol>\r\n" + body + "</protocol>\r\n"; break;
      case kTruncated:
        r.text = success;
        r.fault = StandInReply::Fault::CloseMidReply;
        r.faultAfter = success.size() - 8;  // inside the end marker
        break;
      case kNoReply: r.fault = StandInReply::Fault::CloseBeforeReply; break;
      case kLocalAnswer: r.fault = StandInReply::Fault::ResetBeforeReply; break;
      case kNotMarkup:
        r.text = "500 the service is not available\r\n";
        r.closeAfter = true;
        break;
      case kNoRoot:
        r.text = "<reply>\r\n<result>success</result>\r\n" + body + "</reply>\r\n";
        r.closeAfter = true;
        break;
    }
    server.SetReply(code, r);
  }

  StandInRequest LastRequest() const {
    const auto all = server.Requests();
    return all.empty() ? StandInRequest{} : all.back();
  }

  // The value lines of a request exactly as they came: everything after the
  // command line up to the envelope's end.
  static std::string Body(const StandInRequest& r) {
    const std::string command = "</command>\r\n", tail = "</protocol>\r\n";
    const std::size_t at = r.raw.find(command);
    if (at == std::string::npos || r.raw.size() < tail.size()) return "<no command>";
    const std::size_t from = at + command.size();
    return r.raw.substr(from, r.raw.size() - tail.size() - from);
  }

  static std::vector<std::string> Names(const StandInRequest& r) {
    std::vector<std::string> names;
    for (const auto& e : r.elements) names.push_back(e.first);
    return names;
  }

  StandInServer server;
  RequestsHost host;
  RequestsPins pins;
  IConnectionHost* previousHost = nullptr;
  ICertificatePinStore* previousPins = nullptr;
};

// "<item>" markup from (tag, value) pairs; values go in as written.
inline std::string RawItem(const std::vector<std::pair<std::string, std::string>>& children) {
  std::string s = "<item>";
  for (const auto& [t, v] : children) s += "<" + t + ">" + v + "</" + t + ">";
  return s + "</item>\r\n";
}
