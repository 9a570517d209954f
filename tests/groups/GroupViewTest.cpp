// The group view against the group stand-in: refresh and its failures, the domain key and
// the cache, the domain administrator's combo, the filters with the total, and the keys.
#include "tests/groups/GroupFixture.h"

namespace {

// Every test starts from this server content: three domains, four groups in the primary one and
// one in other.org. A test that changes state does so before the request that should see it.
class GroupView : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"other.org", "main.org", "alpha.org"};
    // The primary domain's groups are filed under the star, the key the view sends for it, and
    // other domains under their own names. The texts are name, full name, description, members,
    // sub-groups and host.
    state.groups["*"] = {{"sales", "Sales team", "", "ann;bob;;g:ops", "east;west", ""},
                         {"east", "East", "Eastern", "carl", "", "mx2.main.org"},
                         {"west", "", "Western", "", "", ""},
                         {"Board", "The Board", "", "", "", ""}};
    // sales lists east before west, but these numbers put west (2) ahead of east (5), so a tree
    // that followed the text of the list would be caught.
    state.groups["*"][1].orderno = 5;
    state.groups["*"][2].orderno = 2;
    state.groups["other.org"] = {{"ops", "Operations", "", "x@other.org", "", ""}};
  }
  // Returns the selected position, or -1 with nothing selected. The optional list is emptied
  // first, so one vector can serve several calls.
  int Combo(CGroupView& v, std::vector<std::wstring>* items = nullptr) {
    if (items) {
      items->clear();
      for (int i = 0; i < v.ComboGetCount(kCtlGroupDomain); ++i)
        items->push_back(v.ComboGetText(kCtlGroupDomain, i));
    }
    return v.ComboGetCurSel(kCtlGroupDomain);
  }
  // The combo is filled by Refresh, so that has to come first. Selecting also makes the view show
  // the domain, with no further call.
  void Choose(CGroupView& v, const std::wstring& domain) {
    v.SelectComboItem(kCtlGroupDomain, v.ComboFindString(kCtlGroupDomain, domain));
  }
};

TEST_F(GroupView, RefreshShowsThePrimaryDomainsTreeUnderTheKeyStar) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  std::vector<std::wstring> items;
  int sel = Combo(v, &items);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"alpha.org", L"main.org", L"other.org"}))
      << "sorted";
  EXPECT_EQ(v.ComboGetText(kCtlGroupDomain, sel), L"main.org");
  auto lists = Requests("10515");
  ASSERT_EQ(lists.size(), 1u);
  // The combo shows main.org, but the request and the cache both use the star for it.
  EXPECT_EQ(lists[0].Value("domain"), "*");
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 Board", L"0 sales", L"1 west", L"1 east"}))
      << "names at the top, display order below";
  // The sixth cell is the member count: ann;bob;;g:ops has three non-empty parts. The last is the
  // order number, blank for zero.
  EXPECT_EQ(RowCells(v, L"sales"), (std::vector<std::wstring>{L"sales", L"Sales team", L"",
                                                              L"sales@main.org", L"", L"3", L""}));
  EXPECT_EQ(RowCells(v, L"west"), (std::vector<std::wstring>{L"west", L"Western", L"",
                                                             L"west@main.org", L"", L"0", L"2"}))
      << "no full name: the description moves over";
  EXPECT_EQ(v.GetDlgItemText(kCtlGroupTotal), L"Total:4");
  // Only the combo is sorted; the frame keeps the names in the server's order.
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"other.org", L"main.org", L"alpha.org"}));
  // The front record is sales, since the cache stays in the order received while the view sorts
  // only what it shows.
  EXPECT_EQ(f.m_caches.groups.at(L"*").front().membercount, 3u) << "stored back into the cache";
  GroupRecord rec;
  // Positions count in display order: Board is 0 here although it came last from the server. With
  // four groups, 4 is the first position out of range.
  EXPECT_TRUE(v.GetGroupAt(0, rec));
  EXPECT_EQ(rec.name, L"Board");
  EXPECT_FALSE(v.GetGroupAt(4, rec));
  EXPECT_TRUE(rec.name.empty()) << "cleared";
  EXPECT_TRUE(v.IsServerDomain(L"ALPHA.org"));
  EXPECT_FALSE(v.IsServerDomain(L"alpha"));
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(GroupView, FailedRefreshesKeepWhatWasShown) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  const auto rows = TreeRows(v);
  // 10315 asks for the domain list, which comes before the groups. A refusal shows the server's
  // own text, silence a fixed one.
  state.Refuse("10315", "Access denied");
  EXPECT_FALSE(v.Refresh());
  state.Silence("10315");
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Access denied", L"The server has not response."}));
  EXPECT_EQ(TreeRows(v), rows);
  // Position 1 is main.org in the sorted combo, so the selection survived both failures.
  EXPECT_EQ(Combo(v), 1);

  // The domain list is answered again, so the next two failures come from the group list alone.
  // Refresh reports only whether the domains could be read.
  state.Answer("10315");
  state.Refuse("10515", "Busy");
  EXPECT_TRUE(v.Refresh()) << "the domain list was read";
  state.Silence("10515");
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Busy", L"The server has not response."}));
  EXPECT_TRUE(TreeRows(v).empty()) << "the failed list leaves an empty entry";
  EXPECT_EQ(v.GetDlgItemText(kCtlGroupTotal), L"Total:0");
  // The entry exists but is empty: the earlier four groups are not kept once the group list was
  // asked for again and failed.
  EXPECT_EQ(f.m_caches.groups.count(L"*"), 1u);
}

