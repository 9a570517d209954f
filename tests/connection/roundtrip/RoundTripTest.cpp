// One request and its reply over a real TLS connection to the stand-in server.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "platform/registry/Registry.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/RegistryHelpers.h"
#include "tests/support/LoopbackListen.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Scripted host: a test sets its plain fields before a request and reads the counters and the busy
// record afterwards. It owns the window's socket and lends out that member's address, so it has to
// outlive every request that uses it.
class FakeHost : public IConnectionHost {
 public:
  bool mainWindow = true;
  bool window = true;
  CBlockSocket socket;
  std::wstring session;
  std::wstring host = L"127.0.0.1";
  unsigned port = 0;
  // Each SetBusy call in order. A request that ran leaves {true, false}, even when it needed a
  // second attempt; one refused before it started leaves the list empty.
  std::vector<bool> busy;
  // Cancel by default, so a test that reaches the question without meaning to sees the connection
  // refused rather than quietly trusted.
  CertificateTrust answer = CertificateTrust::Cancel;
  int asked = 0;
  TlsPeerCertificate askedAbout;
  std::function<void()> whileBusy;  // runs when the busy indicator starts
  bool threaded = false;            // run exchanges on a thread of their own, as the shell does
  int handed = 0;                   // exchanges run that way
  std::chrono::steady_clock::time_point handedAt;  // when the last one came

  bool HasMainWindow() override { return mainWindow; }
  // Reads the fields at the moment of the call, so a test may change port, session or host between
  // two requests. With window false it returns before touching out.
  bool GetActiveConnection(ActiveConnection& out) override {
    if (!window) return false;
    out.socket = &socket;
    out.session = session;
    out.host = host;
    out.port = port;
    return true;
  }
  // The change is recorded before the hook runs, so a request made from whileBusy falls inside the
  // outer request's busy period.
  void SetBusy(bool on) override {
    busy.push_back(on);
    if (on && whileBusy) whileBusy();
  }
  // The count goes up whatever the answer is, so asked == 0 proves that no question was put, even
  // where the answer would have been a yes.
  CertificateTrust AskCertificateTrust(const std::wstring&, unsigned,
                                       const TlsPeerCertificate& cert) override {
    ++asked;
    askedAbout = cert;
    return answer;
  }
  // Synchronous in both modes: inline, or on a new thread that is joined before returning, so
  // whatever work refers to on the caller's stack stays alive. The cancel callback and the
  // progress counter are ignored. handed counts the threaded runs only, and is written on the
  // calling thread before the new one starts.
  void RunExchange(const std::function<void()>& work, const std::function<void()>&,
                   const std::atomic<std::uint64_t>&) override {
    if (!threaded) return work();
    ++handed;
    handedAt = std::chrono::steady_clock::now();
    std::thread(work).join();
  }
};

// A relay on loopback to the stand-in for one connection. Armed, it holds back the last bytes
// of what the server sends next for a while: the client then sees part of a TLS record.
class HoldingRelay {
 public:
  // Long enough to tell a hand-over made during the hold from one made after it: the test using it
  // demands less than half, 300 ms.
  static constexpr int kHoldMs = 600;
  // The port is read from the listening socket before the thread starts, so Port() is final once
  // the constructor returns. If listening fails, the port stays 0 and no thread exists, which is
  // what the caller has to check for.
  explicit HoldingRelay(unsigned serverPort) : m_server(serverPort) {
    sockaddr_in a;
    m_listener = ListenOnLoopback(1, a);
    if (m_listener < 0) return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Run(); });
  }
  // The order matters: Run polls the listener, so the descriptor may be closed only after the
  // join. The thread notices m_stop at its next 50 ms poll time-out, or later if it is in the
  // middle of a hold.
  ~HoldingRelay() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
  }
  unsigned Port() const { return m_port; }
  void Arm() { m_armed = true; }

 private:
  // Accepts one client and never goes back to the listener, so a client that reconnects through
  // this relay gets no service. The first loop waits in 50 ms steps so that a relay nobody
  // connects to can still be stopped.
  void Run() {
    pollfd l{m_listener, POLLIN, 0};
    while (!m_stop && ::poll(&l, 1, 50) <= 0) {
    }
    if (m_stop) return;
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(m_server));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      char buf[65536];
      while (!m_stop) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0) continue;
        // Any event counts, not just POLLIN: a hang-up or an error also leads to Pass, whose recv
        // then returns 0 or -1 and ends the relay.
        if (p[0].revents && !Pass(client, server, buf, sizeof buf, false)) break;
        // The exchange sits behind the check for server data, so arming is used up by the next
        // bytes the server sends and by nothing the client sends. It also disarms, so one Arm()
        // gives one hold.
        if (p[1].revents && !Pass(server, client, buf, sizeof buf, m_armed.exchange(false))) break;
      }
    }
    if (client >= 0) ::close(client);
    ::close(server);
  }
  // Moves one chunk and returns false when either side is finished. With hold set, a chunk of 100
  // bytes goes out as 97, then a pause of kHoldMs, then the last 3. A chunk of 3 bytes or fewer is
  // passed on whole, since nothing would be left to send first.
  static bool Pass(int from, int to, char* buf, size_t size, bool hold) {
    const ssize_t n = ::recv(from, buf, size, 0);
    if (n <= 0) return false;
    const size_t head = hold && n > 3 ? size_t(n) - 3 : size_t(n);
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would
    // end the whole test process. A short send is treated as a failure and is not continued.
    if (::send(to, buf, head, MSG_NOSIGNAL) != ssize_t(head)) return false;
    if (head == size_t(n)) return true;
    // Sleeps on the relay's only thread, so traffic in the other direction stands still as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
    return ::send(to, buf + head, size_t(n) - head, MSG_NOSIGNAL) == ssize_t(size_t(n) - head);
  }

  unsigned m_server, m_port = 0;
  int m_listener = -1;
  // Both flags are set by the test's thread and read by the relay's, hence atomic.
  std::atomic<bool> m_stop{false}, m_armed{false};
  std::thread m_thread;
};

