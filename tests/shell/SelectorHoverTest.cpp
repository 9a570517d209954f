// The selector bar's buttons: tooltips with the frame title, the hover edge and its timer.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "admin/shell/DocSelector.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiTest.h"

namespace {

// Checks how the selector bar's buttons react to the mouse: tooltips, the raised hover edge, the
// timer that removes it and mouse tracking during a press. The fixture builds a bar with two frame
// buttons, of which the one added last is active. Tests send mouse messages and fire timers by
// hand, so nothing depends on real time. What is drawn is judged from single pixels of a saved
// image.
class ShellSelectorHover : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mdi.LoadFrame(0));
    ASSERT_TRUE(host.CreatePopup(800, 26, nullptr));
    ASSERT_TRUE(bar.CreateIn(&host, 800));
    bar.SetMDIFrame(&mdi);
    for (const wchar_t* title : {L"admin@a.example:9000", L"admin@b.example:9000"}) {
      frames.push_back(std::make_unique<CMDIChildWnd>());
      ASSERT_TRUE(frames.back()->Create(&mdi, 0, title));
      ASSERT_EQ(bar.AddFrameButton(frames.back().get(), kIconFrame), 1);
    }
  }
  // The colour at a point of what the button shows.
  QRgb PixelOf(CSwitcherButton& b, int x, int y) {
    // The process id keeps test processes running side by side from overwriting each other's
    // picture.
    auto png = std::filesystem::temp_directory_path() /
               ("velmora-selector-" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(b.SaveImage(png.wstring()));
    QImage img(QString::fromStdString(png.string()));
    std::filesystem::remove(png);
    // An unreadable image gives 0, which is fully transparent and so equals none of the opaque
    // colours compared with it.
    return img.isNull() ? 0 : img.pixel(x, y);
  }
  // A COLORREF keeps red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  static QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

  UiTestScope ui;
  CMDIFrameWnd mdi;
  CWnd host;
  CDocSelector bar;
  // Declared last and so destroyed first, before the bar and the main frame.
  std::vector<std::unique_ptr<CMDIChildWnd>> frames;
};

TEST_F(ShellSelectorHover, ButtonsShowTheirFrameTitleAsTooltip) {
  EXPECT_EQ(bar.Button(0).GetToolTip(), L"admin@a.example:9000");
  EXPECT_EQ(bar.Button(1).GetToolTip(), L"admin@b.example:9000");
}

// The edge appears with the first mouse move, which also starts a 100 ms timer. Each tick tests
// whether the cursor is still over the button, and the tick that finds it gone removes the edge
// and stops the timer.
TEST_F(ShellSelectorHover, HoverEdgeFollowsTheCursorOnAnInactiveButton) {
  CSwitcherButton& b = bar.Button(0);
  ASSERT_EQ(b.State(), 0);
  const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE)), light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
  // If both system colours were equal, the pixel checks below could not tell an edge from a plain
  // face.
  ASSERT_NE(face, light);
  EXPECT_EQ(PixelOf(b, 3, 0), face) << "no edge before the mouse comes";
  UiTestScope::SendMouseMove(b);
  unsigned ms = 0;
  EXPECT_TRUE(ui.HasTimer(&b, CSwitcherButton::kHoverTimer, &ms));
  EXPECT_EQ(ms, 100u);
  EXPECT_TRUE(b.IsHoverShown());
  EXPECT_EQ(PixelOf(b, 3, 0), light) << "raised edge right of the separator";
  EXPECT_TRUE(ui.FireTimer(&b, CSwitcherButton::kHoverTimer));
  EXPECT_TRUE(b.IsHoverShown()) << "still over it";
  // the cursor leaves without another move reaching the button: the timer notices
  ui.MoveCursorAway();
  EXPECT_TRUE(ui.FireTimer(&b, CSwitcherButton::kHoverTimer));
  EXPECT_FALSE(b.IsHoverShown());
  EXPECT_FALSE(ui.HasTimer(&b, CSwitcherButton::kHoverTimer)) << "the timer stops with the edge";
  EXPECT_EQ(PixelOf(b, 3, 0), face);
}

