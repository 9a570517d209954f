// Tooltips, balloon tips, edits that switch masking, and the cursor seen by hover effects.
#include <gtest/gtest.h>

#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

// Drives one small dialog through its public calls and checks what can be read back: tips,
// masking, focus, selection and key filters. The fixture registers the template and creates the
// dialog anew for each test, while a UiTestScope stands in for the desktop, recording balloons and
// holding the cursor position. Handlers count or list their calls, so the tests empty those
// records before the step they measure. The last test goes beneath the dialog to its Qt widgets,
// because a wrongly deleted child would not show in the text alone.
enum { kTipForm = 9301 };

// Edits 30 and 31 start unmasked, 32 starts masked, and 33 is the multi-line edit that ignores
// masking. No control has id 999: the tests use it for lookups that must find nothing.
void RegisterTipTemplates() {
  RegisterStrings({{9310, L"The hostname must match the slave's own."}, {9311, L"Copied."}});
  RegisterDialogs({{kTipForm,
                    L"Tips",
                    {{IDC_STATIC, Ctl::Text, L"Host:"},
                     {30, Ctl::Edit},
                     {IDC_STATIC, Ctl::Text, L"Secret:"},
                     {31, Ctl::Edit},
                     {IDC_STATIC, Ctl::Text, L"Password:"},
                     {32, Ctl::Password},
                     {33, Ctl::MultiEdit},
                     {IDOK, Ctl::DefButton, L"OK"}}}});
}

class UiTips : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTipTemplates();
    // The constructor of dlg has already run with only the id, so the template has to be
    // registered before this call. If it fails, the test body is skipped.
    ASSERT_TRUE(dlg.Create());
  }
  // Declared before dlg, so it is constructed first and destroyed last: the dialog lives wholly
  // within the scope.
  UiTestScope ui;
  CDialog dlg{kTipForm};
};

TEST_F(UiTips, ToolTipsByStringIdOrText) {
  dlg.SetItemToolTip(30, 9310);
  EXPECT_EQ(dlg.GetItemToolTip(30), L"The hostname must match the slave's own.");
  // a tip is plain text, also where it looks like markup
  dlg.SetItemToolTip(31, L"plain <b>text</b> & more");
  EXPECT_EQ(dlg.GetItemToolTip(31), L"plain <b>text</b> & more");
  EXPECT_EQ(dlg.GetItemToolTip(32), L"") << "a control without a tip";
  // Setting an empty text removes the tip; it then reads like a control that never had one.
  dlg.SetItemToolTip(30, L"");
  EXPECT_EQ(dlg.GetItemToolTip(30), L"");
  EXPECT_EQ(dlg.GetItemToolTip(999), L"") << "no such control";
  dlg.SetToolTip(L"the whole window");
  EXPECT_EQ(dlg.GetToolTip(), L"the whole window");
}

TEST_F(UiTips, BalloonTipsAreRecordedNotShown) {
  // A tip given by string id is recorded with both the id and its resolved text; one given as text
  // is recorded with id 0.
  dlg.ShowItemBalloonTip(31, L"", 9311);
  dlg.ShowItemBalloonTip(30, L"Note", L"typed text");
  ASSERT_EQ(ui.balloons.size(), 2u);
  EXPECT_EQ(ui.balloons[0].wnd, &dlg);
  EXPECT_EQ(ui.balloons[0].controlId, 31);
  EXPECT_EQ(ui.balloons[0].stringId, 9311);
  EXPECT_EQ(ui.balloons[0].text, L"Copied.");
  EXPECT_EQ(ui.balloons[1].title, L"Note");
  EXPECT_EQ(ui.balloons[1].stringId, 0);
  EXPECT_EQ(ui.balloons[1].text, L"typed text");
}