class MemoryPins : public ICertificatePinStore {
 public:
  std::map<std::wstring, std::string> pins;
  std::string FindPin(const std::wstring& host, unsigned port) override {
    auto it = pins.find(host + L":" + std::to_wstring(port));
    return it == pins.end() ? std::string() : it->second;
  }
  void SavePin(const std::wstring& host, unsigned port, const std::string& fp) override {
    pins[host + L":" + std::to_wstring(port)] = fp;
  }
};

// Asked at each server start, so a test that writes the setting first gets a server using the same
// key as the client.
std::string ProtocolKey() { return GetSharedServerSettings().adminProtocolKey; }

// Gives each test its own folder, registry directories, running server, host and pins. The host
// and the pin store are registered with the connection code by address, so they must be
// unregistered before the fixture goes away.
class ConnectionRoundTrip : public ::testing::Test {
 protected:
  // The registry directories have to be in place before StartServer, which reads the protocol key
  // from the settings. The host and pins are registered last, once the port is known.
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/roundtrip-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directories(dir + "/tmp");
    fs::create_directories(dir + "/user");
    fs::create_directories(dir + "/machine");
    // Points the spool files into this test's own folder, so SpoolFilesLeft cannot count those of
    // another process.
    setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    setenv("VELMORA_REGISTRY_USER_DIR", (dir + "/user").c_str(), 1);
    setenv("VELMORA_REGISTRY_MACHINE_DIR", (dir + "/machine").c_str(), 1);
    InitSocketLibrary();
    // Trust given "once" is held outside the fixture, so an answer from an earlier test in the
    // same process could otherwise settle a certificate question here.
    ForgetCertificatesTrustedOnce();
    StartServer(StandInOptions{});
    SetConnectionHost(&host);
    SetCertificatePinStore(&pins);
  }
  // Unregisters the host and the pins while they still exist, then stops the server. Clearing
  // TMPDIR and SSL_CERT_FILE here also covers the tests that redirect them, so those need no
  // cleanup of their own, even after a failed assertion.
  void TearDown() override {
    host.socket.Close();
    SetConnectionHost(nullptr);
    SetCertificatePinStore(nullptr);
    server.Stop();
    unsetenv("TMPDIR");
    unsetenv("SSL_CERT_FILE");
    fs::remove_all(dir);
  }
  // May be called again in a test to restart with other options. The port is taken over each time,
  // so a pin or connection made before the restart may belong to another port: call TrustServer or
  // Connect afterwards. The options come by value because the key is filled in here.
  void StartServer(StandInOptions o) {
    server.Stop();
    o.protocolKey = ProtocolKey();
    ASSERT_TRUE(server.Start(o)) << server.Error();
    host.port = server.Port();
  }
  // Pins the current certificate under the host name and port set at this moment; a later change
  // of either leaves the pin behind.
  void TrustServer() { pins.SavePin(host.host, host.port, server.Fingerprint()); }
  // The pin has to come first: ConnectServer without a prompt argument never asks, so an unknown
  // certificate would simply be refused.
  void Connect() {
    TrustServer();
    ASSERT_TRUE(ConnectServer(host.host, host.port, host.socket));
  }
  size_t SpoolFilesLeft() const {
    size_t n = 0;
    // Always looks in the fixture's own tmp folder, even when a test has pointed TMPDIR elsewhere.
    // rfind with position 0 is a test for the prefix.
    for (const auto& e : fs::directory_iterator(dir + "/tmp"))
      if (e.path().filename().string().rfind("~vq", 0) == 0) ++n;
    return n;
  }

  std::string dir;
  StandInServer server;
  FakeHost host;
  MemoryPins pins;
};

