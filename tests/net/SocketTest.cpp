// The blocking socket over loopback, plain and TLS, against the stand-in server.
#include "shared/net/BlockSocket.h"
#include "shared/net/LeanBlockSocket.h"
#include "shared/net/SocketChunks.h"
#include "tests/support/TlsKeyServer.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kKey[] = "socket-test-key";

// A request the stand-in answers; the command goes plain, which it records as the raw code.
std::string RawRequest(const std::string& code) {
  return "<protocol>\r\n<command>" + code + "</command>\r\n</protocol>\r\n";
}

// A failed resolve is recorded with EXPECT, not ASSERT, because ASSERT needs a function returning
// void; the caller then carries on with the address as it stands.
SockAddr Loopback(uint16_t port) {
  SockAddr a;
  EXPECT_TRUE(a.Resolve("127.0.0.1", port));
  return a;
}

// Connects to the loopback port; the refusal's text, or "" once connected.
std::string ConnectRefusal(CBlockSocket& s, uint16_t port) {
  // Only CStringException becomes text; any other exception type escapes and fails the test. The
  // empty string means connected, so callers can compare the result directly.
  try {
    s.Connect(Loopback(port));
  } catch (const CStringException& e) {
    return e.what();
  }
  return {};
}

// Asks the kernel rather than the socket object, so a test can tell the time-out in force from the
// stored one. Fractions of a second are dropped, and a failed getsockopt reads as 0.
int ReceiveTimeoutSeconds(int fd) {
  timeval tv{};
  socklen_t len = sizeof tv;
  getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, &len);
  return static_cast<int>(tv.tv_sec);
}

int SendTimeoutSeconds(int fd) {
  timeval tv{};
  socklen_t len = sizeof tv;
  getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, &len);
  return static_cast<int>(tv.tv_sec);
}

// Reads until the reply's end marker or the peer closes.
template <class Socket>
std::string ReadReply(Socket& s, int timeout = 10) {
  // Works for both socket classes, since it needs only their common Receive call. The time-out
  // applies to each receive, not to the whole reply, and a time-out's exception passes through to
  // the test.
  std::string out;
  char buf[8192];
  for (;;) {
    int32_t n = s.Receive(buf, sizeof buf, timeout);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The search covers everything gathered so far, not just the last piece, because the marker
    // may be split between two receives.
    if (out.find("</protocol>") != std::string::npos) break;
  }
  return out;
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds. These are
// the same on each call, so only the comparison of two counts means anything.
size_t OpenFdCount() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// The bool parameter is the TLS switch, and it must reach both ends: SetUp gives it to the server
// and each test passes Tls() to Create. A failed start is a fatal failure in SetUp, so the test
// body is then not run.
class NetSocket : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = kKey;
    o.tls = GetParam();
    ASSERT_TRUE(server.Start(o)) << server.Error();
  }
  bool Tls() const { return GetParam(); }

  StandInServer server;
};

TEST_P(NetSocket, ExchangesARequestAndReply) {
  const std::string reply = StandInSuccessReply("<value>42</value>\r\n");
  server.SetReply("11", reply);
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 30, Tls(), false);
  s.Connect(Loopback(server.Port()));
  ASSERT_TRUE(s.IsOpen());
  std::string req = RawRequest("11");
  EXPECT_EQ(s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5), req.size());
  EXPECT_EQ(ReadReply(s), reply);
  // The ASSERT guards the indexing below: without a recorded request, Requests()[0] would read
  // past an empty list.
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
  EXPECT_EQ(server.Requests()[0].code, "11");
  EXPECT_FALSE(server.Requests()[0].codeEnciphered);
  s.Close();
  EXPECT_FALSE(s.IsOpen());
}

TEST_P(NetSocket, PeerCloseReadsAsZero) {
  StandInReply close;
  close.fault = StandInReply::Fault::CloseBeforeReply;
  server.SetReply("12", close);
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 30, Tls(), false);
  s.Connect(Loopback(server.Port()));
  std::string req = RawRequest("12");
  s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5);
  char buf[64];
  // Zero stands for the peer's orderly close, distinct from the -1 of ReceiveNow with nothing to
  // read and from the exception of a time-out or a reset.
  EXPECT_EQ(s.Receive(buf, sizeof buf, 10), 0);
  s.Close();
}

