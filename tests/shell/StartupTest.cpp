// Start-up order, the splash window and the second start of the program.
#include <cstdlib>

#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "admin/shell/Splash.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Runs the real application object inside the test process. A test that needs certain settings or
// files writes them before StartApp, because InitInstance acts on them.
class ShellStartup : public ShellFixture {
 protected:
  void StartApp() {
    app_ = std::make_unique<CMailAdminApp>();
    app_->programPath = (dir_ / "admin").wstring();
    ASSERT_TRUE(app_->InitInstance());
  }
  // The application has to exit and be destroyed while the hooks and the test folder still exist;
  // the base removes both.
  void TearDown() override {
    if (app_) app_->ExitInstance();
    app_.reset();
    ShellFixture::TearDown();
  }
  // Looks through the modal dialogs recorded so far, so it also finds a login that has already
  // closed.
  bool LoginOpened() const {
    for (const auto& m : ui.Modals())
      if (m.templateId == 137) return true;
    return false;
  }
  std::unique_ptr<CMailAdminApp> app_;
};

TEST_F(ShellStartup, HiddenFrameThenSplashThenLoginAfter1500ms) {
  StartApp();
  EXPECT_EQ(ReadRegString(kAdminKey, L"Version"), L"7.4.10915");
  ASSERT_NE(app_->Frame(), nullptr);
  EXPECT_TRUE(app_->Frame()->IsWindowVisible());
  EXPECT_EQ(app_->Frame()->GetWindowText(), L"Velmora Mail Server -- Administration Tool");
  EXPECT_TRUE(app_->Frame()->GetChildren().empty()) << "no child frame without a login";
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  unsigned ms = 0;
  ASSERT_TRUE(ui.HasTimer(splash, 101, &ms));
  EXPECT_EQ(ms, 1500u);
  EXPECT_FALSE(LoginOpened());
  // The timer is fired by hand, so the test need not wait the 1500 ms checked above.
  ui.FireTimer(splash, 101);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(LoginOpened()) << "no ShowDilaog value counts as 1";
}

TEST_F(ShellStartup, ShowDialogZeroKeepsTheLoginClosed) {
  WriteAdminValue(L"ShowDilaog", L"0");
  StartApp();
  ui.FireTimer(CSplashWnd::Current(), 101);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(LoginOpened());
}

TEST_F(ShellStartup, AKeyClosesTheSplashAndIsNotPassedOnButAMoveIsIgnored) {
  StartApp();
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  UiTestScope::SendMouseMove(*splash);
  EXPECT_EQ(CSplashWnd::Current(), splash);
  // The key goes to the frame and not to the splash, which shows that the splash watches input to
  // the whole program.
  UiTestScope::SendKeyPress(*app_->Frame());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(LoginOpened());
}

TEST_F(ShellStartup, AMissingSplashPictureShowsNoSplashAndNoLogin) {
  WriteConfig("[Config]\nsplashbmp=missing.bmp\n");
  StartApp();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(app_->Frame()->IsWindowVisible());
  EXPECT_FALSE(LoginOpened());
  app_->Frame()->SendCommand(kCmdConnect);  // Ctrl+N still opens it
  EXPECT_TRUE(LoginOpened());
}

TEST_F(ShellStartup, ABrokenSplashPictureDoesNotStopTheProgram) {
  // Unlike the missing file above, this one exists but cannot be decoded.
  std::ofstream(dir_ / "splash.png") << "not a picture";
  WriteConfig("[Config]\nsplashbmp=splash.png\n");
  StartApp();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  app_->Frame()->SendCommand(kCmdConnect);
  EXPECT_TRUE(LoginOpened());
}

TEST_F(ShellStartup, ASecondStartBringsTheRunningWindowBack) {
  StartApp();
  ui.FireTimer(CSplashWnd::Current(), 101);
  app_->Frame()->ShowMinimized();
  PumpMessages();
  // The child process inherits the lock and runtime folders set by the fixture, which is how it
  // finds this instance. If it hangs, `timeout` ends it with a status other than 0.
  std::string cmd = std::string("timeout 30 ") + ADMIN_PROGRAM + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << "the second program ends by itself";
  // The request to restore arrives through the message loop, so messages are pumped for up to 50 *
  // 20 ms, about a second.
  for (int i = 0; i < 50 && app_->Frame()->IsMinimized(); ++i) {
    PumpMessages();
    usleep(20000);
  }
  EXPECT_FALSE(app_->Frame()->IsMinimized());
}

}  // namespace
