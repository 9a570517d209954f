// Dialogs, sheets, wizards and message boxes as a window manager shows them: on a display of
// the test's own with openbox, what its title bar offers (what openbox allows) and where the
// framed window lies on the screen.
#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>

#include <QMessageBox>

#include <functional>
#include <optional>

#include "platform/ui/Frame.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/UiImpl.h"
#include "tests/ui/XSession.h"

namespace {

enum {
  kFixed = 9601,
  kStretching = 9602,
  kTall = 9603,
  kPageSmall = 9604,
  kPageTall = 9605,
  kPageGrowing = 9606
};

std::vector<CtlDef> Rows(int count) {
  std::vector<CtlDef> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({IDC_STATIC, Ctl::Text, L"Field " + std::to_wstring(i + 1) + L":"});
    rows.push_back({100 + i, Ctl::Edit});
  }
  return rows;
}

void Register() {
  std::vector<CtlDef> tall = Rows(40);
  tall.push_back({IDOK, Ctl::DefButton, L"OK", kRight});
  tall.push_back({IDCANCEL, Ctl::Button, L"Cancel", kSameRow});
  RegisterDialogs({
      {kFixed,
       L"Fixed",
       {{IDC_STATIC, Ctl::Text, L"Name:"},
        {1, Ctl::Edit},
        {IDOK, Ctl::DefButton, L"OK", kRight},
        {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}},
      {kStretching,
       L"Stretching",
       {{1, Ctl::ReportList, L"", kStretch},
        {IDOK, Ctl::DefButton, L"OK", kRight},
        {IDCANCEL, Ctl::Button, L"Cancel", kSameRow}}},
      {kTall, L"Tall", tall},
      {kPageSmall, L"Small", {{IDC_STATIC, Ctl::Text, L"Name:"}, {1, Ctl::Edit}}},
      {kPageTall, L"Tall page", Rows(36)},
      {kPageGrowing, L"Growing", {{7, Ctl::Text, L"Name:"}, {1, Ctl::Edit}}},
  });
}

// The display and window manager of the whole program, made before the toolkit starts.
xtest::XSession* g_session = nullptr;
std::string g_sessionError;

class WindowManagerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_session = new xtest::XSession;
    if (!g_session->Start(1366, 768, &g_sessionError)) return;
    setenv("DISPLAY", g_session->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    EnsureUiApp();
  }
  void TearDown() override {
    delete g_session;  // the toolkit's connection dies with the display; the program ends next
    g_session = nullptr;
  }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

xcb_connection_t* X11() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// What a window showed once the window manager had framed it and it had stood a moment.
struct Seen {
  std::string title;
  QRect frame, area;
  xtest::Allowed allowed;
  bool fixedSize = false;
};

// Runs open() (which shows a modal window and returns when it closes) and looks at the modal
// window it shows (after then(), when given, has changed it), then closes it with Cancel.
Seen OpenAndLook(const std::function<void()>& open, const std::function<void()>& then = {}) {
  Seen seen;
  QElapsedTimer clock;
  clock.start();
  qint64 framedAt = -1;
  bool changed = !then;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!m) {
      if (clock.elapsed() > 10000) poll.stop();
      return;
    }
    const xtest::Allowed allowed = xtest::AllowedActions(X11(), xcb_window_t(m->winId()));
    const bool framed = m->frameGeometry() != m->geometry();
    if (framedAt < 0 && allowed.known && framed) framedAt = clock.elapsed();
    // placed again once framed: looked at a moment later
    if ((framedAt < 0 || clock.elapsed() - framedAt < 400) && clock.elapsed() < 10000) return;
    if (!changed) {
      changed = true;
      then();
      framedAt = clock.elapsed();
      return;
    }
    seen.title = m->windowTitle().toStdString();
    seen.frame = m->frameGeometry();
    seen.area = m->screen()->availableGeometry();
    seen.allowed = allowed;
    seen.fixedSize = m->minimumSize() == m->maximumSize();
    poll.stop();
    m->reject();
  });
  poll.start();
  open();
  return seen;
}

struct WindowManager : ::testing::Test {
  void SetUp() override {
    ASSERT_NE(g_session, nullptr);
    ASSERT_TRUE(g_sessionError.empty()) << g_sessionError;
    Register();
  }
};

std::string Where(const Seen& s) {
  return s.title + ": frame " + std::to_string(s.frame.x()) + "," + std::to_string(s.frame.y()) +
         " " + std::to_string(s.frame.width()) + "x" + std::to_string(s.frame.height()) +
         " in the work area " + std::to_string(s.area.width()) + "x" +
         std::to_string(s.area.height());
}

