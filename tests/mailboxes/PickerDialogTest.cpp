// The pickers as their callers use them, against the stand-in mailbox server: what they ask
// for and when, the rows and entries they show, what OK hands back.
#include "admin/mailboxes/PickerDialogs.h"
#include "admin/mailboxes/PickerIds.h"
#include "admin/shell/Pickers.h"
#include "tests/mailboxes/MailboxFixture.h"

namespace {

// Runs the action list, mailbox and group pickers as dialogs against the test server, and the
// department picker on its own with a map filled by the test. SetUp resets the sort orders that
// outlive a dialog and seeds nested, remote and cyclic groups. A typical test opens the main
// frame, creates a picker, works its controls by id, then reads back rows, result members and the
// number of requests per command code. Creating a picker before OpenFrame is the offline case.
// Handlers given to ui.OnModal must be queued before the Pick function that opens the dialog.
class PickerDialogs : public MailboxFixture {
 protected:
  void SetUp() override {
    MailboxFixture::SetUp();
    // The sort order is static and survives the dialog, so a column click in one test would
    // otherwise reverse the rows expected by the next.
    CActionUserList::SortState() = {};
    CAliasSelectUser::SortState() = {};
    StandardDomains();
    // "*" is the key the primary domain is stored and requested under. The sub-group "sub" must
    // appear below "team", and "far" must not appear because it has a mail host.
    state->AddGroup("*", Mbx(1, "team", {{"subgroup", "sub"}, {"orderno", "2"}}));
    state->AddGroup("*", Mbx(2, "sub", {{"fullname", "Sub group"}}));
    state->AddGroup("*", Mbx(3, "far", {{"mailhost", "mx1"}}));
    // "crew" holds both "a" and "b", and those two hold each other, so the tree builder has to
    // stop the recursion itself.
    state->AddGroup("other.org", Mbx(4, "crew", {{"subgroup", "a@other.org;b@other.org"}}));
    state->AddGroup("other.org", Mbx(5, "a", {{"subgroup", "b@other.org"}}));
    state->AddGroup("other.org", Mbx(6, "b", {{"subgroup", "a@other.org"}}));
  }
  template <class D>
  static std::vector<std::wstring> RowNames(D& d) {
    std::vector<std::wstring> out;
    // Reads column 0 through the display callback, so the names are what the list would draw and
    // in its current sort order.
    for (int r = 0; r < int(d.Rows().size()); ++r) out.push_back(d.OnGetDispInfo(r, 0));
    return out;
  }
  static std::vector<std::wstring> Texts(CWnd& w, int id) {
    std::vector<std::wstring> out;
    for (int i = 0; i < w.ComboGetCount(id); ++i) out.push_back(w.ComboGetText(id, i));
    return out;
  }
  static void ChooseDomain(CWnd& w, const std::wstring& domain) {
    int i = w.ComboFindString(kCtlPickerDomain, domain);
    // A fatal assertion leaves only this helper. The calling test goes on with the domain
    // unchanged, so later row checks may fail as well.
    ASSERT_GE(i, 0) << "no domain in the combo";
    w.SelectComboItem(kCtlPickerDomain, i);
  }
};

TEST_F(PickerDialogs, ActionPickerReadsTheCachesOnceAndWritesTheListText) {
  OpenFrame();
  {
    CActionUserList dlg;
    // One entry of each kind: a bare name, which is shown with the primary domain added, a group
    // with its "g:" prefix, and an address of another domain.
    dlg.m_strUserList = L"bob;g:team;olga@other.org";
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(
        Texts(dlg, kCtlActionEntries),
        (std::vector<std::wstring>{L"bob@example.com", L"g:team@example.com", L"olga@other.org"}));
    EXPECT_EQ(RowNames(dlg),
              (std::vector<std::wstring>{L"sub", L"team", L"anna", L"bert", L"dora", L"emil"}))
        << "groups first, nothing of another mail host";
    // Row 3 is bert, after sub, team and anna. Column 3 shows the department name looked up from
    // the id.
    EXPECT_EQ(dlg.OnGetDispInfo(3, 3), L"Sales") << "department id 10 named";
    for (const char* code : {"10415", "10515", "14815"}) {
      // Must be fatal, because the next line takes element 0 of the handled requests.
      ASSERT_EQ(Count(code), 1u) << code;
      EXPECT_EQ(state->Handled(code)[0].Value("domain"), "*") << "the primary domain's key";
    }
    ChooseDomain(dlg, L"other.org");
    EXPECT_EQ(RowNames(dlg), (std::vector<std::wstring>{L"a", L"b", L"crew", L"olga"}));
    ChooseDomain(dlg, L"example.com");
    dlg.List().SelectRow(2);  // anna
    dlg.List().SelectRow(1);  // team, already listed
    dlg.ClickItem(kCtlActionAddRows);
    dlg.SetDlgItemText(kCtlActionInput, L"*@example.com");
    dlg.ClickItem(kCtlActionAddTyped);
    EXPECT_EQ(dlg.GetDlgItemText(kCtlActionInput), L"") << "the edit is emptied";
    dlg.ClickItem(kCtlActionExclude);
    dlg.ClickItem(IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.m_strUserList, L"*@example.com;anna;bob;g:team;olga@other.org");
    EXPECT_EQ(dlg.m_bExclude, 1);
  }
  // A second dialog after the first is destroyed shows that the caches belong to neither. The two
  // requests per code are one for "*" and one for other.org, both made by the first dialog.
  CActionUserList again;
  ASSERT_TRUE(again.Create());
  ChooseDomain(again, L"other.org");
  for (const char* code : {"10415", "10515", "14815"})
    EXPECT_EQ(Count(code), 2u) << code << ": one per domain key across openings";
  EXPECT_EQ(Count("10315"), 1u) << "the domain names stay cached too";
}

TEST_F(PickerDialogs, AFailedFetchIsAskedAgainAndNoConnectionStillTakesTypedEntries) {
  {
    // No frame is open yet, so there is no connection: the combo and rows stay empty and no
    // request is sent, yet a typed name still reaches the result.
    CActionUserList offline;
    ASSERT_TRUE(offline.Create());
    EXPECT_EQ(offline.ComboGetCount(kCtlPickerDomain), 0);
    EXPECT_TRUE(offline.Rows().empty());
    offline.SetDlgItemText(kCtlActionInput, L"bob");
    offline.ClickItem(kCtlActionAddTyped);
    offline.ClickItem(IDOK);
    EXPECT_EQ(offline.m_strUserList, L"bob");
    EXPECT_TRUE(server.Requests().empty());
  }
  OpenFrame();
  // Only the mailbox request is refused. The groups still arrive and are shown, so one failed
  // fetch does not empty the whole list.
  state->RefuseAll("10415", 5);
  {
    CActionUserList dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(RowNames(dlg), (std::vector<std::wstring>{L"sub", L"team"}));
  }
  EXPECT_TRUE(TakeBoxes().empty()) << "pickers show no messages";
  state->ClearRefusals();
  CActionUserList dlg;
  ASSERT_TRUE(dlg.Create());
  // The refused mailbox fetch was not cached and is sent again, while the groups come from the
  // cache. Together they give two groups and four mailboxes.
  EXPECT_EQ(Count("10415"), 2u);
  EXPECT_EQ(Count("10515"), 1u);
  EXPECT_EQ(RowNames(dlg).size(), 6u);
}

TEST_F(PickerDialogs, ADomainAdministratorSeesOnlyTheManagedDomains) {
  // The managed domain is given in capitals to show that it is matched ignoring case and that the
  // combo shows the server's spelling.
  OpenFrame(2, {L"OTHER.ORG"});
  CActionUserList dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(Texts(dlg, kCtlPickerDomain), std::vector<std::wstring>{L"other.org"});
  EXPECT_EQ(dlg.ComboGetCurSel(kCtlPickerDomain), 0);
  EXPECT_EQ(RowNames(dlg), (std::vector<std::wstring>{L"a", L"b", L"crew", L"olga"}));
}

TEST_F(PickerDialogs, MailboxPickerHandsBackTheChosenMailboxes) {
  OpenFrame();
  CAliasSelectUser dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(RowNames(dlg), (std::vector<std::wstring>{L"anna", L"bert", L"dora", L"emil"}));
  EXPECT_EQ(Count("10515"), 0u) << "no groups";
  dlg.ClickItem(IDOK);
  EXPECT_FALSE(dlg.IsEnded()) << "nothing chosen: stays open";
  dlg.OnColumnClick(0);  // descending: emil dora bert anna
  // Rows are selected out of order on purpose: the joined selection follows the screen (rows 0, 2,
  // 3), and the single user comes from the highest selected index, row 3.
  dlg.List().SelectRow(3);
  dlg.List().SelectRow(0);
  dlg.List().SelectRow(2);
  dlg.ClickItem(IDOK);
  ASSERT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.m_strSelection, L"emil@example.com;bert@example.com;anna@example.com");
  EXPECT_EQ(dlg.m_strUser, L"anna@example.com") << "the lowest row on screen";
  EXPECT_EQ(dlg.m_strUserAddress, L"anna@example.com");

