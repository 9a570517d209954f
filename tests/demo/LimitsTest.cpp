// The demo program's limits: threads and memory of ended connections given back, connections
// at once, stalled handshakes and requests, oversized requests, request ends, failed logins
// per account, and the administrator's password typed twice on a terminal.
#include "DemoFixture.h"

#include "ChildProcess.h"
#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"
#include "maildata/AdminUser.h"
#include "maildata/DataFiles.h"
#include "tests/support/demo/DemoFront.h"
#include "tests/support/demo/DemoLogins.h"
#include "tests/support/settings/SettingsHandler.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int PlainConnect(unsigned port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// How late a loaded machine may run a server's thread past one of its limits.
constexpr double kLateSeconds = 3;

// When each connection was seen closed (end of file or reset), all polled together until
// each is or `limit` seconds have passed; time_point::max() for one still open. A TLS one is
// read through its socket (which takes what the server sent after the handshake), a plain
// one from its descriptor.
std::vector<Clock::time_point> ClosedAt(const std::vector<std::pair<int, CBlockSocket*>>& links,
                                        double limit) {
  std::vector<Clock::time_point> closed(links.size(), Clock::time_point::max());
  const auto start = Clock::now();
  size_t open = links.size();
  while (open > 0 && SecondsSince(start) < limit) {
    std::vector<pollfd> p;
    std::vector<size_t> which;
    for (size_t i = 0; i < links.size(); ++i)
      if (closed[i] == Clock::time_point::max()) {
        p.push_back({links[i].first, POLLIN, 0});
        which.push_back(i);
      }
    if (::poll(p.data(), p.size(), 50) <= 0) continue;
    const auto now = Clock::now();
    for (size_t k = 0; k < p.size(); ++k) {
      if (!p[k].revents) continue;
      const size_t i = which[k];
      bool ended;
      if (CBlockSocket* socket = links[i].second) {
        std::string ignored;
        ended = !socket->TakeWaiting(ignored);
      } else {
        char buf[256];
        const ssize_t n = ::recv(links[i].first, buf, sizeof buf, MSG_DONTWAIT);
        ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
      }
      if (ended) {
        closed[i] = now;
        --open;
      }
    }
  }
  return closed;
}

struct ProcessFigures {
  long rssKiB = 0, sizeKiB = 0, threads = 0, mappings = 0;
};

ProcessFigures Figures(pid_t pid) {
  ProcessFigures f;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    std::string key;
    long value = 0;
    in >> key >> value;
    if (key == "VmRSS:") f.rssKiB = value;
    if (key == "VmSize:") f.sizeKiB = value;
    if (key == "Threads:") f.threads = value;
  }
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  while (std::getline(maps, line)) ++f.mappings;
  return f;
}

// Waits until the server runs no more threads than at the start (a loaded machine may take
// seconds to schedule the last connections' ends).
ProcessFigures Settled(pid_t pid, long threads) {
  ProcessFigures f = Figures(pid);
  for (int i = 0; i < 600 && f.threads > threads; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    f = Figures(pid);
  }
  return f;
}

long ThreadCount(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char line[256];
  long n = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "Threads:", 8) == 0) n = std::atol(line + 8);
  std::fclose(f);
  return n;
}

