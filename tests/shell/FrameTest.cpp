// The main frame's commands, the version check, and the enrolment QR code.
#include <cstdio>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "admin/connection/Connection.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "tests/shell/ShellFixture.h"

namespace {

// The list stops after h21, and reaching 21 entries is what adds the dots: 25 and exactly 21
// servers give the same text, 20 give none. Without servers the version stands alone, with no
// separator.
TEST(ShellVersion, ClientDescriptionListsAtMost21Servers) {
  std::vector<std::wstring> servers;
  for (int i = 1; i <= 25; ++i) servers.push_back(L"h" + std::to_wstring(i) + L"$d");
  std::wstring d25 = BuildClientDescription(L"7.4", servers);
  EXPECT_TRUE(d25.ends_with(L";h20$d;h21$d;...")) << d25;
  EXPECT_EQ(d25.find(L"h22$"), std::wstring::npos);
  servers.resize(21);
  std::wstring d21 = BuildClientDescription(L"7.4", servers);
  EXPECT_EQ(d21, d25) << "21 entries still end with ;...";
  servers.resize(20);
  EXPECT_EQ(BuildClientDescription(L"7.4", servers).find(L"..."), std::wstring::npos);
  EXPECT_EQ(BuildClientDescription(L"7.4", {}), L"7.4");
}

TEST(ShellVersion, VersionsCompareByNumericComponents) {
  struct Case {
    const char *a, *b;
    int want;
  };
  for (const Case& c :
       {Case{"7.40915", "7.40915", 0}, Case{"7.4", "7.40915", -1}, Case{"7.10", "7.9", 1},
        Case{"8", "7.40915", 1}, Case{"7.40915.1", "7.40915", 1}, Case{"7.040915", "7.40915", 0}})
    EXPECT_EQ(CompareVersions(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// The language argument picks the description tag: english reads desc_english, here cut from 3000
// characters to 1024. A tag that is never closed counts as missing, so a truncated reply reports
// no latest version.
TEST(ShellVersion, ReplyParsing) {
  VersionReply r = ParseVersionReply("<lastversion>7.5</lastversion>", L"english");
  EXPECT_TRUE(r.hasLatest);
  EXPECT_EQ(r.shown, "7.5") << "no showversion: the latest version is shown";
  std::string desc(3000, 'x');
  r = ParseVersionReply(
      "<x><lastversion>8.0</lastversion><showversion>8.0 Beta</showversion>"
      "<desc_english>" +
          desc + "</desc_english></x>",
      L"english");
  EXPECT_EQ(r.shown, "8.0 Beta");
  EXPECT_EQ(r.description.size(), 1024u);
  EXPECT_FALSE(ParseVersionReply("<lastversion>", L"english").hasLatest);
  EXPECT_FALSE(ParseVersionReply("", L"english").hasLatest);
}

// The scheme is matched without regard to case and must be followed by something, so a bare https:
// is refused. Three entries in ui.opened mean that the refused links were not passed on.
TEST(ShellLinks, ServerLinksOpenOnlyForWebAndMail) {
  UiTestScope ui;
  for (const wchar_t* ok : {L"https://a.example/p", L"HTTP://a.example", L"mailto:x@a.example"})
    EXPECT_TRUE(OpenServerLink(ok)) << ok;
  for (const wchar_t* bad :
       {L"file:///etc/passwd", L"javascript:alert(1)", L"/bin/sh", L"https:", L""})
    EXPECT_FALSE(OpenServerLink(bad)) << bad;
  EXPECT_EQ(ui.opened.size(), 3u);
}

// Runs a loaded main frame with HTTP requests answered by a hook. A test sets the reply with
// Answer(), sends a command, then checks the boxes and opened addresses recorded in ui and the
// request kept here.
class ShellFrame : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(frame.LoadFrame(kFrameResource));
  }
  // The hook holds a pointer to this fixture, so it has to go first; a later request would
  // otherwise write into destroyed members.
  void TearDown() override {
    SetHttpGetHook(nullptr);
    ShellFixture::TearDown();
  }
  // The body is captured by value because the hook runs after this call has returned. The hook
  // reports success even for an empty body, so Answer("") is a request that worked but brought
  // nothing back.
  void Answer(std::string body) {
    SetHttpGetHook([this, body](const std::string& host, unsigned port, const std::string& path,
                                const std::string& agent, std::string& out) {
      requested = host + ":" + std::to_string(port) + path;
      userAgent = agent;
      out = body;
      return true;
    });
  }
  CMainFrame frame;
  std::string requested, userAgent;
};

// Four outcomes on one frame: no newer version gives a notice, a newer one asks, an empty reply
// opens the download page, and _blank opens nothing. ui.opened is not cleared between them, so its
// entries add up.
TEST_F(ShellFrame, VersionCheckOutcomes) {
  Answer("<r><lastversion>7.40915</lastversion></r>");
  frame.AddServerEntry(L"mail.example.org$example.org");
  frame.SendCommand(kCmdCheckVersion);
  EXPECT_EQ(requested, "update.velmora.example:443/cgi/checklastversion.php");
  EXPECT_EQ(userAgent, "Mozilla/5.0 (7.4.1(Build 0915) x64;mail.example.org$example.org)");
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrLatestVersion);
  EXPECT_TRUE(ui.opened.empty());

  ui.ClearBoxes();
  Answer("<r><lastversion>7.50000</lastversion><desc_english>Faster.</desc_english></r>");
  // Queued first, because the question is asked and answered inside SendCommand.
  ui.AnswerNext(IDNO);
  frame.SendCommand(kCmdCheckVersion);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].text.find(L"Version: 7.50000"), std::wstring::npos);
  EXPECT_NE(ui.Boxes()[0].text.find(L"Faster."), std::wstring::npos);
  EXPECT_EQ(ui.Boxes()[0].buttons(), unsigned(MB_YESNO));
  EXPECT_TRUE(ui.opened.empty()) << "No ends the command";

  ui.ClearBoxes();
  Answer("");  // unreachable service: straight to the download page
  frame.SendCommand(kCmdCheckVersion);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(ui.opened, std::vector<std::wstring>{MakerSetting(L"DownloadUrl")});

  // Written after the frame was loaded and still obeyed, so the setting is looked up when the
  // command runs. The one entry in ui.opened comes from the step before.
  WriteConfig("[english]\nlastversionurl=_blank\n");
  frame.SendCommand(kCmdCheckVersion);
  EXPECT_EQ(ui.opened.size(), 1u) << "_blank switches the link off";
}

