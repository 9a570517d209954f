// The mailbox view against the stand-in server: refreshing, the domain combo, the caches,
// filters through the controls, sorting, keys, the column layout and the weak words.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/AdminMain.h"
#include "admin/shell/RecordListView.h"

namespace {

using UserViewTest = MailboxFixture;

// Drawing the window lays it out at its size, as showing it would.
void LaidOut(CWnd& w) {
  const auto png = std::filesystem::temp_directory_path() /
                   ("velmora-layout-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(w.SaveImage(png.wstring()));
  std::filesystem::remove(png);
}

TEST_F(UserViewTest, RefreshFillsTheViewAndPublishesTheDomainNames) {
  StandardDomains();
  CChildFrame& f = OpenFrame();
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.CurrentDomain(), L"example.com");
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"anna", L"bert", L"carl", L"dora", L"emil"}));
  EXPECT_EQ(v.GetDlgItemText(kCtlUserCounters),
            L"Total:5 (Normal:4, Pause:0, Disabled:1, Pending:0, Expired: 0)");
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"example.com", L"other.org"}));
  // the primary domain is asked for and cached as "*"
  ASSERT_EQ(Count("10415"), 1u);
  EXPECT_EQ(state->Handled("10415")[0].Value("domain"), "*");
  EXPECT_EQ(f.m_caches.users.count(L"*"), 1u);
  ASSERT_EQ(Count("14815"), 1u);
  EXPECT_EQ(state->Handled("14815")[0].Value("domain"), "*");
  // departments known: the column shows the name, the cache holds "name:id"
  EXPECT_EQ(v.OnGetDispInfo(1, 6), L"Sales");
  EXPECT_EQ(f.m_caches.users[L"*"][1].department, L"Sales:10");
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(UserViewTest, TheCountersSitOnTheSearchRowAtItsRight) {
  StandardDomains();
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  LaidOut(v);
  const CRect search = v.GetItemRect(kCtlUserSearchText), local = v.GetItemRect(kCtlUserLocalOnly),
              counters = v.GetItemRect(kCtlUserCounters), list = v.GetItemRect(kCtlUserList);
  ASSERT_GT(counters.Width(), 0);
  EXPECT_LT(counters.top, search.bottom) << "on the search row";
  EXPECT_GT(counters.bottom, search.top);
  EXPECT_GE(counters.left, local.right);
  EXPECT_LE(counters.bottom, list.top);
}

// On a laptop's 1366x768 screen, with the connection window maximised in the main window: the
// department tree is as wide as its form says in dialog units, the list takes the rest of the
// view, and the counters keep to one line at the list's right edge. On 1280x800 the counters
// wrap rather than make the view scroll sideways, and keep to one line again on the wider one.
TEST_F(UserViewTest, TheTreeKeepsItsFormWidthAndTheListTakesTheRest) {
  StandardDomains();
  RegisterAdminAreas();  // every node, so that the navigation pane is as wide as the program's
  mainFrame->SetWindowSize(1366, 768);
  mainFrame->ShowWindow(true);
  CChildFrame& f = OpenFrame();
  f.ShowMaximized();
  f.GetLeftView().FillTree();  // the navigation pane as wide as its labels, as after a login
  f.ShowNode(kNodeUsers);
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  struct Case {
    int width, height;
    bool oneLine;
  };
  int wideView = 0;
  for (const Case& c : {Case{1366, 768, true}, Case{1280, 800, false}, Case{1366, 768, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    mainFrame->SetWindowSize(c.width, c.height);
    LaidOut(*mainFrame);
    const CRect tree = v.GetItemRect(kCtlDepartmentTree), list = v.GetItemRect(kCtlUserList),
                counters = v.GetItemRect(kCtlUserCounters),
                search = v.GetItemRect(kCtlUserSearchText), view = v.GetClientRect();
    EXPECT_EQ(tree.Width(), DialogUnitsWidth(171)) << "the form's width, scaled to the font";
    EXPECT_LT(list.left - tree.right, 40) << "the list starts beside the tree";
    EXPECT_LT(view.right - list.right, 30) << "and takes the rest of the width";
    EXPECT_EQ(counters.right, list.right) << "the counters end at the list's right edge";
    if (c.oneLine)
      EXPECT_LE(counters.Height(), search.Height()) << "the counters keep to one line";
    else
      EXPECT_GT(counters.Height(), search.Height()) << "the counters wrap";
    // the view follows the frame's width: it does not scroll sideways
    if (c.width == 1366) wideView = view.Width();
    EXPECT_EQ(view.Width(), wideView - (1366 - c.width));
  }
}

TEST_F(UserViewTest, RefreshFailuresKeepTheRows) {
  StandardDomains();
  CChildFrame& f = OpenFrame();
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  f.m_domainNames = {L"kept"};

  state->Refuse("10315", [](const StandInRequest&) { return 5; });
  ui.ClearBoxes();
  EXPECT_FALSE(v.Refresh());
  ASSERT_EQ(ui.Boxes().size(), 1u);  // the refusal through the result message
  EXPECT_EQ(v.ShownRows().size(), 5u);
  EXPECT_TRUE(v.Domains().empty());
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"kept"}));

  state->Refuse("10315", [](const StandInRequest&) { return -1; });
  ui.ClearBoxes();
  EXPECT_FALSE(v.Refresh());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, 61451);
  EXPECT_EQ(ui.Boxes()[0].icon(), MB_ICONERROR);
  EXPECT_EQ(v.ShownRows().size(), 5u);
}

