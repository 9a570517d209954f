// Work of several requests whose later request fails: what the administrator is told, what
// the server keeps and what the views show. The demo handlers answer from a real data
// folder, so the server side is read back from the stores.
#include "tests/demo/DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/GroupRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/MainFrame.h"
#include "maildata/MailGroupDB.h"
#include "platform/ui/UiTest.h"
#include "shared/codec/TextConv.h"
#include "shared/util/RegistryHelpers.h"

#include <memory>

namespace {

using Fault = StandInReply::Fault;

StandInFault FailNext(Fault fault, bool afterHandling, size_t nth = 1) {
  StandInFault f;
  f.nth = nth;
  f.fault = fault;
  f.afterHandling = afterHandling;
  return f;
}

std::vector<std::string> GroupsOf(const std::wstring& name) {
  std::string result;
  std::vector<GroupRecord> groups;
  EXPECT_EQ(GetUserGroups(result, name, L"", groups), kPassed);
  std::vector<std::string> names;
  for (const GroupRecord& g : groups) names.push_back(WideToUtf8(g.name));
  return names;
}

class FaultTest : public DemoTest {
 protected:
  // The demo keeps a session per connection, so after a connection ended by a fault the
  // administrator logs in again (as the login dialog would) on a new one.
  static void Relogin(CBlockSocket& socket, std::wstring& session, unsigned port) {
    socket.Close();
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", port, socket));
    std::string id;
    ASSERT_TRUE(FindReplyElement(Login(socket, kAdminName, kAdminPassword), "session", id));
    session = Utf8ToWide(id);
  }
};

using MailboxAddFaults = FaultTest;

// A mailbox is added, then put into its groups: the second request fails.
TEST_F(MailboxAddFaults, GroupAssignmentThatFailsIsReportedAndLeavesTheMailbox) {
  std::string result;
  for (const wchar_t* name : {L"red", L"blue"}) {
    GroupRecord g;
    g.name = name;
    ASSERT_EQ(AddGroup(result, g), 0);
  }
  std::vector<GroupRecord> wanted(2);
  wanted[0].name = L"red";
  wanted[1].name = L"blue";
  struct Case {
    const char* what;
    Fault fault;
    bool afterHandling;
    PassFailOutcome told;
    bool inGroups;  // on the server afterwards
  };
  const Case cases[] = {
      {"no reply, nothing done", Fault::CloseBeforeReply, false, kFailed, false},
      {"reply lost, groups set", Fault::CloseBeforeReply, true, kFailed, true},
      {"reply cut short, groups set", Fault::CloseMidReply, true, kFailed, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring name = L"box" + std::to_wstring(++n);
    UserInfoRecord box;
    box.name = name;
    box.password = L"Box-Pass-" + std::to_wstring(n) + L"x";
    ASSERT_EQ(AddUser(result, box, false), 0);
    StandInFault f = FailNext(c.fault, c.afterHandling);
    f.faultAfter = 20;
    server.FailRequest(f);
    EXPECT_EQ(SetUserGroups(result, name, L"", wanted), c.told);
    Relogin(host.socket, host.session, host.port);
    // The mailbox stays whatever became of its groups; a failure is never told as success.
    UserRow row;
    EXPECT_TRUE(CMailUserDB().GetUser(WideToUtf8(name), "", row));
    EXPECT_EQ(GroupsOf(name),
              c.inGroups ? (std::vector<std::string>{"red", "blue"}) : std::vector<std::string>{});
    // Done again, it takes.
    EXPECT_EQ(SetUserGroups(result, name, L"", wanted), kPassed);
    EXPECT_EQ(GroupsOf(name), (std::vector<std::string>{"red", "blue"}));
  }
}

// The domain view over the demo server: a connection window logged in with a real session.
class DomainSheetFaults : public FaultTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* d : {"/lock", "/run", "/config"})
      std::filesystem::create_directories(*folder + d);
    setenv("VELMORA_LOCK_DIR", (*folder + "/lock").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (*folder + "/run").c_str(), 1);
    RegisterAdminResources();
    RegisterDomainArea();
    ProgramFolder = Utf8ToWide(*folder + "/");
    CreateRegKey(kAdminKey);
    LoadOemBranding();
    InstallShellHooks();
    SetCertificatePinStore(&pins);
    CDomainView::SortState() = {};
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
    child = new CChildFrame;
    child->AdoptByFrame();
    ASSERT_TRUE(child->Create(mainFrame.get(), 129));
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", server.Port(), child->m_socket));
    std::string session;
    ASSERT_TRUE(
        FindReplyElement(Login(child->m_socket, kAdminName, kAdminPassword), "session", session));
    child->m_data.session = Utf8ToWide(session);
    child->m_data.host = L"127.0.0.1";
    child->m_data.port = server.Port();
    child->m_data.user = L"admin";
    child->m_data.adminType = kSuperAdmin;
    child->m_data.primaryDomain = Utf8ToWide(kFirstDomain);
    child->MDIActivate();
  }
  void TearDown() override {
    if (child) child->SendClose();
    mainFrame.reset();
    RemoveShellHooks();
    DemoTest::TearDown();
  }
  CDomainView& View() { return *dynamic_cast<CDomainView*>(child->GetNodeView(34)); }
  std::string StoredDescription() {
    DomainRow row;
    EXPECT_TRUE(CDomainDB().GetDomain(kFirstDomain, row));
    return row.description;
  }
  std::vector<std::wstring> TakeBoxes() {
    std::vector<std::wstring> out;
    for (auto& b : ui.Boxes()) out.push_back(b.text);
    ui.ClearBoxes();
    return out;
  }
  // Opens the first domain's sheet, types the description and saves.
  void SaveDescription(const std::wstring& text) {
    View().List().ClearSelection();
    View().List().SelectRow(0);
    ui.OnModal<CDomainSheet>([&](CDomainSheet& s) {
      s.m_page1.SetDlgItemText(1033, text);
      s.ClickItem(IDOK);
    });
    View().OnModify();
  }

  UiTestScope ui;
  std::unique_ptr<CMainFrame> mainFrame;
  CChildFrame* child = nullptr;
};

// The save is the sheet's second request (after reading the domain).
TEST_F(DomainSheetFaults, SaveWhoseSecondRequestFails) {
  ASSERT_TRUE(View().Refresh());
  ASSERT_EQ(View().ShownDomains().size(), 1u);
  const std::wstring failed = L"Modify domain failed.";

  // No reply and nothing done: told, nothing changed anywhere.
  server.FailRequest(FailNext(Fault::CloseBeforeReply, false, 2));
  SaveDescription(L"first try");
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{failed});
  Relogin(child->m_socket, child->m_data.session, server.Port());
  EXPECT_EQ(StoredDescription(), "");
  EXPECT_EQ(View().ShownDomains()[0].description, L"");

  // Done, but the reply is lost: told it failed, and the row keeps what it showed until the
  // next refresh, which shows the server's state.
  server.FailRequest(FailNext(Fault::CloseBeforeReply, true, 2));
  SaveDescription(L"second try");
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{failed});
  Relogin(child->m_socket, child->m_data.session, server.Port());
  EXPECT_EQ(StoredDescription(), "second try");
  EXPECT_EQ(View().ShownDomains()[0].description, L"");
  ASSERT_TRUE(View().Refresh());
  EXPECT_EQ(View().ShownDomains()[0].description, L"second try");
}

}  // namespace