TEST_F(ConnectionRoundTrip, RequestBytesCarryEnvelopeEncipheredPartsAndPlainValues) {
  Connect();
  host.session = L"sess-\x00e9-1";
  const std::string reply = StandInSuccessReply("<info><name>x</name></info>\r\n");
  // The two numbers of MakeCommand are written side by side to form the code that selects a reply:
  // 103 and 15 give "10315".
  server.SetReply("10315", reply);
  // Holds the characters that need escaping, one that takes two bytes in UTF-8, and a size of 2^40
  // = 1099511627776, which a 32-bit number would cut off.
  std::wstring request =
      MakeCommand(103, 15,
                  ElementLine(L"domain", L"a<b&c>\x00fc") + SwitchLine(L"flag", true) +
                      ElementLine(L"size", uint64_t(1) << 40));
  EXPECT_EQ(SendRequest(request, nullptr, 120), reply);

  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  const StandInRequest& r = reqs[0];
  EXPECT_TRUE(r.wellFormed);
  EXPECT_TRUE(r.codeEnciphered);
  EXPECT_EQ(r.code, "10315");
  EXPECT_TRUE(r.sessionEnciphered);
  EXPECT_EQ(r.session, "sess-\xc3\xa9-1");
  // Compares the request byte for byte: session and command enciphered, all else readable and
  // escaped. This works because enciphering the same text with the same key gives the same result
  // on both sides.
  const std::string expected =
      "<protocol>\r\n<session>" + server.Encipher("sess-\xc3\xa9-1") + "</session>\r\n<command>" +
      server.Encipher("10315") +
      "</command>\r\n<domain>a&lt;b&amp;c&gt;\xc3\xbc</domain>\r\n<flag>1</flag>\r\n"
      "<size>1099511627776</size>\r\n</protocol>\r\n";
  EXPECT_EQ(r.raw, expected);
  // domain, flag and size; session and command are not counted among the elements.
  ASSERT_EQ(r.elements.size(), 3u);
  EXPECT_EQ(r.Value("domain"), "a<b&c>\xc3\xbc");
  EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

TEST_F(ConnectionRoundTrip, CallerSocketSendsNoSessionAndEmptySessionNone) {
  TrustServer();
  CBlockSocket own;
  ASSERT_TRUE(ConnectServer(host.host, host.port, own));
  // Set on the host on purpose: a request over the caller's own socket must leave it out.
  host.session = L"not-for-the-login";
  server.SetReply("100", StandInSuccessReply());
  EXPECT_EQ(SendRequest(MakeCommandText(FormatConnectionCode(100), ElementLine(L"user", L"admin")),
                        &own, 120),
            StandInSuccessReply());
  own.Close();

  Connect();
  // Over the window's socket, an empty session drops the whole element rather than sending it with
  // no content.
  host.session.clear();
  SendRequest(MakeCommand(122, 13), nullptr, 120);
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_FALSE(reqs[0].hasSession);
  EXPECT_EQ(reqs[0].code, "100");
  EXPECT_FALSE(reqs[1].hasSession);
  EXPECT_EQ(reqs[1].code, "12213");
}

// The reply ends at the marker whether it is spooled or collected in memory.
class ConnectionEndMarker : public ConnectionRoundTrip,
                            public ::testing::WithParamInterface<bool> {};

// The marker search has to work across reads in both storage modes. Each request has a time-out of
// 3 seconds, so a missed marker fails soon.
TEST_P(ConnectionEndMarker, SplitMarkerEmptyProtocolAndTrailingBytes) {
  if (!GetParam()) setenv("TMPDIR", (dir + "/missing").c_str(), 1);  // no spool file
  Connect();
  const std::string big = StandInSuccessReply("<data>" + std::string(50000, 'q') + "</data>\r\n");
  StandInReply split(big);
  split.splitEndMarker = true;
  server.SetReply("11713", split);
  // A caller socket is never retried: a missed marker would show as the time-out's 1007.
  EXPECT_EQ(SendRequest(MakeCommand(117, 13), &host.socket, 3), big);

  // A self-closed root counts as a complete reply, although no closing tag ever arrives.
  server.SetReply("10113", StandInReply("<protocol/>"));
  EXPECT_EQ(SendRequest(MakeCommand(101, 13), &host.socket, 3), "<protocol/>");

  StandInReply trailing(StandInSuccessReply());
  // Line ends after the marker are kept in the returned text, not trimmed.
  trailing.trailing = "\r\n\r\n";
  server.SetReply("10213", trailing);
  EXPECT_EQ(SendRequest(MakeCommand(102, 13), &host.socket, 3), StandInSuccessReply() + "\r\n\r\n");

  StandInReply small(StandInSuccessReply());
  // The 11 characters of the closing tag then span at least four chunks, so a search that looked
  // at each chunk alone could not find it.
  small.chunkBytes = 3;  // passes shorter than the tail
  server.SetReply("10313", small);
  EXPECT_EQ(SendRequest(MakeCommand(103, 13), &host.socket, 3), StandInSuccessReply());
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

// Runs every TEST_P of this fixture twice, including those defined further down. The parameter is
// true for a spool file and false for memory, and each such test has to redirect TMPDIR itself for
// the false case.
INSTANTIATE_TEST_SUITE_P(ConnectionSpoolAndMemory, ConnectionEndMarker, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Spooled" : "InMemory"; });

// A stray reply after the real one, in the same write or arriving later while no request
// waits: each request still reads its own reply, over a new connection after the stray one.
TEST_P(ConnectionEndMarker, StrayBytesPutTheConnectionOutOfStep) {
  if (!GetParam()) setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  Connect();
  const std::string own = StandInSuccessReply("<v>own</v>\r\n");
  const std::string stray = StandInRefusalReply("1005");
  StandInReply same(own);
  same.trailing = stray;
  // Queued replies are used once and in order, ahead of the one from SetReply: the first 103
  // request gets the stray bytes at once, the second gets them 50 ms later.
  server.QueueReply("10315", same);
  StandInReply later(own);
  later.later = stray;
  later.laterDelayMs = 50;
  server.QueueReply("10315", later);
  server.SetReply("10415", StandInSuccessReply("<v>next</v>\r\n"));

  // Bytes that came along with the reply are returned as part of it, but the connection is given
  // up, since the next reply on it could not be matched to its request.
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), own + stray);
  EXPECT_FALSE(host.socket.IsOpen()) << "closed at once";
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10), StandInSuccessReply("<v>next</v>\r\n"));
  EXPECT_EQ(server.AcceptedConnections(), 2);

  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), own);
  // Nothing wrong has been seen yet, so the connection stays open; the stray bytes are noticed
  // only when the next request is about to be sent.
  EXPECT_TRUE(host.socket.IsOpen());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the stray bytes arrive
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10), StandInSuccessReply("<v>next</v>\r\n"));
  // One connection from Connect, one after the stray bytes in the same write, one after the late
  // ones.
  EXPECT_EQ(server.AcceptedConnections(), 3);
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[3].connection, 3) << "sent on the new connection only";

  // A login's own socket cannot be made again: the stray bytes give the local answer.
  StandInReply strayLogin(own);
  strayLogin.later = stray;
  server.QueueReply("10615", strayLogin);
  CBlockSocket own2;
  ASSERT_TRUE(ConnectServer(host.host, host.port, own2));
  // The stray reply follows at once: read with the reply (whose reader takes the first
  // "protocol"), or, on a busy machine, found waiting before the next request; the connection
  // is out of step either way.
  const std::string got = SendRequest(MakeCommand(106, 15), &own2, 10);
  EXPECT_TRUE(got == own + stray || got == own) << got;
  if (got == own + stray) {
    EXPECT_FALSE(own2.IsOpen());
  }
  // Gives a stray reply that was not read along with the answer time to arrive before the next
  // request looks for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), &own2, 10), MakeResultAnswer(1007));
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

