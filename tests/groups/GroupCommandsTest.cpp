// The group view's commands against the stateful group stand-in: adding a group and a
// sub-group through the wizard, changing one through the sheet, deleting with and without
// sub-groups, the menus, and the cached list following every change.
#include "admin/groups/GroupSheet.h"
#include "tests/groups/GroupFixture.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// Every test starts from the same two domains. Groups of the primary domain are held under the key
// "*", others under their domain's name. "sales" has "east" and "west" as sub-groups, and "remote"
// has a mail host of its own, which makes it the group that can't be changed or linked from here.
// A test that needs other data overwrites the state before it calls Ready().
class GroupCommands : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    state.primary = "main.org";
    state.domains = {"main.org", "other.org"};
    state.groups["*"] = {{"sales", "Sales", "", "ann;bob", "east;west", ""},
                         {"east", "East", "", "", "", ""},
                         {"west", "West", "", "", "", ""},
                         {"remote", "Remote", "", "", "", "mx2.main.org"}};
    state.groups["other.org"] = {{"ops", "Ops", "", "", "", ""}};
  }
  // Opens a frame and loads the view once, so this refresh is the first 10315 and 10515 request in
  // each test's counts. Whatever a test changes in the state after this call is known to the
  // server only, until the view reads again.
  CGroupView& Ready() {
    CGroupView& v = View(OpenFrame());
    EXPECT_TRUE(v.Refresh());
    return v;
  }
  // Searches depth first by the text of column 0 and returns the first match in tree order, so a
  // group shown below several parents is found at the topmost place. A leaf has no child item,
  // which makes the inner call return null and ends the descent.
  static HTREEITEM Find(CGroupView& v, const std::wstring& name) {
    CTreeListCtrl& t = v.Tree();
    // The lambda calls itself, so it needs a declared std::function type and must capture itself
    // by reference.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM first) -> HTREEITEM {
      for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        if (t.GetItemText(i, 0) == name) return i;
        if (HTREEITEM c = find(t.GetChildItem(i))) return c;
      }
      return nullptr;
    };
    return find(t.GetRootItem());
  }
  // ASSERT_NE needs a void function and leaves only this helper. With an unknown name the test is
  // marked failed but runs on with the selection it had before.
  static void Select(CGroupView& v, const std::wstring& name) {
    HTREEITEM i = Find(v, name);
    ASSERT_NE(i, nullptr);
    v.Tree().SelectItem(i);
  }
  // Walks the add wizard to its end with a name (and whatever fill did on the way).
  void QueueAdd(std::wstring name, std::function<void(CGroupSheet&)> fill = nullptr) {
    // The handler runs later, when the command opens its sheet, so the name and the fill function
    // are captured by value. Queue it before calling the command.
    ui.OnModal<CGroupSheet>([name, fill](CGroupSheet& s) {
      s.m_page1.SetDlgItemText(kCtlGenName, name);
      if (fill) fill(s);
      // Five steps lead from page index 0 to index 5, the last page, where Finish is clicked.
      for (int i = 0; i < 5; ++i) s.ClickItem(ID_WIZNEXT);
      s.ClickItem(ID_WIZFINISH);
    });
  }
  // The counterpart of QueueAdd for the sheet of an existing group: fill makes the edits and OK
  // ends it. It must be queued before the command too.
  void QueueModify(std::function<void(CGroupSheet&)> fill) {
    ui.OnModal<CGroupSheet>([fill](CGroupSheet& s) {
      fill(s);
      s.ClickItem(IDOK);
    });
  }
  // Looks at what the server holds, not at the view or its cache. The pointer goes into the
  // state's own list, so use it before that list changes; null means no such group.
  const StandInGroup* Stored(const std::string& key, const std::string& name) {
    for (const StandInGroup& g : state.groups[key])
      if (g.name == name) return &g;
    return nullptr;
  }
  // Names in the order of the cache, which lets a test see that a new group was appended or that
  // nothing moved. The default key is the primary domain's.
  std::vector<std::wstring> CachedNames(CChildFrame& f, const std::wstring& key = L"*") {
    std::vector<std::wstring> out;
    for (const GroupRecord& g : f.m_caches.groups[key]) out.push_back(g.name);
    return out;
  }
  // The frame opened last. The fixture has none until a view was opened, so call Ready() first.
  CChildFrame& Frame() { return *frames_.back(); }
};