// ReceiveNow never waits: with nothing to read (over TLS, only the server's session tickets)
// it answers -1 at once, where a blocking receive would wait for the socket's time-out.
TEST_P(NetSocket, ReceiveNowTakesOnlyWhatIsThere) {
  char buf[4096];
  {
    StandInReply silent;
    silent.fault = StandInReply::Fault::Silent;
    server.SetReply("13", silent);
    CBlockSocket s;
    s.Create(AF_INET, SOCK_STREAM, 30, Tls(), false);
    s.Connect(Loopback(server.Port()));
    std::string req = RawRequest("13");
    s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5);
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
    if (Tls()) {
      // Waiting for the tickets makes the TLS run exercise the harder case: the descriptor is
      // readable, yet holds no application data. Without the wait, ReceiveNow might merely find an
      // empty socket.
      ASSERT_TRUE(s.Readable(5000)) << "the session tickets";
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.ReceiveNow(buf, sizeof buf), -1);
    // The second call shows that the first one left the session usable and that the answer stays
    // -1 once any tickets have been consumed.
    EXPECT_EQ(s.ReceiveNow(buf, sizeof buf), -1);
    // a receive that waited would have waited for the 30-second time-out
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(s.IsOpen());
  }
  struct Case {
    const char* code;
    StandInReply reply;
    std::string expect;
  };
  StandInReply close;
  close.fault = StandInReply::Fault::CloseBeforeReply;
  const std::string whole = StandInSuccessReply("<value>42</value>\r\n");
  // An empty expected text marks the case where the peer closes without replying; the loop and the
  // last check both branch on it.
  for (const Case& c : {Case{"11", StandInReply(whole), whole}, Case{"12", close, ""}}) {
    server.SetReply(c.code, c.reply);
    CBlockSocket s;
    s.Create(AF_INET, SOCK_STREAM, 30, Tls(), false);
    s.Connect(Loopback(server.Port()));
    std::string req = RawRequest(c.code);
    s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5);
    // what arrives is taken as it comes, until the peer closes or the reply is whole
    std::string got;
    // Bounds the wait: 100 polls of at most 100 ms each come to about ten seconds, after which the
    // comparison below fails instead of the test hanging.
    for (int polls = 0; polls < 100; ++polls) {
      if (!c.expect.empty() && got.size() >= c.expect.size()) break;
      if (!s.Readable(100)) continue;
      int32_t n = s.ReceiveNow(buf, sizeof buf);
      if (n == 0) break;
      // A result of -1 falls through to the next poll. Over TLS that is normal, as the socket can
      // be readable with nothing for the caller yet.
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, c.expect) << c.code;
    if (c.expect.empty()) {
      // The close is not a one-time event: asking again after the loop has seen 0 must give 0
      // again.
      EXPECT_EQ(s.ReceiveNow(buf, sizeof buf), 0) << "closed";
    }
  }
}

// Three values are kept apart so that a mix-up shows: 120 from Create, 1800 stored by SetTimeout,
// and the short per-call limits of 7 and 1. After the send, and again after the receive that
// throws, the kernel must be back at 1800. The restore therefore has to happen on the exception
// path too.
TEST_P(NetSocket, ReceiveTimeOutThrowsAndRestoresStoredTimeout) {
  StandInReply silent;
  silent.fault = StandInReply::Fault::Silent;
  server.SetReply("13", silent);
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 120, Tls(), false);
  s.Connect(Loopback(server.Port()));
  s.SetTimeout(1800, false);
  std::string req = RawRequest("13");
  s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 7);
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 1800);
  char buf[64];
  try {
    s.Receive(buf, sizeof buf, 1);
    FAIL() << "a receive time-out must throw";
  } catch (const CStringException& e) {
    EXPECT_STREQ(e.what(), "recv: Connection timed out (errno = 10060)");
  }
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 1800);
  EXPECT_EQ(SendTimeoutSeconds(s.Handle()), 1800);
  EXPECT_EQ(s.StoredTimeout(), 1800);
  s.Close();
}

