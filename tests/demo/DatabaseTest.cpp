// The demo over a mail database that fails under it: a MariaDB or PostgreSQL server of the
// test's own, stalled (every process of it stopped) and then shut down, answers each request
// on the database with 1009 and the back end's reason logged once for it, within the back
// ends' bounds, while a login on another connection is answered at once. And the demo's
// mailbox adds keep to a domain's limit beside two Corviel hosts adding to it.
#include "ChildProcess.h"

#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "platform/com/Creation.h"
#include "shared/codec/TextConv.h"
#include "tests/platform/com/TestProcess.h"
#include "tests/support/dbservers/DbServers.h"
#include "tests/support/demo/DemoFront.h"
#include "tests/support/demo/DemoHost.h"
#include "tests/support/demo/DemoSetup.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAdminName[] = "admin";
constexpr char kAdminPassword[] = "Demo-Pass-42";

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ResultOf(const std::string& reply, const char* element = "result") {
  std::string text;
  FindReplyElement(reply, element, text);
  return text;
}

// The lines of the demo's output that hold the text.
std::string LinesWith(const std::string& output, const std::string& what) {
  std::string out;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.find(what) != std::string::npos) out += line + "\n";
    start = end + 1;
  }
  return out;
}

// A process's state letter in /proc ('T' stopped), 0 when it is gone.
char State(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// A server's processes: the first number of its pid file, and for PostgreSQL the postmaster's
// children (its sessions among them).
std::vector<pid_t> ServerProcesses(const std::string& pidFile) {
  std::vector<pid_t> pids;
  std::ifstream in(pidFile);
  long main = 0;
  if (!(in >> main) || main <= 0) return pids;
  pids.push_back(static_cast<pid_t>(main));
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* e = ::readdir(d)) {
      const long pid = std::atol(e->d_name);
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
      std::string line;
      std::getline(stat, line);
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      long ppid = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == main)
        pids.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(d);
  }
  return pids;
}

// The server stalled: every process of it stopped until Thaw (or the end of the scope), so
// that its sockets take connections and requests but nothing answers them.
class Stalled {
 public:
  explicit Stalled(std::vector<pid_t> pids) : m_pids(std::move(pids)) {
    for (pid_t p : m_pids) ::kill(p, SIGSTOP);
    // a signal takes effect a moment later: each process stopped before anything is asked
    for (pid_t p : m_pids)
      for (int i = 0; i < 200 && State(p) != 'T'; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Stalled() { Thaw(); }
  void Thaw() {
    for (auto it = m_pids.rbegin(); it != m_pids.rend(); ++it) ::kill(*it, SIGCONT);
    m_pids.clear();
  }

 private:
  std::vector<pid_t> m_pids;
};

// A login request on a socket of its own, as the login dialog sends it.
std::string Login(CBlockSocket& socket) {
  const std::wstring body = ElementLine(L"username", Utf8ToWide(kAdminName)) +
                            ElementLine(L"password", Utf8ToWide(kAdminPassword)) +
                            ElementLine(L"version", L"1");
  return SendRequest(MakeCommandText(FormatConnectionCode(100), body), &socket, 30);
}

// A server folder for the demo, its first domain and mailbox in the database that
// data/system.cfg names (dbtype and block empty: SQLite), and an administrator.
class DemoDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSocketLibrary();
    folder_ = home_.Path("server") + "/";
    std::filesystem::create_directories(folder_ + "data");
    previousHost_ = SetConnectionHost(&host_);
    previousPins_ = SetCertificatePinStore(&pins_);
  }
  void TearDown() override {
    host_.socket.Close();
    SetConnectionHost(previousHost_);
    SetCertificatePinStore(previousPins_);
  }

  void MakeFolder(const std::string& dbtype, const dbservers::ServerInfo* server) {
    if (server)
      testproc::WriteFile(
          folder_ + "data/system.cfg",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n<dboption>\r\n<dbtype>" +
              dbtype + "</dbtype>\r\n<" + dbtype + "><host>" + server->host + "</host><port>" +
              std::to_string(server->port) + "</port><username>" + Escape(server->user) +
              "</username><password>" + Escape(server->password) + "</password><database>" +
              Escape(server->database) + "</database><tblprefix></tblprefix></" + dbtype +
              ">\r\n</dboption>\r\n</database>\r\n");
    std::string error;
    ASSERT_TRUE(DemoOpenFolder(folder_, error)) << error;
    DomainRow domain;
    domain.domain = "example.org";
    {
      CDomainDB store;
      ASSERT_EQ(store.InsertDomain(domain), 0) << store.LastError();
    }
    SetPrimaryDomainName("example.org");
    UserRow user;
    user.name = "postmaster";
    user.password = "first-box";
    {
      CMailUserDB store;
      ASSERT_EQ(store.InsertUser(user), 0) << store.LastError();
    }
    ASSERT_TRUE(DemoAddAdmin(kAdminName, kAdminPassword, error)) << error;
  }