TEST_F(GroupCommands, AddChecksEachStepAndSendsTheRecordInOrder) {
  CGroupView& v = Ready();
  ui.OnModal<CGroupSheet>([&](CGroupSheet& s) {
    EXPECT_EQ(s.GetDlgItemText(ID_WIZNEXT), L"Next >");
    EXPECT_EQ(s.GetDlgItemText(ID_WIZBACK), L"< Back");
    EXPECT_EQ(s.GetDlgItemText(ID_WIZFINISH), L"Finish");
    EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
    CAddGroupPage1& p1 = s.m_page1;
    // An empty name and one with a trailing hyphen each give a message of their own, the first two
    // of the three boxes expected below.
    for (const wchar_t* name : {L"", L"team-"}) {
      p1.SetDlgItemText(kCtlGenName, name);
      s.ClickItem(ID_WIZNEXT);
      EXPECT_EQ(s.GetActiveIndex(), 0) << "stays on General";
    }
    // Typed with a capital but expected as "team" in the request and in the tree.
    p1.SetDlgItemText(kCtlGenName, L"Team");
    p1.SetDlgItemText(kCtlGenFullName, L"The Team");
    p1.SetDlgItemText(kCtlGenDescription, L"a & b");
    // An emptied order field has to go out as "0", not as an empty value.
    p1.SetDlgItemText(kCtlGenOrder, L"");
    p1.SetDlgItemText(kCtlGenSyncId, L"77");
    // tick "east" among the offered rows
    CListCtrl& rows = p1.SubGroupList();
    // The row is looked up by its text, so the test doesn't depend on the order in which the
    // groups are offered.
    for (int r = 0; r < rows.GetItemCount(); ++r)
      if (rows.GetItemText(r, 0) == L"east") rows.SetCheck(r, true);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    s.m_page2.SetDlgItemText(kCtlMemEmail, L"zoe@far.net");
    s.m_page2.SetDlgItemText(kCtlMemName, L"Zoe");
    s.m_page2.ClickItem(kCtlMemAdd);
    s.ClickItem(ID_WIZNEXT);
    // With all four rights cleared, Next has to keep the page at index 2 and show the third
    // message. Ticking the senders button then lets it pass and gives sendmailright "2".
    for (int id : {kCtlRightAnyone, kCtlRightMembers, kCtlRightSenders, kCtlRightDomain})
      s.m_page3.CheckDlgButton(id, false);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 2) << "no send right chosen";
    s.m_page3.CheckDlgButton(kCtlRightSenders, true);
    s.ClickItem(ID_WIZNEXT);
    s.m_page4.SetDlgItemText(kCtlSendersExternal, L"out@far.net");
    s.m_page4.ClickItem(kCtlMemAdd);
    s.ClickItem(ID_WIZNEXT);
    s.ClickItem(ID_WIZNEXT);
    EXPECT_EQ(s.GetActiveIndex(), 5);
    EXPECT_TRUE(s.IsItemVisible(ID_WIZFINISH));
    s.ClickItem(ID_WIZFINISH);
  });
  v.OnAddGroup();
  // The boxes come in the order they were shown, one for each refused step, so a message too many
  // on the accepted steps would fail here as well.
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Group name can't be empty.",
                                                    L"Group name contains invalid characters.",
                                                    L"Please select group's right."}));
  auto adds = Requests("10510");
  ASSERT_EQ(adds.size(), 1u);
  // Elements are compared as a list of pairs, so their order and the empty ones count, not just
  // their values.
  EXPECT_EQ(adds[0].elements, (Elements{{"name", "team"},
                                        {"domain", ""},
                                        {"fullname", "The Team"},
                                        {"description", "a & b"},
                                        {"memberlist", "zoe@far.net"},
                                        {"sendmailright", "2"},
                                        {"sendmailmember", "out@far.net"},
                                        {"managerlist", ""},
                                        {"sendingagent", ""},
                                        {"visibleright", "0"},
                                        {"sendervisible", "1"},
                                        {"fromgroup", "0"},
                                        {"rcptmember", "0"},
                                        {"subgroup", "east"},
                                        {"extmembername", "Zoe|zoe@far.net"},
                                        {"sortby", "0"},
                                        {"orderno", "0"},
                                        {"openid", "77"}}));
  EXPECT_NE(Find(v, L"team"), nullptr) << "shown without a refresh";
  // The one 10515 is from Ready(). Together with the row found above, it shows that the add was
  // patched into the tree and the cache without loading the list again.
  EXPECT_EQ(Requests("10515").size(), 1u);
  ASSERT_EQ(CachedNames(Frame()).back(), L"team");
  EXPECT_EQ(Frame().m_caches.groups[L"*"].back().groupid, 0u) << "the add reply names no id";
  EXPECT_EQ(Frame().m_caches.groups[L"*"].back().membercount, 1u);
}

