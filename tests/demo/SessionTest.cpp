// The login, the session every later request must carry, and the commands outside the set.
#include "DemoFixture.h"

#include "admin/connection/DomainRequests.h"
#include "admin/connection/MonitorRequests.h"
#include "maildata/AdminUser.h"

#include <memory>
#include <thread>

namespace {

std::string Raw(CBlockSocket& socket, const std::wstring& code, const std::wstring& body = {}) {
  return SendRequest(MakeCommandText(code, body), &socket, 30);
}

TEST_F(DemoTest, LoginAnswerCarriesSessionAndPrimaryDomain) {
  CBlockSocket socket(30, true);
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, socket));
  const std::string reply = Login(socket, "ADMIN", kAdminPassword);  // names compare without case
  EXPECT_EQ(Result(reply), "success");
  std::string session, usertype, primary, twice;
  ASSERT_TRUE(FindReplyElement(reply, "session", session));
  EXPECT_EQ(session.size(), 32u);
  EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(session, std::string(host.session.begin(), host.session.end()));
  ASSERT_TRUE(FindReplyElement(reply, "usertype", usertype));
  EXPECT_EQ(usertype, "0");
  ASSERT_TRUE(FindReplyElement(reply, "primarydomain", primary));
  EXPECT_EQ(primary, kFirstDomain);
  ASSERT_TRUE(FindReplyElement(reply, "twiceauth", twice));
  EXPECT_EQ(twice, "0");
  // Nothing in the reply repeats the password or its stored form.
  EXPECT_EQ(reply.find(kAdminPassword), std::string::npos);
  EXPECT_EQ(reply.find("{sha1}"), std::string::npos);
}

TEST_F(DemoTest, RefusedLogins) {
  {
    AdminUserItem disabled;
    disabled.username = "locked";
    disabled.password = "Locked-Pass-1";
    disabled.status = 1;
    CAdminUser admins(true);
    ASSERT_TRUE(admins.Add(disabled));
    AdminUserItem domainAdmin;
    domainAdmin.username = "ranged";
    domainAdmin.password = "Ranged-Pass-1";
    domainAdmin.usertype = 1;
    domainAdmin.adminrange = "example.org";
    ASSERT_TRUE(admins.Add(domainAdmin));
    AdminUserItem roleAdmin;
    roleAdmin.username = "helper";
    roleAdmin.password = "Helper-Pass-1";
    roleAdmin.usertype = 2;
    roleAdmin.adminrange = "sys_pop3";
    ASSERT_TRUE(admins.Add(roleAdmin));
  }
  // No ranges are kept, so only super administrators get in: a domain or role administrator
  // with the right password is told why (the text admin shows); a wrong password says no more
  // than for any account.
  const std::string superOnly = DemoHandlers::kSuperAdministratorsOnly;
  struct Case {
    const char* user;
    const char* password;
    std::string result;
  } cases[] = {{kAdminName, "wrong", "1005"},      {kAdminName, "", "1005"},
               {"nobody", kAdminPassword, "1005"}, {"locked", "Locked-Pass-1", "1005"},
               {"", "", "1005"},                   {"ranged", "Ranged-Pass-1", superOnly},
               {"helper", "Helper-Pass-1", superOnly}, {"helper", "wrong", "1005"}};
  for (const Case& c : cases) {
    CBlockSocket socket(30, true);
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, socket));
    const std::string reply = Login(socket, c.user, c.password);
    EXPECT_EQ(Result(reply), c.result) << c.user << " / " << c.password;
    EXPECT_EQ(reply.find("<session>"), std::string::npos) << c.user;
  }
}

TEST_F(DemoTest, FiveFailedLoginsCloseTheConnection) {
  CBlockSocket socket(30, true);
  ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, socket));
  for (int i = 0; i < DemoHandlers::kMaxFailedLogins; ++i)
    EXPECT_EQ(Result(Login(socket, kAdminName, "wrong")), "1005") << i;
  // The fifth answer closed it: even the right password gets no session on this socket.
  const std::string after = Login(socket, kAdminName, kAdminPassword);
  EXPECT_EQ(after.find("<session>"), std::string::npos) << after;
  EXPECT_NE(Result(after), "success");
}

