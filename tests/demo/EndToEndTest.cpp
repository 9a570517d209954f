// From an empty folder to a working demo: the wizard's run makes the first domain and
// mailbox, the program adds an administrator and serves the folder, the request functions
// work on it over TLS, and Corviel through the script host sees the same data.
#include "ChildProcess.h"
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/MailboxRequests.h"
#include "admin/shell/ShellIds.h"
#include "platform/com/Creation.h"
#include "shared/codec/TextConv.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/support/demo/DemoFront.h"

#include "admin/domains/DomainArea.h"
#include "admin/domains/DomainPages.h"
#include "admin/domains/DomainView.h"
#include "admin/resources/AdminResources.h"
#include "admin/shell/App.h"
#include "admin/shell/Branding.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Globals.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "platform/ui/UiTest.h"
#include "shared/util/RegistryHelpers.h"

#include <algorithm>

namespace {

std::string WizardRunPath() {
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/tests/demo/demo_wizard_run";
}

// A temporary root with a registry and lock folder of its own and an empty server folder.
class DemoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-demo-e2e-XXXXXX";
    root = mkdtemp(tmpl);
    server = root + "/server/";
    for (const char* d : {"/server/data", "/registry", "/locks", "/run", "/admin/config"})
      std::filesystem::create_directories(root + d);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (root + "/registry").c_str(), 1);
    setenv("VELMORA_REGISTRY_USER_DIR", (root + "/registry").c_str(), 1);
    setenv("VELMORA_LOCK_DIR", (root + "/locks").c_str(), 1);
    setenv("VELMORA_RUNTIME_DIR", (root + "/run").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::string Sqlite(const std::string& file, const std::string& sql) const {
    return testproc::Run({"/usr/bin/sqlite3", "-batch", server + "data/" + file, sql}).out;
  }

  // The wizard's run on the fresh folder, an administrator, and the demo server on it.
  unsigned WizardAdminServer(Child& demo) {
    const testproc::Result wizard =
        testproc::Run({WizardRunPath(), server, "postmaster", "Example.org", "Wizard-Pass-1"});
    EXPECT_EQ(wizard.status, 0) << wizard.out << wizard.err;
    EXPECT_NE(wizard.out.find("Add new domain example.org success."), std::string::npos)
        << wizard.out;
    EXPECT_EQ(Sqlite("domain.db", "SELECT domain,type FROM domain;"), "example.org|1\n");
    EXPECT_EQ(Sqlite("mailuser.db", "SELECT name,domain FROM mailuser;"), "postmaster|*\n");
    Child add;
    EXPECT_TRUE(
        add.Start({"--data", server, "--add-admin", "admin"}, std::string(kAdminPassword) + "\n"));
    EXPECT_EQ(add.Wait(), 0) << add.seen;
    const unsigned port = StartServer(demo, server);
    EXPECT_NE(port, 0u) << demo.seen;
    return port;
  }
  testproc::Result Corviel(const std::string& calls) {
    EXPECT_EQ(RegisterServerLibrary(CORVIEL_LIB, false), S_OK);
    return testproc::Run({COMHOST, "Corviel.MailDBInterface"},
                         "InitControl " + server + "\n" + calls);
  }

  std::string root, server;
};

TEST_F(DemoEndToEnd, WizardFolderServedToTheRequestFunctionsAndSeenByCorviel) {
  Child demo;
  const unsigned port = WizardAdminServer(demo);
  ASSERT_NE(port, 0u);

  InitSocketLibrary();
  DemoHost host;
  DemoPins pins;
  pins.pin = DemoFingerprint(server + "admin-demo-server.crt");
  host.port = port;
  IConnectionHost* previousHost = SetConnectionHost(&host);
  ICertificatePinStore* previousPins = SetCertificatePinStore(&pins);
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", port, host.socket));
  const std::wstring login = ElementLine(L"username", L"admin") +
                             ElementLine(L"password", Utf8ToWide(std::string(kAdminPassword)));
  std::string session;
  ASSERT_TRUE(FindReplyElement(
      SendRequest(MakeCommandText(FormatConnectionCode(100), login), &host.socket, 30), "session",
      session));
  host.session.assign(session.begin(), session.end());

  std::string result;
  std::vector<std::wstring> names;
  ASSERT_EQ(GetDomainList(result, names), 0);
  EXPECT_EQ(names, std::vector<std::wstring>{L"example.org"});
  std::vector<UserRecord> users;
  ASSERT_EQ(GetUserList(result, users, L"*"), 0);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, L"postmaster");

  DomainRecord shop;
  shop.domain = L"shop.example";
  ASSERT_EQ(AddDomain(result, shop), 0);
  DomainAliasRecord alias;
  alias.domain = L"mail.example.org";
  alias.realdomain = L"example.org";
  ASSERT_EQ(AddDomainAlias(result, alias), 0);

  // Corviel through the script host, on the same folder.
  testproc::Result r = Corviel(
      "GetAllDomains\nAddDomainAlias shop.example example.org\n"
      "AddDomainAlias mail.example.org example.org\nAddUser carol shop.example Carol-Pass-1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Both domains; an alias named like the new domain and the alias added above both answer
  // 2; the mailbox is added.
  EXPECT_EQ(r.out, "example.org;shop.example\n2\n2\n0\n");

  ASSERT_EQ(GetUserList(result, users, L"shop.example"), 0);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, L"carol");
  EXPECT_EQ(Sqlite("domain.db", "SELECT usedmailboxtotal FROM domain WHERE domain='shop.example';"),
            "1\n");

  host.socket.Close();
  SetConnectionHost(previousHost);
  SetCertificatePinStore(previousPins);
  EXPECT_EQ(demo.Stop(), 0);
}