  // The request functions' connection made to the demo and logged in.
  bool UseProgram(unsigned port) {
    host_.socket.Close();
    host_.port = port;
    host_.session.clear();
    pins_.pin = DemoFingerprint(folder_ + "admin-demo-server.crt");
    std::string session;
    if (!ConnectServer(L"127.0.0.1", port, host_.socket) ||
        !FindReplyElement(Login(host_.socket), "session", session))
      return false;
    host_.session = Utf8ToWide(session);
    return true;
  }

  testproc::TempHome home_;
  std::string folder_;
  DemoHost host_{300};
  DemoPins pins_;
  IConnectionHost* previousHost_ = nullptr;
  ICertificatePinStore* previousPins_ = nullptr;
};

struct ServerKind {
  const char* name;
  const char* dbtype;   // system.cfg's name of the back end and of its block
  const char* pidFile;  // within the server's folder
};

void PrintTo(const ServerKind& kind, std::ostream* os) { *os << kind.name; }

const ServerKind kKinds[] = {
    {"mariadb", "mysql", "/mysqld.pid"},
    {"pgsql", "pgsql", "/data/postmaster.pid"},
};

class DemoDatabaseFailure : public DemoDatabaseTest,
                            public ::testing::WithParamInterface<ServerKind> {};

TEST_P(DemoDatabaseFailure, StalledAndStoppedServersAreAnswered1009AndLogged) {
  dbservers::MariaDbServer maria;
  dbservers::PostgresServer pg;
  const bool isMaria = std::string(GetParam().name) == "mariadb";
  std::string error;
  ASSERT_TRUE(isMaria ? maria.Start(&error) : pg.Start(&error)) << error;
  const dbservers::ServerInfo info = isMaria ? maria.Info() : pg.Info();
  const std::string pidFile = info.dir + GetParam().pidFile;
  MakeFolder(GetParam().dbtype, &info);
  Child demo;
  const unsigned port = StartServer(demo, folder_);
  ASSERT_NE(port, 0u) << demo.seen;
  ASSERT_TRUE(UseProgram(port));
  ASSERT_EQ(ResultOf(SendCommand(103, 15, {}, 300)), "success");

  {
    Stalled stalled(ServerProcesses(pidFile));
    std::string list;
    Clock::time_point listFrom, listTo;
    std::thread lister([&] {
      listFrom = Clock::now();
      list = SendCommand(103, 15, {}, 300);
      listTo = Clock::now();
    });
    // the list holds the demo's database work by now
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CBlockSocket other;
    const auto loginFrom = Clock::now();
    const bool in = ConnectServer(L"127.0.0.1", port, other) &&
                    Login(other).find("<session>") != std::string::npos;
    const auto loginTo = Clock::now();
    lister.join();
    std::printf("%s stalled: the domain list answered %s after %.2f s, a login on another "
                "connection meanwhile in %.2f s\n",
                GetParam().name, ResultOf(list).c_str(), Seconds(listFrom, listTo),
                Seconds(loginFrom, loginTo));
    EXPECT_TRUE(in);
    EXPECT_LT(loginTo, listTo) << "the login waited for the stalled database";
    EXPECT_EQ(ResultOf(list), "1009") << list;
    std::wstring message;
    MessageIcon icon = MessageIcon::None;
    ResultMessageFor(ResultOf(list), message, icon);
    EXPECT_EQ(message, L"The database can't open!");
  }
  EXPECT_EQ(ResultOf(SendCommand(103, 15, {}, 300)), "success") << "answered again";

  if (isMaria)
    maria.Stop();
  else
    pg.Stop();
  const auto from = Clock::now();
  const std::string list = SendCommand(103, 15, {}, 300);
  const double listSeconds = Seconds(from, Clock::now());
  const std::string add =
      SendCommand(104, 10,
                  ElementLine(L"name", L"carol") + ElementLine(L"domain", L"example.org") +
                      ElementLine(L"password", L"Carol-Pass-1"),
                  120);
  CBlockSocket other;
  EXPECT_TRUE(ConnectServer(L"127.0.0.1", port, other) &&
              Login(other).find("<session>") != std::string::npos);
  std::printf("%s stopped: the domain list answered %s after %.2f s\n", GetParam().name,
              ResultOf(list).c_str(), listSeconds);
  EXPECT_EQ(ResultOf(list), "1009") << list;
  EXPECT_EQ(ResultOf(add, "errorcode"), "1009") << add;

  ASSERT_TRUE(demo.WaitFor("request 10410 answered 1009", 10)) << demo.seen;
  demo.WaitFor("\x01", 1);  // what else it wrote
  const std::string logged = LinesWith(demo.seen, "answered 1009");
  std::printf("%s", logged.c_str());
  EXPECT_EQ(Count(logged, "request 10315 answered 1009: the mail database cannot be reached: "), 2u)
      << logged;
  EXPECT_EQ(Count(logged, "\n"), 3u) << "one line per failed request: " << logged;
  EXPECT_EQ(demo.seen.find(info.password), std::string::npos) << "the password was logged";
  EXPECT_EQ(demo.Stop(), 0) << demo.seen;
}

