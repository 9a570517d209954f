// The child frame: node table per administrator, view switching with the save prompt, the
// auto-refresh timer, two frames on two servers, and the selector bar.
#include <QApplication>
#include <QMdiSubWindow>

#include <memory>
#include <set>

#include "admin/connection/Connection.h"
#include "admin/shell/CaptionBar.h"
#include "admin/shell/ChildFrame.h"
#include "admin/shell/DocSelector.h"
#include "admin/shell/LeftView.h"
#include "admin/shell/ListColumnPersist.h"
#include "admin/shell/Login.h"
#include "admin/shell/MainFrame.h"
#include "admin/shell/ShellIds.h"
#include "platform/ui/UiImpl.h"
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/standin/StandIn.h"

namespace {

// Counters and scripted results shared between a test and a view that the frame creates by itself.
// The frame calls Refresh or Apply on the view, the view counts the call and returns the result
// the test has set here. By default a refresh succeeds and a save fails, so a test that needs a
// successful save must set applyResult first.
struct Calls {
  int refresh = 0, apply = 0;
  bool refreshResult = true, applyResult = false;
};

// Views standing in for the real ones of nodes 2, 3 (settings) and 43 (auto).
struct PlainView : CFormView {
  // Static, so that a test can read the counts without holding the view object. Two frames showing
  // the same node therefore add to one counter, and the values outlive a test unless SetUp resets
  // them.
  static inline Calls calls;
  PlainView() : CFormView(238) {}
  bool Refresh() {
    ++calls.refresh;
    return calls.refreshResult;
  }
};
struct SettingsView : CFormView {
  static inline Calls calls;
  SettingsView() : CFormView(245) {}
  // Graying Apply is what makes the view count as unmodified again. Tests that want unsaved
  // changes must therefore enable Apply after the node has been selected, since selecting it
  // refreshes and would wipe the mark.
  bool Refresh() {
    ++calls.refresh;
    EnableItem(kCtlApply, false);
    EnableItem(kCtlReset, false);
    return calls.refreshResult;
  }
  // A failed save returns before the buttons are grayed, so the view stays modified and the frame
  // can tell that the edits still need saving. A successful one grays both and clears the mark.
  bool Apply() {
    ++calls.apply;
    if (!calls.applyResult) {
      AfxMessageBox(kStrNoResponse, MB_OK | MB_ICONERROR);  // what a view says when its save fails
      return false;
    }
    EnableItem(kCtlApply, false);
    EnableItem(kCtlReset, false);
    return true;
  }
};
struct AutoView : CFormView {
  static inline Calls calls;
  AutoView() : CFormView(174) {}
  bool Refresh() {
    ++calls.refresh;
    return calls.refreshResult;
  }
};

// A view with a tab control and an edit on each of its two pages.
struct TabPage : CFormView {
  TabPage() : CFormView(9621) {}
  // The page becomes a child of tab number "tab" in control 1100 and gets its controls only if
  // that worked. Template 9621 must be registered beforehand, because the lookup result is
  // dereferenced at once.
  void Make(CWnd* view, int tab) {
    if (CreateChildInTab(view, 1100, tab)) BuildControls(*FindDialogTemplate(9621));
  }
};
struct TabbedView : CFormView {
  TabbedView() : CFormView(9620) {}
  void OnInitialUpdate() override {
    // The tab has to exist before its page is created in it, so caption and page are made in
    // pairs: tab 0 with pages[0], then tab 1 with pages[1].
    for (int i = 0; i < 2; ++i) {
      ComboAddString(1100, i ? L"Second" : L"First");
      pages[i].Make(this, i);
    }
  }
  bool Refresh() { return true; }
  TabPage pages[2];
};

// Gives each test a real main frame whose nodes 2, 3 and 43 show the small views above, so that
// switching, saving and refreshing can be counted without a server. Open adds connection windows
// to it.
class ShellChildFrame : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Templates are registered before a frame can create the views that use them. Apply and Reset
    // start disabled because an enabled Apply means unsaved changes.
    RegisterDialogs({{238, L"", {{1000, Ctl::Text, L"services"}}},
                     {245,
                      L"",
                      {{1001, Ctl::Edit},
                       {kCtlApply, Ctl::Button, L"Apply", kDisabled},
                       {kCtlReset, Ctl::Button, L"Reset", kDisabled}}},
                     {174, L"", {{kCtlAutoRefresh, Ctl::Check, L"Auto refresh"}}}});
    ClearNodeViewClasses();
    ReplaceNodeView<PlainView>(2, 238);
    ReplaceNodeView<SettingsView>(3, 245);
    ReplaceNodeView<AutoView>(43, 174);
    // The counters are static and would otherwise carry over from the previous test, together with
    // any result that test had scripted.
    PlainView::calls = SettingsView::calls = AutoView::calls = {};
    main = std::make_unique<CMainFrame>();
    ASSERT_TRUE(main->LoadFrame(kFrameResource));
  }
  // The main frame goes first: its windows and their views must be gone before the node classes
  // are cleared and the base fixture takes its own state down.
  void TearDown() override {
    main.reset();
    ClearNodeViewClasses();
    ShellFixture::TearDown();
  }
  // Does by hand what a login would do, with no connection made: fills in the host and
  // administrator type, titles the window, adds its selector button, builds the tree and shows
  // node 0. The host must be set before nodes are selected, since a frame without one refreshes
  // nothing. The frame is adopted by the window system, so callers keep a plain pointer and must
  // not delete it; after SendClose the pointer is no longer usable.
  CChildFrame* Open(const std::wstring& host, int adminType = 1) {
    auto* f = new CChildFrame;
    f->AdoptByFrame();
    EXPECT_TRUE(f->Create(main.get(), kMenuChild));
    f->m_data.host = host;
    f->m_data.adminType = adminType;
    f->SetWindowText(L"admin@" + host);
    main->Selector().AddFrameButton(f, kIconFrame);
    f->GetLeftView().FillTree();
    f->ShowNode(0);
    return f;
  }
  std::unique_ptr<CMainFrame> main;
};

// Turns the flat node table into captions that show depth, two blanks for each ancestor. Mail
// Signing has System Setup as its parent and System Information above that, so it comes out with
// four blanks.
std::vector<std::wstring> Captions(const CLeftView& v) {
  std::vector<std::wstring> out;
  for (auto& n : v.Nodes()) {
    std::wstring indent;
    // A parent is an index into the same table, and a negative one marks the root and ends the
    // walk.
    for (int p = n->parent; p >= 0; p = v.Nodes()[size_t(p)]->parent) indent += L"  ";
    out.push_back(indent + n->caption);
  }
  return out;
}