TEST_P(NetSocket, ResetMidReplyThrows) {
  StandInReply r(StandInSuccessReply(std::string(100000, 'x')));
  r.fault = StandInReply::Fault::ResetMidReply;
  r.faultAfter = 10;
  server.SetReply("14", r);
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 30, Tls(), false);
  s.Connect(Loopback(server.Port()));
  std::string req = RawRequest("14");
  s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5);
  char buf[8192];
  // Data that arrived before the reset may be delivered first, so the loop keeps receiving until
  // the exception comes. An orderly 0 leaves the loop without throwing and so fails the test: a
  // reset must not look like a normal close.
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i)
          if (s.Receive(buf, sizeof buf, 5) == 0) break;
      },
      CStringException);
  s.Close();
}

INSTANTIATE_TEST_SUITE_P(NetPlainAndTls, NetSocket, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// Code 0 has an empty text, which is why the message for it shows two spaces: "recv:" plus a
// space, nothing, then " (errno = 0)". Codes outside the table, here 1102 and 10062, share
// "Unknown error".
TEST(NetSocketBasics, ErrorTextsFollowTheTable) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, ""},
               {10060, "Connection timed out"},
               {10061, "Connection refused"},
               {10054, "Connection reset by peer"},
               {11001, "Host not found"},
               {8, "Insufficient memory available"},
               {1102, "Unknown error"},
               {10062, "Unknown error"}};
  for (const auto& c : cases) EXPECT_EQ(SocketErrorText(c.code), c.text) << c.code;
  EXPECT_EQ(SocketErrorMessage("recv", 0), "recv:  (errno = 0)");
  EXPECT_EQ(SocketErrorMessage("send", 10054), "send: Connection reset by peer (errno = 10054)");
}

// The mapping is many to one. Linux reports an expired SO_RCVTIMEO or SO_SNDTIMEO as EAGAIN, so it
// shares 10060 with ETIMEDOUT; EPIPE and ECONNRESET both mean the peer is gone and share 10054.
TEST(NetSocketBasics, LinuxErrorsMapToTheWinsockCodes) {
  struct Case {
    int e, code;
  } cases[] = {{EINTR, 10004},        {EAGAIN, 10060},     {ETIMEDOUT, 10060},
               {ECONNREFUSED, 10061}, {ECONNRESET, 10054}, {EPIPE, 10054},
               {ENOTCONN, 10057},     {EADDRINUSE, 10048}, {EHOSTUNREACH, 10065},
               {ENETUNREACH, 10051},  {EBADF, 10038},      {EINVAL, 10022}};
  for (const auto& c : cases) EXPECT_EQ(MapSocketError(c.e), c.code) << c.e;
}

TEST(NetSocketBasics, ConnectRefusedNamesTheError) {
  // Starting and stopping a server is a way to obtain a port number that was free a moment ago, so
  // the connect is refused rather than answered.
  StandInServer probe;
  StandInOptions o;
  o.protocolKey = kKey;
  o.tls = false;
  ASSERT_TRUE(probe.Start(o));
  uint16_t port = probe.Port();
  probe.Stop();  // nothing listens there now
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 5, false, false);
  try {
    s.Connect(Loopback(port));
    FAIL();
  } catch (const CStringException& e) {
    EXPECT_STREQ(e.what(), "connect: Connection refused (errno = 10061)");
  }
  EXPECT_TRUE(s.IsOpen()) << "a failed connect leaves the socket to its owner";
  s.Close();
}

TEST(NetSocketBasics, TimeoutSettingsAndClosedObject) {
  CBlockSocket s;
  EXPECT_FALSE(s.IsOpen());
  s.Close();  // nothing held: no effect
  char buf[4] = {};
  // On an object that holds no socket, the transfer calls return 0 instead of throwing.
  EXPECT_EQ(s.SendAll(buf, 4, 0), 0u);
  EXPECT_EQ(s.Send(buf, 4, 0), 0);
  EXPECT_EQ(s.Receive(buf, 4, 0), 0);

  s.Create(AF_INET, SOCK_STREAM, 30, false, false);
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 30);
  // Zero with the flag false selects the default of 120 seconds, both stored and applied. With the
  // flag true, 7 goes to the kernel only and the stored 120 stays; zero with the flag true then
  // brings 120 back into force.
  s.SetTimeout(0, false);
  EXPECT_EQ(s.StoredTimeout(), 120);
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 120);
  s.SetTimeout(7, true);
  EXPECT_EQ(s.StoredTimeout(), 120);
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 7);
  s.SetTimeout(0, true);
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 120);
  EXPECT_EQ(s.SendAll(buf, 0, 0), 0u);
  s.Close();
}

