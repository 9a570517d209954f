// The demo handlers behind the stand-in server over TLS on loopback, over a temporary server
// folder holding a first domain and mailbox, with an administrator logged in on the active
// connection the request functions use.
#pragma once

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/demo/DemoSetup.h"

#include <memory>
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

inline constexpr char kAdminName[] = "admin";
inline constexpr char kAdminPassword[] = "Demo-Pass-42";
inline constexpr char kFirstDomain[] = "example.org";
inline constexpr char kFirstMailbox[] = "postmaster";

// A fresh server folder as the set-up wizard leaves it: the first domain (the primary one)
// with its first mailbox, and one administrator.
inline std::string MakeDemoFolder() {
  char tmpl[] = "/tmp/velmora-demo-XXXXXX";
  const char* d = mkdtemp(tmpl);
  std::string dir = d ? d : "/tmp/velmora-demo";
  std::filesystem::create_directories(dir + "/data");
  setenv("VELMORA_REGISTRY_USER_DIR", dir.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", dir.c_str(), 1);
  std::string error;
  EXPECT_TRUE(DemoOpenFolder(dir, error)) << error;
  DomainRow domain;
  domain.domain = kFirstDomain;
  {
    CDomainDB store;
    EXPECT_EQ(store.InsertDomain(domain), 0);
  }
  SetPrimaryDomainName(kFirstDomain);
  UserRow user;
  user.name = kFirstMailbox;
  user.password = "first-box";
  {
    CMailUserDB store;
    EXPECT_EQ(store.InsertUser(user), 0);
  }
  {
    CDomainDB store;
    DomainRow row;
    store.GetDomain(kFirstDomain, row);
    row.usedmailboxtotal = 1;
    store.UpdateUsedSpace(row);
  }
  EXPECT_TRUE(DemoAddAdmin(kAdminName, kAdminPassword, error)) << error;
  return dir;
}

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitSocketLibrary();
    folder = new std::string(MakeDemoFolder());
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
    delete folder;
    folder = nullptr;
  }

  void SetUp() override {
    StandInOptions options;
    options.protocolKey = GetSharedServerSettings().adminProtocolKey;
    server.SetHandler(handlers.Handler());
    ASSERT_TRUE(server.Start(options)) << server.Error();
    host.port = server.Port();
    pins.pin = server.Fingerprint();
    previousHost = SetConnectionHost(&host);
    previousPins = SetCertificatePinStore(&pins);
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, host.socket));
    std::string reply = Login(host.socket, kAdminName, kAdminPassword);
    std::string session;
    ASSERT_TRUE(FindReplyElement(reply, "session", session)) << reply;
    host.session = std::wstring(session.begin(), session.end());
  }

  void TearDown() override {
    host.socket.Close();
    SetConnectionHost(previousHost);
    SetCertificatePinStore(previousPins);
    server.Stop();
    if (restartedServer) restartedServer->Stop();
  }

  // The demo started again: a new handler set and server over the same folder, logged in on
  // the active connection.
  void Restart() {
    host.socket.Close();
    server.Stop();
    if (restartedServer) restartedServer->Stop();
    restartedHandlers = std::make_unique<DemoHandlers>();
    restartedServer = std::make_unique<StandInServer>();
    StandInOptions options;
    options.protocolKey = GetSharedServerSettings().adminProtocolKey;
    restartedServer->SetHandler(restartedHandlers->Handler());
    ASSERT_TRUE(restartedServer->Start(options)) << restartedServer->Error();
    host.port = restartedServer->Port();
    pins.pin = restartedServer->Fingerprint();
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, host.socket));
    std::string session;
    ASSERT_TRUE(FindReplyElement(Login(host.socket, kAdminName, kAdminPassword), "session", session));
    host.session = std::wstring(session.begin(), session.end());
  }

  // A login request on a socket of its own (no session), as the login dialog sends it.
  static std::string Login(CBlockSocket& socket, const std::string& user,
                           const std::string& password) {
    std::wstring body = ElementLine(L"username", std::wstring(user.begin(), user.end())) +
                        ElementLine(L"password", std::wstring(password.begin(), password.end())) +
                        ElementLine(L"version", L"1");
    return SendRequest(MakeCommandText(FormatConnectionCode(100), body), &socket, 30);
  }

  // A request with the active connection's session; the reply's result text.
  static std::string Result(const std::string& reply) {
    std::string text;
    FindReplyElement(reply, "result", text);
    return text;
  }

  static inline std::string* folder = nullptr;
  DemoHandlers handlers;
  StandInServer server;
  DemoHost host;
  DemoPins pins;
  IConnectionHost* previousHost = nullptr;
  ICertificatePinStore* previousPins = nullptr;
  std::unique_ptr<DemoHandlers> restartedHandlers;
  std::unique_ptr<StandInServer> restartedServer;
};
