// A request the server is slow to answer: the progress window after a second, Cancel by a key
// or a click stopping it at once, the connection made again for the next request; a quick one
// shows no window.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/RequestProgress.h"
#include "admin/shell/ShellIds.h"
#include "tests/support/LoopbackListen.h"
#include "tests/support/frame/AdminFrameFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A peer on loopback that never lets a connection get going. Silent: it accepts and says
// nothing, so the TLS handshake waits. Full: its one-place accept queue is taken by a
// connection of its own and it never accepts, so a connect waits for an answer to its SYN.
class StalledPeer {
 public:
  enum Kind { kSilent, kFull };
  explicit StalledPeer(Kind kind) {
    sockaddr_in a;
    m_listener = ListenOnLoopback(kind == kFull ? 0 : 8, a);
    if (m_listener < 0) return;
    m_port = ntohs(a.sin_port);
    if (kind == kFull) {
      m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) m_port = 0;
      return;
    }
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) m_held.push_back(fd);
      }
    });
  }
  ~StalledPeer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    for (int fd : m_held) ::close(fd);
    if (m_filler >= 0) ::close(m_filler);
    if (m_listener >= 0) ::close(m_listener);
  }
  unsigned Port() const { return m_port; }
  size_t Accepted() {
    if (m_thread.joinable()) {
      m_stop = true;
      m_thread.join();
    }
    return m_held.size();
  }

 private:
  int m_listener = -1, m_filler = -1;
  unsigned m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::vector<int> m_held;
};

class RequestProgressTest : public AdminFrameFixture {
 protected:
  void SetUp() override {
    SetUpFrame("progress", [] {});
  }
};

TEST_F(RequestProgressTest, CancelStopsASlowRequestAndTheNextConnectsAgain) {
  CChildFrame& f = OpenLoggedIn(1, {}, L"main.org");
  const std::string next = StandInSuccessReply("<domain>main.org</domain>\r\n");
  server.SetReply("12213", next);
  EXPECT_EQ(SendCommand(122, 13), next);
  EXPECT_TRUE(ui.Modals().empty()) << "a quick request shows no window";

  struct Case {
    const char* name;
    bool click;
  };
  int connections = server.AcceptedConnections();
  for (const Case& c : {Case{"Escape", false}, Case{"a click on Cancel", true}}) {
    SCOPED_TRACE(c.name);
    StandInReply slow(StandInSuccessReply("<content>late</content>\r\n"));
    slow.delayMs = 8000;
    server.QueueReply("11713", slow);
    bool seen = false;
    std::wstring line;
    ui.OnModal<CRequestProgressDlg>([&](CRequestProgressDlg& d) {
      seen = true;
      line = d.GetDlgItemText(kCtlProgressReceived);
      if (c.click)
        UiTestScope::SendButtonPress(d, IDCANCEL, 5, 5, MK_LBUTTON);
      else
        UiTestScope::SendKeys(d, L"Escape");
      EXPECT_TRUE(d.Cancelled());
    });
    const auto start = Clock::now();
    const std::string reply = SendCommand(117, 13, L"", kLongReceiveTimeout);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(seen);
    EXPECT_EQ(line, L"Received: 0 B");
    EXPECT_EQ(reply, MakeResultAnswer(kResultCancelled));
    EXPECT_GE(seconds, 0.9) << "the window waits a second";
    EXPECT_LT(seconds, 5.0) << "Cancel stops the wait";
    EXPECT_FALSE(f.m_socket.IsOpen());
    std::wstring text;
    MessageIcon icon;
    ResultMessageFor(std::to_string(kResultCancelled), text, icon);
    EXPECT_EQ(text, L"The request was cancelled. The next request connects again.");

    EXPECT_EQ(SendCommand(122, 13), next);
    EXPECT_EQ(server.AcceptedConnections(), ++connections) << "connected again";
  }
  ASSERT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(ui.Modals()[0].templateId, kFormRequestProgress);
  EXPECT_EQ(ui.Modals()[0].caption, L"Waiting for the Server");
}