TEST_F(GroupCommands, ARefusedAddShowsItsReasonAndChangesNothing) {
  CGroupView& v = Ready();
  // A copy taken before the first refusal; after all of them the cache must still hold the same
  // names in the same order.
  const std::vector<std::wstring> before = CachedNames(Frame());
  struct Case {
    int code;
    std::wstring reason;
  };
  // Each reply code has its own reason, with the typed name put into it. Code 7 has none, which
  // leaves the bare "Add group failed." in the box.
  const Case cases[] = {{2, L"User (neo) already exists."},
                        {3, L"User alias (neo) already exists."},
                        {4, L"Group (neo) already exists."},
                        {101, L"The master server failed!"},
                        {102, L"User (neo) already exists on the master sever."},
                        {103, L"User alias (neo) already exists on the master sever."},
                        {104, L"Group (neo) already exists on the master sever."},
                        {7, L""}};
  for (const Case& c : cases) {
    state.FailWith("10510", c.code);
    QueueAdd(L"neo");
    v.OnAddGroup();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Add group failed." + c.reason}) << c.code;
  }
  state.Answer("10510");
  QueueAdd(L"sales");  // the stand-in's own duplicate check
  v.OnAddGroup();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Add group failed.Group (sales) already exists."});
  EXPECT_EQ(CachedNames(Frame()), before);
  EXPECT_EQ(Find(v, L"neo"), nullptr);
  ui.OnModal<CGroupSheet>([](CGroupSheet& s) { s.ClickItem(IDCANCEL); });
  // Counted right before the cancelled wizard, so the requests of the earlier adds don't matter.
  size_t sent = server.Requests().size();
  v.OnAddGroup();
  EXPECT_EQ(server.Requests().size(), sent) << "Cancel sends nothing";
}