TEST_F(GroupView, ADomainSeenBeforeComesFromTheCacheAndRefreshAsksAgain) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // The first visit to other.org sends the second list request; the two switches after it add
  // none, so the count stays at 2.
  Choose(v, L"other.org");
  EXPECT_EQ(TreeRows(v), std::vector<std::wstring>{L"0 ops"});
  EXPECT_EQ(RowCells(v, L"ops")[3], L"ops@other.org");
  Choose(v, L"main.org");
  Choose(v, L"other.org");
  auto lists = Requests("10515");
  ASSERT_EQ(lists.size(), 2u) << "each domain asked once";
  EXPECT_EQ(lists[1].Value("domain"), "other.org");
  // The cache does not know of this group until the refresh, which asks for the chosen domain only
  // and brings the count from 2 to 3.
  state.groups["other.org"].push_back({"new", "", "", "", "", ""});
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Requests("10515").size(), 3u);
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 new", L"0 ops"}))
      << "the chosen domain stays";
}

TEST_F(GroupView, ADomainAdministratorSeesOnlyManagedDomainsAndAddsOnlyWithOne) {
  // OTHER.org matches the server's other.org ignoring case and is shown in the server's spelling;
  // gone.org is no domain of the server and drops out.
  CChildFrame& f = OpenFrame(2, {L"OTHER.org", L"gone.org"});
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  std::vector<std::wstring> items;
  int sel = Combo(v, &items);
  EXPECT_EQ(items, std::vector<std::wstring>{L"other.org"});
  EXPECT_EQ(sel, 0);
  EXPECT_TRUE(v.IsItemEnabled(kCtlGroupAdd));
  // The very first list request is already for other.org, so the primary domain is not fetched for
  // an administrator who does not manage it.
  EXPECT_EQ(Requests("10515").at(0).Value("domain"), "other.org");

  // The range is read anew at each refresh. With no match the refresh still succeeds, but it
  // leaves no selection, an empty tree and a disabled Add button.
  f.m_data.adminRange = {L"none.org"};
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Combo(v, &items), -1);
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(v.IsItemEnabled(kCtlGroupAdd));
  EXPECT_TRUE(TreeRows(v).empty());
  f.m_data.adminRange = {L"other.org"};
  ASSERT_TRUE(v.Refresh());
  EXPECT_TRUE(v.IsItemEnabled(kCtlGroupAdd))
      << "a later refresh with a domain enables adding again";
}

