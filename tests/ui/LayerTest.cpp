// Dialogs from templates, handlers by id, the test seams.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QLineEdit>

#include "platform/ui/Frame.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

enum { kForm = 9001, kChild = 9002, kSortedForm = 9003 };

void RegisterTestTemplates() {
  RegisterStrings({{9100, L"Disk is full."}, {9101, L"Save the changes?"}});
  RegisterDialogs({
      {kForm,
       L"Test form",
       {{IDC_STATIC, Ctl::Group, L"Where"},
        {10, Ctl::Radio, L"Here"},
        {11, Ctl::Radio, L"There", kSameRow},
        {IDC_STATIC, Ctl::Text, L"Name:"},
        {12, Ctl::Edit},
        {IDC_STATIC, Ctl::Text, L"Kind:"},
        {13, Ctl::Combo},
        {IDC_STATIC, Ctl::EndGroup},
        {14, Ctl::Check, L"Remember"},
        {15, Ctl::Number, L"42"},
        {16, Ctl::Button, L"Open child"},
        {IDOK, Ctl::DefButton, L"OK"},
        {IDCANCEL, Ctl::Button, L"Cancel"}}},
      {kChild, L"Child", {{20, Ctl::Edit}, {IDOK, Ctl::Button, L"OK"}}},
      {kSortedForm, L"Sorted", {{30, Ctl::DropList, L"", kSorted}, {31, Ctl::DropList}}},
  });
}

class TestForm : public CDialog {
 public:
  TestForm() : CDialog(kForm) {
    OnCommand(10, [this] { log += L"here;"; });
    OnCommand(11, [this] { log += L"there;"; });
    OnCommand(14, [this] { log += IsDlgButtonChecked(14) ? L"on;" : L"off;"; });
    OnSelChange(13, [this] { log += L"sel" + std::to_wstring(ComboGetCurSel(13)) + L";"; });
    OnChange(12, [this] { log += L"edit;"; });
    OnCommand(16, [this] {
      CDialog child(kChild, this);
      childResult = child.DoModal();
      childText = child.GetDlgItemText(20);
    });
  }
  std::wstring log, childText;
  int childResult = 0, okCount = 0;
  bool allowOk = true;

 protected:
  bool OnInitDialog() override {
    ComboAddString(13, L"Mailbox");
    ComboAddString(13, L"mail list");
    ComboAddString(13, L"Group");
    CheckRadioButton(10, 11, 10);
    return true;
  }
  void OnOK() override {
    ++okCount;
    if (allowOk) EndDialog(IDOK);
  }
};

struct UiLayer : ::testing::Test {
  void SetUp() override { RegisterTestTemplates(); }
  UiTestScope ui;
};

TEST_F(UiLayer, ControlsAreBuiltFromTheTemplateAndReachedById) {
  TestForm f;
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.GetWindowText(), L"Test form");
  for (int id : {10, 11, 12, 13, 14, 15, 16, int(IDOK), int(IDCANCEL)})
    EXPECT_TRUE(f.HasItem(id)) << id;
  EXPECT_FALSE(f.HasItem(IDC_STATIC));
  EXPECT_EQ(f.GetDlgItemInt(15), 42u);
  f.SetDlgItemText(15, L"abc");  // a digits-only field keeps only what it accepts
  bool ok = true;
  f.GetDlgItemInt(15, &ok);
  EXPECT_FALSE(ok && f.GetDlgItemText(15) == L"abc");
  EXPECT_TRUE(f.IsDlgButtonChecked(10));
  EXPECT_FALSE(f.IsDlgButtonChecked(11));
}

TEST_F(UiLayer, UserActionsRunTheHandlersBoundToTheirIds) {
  TestForm f;
  f.Create();
  f.ClickItem(11);
  EXPECT_TRUE(f.IsDlgButtonChecked(11));
  EXPECT_FALSE(f.IsDlgButtonChecked(10)) << "radios of one run exclude each other";
  f.ClickItem(14);
  f.ClickItem(14);
  f.SelectComboItem(13, 2);
  f.TypeItemText(12, L"x");
  EXPECT_EQ(f.log, L"there;on;off;sel2;edit;");
  f.EnableItem(14, false);
  f.ClickItem(14);  // a disabled control does nothing
  EXPECT_EQ(f.log, L"there;on;off;sel2;edit;");
  EXPECT_FALSE(f.IsItemEnabled(14));
  f.ShowItem(16, false);
  EXPECT_FALSE(f.IsItemVisible(16));
}

