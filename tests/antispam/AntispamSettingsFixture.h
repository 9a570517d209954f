#pragma once
// A connection window logged in to a stand-in that keeps the anti-spam settings document and
// host lists, with a UI test scope that answers every box and modal run.
#include <string>
#include <vector>

#include "admin/antispam/AntispamArea.h"
#include "admin/antispam/AntispamSettingsIds.h"
#include "tests/support/antispam/AntispamStandIn.h"
#include "tests/support/frame/AdminFrameFixture.h"

// Each stand-in's certificate by its port, for tests on two servers.
class AntispamPins : public ICertificatePinStore {
 public:
  std::vector<std::pair<unsigned, std::string>> pins;
  std::string FindPin(const std::wstring&, unsigned port) override {
    for (auto& [p, f] : pins)
      if (p == port) return f;
    return {};
  }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class AntispamSettingsFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("antispam-settings", RegisterAntispamArea);
    ASSERT_TRUE(StartStandIn(server));
    server.SetHandler(store.Handler());
    portPins.pins.emplace_back(server.Port(), server.Fingerprint());
    LoadMainFrame(portPins);
  }
  CChildFrame& Child() { return OpenChild(server.Port(), L"admin", 1); }
  std::vector<std::string> Bodies(const std::string& code, const StandInServer* s = nullptr) const {
    std::vector<std::string> out;
    for (const auto& r : Requests(code, s)) out.push_back(AntispamStandIn::Body(r));
    return out;
  }
  AntispamStandIn store;
  AntispamPins portPins;
};