  // Through the callers' interface, with a double click on a row.
  ui.OnModal<CAliasSelectUser>([](CAliasSelectUser& d) {
    EXPECT_FALSE(d.SortState().ascending) << "the order is kept between openings";
    // With the descending order kept from the first dialog, row 1 is dora. The double click ends
    // the dialog as OK does.
    d.List().SelectRow(1);
    d.List().DoubleClickRow(1);
  });
  MailboxChoice c;
  ASSERT_TRUE(PickMailboxes(c));
  EXPECT_EQ(c.user, L"dora@example.com");
  ui.OnModal<CAliasSelectUser>([](CAliasSelectUser& d) { d.ClickItem(IDCANCEL); });
  // Filled beforehand so that a cancelled picker can be seen to leave the caller's values alone.
  MailboxChoice kept{L"u", L"a", L"s"};
  EXPECT_FALSE(PickMailboxes(kept));
  EXPECT_EQ(kept.user, L"u");
}

// The department tree as "depth name" lines in tree order.
std::vector<std::wstring> TreeLines(CTreeCtrl& t) {
  std::vector<std::wstring> out;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM i, int depth) {
    // Walks siblings in a loop and children by recursion; a null handle ends both, so leaves need
    // no special case.
    for (; i; i = t.GetNextSiblingItem(i)) {
      out.push_back(std::to_wstring(depth) + L" " + t.GetItemText(i));
      walk(t.GetChildItem(i), depth + 1);
    }
  };
  walk(t.GetRootItem(), 0);
  return out;
}