// Builds the table for one kind of administrator per row and compares the whole tree, so a node
// too many, a missing one, a wrong order or a wrong parent all fail.
TEST_F(ShellChildFrame, NodeTablePerAdministrator) {
  using V = std::vector<std::wstring>;
  struct Case {
    const char* what;
    int type, monitor, sign;
    V rights;
    V want;  // indented captions; empty: check only the count
    size_t count = 0;
  };
  // For type 2 the two permission flags add exactly Mail Monitoring and Mail Signing. For type 3
  // the rights keys choose the nodes: case does not matter, an unknown key such as no_such_key
  // adds nothing, and a branch appears only if one of its children does. With sys_ssl the
  // certificates node sits directly under System Setup. An unknown type gets an empty table, even
  // with flags and rights set.
  const Case cases[] = {
      {"super: every node", 1, 0, 0, {}, {}, RegisteredNodes().size()},
      {"domain admin with both permissions",
       2,
       1,
       1,
       {L"a.example"},
       {L"System Information", L"  System Setup", L"    Mail Monitoring", L"    Mail Signing",
        L"    Public Mail Folders", L"  Domain Settings", L"    Domains", L"    Domain Aliases",
        L"  Users and Groups", L"    Users", L"    Groups", L"    User Aliases",
        L"  Change Password"}},
      {"domain admin without permissions",
       2,
       0,
       0,
       {},
       {L"System Information", L"  System Setup", L"    Public Mail Folders", L"  Domain Settings",
        L"    Domains", L"    Domain Aliases", L"  Users and Groups", L"    Users", L"    Groups",
        L"    User Aliases", L"  Change Password"}},
      {"role: pop3 in capitals and users",
       3,
       0,
       0,
       {L"SYS_POP3", L"usr_user"},
       {L"System Information", L"  System Setup", L"    POP3 Download", L"  Users and Groups",
        L"    Users", L"  Change Password"}},
      {"role: queue alone",
       3,
       0,
       0,
       {L"stat_queue", L"no_such_key"},
       {L"System Information", L"  System Status", L"    Mail Queue", L"  Change Password"}},
      {"role: logs", 3, 0, 0, {L"log_log"}, {}, 17},
      {"role: advanced settings child only",
       3,
       0,
       0,
       {L"sys_ssl", L"spam_grey"},
       {L"System Information", L"  System Setup", L"    SSL Certificates", L"  Anti-Spam",
        L"    Greylisting", L"  Change Password"}},
      {"unknown type", 7, 1, 1, {L"sys_smtp"}, {}, 0},
  };
  // A bare view without a window or frame is enough here, because the table depends on these four
  // fields alone. They have to be set before BuildNodeTable reads them.
  for (const Case& c : cases) {
    CLeftView v;
    v.m_adminType = c.type;
    v.m_mailMonitor = c.monitor;
    v.m_mailSign = c.sign;
    v.m_rights = c.rights;
    v.BuildNodeTable();
    if (c.want.empty())
      EXPECT_EQ(v.Nodes().size(), c.count) << c.what;
    else
      EXPECT_EQ(Captions(v), c.want) << c.what;
  }
}

// Both lookups have a fallback instead of an empty answer. GetChildNodes with an unknown caption
// gives the seven branches, and FindNode with an index that no record carries, such as 17, gives
// the record of node 0, so its result can be used without a null check here.
TEST_F(ShellChildFrame, SuperAdministratorBranchesAndLookups) {
  CLeftView v;
  v.m_adminType = 1;
  v.BuildNodeTable();
  auto names = [](const std::vector<const NavigationNode*>& ns) {
    std::vector<int> out;
    for (auto* n : ns) out.push_back(n->nodeIndex);
    return out;
  };
  EXPECT_EQ(names(v.GetChildNodes(kStrNodeMailGateway)), (std::vector<int>{5, 6}));
  EXPECT_EQ(names(v.GetChildNodes(kStrNodeAdvanced)),
            (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(names(v.GetChildNodes(99999)), (std::vector<int>{1, 23, 33, 36, 42, 49, 65}))
      << "an unknown caption lists the branches";
  EXPECT_EQ(v.FindNode(17)->nodeIndex, 0) << "a node no record has gives System Information";
  EXPECT_EQ(v.FindNode(64)->caption, L"ADMIN");
}

// Separates two ways to reach a node. SwitchView reports false and does nothing when the node is
// already shown, so the refresh count stays at 1; SelectNode on the same node refreshes it again
// and the count becomes 2.
TEST_F(ShellChildFrame, ShowNodeSetsCaptionAndSwitchingRefreshes) {
  CChildFrame* f = Open(L"mail.example.org");
  CCaptionBar& bar = f->GetCaptionBarView().GetCaptionBar();
  EXPECT_EQ(bar.Caption(), L":: System Information");
  EXPECT_EQ(bar.IconIndex(), 0);
  EXPECT_FALSE(f->SwitchView(0)) << "the shown node switches nothing";

  f->SelectNode(2);
  EXPECT_EQ(f->CurrentNode(), 2);
  EXPECT_EQ(PlainView::calls.refresh, 1);
  EXPECT_EQ(bar.Caption(), L":: Services");
  // Pane (1, 0) of the inner splitter holds the node's view. The splitter knows it by view id
  // while the frame knows it by node number, and both must lead to the same window.
  EXPECT_EQ(f->ViewSplitter().ShownView(1, 0), f->ViewId(2));
  EXPECT_EQ(f->ViewSplitter().GetView(f->ViewId(2)), f->GetNodeView(2));
  EXPECT_FALSE(f->SwitchView(2));
  EXPECT_EQ(PlainView::calls.refresh, 1);
  f->SelectNode(2);
  EXPECT_EQ(PlainView::calls.refresh, 2) << "selecting the shown node refreshes it";

  f->SelectNode(150);
  EXPECT_EQ(f->CurrentNode(), 0) << "out-of-range nodes mean node 0";
  EXPECT_EQ(f->GetLeftView().SelectedNode(), 0);
}

// Without a stored width the pane takes the ideal width of its labels. A drag by the user stores a
// width that the next frame starts with, so the first frame here relies on nothing having been
// stored yet.
TEST_F(ShellChildFrame, NavigationPaneFitsItsLabelsAndKeepsTheUsersWidth) {
  main->SetWindowSize(1400, 900);
  main->ShowWindow(true);
  CChildFrame* f = Open(L"mail.example.org");
  CLeftView& v = f->GetLeftView();
  int widest = 0;
  std::wstring widestLabel;
  // Finds the widest item as a lower bound for the ideal width, and keeps its label so that a
  // failure names it.
  for (auto& n : v.Nodes()) {
    int w = v.Tree().GetItemWidth(n->item);
    if (w > widest) widest = w, widestLabel = n->caption;
  }
  EXPECT_GT(v.Tree().GetItemWidth(v.FindNode(36)->item), v.Tree().GetItemWidth(v.FindNode(0)->item))
      << "a longer label a level deeper needs more";
  EXPECT_EQ(f->NavigationPaneWidth(), v.IdealWidth()) << widestLabel;
  EXPECT_GT(v.IdealWidth(), widest) << "every label, at every level, shows whole";
  EXPECT_GE(f->NavigationPaneWidth(), FontScaledWidth(kNavPaneWidth));

  // the user drags the bar: the width is kept, and the next frame starts with it
  f->TreeSplitter().DragBar(0, 321);
  EXPECT_EQ(f->NavigationPaneWidth(), 321);
  EXPECT_EQ(PersistViewConfigWinApp(kNavPaneSection).GetInt(kNavPaneWidthValue, 0), 321);
  CChildFrame* g = Open(L"backup.example.org");
  EXPECT_EQ(g->NavigationPaneWidth(), 321);
  // After this the stored value must still read 321 and not 250. If sizing by the program were
  // stored too, the user's choice would be lost as soon as a layout ran.
  g->TreeSplitter().SetPaneSize(0, 250);  // the program's own sizing is not the user's
  EXPECT_EQ(PersistViewConfigWinApp(kNavPaneSection).GetInt(kNavPaneWidthValue, 0), 321);
}

// Opens eight windows and compares each with the one before it: either it lies lower and further
// right, or it starts a new cascade at the top. In both cases it must fit inside the client area.
TEST_F(ShellChildFrame, NewFramesCascadeInsideTheClientArea) {
  main->SetWindowSize(1000, 700);
  main->ShowWindow(true);
  std::vector<CChildFrame*> frames;
  for (int i = 0; i < 8; ++i) frames.push_back(Open(L"host" + std::to_wstring(i) + L".example"));
  CRect area = main->GetMDIClientRect();
  ASSERT_GT(area.Width(), 600);
  for (size_t i = 0; i < frames.size(); ++i) {
    CRect r = frames[i]->GetFrameRect();
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= area.right && r.bottom <= area.bottom)
        << "frame " << i << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
        << " in " << area.Width() << "x" << area.Height();
    if (i == 0) continue;
    CRect before = frames[i - 1]->GetFrameRect();
    if (r.top > before.top) {
      EXPECT_GT(r.left, before.left) << i;
      // A step of 20 or more leaves the title bar of the window behind it readable and clickable.
      EXPECT_GE(r.top - before.top, 20) << "the title bar above stays in view: " << i;
    } else {
      EXPECT_EQ(r.top, 0) << "a full cascade starts again at the top: " << i;
    }
  }
  // The loop alone would also accept eight windows that all sit at the top, so this makes sure
  // that at least one real step took place.
  EXPECT_GT(frames[1]->GetFrameRect().top, frames[0]->GetFrameRect().top);
}

// Window > Title and Window > Cascade: every child inside the client area, whatever its tree
// and view would like; tiled children share the area without overlapping.
TEST_F(ShellChildFrame, TileAndCascadeKeepEveryChildInside) {
  main->SetWindowSize(640, 560);  // narrower than two children's natural widths
  main->ShowWindow(true);
  std::vector<CChildFrame*> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(Open(L"host" + std::to_wstring(i) + L".example"));
  CRect area;
  // Reads "area" by reference, so it checks against the size taken after the latest tiling.
  auto inside = [&](const CRect& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= area.right && r.bottom <= area.bottom;
  };
  auto text = [](const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  };
  // Three windows first, then two: closing the last one gives a second layout from the same set. A
  // closed frame is dropped from the list at once, since its pointer must not be used again.
  for (size_t n : {size_t(3), size_t(2)}) {
    while (frames.size() > n) {
      frames.back()->SendClose();
      frames.pop_back();
    }
    ASSERT_TRUE(main->SendCommand(kCmdWindowTile));
    area = main->GetMDIClientRect();  // the selector bar above may lose a row
    for (size_t i = 0; i < frames.size(); ++i) {
      const CRect r = frames[i]->GetFrameRect();
      EXPECT_TRUE(inside(r)) << n << " tiled, frame " << i << " at " << text(r) << " in "
                             << area.Width() << "x" << area.Height();
      // Comes to at least about a third of the width. For an area 630 wide the right side is 420,
      // so a window must be 210 wide or more.
      EXPECT_GE(r.Width() * 2, area.Width() * 2 / 3) << "a fair share: " << text(r);
      for (size_t j = 0; j < i; ++j) {
        const CRect o = frames[j]->GetFrameRect();
        // Two rectangles are apart if one ends before the other begins in either direction. The
        // edges may touch, because right and bottom are just past the last pixel.
        EXPECT_TRUE(r.left >= o.right || o.left >= r.right || r.top >= o.bottom ||
                    o.top >= r.bottom)
            << n << " tiled: " << text(r) << " overlaps " << text(o);
      }
    }
  }
  // the two children side by side, each half of the width
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->GetFrameRect().Height(), area.Height());
  // One pixel of slack for an odd width: 635 / 2 gives 317, while the window may be 318 wide.
  EXPECT_LE(std::abs(frames[0]->GetFrameRect().Width() - area.Width() / 2), 1);

  ASSERT_TRUE(main->SendCommand(kCmdWindowCascade));
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(inside(frames[i]->GetFrameRect()))
        << "cascaded frame " << i << " at " << text(frames[i]->GetFrameRect());
  EXPECT_GT(frames[1]->GetFrameRect().top, frames[0]->GetFrameRect().top);
}