// Only a button in state 0 shows the edge. State 2 is the active button and state 1 a pressed one.
TEST_F(ShellSelectorHover, NoHoverEdgeOnTheActiveOrAPressedButton) {
  CSwitcherButton& active = bar.Button(1);
  ASSERT_EQ(active.State(), 2);
  UiTestScope::SendMouseMove(active);
  EXPECT_FALSE(active.IsHoverShown());
  EXPECT_FALSE(ui.HasTimer(&active, CSwitcherButton::kHoverTimer));

  CSwitcherButton& b = bar.Button(0);
  UiTestScope::SendMouseMove(b);
  ASSERT_TRUE(b.IsHoverShown());
  // a press ends the hover edge at the next test; the button then shows pressed
  UiTestScope::SendMousePress(b, 5, 5);
  EXPECT_EQ(b.State(), 1);
  UiTestScope::SendMouseMove(b);
  EXPECT_FALSE(b.IsHoverShown());
  // once inactive again, hovering works again
  b.MarkInactive();
  UiTestScope::SendMouseMove(b);
  EXPECT_TRUE(b.IsHoverShown());
}

// A pressed button has the mouse captured and so gets moves from outside its area too. A point
// exactly on the right and bottom border still counts as inside, unlike in the usual Windows
// rectangle test, while 10 pixels to the right or 3 above is outside.
TEST_F(ShellSelectorHover, CapturedButtonTracksWhetherTheMouseIsInside) {
  CSwitcherButton& b = bar.Button(0);
  UiTestScope::SendMousePress(b, 5, 5);
  CRect r = b.GetClientRect();
  struct Case {
    int x, y;
    bool inside;
  };
  for (const Case& c : {Case{5, 5, true}, Case{r.right + 10, 5, false},
                        Case{r.right, r.bottom, true}, Case{5, -3, false}}) {
    UiTestScope::SendMouseMoveTo(b, c.x, c.y);
    EXPECT_EQ(b.IsMouseInside(), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(ShellSelectorHover, DropButtonHoversOnItsOwnTimer) {
  bar.LayoutButtons(50);  // too narrow for any button: the drop button shows
  ASSERT_TRUE(bar.IsDropButtonShown());
  CMenuButton& drop = bar.DropButton();
  UiTestScope::SendMouseMove(drop);
  unsigned ms = 0;
  EXPECT_TRUE(ui.HasTimer(&drop, CMenuButton::kHoverTimer, &ms));
  // Half the interval of the frame buttons, which use 100 ms.
  EXPECT_EQ(ms, 50u);
  EXPECT_TRUE(drop.IsHoverShown());
  ui.MoveCursorAway();
  EXPECT_TRUE(ui.FireTimer(&drop, CMenuButton::kHoverTimer));
  EXPECT_FALSE(drop.IsHoverShown());
  EXPECT_FALSE(ui.HasTimer(&drop, CMenuButton::kHoverTimer));
}

// A picture of the bar under <build>/render/shell: the first button hovered, the second
// active, the third plain.
TEST_F(ShellSelectorHover, RendersHoveredActiveAndPlainButtons) {
  frames.push_back(std::make_unique<CMDIChildWnd>());
  ASSERT_TRUE(frames.back()->Create(&mdi, 0, L"admin@c.example:9000"));
  ASSERT_EQ(bar.AddFrameButton(frames.back().get(), kIconFrame), 1);
  // Adding the third button made that one active, so the second is activated by hand and the third
  // set back to plain.
  bar.ActivateButton(&bar.Button(1));
  bar.Button(2).MarkInactive();
  UiTestScope::SendMouseMove(bar.Button(0));
  ASSERT_TRUE(bar.Button(0).IsHoverShown());
  const char* bin = std::getenv("VELMORA_BINARY_DIR");
  auto out = std::filesystem::path(bin ? bin : ".") / "render" / "shell";
  std::filesystem::create_directories(out);
  // Only the saving is checked; the picture is there to be looked at.
  EXPECT_TRUE(host.SaveImage((out / "selector-hover.png").wstring()));
}

}  // namespace
