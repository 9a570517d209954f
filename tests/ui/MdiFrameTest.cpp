// Child windows of a main frame that grows and shrinks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/UiImpl.h"
#include "platform/ui/UiTest.h"

namespace {

std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

struct MdiFrame : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(frame.LoadFrame(128));
    frame.SetWindowSize(1280, 800);
    frame.ShowWindow(true);
    Deliver();
  }
  void TearDown() override {
    for (CMDIChildWnd* c : children) delete c;
  }
  // What the program's loop does between two of the user's actions.
  static void Deliver() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // A child whose contents would like more room than a small screen has, as a connection
  // window with its navigation pane and a view does.
  CMDIChildWnd* Open(const wchar_t* title) {
    auto* c = new CMDIChildWnd;
    EXPECT_TRUE(c->Create(&frame, 129, title));
    auto* contents = new QWidget;
    contents->setMinimumSize(640, 420);
    c->GetImpl()->widget->layout()->addWidget(contents);
    children.push_back(c);
    Deliver();
    return c;
  }
  QMdiArea* Area() {
    return qobject_cast<QMdiArea*>(
        qobject_cast<QMainWindow*>(frame.GetImpl()->widget.data())->centralWidget());
  }
  CRect Room() {
    const QRect r = Area()->viewport()->rect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  static bool Inside(const CRect& r, const CRect& room) {
    return r.left >= room.left && r.top >= room.top && r.right <= room.right &&
           r.bottom <= room.bottom;
  }
  void Shrink() {
    frame.SetWindowSize(900, 600);
    Deliver();
    const CRect outer = frame.GetClientRect();
    ASSERT_EQ(outer.Width(), 900) << "the frame takes the size it is given";
    ASSERT_EQ(outer.Height(), 600);
  }

  UiTestScope ui;
  CMDIFrameWnd frame;
  std::vector<CMDIChildWnd*> children;
};

// Tiled children are tiled again in the smaller area: side by side, each inside it.
TEST_F(MdiFrame, TiledChildrenTileAgainWhenTheFrameShrinks) {
  CMDIChildWnd* one = Open(L"one");
  CMDIChildWnd* two = Open(L"two");
  ASSERT_TRUE(frame.SendCommand(kCmdWindowTile));
  Deliver();
  const CRect wide = Room();
  EXPECT_EQ(one->GetFrameRect().Width() + two->GetFrameRect().Width(), wide.Width());
  Shrink();
  const CRect room = Room();
  ASSERT_LT(room.Width(), wide.Width());
  for (CMDIChildWnd* c : {one, two}) {
    EXPECT_TRUE(Inside(c->GetFrameRect(), room)) << Text(c->GetFrameRect()) << " in " << Text(room);
    EXPECT_EQ(c->GetFrameRect().Height(), room.Height());
  }
  EXPECT_EQ(one->GetFrameRect().Width() + two->GetFrameRect().Width(), room.Width())
      << "the two share the width";
  EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible()) << "nothing to scroll to";
  EXPECT_FALSE(Area()->verticalScrollBar()->isVisible());

  // back to the large frame: tiled to its area again
  frame.SetWindowSize(1280, 800);
  Deliver();
  EXPECT_EQ(one->GetFrameRect().Width() + two->GetFrameRect().Width(), Room().Width());
}

// Once a tiled child is moved the arrangement is the user's: a resize leaves it be.
TEST_F(MdiFrame, AMovedChildEndsTheTiling) {
  CMDIChildWnd* one = Open(L"one");
  CMDIChildWnd* two = Open(L"two");
  ASSERT_TRUE(frame.SendCommand(kCmdWindowTile));
  Deliver();
  static_cast<QWidget*>(one->GetImpl()->widget->parentWidget())->move(30, 20);
  Deliver();
  const CRect moved = one->GetFrameRect(), other = two->GetFrameRect();
  frame.SetWindowSize(1100, 700);
  Deliver();
  EXPECT_EQ(Text(one->GetFrameRect()), Text(moved));
  EXPECT_EQ(Text(two->GetFrameRect()), Text(other));
}

// A normal child larger than the smaller area keeps its size, and the area scrolls to every
// part of it.
TEST_F(MdiFrame, ANormalChildLargerThanTheAreaCanBeScrolledTo) {
  CMDIChildWnd* one = Open(L"one");
  const CRect before = one->GetFrameRect();
  Shrink();
  const CRect room = Room();
  EXPECT_EQ(one->GetFrameRect().Width(), before.Width()) << "the child keeps its size";
  EXPECT_EQ(one->GetFrameRect().Height(), before.Height());
  ASSERT_GT(one->GetFrameRect().right, room.right) << "the test needs a child cut at the right";
  ASSERT_GT(one->GetFrameRect().bottom, room.bottom);
  QScrollBar* h = Area()->horizontalScrollBar();
  QScrollBar* v = Area()->verticalScrollBar();
  ASSERT_TRUE(h->isVisible());
  ASSERT_TRUE(v->isVisible());
  h->setValue(h->maximum());
  v->setValue(v->maximum());
  Deliver();
  const CRect end = Room();
  EXPECT_EQ(one->GetFrameRect().right, end.right) << "scrolled to its right edge";
  EXPECT_EQ(one->GetFrameRect().bottom, end.bottom) << "and to its bottom";
  h->setValue(h->minimum());
  v->setValue(v->minimum());
  Deliver();
  EXPECT_EQ(one->GetFrameRect().left, before.left) << "and back to its title bar";
  EXPECT_EQ(one->GetFrameRect().top, before.top);
}

// A maximised child fills the area at every size, with nothing to scroll.
TEST_F(MdiFrame, AMaximisedChildFollowsTheFrame) {
  Open(L"other");
  CMDIChildWnd* one = Open(L"one");
  one->MaximizeChild();
  Deliver();
  Shrink();
  EXPECT_TRUE(one->IsChildMaximized());
  EXPECT_EQ(Text(one->GetFrameRect()), Text(Room()));
  EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(Area()->verticalScrollBar()->isVisible());
}

}  // namespace