// Adding a sub-group takes three requests: 10510 adds the group, 10513 reads the parent and 10512
// writes the parent back with the new name at the end of its sub-groups. Since a modify sends the
// whole record, building it from the cached parent would overwrite changes made elsewhere.
TEST_F(GroupCommands, ASubGroupIsLinkedIntoItsParentAsTheServerHoldsItNow) {
  CGroupView& v = Ready();
  // the parent changed on the server since the refresh: the link must not undo that
  state.groups["*"][0].description = "changed elsewhere";
  Select(v, L"sales");
  QueueAdd(L"north", [](CGroupSheet& s) {
    EXPECT_FALSE(s.m_page1.IsItemEnabled(kCtlGenSubGroups)) << "no sub-group choice";
    EXPECT_EQ(s.m_page1.SubGroupList().GetItemCount(), 0);
  });
  v.OnAddSubGroup();
  ASSERT_EQ(Requests("10510").size(), 1u);
  EXPECT_EQ(Requests("10510")[0].Value("subgroup"), "");
  ASSERT_EQ(Requests("10513").size(), 1u) << "the parent is read first";
  auto mods = Requests("10512");
  ASSERT_EQ(mods.size(), 1u);
  // The modify is aimed at the parent, and as its name stays the same no oldname goes along.
  EXPECT_EQ(mods[0].Value("name"), "sales");
  EXPECT_FALSE(mods[0].Has("oldname"));
  EXPECT_EQ(mods[0].Value("subgroup"), "east;west;north") << "a bare name in the primary domain";
  EXPECT_EQ(mods[0].Value("description"), "changed elsewhere");
  // Each row reads as its depth and its name. "north" is last in the parent's list but stands
  // between "east" and "west", so the patched row is put in sorted place.
  EXPECT_EQ(TreeRows(v),
            (std::vector<std::wstring>{L"0 remote", L"0 sales", L"1 east", L"1 north", L"1 west"}));
  EXPECT_EQ(Requests("10515").size(), 1u) << "patched, not reloaded";

  // another domain: name "@" domain
  v.SelectComboItem(kCtlGroupDomain, v.ComboFindString(kCtlGroupDomain, L"other.org"));
  Select(v, L"ops");
  QueueAdd(L"night");
  v.OnAddSubGroup();
  // Requests are counted from the start of the test, so the second link is at index 1. "ops" had
  // no sub-groups, which is why the value is the new key alone.
  mods = Requests("10512");
  ASSERT_EQ(mods.size(), 2u);
  EXPECT_EQ(mods[1].Value("subgroup"), "night@other.org");
  EXPECT_EQ(Requests("10510")[1].Value("domain"), "other.org");
}

// The new group is created in each case, and only the link to a parent is dropped, without a
// message. The first two cases are settled before anything is sent; the third learns it from the
// refused read.
TEST_F(GroupCommands, ASubGroupWithoutAUsableParentIsATopLevelGroup) {
  CGroupView& v = Ready();
  struct Case {
    const char* what;
    std::wstring select;  // empty: nothing selected
    bool readFails;
  };
  const Case cases[] = {{"no row", L"", false},
                        {"a parent on another mail host", L"remote", false},
                        {"the parent cannot be read", L"east", true}};
  int n = 0;
  for (const Case& c : cases) {
    if (c.select.empty())
      v.Tree().SelectItem(nullptr);
    else
      Select(v, c.select);
    if (c.readFails) state.Refuse("10513", "failure");
    // The counter gives top1, top2 and top3, as a name used twice would be refused as a duplicate.
    std::wstring name = L"top" + std::to_wstring(++n);
    QueueAdd(name);
    v.OnAddSubGroup();
    // Lets parent reads succeed again, so that a refusal doesn't carry over into a later case.
    state.Answer("10513");
    EXPECT_TRUE(Requests("10512").empty()) << c.what;
    HTREEITEM i = Find(v, name);
    ASSERT_NE(i, nullptr) << c.what;
    EXPECT_EQ(v.Tree().GetParentItem(i), nullptr) << c.what;
  }
  EXPECT_EQ(Requests("10513").size(), 1u) << "only the local parent is read";
  EXPECT_TRUE(TakeBoxes().empty()) << "a link not made shows nothing";
}