// Ctrl+PgDn and Ctrl+PgUp change the tab from a control on a page; Ctrl+Tab still goes to
// the frame and moves to the other connection's window, leaving the tab as it was.
TEST_F(ShellChildFrame, CtrlPageKeysChangeTabsAndCtrlTabSwitchesWindows) {
  // Templates and the replaced view class must be in place before Open, since the frame creates
  // its views from them. This puts the tabbed view on node 2 in place of the plain one.
  RegisterDialogs({{9620, L"", {{1100, Ctl::Tab, L"", kStretch}}},
                   {9621, L"", {{IDC_STATIC, Ctl::Text, L"Host"}, {1101, Ctl::Edit}}}});
  ReplaceNodeView<TabbedView>(2, 9620);
  main->SetWindowSize(1200, 800);
  main->ShowWindow(true);
  // Opened first, so that the second window is the active one and Ctrl+Tab has another to move to.
  CChildFrame* other = Open(L"backup.example.org");
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(2);
  auto* view = dynamic_cast<TabbedView*>(f->GetNodeView(2));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(main->MDIGetActive(), f);
  // The keys must come from a control on the page and not from the tab control itself, which is
  // the case where they could get lost on the way up.
  view->pages[0].SetItemFocus(1101);
  ASSERT_EQ(view->pages[0].GetFocusItem(), 1101);
  // With two tabs the selection goes 0, 1, back to 0 past the end, and then to 1 again when
  // Ctrl+PgUp wraps before the first.
  UiTestScope::SendKeys(view->pages[0], L"Ctrl+PgDown");
  EXPECT_EQ(view->ComboGetCurSel(1100), 1);
  UiTestScope::SendKeys(view->pages[0], L"Ctrl+PgDown");
  EXPECT_EQ(view->ComboGetCurSel(1100), 0) << "past the last tab: the first";
  UiTestScope::SendKeys(view->pages[0], L"Ctrl+PgUp");
  EXPECT_EQ(view->ComboGetCurSel(1100), 1);
  EXPECT_EQ(main->MDIGetActive(), f) << "the page keys stay in the view";

  view->pages[1].SetItemFocus(1101);
  UiTestScope::SendKeys(view->pages[1], L"Ctrl+Tab", 1101);
  EXPECT_EQ(main->MDIGetActive(), other) << "Ctrl+Tab moves to the next connection window";
  EXPECT_EQ(view->ComboGetCurSel(1100), 1) << "and leaves the tab alone";
}