TEST_F(UiTips, MaskingSwitchesBothWaysAndKeepsTheText) {
  EXPECT_FALSE(dlg.IsItemPasswordMode(31));
  EXPECT_TRUE(dlg.IsItemPasswordMode(32)) << "a password control starts masked";
  int changes = 0;
  dlg.OnChange(31, [&] { ++changes; });
  dlg.TypeItemText(31, L"s3cret");
  // Drops the calls made by typing, so that only the masking switch is counted below.
  changes = 0;
  dlg.SetItemPasswordMode(31, true);
  EXPECT_TRUE(dlg.IsItemPasswordMode(31));
  EXPECT_EQ(dlg.GetDlgItemText(31), L"s3cret");
  EXPECT_EQ(changes, 0) << "masking is no edit";
  dlg.SetItemPasswordMode(32, false);
  EXPECT_FALSE(dlg.IsItemPasswordMode(32));
  dlg.SetItemPasswordMode(31, false);
  EXPECT_EQ(dlg.GetDlgItemText(31), L"s3cret");
  // controls that are no single-line edit ignore it
  dlg.SetItemPasswordMode(33, true);
  EXPECT_FALSE(dlg.IsItemPasswordMode(33));
  EXPECT_FALSE(dlg.IsItemPasswordMode(999));
}

// The focus moving between edits reaches their handlers, and so does the test's own move of it;
// a read-only edit keeps its text from typing but not from the program.
TEST_F(UiTips, FocusChangesAndReadOnlyEdits) {
  std::vector<std::pair<int, bool>> seen;
  dlg.OnFocusChange(30, [&](bool in) { seen.push_back({30, in}); });
  dlg.OnFocusChange(31, [&](bool in) { seen.push_back({31, in}); });
  // Qt delivers focus to widgets of a shown, active window, so the dialog is shown first and the
  // loop is run after each move.
  dlg.ShowWindow(true);
  dlg.SetItemFocus(30);
  PumpMessages();
  dlg.SetItemFocus(31);
  PumpMessages();
  // No {31, false} follows, since nothing has taken the focus from 31 yet.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{30, true}, {30, false}, {31, true}}));
  seen.clear();
  // Handlers are reached within this call: the list is checked without running the loop.
  dlg.MoveItemFocus(30, false);
  dlg.MoveItemFocus(33, true);  // no handler
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{30, false}}));
  dlg.EnableItem(31, false);  // which may move the real focus away from it
  seen.clear();
  dlg.MoveItemFocus(31, true);
  EXPECT_TRUE(seen.empty()) << "a disabled edit takes no focus";
  dlg.SetItemReadOnly(30, true);
  EXPECT_TRUE(dlg.IsItemReadOnly(30));
  dlg.TypeItemChar(30, L'x');
  EXPECT_EQ(dlg.GetDlgItemText(30), L"");
  dlg.SetDlgItemText(30, L"set");
  EXPECT_EQ(dlg.GetDlgItemText(30), L"set");
  dlg.SetItemReadOnly(30, false);
  EXPECT_FALSE(dlg.IsItemReadOnly(30));
  EXPECT_FALSE(dlg.IsItemReadOnly(999));
}

TEST_F(UiTips, SelectingEditText) {
  dlg.SetDlgItemText(31, L"v=DKIM1; p=abc");
  dlg.SetDlgItemText(33, L"line one\nline two");
  struct Case {
    int id, start, end;
    std::wstring selected;
  };
  // The end is exclusive and -1 means the end of the text: in "v=DKIM1; p=abc", 2..7 covers
  // indexes 2 to 6, "DKIM1". Positions out of range are clamped, so -4..2 gives "v=" and 5..500
  // runs to the last character. A line break counts as one character.
  for (const Case& c : {Case{31, 0, -1, L"v=DKIM1; p=abc"}, Case{31, 2, 7, L"DKIM1"},
                        Case{31, 5, 500, L"M1; p=abc"}, Case{31, -4, 2, L"v="},
                        Case{33, 0, -1, L"line one\nline two"}, Case{33, 5, 12, L"one\nlin"},
                        Case{30, 0, -1, L""}}) {
    dlg.SelectItemText(c.id, c.start, c.end);
    EXPECT_EQ(dlg.GetItemSelectedText(c.id), c.selected) << c.id << " " << c.start << ".." << c.end;
  }
  EXPECT_EQ(dlg.GetItemSelectedText(999), L"");
}