TEST_F(UserViewTest, DomainComboForSuperAndDomainAdministrators) {
  state->AddDomain({"Primary.com", 1});
  state->AddDomain({"beta.org", 0});
  state->AddDomain({"alpha.net", 0});
  state->AddDomain({"gamma.io", 0});
  {
    CChildFrame& f = OpenFrame(kSuperAdmin, {}, L"primary");  // selected by prefix
    CUserView& v = View(f);
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(v.ComboGetCount(kCtlUserDomain), 4);
    EXPECT_EQ(v.CurrentDomain(), L"Primary.com");
    v.SelectComboItem(kCtlUserDomain, v.ComboFindString(kCtlUserDomain, L"gamma"));
    EXPECT_EQ(v.CurrentDomain(), L"gamma.io");
    ASSERT_TRUE(v.Refresh());  // the current domain is kept while it exists
    EXPECT_EQ(v.CurrentDomain(), L"gamma.io");
  }
  {
    CChildFrame& f = OpenFrame(kDomainAdmin, {L"GAMMA.IO", L"Beta.org"}, L"Primary.com");
    CUserView& v = View(f);
    ASSERT_TRUE(v.Refresh());
    ASSERT_EQ(v.ComboGetCount(kCtlUserDomain), 2);  // his range, ignoring case, sorted
    EXPECT_EQ(v.ComboGetText(kCtlUserDomain, 0), L"beta.org");
    EXPECT_EQ(v.CurrentDomain(), L"beta.org");  // the first entry
    EXPECT_TRUE(v.IsItemEnabled(kCtlUserDelete));
  }
  {
    CChildFrame& f = OpenFrame(kDomainAdmin, {L"none.org"}, L"Primary.com");
    CUserView& v = View(f);
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(v.CurrentDomain(), L"");
    EXPECT_FALSE(v.IsItemEnabled(kCtlUserAdd));
  }
}

TEST_F(UserViewTest, SwitchingDomainsUsesTheCacheAndAsksAgainAfterAFailure) {
  StandardDomains();
  CChildFrame& f = OpenFrame();
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  const int other = v.ComboFindString(kCtlUserDomain, L"other.org");
  const int primary = v.ComboFindString(kCtlUserDomain, L"example.com");
  v.SelectComboItem(kCtlUserDomain, other);
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"olga", L"otto"}));
  v.SelectComboItem(kCtlUserDomain, primary);
  v.SelectComboItem(kCtlUserDomain, other);
  EXPECT_EQ(Count("10415"), 2u);  // one per domain
  EXPECT_EQ(f.m_caches.users.size(), 2u);

  // a failed list counts as missing: the next build asks again
  state->Refuse("10415",
                [](const StandInRequest& r) { return r.Value("domain") == "other.org" ? 4 : 0; });
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(v.ShownRows().empty());
  state->ClearRefusals();
  v.SelectComboItem(kCtlUserDomain, primary);
  v.SelectComboItem(kCtlUserDomain, other);
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"olga", L"otto"}));
  EXPECT_EQ(Count("10415"), 4u);
}