TEST_F(UiLayer, ComboFindStringMatchesPrefixWithoutCase) {
  TestForm f;
  f.Create();
  EXPECT_EQ(f.ComboFindString(13, L"MAIL"), 0);
  EXPECT_EQ(f.ComboFindString(13, L"mail l"), 1);
  EXPECT_EQ(f.ComboFindString(13, L"grou"), 2);
  EXPECT_EQ(f.ComboFindString(13, L"x"), -1);
  EXPECT_EQ(f.ComboGetText(13, 1), L"mail list");
  EXPECT_EQ(f.ComboGetText(13, 9), L"");
}

// A combo marked sorted keeps what the program adds in order, ignoring case, and says where
// each entry went; another keeps the order of adding.
TEST_F(UiLayer, SortedCombosSortWhatTheProgramAdds) {
  CDialog f(kSortedForm);
  f.Create();
  std::vector<int> at;
  for (const wchar_t* t : {L"b.org", L"example.com", L"A.net", L"c.org", L"B.org"}) {
    at.push_back(f.ComboAddString(30, t));
    f.ComboAddString(31, t);
  }
  EXPECT_EQ(at, (std::vector<int>{0, 1, 0, 2, 2}));
  std::vector<std::wstring> sorted, added;
  for (int i = 0; i < f.ComboGetCount(30); ++i) sorted.push_back(f.ComboGetText(30, i));
  for (int i = 0; i < f.ComboGetCount(31); ++i) added.push_back(f.ComboGetText(31, i));
  EXPECT_EQ(sorted, (std::vector<std::wstring>{L"A.net", L"b.org", L"B.org", L"c.org",
                                               L"example.com"}));
  EXPECT_EQ(added, (std::vector<std::wstring>{L"b.org", L"example.com", L"A.net", L"c.org",
                                              L"B.org"}));
}

TEST_F(UiLayer, ModalRunsAreHandedToQueuedHandlersInOrderAndNest) {
  TestForm f;
  ui.OnModal<TestForm>([](TestForm& d) {
    d.allowOk = false;
    d.ClickItem(IDOK);  // stays open: OnOK refused
    EXPECT_FALSE(d.IsEnded());
    d.ClickItem(16);  // a nested modal run takes the next handler
    d.allowOk = true;
    d.ClickItem(IDOK);
  });
  ui.OnModal([](CDialog& child) {
    child.SetDlgItemText(20, L"typed");
    child.ClickItem(IDOK);
  });
  EXPECT_EQ(f.DoModal(), IDOK);
  EXPECT_EQ(f.okCount, 2);
  EXPECT_EQ(f.childResult, IDOK);
  EXPECT_EQ(f.childText, L"typed");
  ASSERT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(ui.Modals()[0].templateId, kForm);
  EXPECT_EQ(ui.Modals()[1].templateId, kChild);
  EXPECT_TRUE(ui.Modals()[0].handled && ui.Modals()[1].handled);
}

TEST_F(UiLayer, ADialogWithoutHandlerOrLeftOpenEndsWithCancel) {
  TestForm f;
  EXPECT_EQ(f.DoModal(), IDCANCEL);
  EXPECT_FALSE(ui.Modals().back().handled);
  ui.OnModal([](CDialog&) {});
  EXPECT_EQ(f.DoModal(), IDCANCEL);
  ui.OnModal<TestForm>([](TestForm& d) { d.ClickItem(IDCANCEL); });
  EXPECT_EQ(f.DoModal(), IDCANCEL);
  ui.OnModal([](CDialog& d) { d.ClickItem(IDOK); });
  EXPECT_EQ(f.DoModal(), IDOK) << "the widgets are built afresh for each run";
}