TEST(NetSocketBasics, CreateReleasesTheSocketItHolds) {
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 5, false, false);
  // Counted while one socket is already held. Each of the 50 creates must release its predecessor,
  // so the number ends where it began; a leak would leave it up to 50 higher.
  size_t before = OpenFdCount();
  for (int i = 0; i < 50; ++i) s.Create(AF_INET, SOCK_STREAM, 5, true, false);
  EXPECT_EQ(OpenFdCount(), before);
  s.Close();
}

TEST(NetSocketBasics, SendInChunksGivesUpAtTheFifthEmptySend) {
  std::vector<int32_t> asked;
  // Moves 8192, then 100, then nothing ever again.
  int call = 0;
  auto send = [&](const char*, int32_t n) -> int32_t {
    asked.push_back(n);
    ++call;
    if (call == 1) return n;
    if (call == 2) return 100;
    return 0;
  };
  std::string data(20000, 'x');
  // Worked through: 8192 of 20000 go out, then 100 of the next 8192 asked for, leaving 11708. Five
  // sends in a row then move nothing, so it gives up and returns 8192 + 100 = 8292, the amount
  // really sent.
  EXPECT_EQ(SendInChunks(send, data.data(), static_cast<uint32_t>(data.size())), 8292u);
  ASSERT_EQ(asked.size(), 7u);  // two moving sends, five empty ones
  EXPECT_EQ(asked[0], 8192);
  EXPECT_EQ(asked[1], 8192);
  EXPECT_EQ(asked[2], 8192);

  // Progress resets the count of empty sends.
  int pattern = 0;
  // Every fourth call moves its whole chunk after three empty ones. The 20000 bytes need chunks of
  // 8192, 8192 and 3616, so nine empty sends occur in all, but never five in a row.
  auto flaky = [&](const char*, int32_t n) -> int32_t { return (pattern++ % 4 == 3) ? n : 0; };
  EXPECT_EQ(SendInChunks(flaky, data.data(), 20000), 20000u);
  EXPECT_EQ(SendInChunks(send, data.data(), 0), 0u);
}

TEST(NetSocketBasics, ResolveKeepsBothFamilies) {
  SockAddr a;
  ASSERT_TRUE(a.Resolve("127.0.0.1", 6000));
  EXPECT_FALSE(a.ipv6);
  EXPECT_EQ(a.Length(), sizeof(sockaddr_in));
  EXPECT_EQ(ntohs(a.in4.sin_port), 6000);
  SockAddr b;
  ASSERT_TRUE(b.Resolve("::1", 6001));
  EXPECT_TRUE(b.ipv6);
  // 28 is the size of sockaddr_in6 on Linux. Length has to follow the family that is preferred, as
  // connect needs the matching size.
  EXPECT_EQ(b.Length(), 28u);
  EXPECT_EQ(b.Family(), AF_INET6);
  SockAddr c;
  EXPECT_FALSE(c.Resolve("no-such-host.invalid", 1));
  EXPECT_FALSE(c.ipv6);
}

