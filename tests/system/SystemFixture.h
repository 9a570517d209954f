#pragma once
// One connection window logged in to a stand-in server whose settings handler holds a system
// parameter document, with the "System Options" view the frame made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "admin/system/SystemArea.h"
#include "admin/system/SystemIds.h"
#include "admin/system/SystemView.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/codec/TextConv.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/settings/SettingsHandler.h"
#include "tests/support/settings/SystemReplies.h"
#include "tests/support/standin/StandIn.h"

class SystemPinnedServer : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class SystemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-system-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    RegisterSystemArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    handler = std::make_unique<SettingsStandIn>("11813", "11814", Document());
    handler->Attach(server);
    pins.fingerprint = server.Fingerprint();
    SetCertificatePinStore(&pins);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
  }
  void TearDown() override {
    if (handler) {
      auto errors = handler->ParseErrors();
      EXPECT_TRUE(errors.empty()) << "a write body expat refused: " << errors.front();
    }
    for (auto* c : frames_) c->SendClose();
    frames_.clear();
    mainFrame.reset();
    SetCertificatePinStore(nullptr);
    server.Stop();
    RemoveShellHooks();
    unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The document the settings handler starts with.
  virtual std::string Document() const { return system_replies::Current(); }

  CChildFrame& OpenFrame(const std::wstring& host = L"127.0.0.1") {
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    EXPECT_TRUE(child->Create(mainFrame.get(), 129));
    child->m_data.session = L"S-1";
    child->m_data.host = host;
    child->m_data.port = server.Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = 1;
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", server.Port(), child->m_socket));
    child->MDIActivate();
    frames_.push_back(child);
    return *child;
  }
  static CSystemParaView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CSystemParaView*>(f.GetNodeView(kNodeSystemOptions));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  std::vector<StandInRequest> Requests(const std::string& code) const {
    std::vector<StandInRequest> out;
    for (auto& r : server.Requests())
      if (r.code == code) out.push_back(r);
    return out;
  }
  std::vector<std::wstring> TakeBoxes() {
    std::vector<std::wstring> out;
    for (auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  StandInServer server;
  std::unique_ptr<SettingsStandIn> handler;
  SystemPinnedServer pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