// Three support commands open only two addresses: the default, nothing for _Blank, whose capital
// letter makes no difference, then the configured one. The help file adds the third entry, and
// ui.opened keeps the order of the commands.
TEST_F(ShellFrame, SupportHelpAndLanguage) {
  frame.SendCommand(kCmdSupport);
  WriteConfig("[english]\nsupporturl=_Blank\n");
  frame.SendCommand(kCmdSupport);
  WriteConfig("[english]\nsupporturl=https://help.acme.example/\n");
  frame.SendCommand(kCmdSupport);
  std::filesystem::create_directories(dir_ / "help");
  std::ofstream(dir_ / "help" / "help.pdf") << "%PDF-1.4\n";
  frame.SendCommand(kCmdHelpContents);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(ui.opened,
            (std::vector<std::wstring>{MakerSetting(L"SupportUrl"), L"https://help.acme.example/",
                                       ProgramFolder + L"help/help.pdf"}));
  EXPECT_FALSE(frame.QueryCommandState(kCmdLanguage).Checked());
  WriteAdminValue(L"Language", L"English");
  EXPECT_TRUE(frame.QueryCommandState(kCmdLanguage).Checked());
  EXPECT_FALSE(frame.QueryCommandState(kCmdDisconnect).Enabled());
}

// ui.opened tells two failures apart. A missing help file is noticed before anything is opened and
// adds no entry; with openSucceeds off, each attempt is made, recorded and then reported, which
// gives the three entries at the end.
TEST_F(ShellFrame, WhatCannotBeOpenedIsSaid) {
  const std::wstring help = ProgramFolder + L"help/help.pdf";
  frame.SendCommand(kCmdHelpContents);
  ASSERT_EQ(ui.Boxes().size(), 1u) << "no help file";
  EXPECT_EQ(ui.Boxes()[0].text, L"The help file could not be opened:\n" + help);
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONERROR));
  EXPECT_TRUE(ui.opened.empty()) << "a missing file is not handed to the shell";

  std::filesystem::create_directories(dir_ / "help");
  std::ofstream(dir_ / "help" / "help.pdf") << "%PDF-1.4\n";
  ui.openSucceeds = false;  // no program for the file or the link
  struct Case {
    int command;
    std::wstring text;
  };
  WriteConfig("[english]\nsupporturl=https://help.acme.example/\n");
  Answer("");  // no version reply: the download page is opened directly
  for (const Case& c :
       {Case{kCmdHelpContents, L"The help file could not be opened:\n" + help},
        Case{kCmdSupport, L"No program could open this address:\nhttps://help.acme.example/"},
        Case{kCmdCheckVersion,
             L"No program could open this address:\n" + MakerSetting(L"DownloadUrl")}}) {
    ui.ClearBoxes();
    frame.SendCommand(c.command);
    ASSERT_EQ(ui.Boxes().size(), 1u) << c.command;
    EXPECT_EQ(ui.Boxes()[0].text, c.text) << c.command;
    EXPECT_EQ(ui.Boxes()[0].caption, OemBranding.systemName) << c.command;
  }
  EXPECT_EQ(ui.opened.size(), 3u);

  ui.openSucceeds = true;
  ui.ClearBoxes();
  frame.SendCommand(kCmdSupport);
  EXPECT_TRUE(ui.Boxes().empty()) << "opened: nothing to say";
}