TEST_F(GroupView, SearchIsCaseSensitiveAndTheLocalBoxHidesOtherHosts) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  struct Case {
    std::wstring search;
    bool local;
    std::vector<std::wstring> rows;
  };
  // Hiding a parent lifts its sub-group: with East only east matches, and it moves from depth 1
  // under sales to depth 0. The local box drops east for its host mx2.main.org; groups without a
  // host stay. The last case clears both filters, so nothing may linger from the earlier ones.
  const Case cases[] = {
      {L"SALES", false, {}},
      {L"ales", false, {L"0 sales"}},
      {L"Board", false, {L"0 Board"}},
      {L"East", false, {L"0 east"}},  // in the full name
      {L"", true, {L"0 Board", L"0 sales", L"1 west"}},
      {L"", false, {L"0 Board", L"0 sales", L"1 west", L"1 east"}},
  };
  for (const Case& c : cases) {
    v.SetDlgItemText(kCtlGroupSearchText, c.search);
    v.CheckDlgButton(kCtlGroupLocalOnly, c.local);
    // The text and the box take effect on this click.
    v.ClickItem(kCtlGroupSearch);
    EXPECT_EQ(TreeRows(v), c.rows) << std::string(c.search.begin(), c.search.end());
    // The row count can stand for the total because no group appears twice in these cases.
    EXPECT_EQ(v.GetDlgItemText(kCtlGroupTotal), L"Total:" + std::to_wstring(c.rows.size()));
  }
  EXPECT_EQ(Requests("10515").size(), 1u) << "filters read the cache";
}

TEST_F(GroupView, TheShownGroupsAreTheCachedRecordsAndFollowTheirChanges) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // A reference, not a copy, so the checks below see each change the view makes to its cache.
  const std::vector<GroupRecord>& cache = f.m_caches.groups.at(L"*");
  auto shown = [&] {
    std::vector<std::wstring> names;
    for (size_t i = 0; i < v.Groups().size(); ++i) names.push_back(v.Groups()[i].name);
    return names;
  };
  v.SetDlgItemText(kCtlGroupSearchText, L"st");  // east and west; sales and Board hidden
  v.ClickItem(kCtlGroupSearch);
  EXPECT_EQ(shown(), (std::vector<std::wstring>{L"west", L"east"}));

  GroupRecord sales = cache[0];
  // The cache held sales 0, east 1, west 2, Board 3. Removing sales moves west to 1 and east to 0,
  // so the positions behind the shown list must move down too, or it would read the wrong records.
  v.RemoveCachedGroup(sales);  // hidden, and before both in the cache
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(shown(), (std::vector<std::wstring>{L"west", L"east"}));
  GroupRecord west = v.Groups()[0];
  west.fullname = L"Renamed";
  v.UpdateCachedGroup(west);
  EXPECT_EQ(cache[1].fullname, L"Renamed");
  GroupRecord added;
  added.name = L"north";
  added.memberlist = L"a;b";
  // The new record goes to the end of the cache and also joins the shown groups, though north does
  // not match the search text st; the filter is not applied again here.
  v.AddCachedGroup(added);
  v.FillGroupTree();
  // With sales gone nobody lists east or west, so both stand at the top, sorted by name. The shown
  // list instead follows the order numbers: north 0, west 2, east 5.
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 east", L"0 north", L"0 west"}));
  EXPECT_EQ(shown(), (std::vector<std::wstring>{L"north", L"west", L"east"})) << "display order";
  EXPECT_EQ(RowCells(v, L"west")[1], L"Renamed");
  EXPECT_EQ(RowCells(v, L"north")[5], L"2");
  ASSERT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache.back().name, L"north");
  // The argument is the cached element itself this time, not a copy as with sales. The cache is
  // then east, Board, north.
  v.RemoveCachedGroup(cache[1]);  // west, shown
  EXPECT_EQ(shown(), (std::vector<std::wstring>{L"north", L"east"}));
  EXPECT_EQ(cache.size(), 3u);
}

// Separators at the ends or in a row add nothing: ;a;;b; has five parts, of which two hold text. A
// g: entry counts as one member, whatever the group contains.
TEST(GroupMembers, CountsTheNonEmptyParts) {
  const std::pair<std::wstring, std::uint32_t> cases[] = {
      {L"", 0},  {L";", 0},      {L";;;", 0},      {L"a", 1},
      {L"a;b", 2}, {L";a;;b;", 2}, {L"ann;bob;;g:ops", 3}, {std::wstring(40, L'x') + L";y", 2},
  };
  for (const auto& [list, n] : cases)
    EXPECT_EQ(CountMembers(list), n) << std::string(list.begin(), list.end());
}