TEST(NetSocketBasics, FailedIpv6ConnectFallsBackToIpv4) {
  StandInServer server;
  StandInOptions o;
  o.protocolKey = kKey;
  ASSERT_TRUE(server.Start(o));  // listens on 127.0.0.1 only
  server.SetReply("15", StandInSuccessReply());
  SockAddr a;
  ASSERT_TRUE(a.Resolve("127.0.0.1", server.Port()));
  // The second Resolve adds the IPv6 address without discarding the IPv4 one, and the fallback
  // depends on that. Family() now reports IPv6, so the socket is created for it.
  ASSERT_TRUE(a.Resolve("::1", server.Port()));  // now holds both; IPv6 preferred
  ASSERT_TRUE(a.ipv6);
  CBlockSocket s;
  s.Create(a.Family(), SOCK_STREAM, 10, true, false);
  // The second argument permits the fallback. The attempt on ::1 fails, the IPv4 address is used
  // instead, and Family() then reports AF_INET. The strict socket below omits the argument and
  // gets the exception.
  s.Connect(a, true);
  EXPECT_EQ(s.Family(), AF_INET);
  std::string req = RawRequest("15");
  s.SendAll(req.data(), static_cast<uint32_t>(req.size()), 5);
  EXPECT_EQ(ReadReply(s), StandInSuccessReply());
  s.Close();

  CBlockSocket strict;
  strict.Create(a.Family(), SOCK_STREAM, 10, true, false);
  EXPECT_THROW(strict.Connect(a), CStringException);
  strict.Close();
}