// A test cannot pass while the dialog it prepared for never came or was another one.
TEST_F(UiLayer, UnusedAndMismatchedModalHandlersAreUnmetExpectations) {
  struct Other : CDialog {
    Other() : CDialog(kChild) {}
  };
  TestForm f;
  ui.OnModal<Other>([](Other& d) { d.ClickItem(IDOK); });
  EXPECT_EQ(f.DoModal(), IDCANCEL);
  ui.OnModal<TestForm>([](TestForm& d) { d.ClickItem(IDCANCEL); });
  ui.OnModal([](CDialog&) {});
  const std::vector<std::string> unmet = ui.TakeUnmetExpectations();
  ASSERT_EQ(unmet.size(), 3u);
  EXPECT_NE(unmet[0].find("Other met"), std::string::npos) << unmet[0];
  EXPECT_NE(unmet[0].find("TestForm"), std::string::npos) << unmet[0];
  EXPECT_NE(unmet[1].find("TestForm was never used"), std::string::npos) << unmet[1];
  EXPECT_NE(unmet[2].find("a dialog was never used"), std::string::npos) << unmet[2];
  EXPECT_TRUE(ui.TakeUnmetExpectations().empty());
}

TEST_F(UiLayer, MessageBoxesAreCaptionedRecordedAndAnswered) {
  SetAppCaption(L"Acme Mail");
  ui.AnswerNext(IDNO);
  EXPECT_EQ(AfxMessageBox(9101, MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(ErrorBox(9100), IDOK);
  EXPECT_EQ(AfxMessageBox(L"plain", MB_YESNOCANCEL | MB_ICONWARNING), IDYES) << "first button";
  EXPECT_EQ(MessageBoxW(L"own", L"Own caption", MB_OKCANCEL), IDOK);
  const auto& b = ui.Boxes();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].caption, L"Acme Mail");
  EXPECT_EQ(b[0].text, L"Save the changes?");
  EXPECT_EQ(b[0].stringId, 9101);
  EXPECT_EQ(b[0].icon(), unsigned(MB_ICONQUESTION));
  EXPECT_EQ(b[0].buttons(), unsigned(MB_YESNO));
  EXPECT_EQ(b[1].icon(), unsigned(MB_ICONERROR));
  EXPECT_EQ(b[1].text, L"Disk is full.");
  EXPECT_EQ(b[2].stringId, 0);
  EXPECT_EQ(b[3].caption, L"Own caption");
}

struct TimedWnd : CWnd {
  std::vector<int> fired;
  void OnTimer(int id) override {
    fired.push_back(id);
    if (id == 2) KillTimer(2);  // a one-shot timer
  }
};

TEST_F(UiLayer, TimersAreKeptForTheTestToFire) {
  TimedWnd w;
  w.SetTimer(1, 15000);
  w.SetTimer(2, 100);
  unsigned ms = 0;
  EXPECT_TRUE(ui.HasTimer(&w, 1, &ms));
  EXPECT_EQ(ms, 15000u);
  EXPECT_TRUE(ui.FireTimer(&w, 2));
  EXPECT_FALSE(ui.FireTimer(&w, 2)) << "killed in its own handler";
  EXPECT_TRUE(ui.FireTimer(&w, 1));
  EXPECT_TRUE(ui.FireTimer(&w, 1));
  EXPECT_EQ(w.fired, (std::vector<int>{2, 1, 1}));
  w.KillTimer(1);
  EXPECT_FALSE(ui.HasTimer(&w, 1));
}

