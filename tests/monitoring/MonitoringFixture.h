#pragma once
// Connection windows logged in to a stand-in server that keeps a mail queue and a session
// list, with the monitoring views the frames made, and a UI test scope.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/monitoring/MailQueueView.h"
#include "admin/monitoring/MonitoringArea.h"
#include "admin/monitoring/MonitoringIds.h"
#include "admin/monitoring/SessionsView.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/MonitorStandIn.h"
#include "tests/support/standin/StandIn.h"

class PinByPort : public ICertificatePinStore {
 public:
  std::vector<std::pair<unsigned, std::string>> pins;
  std::string FindPin(const std::wstring&, unsigned port) override {
    for (auto& [p, f] : pins)
      if (p == port) return f;
    return {};
  }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class MonitoringFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-monitoring-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp", "out"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    RegisterMonitoringArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
    StartServer(server);
    SetCertificatePinStore(&pins);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
    CMailQueueView::SortState() = {};
    CActiveConnectView::SortState() = {};
  }
  void TearDown() override {
    for (auto* c : frames_) c->SendClose();
    frames_.clear();
    mainFrame.reset();
    SetCertificatePinStore(nullptr);
    server.Stop();
    second.Stop();
    RemoveShellHooks();
    unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void StartServer(StandInServer& s) {
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(s.Start(o)) << s.Error();
    pins.pins.push_back({s.Port(), s.Fingerprint()});
  }

  // A logged-in connection window to that server; the last one opened is the active one.
  CChildFrame& OpenFrame(StandInServer* s = nullptr) {
    if (!s) s = &server;
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    EXPECT_TRUE(child->Create(mainFrame.get(), 129));
    child->m_data.session = L"S-1";
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = s->Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = 1;
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", s->Port(), child->m_socket));
    child->MDIActivate();
    frames_.push_back(child);
    return *child;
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
  std::vector<StandInRequest> Requests(const std::string& code, StandInServer* s = nullptr) const {
    std::vector<StandInRequest> out;
    for (auto& r : (s ? *s : server).Requests())
      if (r.code == code) out.push_back(r);
    return out;
  }
  std::vector<int> TakeBoxIds() {
    std::vector<int> out;
    for (auto& b : ui.Boxes()) out.push_back(b.stringId);
    ui.ClearBoxes();
    return out;
  }
  template <class V>
  static std::vector<std::wstring> Column(V& v, int column) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.Records().size()); ++r) out.push_back(v.OnGetDispInfo(r, column));
    return out;
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  StandInServer server, second;
  MonitorStandIn model{server};
  MonitorStandIn secondModel{second};
  PinByPort pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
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
