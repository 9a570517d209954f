// Every login outcome against the stand-in server, the second factor, the history in the
// registry and the Connect command.
#include <cstdio>
#include <memory>

#include "admin/connection/Connection.h"
#include "admin/connection/ResultMessage.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TlsKeyServer.h"
#include "tests/support/standin/StandIn.h"

namespace {

const char* kSuccess =
    "<protocol>\r\n<result>success</result>\r\n<session>S-1</session>\r\n<usertype>0</usertype>\r\n"
    "<adminrange></adminrange>\r\n<mailmonitor>1</mailmonitor>\r\n<primarydomain>example.org"
    "</primarydomain>\r\n</protocol>\r\n";

class ShellLogin : public ShellFixture {
 protected:
  // The base fixture comes first, and the server must be listening before its port can be read. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ShellFixture::SetUp();
    InitSocketLibrary();
    StandInOptions o;
    // Both ends need the same protocol key, so it is taken from the shared settings and not
    // written out here.
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    port = server.Port();
    // the frame reads the primary domain right after the login
    server.SetReply("12213",
                    "<protocol><result>success</result><maindomain>example.org"
                    "</maindomain></protocol>");
    // the round trip runs only while the program has its main window
    mainFrame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(mainFrame->LoadFrame(kFrameResource));
  }
  // Takes things down in the reverse order of SetUp, so the main window goes while the server
  // still runs.
  void TearDown() override {
    mainFrame.reset();
    server.Stop();
    ShellFixture::TearDown();
  }
  std::unique_ptr<CMainFrame> mainFrame;
  // Fills the dialog for a remote login to the stand-in and presses OK.
  void Fill(CLoginDlg& d, const std::wstring& user = L"admin", const std::wstring& pw = L"pw",
            bool save = false, const std::wstring& host = L"127.0.0.1") {
    // Remote mode has to be chosen first: in local mode the host field is disabled.
    d.ClickItem(kCtlLoginRemoteHost);
    d.SetDlgItemText(kCtlLoginHost, host);
    // Control 3 is clear when the port can be edited. A click toggles it, so it is clicked only
    // when set.
    if (d.IsDlgButtonChecked(3)) d.ClickItem(3);
    d.SetDlgItemText(kCtlLoginPort, std::to_wstring(port));
    d.SetDlgItemText(kCtlLoginUser, user);
    d.SetDlgItemText(kCtlLoginPassword, pw);
    // Written in both directions, because the dialog may open with the box already checked from a
    // stored entry.
    d.CheckDlgButton(kCtlLoginSavePassword, save);
  }
  // Queues one handler that fills the dialog and presses OK, then runs the dialog. When OK is
  // refused the dialog stays open, and the caller sees IDCANCEL once the handler has returned.
  // IDOK therefore means the login went through.
  int Login(CLoginDlg& d, std::function<void(CLoginDlg&)> fill) {
    ui.OnModal<CLoginDlg>([fill](CLoginDlg& dlg) {
      fill(dlg);
      dlg.ClickItem(IDOK);
    });
    return d.DoModal();
  }
  // Returns copies in the order the server lists them, so index 0 is the earliest request with
  // that code and the result outlives a later ClearRequests.
  std::vector<StandInRequest> Requests(const std::string& code) {
    std::vector<StandInRequest> out;
    for (auto& r : server.Requests())
      if (r.code == code) out.push_back(r);
    return out;
  }
  StandInServer server;
  // The port Fill types into the dialog. A test sends the login to another server by changing it.
  unsigned port = 0;
};