// Cancel also stops the connection being made again, whether the handshake or the connect
// itself hangs, with the outcome of a cancelled request; the next request connects again.
TEST_F(RequestProgressTest, CancelStopsAReconnectThatHangs) {
  CChildFrame& f = OpenLoggedIn(1, {}, L"main.org");
  const std::string next = StandInSuccessReply("<domain>main.org</domain>\r\n");
  server.SetReply("12213", next);
  struct Case {
    const char* name;
    StalledPeer::Kind peer;
    bool click;
  };
  int connections = server.AcceptedConnections();
  for (const Case& c : {Case{"a handshake that never ends, Escape", StalledPeer::kSilent, false},
                        Case{"a connect never answered, a click", StalledPeer::kFull, true}}) {
    SCOPED_TRACE(c.name);
    StalledPeer peer(c.peer);
    ASSERT_NE(peer.Port(), 0u);
    f.m_socket.Close();
    f.m_data.port = peer.Port();
    bool seen = false;
    ui.OnModal<CRequestProgressDlg>([&](CRequestProgressDlg& d) {
      seen = true;
      if (c.click)
        UiTestScope::SendButtonPress(d, IDCANCEL, 5, 5, MK_LBUTTON);
      else
        UiTestScope::SendKeys(d, L"Escape");
    });
    const auto start = Clock::now();
    const std::string reply = SendCommand(122, 13);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(seen);
    EXPECT_EQ(reply, MakeResultAnswer(kResultCancelled));
    EXPECT_GE(seconds, 0.9) << "the window waits a second";
    EXPECT_LT(seconds, 5.0) << "Cancel stops the connect";
    EXPECT_FALSE(f.m_socket.IsOpen());
    if (c.peer == StalledPeer::kSilent) {
      EXPECT_EQ(peer.Accepted(), 1u);
    }

    f.m_data.port = server.Port();
    EXPECT_EQ(SendCommand(122, 13), next);
    EXPECT_EQ(server.AcceptedConnections(), ++connections) << "connected again";
  }
  EXPECT_EQ(ui.Modals().size(), 2u);
}

// A slow request nobody cancels runs to its end behind the window, which then closes.
TEST_F(RequestProgressTest, SlowRequestEndsBehindTheWindow) {
  OpenLoggedIn(1, {}, L"main.org");
  StandInReply slow(StandInSuccessReply("<v>late</v>\r\n"));
  slow.delayMs = 1500;
  server.QueueReply("11713", slow);
  bool seen = false;
  ui.OnModal<CRequestProgressDlg>([&](CRequestProgressDlg& d) {
    seen = true;
    // the window's timer, as the toolkit would fire it, until the reply is in (the bound only
    // keeps a lost reply from holding the test; a loaded machine may take long)
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (!d.IsEnded() && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ui.FireTimer(&d, 1);
    }
    EXPECT_TRUE(d.IsEnded());
    EXPECT_FALSE(d.Cancelled());
  });
  EXPECT_EQ(SendCommand(117, 13, L"", kLongReceiveTimeout), StandInSuccessReply("<v>late</v>\r\n"));
  EXPECT_TRUE(seen);
  ASSERT_EQ(ui.Modals().size(), 1u);
  EXPECT_EQ(ui.Modals()[0].result, IDOK);
}

// The exchanges run on threads kept from one request to the next; one started while another's
// window is open gets a thread of its own, and what work throws reaches the caller.
TEST_F(RequestProgressTest, ExchangesReuseTheirThreads) {
  CExchangeWorkers workers;
  std::atomic<std::uint64_t> received{0};
  const std::function<void()> none = [] {};
  std::vector<std::thread::id> ran;
  for (int i = 0; i < 20; ++i)
    workers.Run([&] { ran.push_back(std::this_thread::get_id()); }, none, received);
  EXPECT_EQ(workers.Started(), 1u);
  ASSERT_EQ(ran.size(), 20u);
  EXPECT_NE(ran[0], std::this_thread::get_id());
  EXPECT_EQ(std::count(ran.begin(), ran.end(), ran[0]), 20);

  std::atomic<bool> release{false};
  bool nestedRan = false;
  ui.OnModal<CRequestProgressDlg>([&](CRequestProgressDlg&) {
    workers.Run([&] { nestedRan = true; }, none, received);
    release = true;
  });
  workers.Run(
      [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      },
      none, received, 50);
  EXPECT_TRUE(nestedRan);
  EXPECT_EQ(workers.Started(), 2u);

  EXPECT_THROW(workers.Run([] { throw std::runtime_error("lost"); }, none, received),
               std::runtime_error);
  workers.Run([&] { nestedRan = false; }, none, received);
  EXPECT_FALSE(nestedRan);
  EXPECT_EQ(workers.Started(), 2u);
  workers.Stop();
  workers.Run([&] { nestedRan = true; }, none, received);
  EXPECT_TRUE(nestedRan) << "a thread is started again after a stop";
  EXPECT_EQ(workers.Started(), 3u);
}

}  // namespace