// An exchange that outlasts its first moments on the calling thread goes on on the host's
// thread from where it stopped, in whichever wait: the reply comes out whole, sent once.
TEST_P(ConnectionEndMarker, ExchangeTakenOverMidReplyComesOutWhole) {
  if (!GetParam()) setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  host.threaded = true;
  Connect();
  const std::string whole = StandInSuccessReply("<v>" + std::string(40000, 'w') + "</v>\r\n");
  const std::string content = "<protocol>\r\n<result>success</result>\r\n<content>log";
  // One way of being slow. takenOver = true demands exactly one hand-over; false demands nothing,
  // because even a prompt reply may outlast the first moments on a loaded machine.
  struct Case {
    const char* name;
    StandInReply reply;
    std::string expected;
    bool takenOver;
    std::wstring body;
  };
  StandInReply late(whole);
  late.delayMs = 200;  // the wait for the first pass
  // The first 30000 characters go out at once; the rest comes from the stream function.
  StandInReply split(whole.substr(0, 30000));
  // Called for further chunks until it returns false: the first call waits and delivers the rest,
  // the second ends the reply. It is mutable because it keeps done between the calls.
  split.stream = [rest = whole.substr(30000), done = false](std::string& chunk) mutable {
    if (done) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the wait for a later pass
    chunk = rest;
    done = true;
    return true;
  };
  // content that stops at its marker waits a moment for a line end
  StandInReply bare(content + "</content></protocol>");
  // a marker inside open content waits for the peer's quiet
  StandInReply inner(content + "</protocol>");
  std::vector<Case> cases = {
      {"now", StandInReply(whole), whole, false},
      {"late", late, whole, true},
      {"split", split, whole, true},
      {"bare", bare, bare.text, true},
      {"inner", inner, inner.text, true},
      // a request that may wait for room to send goes to the host whole
      {"large", StandInReply(whole), whole, true, ElementLine(L"data", std::wstring(20000, L'r'))}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Each case gets a code of its own, "10013" to "10513", so a reply left over from one case
    // cannot pass for that of the next.
    const std::string code = std::to_string(100 + i) + "13";
    server.SetReply(code, cases[i].reply);
    const int before = host.handed;
    EXPECT_EQ(SendRequest(MakeCommand(int(100 + i), 13, cases[i].body), nullptr, 10),
              cases[i].expected);
    if (cases[i].takenOver) {
      EXPECT_EQ(host.handed, before + 1);
    }
  }
  // Together with the single connection below, this shows that a hand-over continues the exchange
  // and does not start it afresh.
  EXPECT_EQ(server.Requests().size(), cases.size()) << "each request sent once";
  EXPECT_EQ(server.AcceptedConnections(), 1);
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

// Part of a TLS record on the socket: reading it waits for the rest, which the exchange leaves
// to the host's thread (where Cancel reaches it) rather than block the calling one.
TEST_F(ConnectionRoundTrip, PartOfARecordIsLeftToTheHostsThread) {
  HoldingRelay relay(server.Port());
  ASSERT_NE(relay.Port(), 0u);
  host.threaded = true;
  host.port = relay.Port();
  // The relay listens on a port of its own, so the pin is needed there too. The fingerprint is
  // still the server's, because the relay passes the TLS bytes through without ending the session.
  pins.SavePin(host.host, host.port, server.Fingerprint());
  ASSERT_TRUE(ConnectServer(host.host, host.port, host.socket));
  const std::string reply = StandInSuccessReply("<v>held</v>\r\n");
  server.SetReply("12213", reply);
  // An exchange before arming lets anything the server sends after the handshake go by, so that
  // the hold falls on the reply measured below.
  EXPECT_EQ(SendRequest(MakeCommand(122, 13), nullptr, 10), reply);
  const int before = host.handed;
  relay.Arm();
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(SendRequest(MakeCommand(122, 13), nullptr, 10), reply);
  ASSERT_EQ(host.handed, before + 1);
  // handed over while the rest was held back, not once it came
  EXPECT_LT(host.handedAt - sent, std::chrono::milliseconds(HoldingRelay::kHoldMs / 2));
  EXPECT_EQ(server.AcceptedConnections(), 1);
}

// An orderly close counts as the end of the reply: the 20 bytes received are returned as they are,
// with no retry. A reset, in the next test, is treated as a failure instead.
TEST_F(ConnectionRoundTrip, PeerClosingBeforeTheMarkerGivesWhatArrived) {
  Connect();
  StandInReply cut(StandInSuccessReply("<x>12345</x>"));
  cut.fault = StandInReply::Fault::CloseMidReply;
  cut.faultAfter = 20;
  server.SetReply("10415", cut);
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10),
            StandInSuccessReply("<x>12345</x>").substr(0, 20));
  EXPECT_EQ(server.AcceptedConnections(), 1);
}