// Fields the sheet has no control for, or can't resolve, must survive a change of something else.
// The test edits only the description and then compares the rest of the record with what was
// stored.
TEST_F(GroupCommands, ModifyReadsFillsAndWritesBackWhatItDoesNotShow) {
  state.groups["*"][0].subgroup = "east;gone;west@far.org";
  state.groups["*"][0].memberlist = "ann;g:ghost;g:east;x@far.net";
  state.groups["*"][0].extmembername = "Xavier|x@far.net";
  state.groups["*"][0].sendmailright = 1;
  state.groups["*"][0].sortby = 7;  // no button stands for it: kept
  state.groups["*"][0].orderno = 12;
  CGroupView& v = Ready();
  Select(v, L"sales");
  QueueModify([](CGroupSheet& s) {
    EXPECT_EQ(s.GetDlgItemText(IDOK), L"OK");
    EXPECT_EQ(s.GetDlgItemText(IDCANCEL), L"Cancel");
    EXPECT_FALSE(s.HasItem(ID_APPLY_NOW) && s.IsItemVisible(ID_APPLY_NOW));
    EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlGenOrder), L"12");
    EXPECT_TRUE(s.m_page1.OfferedRows().size() >= 2u);
    s.m_page1.SetDlgItemText(kCtlGenDescription, L"new words");
    // The third page is brought to the front before its button is read. The stored right 1 has to
    // tick the members button, and it goes out as "1" again below.
    s.SetActivePage(2);
    EXPECT_TRUE(s.m_page3.IsDlgButtonChecked(kCtlRightMembers));
  });
  v.OnModifyGroup();
  auto mods = Requests("10512");
  ASSERT_EQ(mods.size(), 1u);
  EXPECT_EQ(mods[0].Value("description"), "new words");
  EXPECT_EQ(mods[0].Value("subgroup"), "east;gone;west@far.org")
      << "ticked rows, then the keys without a row";
  EXPECT_EQ(mods[0].Value("memberlist"), "ann;g:ghost;g:east;x@far.net")
      << "an unresolved group entry is written back as it was";
  EXPECT_EQ(mods[0].Value("extmembername"), "Xavier|x@far.net");
  EXPECT_EQ(mods[0].Value("sortby"), "7");
  EXPECT_EQ(mods[0].Value("sendmailright"), "1");
  EXPECT_FALSE(mods[0].Has("oldname"));
  // Still the single 10315 of Ready(), so the new description in the row and in the cache can only
  // come from patching them.
  EXPECT_EQ(Requests("10315").size(), 1u) << "a description change patches, no refresh";
  EXPECT_EQ(RowCells(v, L"sales")[2], L"new words");
  EXPECT_EQ(Frame().m_caches.groups[L"*"][0].description, L"new words");
}

// Three refusals at three stages: the read fails and no sheet opens, the group's mail host isn't
// the local one and OK sends nothing, or the server rejects the save.
TEST_F(GroupCommands, ModifyRefusesWhatItCannotReadOrSave) {
  CGroupView& v = Ready();
  Select(v, L"east");
  state.Refuse("10513", "failure");
  v.OnModifyGroup();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Get detail information failed!"});
  EXPECT_EQ(ui.Modals().size(), 0u) << "no sheet";
  // Reading must work again, or the next two cases would stop at the same message.
  state.Answer("10513");

  Select(v, L"remote");
  QueueModify([](CGroupSheet& s) { s.m_page1.SetDlgItemText(kCtlGenFullName, L"x"); });
  v.OnModifyGroup();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Can't modify the group on non-local server!"});
  EXPECT_TRUE(Requests("10512").empty());

  Select(v, L"east");
  // The group is "east" and the typed name "west", so the message shows that the reason names the
  // new name, not the old one.
  state.FailWith("10512", 4);
  QueueModify([](CGroupSheet& s) { s.m_page1.SetDlgItemText(kCtlGenName, L"west"); });
  v.OnModifyGroup();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Modify group failed.Group (west) already exists."});
  EXPECT_NE(Find(v, L"east"), nullptr);
}

