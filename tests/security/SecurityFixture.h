#pragma once
// One connection window logged in as "admin" to a stand-in server on loopback whose security
// commands keep state, with the views the frame made and a UI test scope that answers every
// box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/resources/AdminResources.h"
#include "admin/security/AdministratorView.h"
#include "admin/security/ChgPasswdView.h"
#include "admin/security/SecurityArea.h"
#include "admin/security/SecurityIds.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/security/SecurityStandIn.h"
#include "tests/support/standin/StandIn.h"

class SecurityPins : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class SecurityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-security-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    RegisterSecurityArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    server.SetHandler(stand.Handler());
    pins.fingerprint = server.Fingerprint();
    SetCertificatePinStore(&pins);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
    CAdministratorView::SortState() = {};
  }
  void TearDown() override {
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

  CChildFrame& OpenFrame(std::wstring user = L"admin") {
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    EXPECT_TRUE(child->Create(mainFrame.get(), 129));
    child->m_data.session = L"S-1";
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = server.Port();
    child->m_data.user = std::move(user);
    child->m_data.adminType = 1;
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", server.Port(), child->m_socket));
    child->MDIActivate();
    frames_.push_back(child);
    return *child;
  }
  template <class V>
  static V& View(CChildFrame& f, int node) {
    auto* v = dynamic_cast<V*>(f.GetNodeView(node));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  std::vector<StandInRequest> Requests(const std::string& code) const {
    std::vector<StandInRequest> out;
    for (auto& r : server.Requests())
      if (r.code == code) out.push_back(r);
    return out;
  }
  // The texts of the boxes shown since the last call.
  std::vector<std::wstring> TakeBoxes() {
    std::vector<std::wstring> out;
    for (auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  StandInServer server;
  SecurityStandIn stand;
  SecurityPins pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