INSTANTIATE_TEST_SUITE_P(Servers, DemoDatabaseFailure, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Two Corviel hosts and the demo add mailboxes to one domain at once, more than its limit
// of 100 allows, three times over: the domain ends with 100 mailboxes and counts as many.
TEST_F(DemoDatabaseTest, TheDemoAndTwoCorvielHostsStopAtTheDomainsLimit) {
  MakeFolder("", nullptr);
  ASSERT_EQ(RegisterServerLibrary(CORVIEL_LIB, false), S_OK);
  Child demo;
  const unsigned port = StartServer(demo, folder_);
  ASSERT_NE(port, 0u) << demo.seen;
  ASSERT_TRUE(UseProgram(port));
  constexpr int kLimit = 100, kEach = 60;
  for (int round = 0; round < 3; ++round) {
    const std::string domain = "limit" + std::to_string(round) + ".example";
    {
      DomainRow row;
      row.domain = domain;
      row.mailboxtotal = kLimit;
      CDomainDB store;
      ASSERT_EQ(store.InsertDomain(row), 0);
    }
    std::vector<testproc::Result> hosts(2);
    std::vector<std::thread> threads;
    for (size_t h = 0; h < hosts.size(); ++h)
      threads.emplace_back([&, h] {
        std::string calls = "InitControl " + folder_ + "\n";
        for (int i = 0; i < kEach; ++i)
          calls += "AddUser h" + std::to_string(h) + "n" + std::to_string(i) + " " + domain +
                   " Pass-" + std::to_string(i) + "\n";
        hosts[h] = testproc::Run({COMHOST, "Corviel.MailDBInterface"}, calls);
      });
    // the demo adds while the hosts do, up to the limit
    for (int wait = 0; wait < 400; ++wait) {
      CMailUserDB users;
      if (users.CountUsers(&domain, nullptr, {}) > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    int demoAdded = 0;
    for (int i = 0; i < kEach; ++i) {
      const std::string reply = SendCommand(
          104, 10,
          ElementLine(L"name", L"d" + std::to_wstring(i)) + ElementLine(L"domain", Utf8ToWide(domain)) +
              ElementLine(L"password", L"Pass-" + std::to_wstring(i)),
          120);
      demoAdded += ResultOf(reply) == "success";
    }
    for (auto& t : threads) t.join();
    int corvielAdded = 0;
    for (const testproc::Result& r : hosts) {
      ASSERT_EQ(r.status, 0) << r.err;
      corvielAdded += static_cast<int>(Count("\n" + r.out, "\n0\n"));
    }
    DomainRow row;
    uint32_t stored = 0;
    {
      CDomainDB domains;
      ASSERT_TRUE(domains.GetDomain(domain, row));
      CMailUserDB users;
      stored = users.CountUsers(&domain, nullptr, {});
    }
    std::printf("round %d: the demo added %d, the Corviel hosts %d; %u stored, %d counted\n",
                round + 1, demoAdded, corvielAdded, stored, row.usedmailboxtotal);
    EXPECT_EQ(stored, static_cast<uint32_t>(kLimit)) << "round " << round + 1;
    EXPECT_EQ(row.usedmailboxtotal, static_cast<int32_t>(stored)) << "round " << round + 1;
    EXPECT_EQ(demoAdded + corvielAdded, static_cast<int>(stored)) << "round " << round + 1;
  }
  EXPECT_EQ(demo.Stop(), 0) << demo.seen;
}

}  // namespace