TEST(NetSocketBasics, TlsHandshakeFailureIsReportedAndFreed) {
  // A peer that answers the client hello with something that is no TLS at all.
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(lfd, 1), 0);
  socklen_t len = sizeof a;
  // The bind used port 0, letting the kernel choose a free port; getsockname reads the choice back
  // for the client.
  getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread peer([lfd] {
    int c = ::accept(lfd, nullptr, nullptr);
    char buf[512];
    ::recv(c, buf, sizeof buf, 0);
    const char junk[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
    ::send(c, junk, sizeof junk - 1, MSG_NOSIGNAL);
    ::close(c);
  });
  CBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 10, true, false);
  try {
    s.Connect(Loopback(ntohs(a.sin_port)));
    FAIL();
  } catch (const CStringException& e) {
    // Only the start is compared, since the rest is the TLS library's own wording. The bracketed
    // number separates this failure from the stalled handshake, which reports 5.
    EXPECT_EQ(std::string(e.what()).rfind("SSL_connect[1] - ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(s.IsOpen());
  s.Close();
  peer.join();
  ::close(lfd);
}

// A peer that takes the TCP connection but never completes TLS: silent, or dripping a byte
// now and then so that no single read waits long. Either way the connect ends within the
// socket's time-out, worded as a handshake failure.
TEST(NetSocketBasics, StalledHandshakeEndsWithinTheTimeOut) {
  for (bool drip : {false, true}) {
    int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(lfd, 1), 0);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    std::atomic<bool> done{false};
    std::thread peer([&] {
      if (!drip) return;  // the kernel completes the TCP handshake from the backlog
      int c = ::accept(lfd, nullptr, nullptr);
      // The start of a handshake record whose body never comes whole.
      const char record[] = {0x16, 0x03, 0x03, 0x40, 0x00, 0x02};
      // A byte every 200 ms keeps each single read well below the 2-second time-out, so a limit
      // per read would never expire. Only a limit on the whole handshake ends this connect.
      for (size_t i = 0; !done && c >= 0; ++i) {
        ::send(c, &record[i % sizeof record], 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      if (c >= 0) ::close(c);
    });
    CBlockSocket s;
    s.Create(AF_INET, SOCK_STREAM, 2, true, false);
    const auto start = std::chrono::steady_clock::now();
    const std::string text = ConnectRefusal(s, ntohs(a.sin_port));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Has to precede the join: the dripping thread leaves its loop only when it sees this flag, at
    // the latest after one more 200 ms sleep.
    done = true;
    peer.join();
    std::printf("%s peer: connect failed after %.2f s: %s\n", drip ? "dripping" : "silent", seconds,
                text.c_str());
    EXPECT_EQ(text.rfind("SSL_connect[5] - ", 0), 0u) << text;
    // The bounds bracket the 2-second time-out: the lower one shows that the connect really
    // waited, the upper one that dripped bytes did not extend it.
    EXPECT_GE(seconds, 1.5);
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 2) << "blocking again with its time-outs";
    s.Close();
    ::close(lfd);
  }
}

TEST(NetSocketBasics, PeerCheckRefusalStopsTheHandshake) {
  StandInServer server;
  StandInOptions o;
  o.protocolKey = kKey;
  ASSERT_TRUE(server.Start(o));
  CBlockSocket s;
  TlsPeerCertificate seen;
  // Returning false ends the connect, and the text put into refusal becomes the exception's text
  // unchanged. The certificate is copied out so that it can be examined after the connect has
  // failed.
  s.SetPeerCheck("localhost", [&](const TlsPeerCertificate& c, std::string& refusal) {
    seen = c;
    refusal = "refused by the test";
    return false;
  });
  s.Create(AF_INET, SOCK_STREAM, 10, true, false);
  try {
    s.Connect(Loopback(server.Port()));
    FAIL();
  } catch (const CStringException& e) {
    EXPECT_STREQ(e.what(), "refused by the test");
  }
  EXPECT_TRUE(seen.present);
  // The check is called although the library could not verify the certificate, so the decision
  // about a self-signed one is left to the callback.
  EXPECT_FALSE(seen.verified);  // self-signed
  EXPECT_EQ(seen.fingerprint, server.Fingerprint());
  EXPECT_NE(seen.subject.find("localhost"), std::string::npos);
  EXPECT_FALSE(seen.notAfter.empty());
  s.Close();
}

// Finite-field DH parameters of 512 and 1024 bits (safe primes, generator 2).
const char kDh512[] =
    "-----BEGIN DH PARAMETERS-----\n"
    "MEYCQQC9PT5nYOBOxDqQX++EKS0pCfApUJmShYAWTk4tY/tP2UW014h2SS9z612y\n"
    "yFCe0PtW99ZaSeJu0Tc8OaClBFqfAgEC\n"
    "-----END DH PARAMETERS-----\n";
const char kDh1024[] =
    "-----BEGIN DH PARAMETERS-----\n"
    "MIGHAoGBAPXZtbS4w5xWP/kceZ5aWNnvQxSINku0zD1ZKQq7zCiPK5zw78eaiwOz\n"
    "z2WDa0XEwDQoIds6RAf+KTqD5gQDKBq4aSC8B7Nmpr0Z+t4BS86sRKU7WYFQrmqo\n"
    "7Z8v5E9nqt+hrGHBXhovckpSINDXBYIFS34nDa/aREIfFdBt8JqXAgEC\n"
    "-----END DH PARAMETERS-----\n";

// Servers whose keys can be broken are refused after the handshake, before a byte of a
// request goes out, with the key's size in the reason; those at the limit, and old protocol
// versions with them, still connect. No NULL or anonymous cipher is ever agreed.
TEST(NetSocketBasics, ServerKeysBelowTheMinimumAreRefused) {
  InitSocketLibrary();
  struct Case {
    const char* what;
    TlsKeyServerOptions server;
    const char* refusal;  // "" accepted; else the start of the text thrown
  };
  // The cap at TLS 1.2 matters for the cipher cases: in OpenSSL the eNULL and aNULL lists govern
  // suites up to TLS 1.2 only, so an uncapped server could still agree on a TLS 1.3 suite.
  auto rsa = [](unsigned bits, int maxVersion = TLS1_2_VERSION, std::string dh = {},
                std::string ciphers = {}) {
    TlsKeyServerOptions o;
    o.keyBits = bits;
    o.maxVersion = maxVersion;
    o.dhParameters = std::move(dh);
    o.ciphers = std::move(ciphers);
    return o;
  };
  auto ec = [](const char* curve) {
    TlsKeyServerOptions o;
    o.keyType = "EC";
    o.curve = curve;
    o.maxVersion = TLS1_2_VERSION;
    return o;
  };
  // Two kinds of refusal are told apart by their text. "The server's key is too weak" comes from
  // the check of the key size, while "SSL_connect[1]" means the handshake itself failed. RSA 1000
  // and 1024 sit on either side of the limit; EC 256 shows that the limit of 1024 is not applied
  // to elliptic curves.
  const Case cases[] = {
      {"RSA 512", rsa(512),
       "The server's key is too weak: its RSA key has 512 bits, at least 1024 are needed. The "
       "connection was refused."},
      {"RSA 1000", rsa(1000), "The server's key is too weak: its RSA key has 1000 bits,"},
      {"RSA 1024", rsa(1024), ""},
      {"RSA 1024 over TLS 1.0", rsa(1024, TLS1_VERSION), ""},
      {"RSA 2048 over TLS 1.3", rsa(2048, 0), ""},
      // the library itself takes no weak curve
      {"EC 112", ec("secp112r1"), "SSL_connect[1] - "},
      {"EC 256, fewer bits than 1024 but a strong key", ec("prime256v1"), ""},
      {"NULL cipher only", rsa(2048, TLS1_2_VERSION, {}, "eNULL"), "SSL_connect[1] - "},
      {"anonymous only", rsa(2048, TLS1_2_VERSION, {}, "aNULL"), "SSL_connect[1] - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TlsKeyServer server;
    ASSERT_TRUE(server.Start(c.server)) << server.Error();
    CBlockSocket s;
    s.Create(AF_INET, SOCK_STREAM, 10, true, false);
    const std::string text = ConnectRefusal(s, server.Port());
    if (*c.refusal) {
      EXPECT_EQ(text.rfind(c.refusal, 0), 0u) << text;
      EXPECT_TRUE(s.IsOpen()) << "the caller closes the socket";
      std::string req = RawRequest("16");
      // The descriptor is still open after a refusal, so IsOpen alone does not say that sending is
      // possible; Send must throw rather than let the request out.
      EXPECT_THROW(s.Send(req.data(), static_cast<int32_t>(req.size()), 5), CStringException)
          << "no TLS session is left to send on";
    } else {
      EXPECT_EQ(text, "");
      std::string req = RawRequest("16");
      if (text.empty()) {
        s.Send(req.data(), static_cast<int32_t>(req.size()), 5);
        EXPECT_EQ(ReadReply(s), TlsKeyServer::kReply);
      }
    }
    s.Close();
    server.Stop();
    // Counted after Stop. The condition groups as (refusal expected or connect failed) ? 0 : 1, so
    // a server expected to accept but failing to connect is reported once above and not again
    // here.
    EXPECT_EQ(server.Requests(), *c.refusal || !text.empty() ? 0 : 1);
  }
}

// The judgement itself, over the kinds of key. This machine's TLS library offers no
// finite-field DHE cipher at all, so no server of the test's own can offer a DH key exchange:
// the DH keys are judged here, as the handshake's check judges the exchange's key.
TEST(NetSocketBasics, KeyJudgementOverTheKindsOfKey) {
  // The PEM text holds only the group's parameters, so a key pair has to be generated from them
  // before it can be judged. The result is null if generation fails; otherwise the caller owns it
  // and frees it at the end of the case loop.
  auto dh = [](const char* params) {
    BIO* bio = BIO_new_mem_buf(params, -1);
    EVP_PKEY* p = PEM_read_bio_Parameters(bio, nullptr);
    BIO_free(bio);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, p, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(p);
    return key;
  };
  // The ephemeral flag shows in the wording: "its ephemeral DH key" against "its RSA key". The RSA
  // sizes are written as size_t because EVP_PKEY_Q_keygen takes them as variadic arguments and
  // reads that type.
  const struct {
    const char* what;
    EVP_PKEY* key;
    bool ephemeral;
    const char* refusal;
  } cases[] = {
      {"DH 512", dh(kDh512), true,
       "The server's key is too weak: its ephemeral DH key has 512 bits, at least 1024 are "
       "needed. The connection was refused."},
      {"DH 1024", dh(kDh1024), true, ""},
      {"RSA 512", EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{512}), false,
       "The server's key is too weak: its RSA key has 512 bits, at least 1024 are needed. The "
       "connection was refused."},
      {"RSA 1024", EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{1024}), false, ""},
      {"EC 256", EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "prime256v1"), true, ""},
      {"X25519", EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"), true, ""},
      {"no key", nullptr, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) != "no key") {
      // A null key is judged acceptable, so a failed key generation would let the accepted cases
      // pass without testing anything; this check exposes it.
      EXPECT_NE(c.key, nullptr);
    }
    const std::string refusal = ServerKeyRefusal(c.key, c.ephemeral);
    EXPECT_EQ(refusal, c.refusal);
    // The recogniser takes wide text. Widening character by character is enough here because the
    // messages are plain ASCII.
    EXPECT_EQ(IsWeakServerKeyRefusal(std::wstring(refusal.begin(), refusal.end())), *c.refusal != 0);
    EVP_PKEY_free(c.key);
  }
  EXPECT_FALSE(IsWeakServerKeyRefusal(L"connect: Connection refused (errno = 10061)"));
}

