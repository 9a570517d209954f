#pragma once
// One connection window logged in to a stand-in server on loopback, with the domain views
// the frame made, and a UI test scope that answers every box and modal run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/domains/DomainView.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainIds.h"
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

using Item = std::vector<std::pair<std::string, std::string>>;

// A domain list item as the server sends it.
inline Item DomainItem(int id, const std::string& name, int type = 0, Item more = {}) {
  Item it = {{"domainid", std::to_string(id)}, {"domain", name}, {"type", std::to_string(type)}};
  it.insert(it.end(), more.begin(), more.end());
  return it;
}
inline std::string DomainListReply(const std::vector<Item>& items) {
  return StandInSuccessReply(StandInListElement("domain", items));
}
inline std::string InfoReply(const Item& item) {
  std::string body = "<info>";
  for (auto& [k, v] : item) body += "<" + k + ">" + StandInXmlEscape(v) + "</" + k + ">";
  return StandInSuccessReply(body + "</info>\r\n");
}
inline std::string Failure(int code) { return StandInRefusalReply("failure", code); }

class PinnedServer : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

class DomainFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-domains-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    RegisterAdminResources();
    RegisterDomainArea();
    ProgramFolder = (dir_ / "").wstring();
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    pins.fingerprint = server.Fingerprint();
    SetCertificatePinStore(&pins);
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
    CDomainView::SortState() = {};
    CDomainAliasView::SortState() = {};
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
                         std::wstring primary = L"") {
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
  static CDomainView& DomainView(CChildFrame& f) {
    auto* v = dynamic_cast<CDomainView*>(f.GetNodeView(34));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  static CDomainAliasView& AliasView(CChildFrame& f) {
    auto* v = dynamic_cast<CDomainAliasView*>(f.GetNodeView(35));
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
  static std::vector<std::wstring> Column(CDomainView& v, int column) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.ShownDomains().size()); ++r) out.push_back(v.OnGetDispInfo(r, column));
    return out;
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  StandInServer server;
  PinnedServer pins;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