TEST_F(DemoTest, RequestsWithoutTheSessionAreRefused) {
  // No session at all, on a connection that logged in.
  EXPECT_EQ(Result(Raw(host.socket, L"10315")), "1007");
  // A connection that never logged in, with a session of another connection.
  {
    CBlockSocket other(30, true);
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, other));
    host.socket.Close();
    host.socket = std::move(other);
    std::vector<std::wstring> names;
    std::string result;
    EXPECT_EQ(GetDomainList(result, names), 2);
    EXPECT_EQ(result, "1007");
  }
}

TEST_F(DemoTest, SessionServicesAndCommandsOutsideTheSet) {
  std::string main;
  EXPECT_EQ(GetMainDomain(main), 0);
  EXPECT_EQ(main, kFirstDomain);
  auto send = [&](const std::wstring& code) {
    return Result(SendRequest(MakeCommandText(code), nullptr, 30));
  };
  EXPECT_EQ(send(L"19615"), "success");
  EXPECT_EQ(send(L"19999"), "1003");
  EXPECT_EQ(send(L"10419"), "1003");
  EXPECT_EQ(send(L"190"), "1003");
  // The logout ends the session: the next request is refused.
  EXPECT_EQ(send(L"101"), "success");
  EXPECT_EQ(send(L"10315"), "1007");
}

}  // namespace

namespace {

// One request with a session on a socket of its own; the whole reply.
std::string Exchange(CBlockSocket& socket, const std::wstring& request,
                     const std::wstring& session) {
  const std::string bytes = BuildRequestBytes(request, session);
  socket.SendAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::string reply;
  char buf[65536];
  while (reply.find("</protocol>") == std::string::npos) {
    const int32_t n = socket.Receive(buf, sizeof buf);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  return reply;
}

TEST_F(DemoTest, ConnectionsAtOnceEachWithItsOwnSession) {
  constexpr int kConnections = 4, kMailboxes = 15;
  std::vector<std::wstring> sessions(kConnections);
  std::vector<std::unique_ptr<CBlockSocket>> sockets;
  for (int c = 0; c < kConnections; ++c) {
    sockets.push_back(std::make_unique<CBlockSocket>(30, true));
    ASSERT_TRUE(ConnectServer(L"127.0.0.1", host.port, *sockets.back()));
    std::string s;
    ASSERT_TRUE(FindReplyElement(Login(*sockets.back(), kAdminName, kAdminPassword), "session", s));
    sessions[c].assign(s.begin(), s.end());
  }
  // Another connection's session is no session here.
  EXPECT_EQ(Result(Exchange(*sockets[0], MakeCommandText(L"10315"), sessions[1])), "1007");

  std::vector<std::thread> threads;
  std::vector<int> added(kConnections, 0);
  for (int c = 0; c < kConnections; ++c) {
    threads.emplace_back([&, c] {
      for (int i = 0; i < kMailboxes; ++i) {
        const std::wstring name = L"t" + std::to_wstring(c) + L"m" + std::to_wstring(i);
        const std::wstring body = ElementLine(L"name", name) + ElementLine(L"domain", L"") +
                                  ElementLine(L"password", L"Thread-Pass-1") +
                                  ElementLine(L"pwdencrypt", 0u);
        added[c] +=
            Result(Exchange(*sockets[c], MakeCommand(104, 10, body), sessions[c])) == "success";
      }
    });
  }
  for (auto& t : threads) t.join();
  CMailUserDB users;
  for (int c = 0; c < kConnections; ++c) EXPECT_EQ(added[c], kMailboxes) << c;
  EXPECT_EQ(users.CountUsers(nullptr, nullptr), 1u + kConnections * kMailboxes);
  CDomainDB domains;
  DomainRow row;
  ASSERT_TRUE(domains.GetDomain(kFirstDomain, row));
  EXPECT_EQ(row.usedmailboxtotal, 1 + kConnections * kMailboxes);
}

}  // namespace