TEST_F(UiTips, CursorOverFollowsTheScopesCursor) {
  CWnd host;
  ASSERT_TRUE(host.CreatePopup(300, 40, nullptr));
  CWnd child;
  ASSERT_TRUE(child.CreateChildAt(&host, 100, 10, 50, 20));
  EXPECT_FALSE(child.IsCursorOver()) << "no cursor yet";
  // Called without the ui object, yet it sets the cursor that IsCursorOver reads.
  UiTestScope::SendMouseMove(child);
  EXPECT_TRUE(child.IsCursorOver());
  struct Case {
    int x, y;
    bool over;
  };
  // Coordinates are relative to the 50x20 child, whose right and bottom borders are exclusive:
  // 49,19 is the last point inside, while x 50 or y 20 is outside.
  for (const Case& c : {Case{0, 0, true}, Case{49, 19, true}, Case{50, 5, false},
                        Case{-1, 5, false}, Case{5, 20, false}}) {
    ui.MoveCursorTo(child, c.x, c.y);
    EXPECT_EQ(child.IsCursorOver(), c.over) << c.x << "," << c.y;
  }
  // The last case left the cursor outside; it must be inside again, or the hidden check would pass
  // for the wrong reason.
  ui.MoveCursorTo(child, 5, 5);
  child.ShowWindow(false);
  EXPECT_FALSE(child.IsCursorOver()) << "a hidden window is under no cursor";
  // Shown again so that hiding cannot explain the next false.
  child.ShowWindow(true);
  ui.MoveCursorAway();
  EXPECT_FALSE(child.IsCursorOver());
}

}  // namespace

namespace {
size_t ChildCount(QObject* o) { return o ? o->children().size() : 0; }
}  // namespace

// A filter put on again replaces only the earlier filter: the control's own parts and the
// window's controls are still there once the loop has run, and only the newest filter acts.
TEST_F(UiTips, ReplacingFiltersKeepsTheControlsWhole) {
  QWidget* edit = dlg.GetImpl()->Item(30);
  ASSERT_TRUE(edit);
  // Both counts are taken before any filter is set, as the baseline for the +1 checks.
  const size_t editParts = ChildCount(edit);
  const size_t windowParts = ChildCount(dlg.GetImpl()->widget);
  dlg.SetItemCharFilter(30, [](wchar_t c) { return c == L'a'; });
  // Returning true refuses the character, so this filter blocks b and lets a through, which the
  // first one would have blocked.
  dlg.SetItemCharFilter(30, [](wchar_t c) { return c == L'b'; });
  unsigned earlier = 0, newest = 0;
  // Counts every call and swallows nothing, so a single call would show in the final check.
  dlg.SetKeySwallow([&](unsigned) { return ++earlier, false; });
  dlg.SetKeySwallow([&](unsigned vk) { return vk == 0x0D && ++newest; });
  // Qt carries out deleteLater only in the event loop; before this, a replaced filter could still
  // be counted or a doomed control still be found.
  PumpMessages();
  ASSERT_EQ(dlg.GetImpl()->Item(30), edit) << "the edit was deleted";
  for (int id : {31, 32, 33, int(IDOK)}) EXPECT_TRUE(dlg.GetImpl()->Item(id)) << id;
  EXPECT_EQ(ChildCount(edit), editParts + 1) << "one filter beside the edit's own parts";
  EXPECT_EQ(ChildCount(dlg.GetImpl()->widget), windowParts + 1);
  dlg.TypeItemChar(30, L'a');
  dlg.TypeItemChar(30, L'b');
  dlg.TypeItemChar(30, L'c');
  EXPECT_EQ(dlg.GetDlgItemText(30), L"ac") << "the newest filter alone refuses";
  dlg.ShowWindow(true);
  dlg.SetItemFocus(31);
  // Return is sent to 31, which has no character filter, so only the window's key filter is tested
  // here.
  UiTestScope::SendKeys(dlg, L"Return", 31);
  EXPECT_GT(newest, 0u);
  EXPECT_EQ(earlier, 0u) << "the replaced filter still runs";
}