// The server knows the group by its old name, so a rename sends it as oldname. The tree and other
// groups' lists may refer to that name, and therefore the view is loaded again, not patched: two
// 10315 requests, one from Ready() and one from the rename.
TEST_F(GroupCommands, ARenameSendsTheOldNameAndRefreshesEverything) {
  CGroupView& v = Ready();
  Select(v, L"east");
  QueueModify([](CGroupSheet& s) { s.m_page1.SetDlgItemText(kCtlGenName, L"eastern"); });
  v.OnModifyGroup();
  auto mods = Requests("10512");
  ASSERT_EQ(mods.size(), 1u);
  EXPECT_EQ(mods[0].Value("oldname"), "east");
  EXPECT_EQ(Requests("10315").size(), 2u) << "refreshed";
  EXPECT_NE(Find(v, L"eastern"), nullptr);
  // letter case only: no old name goes out, and the view still refreshes
  Select(v, L"west");
  // "WEST" is lowered to "west", which equals the stored name, so there is no rename to announce.
  QueueModify([](CGroupSheet& s) { s.m_page1.SetDlgItemText(kCtlGenName, L"WEST"); });
  v.OnModifyGroup();
  EXPECT_FALSE(Requests("10512")[1].Has("oldname"));
  EXPECT_EQ(Requests("10512")[1].Value("name"), "west") << "typed letters are lower case";
}

// The same row is used three times: the question is cancelled, then the server refuses, then the
// delete succeeds. Only the last two send a 10511, hence the count of two at the end.
TEST_F(GroupCommands, DeleteAsksThenDeletesAndRefreshes) {
  CGroupView& v = Ready();
  Select(v, L"east");
  ui.AnswerNext(IDCANCEL);
  size_t sent = server.Requests().size();
  v.OnDeleteGroup();
  EXPECT_EQ(server.Requests().size(), sent) << "Cancel sends nothing and does not refresh";
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?"});

  // The refused delete shows its message after the question, so it is the last box, and the view
  // is refreshed even though nothing was deleted.
  state.undeletable = {"east"};
  ui.AnswerNext(IDOK);
  v.OnDeleteGroup();
  EXPECT_EQ(TakeBoxes().back(), L"Delete group failed.");
  EXPECT_EQ(Requests("10315").size(), 2u) << "refreshed all the same";
  state.undeletable.clear();

  Select(v, L"east");
  ui.AnswerNext(IDOK);
  v.OnDeleteGroup();
  EXPECT_EQ(Requests("10511").size(), 2u);
  EXPECT_EQ(Find(v, L"east"), nullptr);
  // Checks the server's list too, since a row missing from the tree alone wouldn't prove the
  // delete.
  EXPECT_EQ(Stored("*", "east"), nullptr);
}

// "top" and "a" list each other, so a walk that didn't remember the groups already asked for would
// never end. The walk asks for a parent before its sub-groups: top, a, a1, then b. As "b" is
// refused, its own list isn't followed and "b1" stays.
TEST_F(GroupCommands, DeletingATreeKeepsAFailingBranchAndDeletesEachGroupOnce) {
  state.groups["*"] = {{"top", "", "", "", "a;b", ""}, {"a", "", "", "", "a1;top", ""},
                       {"a1", "", "", "", "", ""},     {"b", "", "", "", "b1;a", ""},
                       {"b1", "", "", "", "", ""},     {"keep", "", "", "", "", ""}};
  state.undeletable = {"b"};
  CGroupView& v = Ready();
  Select(v, L"top");
  ui.AnswerNext(IDOK);
  v.OnDeleteGroupTree();
  // The refused request for "b" is in this list as well; it holds what was asked, not what was
  // deleted.
  std::vector<std::string> deleted;
  for (const auto& r : Requests("10511")) deleted.push_back(r.Value("name"));
  EXPECT_EQ(deleted, (std::vector<std::string>{"top", "a", "a1", "b"}))
      << "a (met again below b) and top (listed by a) are asked once; b's branch is kept";
  // "b" still lists "a" on the server, but that group is gone, so only "b1" is shown below it. "b"
  // has lost its parent and moves to the top level.
  EXPECT_EQ(TreeRows(v), (std::vector<std::wstring>{L"0 b", L"1 b1", L"0 keep"}));
  EXPECT_TRUE(TakeBoxes().size() == 1u) << "only the question";
}