// A key that can be broken is refused even when its certificate is the one pinned: the
// check of the certificate is not even asked.
TEST(NetSocketBasics, APinnedWeakKeyIsRefused) {
  InitSocketLibrary();
  TlsKeyServerOptions o;
  o.keyBits = 512;
  o.maxVersion = TLS1_2_VERSION;
  TlsKeyServer server;
  ASSERT_TRUE(server.Start(o)) << server.Error();
  const std::string pin = server.Fingerprint();
  int asked = 0;
  CBlockSocket s;
  s.SetPeerCheck("localhost", [&](const TlsPeerCertificate& cert, std::string&) {
    ++asked;
    // This check would accept the server, since the fingerprint is the one just pinned. With the
    // counter still at 0 afterwards, the refusal can only come from the key check, which runs
    // first.
    return cert.fingerprint == pin;
  });
  s.Create(AF_INET, SOCK_STREAM, 10, true, false);
  const std::string text = ConnectRefusal(s, server.Port());
  EXPECT_EQ(text.rfind("The server's key is too weak: its RSA key has 512 bits,", 0), 0u) << text;
  EXPECT_EQ(asked, 0);
  s.Close();
  server.Stop();
  EXPECT_EQ(server.Requests(), 0);
}

TEST(NetLeanSocket, ExchangesOverTlsAndWritesShortTexts) {
  InitSocketLibrary(nullptr, nullptr);
  StandInServer server;
  StandInOptions o;
  o.protocolKey = kKey;
  ASSERT_TRUE(server.Start(o));
  server.SetReply("16", StandInSuccessReply());
  CLeanBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 10, true, false);
  s.Connect(Loopback(server.Port()));
  int nodelay = 0;
  socklen_t len = sizeof nodelay;
  getsockopt(s.Handle(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
  // The lean socket must turn off Nagle's delay, so that small requests leave at once.
  EXPECT_EQ(nodelay, 1);
  std::string req = RawRequest("16");
  EXPECT_EQ(s.Send(req.data(), static_cast<int32_t>(req.size()), 5),
            static_cast<int32_t>(req.size()));
  EXPECT_EQ(ReadReply(s), StandInSuccessReply());
  s.Close();
  // Closing twice must be harmless.
  s.Close();

  server.Stop();
  CLeanBlockSocket refused;
  refused.Create(AF_INET, SOCK_STREAM, 5, false, false);
  try {
    refused.Connect(Loopback(1));
    FAIL();
  } catch (const CStringException& e) {
    // This class words its errors without the "(errno = ...)" part that CBlockSocket appends; code
    // matching the texts has to allow for both forms.
    EXPECT_STREQ(e.what(), "connect: Connection refused");
  }
}

TEST(NetLeanSocket, ReceiveTimeOutThrows) {
  StandInServer server;
  StandInOptions o;
  o.protocolKey = kKey;
  o.tls = false;
  ASSERT_TRUE(server.Start(o));
  StandInReply silent;
  silent.fault = StandInReply::Fault::Silent;
  server.SetReply("17", silent);
  CLeanBlockSocket s;
  s.Create(AF_INET, SOCK_STREAM, 30, false, false);
  s.Connect(Loopback(server.Port()));
  std::string req = RawRequest("17");
  s.Send(req.data(), static_cast<int32_t>(req.size()), 0);
  char buf[16];
  try {
    s.Receive(buf, sizeof buf, 1);
    FAIL();
  } catch (const CStringException& e) {
    EXPECT_STREQ(e.what(), "recv: Connection timed out");
  }
  // The one-second limit held for that receive only; the 30 seconds from Create are back in force
  // even though the call threw.
  EXPECT_EQ(ReceiveTimeoutSeconds(s.Handle()), 30);
}

}  // namespace