// Each row spoils a single field of an otherwise valid login, so the message can be tied to that
// field. Ports 0 and 65536 lie just outside the valid range of 1 to 65535, and the long host has
// 129 characters.
TEST_F(ShellLogin, WrongInputIsCaughtBeforeConnecting) {
  struct Case {
    std::wstring user, pw, host, port;
    int message;
    unsigned icon;
  };
  const Case cases[] = {
      {L"", L"pw", L"127.0.0.1", L"6000", kStrLoginFailed, MB_ICONERROR},
      {L"admin", L"", L"127.0.0.1", L"6000", kStrLoginFailed, MB_ICONERROR},
      {L"admin", L"pw", L"", L"6000", kStrBadHostName, MB_ICONWARNING},
      {L"admin", L"pw", std::wstring(129, L'h'), L"6000", kStrBadHostName, MB_ICONWARNING},
      {L"admin", L"pw", L"127.0.0.1", L"0", kStrBadPort, MB_ICONWARNING},
      {L"admin", L"pw", L"127.0.0.1", L"65536", kStrBadPort, MB_ICONWARNING},
  };
  for (const Case& c : cases) {
    // Boxes add up over the test, so without this the count of one below would hold for the first
    // row only.
    ui.ClearBoxes();
    CLoginDlg d;
    EXPECT_EQ(Login(d,
                    [&](CLoginDlg& dlg) {
                      Fill(dlg, c.user, c.pw, false, c.host);
                      // Has to follow Fill, which writes the fixture's own port into the same
                      // field.
                      dlg.SetDlgItemText(kCtlLoginPort, c.port);
                    }),
              IDCANCEL)
        << "the dialog stays open";
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].stringId, c.message);
    EXPECT_EQ(ui.Boxes()[0].icon(), c.icon);
    EXPECT_EQ(ui.Boxes()[0].caption, L"Velmora Mail Server");
  }
  // Checked once after the loop, so it covers all the rows together.
  EXPECT_EQ(server.AcceptedConnections(), 0);
}

// The port number read in SetUp is still typed in, but nothing listens there after the stop.
TEST_F(ShellLogin, NoServerGivesTheConnectMessage) {
  server.Stop();
  CLoginDlg d;
  EXPECT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDCANCEL);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().stringId, kStrConnectFailed);
  EXPECT_EQ(ui.Boxes().back().icon(), unsigned(MB_ICONERROR));
}

// The expected text comes from ResultMessageFor and is not spelled out, so the test ties the
// dialog to the shared result table and survives a change of wording.
TEST_F(ShellLogin, ARefusalIsShownThroughTheResultMessages) {
  server.SetReply("100", "<protocol>\r\n<result>1003</result>\r\n</protocol>\r\n");
  CLoginDlg d;
  EXPECT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDCANCEL);
  ASSERT_FALSE(ui.Boxes().empty());
  const auto& box = ui.Boxes().back();
  std::wstring text;
  MessageIcon icon;
  ResultMessageFor("1003", text, icon);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, L"Velmora Mail Server");
  EXPECT_EQ(ReadAdminValue(L"LastHost1"), L"") << "nothing saved";
}

// The reply closes a protocol element it never opened, so finding the word somewhere in the answer
// must not be enough to accept it.
TEST_F(ShellLogin, AnAnswerWithoutProtocolIsNoResponse) {
  server.SetReply("100", "<answer>none</protocol>\r\n");
  CLoginDlg d;
  EXPECT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDCANCEL);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().stringId, kStrNoResponse);
}

// The user name and password contain <, > and &, which would break the XML of the command if they
// were sent unescaped. Saving is switched on so that the password also reaches the history entry
// checked at the end.
TEST_F(ShellLogin, SuccessSendsTheLoginCommandAndReadsTheAnswer) {
  server.SetReply("100", kSuccess);
  CLoginDlg d;
  ASSERT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg, L"ad<m>in", L"p&w", true); }), IDOK);
  auto reqs = Requests("100");
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_TRUE(reqs[0].codeEnciphered);
  EXPECT_FALSE(reqs[0].hasSession) << "the login's own socket carries no session";
  EXPECT_EQ(reqs[0].Value("username"), "ad<m>in");
  EXPECT_EQ(reqs[0].Value("password"), "p&w");
  EXPECT_EQ(reqs[0].Value("version"), "7.4.1");
  EXPECT_EQ(d.m_answer.session, L"S-1");
  // The server's usertype is stored one higher: 0 in the reply becomes 1 here, and 1 becomes 2 in
  // the domain administrator test.
  EXPECT_EQ(d.m_answer.adminType, 1);
  EXPECT_EQ(d.m_answer.mailMonitor, 1);
  EXPECT_EQ(d.m_answer.primaryDomain, L"example.org");
  // The dialog leaves its connection open on success, for the frame to go on using.
  EXPECT_TRUE(d.m_socket.IsOpen());
  EXPECT_EQ(ReadAdminValue(L"HostType"), L"1");
  EXPECT_EQ(ReadAdminValue(L"Charset"), L"utf-8");
  LoginHistoryEntry e = ParseHistoryValue(ReadAdminValue(L"LastHost1"));
  EXPECT_EQ(e.host, L"127.0.0.1");
  EXPECT_EQ(e.port, port);
  EXPECT_EQ(e.user, L"ad<m>in");
  EXPECT_EQ(e.password, L"p&w");
  // Searches the raw registry value, since the parsed entry above holds the decoded password.
  EXPECT_EQ(ReadAdminValue(L"LastHost1").find(L"p&w"), std::wstring::npos) << "never in the clear";
}