TEST_F(UiLayer, ShellOpenClipboardFileDialogsAndWaitCursorGoThroughTheScope) {
  EXPECT_TRUE(ShellOpen(L"https://example.org/"));
  ui.openSucceeds = false;
  EXPECT_FALSE(ShellOpen(L"/tmp/help.pdf"));
  EXPECT_EQ(ui.opened, (std::vector<std::wstring>{L"https://example.org/", L"/tmp/help.pdf"}));
  SetClipboardText(L"copied");
  EXPECT_EQ(GetClipboardText(), L"copied");
  ui.fileAnswers.push_back(L"/tmp/users.csv");
  ui.fileAnswers.push_back(std::nullopt);
  EXPECT_EQ(AskOpenFileName(L"Import", L"CSV (*.csv)|*.csv"),
            std::optional<std::wstring>(L"/tmp/users.csv"));
  EXPECT_FALSE(AskSaveFileName(L"Export", L"CSV (*.csv)|*.csv").has_value());
  EXPECT_FALSE(AskOpenFileName(L"Import", L"").has_value()) << "no answer left: cancelled";
  {
    CWaitCursor a;
    CWaitCursor b;
    EXPECT_EQ(ui.waitCursorDepth, 2);
  }
  EXPECT_EQ(ui.waitCursorDepth, 0);
  EXPECT_EQ(ui.waitCursorShown, 2);
}

struct Painted : CWnd {
  void OnPaint(CDC& dc) override {
    dc.FillSolidRect(0, 0, dc.Width(), dc.Height(), RGB(255, 255, 255));
    dc.FillSolidRect(10, 10, 5, 5, RGB(0, 0, 0));
  }
};

