// The live sessions view against the stand-in's session list: the cells, the webmail switch,
// the disconnect request, failures and the timer under an open box.
#include "tests/monitoring/MonitoringFixture.h"

namespace {

class SessionsTest : public MonitoringFixture {
 protected:
  CActiveConnectView& Shown(std::vector<StandInSession> sessions, CChildFrame** frame = nullptr) {
    {
      // The block ends the lock before the frame opens, so the load started by ShowNode can reach
      // the model.
      std::lock_guard<std::mutex> lock(model.mutex);
      model.sessions = std::move(sessions);
    }
    CChildFrame& f = OpenFrame();
    f.ShowNode(kNodeSessions);
    // Timers are looked up by frame, so a test that fires one asks for the frame here.
    if (frame) *frame = &f;
    return SessionView(f);
  }
  // Defaults give a plain session: last activity 300 seconds after login, and a keep time of 3725
  // seconds that shows as 1:2:5. Tests override single fields to reach the edge cases.
  static StandInSession Session(const std::string& uid, const std::string& service,
                                const std::string& ip, int port) {
    StandInSession s;
    s.uid = uid;
    s.service = service;
    s.ip = ip;
    s.port = port;
    s.time = 1700000000;
    s.lasttime = 1700000300;
    s.keep = 3725;
    s.threadid = 77;
    s.user = "joe@example.com";
    s.info = "idle";
    return s;
  }
};

TEST(SessionCells, TextsByValue) {
  RegisterMonitoringArea();
  // Brackets set an IPv6 address apart from the port, so they go away together with the port when
  // it is 0.
  EXPECT_EQ(RemoteText(L"2001:db8::1", 143), L"[2001:db8::1]:143");
  EXPECT_EQ(RemoteText(L"192.0.2.1", 25), L"192.0.2.1:25");
  EXPECT_EQ(RemoteText(L"2001:db8::1", 0), L"2001:db8::1");
  EXPECT_EQ(RemoteText(L"192.0.2.1", 0), L"192.0.2.1");
  // 3725 = 1 * 3600 + 2 * 60 + 5, written without zero padding. Negative times count as zero.
  EXPECT_EQ(KeepTimeText(3725), L"1:2:5");
  EXPECT_EQ(KeepTimeText(0), L"0:0:0");
  EXPECT_EQ(KeepTimeText(-5), L"0:0:0");
  // Names match without regard to case, two received names can share one text, and an unknown name
  // gives an empty text.
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } names[] = {{L"admin", L"ADMIN"},
               {L"smtp", L"SMTP"},
               {L"SMTP", L"SMTP"},
               {L"smtpmsa", L"SMTP(MSA)"},
               {L"smtpssl", L"Secure SMTP"},
               {L"pop3", L"POP3"},
               {L"pop3ssl", L"Secure POP3"},
               {L"imap4", L"IMAP"},
               {L"imap4ssl", L"Secure IMAP"},
               {L"ftp", L"FTP"},
               {L"ftpssl", L"Secure FTP"},
               {L"msms", L"MSMS"},
               {L"queue", L"Queue"},
               {L"popmail", L"POP3 Download"},
               {L"pop3client", L"POP3 Download"},
               {L"imapclient", L"IMAP Download"},
               {L"webmail", L"Webmail"},
               {L"gopher", L""}};
  for (auto& n : names) EXPECT_EQ(ServiceDisplayName(n.in), n.out) << n.in;
  // The first argument, the last activity, wins; 0 falls back to the login time, and two zeros to
  // the clock, which is why that result is tested only for being non-empty.
  EXPECT_EQ(SessionTimeText(5, 9), QueueTimeText(5));
  EXPECT_EQ(SessionTimeText(0, 9), QueueTimeText(9));
  EXPECT_FALSE(SessionTimeText(0, 0).empty()) << "the current time";
}

TEST_F(SessionsTest, CellsOfALoadedList) {
  auto a = Session("u1", "SMTP", "192.0.2.1", 25);
  auto b = Session("u2", "imap4ssl", "2001:db8::1", 143);
  b.time = 1700000100;
  b.lasttime = 0;
  b.threadid = 0;
  b.keep = -5;
  b.secure = 1;
  auto c = Session("u3", "gopher", "198.51.100.2", 0);
  c.time = 1700000200;
  c.keep = 0;
  // Handed over as c, a, b but expected as a, b, c, the order of their login times (+0, +100, +200
  // seconds).
  CActiveConnectView& v = Shown({c, a, b});
  ASSERT_EQ(v.Records().size(), 3u);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"1", L"2", L"3"}));
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"SMTP", L"Secure IMAP", L""}));
  EXPECT_EQ(Column(v, 3), (std::vector<std::wstring>{L"No", L"Yes", L"No"}));
  EXPECT_EQ(Column(v, 4),
            (std::vector<std::wstring>{L"192.0.2.1:25", L"[2001:db8::1]:143", L"198.51.100.2"}));
  EXPECT_EQ(v.OnGetDispInfo(1, 1), QueueTimeText(1700000100));
  EXPECT_EQ(v.OnGetDispInfo(1, 5), QueueTimeText(1700000100)) << "login time for no activity";
  EXPECT_EQ(Column(v, 6), (std::vector<std::wstring>{L"1:2:5", L"0:0:0", L"0:0:0"}));
  // Thread id 0 leaves the cell empty instead of showing a zero.
  EXPECT_EQ(Column(v, 7), (std::vector<std::wstring>{L"77", L"", L"77"}));
  EXPECT_EQ(v.OnGetDispInfo(0, 9), L"idle");
  EXPECT_EQ(v.OnFindItem(2, L"192"), 0) << "type-ahead by remote IP, wrapping";

  // Received names compare without case: gopher, imap4ssl, SMTP. A case-sensitive order would put
  // SMTP first.
  v.OnColumnClick(2);
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"", L"Secure IMAP", L"SMTP"}))
      << "by received name";
  // A second click on the same column reverses the order.
  v.OnColumnClick(2);
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"SMTP", L"Secure IMAP", L""}));
  EXPECT_EQ(CActiveConnectView::SortState().column, 2);
  EXPECT_EQ(CMailQueueView::SortState().column, 0) << "the queue's choice is its own";
}