// A click on a node that opens a box: while the box is up, the tree highlights the node
// clicked, not the one left; Cancel then puts the highlight back.
TEST_F(ShellChildFrame, ABoxAfterAClickFindsTheClickedNodeHighlighted) {
  main->SetWindowSize(1200, 800);
  main->ShowWindow(true);
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(3);
  f->GetNodeView(3)->EnableItem(kCtlApply, true);  // modified: leaving asks
  CTreeCtrl& tree = f->GetLeftView().Tree();
  HTREEITEM left = f->GetLeftView().FindNode(3)->item, clicked = f->GetLeftView().FindNode(2)->item;
  ASSERT_TRUE(tree.IsItemSelected(left));
  int seen = 0;
  // Runs while the question is open, the one moment at which the highlight can be seen on the
  // clicked node. The counter proves that the box came up exactly once; otherwise the checks
  // inside could be skipped without notice.
  ui.whileBoxOpen = [&](const MessageBoxRecord&) {
    ++seen;
    EXPECT_TRUE(tree.IsItemSelected(clicked));
    EXPECT_FALSE(tree.IsItemSelected(left));
  };
  // Queued before the click, because the click does not return until the box has been answered.
  ui.AnswerNext(IDCANCEL);
  tree.ClickItem(clicked);
  EXPECT_EQ(seen, 1);
  // The callback holds references to locals of this test and must not outlive them or run for a
  // later box.
  ui.whileBoxOpen = nullptr;
  EXPECT_EQ(f->CurrentNode(), 3);
  EXPECT_TRUE(tree.IsItemSelected(left));
}

// The same by the keyboard: Down off a modified view, Cancel, and the highlight stays on the
// shown node; the next Down asks again and No goes on to the node below.
TEST_F(ShellChildFrame, CancelAfterAKeyKeepsTheTreeOnTheShownNode) {
  main->SetWindowSize(1200, 800);
  main->ShowWindow(true);
  CChildFrame* f = Open(L"mail.example.org");
  CLeftView& left = f->GetLeftView();
  CTreeCtrl& tree = left.Tree();
  // Down moves over visible rows, so the branch of node 1 is opened first; then node 4 is the row
  // right below node 3.
  tree.Expand(left.FindNode(1)->item);
  f->SelectNode(3);
  f->GetNodeView(3)->EnableItem(kCtlApply, true);
  HTREEITEM shown = left.FindNode(3)->item, below = left.FindNode(4)->item;
  ui.AnswerNext(IDCANCEL);
  UiTestScope::SendKeys(left, L"Down", CLeftView::kTreeId);
  // Exactly one box: putting the selection back after Cancel must not count as another attempt to
  // leave the view and ask a second time.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrSaveChanges);
  EXPECT_EQ(f->CurrentNode(), 3);
  EXPECT_EQ(f->ViewSplitter().ShownView(1, 0), f->ViewId(3));
  // The tree's current item and its highlighted item are checked separately, since one could go
  // back without the other and the next arrow key would then start from the wrong row.
  EXPECT_EQ(tree.GetSelectedItem(), shown);
  EXPECT_TRUE(tree.IsItemSelected(shown)) << "the highlight stays on the shown node";
  EXPECT_FALSE(tree.IsItemSelected(below));

  ui.AnswerNext(IDNO);
  UiTestScope::SendKeys(left, L"Down", CLeftView::kTreeId);
  ASSERT_EQ(ui.Boxes().size(), 2u) << "the next Down asks again";
  EXPECT_EQ(f->CurrentNode(), 4);
  EXPECT_TRUE(tree.IsItemSelected(below));
  EXPECT_FALSE(tree.IsItemSelected(shown));
}

// An empty host means that there is no server to ask. The frame still moves to the node, but the
// view's Refresh is not called.
TEST_F(ShellChildFrame, NoHostRefreshesNothing) {
  CChildFrame* f = Open(L"");
  f->SelectNode(2);
  EXPECT_EQ(f->CurrentNode(), 2);
  EXPECT_EQ(PlainView::calls.refresh, 0);
  f->SelectNode(43);
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer));
}

// Goes through the answers in order on one view: Cancel stays, No leaves without saving, Yes with
// a failing save stays, Yes with a working save leaves. After each one the current node and the
// edits must agree with the answer, and after a refusal the tree must too.
TEST_F(ShellChildFrame, LeavingAModifiedSettingsViewAsks) {
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(3);
  CWnd* settings = f->GetNodeView(3);
  ASSERT_NE(settings, nullptr);
  f->SelectNode(2);
  EXPECT_TRUE(ui.Boxes().empty()) << "nothing modified: no question";
  f->SelectNode(3);
  settings->EnableItem(kCtlApply, true);

  ui.AnswerNext(IDCANCEL);
  f->SelectNode(2);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrSaveChanges);
  EXPECT_EQ(ui.Boxes()[0].buttons(), unsigned(MB_YESNOCANCEL));
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONQUESTION));
  EXPECT_EQ(f->CurrentNode(), 3);
  EXPECT_EQ(f->GetLeftView().SelectedNode(), 3);
  EXPECT_EQ(f->GetLeftView().Tree().GetSelectedItem(), f->GetLeftView().FindNode(3)->item)
      << "Cancel puts the tree back on the shown node";

  ui.AnswerNext(IDNO);
  f->SelectNode(2);
  EXPECT_EQ(f->CurrentNode(), 2);
  EXPECT_EQ(SettingsView::calls.apply, 0);
  // The flag survives because leaving with No neither applies nor reloads the view. Coming back
  // refreshes it, which is when the edits are dropped and Apply turns gray.
  EXPECT_TRUE(IsViewModified(settings)) << "No keeps the edits in the hidden view";

  f->SelectNode(3);  // refreshed: Apply is gray again
  settings->EnableItem(kCtlApply, true);
  settings->SetDlgItemText(1001, L"edited");
  // Taken after the refresh that came with selecting the node, so any further refresh would show
  // as a difference and would mean that the typed text had been overwritten.
  int refreshes = SettingsView::calls.refresh;
  ui.ClearBoxes();
  ui.AnswerNext(IDYES);
  f->SelectNode(2);
  EXPECT_EQ(SettingsView::calls.apply, 1);
  // Box 0 is the save question and box 1 the error raised inside Apply. Only the question needed a
  // queued answer.
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[1].stringId, kStrNoResponse) << "the view's own failure message";
  EXPECT_EQ(f->CurrentNode(), 3) << "a failed save keeps the user on the view";
  EXPECT_EQ(f->GetLeftView().SelectedNode(), 3);
  EXPECT_EQ(f->GetLeftView().Tree().GetSelectedItem(), f->GetLeftView().FindNode(3)->item)
      << "the tree goes back to the view's node";
  EXPECT_EQ(f->ViewSplitter().ShownView(1, 0), f->ViewId(3));
  EXPECT_TRUE(IsViewModified(settings));
  EXPECT_EQ(settings->GetDlgItemText(1001), L"edited") << "the edits are still there";
  EXPECT_EQ(SettingsView::calls.refresh, refreshes) << "nothing reloaded over the edits";

  // The edits are still pending from the failed attempt, so nothing has to be marked again; the
  // second Apply grays the button and lets the switch go through.
  SettingsView::calls.applyResult = true;
  ui.AnswerNext(IDYES);
  f->SelectNode(2);
  EXPECT_EQ(SettingsView::calls.apply, 2);
  EXPECT_EQ(f->CurrentNode(), 2) << "a successful save switches";
  EXPECT_FALSE(IsViewModified(settings));
}