TEST_F(UiLayer, WindowsRenderToPngFiles) {
  TestForm f;
  f.Create();
  auto dir = std::filesystem::temp_directory_path() / ("ui-png-" + std::to_string(getpid()));
  std::wstring path = (dir / "form.png").wstring();
  ASSERT_TRUE(f.SaveImage(path));
  std::ifstream in(dir / "form.png", std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  int w = 0, h = 0;
  ASSERT_TRUE(ImageFileSize(path, w, h));
  EXPECT_GT(w, 200);
  EXPECT_GT(h, 150);
  Painted p;
  ASSERT_TRUE(p.CreatePopup(40, 30, nullptr));
  ASSERT_TRUE(p.SaveImage((dir / "popup.png").wstring()));
  ASSERT_TRUE(ImageFileSize((dir / "popup.png").wstring(), w, h));
  EXPECT_EQ(w, 40) << "a frameless popup gets no title bar";
  EXPECT_EQ(h, 30);
  std::filesystem::remove_all(dir);
}

TEST_F(UiLayer, ApplicationFilterSeesKeysAndButtonsButNotMoves) {
  struct FilterApp : CWinApp {
    std::vector<unsigned> seen;
    bool consume = true;
    bool PreTranslateMessage(const MSG& m) override {
      seen.push_back(m.message);
      return consume && m.message != WM_MOUSEMOVE;
    }
  } app;
  TestForm f;
  f.Create();
  f.SetItemFocus(12);
  UiTestScope::SendKeyPress(f);
  UiTestScope::SendMouseMove(f);
  UiTestScope::SendMousePress(f, 5, 5);
  ASSERT_GE(app.seen.size(), 3u);
  EXPECT_EQ(app.seen[0], unsigned(WM_KEYDOWN));
  EXPECT_EQ(app.seen[1], unsigned(WM_MOUSEMOVE));
  EXPECT_EQ(app.seen[2], unsigned(WM_LBUTTONDOWN));
  EXPECT_EQ(f.GetDlgItemText(12), L"") << "a consumed key does not reach the field";
}

// Window filters get the keys as virtual-key codes, as the views compare them.
TEST_F(UiLayer, WindowFiltersSeeVirtualKeys) {
  TestForm f;
  f.Create();
  std::vector<unsigned> keys;
  f.SetMessageFilter([&](const MSG& m) {
    if (m.message == WM_KEYDOWN) keys.push_back(unsigned(m.wParam));
    return m.message == WM_KEYDOWN && m.wParam == 0x1B;
  });
  for (unsigned vk : {0x0Du, 0x1Bu, 0x74u, 0x2Eu}) f.PressItemKey(12, vk);
  EXPECT_EQ(keys, (std::vector<unsigned>{0x0D, 0x1B, 0x74, 0x2E}));
}

// Enter presses the focused button once, whatever filter its window has; typed in a field it
// presses the dialog's default button; a window's key hook is asked once per key press.
TEST_F(UiLayer, EnterPressesTheFocusedButtonOnceAndTheDefaultButtonFromAField) {
  TestForm f;
  ASSERT_TRUE(f.Create());
  f.allowOk = false;
  f.ShowWindow(true);
  UiTestScope::SendKeys(f, L"Return", 16);
  EXPECT_EQ(ui.Modals().size(), 1u) << "the focused button, once";
  EXPECT_EQ(f.okCount, 0) << "not the default button";
  UiTestScope::SendKeys(f, L"Return", 12);
  EXPECT_EQ(f.okCount, 1) << "from a field: the default button";
  EXPECT_EQ(ui.Modals().size(), 1u);

  int asked = 0;
  f.SetKeySwallow([&](unsigned vk) {
    asked += vk == 0x0D;
    return false;
  });
  UiTestScope::SendKeys(f, L"Enter", 12);
  EXPECT_EQ(asked, 1) << "one question for one key";
  EXPECT_EQ(f.okCount, 2);

  // a window filter that takes Enter leaves it to a focused button
  int filtered = 0;
  f.SetMessageFilter([&](const MSG& m) {
    if (m.message != WM_KEYDOWN || m.wParam != 0x0D) return false;
    ++filtered;
    return true;
  });
  UiTestScope::SendKeys(f, L"Return", 16);
  EXPECT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(filtered, 0);
  UiTestScope::SendKeys(f, L"Return", 12);
  EXPECT_EQ(filtered, 1);
  EXPECT_EQ(f.okCount, 2) << "the filter took it";
  f.EnableItem(16, false);
  UiTestScope::SendKeys(f, L"Return", 16);
  EXPECT_EQ(ui.Modals().size(), 2u) << "a disabled button is not pressed";
}

// The typing limit holds for typing and pasting; a text the program sets is kept whole, shown
// from its start, and can still be shortened.
TEST_F(UiLayer, TypingLimitStopsTypingAndPastingButNeverCutsASetText) {
  TestForm f;
  ASSERT_TRUE(f.Create());
  auto* e = qobject_cast<QLineEdit*>(f.GetImpl()->Item(12));
  ASSERT_NE(e, nullptr);
  f.SetItemLimitText(12, 5);
  EXPECT_EQ(f.GetItemLimitText(12), 5);
  const std::wstring path = L"/var/spool/velmora/archive/outgoing";
  f.SetDlgItemText(12, path);
  EXPECT_EQ(f.GetDlgItemText(12), path);
  EXPECT_EQ(e->cursorPosition(), 0) << "the start of the text in view";
  e->end(false);
  f.TypeItemChar(12, L'x');
  EXPECT_EQ(f.GetDlgItemText(12), path) << "nothing more is typed in";
  f.TypeItemChar(12, L'\b');
  EXPECT_EQ(f.GetDlgItemText(12), path.substr(0, path.size() - 1)) << "but it can be shortened";
  f.SetItemLimitText(12, 4);  // a new limit keeps the text too
  EXPECT_EQ(f.GetDlgItemText(12), path.substr(0, path.size() - 1));

  f.SetDlgItemText(12, L"");
  for (wchar_t c : std::wstring(L"abcdef")) f.TypeItemChar(12, c);
  EXPECT_EQ(f.GetDlgItemText(12), L"abcd");
  f.SetDlgItemText(12, L"ab");
  e->setCursorPosition(1);
  e->insert("WXYZ");  // a paste keeps what fits
  EXPECT_EQ(f.GetDlgItemText(12), L"aWXb");
  f.TypeItemText(12, L"123456");
  EXPECT_EQ(f.GetDlgItemText(12), L"1234") << "typed as a whole";
  // digits only still holds under a limit
  f.SetItemLimitText(15, 3);
  f.SetDlgItemText(15, L"");
  for (wchar_t c : std::wstring(L"1a23")) f.TypeItemChar(15, c);
  EXPECT_EQ(f.GetDlgItemText(15), L"123");
}

TEST(UiDates, DateOrderIsOneOfThree) {
  char c = SystemDateOrder();
  EXPECT_TRUE(c == '0' || c == '1' || c == '2');
}

}  // namespace