TEST_F(DemoEndToEnd, AdminLogsInAndItsDomainViewsWorkOnTheFolder) {
  Child demo;
  const unsigned port = WizardAdminServer(demo);
  ASSERT_NE(port, 0u);

  std::filesystem::create_directories(root + "/admin/config");
  RegisterAdminResources();
  RegisterDomainArea();
  ProgramFolder = Utf8ToWide(root + "/admin/");
  CreateRegKey(kAdminKey);
  LoadOemBranding();
  InstallShellHooks();
  InitSocketLibrary();
  UiTestScope scope;
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(kFrameResource));
    auto login = [&] {
      scope.OnModal<CLoginDlg>([&](CLoginDlg& d) {
        d.ClickItem(kCtlLoginRemoteHost);
        d.SetDlgItemText(kCtlLoginHost, L"127.0.0.1");
        if (d.IsDlgButtonChecked(3)) d.ClickItem(3);
        d.SetDlgItemText(kCtlLoginPort, std::to_wstring(port));
        d.SetDlgItemText(kCtlLoginUser, L"admin");
        d.SetDlgItemText(kCtlLoginPassword, Utf8ToWide(std::string(kAdminPassword)));
        d.ClickItem(IDOK);
      });
      frame.SendCommand(kCmdConnect);
      return frame.ActiveFrame();
    };
    CChildFrame* child = login();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_data.primaryDomain, L"example.org");
    int trustQuestions = 0;
    for (const auto& b : scope.Boxes()) trustQuestions += b.buttons() == unsigned(MB_YESNOCANCEL);
    EXPECT_EQ(trustQuestions, 1);  // an unknown certificate: asked, trusted always
    scope.ClearBoxes();

    auto* domains = dynamic_cast<CDomainView*>(child->GetNodeView(34));
    ASSERT_NE(domains, nullptr);
    ASSERT_TRUE(domains->Refresh());
    ASSERT_EQ(domains->ShownDomains().size(), 1u);
    EXPECT_EQ(domains->ShownDomains()[0].domain, L"example.org");
    EXPECT_EQ(domains->ShownDomains()[0].usedmailboxtotal, 1u);

    scope.OnModal<CDomainSheet>([](CDomainSheet& s) {
      s.m_page1.SetDlgItemText(kCtlBasicDomain, L"Shop.Example");
      s.ClickItem(IDOK);
    });
    domains->OnAdd();
    EXPECT_TRUE(scope.Boxes().empty());
    ASSERT_TRUE(domains->Refresh());
    ASSERT_EQ(domains->ShownDomains().size(), 2u);

    auto* aliases = dynamic_cast<CDomainAliasView*>(child->GetNodeView(35));
    ASSERT_NE(aliases, nullptr);
    ASSERT_TRUE(aliases->Refresh());
    scope.OnModal<CDomainAliasAdd>([](CDomainAliasAdd& d) {
      d.SetDlgItemText(kCtlAliasName, L"mail.example.org");
      for (int i = 0; i < d.ComboGetCount(kCtlAliasRealDomain); ++i)
        if (d.ComboGetText(kCtlAliasRealDomain, i) == L"example.org")
          d.SelectComboItem(kCtlAliasRealDomain, i);
      d.ClickItem(IDOK);
    });
    aliases->OnAdd();
    EXPECT_TRUE(scope.Boxes().empty());
    ASSERT_TRUE(aliases->Refresh());
    ASSERT_EQ(aliases->ShownAliases().size(), 1u);

    const testproc::Result r =
        Corviel("GetAllDomains\nAddDomainAlias mail.example.org example.org\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "example.org;shop.example\n2\n");

    // Logged out on close; a second login trusts the kept certificate without asking.
    child->SendClose();
    scope.ClearBoxes();
    child = login();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(scope.Boxes().empty());
    child->SendClose();
  }
  RemoveShellHooks();
  EXPECT_EQ(demo.Stop(), 0);
}

}  // namespace