TEST_F(ConnectionRoundTrip, BrokenConnectionReconnectsOnceAndResendsWithAFreshSpool) {
  Connect();
  host.session = L"s1";
  const std::string good = StandInSuccessReply("<v>good</v>\r\n");
  StandInReply broken(good);
  broken.fault = StandInReply::Fault::ResetMidReply;
  broken.faultAfter = 25;  // the first attempt delivers a part before it breaks
  // The queued reply serves the first attempt only; the resend gets the standing one.
  server.QueueReply("10515", broken);
  server.SetReply("10515", good);
  // Equality also shows that the 25 bytes of the first attempt are not left in front of the second
  // reply.
  EXPECT_EQ(SendRequest(MakeCommand(105, 15), nullptr, 10), good);
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].raw, reqs[1].raw) << "the same bytes are sent again";
  EXPECT_EQ(reqs[1].session, "s1");
  EXPECT_NE(reqs[0].connection, reqs[1].connection);
  EXPECT_EQ(server.AcceptedConnections(), 2);
  EXPECT_TRUE(host.socket.IsOpen());
  // Both attempts lie within a single busy period, so the indicator does not flicker during a
  // retry.
  EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

TEST_F(ConnectionRoundTrip, DroppedConnectionAndReceiveTimeOutBothRetry) {
  Connect();
  server.SetReply("12015", StandInSuccessReply());
  // The client still believes its socket is open, so the loss shows only when the request is made.
  server.DropConnections();
  EXPECT_EQ(SendRequest(MakeCommand(120, 15), nullptr, 10), StandInSuccessReply());

  StandInReply silent;
  silent.fault = StandInReply::Fault::Silent;
  server.QueueReply("12015", silent);
  // A time-out of one second; the silent reply is used up by the first attempt, and the retry is
  // answered.
  EXPECT_EQ(SendRequest(MakeCommand(120, 15), nullptr, 1), StandInSuccessReply());
  EXPECT_EQ(host.socket.StoredTimeout(), 1800);
  timeval tv{};
  socklen_t len = sizeof tv;
  // Asks the system as well, since the value stored in the socket object could be right while the
  // option on the descriptor is not.
  getsockopt(host.socket.Handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, &len);
  EXPECT_EQ(tv.tv_sec, 1800) << "the caller's time-out is not left on the socket";
}

// Two resets are queued for the two attempts allowed. The good reply behind them would come back
// if there were a third.
TEST_F(ConnectionRoundTrip, SecondFailureGivesTheLocalAnswer1007) {
  Connect();
  StandInReply reset;
  reset.fault = StandInReply::Fault::ResetBeforeReply;
  server.QueueReply("10615", reset);
  server.QueueReply("10615", reset);
  server.SetReply("10615", StandInSuccessReply());
  EXPECT_EQ(SendRequest(MakeCommand(106, 15), nullptr, 10), MakeResultAnswer(1007));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(SpoolFilesLeft(), 0u);
  EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
}

// The reply after the reset is a success, so a retry would show in the answer as well as in the
// request count. A new connection would not carry the login that the caller is in the middle of.
TEST_F(ConnectionRoundTrip, CallerSocketIsNeverRetried) {
  TrustServer();
  CBlockSocket own;
  ASSERT_TRUE(ConnectServer(host.host, host.port, own));
  StandInReply reset;
  reset.fault = StandInReply::Fault::ResetBeforeReply;
  server.QueueReply("190", reset);
  server.SetReply("190", StandInSuccessReply());
  EXPECT_EQ(SendRequest(MakeCommandText(L"190"), &own, 10), MakeResultAnswer(1007));
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.AcceptedConnections(), 1);
  own.Close();

  // Closed before the call: nothing is sent.
  EXPECT_EQ(SendRequest(MakeCommandText(L"190"), &own, 10), MakeResultAnswer(1007));
  EXPECT_EQ(server.RequestCount(), 1u);
}

// Three ways of having nowhere to send: no connection window, no main window, no host at all. Each
// is refused before the busy indicator starts, so the list stays empty.
TEST_F(ConnectionRoundTrip, NoWindowGives1008WithoutSending) {
  Connect();
  host.window = false;
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), MakeResultAnswer(1008));
  host.window = true;
  host.mainWindow = false;
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), MakeResultAnswer(1008));
  SetConnectionHost(nullptr);
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), MakeResultAnswer(1008));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_TRUE(host.busy.empty());
  EXPECT_EQ(MakeResultAnswer(1008), "<protocol>\r\n<result>1008</result>\r\n</protocol>");
}

// The inner request is made from the outer one's busy notification, when the connection is already
// taken. It gets 1008 at once, without waiting, and the server sees the outer request only.
TEST_F(ConnectionRoundTrip, NestedRequestOnTheSameConnectionIsRefused) {
  Connect();
  server.SetReply("12115", StandInSuccessReply());
  std::string nested;
  host.whileBusy = [&] {
    host.whileBusy = nullptr;
    nested = SendRequest(MakeCommand(121, 15), nullptr, 10);
  };
  EXPECT_EQ(SendRequest(MakeCommand(121, 15), nullptr, 10), StandInSuccessReply());
  EXPECT_EQ(nested, MakeResultAnswer(1008));
  EXPECT_EQ(server.RequestCount(), 1u);
}

// The socket was never connected here, so SendRequest has to open it itself, which succeeds
// without a question because of the pin.
TEST_F(ConnectionRoundTrip, ClosedWindowSocketIsOpenedAgainFirst) {
  TrustServer();
  server.SetReply("13813", StandInSuccessReply());
  EXPECT_EQ(SendRequest(MakeCommand(138, 13), nullptr, 10), StandInSuccessReply());
  EXPECT_TRUE(host.socket.IsOpen());

  // Nothing listening: the reopening fails and no exchange takes place.
  host.socket.Close();
  server.Stop();
  // A failed reopening gives the same local answer as a failed exchange, 1007, not the 1008 of a
  // missing window.
  EXPECT_EQ(SendRequest(MakeCommand(138, 13), nullptr, 10), MakeResultAnswer(1007));
}