// Disconnect and the window's own close first ask about the shown view's unsaved changes:
// Cancel keeps the window, No closes it unsaved, Yes saves and closes (a failed save keeps it).
TEST_F(ShellChildFrame, ClosingAConnectionAsksAboutUnsavedChanges) {
  main->ShowWindow(true);
  auto closeButton = [](CChildFrame* f) {
    // The frame's widget sits inside a Qt MDI subwindow, which owns the title bar, so the walk
    // goes up until it finds that one. Closing the inner widget would not take the same path as
    // the button.
    QWidget* w = f->GetImpl()->widget;
    while (w && !qobject_cast<QMdiSubWindow*>(w)) w = w->parentWidget();
    ASSERT_NE(w, nullptr);
    w->close();  // what the title bar's close button does
  };
  struct Way {
    const char* name;
    std::function<void(CChildFrame*)> close;
  };
  // Disconnect takes no window: it acts on the active frame, which is the one just opened. The
  // other way closes the frame it is given.
  const Way ways[] = {{"Disconnect", [&](CChildFrame*) { main->SendCommand(kCmdDisconnect); }},
                      {"the window's close", closeButton}};
  struct Case {
    int answer;
    bool saves, stays;
  };
  // Cancel and No are run with a save that would succeed, so an Apply count of 0 shows that it was
  // not called at all.
  const Case cases[] = {
      {IDCANCEL, true, true}, {IDNO, true, false}, {IDYES, true, false}, {IDYES, false, true}};
  for (const Way& way : ways)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + " answered " + std::to_string(c.answer) +
                   (c.saves ? "" : ", the save failing"));
      SettingsView::calls.applyResult = c.saves;
      CChildFrame* f = Open(L"mail.example.org");
      f->SelectNode(3);
      CWnd* view = f->GetNodeView(3);
      view->EnableItem(kCtlApply, true);
      ui.ClearBoxes();
      // The counter keeps growing over the rounds, so each one compares against its own start.
      const int applies = SettingsView::calls.apply;
      ui.AnswerNext(c.answer);
      way.close(f);
      ASSERT_GE(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].stringId, kStrSaveChanges);
      EXPECT_EQ(ui.Boxes()[0].buttons(), unsigned(MB_YESNOCANCEL));
      EXPECT_EQ(SettingsView::calls.apply - applies, c.answer == IDYES ? 1 : 0);
      EXPECT_EQ(main->Selector().ButtonCount(), c.stays ? 1 : 0);
      // The view may be touched only while its window is still open. Graying Apply by hand lets
      // the close go through without a question, so that the next round starts with no window and
      // its button count is right.
      if (main->Selector().ButtonCount() == 1) {
        EXPECT_TRUE(IsViewModified(view)) << "the edits are still there";
        view->EnableItem(kCtlApply, false);
        f->SendClose();
      }
    }
  // The opposite case: a view that was shown but not changed must let Disconnect close the window
  // at once.
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(3);
  ui.ClearBoxes();
  main->SendCommand(kCmdDisconnect);
  EXPECT_TRUE(ui.Boxes().empty()) << "nothing unsaved: no question";
  EXPECT_EQ(main->Selector().ButtonCount(), 0);
}

// Leaving the program asks about every connection whose shown view has unsaved changes, with
// that window in front (its Apply goes through it); Cancel keeps the program and every window.
TEST_F(ShellChildFrame, ExitAsksAboutEveryConnectionWithUnsavedChanges) {
  main->ShowWindow(true);
  SettingsView::calls.applyResult = true;
  CChildFrame* a = Open(L"one.example");
  a->SelectNode(3);
  a->GetNodeView(3)->EnableItem(kCtlApply, true);
  CChildFrame* b = Open(L"two.example");
  ASSERT_EQ(main->ActiveFrame(), b);
  ui.ClearBoxes();
  ui.whileBoxOpen = [&](const MessageBoxRecord&) {
    EXPECT_EQ(main->ActiveFrame(), a) << "the window asked about is in front";
  };
  ui.AnswerNext(IDCANCEL);
  main->SendCommand(kCmdExit);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrSaveChanges);
  EXPECT_TRUE(main->IsWindowVisible()) << "Cancel keeps the program";
  // Cancel must come before anything is closed, so the unmodified window is still there as well.
  EXPECT_EQ(main->Selector().ButtonCount(), 2);
  EXPECT_TRUE(IsViewModified(a->GetNodeView(3)));
  EXPECT_EQ(SettingsView::calls.apply, 0);

  ui.AnswerNext(IDYES);
  main->SendCommand(kCmdExit);
  ui.whileBoxOpen = nullptr;
  // The list was not cleared, so 2 is the cancelled question plus the new one. The unchanged
  // window added none.
  EXPECT_EQ(ui.Boxes().size(), 2u) << "one question, about the one changed view";
  EXPECT_EQ(SettingsView::calls.apply, 1);
  EXPECT_EQ(main->Selector().ButtonCount(), 0);
  EXPECT_FALSE(main->IsWindowVisible());
}

// The helpers are called on a page two levels below the view and must find the view through its
// parents. SetPageModified enables Apply alone, while MarkParentModified enables Reset too, hence
// the check on Reset between the two calls.
TEST_F(ShellChildFrame, PageHelpersMarkTheView) {
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(3);
  CWnd* view = f->GetNodeView(3);
  // a page inside a sheet inside the view
  CWnd sheet, page;
  ASSERT_TRUE(sheet.CreateChildIn(view));
  ASSERT_TRUE(page.CreateChildIn(&sheet));
  EXPECT_FALSE(IsViewModified(view));
  SetPageModified(&page);
  EXPECT_TRUE(IsViewModified(view));
  EXPECT_FALSE(view->IsItemEnabled(kCtlReset));
  MarkParentModified(&page);
  EXPECT_TRUE(view->IsItemEnabled(kCtlReset));
}

// The cycle needs a ticked box, the node being shown and a refresh that succeeds; losing one of
// these removes the timer. An inactive frame is different: its timer stays but does no refresh, so
// the cycle can go on when the frame is active again.
TEST_F(ShellChildFrame, AutoRefreshRunsOnlyForTheShownViewOfTheActiveFrame) {
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(43);
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer)) << "box not ticked";
  CWnd* queue = f->GetNodeView(43);
  queue->CheckDlgButton(kCtlAutoRefresh, true);
  // Ticking the box from code only sets its state; the frame is told separately, as the view would
  // do on a click.
  f->SetAutoRefresh(true);
  unsigned ms = 0;
  ASSERT_TRUE(ui.HasTimer(f, kAutoRefreshTimer, &ms));
  EXPECT_EQ(ms, 15000u);
  int before = AutoView::calls.refresh;
  ASSERT_TRUE(ui.FireTimer(f, kAutoRefreshTimer));
  EXPECT_EQ(AutoView::calls.refresh, before + 1);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  f->SelectNode(2);
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer)) << "another node stops the cycle";
  f->SelectNode(43);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer)) << "back with the box still ticked";

  // a second connection becomes active: the first frame's timer must not refresh
  CChildFrame* g = Open(L"backup.example.org");
  ASSERT_EQ(main->ActiveFrame(), g);
  before = AutoView::calls.refresh;
  // The timer must still exist here, or nothing would restart the cycle after the switch back;
  // only the refresh is left out.
  ASSERT_TRUE(ui.FireTimer(f, kAutoRefreshTimer));
  EXPECT_EQ(AutoView::calls.refresh, before);
  main->MDIActivate(f);
  ASSERT_EQ(main->ActiveFrame(), f);
  ASSERT_TRUE(ui.FireTimer(f, kAutoRefreshTimer));
  EXPECT_EQ(AutoView::calls.refresh, before + 1) << "active again: the cycle goes on";

  // Without this stop, a lost server would raise the same failure again at every interval.
  AutoView::calls.refreshResult = false;
  ASSERT_TRUE(ui.FireTimer(f, kAutoRefreshTimer));
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer)) << "a failed refresh stops the cycle";
}