DepartmentRecord Dept(std::uint32_t id, const std::wstring& name, std::uint32_t parent) {
  DepartmentRecord d;
  d.departmentid = id;
  d.name = name;
  d.parentid = parent;
  return d;
}

TEST(DepartmentPicker, PlacementSelectionAndOk) {
  // This test does not use the fixture, so it has to set up the UI scope and register the dialog
  // resources itself before creating a dialog.
  UiTestScope ui;
  RegisterAdminResources();
  RegisterMailboxArea();
  struct Case {
    const char* what;
    std::vector<DepartmentRecord> departments;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {"an empty map", {}, {L"0 All departments"}},
      {"a child before its parent",
       {Dept(1, L"one", 5), Dept(2, L"two", 0), Dept(5, L"five", 0)},
       {L"0 All departments", L"1 five", L"2 one", L"1 two"}},
      {"an orphan under the root", {Dept(3, L"lost", 77)}, {L"0 All departments", L"1 lost"}},
      {"a cycle ends under the root",
       {Dept(1, L"a", 2), Dept(2, L"b", 1), Dept(3, L"c", 0)},
       {L"0 All departments", L"1 a", L"2 b", L"1 c"}},
  };
  for (const Case& c : cases) {
    CSelectDepartDlg dlg;
    // The map is keyed by id, so parents need not come first: department 1 "one" belongs under 5.
    // Parent 0, an unknown parent and a cycle all lead to the root.
    for (const DepartmentRecord& d : c.departments) dlg.m_mapDepartments[d.departmentid] = d;
    ASSERT_TRUE(dlg.Create()) << c.what;
    EXPECT_EQ(TreeLines(dlg.Tree()), c.lines) << c.what;
    // With no departments the root has no children, so its expanded state is not required.
    EXPECT_TRUE(dlg.Tree().IsExpanded(dlg.RootItem()) || c.departments.empty()) << c.what;
  }

  CSelectDepartDlg dlg;
  // Ids 1 and 3 share the name "Sales", which makes the preselection ambiguous; OK must return 3.
  for (auto d : {Dept(1, L"Sales", 0), Dept(2, L"North", 1), Dept(3, L"Sales", 0)})
    dlg.m_mapDepartments[d.departmentid] = d;
  dlg.m_strDepartment = L"Sales";
  ASSERT_TRUE(dlg.Create());
  dlg.ClickItem(IDOK);
  EXPECT_EQ(dlg.m_nDepartmentId, 3u) << "the last match is preselected";
  EXPECT_EQ(dlg.m_strDepartment, L"Sales");

  CSelectDepartDlg none;
  none.m_mapDepartments[1] = Dept(1, L"Sales", 0);
  none.m_strDepartment = L"sales";
  ASSERT_TRUE(none.Create());
  EXPECT_EQ(none.Tree().GetSelectedItem(), nullptr) << "the name matches with case";
  // Choosing the root stands for no department: OK gives id 0 and clears the name that was passed
  // in.
  none.Tree().SelectItem(none.RootItem());
  none.ClickItem(IDOK);
  EXPECT_EQ(none.m_nDepartmentId, 0u);
  EXPECT_EQ(none.m_strDepartment, L"");
}

