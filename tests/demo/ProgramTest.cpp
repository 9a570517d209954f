// The admin-demo-server program: its start checks, the administrator it adds, and a login
// over TLS with the certificate it keeps in the folder.
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "maildata/AdminUser.h"
#include "shared/markup/XmlDB.h"
#include "tests/support/demo/DemoFront.h"

#include "ChildProcess.h"

#include <fstream>
#include <sstream>

namespace {

class DemoProgramTest : public DemoTest {};

TEST_F(DemoProgramTest, RefusesAnyAddressButLoopback) {
  for (const char* address : {"0.0.0.0", "192.0.2.1", "::", "example.org"}) {
    Child c;
    ASSERT_TRUE(c.Start({"--data", *folder, "--address", address, "--port", "0"}));
    EXPECT_EQ(c.Wait(), 2) << address;
    EXPECT_NE(c.seen.find("refused"), std::string::npos) << c.seen;
  }
  std::string error;
  DemoFront front;
  EXPECT_FALSE(front.Start("10.1.2.3", 0, "", "", nullptr, error));
  EXPECT_NE(error.find("loopback"), std::string::npos);
}

TEST_F(DemoProgramTest, AddsAnAdministratorFromStandardInput) {
  std::filesystem::remove(*folder + "/data/adminuser.cfg");  // made afresh when missing
  Child c;
  ASSERT_TRUE(c.Start({"--data", *folder, "--add-admin", "Carol"}, "Carol-Pass-9\n"));
  EXPECT_EQ(c.Wait(), 0) << c.seen;
  std::ifstream in(*folder + "/data/adminuser.cfg");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("Carol-Pass-9"), std::string::npos);
  // the file and its copy are the demo user's alone, whatever the umask
  for (const char* file : {"/data/adminuser.cfg", "/data/adminuser.cfg.bak"}) {
    struct stat st {};
    ASSERT_EQ(stat((*folder + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << file;
  }
  CAdminUser admins(true);
  EXPECT_TRUE(admins.Exists("carol"));
  // The same name again is refused before any password is read; so is an empty password.
  Child again;
  ASSERT_TRUE(again.Start({"--data", *folder, "--add-admin", "carol"}, ""));
  EXPECT_EQ(again.Wait(), 1);
  EXPECT_NE(again.seen.find("exists already"), std::string::npos) << again.seen;
  Child empty;
  ASSERT_TRUE(empty.Start({"--data", *folder, "--add-admin", "dave"}, "\n"));
  EXPECT_EQ(empty.Wait(), 1);
}

TEST_F(DemoProgramTest, ServesOverTlsWithTheFolderCertificate) {
  std::string fingerprint;
  // The first run on 127.0.0.1, the second on ::1.
  for (int run = 0; run < 2; ++run) {
    const std::wstring address = run == 0 ? L"127.0.0.1" : L"::1";
    Child c;
    const unsigned port = StartServer(c, *folder, run == 0 ? "127.0.0.1" : "::1");
    ASSERT_NE(port, 0u) << c.seen;
    EXPECT_NE(c.seen.find("no mail is sent or received"), std::string::npos);
    const std::string pin = DemoFingerprint(*folder + "/admin-demo-server.crt");
    if (run == 0) fingerprint = pin;
    EXPECT_EQ(pin, fingerprint);  // made once, reused
    struct stat st {};
    ASSERT_EQ(stat((*folder + "/admin-demo-server.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    pins.pin = pin;
    host.socket.Close();
    host.port = port;
    ASSERT_TRUE(ConnectServer(address, port, host.socket)) << c.seen;
    std::string reply = Login(host.socket, kAdminName, kAdminPassword);
    std::string session;
    ASSERT_TRUE(FindReplyElement(reply, "session", session)) << reply;
    host.session = std::wstring(session.begin(), session.end());
    std::vector<std::wstring> names;
    std::string result;
    ASSERT_EQ(GetDomainList(result, names), 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], L"example.org");
    host.socket.Close();
    EXPECT_EQ(c.Stop(), 0);
    // Nothing secret was printed.
    EXPECT_EQ(c.seen.find(kAdminPassword), std::string::npos);
    EXPECT_EQ(c.seen.find(session), std::string::npos);
  }
}

// A system.cfg that is there but cannot be read stops the start before any database is
// opened: it may name a server database, and SQLite files would be made in its place.
TEST_F(DemoProgramTest, RefusesToStartOnASystemCfgItCannotRead) {
  const std::string whole =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<database><dboption><dbtype>mysql</dbtype>"
      "<mysql><host>127.0.0.1</host><port>1</port><database>velmora</database></mysql>"
      "</dboption><smtpoption><option><sendauth>0</sendauth></option></smtpoption></database>\r\n";
  std::string noBracket = whole;
  noBracket.erase(noBracket.find("<sendauth>") + 9, 1);
  auto parserSays = [](const std::string& text) {
    CXmlDB doc;
    doc.SetDoc(text);
    return doc.GetError();
  };
  struct Case {
    const char* what;
    std::string text;  // empty: a folder in the file's place
    std::string reason;
  } cases[] = {
      {"cut off in the middle", whole.substr(0, whole.size() / 2),
       parserSays(whole.substr(0, whole.size() / 2))},
      {"one \">\" missing", noBracket, parserSays(noBracket)},
      {"a folder", "", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.reason.empty());
    char tmpl[] = "/tmp/velmora-demo-cfg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string cfg = dir + "/data/system.cfg";
    std::filesystem::create_directories(dir + "/data");
    if (c.text.empty())
      std::filesystem::create_directories(cfg);
    else
      std::ofstream(cfg, std::ios::binary) << c.text;
    Child child;
    ASSERT_TRUE(child.Start({"--data", dir, "--port", "0"}));
    // Output ends with the program, or it says it listens.
    if (child.WaitFor("listening", 30)) {
      ADD_FAILURE() << "started: " << child.seen;
      child.Stop();
    } else {
      EXPECT_EQ(child.Wait(), 1) << child.seen;
    }
    EXPECT_NE(child.seen.find("admin-demo-server: " + cfg + " cannot be read: " + c.reason),
              std::string::npos)
        << child.seen;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/data"))
      EXPECT_EQ(e.path().filename().string(), "system.cfg");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