// Selecting the node twice refreshes the list twice, and 2 items instead of 4 show that a refresh
// empties it first. Row 1 is node 6, the second child, so its image, caption and double click must
// all lead there. A row outside the list must leave the current node alone.
TEST_F(ShellChildFrame, CategoryViewListsChildrenOnceAndOpensThem) {
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(4);
  auto* gateway = dynamic_cast<CCategoryView*>(f->GetNodeView(4));
  ASSERT_NE(gateway, nullptr);
  f->SelectNode(4);  // refreshed a second time
  ASSERT_EQ(gateway->List().GetItemCount(), 2);
  EXPECT_EQ(gateway->List().GetItemText(1, 0), L"ETRN Download");
  EXPECT_EQ(gateway->List().GetItemImage(1), 6);
  gateway->OnItemDblClick(1);
  EXPECT_EQ(f->CurrentNode(), 6);
  EXPECT_EQ(f->GetCaptionBarView().GetCaptionBar().Caption(), L":: ETRN Download");
  gateway->OnItemDblClick(7);  // outside the list: nothing
  EXPECT_EQ(f->CurrentNode(), 6);
}

// A category view shows its children as small icons in columns: top to bottom, then the
// next column, arranged again when the view's height changes.
TEST_F(ShellChildFrame, CategoryViewArrangesIconsInColumns) {
  main->SetWindowSize(1000, 700);
  main->ShowWindow(true);
  CChildFrame* f = Open(L"mail.example.org");
  f->SelectNode(1);
  auto* setup = dynamic_cast<CCategoryView*>(f->GetNodeView(1));
  ASSERT_NE(setup, nullptr);
  CListCtrl& list = setup->List();
  EXPECT_TRUE(list.IsIconListMode());
  const int n = list.GetItemCount();
  ASSERT_GE(n, 4);
  // Counts columns as the number of different left edges. On the way it checks that an item in the
  // same column as its predecessor lies below it, which proves the order is down first and then
  // across.
  auto columns = [&] {
    std::set<int> lefts;
    for (int i = 0; i < n; ++i) {
      const CRect r = list.GetCellRect(i, 0);
      EXPECT_GT(r.Width(), 0) << i;
      lefts.insert(r.left);
      if (i > 0 && r.left == list.GetCellRect(i - 1, 0).left) {
        EXPECT_GT(r.top, list.GetCellRect(i - 1, 0).top) << "down a column first: " << i;
      }
    }
    return lefts.size();
  };
  main->SendCommand(kCmdWindowTile);  // the frame fills the client area
  // The new arrangement depends on size events still waiting in the queue, so cells measured
  // before the loop has run could be those of the old layout.
  PumpMessages();                     // and the loop comes round
  EXPECT_EQ(columns(), 1u) << "room for every icon in one column";
  main->SetWindowSize(1000, 330);  // a short view: the icons flow into further columns
  main->SendCommand(kCmdWindowTile);
  PumpMessages();
  const size_t narrow = columns();
  EXPECT_GT(narrow, 1u);
  int row = -1, col = -1;
  const CRect last = list.GetCellRect(n - 1, 0);
  // Aims a few pixels inside the last icon, the one most likely to have moved to another column,
  // to prove that hit testing follows the new arrangement.
  EXPECT_TRUE(list.HitTest(last.left + 4, last.top + 4, row, col));
  EXPECT_EQ(row, n - 1) << "a click finds the icon where it is drawn";
}

// Layout is plain arithmetic and needs no window. Even at a width of 40 the text must end two
// pixels or more before the icon and must not get a negative width. An icon number that does not
// exist returns false and leaves no icon, shown by index -1.
TEST_F(ShellChildFrame, CaptionTextStaysClearOfTheIcon) {
  CCaptionBar bar;
  bar.SetIcon(3);
  for (int width : {40, 200, 600}) {
    CCaptionBar::Geometry g = bar.Layout(width, 32);
    EXPECT_LE(g.text.right, g.iconX - 2) << width;
    EXPECT_GE(g.text.Width(), 0) << width;
    EXPECT_EQ(g.iconY, 8);
  }
  EXPECT_FALSE(bar.SetIcon(500)) << "no such cell";
  EXPECT_EQ(bar.IconIndex(), -1);
}

// ---- selector bar ---------------------------------------------------------------------------

struct FakeFrame : CMDIChildWnd {};

TEST_F(ShellChildFrame, SelectorGeometry) {
  struct Case {
    int barWidth, frames;
    int width, visible;
    bool drop;
  };
  // The greatest width depends on the font, so a row can't hold it as a number. The marker is
  // replaced by MaxButtonWidth once the bar exists. The third row keeps a fixed 171, a width that
  // comes from sharing the bar among its buttons.
  constexpr int kWidest = -1;  // the greatest width, scaled to the font
  for (const Case& c : {Case{800, 1, kWidest, 1, false}, Case{1200, 4, kWidest, 4, false},
                        Case{700, 4, 171, 3, true}}) {
    CWnd host;
    ASSERT_TRUE(host.CreatePopup(c.barWidth, 26, nullptr));
    // A separate bar is measured, not the main frame's own selector, so its width can be chosen
    // freely. The frames still need the main window as their parent.
    CDocSelector bar;
    ASSERT_TRUE(bar.CreateIn(&host, c.barWidth));
    const int width = c.width == kWidest ? bar.MaxButtonWidth() : c.width;
    std::vector<std::unique_ptr<CChildFrame>> frames;
    for (int i = 0; i < c.frames; ++i) {
      frames.push_back(std::make_unique<CChildFrame>());
      ASSERT_TRUE(frames.back()->Create(main.get(), kMenuChild));
      ASSERT_EQ(bar.AddFrameButton(frames.back().get(), kIconFrame), 1);
    }
    EXPECT_EQ(bar.ButtonWidth(), width) << c.barWidth << " x " << c.frames;
    EXPECT_EQ(bar.VisibleCount(), c.visible) << c.barWidth << " x " << c.frames;
    EXPECT_EQ(bar.IsDropButtonShown(), c.drop) << c.barWidth << " x " << c.frames;
    EXPECT_EQ(bar.Button(0).GetWindowRect().left, 2);
    // The button added last becomes the active one, and state 2 is how an active button reports
    // itself, even when it is hidden.
    EXPECT_EQ(bar.ActiveIndex(), c.frames - 1);
    EXPECT_EQ(bar.Button(c.frames - 1).State(), 2);
    if (c.drop) {
      // The answer is queued before the menu opens, as the call waits for it. Three of four
      // buttons fit, so the menu lists just the fourth: its id is 4, the index plus one, and it is
      // checked because it is active.
      ui.menuAnswers.push_back(0);
      bar.ShowHiddenMenu();
      ASSERT_EQ(ui.menus.size(), 1u);
      ASSERT_EQ(ui.menus[0].size(), 1u);
      EXPECT_EQ(ui.menus[0][0].id, 4);
      EXPECT_TRUE(ui.menus[0][0].flags & kMenuChecked);
      ui.menus.clear();
    }
    // These frames belong to the test through unique_ptr and were not adopted, unlike those from
    // Open. They are closed while the bar and the main window still exist, and freed afterwards.
    for (auto& f : frames) f->SendClose();
  }
}