TEST_F(GroupView, KeysOfTheView) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // Enter on a row opens the modify sheet, which first reads the group
  v.Tree().SelectItem(v.Tree().GetRootItem());
  // The handler waits for the next modal dialog, which should open only at the Enter in the tree
  // further down; the check for pending handlers proves it was used.
  ui.OnModal([](CDialog& d) { d.ClickItem(IDCANCEL); });
  // 10513 reads a single group, so its count tells whether the modify sheet was started.
  auto reads = [&] { return Requests("10513").size(); };
  size_t before = Requests("10315").size();
  v.OnTreeKey(0x74);
  EXPECT_EQ(Requests("10315").size(), before + 1) << "F5 refreshes";
  v.OnTreeKey('A');
  EXPECT_EQ(Requests("10315").size(), before + 1);
  // 0x1B is Escape and 0x0D is Enter. The same Enter message serves three controls, and the
  // control id passed along decides what it does.
  MSG esc{WM_KEYDOWN, 0x1B, nullptr}, enter{WM_KEYDOWN, 0x0D, nullptr};
  EXPECT_TRUE(v.PreTranslateMessage(esc, kCtlGroupSearchText)) << "Escape is swallowed";
  v.SetDlgItemText(kCtlGroupSearchText, L"east");
  EXPECT_TRUE(v.PreTranslateMessage(enter, kCtlGroupSearchText));
  EXPECT_EQ(TreeRows(v), std::vector<std::wstring>{L"0 east"});
  // Enter in the search field must not reach the tree's modify command, even though a row was
  // selected.
  EXPECT_EQ(reads(), 0u);
  // the same through a key press in the edit
  v.SetDlgItemText(kCtlGroupSearchText, L"");
  // The field was emptied first, so the tree growing beyond the one row proves that the key press
  // itself ran the search.
  v.PressItemKey(kCtlGroupSearchText, 0x0D);
  EXPECT_GT(TreeRows(v).size(), 1u) << "Enter typed in the search edit searches";
  v.SetDlgItemText(kCtlGroupSearchText, L"east");
  v.PressItemKey(kCtlGroupSearchText, 0x0D);
  EXPECT_EQ(TreeRows(v), std::vector<std::wstring>{L"0 east"});
  // The searches have refilled the tree since the first selection, so a row is selected anew for
  // Enter to act on.
  v.Tree().SelectItem(v.Tree().GetRootItem());
  EXPECT_TRUE(v.PreTranslateMessage(enter, kCtlGroupTree));
  EXPECT_EQ(reads(), 1u) << "Enter in the tree modifies";
  EXPECT_FALSE(ui.PendingModalHandlers());
  // Enter in the domain combo is left to normal handling.
  EXPECT_FALSE(v.PreTranslateMessage(enter, kCtlGroupDomain));
  // One list request came from the first refresh and one from F5; the searches and the cancelled
  // sheet added none.
  EXPECT_EQ(Requests("10515").size(), 2u);
}

TEST_F(GroupView, SubGroupsOfAnotherDomainAndCycles) {
  state.groups["other.org"] = {{"top", "", "", "", "a@OTHER.org;b;c@main.org", ""},
                               {"a", "", "", "", "b@other.org", ""},
                               {"b", "", "", "", "a@other.org", ""},
                               {"x", "", "", "", "y@other.org", ""},
                               {"y", "", "", "", "x@other.org", ""},
                               {"c", "", "", "", "", ""}};
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  Choose(v, L"other.org");
  // Each cycle ends with one repeated row, at 3 a and 2 x. That makes eight rows, while the total
  // counts the six groups.
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 c", L"0 top", L"1 a", L"2 b", L"3 a",
                                                    L"0 x", L"1 y", L"2 x"}));
  EXPECT_EQ(v.GetDlgItemText(kCtlGroupTotal), L"Total:6");
}

