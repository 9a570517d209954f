#pragma once
// One connection window logged in to the group stand-in on loopback, with the group view the
// frame made, and a UI test scope that answers every box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupView.h"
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
#include "tests/support/standin/GroupServer.h"
#include "tests/support/standin/StandIn.h"

class GroupPins : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class GroupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-groups-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"}) std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    RegisterGroupArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    server.SetHandler(state.Handler());
    ASSERT_TRUE(server.Start(o)) << server.Error();
    pins.fingerprint = server.Fingerprint();
    SetCertificatePinStore(&pins);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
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

  // A logged-in connection window; the last one opened is the active one.
  CChildFrame& OpenFrame(int adminType = 1, std::vector<std::wstring> managed = {},
                         std::wstring primary = L"main.org") {
    auto* child = new CChildFrame;
    child->AdoptByFrame();
    EXPECT_TRUE(child->Create(mainFrame.get(), 129));
    child->m_data.session = L"S-1";
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = server.Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = adminType;
    child->m_data.adminRange = std::move(managed);
    child->m_data.primaryDomain = std::move(primary);
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", server.Port(), child->m_socket));
    child->MDIActivate();
    frames_.push_back(child);
    return *child;
  }
  static CGroupView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CGroupView*>(f.GetNodeView(kNodeGroups));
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
  // The tree's rows in pre-order as "depth name" texts.
  static std::vector<std::wstring> TreeRows(CGroupView& v) {
    std::vector<std::wstring> out;
    CTreeListCtrl& t = v.Tree();
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
      for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        out.push_back(std::to_wstring(depth) + L" " + t.GetItemText(i, 0));
        walk(t.GetChildItem(i), depth + 1);
      }
    };
    walk(t.GetRootItem(), 0);
    return out;
  }
  // The cells of the first row named name.
  static std::vector<std::wstring> RowCells(CGroupView& v, const std::wstring& name) {
    CTreeListCtrl& t = v.Tree();
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM first) -> HTREEITEM {
      for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        if (t.GetItemText(i, 0) == name) return i;
        if (HTREEITEM c = find(t.GetChildItem(i))) return c;
      }
      return nullptr;
    };
    std::vector<std::wstring> out;
    if (HTREEITEM i = find(t.GetRootItem()))
      for (int c = 0; c < 7; ++c) out.push_back(t.GetItemText(i, c));
    return out;
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  GroupServer state;
  StandInServer server;
  GroupPins pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