TEST_F(ConnectionRoundTrip, ProtocolKeyIsASetting) {
  // Has to be written before StartServer, which hands the setting to the server. The client takes
  // it from the same place, so the code is readable to the server only if both sides use the new
  // key.
  ASSERT_TRUE(platform::RegWriteString(platform::HKEY_LOCAL_MACHINE, kServerSettingsKey,
                                       "AdminProtocolKey", "another shared key"));
  StandInOptions o;
  StartServer(o);  // picks the key up from the setting
  Connect();
  server.SetReply("12313", StandInSuccessReply());
  SendRequest(MakeCommand(123, 13), nullptr, 10);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_TRUE(server.Requests()[0].codeEnciphered);
  EXPECT_EQ(server.Requests()[0].code, "12313");
}

TEST_F(ConnectionRoundTrip, EncipheringEdges) {
  EXPECT_EQ(EncryptProtocolText(""), "");
  EXPECT_EQ(EncryptCommandElement(L"<command></command>\r\n"), "<command></command>\r\n");
  // Text without a command element is only converted to UTF-8; the single character becomes the
  // two bytes c3 a9.
  EXPECT_EQ(EncryptCommandElement(L"<name>\x00e9</name>\r\n"), "<name>\xc3\xa9</name>\r\n");
  std::string once = EncryptCommandElement(L"<command>12213</command>\r\n<command>5</command>");
  std::string plain;
  // 9 is the length of "<command>", so a is where the enciphered content starts.
  size_t a = once.find("<command>") + 9, b = once.find("</command>");
  ASSERT_TRUE(server.Decipher(once.substr(a, b - a), plain));
  EXPECT_EQ(plain, "12213");
  EXPECT_NE(once.find("<command>5</command>"), std::string::npos) << "only the first element";
}

// The call creates the file and does not merely choose a name: it must exist, be empty and be open
// to its owner alone. Removing it is left to the caller.
TEST_F(ConnectionRoundTrip, TempFileIsPrivateAndNamed) {
  std::wstring name = MakeTempFileName();
  ASSERT_FALSE(name.empty());
  std::string path(name.begin(), name.end());
  EXPECT_EQ(fs::path(path).filename().string().rfind("~vq", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  fs::remove(path);
  setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  // An empty name is the sign that no file could be made; the in-memory tests bring it about with
  // this same missing folder.
  EXPECT_TRUE(MakeTempFileName().empty());
}

// --- the server's certificate ---

TEST_F(ConnectionRoundTrip, VerifiedCertificateIsAcceptedWithoutAsking) {
  StandInOptions o;
  o.caSigned = true;
  StartServer(o);
  // OpenSSL takes its default trusted certificates from the file named here, so the test's own
  // authority counts as known.
  setenv("SSL_CERT_FILE", server.CaFile().c_str(), 1);
  // The certificate has to carry the name used to connect, so the numeric address is replaced.
  host.host = L"localhost";
  std::wstring failure;
  ASSERT_TRUE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure))
      << failure.size();
  EXPECT_TRUE(host.socket.PeerCertificate().verified);
  // The host would have answered Cancel, so success already means that nobody was asked. A
  // verified certificate needs no pin either.
  EXPECT_EQ(host.asked, 0);
  EXPECT_TRUE(pins.pins.empty());
}

// Signed by a known authority like the one before, but issued for another name: the signature
// alone is not enough. After the refusal the socket must not keep its handle.
TEST_F(ConnectionRoundTrip, NameMismatchIsNotVerified) {
  StandInOptions o;
  o.caSigned = true;
  o.certificateName = "other.example";
  StartServer(o);
  setenv("SSL_CERT_FILE", server.CaFile().c_str(), 1);
  host.host = L"localhost";
  std::wstring failure;
  EXPECT_FALSE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Never, &failure));
  EXPECT_EQ(failure, kCertificateUntrustedText);
  EXPECT_FALSE(host.socket.HoldsHandle());
}

TEST_F(ConnectionRoundTrip, UnknownCertificateIsPutToTheAdministratorAtLogin) {
  host.answer = CertificateTrust::Cancel;
  std::wstring failure;
  EXPECT_FALSE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure));
  EXPECT_EQ(failure, kCertificateUntrustedText);
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(host.askedAbout.fingerprint, server.Fingerprint());
  EXPECT_NE(host.askedAbout.issuer.find("Stand-in"), std::string::npos);

  host.answer = CertificateTrust::Always;
  EXPECT_TRUE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure));
  // Always stores the fingerprint, which is what lets the silent connection below succeed; asked
  // stays at 2.
  EXPECT_EQ(pins.FindPin(host.host, host.port), server.Fingerprint());
  host.socket.Close();

  // Pinned now: a reconnect that never asks gets through.
  EXPECT_TRUE(ConnectServer(host.host, host.port, host.socket));
  EXPECT_EQ(host.asked, 2);
}

