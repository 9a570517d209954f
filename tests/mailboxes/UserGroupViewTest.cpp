// The Users and Groups view lists the nodes the navigation tree shows under it.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/AdminMain.h"
#include "admin/shell/CaptionBar.h"
#include "admin/shell/LeftView.h"

namespace {

// Users and Groups lists the nodes of every area under it
class UserGroupViewTest : public MailboxFixture {
 protected:
  // The base set-up comes last, so whatever it registers survives the clearing before it.
  void SetUp() override {
    // every area's nodes, as the program's tree has them; other areas' views stay placeholders
    RegisterAdminNodes();
    ClearNodeViewClasses();
    MailboxFixture::SetUp();
  }
};

// Takes the first column of each row in list order, so comparing the result checks order and count
// as well as captions.
std::vector<std::wstring> Items(CUserGroupView& v) {
  std::vector<std::wstring> out;
  for (int i = 0; i < v.List().GetItemCount(); ++i) out.push_back(v.List().GetItemText(i, 0));
  return out;
}

// List and tree are held against the same expected captions, so neither can drift from the other.
// The second case holds only the user and group rights, and the other three nodes must vanish from
// both.
TEST_F(UserGroupViewTest, ListsExactlyTheNodesTheTreeShows) {
  struct Case {
    const char* what;
    int adminType;
    std::vector<std::wstring> rights;
    std::vector<std::wstring> items;
  } cases[] = {
      {"super administrator",
       kSuperAdmin,
       {},
       {L"Users", L"Groups", L"User Aliases", L"Administrators", L"Public Contacts"}},
      {"role administrator without aliases",
       kRoleAdmin,
       {L"usr_user", L"usr_group"},
       {L"Users", L"Groups"}},
  };
  for (const Case& c : cases) {
    CChildFrame& f = OpenFrame(c.adminType, c.rights);
    f.GetLeftView().FillTree();
    auto* v = dynamic_cast<CUserGroupView*>(f.GetNodeView(kNodeUsersAndGroups));
    // The cast gives null when the node has another view class; the assertion ends the test before
    // the pointer is used.
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Refresh());
    EXPECT_EQ(Items(*v), c.items) << c.what;
    std::vector<std::wstring> tree;
    for (auto* n : f.GetLeftView().GetChildNodes(61216)) tree.push_back(n->caption);
    EXPECT_EQ(tree, c.items) << c.what;
  }
}

TEST_F(UserGroupViewTest, DoubleClickSelectsTheNode) {
  state->AddDomain({"example.com", 1});
  CChildFrame& f = OpenFrame();
  f.GetLeftView().FillTree();
  auto* v = dynamic_cast<CUserGroupView*>(f.GetNodeView(kNodeUsersAndGroups));
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->Refresh());
  v->OnItemDblClick(-1);  // empty space
  v->OnItemDblClick(0);
  EXPECT_EQ(f.CurrentNode(), kNodeUsers);
  // Exactly one request also shows that the click on row -1 opened nothing; only the click on row
  // 0 did.
  EXPECT_EQ(Count("10315"), 1u);  // the mailbox view was refreshed as the node was shown
}

}  // namespace

namespace {

// Inverting the same rectangle twice cancels out, as on a real screen. The list of trackers
// therefore holds the lines still visible, each one pixel larger on every side: 200..204 becomes
// 199..205.
TEST(UserSplitterTest, TrackerGrownByOnePixelAndRemovedByASecondInversion) {
  UiTestScope ui;
  CUserSplitter s;
  s.OnInvertTracker({200, 0, 204, 500});
  ASSERT_EQ(s.Trackers().size(), 1u);
  const CRect t = s.Trackers()[0];
  EXPECT_EQ(t.left, 199);
  EXPECT_EQ(t.top, -1);
  EXPECT_EQ(t.right, 205);
  EXPECT_EQ(t.bottom, 501);
  s.OnInvertTracker({210, 0, 214, 500});  // the drag moved on: old line removed first in use
  EXPECT_EQ(s.Trackers().size(), 2u);
  s.OnInvertTracker({200, 0, 204, 500});
  s.OnInvertTracker({210, 0, 214, 500});
  EXPECT_TRUE(s.Trackers().empty());
  // Without a device context there is nothing to paint on, so the call only marks the rectangle
  // for repainting, and unlike a tracker it is not grown.
  s.OnDrawSplitter(nullptr, CUserSplitter::splitBar, {1, 2, 3, 4});
  ASSERT_EQ(s.Invalidated().size(), 1u);
  EXPECT_EQ(s.Invalidated()[0].bottom, 4);
}

// The splitter's own drawing and tracking run from the real bar, not only when called.
struct RecordingSplitter : CUserSplitter {
  std::vector<std::pair<ESplitType, CRect>> drawn;
  std::vector<CRect> inverted;
  int withTrackerShown = 0;  // inversions that left a tracking line on screen
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override {
    // Calls without a device context are repaint requests, so only real painting is recorded.
    if (dc) drawn.push_back({type, rect});
    CUserSplitter::OnDrawSplitter(dc, type, rect);
  }
  void OnInvertTracker(const CRect& rect) override {
    // The rectangle is kept as passed in, before the base class grows it, so the test can compare
    // it directly with the bar's position.
    inverted.push_back(rect);
    CUserSplitter::OnInvertTracker(rect);
    // This must follow the base call, which adds or removes the line.
    if (!Trackers().empty()) ++withTrackerShown;
  }
};

TEST(UserSplitterTest, TheBarPaintsWithItAndADragTracksWithIt) {
  UiTestScope ui;
  RegisterDialogs({{9480, L"Split", {{1, Ctl::Placeholder, L"", kStretch, 600, 300}}}});
  CDialog host(9480);
  ASSERT_TRUE(host.Create());
  RecordingSplitter s;
  // One row and two columns give a single vertical bar, the one between pane 0 and pane 1.
  ASSERT_TRUE(s.CreateStatic(&host, 1, 2, 1));
  host.SetWindowSize(800, 400);
  s.SetPaneSize(0, 200);
  const std::wstring png = L"/tmp/user-split-" + std::to_wstring(getpid()) + L".png";
  // Saving the image is only a way to make the window paint; the file is removed before the
  // checks, so a failing one leaves nothing behind.
  ASSERT_TRUE(host.SaveImage(png));
  std::remove(std::string(png.begin(), png.end()).c_str());
  ASSERT_FALSE(s.drawn.empty()) << "painting the bar runs the splitter's drawing";
  const auto [type, bar] = s.drawn.back();
  EXPECT_EQ(type, CSplitterWnd::splitBar);
  EXPECT_EQ(bar.left, s.GetPaneSize(0)) << "the bar starts where the first pane ends";
  EXPECT_EQ(bar.top, 0);
  EXPECT_GT(bar.Width(), 0);
  EXPECT_GT(bar.Height(), 100) << "the bar runs the splitter's height";

  s.DragBar(0, 300);
  ASSERT_GE(s.inverted.size(), 4u) << "press, old and new place, release";
  EXPECT_EQ(s.inverted.front().left, bar.left) << "the line first shows where the bar was";
  EXPECT_EQ(s.inverted.back().left, 300) << "and is last removed where it was let go";
  EXPECT_EQ(s.inverted.size() % 2, 0u);
  // Without this, the empty list below would also pass if no line had ever been shown.
  EXPECT_GT(s.withTrackerShown, 0);
  EXPECT_TRUE(s.Trackers().empty()) << "no tracking line is left after the drag";
  EXPECT_EQ(s.GetPaneSize(0), 300);
}

}  // namespace