TEST_F(ShellChildFrame, SelectorTitlesWholeOrCutAtTheEnd) {
  const std::wstring fits = L"admin@mail.example.org:6000";
  const std::wstring tooLong = L"postmaster@mail.a-rather-long-host-name.example.org:6000";
  CWnd host;
  ASSERT_TRUE(host.CreatePopup(800, 26, nullptr));
  CDocSelector bar;
  ASSERT_TRUE(bar.CreateIn(&host, 800));
  std::vector<std::unique_ptr<CChildFrame>> frames;
  for (const std::wstring& title : {fits, tooLong}) {
    frames.push_back(std::make_unique<CChildFrame>());
    ASSERT_TRUE(frames.back()->Create(main.get(), kMenuChild));
    frames.back()->SetWindowText(title);
    ASSERT_EQ(bar.AddFrameButton(frames.back().get(), kIconFrame), 1);
  }
  for (int i = 0; i < 2; ++i)  // painting decides what is shown
    ASSERT_TRUE(
        bar.Button(i).SaveImage((dir_ / ("button" + std::to_string(i) + ".png")).wstring()));
  EXPECT_EQ(bar.Button(0).ShownCaption(), fits) << "a title that fits is shown whole";
  const std::wstring& cut = bar.Button(1).ShownCaption();
  // The cut is marked by a single ellipsis character at the end. Taking off that one character
  // must leave a true beginning of the title, so nothing was dropped from the middle. The length
  // check keeps a button from passing with almost no text.
  ASSERT_TRUE(cut.ends_with(L"\u2026")) << "cut: " << cut.size();
  EXPECT_GT(cut.size(), 20u) << "the button's room is used";
  EXPECT_TRUE(tooLong.starts_with(cut.substr(0, cut.size() - 1)));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(bar.Button(i).GetToolTip(), i ? tooLong : fits)
        << "the tooltip holds the whole title";
  for (auto& f : frames) f->SendClose();
}

// A button added while the bar was too narrow for it shows once the bar has the room, and
// the drop button goes with nothing left to list.
TEST_F(ShellChildFrame, SelectorShowsAHiddenButtonOnceTheBarWidens) {
  CWnd host;
  ASSERT_TRUE(host.CreatePopup(800, 26, nullptr));
  CDocSelector bar;
  // A bar 60 wide has no room for even one button: the frame is listed but none is visible.
  ASSERT_TRUE(bar.CreateIn(&host, 60));
  CChildFrame frame;
  ASSERT_TRUE(frame.Create(main.get(), kMenuChild));
  ASSERT_EQ(bar.AddFrameButton(&frame, kIconFrame), 1);
  ASSERT_EQ(bar.VisibleCount(), 0);
  // The bar's window is resized and then told its new size by a direct call, which is the step
  // that shares out the room again.
  bar.MoveWindow(0, 0, 800, 26);
  bar.OnSize(800, 26);
  EXPECT_EQ(bar.VisibleCount(), 1);
  EXPECT_FALSE(bar.IsDropButtonShown());
  EXPECT_EQ(bar.ButtonWidth(), bar.MaxButtonWidth());
  frame.SendClose();
}

// Activation runs both ways: activating a frame moves the active button, and clicking a button
// activates its frame. The click takes a press and a release. After a window closes, its button is
// gone, and removing it again returns 0.
TEST_F(ShellChildFrame, SelectorFollowsActivationAndRemoval) {
  CChildFrame* a = Open(L"a.example");
  CChildFrame* b = Open(L"b.example");
  CDocSelector& bar = main->Selector();
  ASSERT_EQ(bar.ButtonCount(), 2);
  EXPECT_EQ(bar.ActiveIndex(), 1);
  main->MDIActivate(a);
  EXPECT_EQ(bar.ActiveIndex(), 0);
  EXPECT_EQ(bar.Button(0).State(), 2);
  EXPECT_EQ(bar.Button(1).State(), 0);
  // a click on b's button activates b
  bar.Button(1).OnLButtonDown(0, 5, 5);
  bar.Button(1).OnLButtonUp(0, 5, 5);
  EXPECT_EQ(main->ActiveFrame(), b);
  EXPECT_EQ(bar.ActiveIndex(), 1);
  // pressing the active button does nothing
  bar.Button(1).OnLButtonDown(0, 5, 5);
  EXPECT_EQ(bar.Button(1).State(), 2);
  b->SendClose();
  EXPECT_EQ(bar.ButtonCount(), 1);
  EXPECT_EQ(bar.Button(0).Frame(), a);
  EXPECT_EQ(bar.RemoveFrameButton(b), 0);
}

// ---- two frames on two servers ------------------------------------------------------------

TEST_F(ShellChildFrame, TwoServersKeepTheirOwnConnections) {
  InitSocketLibrary();
  StandInOptions o;
  o.protocolKey = GetSharedServerSettings().adminProtocolKey;
  StandInServer one, two;
  ASSERT_TRUE(one.Start(o)) << one.Error();
  ASSERT_TRUE(two.Start(o)) << two.Error();
  one.SetReply("12213",
               "<protocol><result>success</result><maindomain>one.example</maindomain></protocol>");
  two.SetReply("12213",
               "<protocol><result>success</result><maindomain>two.example</maindomain></protocol>");
  // Connects without a login: the port and a made-up session are filled in by hand. The answer for
  // the certificate question is queued first, as the question comes up during ConnectServer.
  auto connect = [&](StandInServer& s) {
    CChildFrame* f = Open(L"127.0.0.1");
    f->m_data.port = s.Port();
    f->m_data.session = L"S";
    ui.AnswerNext(IDNO);  // trust the test certificate for this login
    EXPECT_TRUE(ConnectServer(L"127.0.0.1", s.Port(), f->m_socket, ConnectPrompt::Ask));
    return f;
  };
  CChildFrame* a = connect(one);
  main->AddServerEntry(L"127.0.0.1$one.example", a);
  CChildFrame* b = connect(two);
  main->AddServerEntry(L"127.0.0.1$two.example", b);

  ASSERT_EQ(main->ActiveFrame(), b);
  ASSERT_TRUE(b->ReadPrimaryDomain());
  EXPECT_EQ(b->m_data.primaryDomain, L"two.example");
  main->MDIActivate(a);
  ASSERT_TRUE(a->ReadPrimaryDomain());
  EXPECT_EQ(a->m_data.primaryDomain, L"one.example");
  EXPECT_NE(&a->m_caches, &b->m_caches);

  // Clears what the connections have sent so far, so that request 0 is the one caused by closing
  // the frame.
  one.ClearRequests();
  two.ClearRequests();
  a->SendClose();
  // The server receives on its own time, so the test waits up to five seconds. After that the
  // other server's count can be compared with zero.
  ASSERT_TRUE(one.WaitForRequests(1, std::chrono::seconds(5)));
  EXPECT_EQ(one.Requests()[0].code, "101");
  EXPECT_EQ(two.RequestCount(), 0u) << "the other server hears nothing";
  ASSERT_EQ(main->ServerList().size(), 1u);
  EXPECT_EQ(main->ServerList()[0], L"127.0.0.1$two.example")
      << "the closing frame removes its own entry, not the first one of its host";
  EXPECT_EQ(main->Selector().ButtonCount(), 1);

  // a server that already dropped the connection: the frame still cleans up
  two.DropConnections();
  b->SendClose();
  EXPECT_TRUE(main->ServerList().empty());
  EXPECT_EQ(main->Selector().ButtonCount(), 0);
}