// The group tree as "depth name" lines, "+" after ticked items.
std::vector<std::wstring> GroupLines(CUserSelectGroup& dlg) {
  CTreeListCtrl& t = dlg.TreeList().Tree();
  std::vector<std::wstring> out;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM i, int depth) {
    for (; i; i = t.GetNextSiblingItem(i)) {
      out.push_back(std::to_wstring(depth) + L" " + t.GetItemText(i, 0) +
                    (t.GetCheck(i) ? L"+" : L""));
      walk(t.GetChildItem(i), depth + 1);
    }
  };
  walk(t.GetRootItem(), 0);
  return out;
}

HTREEITEM FindItem(CUserSelectGroup& dlg, const std::wstring& name, int nth = 0) {
  CTreeListCtrl& t = dlg.TreeList().Tree();
  std::vector<HTREEITEM> open{t.GetRootItem()}, found;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM i) {
    for (; i; i = t.GetNextSiblingItem(i)) {
      if (t.GetItemText(i, 0) == name) found.push_back(i);
      walk(t.GetChildItem(i));
    }
  };
  walk(t.GetRootItem());
  // nth counts from zero among items of the same name in tree order, since a group can stand in
  // several places. Null means there are not that many.
  return nth < int(found.size()) ? found[size_t(nth)] : nullptr;
}

TEST_F(PickerDialogs, GroupPickerTicksAcrossDomainsAndEveryPlaceOfAGroup) {
  OpenFrame();
  GroupRecord kept;
  kept.name = L"team";
  std::vector<GroupRecord> callers = {kept};
  {
    CUserSelectGroup dlg;
    // The ticks must be set before Create, which builds the first tree from them.
    dlg.Selected() = callers;
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(Count("10515"), 1u);
    EXPECT_EQ(state->Handled("10515")[0].Value("domain"), "*");
    EXPECT_EQ(GroupLines(dlg), (std::vector<std::wstring>{L"0 team+", L"1 sub"}))
        << "the primary domain built with an empty domain: bare entries resolve";
    ChooseDomain(dlg, L"other.org");
    EXPECT_EQ(GroupLines(dlg), (std::vector<std::wstring>{L"0 crew", L"1 a", L"2 b", L"3 a", L"1 b",
                                                          L"2 a", L"3 b"}));
    dlg.TreeList().Tree().ClickStateIcon(FindItem(dlg, L"b", 1));
    EXPECT_EQ(GroupLines(dlg), (std::vector<std::wstring>{L"0 crew", L"1 a", L"2 b+", L"3 a",
                                                          L"1 b+", L"2 a", L"3 b+"}))
        << "every place of the group follows the click";
    ChooseDomain(dlg, L"example.com");
    EXPECT_EQ(GroupLines(dlg)[0], L"0 team+") << "ticks kept across domains";
    dlg.TreeList().Tree().ClickStateIcon(FindItem(dlg, L"team"));
    ChooseDomain(dlg, L"other.org");
    EXPECT_EQ(GroupLines(dlg)[2], L"2 b+") << "and shown again on return";
    EXPECT_EQ(Count("10515"), 2u);
    // Cancel does not roll back the dialog's own selection: "team" was unticked and "b" ticked, so
    // "b" remains. Leaving the caller's list alone is up to PickGroups.
    dlg.ClickItem(IDCANCEL);
    ASSERT_EQ(dlg.Selected().size(), 1u);
    EXPECT_EQ(dlg.Selected()[0].name, L"b");
  }
  ui.OnModal<CUserSelectGroup>([](CUserSelectGroup& d) {
    d.TreeList().Tree().ClickStateIcon(FindItem(d, L"sub"));
    d.ClickItem(IDCANCEL);
  });
  EXPECT_FALSE(PickGroups(callers));
  ASSERT_EQ(callers.size(), 1u) << "Cancel leaves the caller's list";
  ui.OnModal<CUserSelectGroup>([](CUserSelectGroup& d) {
    d.TreeList().Tree().ClickStateIcon(FindItem(d, L"sub"));
    d.ClickItem(IDOK);
  });
  // The caller's list still holds "team" after the cancelled run, so ticking "sub" appends a
  // second record.
  ASSERT_TRUE(PickGroups(callers));
  ASSERT_EQ(callers.size(), 2u);
  EXPECT_EQ(callers[1].name, L"sub") << "in the order ticked";
  EXPECT_EQ(Count("10515"), 2u) << "later openings read the cache";
}

}  // namespace