// The tree's menu opens at the pointer for a right click and at the selected group for the
// Menu key, not at a fixed place of the view.
TEST_F(GroupCommands, TheTreeMenuOpensAtThePointerOrTheSelectedGroup) {
  CGroupView& v = Ready();
  int ox = 0, oy = 0;  // the view's client origin on the screen
  // Placing the pointer at the view's point 0,0 and reading it back gives the view's origin in
  // screen coordinates, which is needed to convert the menu's place further down.
  ui.MoveCursorTo(v, 0, 0);
  ui.CursorAt(ox, oy);
  UiTestScope::SendButtonPress(v, kCtlGroupTree, 40, 30, MK_RBUTTON);
  v.HasItem(kCtlGroupTree);  // the loop delivers the posted request
  ASSERT_EQ(ui.menuPoints.size(), 1u);
  int cx = 0, cy = 0;
  ui.CursorAt(cx, cy);
  EXPECT_EQ(ui.menuPoints.back(), std::make_pair(cx, cy)) << "at the pointer";
  // With the pointer elsewhere, a menu opened by the key can't land on the row just because the
  // pointer happens to be there.
  ui.MoveCursorAway();
  Select(v, L"west");
  UiTestScope::SendKeys(v, L"Menu", kCtlGroupTree);
  v.HasItem(kCtlGroupTree);
  ASSERT_EQ(ui.menuPoints.size(), 2u);
  const CRect r = v.GetItemRect(kCtlGroupTree);
  // Menu points are screen coordinates while the tree's rectangle belongs to the view, so the
  // origin is subtracted first.
  const int x = ui.menuPoints.back().first - ox, y = ui.menuPoints.back().second - oy;
  // (the view is not laid out here: the row's place itself is the layer's test)
  EXPECT_TRUE(x >= r.left && x < r.right && y > r.top) << "below the tree's top, at a row";
  // Rules out a fixed point one third into the tree, which could also lie inside the bounds
  // checked above.
  EXPECT_NE(std::make_pair(x, y), std::make_pair(r.left + r.Width() / 3, r.top + r.Height() / 3));
}

TEST_F(GroupCommands, TheMenusFollowTheSelection) {
  CGroupView& v = Ready();
  // Collects the commands a user could choose, in menu order. Entries with id 0 carry no command
  // and are left out, as are grayed ones.
  auto enabled = [&](const std::vector<MenuItemDef>& items) {
    std::vector<int> ids;
    for (const MenuItemDef& i : items)
      if (i.id && !(i.flags & kMenuGrayed)) ids.push_back(i.id);
    return ids;
  };
  v.Tree().SelectItem(nullptr);
  v.OnTreeRightClick();
  Select(v, L"west");
  v.OnTreeRightClick();
  ASSERT_EQ(ui.menus.size(), 2u);
  EXPECT_EQ(enabled(ui.menus[0]), std::vector<int>{kCmdAddGroup});
  EXPECT_EQ(enabled(ui.menus[1]), (std::vector<int>{kCmdAddGroup, kCmdAddSubGroup, kCmdModifyGroup,
                                                    kCmdDeleteGroup, kCmdDeleteGroupTree}));
  // the buttons drop their columns, nothing disabled; a choice runs its command
  ui.menus.clear();
  // Nothing is selected here, yet the buttons leave all their entries enabled, unlike the tree's
  // menu above. The commands therefore have to cope with a missing selection themselves.
  v.Tree().SelectItem(nullptr);
  for (int b : {kCtlGroupAdd, kCtlGroupDelete, kCtlGroupImport, kCtlGroupExport}) v.ClickItem(b);
  ASSERT_EQ(ui.menus.size(), 4u);
  EXPECT_EQ(enabled(ui.menus[0]), (std::vector<int>{kCmdAddGroup, kCmdAddSubGroup}));
  EXPECT_EQ(enabled(ui.menus[1]), (std::vector<int>{kCmdDeleteGroup, kCmdDeleteGroupTree}));
  EXPECT_EQ(enabled(ui.menus[2]), (std::vector<int>{kCmdImportGroups, kCmdImportMembers}));
  EXPECT_EQ(enabled(ui.menus[3]), (std::vector<int>{kCmdExportGroups, kCmdExportMembers}));
  // The choice and the sheet's handler are queued before the click, because the click opens the
  // menu, runs the command and shows the sheet in one go.
  ui.menuAnswers.push_back(kCmdAddGroup);
  ui.OnModal<CGroupSheet>([](CGroupSheet& s) {
    EXPECT_EQ(s.GetWindowText(), L"Add Group");
    s.ClickItem(IDCANCEL);
  });
  v.ClickItem(kCtlGroupAdd);
  EXPECT_EQ(ui.Modals().size(), 1u);
}