// The Connect command end to end: login, the frame with its tree, the primary domain.
class ShellConnect : public ShellChildFrame {
 protected:
  void SetUp() override {
    ShellChildFrame::SetUp();
    InitSocketLibrary();
    StandInOptions o;
    o.protocolKey = GetSharedServerSettings().adminProtocolKey;
    ASSERT_TRUE(server.Start(o)) << server.Error();
    server.SetReply("100",
                    "<protocol><result>success</result><session>S-1</session>"
                    "<usertype>1</usertype><adminrange>a.example;b.example</adminrange>"
                    "<primarydomain>login.example</primarydomain></protocol>");
  }
  void Connect(const std::wstring& user = L"admin") {
    // The handler is registered before the command is sent, because the box runs modally inside
    // that command. It fills in the fields and presses OK as a user would.
    ui.OnModal<CLoginDlg>([&, user](CLoginDlg& d) {
      d.ClickItem(kCtlLoginRemoteHost);
      d.SetDlgItemText(kCtlLoginHost, L"127.0.0.1");
      // Clears this box if it starts out ticked, so the login does not depend on its initial
      // state.
      if (d.IsDlgButtonChecked(3)) d.ClickItem(3);
      d.SetDlgItemText(kCtlLoginPort, std::to_wstring(server.Port()));
      d.SetDlgItemText(kCtlLoginUser, user);
      d.SetDlgItemText(kCtlLoginPassword, L"pw");
      d.ClickItem(IDOK);
    });
    ui.AnswerNext(IDNO);  // the test certificate, for this login only
    main->SendCommand(kCmdConnect);
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (auto& r : server.Requests()) out.push_back(r.code);
    return out;
  }
  StandInServer server;
};

// The reply's usertype 1 ends up as administrator type 2, and adminrange is split at the semicolon
// into two domains. The eleven nodes match the domain administrator without permissions in the
// table test. The domain kept is main.example from the second request and not login.example from
// the login reply.
TEST_F(ShellConnect, ConnectShowsTheFrameForTheAdministrator) {
  server.SetReply("12213",
                  "<protocol><result>success</result><maindomain>main.example"
                  "</maindomain></protocol>");
  Connect();
  CChildFrame* f = main->ActiveFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_data.adminType, 2);
  EXPECT_EQ(f->m_data.adminRange, (std::vector<std::wstring>{L"a.example", L"b.example"}));
  EXPECT_EQ(f->GetLeftView().Nodes().size(), 11u) << "a domain administrator's tree";
  EXPECT_EQ(f->GetCaptionBarView().GetCaptionBar().Caption(), L":: System Information");
  EXPECT_EQ(f->m_data.primaryDomain, L"main.example");
  ASSERT_EQ(main->ServerList().size(), 1u);
  EXPECT_NE(main->ServerList()[0].find(L"$main.example$"), std::wstring::npos);
  ASSERT_EQ(main->Selector().ButtonCount(), 1);
  EXPECT_EQ(main->Selector().Button(0).Caption(),
            L"admin@127.0.0.1:" + std::to_wstring(server.Port()));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"100", "12213"}));
}

// A connection's window opens maximised, and the main window's title names the connection in
// front, a second one too once it has logged in.
TEST_F(ShellConnect, ConnectionWindowsOpenMaximisedUnderTheirOwnTitle) {
  server.SetReply("12213",
                  "<protocol><result>success</result><maindomain>main.example"
                  "</maindomain></protocol>");
  main->SetWindowSize(1200, 800);
  main->ShowWindow(true);
  const std::wstring port = std::to_wstring(server.Port());
  QApplication::setActiveWindow(main->GetImpl()->widget);
  Connect(L"admin");
  CChildFrame* a = main->ActiveFrame();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsChildMaximized());
  EXPECT_NE(main->GetWindowText().find(L"[admin@127.0.0.1:" + port + L"]"), std::wstring::npos)
      << main->GetWindowText();
  Connect(L"second");
  // Lets pending window events run before the title is read, since it may be updated through the
  // event loop.
  PumpMessages();
  CChildFrame* b = main->ActiveFrame();
  ASSERT_NE(b, a);
  EXPECT_TRUE(b->IsChildMaximized());
  EXPECT_NE(main->GetWindowText().find(L"[second@127.0.0.1:" + port + L"]"), std::wstring::npos)
      << main->GetWindowText();
  EXPECT_EQ(main->GetWindowText().find(L"Connecting..."), std::wstring::npos);
  main->MDIActivate(a);
  EXPECT_NE(main->GetWindowText().find(L"[admin@127.0.0.1:" + port + L"]"), std::wstring::npos)
      << main->GetWindowText();
}

// The login works, but the primary domain request is refused. The half-open connection must then
// be undone completely: no frame, no list entry and no button. The codes show that the server is
// also sent 101, as on a normal close, which is why the test waits for a third request.
TEST_F(ShellConnect, NoPrimaryDomainDisconnects) {
  server.SetReply("12213", "<protocol><result>1003</result></protocol>");
  Connect();
  EXPECT_EQ(main->ActiveFrame(), nullptr);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().stringId, kStrPrimaryDomainFailed);
  EXPECT_TRUE(main->ServerList().empty());
  EXPECT_EQ(main->Selector().ButtonCount(), 0);
  ASSERT_TRUE(server.WaitForRequests(3, std::chrono::seconds(5)));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"100", "12213", "101"}));
}

// Calls ReadPrimaryDomain directly on a frame without a connection. It must return false after
// reporting the error itself, so a caller needs no box of its own.
TEST_F(ShellChildFrame, PrimaryDomainFailureIsReported) {
  CChildFrame* f = Open(L"127.0.0.1");
  f->m_data.port = 1;  // nothing listens: no reply
  EXPECT_FALSE(f->ReadPrimaryDomain());
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().stringId, kStrPrimaryDomainFailed);
  EXPECT_EQ(ui.Boxes().back().icon(), unsigned(MB_ICONERROR));
}

}  // namespace
