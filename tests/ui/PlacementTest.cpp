// Where a dialog opens and what it tells the window manager, without one: the placement over
// an owner inside a screen's work area with the frame counted, and the title bar's buttons.
#include <gtest/gtest.h>

#include "platform/ui/UiImpl.h"

namespace {

// A work area of 1366x768 less a panel of 32 px at the top; openbox's frame of a dialog.
const QRect kArea(0, 32, 1366, 736);
const QMargins kFrame(1, 20, 1, 1);

TEST(Placement, ADialogIsCentredOverItsOwnerAndItsFrameKeptInsideTheWorkArea) {
  const struct {
    const char* what;
    QSize client;
    QRect owner;
    QRect expected;  // the client rect
  } cases[] = {
      {"centred over the owner", {400, 300}, {100, 100, 800, 600}, {300, 259, 400, 300}},
      {"no owner: centred in the area", {400, 300}, {}, {483, 259, 400, 300}},
      {"an owner at the lower right: moved in, frame and all",
       {400, 300},
       {1200, 650, 200, 120},
       {965, 467, 400, 300}},
      {"the domain sheet: as tall as the area allows, its frame inside",
       {651, 715},
       {0, 32, 1366, 736},
       {357, 52, 651, 715}},
      {"taller than the area: its title bar stays inside",
       {400, 900},
       {0, 0, 1366, 768},
       {483, 52, 400, 900}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect place = PlaceInArea(c.client, kFrame, c.owner, kArea);
    EXPECT_EQ(place, c.expected);
    const QRect outer = place.marginsAdded(kFrame);
    EXPECT_TRUE(c.client.height() + 21 > kArea.height() || kArea.contains(outer));
  }
  EXPECT_EQ(RoomInArea(kArea, kFrame), QSize(1364, 715));
}

TEST(Placement, OnlyADialogThatResizesAsksForAMaximizeButtonAndNoneForMinimize) {
  for (bool resizable : {false, true}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed size");
    const Qt::WindowFlags f = DialogWindowFlags(resizable);
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);  // only the hints given, not the platform's
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), resizable);
  }
}

}  // namespace
