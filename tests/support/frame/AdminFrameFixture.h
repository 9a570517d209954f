#pragma once
// The ground of the admin area tests: a folder of their own for registry, locks and runtime
// files, the stand-in server on loopback with its certificate pinned, the main frame, logged-in
// connection windows, and a UI test scope that answers every box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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
#include "platform/ui/UiTest.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/standin/StandIn.h"
#include "tests/support/standin/StandInPin.h"

class AdminFrameFixture : public ::testing::Test {
 protected:
  // stem names the folder; registerArea adds the area's resources to admin's own.
  void SetUpFrame(const std::string& stem, void (*registerArea)()) {
    PrepareFolder(stem, registerArea);
    ASSERT_TRUE(StartStandIn(server));
    pins.fingerprint = server.Fingerprint();
    LoadMainFrame(pins);
  }
  // The steps of SetUpFrame, for areas that attach handlers or pin more than one server.
  void PrepareFolder(const std::string& stem, void (*registerArea)()) {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    registerArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
  }
  static bool StartStandIn(StandInServer& s) {
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    bool ok = s.Start(o);
    EXPECT_TRUE(ok) << s.Error();
    return ok;
  }
  void LoadMainFrame(ICertificatePinStore& pinStore) {
    SetCertificatePinStore(&pinStore);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
  }
  void TearDown() override {
    for (auto* c : frames_) c->SendClose();
    frames_.clear();
    mainFrame.reset();
    SetCertificatePinStore(nullptr);
    StopStandIns();
    RemoveShellHooks();
    unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  virtual void StopStandIns() { server.Stop(); }

  // A logged-in connection window; the last one opened is the active one.
  CChildFrame& OpenLoggedIn(int adminType, std::vector<std::wstring> managed,
                            std::wstring primary) {
    CChildFrame& child = OpenChild(server.Port(), L"admin", adminType, L"127.0.0.1", false);
    child.m_data.adminRange = std::move(managed);
    child.m_data.primaryDomain = std::move(primary);
    child.MDIActivate();
    return child;
  }
  // activate=false leaves MDIActivate to the caller, once it has filled in the rest.
  CChildFrame& OpenChild(unsigned port, std::wstring user, int adminType,
                         std::wstring host = L"127.0.0.1", bool activate = true) {
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    EXPECT_TRUE(child->Create(mainFrame.get(), 129));
    child->m_data.session = L"S-1";
    child->m_data.host = std::move(host);
    child->m_data.port = port;
    child->m_data.user = std::move(user);
    child->m_data.adminType = adminType;
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", port, child->m_socket));
    if (activate) child->MDIActivate();
    frames_.push_back(child);
    return *child;
  }
  std::vector<StandInRequest> Requests(const std::string& code,
                                       const StandInServer* s = nullptr) const {
    std::vector<StandInRequest> out;
    for (auto& r : (s ? *s : server).Requests())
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
  StandInPin pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