// The reply does offer a patch version and a link, so the empty fields show that the dialog drops
// them for usertype 1.
TEST_F(ShellLogin, DomainAdministratorsGetNoUpdateNotices) {
  server.SetReply("100",
                  "<protocol><result>success</result><session>S</session><usertype>1"
                  "</usertype><patchversion>7.4.2</patchversion><visiturl>https://x.example/"
                  "</visiturl></protocol>");
  CLoginDlg d;
  ASSERT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDOK);
  EXPECT_EQ(d.m_answer.adminType, 2);
  EXPECT_TRUE(d.m_answer.patchVersion.empty());
  EXPECT_TRUE(d.m_answer.visitUrl.empty());
}

TEST_F(ShellLogin, SecondFactorIsAskedAndSentOnTheSameConnection) {
  server.SetReply("100",
                  "<protocol><result>success</result><session>S-2</session>"
                  "<usertype>0</usertype><twiceauth>1</twiceauth></protocol>");
  // Queued replies are used up in order: the first code is refused with 1003, the second accepted.
  server.QueueReply("190", "<protocol><result>1003</result></protocol>");
  server.QueueReply("190", "<protocol><result>success</result></protocol>");
  CLoginDlg d;
  ui.OnModal<CLoginDlg>([&](CLoginDlg& dlg) {
    Fill(dlg);
    dlg.ClickItem(IDOK);
  });
  // This dialog opens while the login dialog is still handling its OK, so both handlers must be
  // queued before DoModal.
  ui.OnModal<CLoginAuth2Dlg>([&](CLoginAuth2Dlg& a) {
    EXPECT_FALSE(a.IsItemVisible(kCtlSecondFactorScanToBind)) << "no Scan to bind without nosecret";
    // An empty code is caught in the dialog and never sent, which is why only two 190 requests are
    // counted below although OK is pressed three times.
    a.ClickItem(IDOK);
    EXPECT_EQ(ui.Boxes().back().stringId, kStrDynamicCodeEmpty);
    a.SetDlgItemText(kCtlSecondFactorCode, L"111111");
    a.ClickItem(IDOK);  // refused: stays open
    EXPECT_FALSE(a.IsEnded());
    a.SetDlgItemText(kCtlSecondFactorCode, L"123456");
    a.ClickItem(IDOK);
    EXPECT_TRUE(a.Confirmed());
  });
  ASSERT_EQ(d.DoModal(), IDOK);
  auto codes = Requests("190");
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[1].Value("session"), "S-2");
  EXPECT_EQ(codes[1].Value("username"), "admin");
  EXPECT_EQ(codes[1].Value("code"), "123456");
  // The secret element is sent even when no enrolment took place, only with nothing in it.
  EXPECT_TRUE(codes[1].Has("secret"));
  EXPECT_EQ(codes[1].Value("secret"), "");
  EXPECT_EQ(codes[1].connection, Requests("100")[0].connection);
}