// Trust given once covers reconnects in this process, for the same host, port and certificate. The
// count of questions stays at 1 to the end of the test.
TEST_F(ConnectionRoundTrip, TrustedOnceHoldsForReconnectsUntilTheCertificateChanges) {
  host.answer = CertificateTrust::Once;
  std::wstring failure;
  ASSERT_TRUE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure));
  EXPECT_EQ(host.asked, 1);
  EXPECT_TRUE(pins.pins.empty()) << "once is never stored";
  host.session = L"s1";
  server.SetReply("10315", StandInSuccessReply("<n>1</n>\r\n"));
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), StandInSuccessReply("<n>1</n>\r\n"));

  // A dropped connection: the silent reconnect takes the same certificate without a question.
  server.DropConnections();
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), StandInSuccessReply("<n>1</n>\r\n"));
  EXPECT_EQ(server.AcceptedConnections(), 2);
  EXPECT_EQ(host.asked, 1);
  // Trusted for that host name and port only.
  host.socket.Close();
  std::wstring other;
  EXPECT_FALSE(ConnectServer(L"localhost", host.port, host.socket, ConnectPrompt::Never, &other));
  EXPECT_EQ(other, kCertificateUntrustedText);

  // Another certificate on the same host and port is refused, silently or at a login.
  ASSERT_TRUE(server.ReplaceCertificate());
  // A certificate is looked at only during a handshake, so connections have to be dropped for the
  // new one to be noticed.
  server.DropConnections();
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), MakeResultAnswer(1007));
  // Even with Ask, a certificate that differs from the trusted one brings the "changed" text and
  // no question.
  EXPECT_FALSE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure));
  EXPECT_EQ(failure, kCertificateChangedText);
  EXPECT_EQ(host.asked, 1);
}

TEST_F(ConnectionRoundTrip, ReconnectNeverAsksAndGives1007ForAnUnknownCertificate) {
  // A yes is ready on purpose: if a reconnect did ask, the connection would succeed and the test
  // would fail.
  host.answer = CertificateTrust::Always;
  EXPECT_FALSE(ConnectServer(host.host, host.port, host.socket));
  server.SetReply("10315", StandInSuccessReply());
  EXPECT_EQ(SendRequest(MakeCommand(103, 15), nullptr, 10), MakeResultAnswer(1007));
  EXPECT_EQ(host.asked, 0);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ConnectionRoundTrip, ChangedCertificateIsRefused) {
  TrustServer();
  ASSERT_TRUE(server.ReplaceCertificate());
  host.answer = CertificateTrust::Always;
  std::wstring failure;
  EXPECT_FALSE(ConnectServer(host.host, host.port, host.socket, ConnectPrompt::Ask, &failure));
  EXPECT_EQ(failure, kCertificateChangedText);
  EXPECT_EQ(host.asked, 0) << "a changed certificate is not offered for trust";
  // The refusal leaves the pin alone, so the next attempt is refused in the same way.
  EXPECT_NE(pins.FindPin(host.host, host.port), server.Fingerprint());
}

// Host names are matched without regard to case, while each port has an entry of its own. The
// fingerprint comes back just as it was saved.
TEST_F(ConnectionRoundTrip, RegistryPinStoreKeepsFingerprintsPerHostAndPort) {
  ICertificatePinStore& store = RegistryPinStore();
  EXPECT_EQ(store.FindPin(L"Mail.Example", 6000), "");
  store.SavePin(L"Mail.Example", 6000, "AA:BB");
  EXPECT_EQ(store.FindPin(L"mail.example", 6000), "AA:BB");
  EXPECT_EQ(store.FindPin(L"mail.example", 6001), "");
}

// The reply limit is looked up once a second at most: another program's change holds from
// then on, this program's own at once.
TEST_F(ConnectionRoundTrip, ReplyLimitChangedElsewhereHoldsWithinASecond) {
  const wchar_t key[] = L"SOFTWARE\\Sorrel Velmora\\Admin";
  CreateRegKey(key);
  // 2048 MB is 2147483648 bytes, one more than a signed 32-bit number holds, hence the 64-bit
  // type.
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{2048} << 20);
  // The child plays the other program: its write reaches the stored setting but not the value this
  // process holds in memory.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WriteRegString(key, L"ReplyLimitMB", L"5");
    // Ends the child without running the exit handlers and buffered output it inherited from the
    // test process.
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  // Just over the second for which a value already looked up may still be used.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{5} << 20);
  WriteRegString(key, L"ReplyLimitMB", L"7");
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{7} << 20);
  WriteRegString(key, L"ReplyLimitMB", L"");
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{2048} << 20);
}

}  // namespace

// A reply without end stops at the reply limit, spooled or in memory: the local answer with
// its message, no file left, the connection closed, and the next request reads its own reply.
TEST_P(ConnectionEndMarker, EndlessReplyStopsAtTheLimit) {
  if (!GetParam()) setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  CreateRegKey(L"SOFTWARE\\Sorrel Velmora\\Admin");
  WriteRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", L"ReplyLimitMB", L"3");
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{3} << 20);
  Connect();
  StandInReply endless("<protocol>\r\n<result>success</result>\r\n<content>");
  // Shared, because the reply is handed over by copy and its stream function runs on the server's
  // side; every copy must add to the same count. The server may still be streaming when the client
  // has stopped reading, so the count cannot live on this stack.
  auto sent = std::make_shared<std::atomic<size_t>>(0);
  endless.stream = [sent](std::string& chunk) {
    chunk.assign(1 << 16, 'x');
    *sent += chunk.size();
    // Chunks of 64 KB: the 3 MB limit is reached after 48 of them, while the stream itself ends at
    // 1024, so a client that fails to stop still finishes the test.
    return *sent < (size_t{64} << 20);  // far beyond the limit
  };
  server.QueueReply("11713", endless);
  server.SetReply("10415", StandInSuccessReply("<v>next</v>\r\n"));
  // A reply over the limit is not retried: the two connections counted below are the original one
  // and the one opened for the next request.
  EXPECT_EQ(SendRequest(MakeCommand(117, 13), nullptr, 10), MakeResultAnswer(kResultReplyTooLarge));
  EXPECT_FALSE(host.socket.IsOpen());
  EXPECT_EQ(SpoolFilesLeft(), 0u);
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(std::to_string(kResultReplyTooLarge), text, icon);
  EXPECT_NE(text.find(L"reply limit"), std::wstring::npos);
  EXPECT_EQ(icon, MessageIcon::Error);
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10), StandInSuccessReply("<v>next</v>\r\n"));
  EXPECT_EQ(server.AcceptedConnections(), 2);

  WriteRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", L"ReplyLimitMB", L"");
  EXPECT_EQ(ReplyLimitBytes(), std::uint64_t{2048} << 20) << "a gigabyte log fits by default";
}

