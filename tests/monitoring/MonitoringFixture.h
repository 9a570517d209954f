#pragma once
// Connection windows logged in to a stand-in server that keeps a mail queue and a session
// list, with the monitoring views the frames made, and a UI test scope.
#include <string>
#include <utility>
#include <vector>

#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/monitoring/SessionsView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/MonitorStandIn.h"
#include "tests/support/ListColumn.h"

class PinByPort : public ICertificatePinStore {
 public:
  std::vector<std::pair<unsigned, std::string>> pins;
  // The host is ignored: the port alone picks the pin, and an unknown port gives an empty string.
  std::string FindPin(const std::wstring&, unsigned port) override {
    for (auto& [p, f] : pins)
      if (p == port) return f;
    return {};
  }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class MonitoringFixture : public AdminFrameFixture {
 protected:
  void SetUp() override {
    PrepareFolder("monitoring", RegisterMonitoringArea);
    std::filesystem::create_directories(dir_ / "out");
    StartServer(server);
    LoadMainFrame(portPins);
    CMailQueueView::SortState() = {};
    CActiveConnectView::SortState() = {};
  }
  void StopStandIns() override {
    server.Stop();
    second.Stop();
  }
  void StartServer(StandInServer& s) {
    ASSERT_TRUE(StartStandIn(s));
    portPins.pins.push_back({s.Port(), s.Fingerprint()});
  }

  // A logged-in connection window to that server; the last one opened is the active one.
  CChildFrame& OpenFrame(StandInServer* s = nullptr) {
    return OpenChild((s ? *s : server).Port(), L"admin", 1);
  }
  static CMailQueueView& QueueView(CChildFrame& f) {
    auto* v = dynamic_cast<CMailQueueView*>(f.GetNodeView(kNodeMailQueue));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static CActiveConnectView& SessionView(CChildFrame& f) {
    auto* v = dynamic_cast<CActiveConnectView*>(f.GetNodeView(kNodeSessions));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  std::vector<int> TakeBoxIds() {
    std::vector<int> out;
    for (auto& b : ui.Boxes()) out.push_back(b.stringId);
    ui.ClearBoxes();
    return out;
  }

  // Members are built in declaration order, so second has to stay above secondModel, which is
  // constructed on it.
  StandInServer second;
  MonitorStandIn model{server};
  MonitorStandIn secondModel{second};
  PinByPort portPins;
};

inline StandInQueueMessage Msg(const std::string& id, int flag = 1, int32_t size = 100,
                               const std::string& from = "a@example.com") {
  StandInQueueMessage m;
  m.mailid = id;
  m.flag = flag;
  m.mailsize = size;
  m.mailfrom = from;
  m.rcptto = "b@example.com";
  m.createtime = 1700000000;
  m.retrytime = 1700000100;
  return m;
}