TEST_F(SessionsTest, EveryServiceOfTheStandInShows) {
  CActiveConnectView& v = Shown(MonitorStandIn::EveryServiceSessions());
  auto services = Column(v, 2);
  ASSERT_EQ(services.size(), 18u);
  EXPECT_EQ(services.back(), L"") << "the unknown one";
  EXPECT_EQ(services[16], L"SMTP");
}

TEST_F(SessionsTest, WebmailSwitchReloadsAtOnce) {
  // Opening the node already loads once with the box unticked, which accounts for the leading "0"
  // in the expected switches.
  CActiveConnectView& v = Shown({Session("u1", "webmail", "192.0.2.1", 80)});
  v.CheckDlgButton(kCtlSessionWebmail, true);
  v.OnRefresh();
  v.CheckDlgButton(kCtlSessionWebmail, false);
  v.OnRefresh();
  std::lock_guard<std::mutex> lock(model.mutex);
  EXPECT_EQ(model.webmailSwitches, (std::vector<std::string>{"0", "1", "0"}));
}

TEST_F(SessionsTest, DisconnectSendsTheSessionAndReloads) {
  auto a = Session("u<1>&", "SMTP", "2001:db8::1", 25);
  CActiveConnectView& v = Shown({a, Session("u2", "pop3", "192.0.2.9", 110)});
  // The service goes out as received, not as its display name, and the IPv6 address has no
  // brackets, unlike in the cell.
  EXPECT_EQ(DisconnectRequest(v.Records()[0]),
            L"<command>13811</command>\r\n<service>SMTP</service>\r\n<ip>2001:db8::1</ip>\r\n"
            L"<uid>u&lt;1&gt;&amp;</uid>\r\n");

  // nothing with none or two selected
  v.OnDisconnect();
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.OnDisconnect();
  EXPECT_TRUE(Requests("13811").empty());

  // Both rows are still selected from the step before, and a disconnect needs exactly one.
  v.List().ClearSelection();
  v.List().SelectRow(0);
  size_t lists = Requests("13813").size();
  v.OnDisconnect();
  auto sent = Requests("13811");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("service"), "SMTP");
  EXPECT_EQ(sent[0].Value("ip"), "2001:db8::1");
  EXPECT_EQ(sent[0].Value("uid"), "u<1>&");
  EXPECT_EQ(Requests("13813").size(), lists + 1) << "success reloads";
  EXPECT_EQ(v.Records().size(), 1u);
  EXPECT_TRUE(ui.Boxes().empty());

  // An explicit failure, a reply without a result and one that is not proper markup must all end
  // in the same box and keep the row.
  const char* replies[] = {"<protocol>\r\n<result>failure</result>\r\n</protocol>\r\n",
                           "<protocol>\r\n</protocol>\r\n", "garbage\r\n</protocol>\r\n"};
  for (const char* r : replies) {
    model.disconnectReply = r;
    v.List().SelectRow(0);
    v.OnDisconnect();
    EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrOperateFailed}) << r;
    EXPECT_EQ(v.Records().size(), 1u);
  }
}

TEST_F(SessionsTest, FailedLoadsLeaveNoRowsAndStopTheTimer) {
  CChildFrame* f = nullptr;
  CActiveConnectView& v = Shown({Session("u1", "smtp", "192.0.2.1", 25)}, &f);
  ASSERT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));
  // A box of -1 means only that one box opens; its string id is not compared.
  struct {
    std::string refusal, override;
    int box;
  } cases[] = {{"failure", "", -1}, {"", "<reply/>\r\n</protocol>\r\n", kStrNoResponse}};
  for (auto& c : cases) {
    // Loads a row first, so that the empty list after the tick is the work of the failed load.
    ASSERT_TRUE(v.Refresh());
    model.sessionRefusal = c.refusal;
    model.sessionReplyOverride = c.override;
    ui.FireTimer(f, kAutoRefreshTimer);
    EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer));
    EXPECT_EQ(v.List().GetItemCount(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    if (c.box > 0) {
      EXPECT_EQ(ui.Boxes()[0].stringId, c.box);
    }
    ui.ClearBoxes();
    model.sessionRefusal.clear();
    model.sessionReplyOverride.clear();
    // Showing the node again with the failures cleared restarts the timer, which the next pass and
    // the steps after the loop depend on.
    f->ShowNode(kNodeSessions);
    EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));
  }

  // a tick under a box reloads nothing
  size_t lists = Requests("13813").size();
  model.disconnectReply = "garbage\r\n</protocol>\r\n";
  // Fires the tick from inside the failure box. The disconnect fails, so it does not reload
  // either, and the list request count must stay the same.
  ui.whileBoxOpen = [&](const MessageBoxRecord&) { ui.FireTimer(f, kAutoRefreshTimer); };
  v.List().SelectRow(0);
  v.OnDisconnect();
  // The callback refers to locals of this test, so it must not outlive it.
  ui.whileBoxOpen = nullptr;
  EXPECT_EQ(Requests("13813").size(), lists);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));
}

}  // namespace