// Without a usable temporary folder a reply grows in memory: it has a bound of its own there
// (the setting MemoryReplyLimitMB), far below the reply limit, and stops with its own local
// answer. The same reply spooled to a file is read whole.
TEST_F(ConnectionRoundTrip, AReplyHeldInMemoryStopsAtItsOwnBound) {
  EXPECT_EQ(MemoryReplyLimitBytes(), std::uint64_t{256} << 20) << "100,000 mailboxes fit";
  CreateRegKey(L"SOFTWARE\\Sorrel Velmora\\Admin");
  WriteRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", L"MemoryReplyLimitMB", L"2");
  EXPECT_EQ(MemoryReplyLimitBytes(), std::uint64_t{2} << 20);
  // 3 MB of content: above the memory bound of 2 MB set here, far below the general reply limit.
  const std::string large =
      StandInSuccessReply("<v>" + std::string(size_t{3} << 20, 'x') + "</v>\r\n");
  server.SetReply("10415", StandInSuccessReply("<v>next</v>\r\n"));
  Connect();
  // The same reply, first without a usable folder and then with one; TMPDIR is changed between
  // requests, so the choice is made anew for each.
  for (const char* folder : {"/missing", "/tmp"}) {
    SCOPED_TRACE(folder);
    setenv("TMPDIR", (dir + folder).c_str(), 1);
    server.QueueReply("11713", StandInReply(large));
    const std::string reply = SendRequest(MakeCommand(117, 13), nullptr, 10);
    if (std::string(folder) == "/missing") {
      EXPECT_EQ(reply, MakeResultAnswer(kResultReplyNoMemory));
      EXPECT_FALSE(host.socket.IsOpen());
    } else {
      EXPECT_EQ(reply, large);
    }
    // In the first round this has to open a new connection; in the second it goes on over the open
    // one.
    EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10),
              StandInSuccessReply("<v>next</v>\r\n"));
  }
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(std::to_string(kResultReplyNoMemory), text, icon);
  EXPECT_NE(text.find(L"MemoryReplyLimitMB"), std::wstring::npos);
  EXPECT_EQ(icon, MessageIcon::Error);
  WriteRegString(L"SOFTWARE\\Sorrel Velmora\\Admin", L"MemoryReplyLimitMB", L"");
}

// A reply that outgrows the temporary folder is stopped while it is being spooled, before the
// folder keeps less than its 64 MB reserve: the local answer with its message, no file left,
// the connection closed, and the next request connects again. The folder stands for a file
// system of 67 MB that only the spool file uses.
TEST_F(ConnectionRoundTrip, ReplyStopsBeforeTheTemporaryFolderLosesItsReserve) {
  constexpr std::uint64_t kReserve = std::uint64_t{64} << 20, kFree = std::uint64_t{3} << 20;
  std::uint64_t largest = 0;
  int asked = 0;
  // Replaces the question for free space with 67 MB less the size of the spool file: at 1 MB
  // spooled it reports 66 MB, at 3 MB it reports 64 MB, exactly the reserve.
  SetSpoolRoomQuery([&](int fd) -> std::optional<std::uint64_t> {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    ++asked;
    largest = std::max(largest, std::uint64_t(st.st_size));
    // The min keeps the unsigned subtraction from wrapping round to a huge amount of free space if
    // the file ever grew past 67 MB.
    return kReserve + kFree - std::min(kReserve + kFree, std::uint64_t(st.st_size));
  });
  // The query refers to locals of this test, so it has to be taken out on every way out, including
  // a failed assertion. Being declared after those locals, this object is destroyed before them.
  struct Restore {
    ~Restore() { SetSpoolRoomQuery({}); }
  } restore;
  Connect();
  StandInReply endless("<protocol>\r\n<result>success</result>\r\n<content>");
  auto sent = std::make_shared<std::atomic<size_t>>(0);
  endless.stream = [sent](std::string& chunk) {
    chunk.assign(1 << 16, 'x');
    *sent += chunk.size();
    return *sent < (size_t{64} << 20);
  };
  server.QueueReply("11713", endless);
  server.SetReply("10415", StandInSuccessReply("<v>next</v>\r\n"));
  EXPECT_EQ(SendRequest(MakeCommand(117, 13), nullptr, 10), MakeResultAnswer(kResultReplyNoRoom));
  // The two bounds together place the stop between 2 MB and 3 MB: spooling did take place, and the
  // file never took any of the reserve.
  EXPECT_GE(largest, std::uint64_t{2} << 20) << "stopped while spooling, not before it";
  EXPECT_LE(largest, kFree) << "the reserve was kept";
  EXPECT_GE(asked, 3) << "asked before each block";
  EXPECT_FALSE(host.socket.IsOpen());
  EXPECT_EQ(SpoolFilesLeft(), 0u);
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor(std::to_string(kResultReplyNoRoom), text, icon);
  EXPECT_EQ(text,
            L"The server's reply did not fit in the free space of the temporary folder and was "
            L"stopped.");
  EXPECT_EQ(icon, MessageIcon::Error);
  EXPECT_EQ(SendRequest(MakeCommand(104, 15), nullptr, 10), StandInSuccessReply("<v>next</v>\r\n"));
  EXPECT_EQ(server.AcceptedConnections(), 2);
}
