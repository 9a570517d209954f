// A request the server is slow to answer: the progress window after a second, Cancel by a key
// or a click stopping it at once, the connection made again for the next request; a quick one
// shows no window.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/RequestProgress.h"
#include "admin/shell/ShellIds.h"
#include "tests/support/frame/AdminFrameFixture.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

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

// A slow request nobody cancels runs to its end behind the window, which then closes.
TEST_F(RequestProgressTest, SlowRequestEndsBehindTheWindow) {
  OpenLoggedIn(1, {}, L"main.org");
  StandInReply slow(StandInSuccessReply("<v>late</v>\r\n"));
  slow.delayMs = 1500;
  server.QueueReply("11713", slow);
  bool seen = false;
  ui.OnModal<CRequestProgressDlg>([&](CRequestProgressDlg& d) {
    seen = true;
    // the window's timer, as the toolkit would fire it, until the reply is in
    for (int i = 0; i < 100 && !d.IsEnded(); ++i) {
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

}  // namespace
