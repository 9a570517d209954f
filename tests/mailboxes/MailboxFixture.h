#pragma once
// A connection window logged in to the stand-in mailbox server on loopback, with the
// mailbox view the frame made, and a UI test scope that answers every box, menu and dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "admin/connection/Connection.h"
#include "admin/mailboxes/MailboxArea.h"
#include "admin/mailboxes/MailboxIds.h"
#include "admin/mailboxes/UserView.h"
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
#include "tests/support/standin/MailboxStandIn.h"
#include "tests/support/standin/StandIn.h"

class MailboxPins : public ICertificatePinStore {
 public:
  std::string fingerprint;
  std::string FindPin(const std::wstring&, unsigned) override { return fingerprint; }
  void SavePin(const std::wstring&, unsigned, const std::string&) override {}
};

inline StandInMailbox Mbx(std::uint32_t id, const std::string& name, StandInFields more = {}) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}

class MailboxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("velmora-mailboxes-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    for (const char* d : {"reg", "lock", "run", "config", "tmp"})
      std::filesystem::create_directories(dir_ / d);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir_ / "reg").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (dir_ / "lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
    RegisterAdminResources();
    RegisterMailboxArea();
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
    CUserView::SortState() = {};
    state = std::make_unique<MailboxStandIn>(server);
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
                         std::wstring primary = L"example.com") {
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
  static CUserView& View(CChildFrame& f) {
    auto* v = dynamic_cast<CUserView*>(f.GetNodeView(kNodeUsers));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Two domains: the primary one with five mailboxes, and "other.org" with two.
  void StandardDomains() {
    state->AddDomain({"example.com", 1, "", 5, 409600, 0});
    state->AddDomain({"other.org", 0, "1||1||x||mx1;mx2||y", 2, 204800, 10240});
    state->AddMailbox("*", Mbx(1, "anna", {{"fullname", "Anna A"}, {"mailquota", "104857600"}}));
    state->AddMailbox("*", Mbx(2, "bert", {{"company", "Acme"}, {"department", "10"}}));
    state->AddMailbox("*", Mbx(3, "carl", {{"mailhost", "mx2"}, {"mailquota", "104857600"}}));
    state->AddMailbox("*", Mbx(4, "dora", {{"department", "11"}}));
    state->AddMailbox("*", Mbx(5, "emil", {{"status", "1"}}));
    state->AddMailbox("other.org", Mbx(21, "olga", {{"mailquota", "10485760"}}));
    state->AddMailbox("other.org", Mbx(22, "otto", {{"mailhost", "mx1"}}));
    state->AddDepartment("*", {10, "Sales", 0});
    state->AddDepartment("*", {11, "North", 10});
    state->AddDepartment("*", {12, "Support", 0});
  }
  static DomainCaches& Caches(CUserView& v) { return v.Caches(); }
  std::vector<std::wstring> Names(CUserView& v) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.ShownRows().size()); ++r) out.push_back(v.OnGetDispInfo(r, 0));
    return out;
  }
  std::vector<std::wstring> TakeBoxes() {
    std::vector<std::wstring> out;
    for (auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }
  size_t Count(const std::string& code) const { return state->Handled(code).size(); }
  // The tree item showing that department.
  static HTREEITEM ItemOf(CUserView& v, std::uint32_t id) {
    auto it = v.Departments().find(id);
    return it == v.Departments().end() ? nullptr : reinterpret_cast<HTREEITEM>(it->second.treeitem);
  }

  std::filesystem::path dir_;
  UiTestScope ui;
  StandInServer server;
  MailboxPins pins;
  std::unique_ptr<MailboxStandIn> state;
  std::unique_ptr<CMainFrame> mainFrame;
  std::vector<CChildFrame*> frames_;
};