TEST_F(ShellFrame, BusyAnimationPlaysAroundARequest) {
  frame.ShowBusyAnimation(true);
  EXPECT_TRUE(frame.Animation().IsPlaying());
  frame.ShowBusyAnimation(false);
  EXPECT_FALSE(frame.Animation().IsPlaying());
  ActiveConnection c;
  // Busy state set on the connection host reaches the frame's animation and raises the wait cursor
  // depth to 1; the matching false has to bring it back to 0.
  GetConnectionHost()->SetBusy(true);
  EXPECT_TRUE(frame.Animation().IsPlaying());
  EXPECT_EQ(ui.waitCursorDepth, 1);
  GetConnectionHost()->SetBusy(false);
  EXPECT_EQ(ui.waitCursorDepth, 0);
  EXPECT_FALSE(GetConnectionHost()->GetActiveConnection(c)) << "no connection window yet";
}

TEST_F(ShellFrame, MenusAndToolTipsFollowTheResources) {
  EXPECT_EQ(frame.GetMenuId(), 128);
  EXPECT_EQ(frame.ToolTipOf(kCmdConnect), L"Connect Server");
  EXPECT_EQ(frame.GetPopupItemsOf(kCmdConnect),
            (std::vector<int>{kCmdConnect, kCmdDisconnect, kCmdExit}));
  EXPECT_EQ(frame.GetMenuItemText(kCmdCheckVersion), L"Check the latest &Version\tF10");
}

TEST_F(ShellFrame, StatusBarReturnsToReadyWhenAPromptIsCleared) {
  EXPECT_EQ(frame.GetStatusText(), L"Ready");
  // The window is picked out among the top-level widgets by its Ready message, so this has to
  // happen before a prompt replaces that text.
  QMainWindow* w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(t); m && m->statusBar()->currentMessage() == "Ready")
      w = m;
  ASSERT_NE(w, nullptr);
  // what Qt sends as the pointer enters and then leaves a menu item with a prompt
  QStatusTipEvent enter(QStringLiteral("Connect to a server")), leave(QString{});
  // sendEvent delivers before it returns, so the text can be checked at once. The second event
  // carries an empty tip, which QMainWindow by itself would show as a blank bar.
  QApplication::sendEvent(w, &enter);
  EXPECT_EQ(frame.GetStatusText(), L"Connect to a server");
  QApplication::sendEvent(w, &leave);
  EXPECT_EQ(frame.GetStatusText(), L"Ready");
}