// In batches the listen queue holds (256), each waited for until its threads have ended, so that no
// connection attempt is dropped and retried by the system a second later.
void ConnectAndClose(pid_t pid, long threads, unsigned port, int count) {
  for (int i = 0; i < count; ++i) {
    const int fd = PlainConnect(port);
    ASSERT_GE(fd, 0) << "connection " << i << ": " << std::strerror(errno);
    ::close(fd);
    if (i % 128 == 127)
      for (int wait = 0; wait < 20000 && ThreadCount(pid) > threads; ++wait)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A loopback link to a server that holds every byte for a while each way, as the link of an
// administrator at another site does: one connection at a time, forwarded until either side
// closes.
class DelayedLink {
 public:
  DelayedLink(unsigned target, std::chrono::milliseconds delay) : m_target(target), m_delay(delay) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, 4) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
  }
  ~DelayedLink() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
  }
  unsigned Port() const { return m_port; }

 private:
  void Run() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = PlainConnect(m_target);
      if (server >= 0) {
        std::thread up([&] { Forward(client, server); });
        Forward(server, client);
        up.join();
        ::close(server);
      }
      ::close(client);
    }
  }
  void Forward(int from, int to) {
    char buf[16384];
    while (!m_stop) {
      pollfd p{from, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(from, buf, sizeof buf, 0);
      if (n <= 0) break;
      std::this_thread::sleep_for(m_delay);
      if (::send(to, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
  }

  unsigned m_target;
  std::chrono::milliseconds m_delay;
  int m_listen = -1;
  unsigned m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class DemoLimitsTest : public DemoTest {
 protected:
  // A TLS connection to the program with its folder certificate trusted.
  bool Connect(unsigned port, CBlockSocket& socket) {
    pins.pin = DemoFingerprint(*folder + "/admin-demo-server.crt");
    return ConnectServer(L"127.0.0.1", port, socket);
  }
  // The request functions' connection made to the program and logged in.
  bool UseProgram(unsigned port) {
    host.socket.Close();
    host.port = port;
    host.session.clear();
    std::string session;
    if (!Connect(port, host.socket) ||
        !FindReplyElement(Login(host.socket, kAdminName, kAdminPassword), "session", session))
      return false;
    host.session = std::wstring(session.begin(), session.end());
    return true;
  }
};

std::string Nested(int depth) {
  std::string s = "<webmail>";
  for (int i = 0; i < depth; ++i) s += "<n>";
  s += "x";
  for (int i = 0; i < depth; ++i) s += "</n>";
  return s + "</webmail>\r\n";
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A document nested thousands deep, written or found in a data file: the demo answers with
// its reason and goes on serving, after a restart too.
TEST_F(DemoLimitsTest, DeeplyNestedDocumentsAreRefusedWithTheirReason) {
  const std::string webmail = DataFilePath("demo-webmail.xml");
  const std::string antispam = DataFilePath("demo-antispam.xml");
  Child first, again;
  unsigned port = StartServer(first, *folder);
  ASSERT_NE(port, 0u) << first.seen;
  ASSERT_TRUE(UseProgram(port));
  for (int depth : {10000, 20000}) {
    const std::string reply = SendCommand(134, 14, Wide(Nested(depth)), 60);
    EXPECT_NE(Result(reply).find("nested deeper than"), std::string::npos) << reply;
    EXPECT_EQ(Result(SendCommand(134, 13, {}, 60)), "success") << "after a write of depth " << depth;
  }
  EXPECT_NE(Result(SendCommand(139, 14, Wide("<greylist>" + Nested(5000) + "</greylist>"), 60)),
            "success");
  // as an earlier demo stored them
  for (const std::string& file : {webmail, antispam}) {
    ASSERT_TRUE(WriteFileWithBackup(file, "<database>\r\n" + Nested(10000) + "</database>\r\n", false));
  }
  for (int run = 0; run < 2; ++run) {
    for (int module : {134, 139}) {
      const std::string reply = SendCommand(module, 13, {}, 60);
      EXPECT_EQ(Result(reply), "failure") << module << " run " << run;
      EXPECT_NE(reply.find("cannot be read: elements nested deeper than"), std::string::npos)
          << reply;
      // a write must not replace what it cannot read
      EXPECT_EQ(Result(SendCommand(module, 14, L"<webmail><a>1</a></webmail>\r\n", 60)), "failure");
    }
    EXPECT_EQ(Result(SendCommand(108, 13, {}, 60)), "success") << "still serving, run " << run;
    if (run == 0) {
      EXPECT_EQ(first.Stop(), 0) << first.seen;
      port = StartServer(again, *folder);
      ASSERT_NE(port, 0u) << again.seen;
      ASSERT_TRUE(UseProgram(port));
    }
  }
  ::unlink(webmail.c_str());
  ::unlink(antispam.c_str());
  EXPECT_EQ(Result(SendCommand(134, 13, {}, 60)), "success");
  EXPECT_EQ(again.Stop(), 0) << again.seen;
}

// A block nested `depth` elements deep with the block counted, "x" in its deepest element.
std::string NestedBlock(const std::string& block, int depth) {
  std::string s = "<" + block + ">";
  for (int i = 1; i < depth; ++i) s += "<n" + std::to_string(i) + ">";
  s += "x";
  for (int i = depth - 1; i > 0; --i) s += "</n" + std::to_string(i) + ">";
  return s + "</" + block + ">\r\n";
}

// A write is taken only when its stored form reads back: the file wraps what is written in
// its "database" (and the anti-spam blocks in "antispam"), so the deepest write each takes is
// that much shallower than what a request may nest. The refusal's reason is what admin shows;
// what was taken reads back, from the other view of the same file too, after a restart also.
TEST_F(DemoLimitsTest, SettingsWritesAreTakenOnlyWhenTheirFileReadsBack) {
  struct Case {
    const char* what;
    int module;
    const char* block;
    const char* file;
    int wrapping;  // elements the file puts around the block
  } cases[] = {
      {"SMTP", 108, "smtpoption", "system.cfg", 1},
      {"internet", 110, "internet", "demo-internet.xml", 1},
      {"webmail", 134, "webmail", "demo-webmail.xml", 1},
      {"anti-spam", 139, "greylist", "demo-antispam.xml", 2},
  };
  std::map<std::string, std::string> saved;  // the files as they were, to be put back
  for (const Case& c : cases) {
    std::string text;
    saved[c.file] = ReadFileBytes(DataFilePath(c.file), text) ? text : std::string("\x01");
  }
  Child first, again;
  unsigned port = StartServer(first, *folder);
  ASSERT_NE(port, 0u) << first.seen;
  ASSERT_TRUE(UseProgram(port));
  const int limit = static_cast<int>(kMaxSettingsDepth);
  for (const Case& c : cases) {
    const int deepest = limit - c.wrapping;
    const std::string refused = SendCommand(c.module, 14, Wide(NestedBlock(c.block, deepest + 1)), 60);
    const std::string result = Result(refused);
    EXPECT_NE(result.find("data/" + std::string(c.file) + " nested " + std::to_string(limit + 1) +
                          " elements deep"),
              std::string::npos)
        << c.what << ": " << refused;
    std::wstring message;
    MessageIcon icon = MessageIcon::None;
    ResultMessageFor(result, message, icon);
    EXPECT_EQ(message, Wide(result)) << c.what << ": admin shows the reason";
    EXPECT_EQ(Result(SendCommand(c.module, 14, Wide(NestedBlock(c.block, deepest)), 60)), "success")
        << c.what;
  }
  for (int run = 0; run < 2; ++run) {
    for (const Case& c : cases) {
      const std::string reply = SendCommand(c.module, 13, {}, 60);
      EXPECT_EQ(Result(reply), "success") << c.what << " run " << run << ": " << reply.substr(0, 300);
      const std::string last = "n" + std::to_string(limit - c.wrapping - 1);
      EXPECT_NE(reply.find("<" + last + ">x</" + last + ">"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Result(SendCommand(118, 13, {}, 60)), "success") << "System Options, run " << run;
    if (run == 0) {
      EXPECT_EQ(first.Stop(), 0) << first.seen;
      port = StartServer(again, *folder);
      ASSERT_NE(port, 0u) << again.seen;
      ASSERT_TRUE(UseProgram(port));
    }
  }
  EXPECT_EQ(again.Stop(), 0) << again.seen;
  for (const auto& [file, text] : saved) {
    if (text == "\x01")
      ::unlink(DataFilePath(file).c_str());
    else
      WriteFileWithBackup(DataFilePath(file), text, false);
  }
}

TEST_F(DemoLimitsTest, ConnectAndCloseKeepsThreadsAndMemoryFlat) {
  // Freed memory goes back at once rather than through the sanitizer's quarantine, which
  // would otherwise fill with the connections' buffers and read as growth.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string saved = given ? given : "";
  setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  Child c;
  const unsigned port = StartServer(c, *folder);
  if (given)
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  ASSERT_NE(port, 0u) << c.seen;
  const long threads = Figures(c.pid).threads;
  ConnectAndClose(c.pid, threads, port, 2000);  // the allocator's own pools settle first
  const ProcessFigures before = Settled(c.pid, threads);
  const auto start = Clock::now();
  ConnectAndClose(c.pid, threads, port, 40000);
  const ProcessFigures after = Settled(c.pid, threads);
  std::printf(
      "40,000 connect-and-close connections in %.1f s\n"
      "  before: RSS %ld KiB, size %ld KiB, %ld mappings, %ld threads\n"
      "  after:  RSS %ld KiB, size %ld KiB, %ld mappings, %ld threads\n",
      SecondsSince(start), before.rssKiB, before.sizeKiB, before.mappings, before.threads,
      after.rssKiB, after.sizeKiB, after.mappings, after.threads);
  EXPECT_EQ(after.threads, threads);
  // An ended thread kept would hold two mappings and 8 MiB of address space: 80,000 mappings
  // and 320 GiB for all of them. What remains is the sanitizer's allocator mapping its
  // regions as they fill (a few dozen).
  EXPECT_LT(after.mappings - before.mappings, 200);
  // The sanitizer's allocator reserves address space in large steps; an ended thread kept
  // would add 8 MiB each, so 1 GiB still catches any real leak of them.
  EXPECT_LT(after.sizeKiB - before.sizeKiB, 1024 * 1024);
  EXPECT_LT(after.rssKiB - before.rssKiB, 64 * 1024);
  // Still serving.
  CBlockSocket socket;
  ASSERT_TRUE(Connect(port, socket));
  EXPECT_NE(Login(socket, kAdminName, kAdminPassword).find("<session>"), std::string::npos);
}

// Connections that send nothing fill the 64 places: in their first seconds they keep them,
// and then a login gets in, in the place of the one idle longest, before one that is in the
// middle of a request (a later request of a logged-in connection, slower than the pace).
TEST_F(DemoLimitsTest, IdleConnectionsAtTheLimitGiveWayToALogin) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  CBlockSocket busy;
  ASSERT_TRUE(Connect(port, busy));
  ASSERT_NE(Login(busy, kAdminName, kAdminPassword).find("<session>"), std::string::npos);
  std::vector<int> held;
  for (int i = 0; i < 63; ++i) {
    held.push_back(PlainConnect(port));
    ASSERT_GE(held.back(), 0);
    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the oldest
  }
  // all accepted, and past the first seconds in which a connection keeps its place
  std::this_thread::sleep_for(std::chrono::milliseconds(DemoLimits{}.requestPaceGraceMs + 300));
  const std::string start = "<protocol>\r\n<command>";
  busy.SendAll(start.data(), static_cast<uint32_t>(start.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // both logins stay open
  CBlockSocket logins[2];
  for (int login = 0; login < 2; ++login) {
    ASSERT_TRUE(Connect(port, logins[login])) << login;
    EXPECT_NE(Login(logins[login], kAdminName, kAdminPassword).find("<session>"), std::string::npos)
        << login;
  }
  // closed now: end of file or a reset waiting
  auto closedNow = [](int fd) {
    pollfd p{fd, POLLIN, 0};
    char b;
    return ::poll(&p, 1, 0) > 0 && ::recv(fd, &b, 1, MSG_DONTWAIT) <= 0;
  };
  int closed = 0;
  for (int fd : held) closed += closedNow(fd);
  EXPECT_EQ(closed, 2) << "one idle connection closed for each login";
  EXPECT_TRUE(closedNow(held[0])) << "the one idle longest went first";
  std::string waiting;
  EXPECT_TRUE(busy.TakeWaiting(waiting)) << "the connection in a request is kept";
  for (int fd : held) ::close(fd);
}

// Sixty-four connections that begin a request and then send a byte a second fill every
// place: a login still gets in, in the place of the one slowest, and each of them is closed
// once its bytes fall behind the pace (5 s of grace, then 16 KiB a second), long before the
// request time-out.
TEST_F(DemoLimitsTest, SlowRequestsGiveWayToALoginAndFallBehindThePace) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  constexpr double kGrace = 5;
  std::vector<std::unique_ptr<CBlockSocket>> slow;
  std::vector<Clock::time_point> from, to;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<CBlockSocket>());
    ASSERT_TRUE(Connect(port, *slow.back())) << i;
  }
  // all begin at once, so that none is past the grace while the logins come
  for (auto& s : slow) {
    from.push_back(Clock::now());
    s->SendAll("<", 1);
    to.push_back(Clock::now());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CBlockSocket logins[3];  // kept open: each takes a place of its own
  for (int login = 0; login < 3; ++login) {
    ASSERT_TRUE(Connect(port, logins[login])) << login;
    EXPECT_NE(Login(logins[login], kAdminName, kAdminPassword).find("<session>"), std::string::npos)
        << "login " << login << " at the limit";
  }
  std::vector<Clock::time_point> closed(slow.size(), Clock::time_point::max());
  const auto start = Clock::now();
  for (auto lastByte = start; SecondsSince(start) < 30;) {
    size_t open = 0;
    const bool send = SecondsSince(lastByte) >= 1;
    for (size_t i = 0; i < slow.size(); ++i) {
      if (closed[i] != Clock::time_point::max()) continue;
      pollfd p{slow[i]->Handle(), POLLIN, 0};
      std::string ignored;
      bool ended = ::poll(&p, 1, 0) > 0 && !slow[i]->TakeWaiting(ignored);
      if (!ended && send) {
        try {
          ended = slow[i]->SendAll("p", 1, 5) != 1;
        } catch (const CStringException&) {
          ended = true;
        }
      }
      if (ended)
        closed[i] = Clock::now();
      else
        ++open;
    }
    if (send) lastByte = Clock::now();
    if (!open) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int early = 0;
  double latest = 0;
  for (size_t i = 0; i < slow.size(); ++i) {
    ASSERT_NE(closed[i], Clock::time_point::max()) << "slow connection " << i << " still open";
    early += closed[i] < start + std::chrono::milliseconds(500);
    latest = std::max(latest, std::chrono::duration<double>(closed[i] - to[i]).count());
    if (closed[i] >= start + std::chrono::milliseconds(500)) {
      EXPECT_GE(std::chrono::duration<double>(closed[i] - from[i]).count(), kGrace - 0.01) << i;
    }
  }
  std::printf("%d slow connections gave way to the logins; the last was closed %.2f s after its "
              "first byte\n", early, latest);
  EXPECT_EQ(early, 3) << "one gave way for each login, the others kept to the grace";
  EXPECT_LT(latest, kGrace + kLateSeconds);
}

// Peers that begin a request, send a byte a second and connect again whenever they are
// dropped (200 of them, over three times the places) keep every place taken: a login still
// gets in, since a connection in its handshake keeps its place while they give way, and one
// that finds no place free waits for one in the order it came. The logins come over a link
// of 100 ms round trip, so their handshakes last as long as from another site.
TEST_F(DemoLimitsTest, LoginsGetInPastManySlowPeersThatConnectAgain) {
  Child c;  // of its own: the peers would hold the places of the other tests' connections
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  constexpr int kPeers = 200, kLogins = 8;
  std::atomic<bool> stop{false};
  std::atomic<int> connects{0}, dropped{0};
  SockAddr address;
  ASSERT_TRUE(address.Resolve("127.0.0.1", static_cast<uint16_t>(port)));
  std::vector<std::thread> peers;
  for (int i = 0; i < kPeers; ++i)
    peers.emplace_back([&] {
      while (!stop) {
        try {
          CBlockSocket peer;
          peer.Create(AF_INET, SOCK_STREAM, 30, true);
          peer.Connect(address);  // no certificate check: a peer of its own
          ++connects;
          peer.SendAll("<", 1);
          // a byte a second; a close is seen at once
          for (auto next = Clock::now() + std::chrono::seconds(1); !stop;) {
            std::string ignored;
            if (peer.Readable(100)) {
              if (!peer.TakeWaiting(ignored)) break;
            } else if (Clock::now() >= next) {
              if (peer.SendAll("p", 1, 5) != 1) break;
              next += std::chrono::seconds(1);
            }
          }
        } catch (const CStringException&) {
        }
        ++dropped;
      }
    });
  // every peer has had a place, and places change hands
  for (int i = 0; i < 1200 && (connects < kPeers || dropped < kPeers); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("%d peer connections made, %d dropped before the logins; the server runs %ld "
              "threads\n", connects.load(), dropped.load(), Figures(c.pid).threads);
  DelayedLink link(port, std::chrono::milliseconds(50));
  ASSERT_NE(link.Port(), 0u);
  int in = 0;
  for (int login = 0; login < kLogins; ++login) {
    CBlockSocket socket;
    const auto from = Clock::now();
    bool connected = false;
    std::string reply;
    try {
      connected = Connect(link.Port(), socket);
      if (connected) reply = Login(socket, kAdminName, kAdminPassword);
    } catch (const CStringException&) {
    }
    const bool session = reply.find("<session>") != std::string::npos;
    in += session;
    std::printf("login %d: %s after %.2f s\n", login + 1,
                session ? "in" : connected ? "no session" : "not connected", SecondsSince(from));
  }
  const int peerConnects = connects.load();
  stop = true;
  for (auto& t : peers) t.join();
  std::printf("%d of %d logins got in; %d peer connections made in all\n", in, kLogins,
              peerConnects);
  EXPECT_GE(in, kLogins - 1);
  EXPECT_EQ(c.Stop(), 0) << c.seen;
}

// Requests that stop short of their end hold 256 MiB at most together: of six 40 MiB ones
// some are closed, a login still gets in beside the rest, and once those are closed too a
// 60 MiB request is answered.
TEST_F(DemoLimitsTest, UnfinishedRequestsHoldABoundedAmountTogether) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  const std::string block(1 << 20, 'x');
  const std::string head = "<protocol>\r\n<command>12213</command>\r\n<filler>";
  std::vector<std::unique_ptr<CBlockSocket>> big;
  std::vector<std::pair<int, CBlockSocket*>> links;
  for (int i = 0; i < 6; ++i) {
    big.push_back(std::make_unique<CBlockSocket>());
    ASSERT_TRUE(Connect(port, *big.back())) << i;
    try {
      big.back()->SendAll(head.data(), static_cast<uint32_t>(head.size()), 30);
      for (int m = 0; m < 40; ++m)
        if (big.back()->SendAll(block.data(), static_cast<uint32_t>(block.size()), 30) !=
            block.size())
          break;
    } catch (const CStringException&) {
    }
    links.emplace_back(big.back()->Handle(), big.back().get());
  }
  const std::vector<Clock::time_point> closed = ClosedAt(links, 3);
  int kept = 0;
  for (const auto& t : closed) kept += t == Clock::time_point::max();
  std::printf("of six unfinished 40 MiB requests %d are kept, RSS %ld MiB\n", kept,
              Figures(c.pid).rssKiB >> 10);
  EXPECT_GE(kept, 1);
  EXPECT_LE(kept, 4) << "more than 256 MiB held by unfinished requests";
  CBlockSocket login;
  ASSERT_TRUE(Connect(port, login));
  EXPECT_NE(Login(login, kAdminName, kAdminPassword).find("<session>"), std::string::npos);
  big.clear();  // what they held is given back
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  CBlockSocket socket;
  ASSERT_TRUE(Connect(port, socket));
  const std::string end = "</filler>\r\n</protocol>\r\n";
  socket.SendAll(head.data(), static_cast<uint32_t>(head.size()));
  for (int i = 0; i < 60; ++i) socket.SendAll(block.data(), static_cast<uint32_t>(block.size()));
  socket.SendAll(end.data(), static_cast<uint32_t>(end.size()));
  char buf[4096];
  std::string reply;
  while (reply.find("</protocol>") == std::string::npos) {
    const int32_t n = socket.Receive(buf, sizeof buf, 60);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  EXPECT_NE(reply.find("<result>"), std::string::npos) << "the 60 MiB request: " << reply;
}

// A webmail write of 30,000 distinct children is kept whole and read back whole, while a
// login on another connection is answered (the merge's time is held to its target in
// bench/demo).
TEST_F(DemoLimitsTest, WideDocumentsAreKeptWhole) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  ASSERT_TRUE(UseProgram(port));
  constexpr int kChildren = 30000;
  std::wstring body = L"<webmail>\r\n";
  for (int i = 0; i < kChildren; ++i)
    body += L"<c" + std::to_wstring(i) + L">" + std::to_wstring(i) + L"</c" + std::to_wstring(i) + L">\r\n";
  body += L"</webmail>\r\n";
  // the second write merges into the 30,000 the first one stored
  EXPECT_EQ(Result(SendCommand(134, 14, body, 120)), "success");
  auto start = Clock::now();
  EXPECT_EQ(Result(SendCommand(134, 14, body, 120)), "success");
  const double write = SecondsSince(start);
  start = Clock::now();
  const std::string reply = SendCommand(134, 13, {}, 120);
  const double read = SecondsSince(start);
  std::printf("%d children (%zu KB): written again in %.2f s, read in %.2f s\n", kChildren,
              body.size() >> 10, write, read);
  size_t found = 0;
  for (size_t at = reply.find("<c"); at != std::string::npos; at = reply.find("<c", at + 1))
    found += at + 2 < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at + 2]));
  EXPECT_EQ(found, size_t{kChildren});
  const std::string last = std::to_string(kChildren - 1);
  EXPECT_NE(reply.find("<c" + last + ">" + last + "</c" + last + ">"), std::string::npos);
  EXPECT_NE(reply.find("<sessiontimeout>"), std::string::npos) << "the defaults are still there";
  ::unlink(DataFilePath("demo-webmail.xml").c_str());
}

TEST_F(DemoLimitsTest, StalledHandshakeAndStalledRequestAreClosedOnTime) {
  // The handshake limit on a server of its own: the test's TLS connections to the other one
  // must not have to finish their handshakes within it on a loaded machine.
  Child shaking, serving;
  const unsigned handshakePort =
      StartServer(shaking, *folder, "127.0.0.1", {"--handshake-seconds", "1"});
  ASSERT_NE(handshakePort, 0u) << shaking.seen;
  const unsigned port = StartServer(serving, *folder, "127.0.0.1", {"--request-seconds", "4"});
  ASSERT_NE(port, 0u) << serving.seen;
  constexpr double kHandshake = 1, kRequest = 4;

  CBlockSocket idle, stalled, silent;
  ASSERT_TRUE(Connect(port, idle));
  EXPECT_NE(Login(idle, kAdminName, kAdminPassword).find("<session>"), std::string::npos);
  // A connection that sends nothing after its handshake.
  const auto silentFrom = Clock::now();
  ASSERT_TRUE(Connect(port, silent));
  const auto silentTo = Clock::now();
  // A request begun and never finished.
  ASSERT_TRUE(Connect(port, stalled));
  const std::string start = "<protocol>\r\n<command>";
  const auto stalledFrom = Clock::now();
  stalled.SendAll(start.data(), static_cast<uint32_t>(start.size()));
  const auto stalledTo = Clock::now();
  // No TLS at all, last so that its short limit runs while the test waits.
  const auto plainFrom = Clock::now();
  const int plain = PlainConnect(handshakePort);
  ASSERT_GE(plain, 0) << std::strerror(errno);
  const auto plainTo = Clock::now();

  const std::vector<Clock::time_point> closed =
      ClosedAt({{plain, nullptr}, {silent.Handle(), &silent}, {stalled.Handle(), &stalled}}, 40);
  ::close(plain);
  // Each limit runs from a moment between the two readings around its event: not closed
  // before the limit after the first, and closed within it after the second. The server
  // rounds its waits to whole milliseconds.
  struct Seen {
    const char* what;
    Clock::time_point from, to, closed;
    double limit;
  } seen[] = {
      {"silent handshake", plainFrom, plainTo, closed[0], kHandshake},
      {"silent connection after its handshake", silentFrom, silentTo, closed[1], kRequest},
      {"stalled request", stalledFrom, stalledTo, closed[2], kRequest},
  };
  for (const Seen& s : seen) {
    ASSERT_NE(s.closed, Clock::time_point::max()) << s.what << " still open after 40 s";
    const double early = std::chrono::duration<double>(s.closed - s.from).count();
    const double late = std::chrono::duration<double>(s.closed - s.to).count();
    std::printf("%s closed %.2f to %.2f s after it began (limit %.0f s)\n", s.what, late, early,
                s.limit);
    EXPECT_GE(early, s.limit - 0.01) << s.what;
    // A loaded machine runs the server's thread late; the limits left at their defaults
    // (10 s and 60 s) are still well beyond this.
    EXPECT_LT(late, s.limit + kLateSeconds) << s.what;
  }

  // One idle between requests is kept, longer than the request limit by now.
  std::string waiting;
  EXPECT_TRUE(idle.TakeWaiting(waiting)) << "an idle connection between requests is kept";
  host.socket.Close();
  host.port = port;
  host.session.clear();
  EXPECT_NE(Login(idle, kAdminName, kAdminPassword).find("<session>"), std::string::npos);
}

TEST_F(DemoLimitsTest, RequestsOverTheSizeLimitCloseTheConnectionQuickly) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  // Just under the limit, with its end marker: answered, the search looking at new bytes only.
  CBlockSocket socket;
  ASSERT_TRUE(Connect(port, socket));
  const std::string block(1 << 20, 'x');
  const std::string head = "<protocol>\r\n<command>12213</command>\r\n<filler>";
  const std::string end = "</filler>\r\n</protocol>\r\n";
  auto start = Clock::now();
  socket.SendAll(head.data(), static_cast<uint32_t>(head.size()));
  for (int i = 0; i < 60; ++i) socket.SendAll(block.data(), static_cast<uint32_t>(block.size()));
  socket.SendAll(end.data(), static_cast<uint32_t>(end.size()));
  char buf[4096];
  std::string reply;
  while (reply.find("</protocol>") == std::string::npos) {
    const int32_t n = socket.Receive(buf, sizeof buf, 60);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  std::printf("a 60 MiB request answered in %.2f s\n", SecondsSince(start));
  EXPECT_NE(reply.find("<result>"), std::string::npos) << reply;

  // 100 MiB: the connection is closed once 64 MiB have come without an end.
  CBlockSocket big;
  ASSERT_TRUE(Connect(port, big));
  start = Clock::now();
  size_t sent = 0;
  bool failed = false;
  try {
    big.SendAll(head.data(), static_cast<uint32_t>(head.size()));
    for (int i = 0; i < 100; ++i)
      sent += big.SendAll(block.data(), static_cast<uint32_t>(block.size()), 30);
    failed = big.Receive(buf, sizeof buf, 30) <= 0;
  } catch (const CStringException& e) {
    failed = true;
  }
  const double seconds = SecondsSince(start);
  std::printf("a 100 MiB request refused after %.2f s, %zu MiB sent\n", seconds, sent >> 20);
  EXPECT_TRUE(failed);
  EXPECT_LT(sent, size_t{100} << 20);
  EXPECT_LT(seconds, 30.0);
}

TEST_F(DemoLimitsTest, RequestsEndingInLineFeedOrNothingAreReadAlike) {
  Child c;
  const unsigned port = StartServer(c, *folder);
  ASSERT_NE(port, 0u) << c.seen;
  CBlockSocket socket;
  ASSERT_TRUE(Connect(port, socket));
  const std::string request = BuildRequestBytes(MakeCommand(122, 13), L"");
  const std::string bare = request.substr(0, request.size() - 2);  // without CR LF
  for (const std::string& text : {bare + "\n", bare, request}) {
    socket.SendAll(text.data(), static_cast<uint32_t>(text.size()));
    std::string reply;
    char buf[4096];
    while (reply.find("</protocol>") == std::string::npos) {
      const int32_t n = socket.Receive(buf, sizeof buf, 10);
      if (n <= 0) break;
      reply.append(buf, static_cast<size_t>(n));
    }
    // Well-formed but without a session: the session refusal, not the malformed request's 1003.
    EXPECT_NE(reply.find("<result>1007</result>"), std::string::npos) << reply;
  }
}

TEST_F(DemoLimitsTest, FailedLoginsSlowFurtherAttemptsForThatAccount) {
  Child c;
  const unsigned port = StartServer(c, *folder, "127.0.0.1", {"--login-delay-ms", "300"});
  ASSERT_NE(port, 0u) << c.seen;
  // Each attempt on a connection of its own: the count is the account's.
  auto attempt = [&](const char* user, const char* password, std::string& reply) {
    CBlockSocket socket;
    EXPECT_TRUE(Connect(port, socket));
    const auto start = Clock::now();
    reply = Login(socket, user, password);
    return SecondsSince(start);
  };
  std::string reply;
  for (int i = 0; i < 5; ++i) {
    EXPECT_LT(attempt("ADMIN", "wrong", reply), 0.3) << i;
    EXPECT_NE(reply.find("1005"), std::string::npos);
  }
  const double sixth = attempt("admin", "wrong", reply);
  const double seventh = attempt("admin", "wrong", reply);
  const double other = attempt("nobody", "wrong", reply);
  const double right = attempt("admin", kAdminPassword, reply);
  const bool in = reply.find("<session>") != std::string::npos;
  const double afterwards = attempt("admin", "wrong", reply);
  std::printf(
      "attempt 6 %.2f s, 7 %.2f s, another account %.2f s, right password %.2f s, next %.2f s\n",
      sixth, seventh, other, right, afterwards);
  EXPECT_GE(sixth, 0.3);
  EXPECT_GE(seventh, 0.6);
  EXPECT_LT(other, 0.3);
  EXPECT_GE(right, 0.9) << "the right password waits too";
  EXPECT_TRUE(in);
  EXPECT_LT(afterwards, 0.3) << "a login clears the count";
}

TEST(DemoLoginThrottle, WaitGrowsByOneStepUpToThirty) {
  DemoLoginThrottle t(std::chrono::milliseconds(10));
  std::vector<long> waits;
  for (int i = 0; i < 40; ++i)
    waits.push_back(static_cast<long>(t.Attempt("Carol", false).count()));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(waits[size_t(i)], 0) << i;
  EXPECT_EQ(waits[5], 10);
  EXPECT_EQ(waits[6], 20);
  EXPECT_EQ(waits[34], 300);
  EXPECT_EQ(waits[39], 300);
  EXPECT_EQ(t.Attempt("carol", true).count(), 300);
  EXPECT_EQ(t.Attempt("carol", false).count(), 0);
}

// A terminal as standard input: the password is asked twice, without echo, and a mismatch
// adds nothing.
TEST_F(DemoLimitsTest, AddAdminOnATerminalAsksTwice) {
  for (bool same : {false, true}) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    Child c;
    ASSERT_TRUE(c.Start({"--data", *folder, "--add-admin", "erin"}, {}, slave));
    ::close(slave);
    ASSERT_TRUE(c.WaitFor("Password: ")) << c.seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // echo is off by now
    termios t{};
    const int slaveAgain = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_EQ(tcgetattr(slaveAgain, &t), 0);
    EXPECT_EQ(t.c_lflag & ECHO, 0u) << "typed without echo";
    ::close(slaveAgain);
    const std::string first = "Erin-Pass-7\n", second = same ? first : std::string("Erin-Pass-8\n");
    ASSERT_EQ(::write(master, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    ASSERT_TRUE(c.WaitFor("Password again: ")) << c.seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(master, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    EXPECT_EQ(c.Wait(), same ? 0 : 1) << c.seen;
    ::close(master);
    CAdminUser admins(true);
    EXPECT_EQ(admins.Exists("erin"), same) << c.seen;
    if (!same) {
      EXPECT_NE(c.seen.find("differ"), std::string::npos) << c.seen;
    }
    EXPECT_EQ(c.seen.find("Erin-Pass"), std::string::npos);
  }
}

}  // namespace