// The first pass cancels the second factor. The second sends a code and gets a reply without a
// result element, which must not count as a confirmation. Both replies are set, not queued, so
// they serve either pass.
TEST_F(ShellLogin, CancelledOrUnconfirmedSecondFactorSavesNothing) {
  server.SetReply("100",
                  "<protocol><result>success</result><session>S</session>"
                  "<twiceauth>1</twiceauth></protocol>");
  server.SetReply("190", "<protocol><other/></protocol>");
  for (bool cancel : {true, false}) {
    CLoginDlg d;
    ui.OnModal<CLoginDlg>([&](CLoginDlg& dlg) {
      Fill(dlg);
      dlg.ClickItem(IDOK);
      // The login itself succeeded, yet its dialog must remain open until the second factor is
      // confirmed.
      EXPECT_FALSE(dlg.IsEnded());
    });
    ui.OnModal<CLoginAuth2Dlg>([&](CLoginAuth2Dlg& a) {
      a.SetDlgItemText(kCtlSecondFactorCode, L"1");
      a.ClickItem(cancel ? IDCANCEL : IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(ReadAdminValue(L"LastHost1"), L"");
}

TEST_F(ShellLogin, EnrolmentShowsOneLinkAndSendsItsSecret) {
  server.SetReply("100",
                  "<protocol><result>success</result><session>S</session>"
                  "<twiceauth>1</twiceauth><nosecret>1</nosecret></protocol>");
  server.SetReply("190", "<protocol><result>success</result></protocol>");
  std::vector<std::wstring> links;
  CLoginDlg d;
  ui.OnModal<CLoginDlg>([&](CLoginDlg& dlg) {
    Fill(dlg, L"john smith@example.com");
    dlg.ClickItem(IDOK);
  });
  ui.OnModal<CLoginAuth2Dlg>([&](CLoginAuth2Dlg& a) {
    EXPECT_TRUE(a.IsItemVisible(kCtlSecondFactorScanToBind));
    a.ClickItem(kCtlSecondFactorScanToBind);
    a.ClickItem(kCtlSecondFactorScanToBind);
    a.SetDlgItemText(kCtlSecondFactorCode, L"654321");
    a.ClickItem(IDOK);
  });
  // One handler for each of the two clicks on Scan to bind.
  for (int i = 0; i < 2; ++i)
    ui.OnModal<CLoginQRCodeDlg>([&](CLoginQRCodeDlg& q) { links.push_back(q.m_link); });
  ASSERT_EQ(d.DoModal(), IDOK);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], links[1]) << "the same secret both times";
  std::string secret = Requests("190").at(0).Value("secret");
  // 32 Base32 characters of 5 bits each make a 160-bit secret. The alphabet is A to Z and 2 to 7,
  // without 0, 1, 8 and 9.
  ASSERT_EQ(secret.size(), 32u);
  EXPECT_EQ(secret.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::string::npos);
  // The user name is percent-encoded in the label: the space becomes %20 and the @ becomes %40.
  EXPECT_EQ(links[0], L"otpauth://totp/john%20smith%40example.com?secret=" +
                          std::wstring(secret.begin(), secret.end()) + L"&issuer=VelmoraAdmin");
}

// The first login stores the trust in the certificate. The second meets another certificate on the
// same host and port, and must fail before the login command is sent.
TEST_F(ShellLogin, AChangedServerCertificateIsRefused) {
  server.SetReply("100", kSuccess);
  {
    CLoginDlg d;
    ASSERT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDOK);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().front().buttons(), unsigned(MB_YESNOCANCEL))
        << "asked once, trusted always";
  }
  ASSERT_TRUE(server.ReplaceCertificate());
  ui.ClearBoxes();
  // Removes the first login's request, which would otherwise be found by the check at the end.
  server.ClearRequests();
  CLoginDlg d;
  EXPECT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDCANCEL);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_NE(ui.Boxes().back().text.find(kCertificateChangedText), std::wstring::npos);
  EXPECT_TRUE(Requests("100").empty()) << "no password goes to a changed server";
}

TEST_F(ShellLogin, AServerKeyAnyoneCanBreakIsRefusedWithItsSize) {
  TlsKeyServerOptions o;
  o.keyBits = 512;
  o.maxVersion = TLS1_2_VERSION;
  TlsKeyServer weak;
  ASSERT_TRUE(weak.Start(o)) << weak.Error();
  // Fill now leads to the weak server, while the fixture's own server keeps running unused.
  port = weak.Port();
  CLoginDlg d;
  EXPECT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDCANCEL);
  ASSERT_EQ(ui.Boxes().size(), 1u) << "no question whether to trust it";
  EXPECT_EQ(ui.Boxes()[0].text,
            LoadStringRes(kStrConnectFailed) +
                L"\n\nThe server's key is too weak: its RSA key has 512 bits, at least 1024 are "
                L"needed. The connection was refused.");
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONERROR));
  weak.Stop();
  // One handshake and no request: the key is judged after the handshake but before any login data
  // leaves.
  EXPECT_EQ(weak.Handshakes(), 1);
  EXPECT_EQ(weak.Requests(), 0) << "the login was not sent";
}