TEST_F(UserViewTest, FiltersThroughTheControls) {
  StandardDomains();
  CChildFrame& f = OpenFrame();
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  v.TypeItemText(kCtlUserSearchText, L"nn");
  EXPECT_EQ(v.ShownRows().size(), 5u);  // not before Search
  v.ClickItem(kCtlUserSearch);
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"anna"}));
  v.TypeItemText(kCtlUserSearchText, L"");
  v.PressItemKey(kCtlUserSearchText, kVkReturn);  // Enter in the search edit searches
  EXPECT_EQ(v.ShownRows().size(), 5u);
  v.ClickItem(kCtlUserLocalOnly);
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"anna", L"bert", L"dora", L"emil"}));
  v.ClickItem(kCtlUserLocalOnly);
  // the department selected in the tree: direct members only; the root shows all
  v.Tree().SelectItem(ItemOf(v, 10));
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"bert"}));
  v.Tree().SelectItem(v.RootItem());
  EXPECT_EQ(v.ShownRows().size(), 5u);
  EXPECT_EQ(Count("10415"), 1u);  // every filter works on the cached list
}

TEST_F(UserViewTest, SortingIsSharedByTheViewsOfEveryConnection) {
  StandardDomains();
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  v.OnColumnClick(0);  // the same column: reversed
  EXPECT_EQ(Names(v).front(), L"emil");
  v.OnColumnClick(5);  // another: ascending
  EXPECT_EQ(Names(v).back(), L"bert");
  v.OnColumnClick(5);
  EXPECT_EQ(Names(v).front(), L"bert");
  CUserView& w = View(OpenFrame());
  ASSERT_TRUE(w.Refresh());
  EXPECT_EQ(CUserView::SortState().column, 5);
  EXPECT_EQ(Names(w).front(), L"bert");
}

TEST_F(UserViewTest, Keys) {
  StandardDomains();
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape}, kCtlUserList));
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlUserList));
  EXPECT_FALSE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlUserDomain));
  // Ctrl+A from the search edit selects every row; Ctrl+I clears the selection
  EXPECT_FALSE(v.PreTranslateMessage({WM_CHAR, kCharSelectAll}, kCtlUserSearchText));
  EXPECT_EQ(v.List().GetSelectedRows().size(), 5u);
  EXPECT_FALSE(v.PreTranslateMessage({WM_CHAR, kVkTab}, kCtlUserList));
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  // F5 reloads, Delete deletes the selected mailboxes
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkF5}, kCtlUserList));
  EXPECT_EQ(Count("10315"), 2u);
  v.List().SelectRow(0);
  ui.AnswerNext(IDCANCEL);
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkDelete}, kCtlUserList));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, 61402);
  EXPECT_EQ(Count("10411"), 0u);
  // type-ahead wraps round
  EXPECT_EQ(v.OnFindItem(3, L"A"), 0);
}

TEST_F(UserViewTest, ColumnLayoutIsSavedAfterAHeaderDragAndRestored) {
  StandardDomains();
  CUserView& v = View(OpenFrame());
  std::vector<int> order = v.List().GetColumnOrder();
  std::swap(order[0], order[3]);
  v.List().SetColumnOrder(order);
  v.OnLayoutMessage(kMsgSaveUserListLayout);
  CUserView& w = View(OpenFrame());
  EXPECT_EQ(w.List().GetColumnOrder(), order);
}

TEST_F(UserViewTest, WeakWordsLoadedOnceTrimmedAndAskedAgainAfterAnEmptyReply) {
  StandardDomains();
  CChildFrame& f = OpenFrame();
  CUserView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  v.LoadWeakPasswords();
  EXPECT_TRUE(v.WeakPasswords().empty());
  state->SetWeakWords("  123456 \r\n\npassword\r\n \n\xc3\xa4rger\n");
  v.LoadWeakPasswords();
  EXPECT_EQ(v.WeakPasswords(), (std::vector<std::wstring>{L"123456", L"password", L"\u00e4rger"}));
  EXPECT_EQ(f.m_weakWords, v.WeakPasswords());
  v.LoadWeakPasswords();
  EXPECT_EQ(Count("13415"), 2u);
  EXPECT_TRUE(state->Handled("13415")[0].elements.empty());
}

}  // namespace