TEST_F(GroupView, InsertedSubGroupsJoinTheirParentAndLaterRowsKeepTheirPlaces) {
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  // display order: Board, sales, west (order 2), east (order 5)
  ASSERT_EQ(v.Groups().at(3).name, L"east");
  CTreeListCtrl& t = v.Tree();
  HTREEITEM board = t.GetRootItem();
  ASSERT_EQ(t.GetItemText(board, 0), L"Board");
  // The numbers are positions in the shown groups, not rows: 3 is east and 1 is sales. Every group
  // keeps the rows it already has elsewhere, so sales now appears twice.
  v.InsertSubGroups(board, {3, 1});
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 Board", L"1 east", L"1 sales", L"2 west",
                                                    L"2 east", L"0 sales", L"1 west", L"1 east"}))
      << "in the order given, sales with its own sub-groups";
  EXPECT_EQ(RowCells(v, L"east")[3], L"east@main.org");
  // The second top-level row is sales, and its first child is the west at row 6, not the one just
  // inserted under Board.
  HTREEITEM west = t.GetChildItem(t.GetNextSiblingItem(t.GetRootItem()));
  ASSERT_EQ(t.GetItemText(west, 0), L"west");
  // Board arrives without the rows put below it before: its own record lists no sub-groups, so the
  // eight rows become nine.
  v.InsertSubGroups(west, {0});
  const std::vector<std::wstring> rows = TreeRows(v);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[6], L"1 west");
  EXPECT_EQ(rows[7], L"2 Board") << "in the middle of the rows: the rows after it moved down";
  EXPECT_EQ(rows[8], L"1 east");
}

TEST_F(GroupView, MemberListsResolveThroughTheDirectoryBuiltOnce) {
  state.mailboxes["*"] = {{"ann", "Ann", "Co", "Sales", ""}};
  state.mailboxes["other.org"] = {{"bob", "Bob", "", "", ""}};
  CChildFrame& f = OpenFrame();
  CGroupView& v = View(f);
  ASSERT_TRUE(v.Refresh());
  std::vector<MemberItem> items;
  // The entries cover a bare name in the primary domain, an address in another domain, a group
  // marked by g: and an outside address whose name can only come from the parsed external list.
  v.ResolveMemberItems({L"ann", L"bob@other.org", L"g:OPS@other.org", L"x@far.net"}, items,
                       ParseExternalMemberNames(L"Far|x@far.net"));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].fullname, L"Ann");
  EXPECT_EQ(items[1].fullname, L"Bob");
  EXPECT_EQ(items[2], (MemberItem{MemberItem::kGroup, L"OPS", L"other.org", L"", L"", L""}))
      << "other.org's groups are not cached yet: the entry stays a group";
  EXPECT_EQ(items[3].fullname, L"Far");
  auto lists = Requests("10415");
  // The combo's order is alpha.org, main.org, other.org, so the middle request is the primary
  // domain under its star.
  ASSERT_EQ(lists.size(), 3u) << "every domain of the combo, once";
  EXPECT_EQ(lists[1].Value("domain"), "*");
  // Choosing other.org loads its groups into the cache. The same g:OPS entry now finds the record
  // and takes over its spelling, ops, and its full name.
  Choose(v, L"other.org");
  v.ResolveMemberItems({L"ann", L"g:OPS@other.org"}, items, {});
  EXPECT_EQ(Requests("10415").size(), 3u) << "kept for the life of the view";
  // The result replaces the four earlier items instead of being added to them.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1],
            (MemberItem{MemberItem::kGroup, L"ops", L"other.org", L"Operations", L"", L""}));
  // Only ann is left, to show that a primary mailbox is written back as a bare name even while
  // other.org is chosen.
  items.resize(1);

  std::wstring list, external;
  v.BuildMemberList(items, list, external);
  EXPECT_EQ(list, L"ann");
  // Both outputs are rewritten, so ann is gone from the list. alpha.org is one of the server's
  // domains, so B's full name is not stored; far.net is not, so Far goes into the external text as
  // well.
  v.BuildMemberList({{MemberItem::kMailbox, L"b", L"alpha.org", L"B", L"", L""},
                     {MemberItem::kMailbox, L"x", L"far.net", L"Far", L"", L""}},
                    list, external);
  EXPECT_EQ(list, L"b@alpha.org;x@far.net");
  EXPECT_EQ(external, L"Far|x@far.net") << "only outside the server's domains";
}

}  // namespace