// All twenty places are taken before the login. The new server goes to place 1, host1 moves to 2
// and so on up to host19 at 20, while host20 drops out and no LastHost21 appears.
TEST_F(ShellLogin, HistoryKeepsTwentyServersMostRecentFirst) {
  for (int i = 1; i <= 20; ++i)
    WriteAdminValue(
        L"LastHost" + std::to_wstring(i),
        FormatHistoryValue({L"host" + std::to_wstring(i) + L".example", 6000, L"u", L"p"}));
  // Makes the dialog open in remote mode, where it shows the first history entry.
  WriteAdminValue(L"HostType", L"1");
  server.SetReply("100", kSuccess);
  CLoginDlg d;
  ASSERT_EQ(Login(d,
                  [&](CLoginDlg& dlg) {
                    EXPECT_EQ(dlg.ComboGetCount(kCtlLoginHost), 20);
                    EXPECT_EQ(dlg.GetDlgItemText(kCtlLoginPassword), L"p")
                        << "the first entry's password is shown";
                    EXPECT_TRUE(dlg.IsDlgButtonChecked(kCtlLoginSavePassword));
                    Fill(dlg);
                  }),
            IDOK);
  EXPECT_EQ(ParseHistoryValue(ReadAdminValue(L"LastHost1")).host, L"127.0.0.1");
  for (int i = 2; i <= 20; ++i)
    EXPECT_EQ(ParseHistoryValue(ReadAdminValue(L"LastHost" + std::to_wstring(i))).host,
              L"host" + std::to_wstring(i - 1) + L".example");
  EXPECT_EQ(ReadAdminValue(L"LastHost21"), L"");
}

TEST_F(ShellLogin, AnExistingHostMovesToTheFront) {
  WriteAdminValue(L"LastHost1", FormatHistoryValue({L"a.example", 6000, L"u", L""}));
  WriteAdminValue(L"LastHost2", FormatHistoryValue({L"127.0.0.1", port, L"admin", L""}));
  WriteAdminValue(L"LastHost3", FormatHistoryValue({L"b.example", 6000, L"u", L""}));
  server.SetReply("100", kSuccess);
  CLoginDlg d;
  ASSERT_EQ(Login(d, [&](CLoginDlg& dlg) { Fill(dlg); }), IDOK);
  std::vector<std::wstring> hosts;
  for (int i = 1; i <= 4; ++i)
    hosts.push_back(ParseHistoryValue(ReadAdminValue(L"LastHost" + std::to_wstring(i))).host);
  EXPECT_EQ(hosts, (std::vector<std::wstring>{L"127.0.0.1", L"a.example", L"b.example", L""}))
      << "moved to the front, not duplicated";
}

// Four stored values give three entries. MAIL repeats mail despite its different user and is
// dropped, while mail stays although mail.example.org begins with it. The third value has the
// older host:port form, which carries no user.
TEST_F(ShellLogin, HistoryReadsOldFormsAndKeepsHostsThatArePrefixesOfOthers) {
  WriteAdminValue(L"LastHost1", L"mail.example.org||6000||u||");
  WriteAdminValue(L"LastHost2", L"mail||6000||u||");
  WriteAdminValue(L"LastHost3", L"10.0.0.7:6010");
  WriteAdminValue(L"LastHost4", L"MAIL||6000||x||");
  WriteAdminValue(L"HostType", L"1");
  CLoginDlg d;
  d.Create();
  ASSERT_EQ(d.ComboGetCount(kCtlLoginHost), 3) << "an exact duplicate (ignoring case) is dropped";
  EXPECT_EQ(d.ComboGetText(kCtlLoginHost, 1), L"mail");
  EXPECT_EQ(d.m_history[2].host, L"10.0.0.7");
  EXPECT_EQ(d.m_history[2].port, 6010u);
  EXPECT_EQ(d.m_history[2].user, L"");
  // Index 2 is the third entry. Its port 6010 is not the 6000 shown for a local login, so the port
  // field is open for editing and control 3 is clear.
  d.SelectComboItem(kCtlLoginHost, 2);
  EXPECT_EQ(d.GetDlgItemText(kCtlLoginPort), L"6010");
  EXPECT_TRUE(d.IsItemEnabled(kCtlLoginPort));
  EXPECT_FALSE(d.IsDlgButtonChecked(3));
}