// Names are percent-encoded from their UTF-8 bytes: U+00E9 is C3 A9 and becomes %C3%A9, and a
// space becomes %20, not a plus sign.
TEST(ShellSecondFactor, LinksEncodeNamesAndSecretsAreBase32) {
  struct Case {
    const wchar_t* user;
    const wchar_t* encoded;
  };
  for (const Case& c : {Case{L"admin", L"admin"}, Case{L"a b@c.d", L"a%20b%40c.d"},
                        Case{L"x?y&z#%:", L"x%3Fy%26z%23%25%3A"}, Case{L"\u00e9", L"%C3%A9"}})
    EXPECT_EQ(BuildEnrolmentLink(c.user, L"S"),
              std::wstring(L"otpauth://totp/") + c.encoded + L"?secret=S&issuer=VelmoraAdmin");
  CBlockSocket socket;
  CLoginAuth2Dlg a(L"s", L"u", socket, true);
  a.MakeSecret();
  std::wstring s = a.Secret();
  // Base32 holds 5 bits a character, so 32 characters carry 160 bits, or 20 bytes.
  ASSERT_EQ(s.size(), 32u);
  EXPECT_EQ(s.find_first_not_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::wstring::npos);
  a.MakeSecret();
  EXPECT_EQ(a.Secret(), s) << "a secret once made stays";
  CLoginAuth2Dlg b(L"s", L"u", socket, true);
  b.MakeSecret();
  EXPECT_NE(b.Secret(), s);
}

TEST(ShellSecondFactor, MatrixHasAFourModuleLightBorder) {
  // 29 modules: a version 3 symbol
  auto m = MakeQrMatrix(L"otpauth://totp/admin?secret=ABCDEFGH&issuer=Velm");
  ASSERT_FALSE(m.empty());
  // Four light modules on each side add 8: a 29-module symbol gives a 37 by 37 matrix, n is 29,
  // and the symbol's top row runs from m[4][4] to m[4][32].
  size_t n = m.size() - 8;
  ASSERT_EQ(m[0].size(), m.size());
  for (size_t k = 0; k < m.size(); ++k)
    for (size_t ring = 0; ring < 4; ++ring) {
      EXPECT_FALSE(m[ring][k] || m[k][ring] || m[m.size() - 1 - ring][k] ||
                   m[k][m.size() - 1 - ring]);
    }
  EXPECT_TRUE(m[4][4]) << "the finder pattern's corner";
  EXPECT_TRUE(m[4][4 + n - 1]);
  EXPECT_TRUE(MakeQrMatrix(std::wstring(3000, L'x')).empty()) << "too long for a symbol";
}

using ShellQr = ShellFixture;

// Checks the whole path from link to image with an outside decoder, so zbarimg has to be
// installed. The name's space and @ stay %20 and %40 in the decoded text.
TEST_F(ShellQr, TheQrDialogDecodesToExactlyTheEnrolmentLink) {
  std::wstring link =
      BuildEnrolmentLink(L"john smith@example.com", L"JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP");
  CLoginQRCodeDlg dlg(link);
  ASSERT_TRUE(dlg.Create());
  std::wstring png = (dir_ / "qr.png").wstring();
  ASSERT_TRUE(dlg.SaveImage(png));
  std::string cmd = "zbarimg --quiet --raw '" + (dir_ / "qr.png").string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  // popen succeeds as long as a shell starts; a missing zbarimg shows only in the exit status that
  // pclose returns.
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << "zbarimg found no symbol";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  EXPECT_EQ(std::wstring(out.begin(), out.end()), link);
}

}  // namespace