// The second row is added to the selection while the focus stays on "west". Adding a sub-group and
// modifying need exactly one selected row and are grayed; deleting stays possible but takes the
// focused row only.
TEST_F(GroupCommands, WithTwoRowsSelectedOnlyTheFocusedOneCounts) {
  CGroupView& v = Ready();
  Select(v, L"west");
  v.Tree().SetItemSelected(Find(v, L"remote"), true);
  ASSERT_EQ(v.SelectedCount(), 2);
  v.OnModifyGroup();
  EXPECT_TRUE(Requests("10513").empty()) << "Modify does nothing";
  v.OnTreeRightClick();
  ASSERT_EQ(ui.menus.size(), 1u);
  std::vector<int> enabled;
  for (const MenuItemDef& i : ui.menus[0])
    if (i.id && !(i.flags & kMenuGrayed)) enabled.push_back(i.id);
  EXPECT_EQ(enabled, (std::vector<int>{kCmdAddGroup, kCmdDeleteGroup, kCmdDeleteGroupTree}));
  ui.AnswerNext(IDOK);
  v.OnDeleteGroup();
  auto deletes = Requests("10511");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].Value("name"), "west") << "the focused row's group alone";
}

// The cached record of a new group has id 0 until the list is loaded again, so later commands
// can't look it up by id. The name must be enough to modify it, patch its cache entry and delete
// it.
TEST_F(GroupCommands, AGroupAddedOnThisConnectionIsChangedAndDeletedByName) {
  CGroupView& v = Ready();
  QueueAdd(L"fresh");
  v.OnAddGroup();
  ASSERT_EQ(Frame().m_caches.groups[L"*"].back().groupid, 0u);
  Select(v, L"fresh");
  QueueModify([](CGroupSheet& s) { s.m_page1.SetDlgItemText(kCtlGenFullName, L"Fresh One"); });
  v.OnModifyGroup();
  EXPECT_EQ(Requests("10512").size(), 1u);
  const auto& cache = Frame().m_caches.groups[L"*"];
  // A patch that searched by id could miss the entry and append a second "fresh"; exactly one is
  // allowed.
  EXPECT_EQ(std::count_if(cache.begin(), cache.end(),
                          [](const GroupRecord& g) { return g.name == L"fresh"; }),
            1)
      << "patched in place, not added twice";
  EXPECT_EQ(RowCells(v, L"fresh")[1], L"Fresh One");
  Select(v, L"fresh");
  ui.AnswerNext(IDOK);
  v.OnDeleteGroup();
  EXPECT_EQ(Requests("10511").back().Value("name"), "fresh");
  EXPECT_EQ(Find(v, L"fresh"), nullptr);
}

}  // namespace