// A dialog offers Close only: none can be minimized away from its blocked owner (openbox gives
// maximize only together with minimize), and one whose template stretches can still be
// resized by its frame. Each lies with its frame inside the work area.
TEST_F(WindowManager, TitleBarsOfferCloseOnlyAndTheStretchingDialogResizes) {
  struct Case {
    const char* what;
    bool resizes;
    std::function<void()> open;
  };
  CPropertyPage a(kPageSmall), b(kPageSmall), w1(kPageSmall), w2(kPageSmall);
  CPropertySheet sheet(L"Sheet"), wizard(L"Wizard");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  wizard.AddPage(&w1);
  wizard.AddPage(&w2);
  wizard.SetWizardMode();
  const Case cases[] = {
      {"a dialog of fixed size", false, [] { CDialog(kFixed).DoModal(); }},
      {"a dialog whose list takes the spare room", true, [] { CDialog(kStretching).DoModal(); }},
      {"a property sheet", false, [&] { sheet.DoModal(); }},
      {"a wizard", false, [&] { wizard.DoModal(); }},
      {"a message box", false,
       [] { AfxMessageBox(L"Domain field can't be empty.", MB_ICONWARNING); }},
      {"a file dialog", true,
       [] { AskSaveFileName(L"Save As", L"Text files (*.txt)|*.txt||", L"members.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen s = OpenAndLook(c.open);
    ASSERT_TRUE(s.allowed.known) << "the window manager framed no window";
    EXPECT_TRUE(s.allowed.close);
    EXPECT_FALSE(s.allowed.minimize) << Where(s) << " offers minimize";
    EXPECT_FALSE(s.allowed.maximize) << Where(s) << " offers maximize";
    if (c.resizes) {
      EXPECT_TRUE(s.allowed.resize) << Where(s) << " cannot be resized";
    }
    EXPECT_EQ(s.fixedSize, !c.resizes) << Where(s);
    EXPECT_TRUE(s.area.contains(s.frame)) << Where(s);
  }
}

// A page that shows more lines than its template holds once it is made.
struct GrowingPage : CPropertyPage {
  GrowingPage(int id, int lines) : CPropertyPage(id), lines(lines) {}
  int lines;
  bool OnInitDialog() override {
    std::wstring text = L"Name:";
    for (int i = 0; i < lines; ++i) text += L"\nA line the page adds when it is shown";
    if (lines) SetDlgItemText(7, text);
    return true;
  }
};

// Windows taller than the screen and owners near its edge: the frame stays inside the work
// area, centred over the owner as far as the area allows.
TEST_F(WindowManager, FramedWindowsLieInsideTheWorkArea) {
  CPropertyPage small(kPageSmall), tall(kPageTall);
  CPropertySheet sheet(L"Tall sheet");
  sheet.AddPage(&small);
  sheet.AddPage(&tall);
  // an owner at the screen's lower right: a dialog centred over it would run past both edges
  CDialog owner(kFixed);
  ASSERT_TRUE(owner.Create());
  QWidget* ow = owner.GetImpl()->widget;
  ow->setGeometry(1150, 600, 200, 120);
  ow->show();
  QElapsedTimer wait;
  wait.start();
  while (ow->frameGeometry() == ow->geometry() && wait.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // a sheet over that owner whose second page, once shown, needs more room than its template
  GrowingPage first(kPageGrowing, 0), growing(kPageGrowing, 24);
  CPropertySheet grows(L"Growing sheet", &owner);
  grows.AddPage(&first);
  grows.AddPage(&growing);
  const struct {
    const char* what;
    std::function<void()> open, then;
  } cases[] = {
      {"a dialog taller than the screen", [] { CDialog(kTall).DoModal(); }},
      {"a sheet with a page taller than the screen", [&] { sheet.DoModal(); }},
      {"a dialog owned by a window at the screen's corner",
       [&] { CDialog(kStretching, &owner).DoModal(); }},
      {"a sheet that grows for the page shown", [&] { grows.DoModal(); },
       [&] { grows.SetActivePage(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen s = OpenAndLook(c.open, c.then);
    ASSERT_FALSE(s.title.empty()) << "no window opened";
    EXPECT_TRUE(s.area.contains(s.frame)) << Where(s);
    EXPECT_LE(s.frame.height(), s.area.height()) << Where(s);
  }
  owner.DestroyWindow();
}

// A request's progress window that comes and goes, then the box that reports the outcome, over
// the main window; the box opens on a display and window manager that lag (from just before it
// is shown until it is looked at): each box becomes the active window, and its widget knows the
// frame the window manager gave it (else it is never placed again once framed, and its frame
// geometry is its bare geometry).
TEST_F(WindowManager, BoxesOnABusyDisplayBecomeActiveWithTheirFrame) {
  CWinApp app;
  CMDIFrameWnd frame;
  ASSERT_TRUE(frame.LoadFrame(128));
  app.SetMainWnd(&frame);
  frame.SetWindowSize(1280, 700);
  frame.ShowWindow(true);
  QWidget* main = frame.GetImpl()->widget;
  auto waitActive = [](QWidget* w) {
    QElapsedTimer wait;
    wait.start();
    while (QApplication::activeWindow() != w && wait.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QApplication::activeWindow() == w;
  };
  ASSERT_TRUE(waitActive(main));
  constexpr int kBoxes = 60;
  const int lives[] = {0, 20, 100};  // how long each progress window stays up (ms)
  std::vector<std::string> faults;
  for (int i = 0; i < kBoxes; ++i) {
    {
      CDialog progress(kFixed);
      QTimer::singleShot(lives[i % 3], [&] { progress.EndDialog(IDOK); });
      progress.DoModal();
    }
    std::optional<xtest::XSession::Stutter> busy;
    busy.emplace(*g_session, 20000, 3000);
    // the box looked at as the end-to-end run does: framed and active within 4.5 s
    std::string seen;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      const bool framed = box->frameGeometry() != box->geometry();
      const bool active = QApplication::activeWindow() == box;
      if (!(box->isVisible() && framed && active) && clock.elapsed() < 4500) return;
      busy.reset();
      if (!framed || !active)
        seen = std::string(active ? "active" : "not active") + ", its widget's frame " +
               std::to_string(box->geometry().top() - box->frameGeometry().top()) +
               " px high, its window's " +
               std::to_string(box->windowHandle()->frameMargins().top());
      poll.stop();
      box->done(QMessageBox::Ok);
    });
    poll.start();
    AfxMessageBox(L"The broadcast message create successfully!", MB_ICONINFORMATION);
    busy.reset();
    if (!seen.empty()) faults.push_back("box " + std::to_string(i + 1) + ": " + seen);
    waitActive(main);
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << kBoxes << " boxes not framed and active:" << all;
  app.SetMainWnd(nullptr);
}

}  // namespace