// With no HostType stored, the dialog opens in local mode and takes its user and password from
// LastUser and LastPwd. The second half checks the password encoding by itself: empty stays empty,
// and a non-ASCII character survives the round trip.
TEST_F(ShellLogin, LocalLoginWithoutSavedPasswordLeavesItEmpty) {
  WriteAdminValue(L"LastUser", L"admin");
  WriteAdminValue(L"LastPwd", EncodeStoredPassword(L"admin", L"old"));
  CLoginDlg d;
  d.Create();
  EXPECT_TRUE(d.IsDlgButtonChecked(kCtlLoginLocalHost));
  EXPECT_FALSE(d.IsItemEnabled(kCtlLoginHost));
  EXPECT_EQ(d.GetDlgItemText(kCtlLoginPort), L"6000");
  EXPECT_EQ(d.GetDlgItemText(kCtlLoginPassword), L"old");
  EXPECT_TRUE(d.IsDlgButtonChecked(kCtlLoginSavePassword));
  EXPECT_EQ(EncodeStoredPassword(L"admin", L""), L"");
  EXPECT_EQ(DecodeStoredPassword(L"admin", EncodeStoredPassword(L"admin", L"s\u00e9cret")),
            L"s\u00e9cret");
  EXPECT_NE(DecodeStoredPassword(L"other", EncodeStoredPassword(L"admin", L"secret")), L"secret")
      << "the user name is the key";
}

// The box starts checked when nothing is stored. Each click writes its value straight away,
// without waiting for OK.
TEST_F(ShellLogin, ShowAtStartupIsWrittenAtOnce) {
  CLoginDlg d;
  d.Create();
  EXPECT_TRUE(d.IsDlgButtonChecked(kCtlLoginShowAtStartup));
  d.ClickItem(kCtlLoginShowAtStartup);
  EXPECT_EQ(ReadAdminValue(L"ShowDilaog"), L"0");
  d.ClickItem(kCtlLoginShowAtStartup);
  EXPECT_EQ(ReadAdminValue(L"ShowDilaog"), L"1");
}

// Follows one connection from the Connect command to the logout. The child frame takes over the
// login's socket, so closing the frame must send command 101 over the connection that carried
// command 100.
TEST_F(ShellLogin, ConnectOpensAFrameThatLogsOutOnItsOwnSocketWhenClosed) {
  CMainFrame& frame = *mainFrame;
  server.SetReply("100",
                  "<protocol><result>success</result><session>S-9</session><usertype>0"
                  "</usertype><newversion>7.5</newversion><primarydomain>example.org"
                  "</primarydomain></protocol>");
  EXPECT_FALSE(frame.QueryCommandState(kCmdDisconnect).Enabled())
      << "Disconnect is gray without a frame";
  ui.OnModal<CLoginDlg>([&](CLoginDlg& dlg) {
    Fill(dlg);
    dlg.ClickItem(IDOK);
  });
  frame.SendCommand(kCmdConnect);
  CChildFrame* child = frame.ActiveFrame();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetWindowText(), L"admin@127.0.0.1:" + std::to_wstring(port));
  EXPECT_EQ(child->GetMenuId(), 247);
  EXPECT_EQ(frame.GetMenuItemText(kCmdNewVersion), L"Version 7.5");
  EXPECT_EQ(child->m_data.session, L"S-9");
  ASSERT_EQ(frame.ServerList().size(), 1u);
  // A search with rfind from position 0 can match only at the start, so this tests the prefix up
  // to the dollar sign.
  EXPECT_EQ(frame.ServerList()[0].rfind(L"127.0.0.1$", 0), 0u);
  EXPECT_TRUE(frame.QueryCommandState(kCmdDisconnect).Enabled());
  frame.SendCommand(kCmdDisconnect);
  EXPECT_EQ(frame.ActiveFrame(), nullptr);
  EXPECT_TRUE(frame.ServerList().empty());
  // The logout may arrive after the frame is gone, hence the wait. The three requests are the
  // login, the primary domain read that follows it and the logout.
  ASSERT_TRUE(server.WaitForRequests(3, std::chrono::seconds(5)));
  auto logout = Requests("101");
  ASSERT_EQ(logout.size(), 1u);
  EXPECT_TRUE(logout[0].elements.empty());
  EXPECT_EQ(logout[0].connection, Requests("100")[0].connection);
}

}  // namespace
