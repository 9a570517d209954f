// Deleting and moving mailboxes, the import button, the context menu and the disabled
// commands, against the stand-in server.
#include "tests/mailboxes/MailboxFixture.h"

#include "admin/shell/ShellDialogs.h"

namespace {

class UserCommandsTest : public MailboxFixture {
 protected:
  CUserView& Ready(int adminType = kSuperAdmin, std::vector<std::wstring> range = {}) {
    StandardDomains();
    CUserView& v = View(OpenFrame(adminType, std::move(range)));
    EXPECT_TRUE(v.Refresh());
    ui.ClearBoxes();
    return v;
  }
  static DomainRecord DomainOf(CUserView& v, const std::wstring& name) {
    DomainRecord d;
    v.FindDomainRecord(name, d);
    return d;
  }
  // Selects the rows of these names.
  static void Select(CUserView& v, std::initializer_list<const wchar_t*> names) {
    v.List().ClearSelection();
    for (const wchar_t* n : names)
      for (int r = 0; r < int(v.ShownRows().size()); ++r)
        if (v.ShownRows()[size_t(r)].name == n) v.List().SelectRow(r);
  }
  void Choose(const std::wstring& host) {
    ui.OnModal<CMigrateDlg>([host](CMigrateDlg& d) {
      d.SelectComboItem(1046, d.ComboFindString(1046, host));
      d.ClickItem(IDOK);
    });
  }
};

TEST_F(UserCommandsTest, DeleteReportsTheRefusedOnesAndCorrectsTheUsage) {
  CUserView& v = Ready();
  state->Refuse("10411", [](const StandInRequest& r) { return r.Value("name") == "bert" ? 1 : 0; });
  Select(v, {L"anna", L"bert", L"carl"});
  ui.AnswerNext(IDOK);
  v.OnDeleteMailboxes();
  std::vector<std::string> sent;
  for (auto& r : state->Handled("10411")) sent.push_back(r.Value("name"));
  EXPECT_EQ(sent, (std::vector<std::string>{"carl", "bert", "anna"}));  // the last row first
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?",
                                       L"Delete user failed.\r\nSuccessfully deleted user "
                                       L"number:2\r\nFailed to delete user number:1"}));
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"bert", L"dora", L"emil"}));
  EXPECT_EQ(Caches(v).users[L"*"].size(), 3u);
  // the local 100 MB mailbox lowers the storage by 102400, the remote one leaves it alone
  DomainRecord d = DomainOf(v, L"example.com");
  EXPECT_EQ(d.usedmailboxstorage, 409600u - 102400u);
  EXPECT_EQ(d.usedmailboxtotal, 4u);
}

TEST_F(UserCommandsTest, DeleteNeverTakesACounterBelowZero) {
  state->AddDomain({"example.com", 1, "", 0, 100, 0});
  state->AddMailbox("*", Mbx(1, "big", {{"mailquota", "1073741824"}, {"netdiskcontrol", "1"}}));
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  Select(v, {L"big"});
  ui.AnswerNext(IDOK);
  v.OnDeleteMailboxes();
  DomainRecord d = DomainOf(v, L"example.com");
  EXPECT_EQ(d.usedmailboxstorage, 0u);
  EXPECT_EQ(d.usedmailboxtotal, 0u);
  EXPECT_TRUE(v.ShownRows().empty());
  EXPECT_EQ(ui.Boxes().size(), 1u);  // the question only
}

TEST_F(UserCommandsTest, MigrateToLocalhostAndToAnotherHost) {
  CUserView& v = Ready();
  v.SelectComboItem(kCtlUserDomain, v.ComboFindString(kCtlUserDomain, L"other.org"));
  EXPECT_TRUE(v.CanMigrate());
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserMigrate));
  // otto from mx1 to this server: an empty host, the old host sent, the usage raised
  Select(v, {L"otto"});
  Choose(L"<localhost>");
  v.OnMigrate();
  auto r = state->Handled("10418");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Value("mailhost"), "");
  EXPECT_EQ(r[0].Value("oldmailhost"), "mx1");
  EXPECT_EQ(DomainOf(v, L"other.org").usedmailboxtotal, 3u);
  EXPECT_EQ(v.ShownRows()[1].mailhost, L"");
  // both to mx2: olga (local, 10 MB) lowers the storage, otto too; a second move skips them
  Select(v, {L"olga", L"otto"});
  Choose(L"mx2");
  v.OnMigrate();
  EXPECT_EQ(state->Handled("10418").size(), 3u);
  DomainRecord d = DomainOf(v, L"other.org");
  EXPECT_EQ(d.usedmailboxstorage, 204800u - 10240u);
  EXPECT_EQ(d.usedmailboxtotal, 1u);
  Select(v, {L"olga", L"otto"});
  Choose(L"mx2");
  v.OnMigrate();
  EXPECT_EQ(state->Handled("10418").size(), 3u);  // already there
  EXPECT_TRUE(TakeBoxes().empty());
  // a refusal is reported after the list was given its rows
  state->RefuseAll("10418", 1);
  Select(v, {L"olga"});
  Choose(L"<localhost>");
  v.OnMigrate();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Update success: 0\r\nUpdate failed: 1"}));
}

// The netdisk quota counts against the domain only for a local mailbox whose netdisk is on.
TEST_F(UserCommandsTest, NetdiskUsageFollowsDeleteAndMigrate) {
  const std::string mb20 = "20971520";  // 20480 KB
  state->AddDomain({"example.com", 1, "1||1||x||mx1;mx2||y", 3, 0, 100000});
  state->AddMailbox("*", Mbx(1, "disk", {{"ftpquota", mb20}, {"netdiskcontrol", "1"}}));
  state->AddMailbox("*", Mbx(2, "nodisk", {{"ftpquota", mb20}, {"netdiskcontrol", "0"}}));
  state->AddMailbox("*", Mbx(3, "far", {{"ftpquota", mb20}, {"netdiskcontrol", "1"},
                                        {"mailhost", "mx1"}}));
  state->AddMailbox("*", Mbx(4, "gone", {{"ftpquota", mb20}, {"netdiskcontrol", "1"}}));
  CUserView& v = View(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  auto used = [&] { return DomainOf(v, L"example.com").usednetdiskstorage; };
  struct Step {
    const char* what;
    const wchar_t* name;
    const wchar_t* host;  // nullptr: delete
    std::uint64_t after;
  } steps[] = {
      {"local with netdisk away", L"disk", L"mx1", 100000 - 20480},
      {"and back", L"disk", L"<localhost>", 100000},
      {"netdisk off away", L"nodisk", L"mx2", 100000},
      {"netdisk off back", L"nodisk", L"<localhost>", 100000},
      {"remote with netdisk back", L"far", L"<localhost>", 100000 + 20480},
      {"delete netdisk off", L"nodisk", nullptr, 100000 + 20480},
      {"delete local with netdisk", L"gone", nullptr, 100000},
  };
  for (const Step& s : steps) {
    Select(v, {s.name});
    if (s.host) {
      Choose(s.host);
      v.OnMigrate();
    } else {
      ui.AnswerNext(IDOK);
      v.OnDeleteMailboxes();
    }
    EXPECT_EQ(used(), s.after) << s.what;
  }
  // a remote mailbox with a netdisk leaves the usage alone when deleted
  ASSERT_EQ(state->Handled("10418").size(), 5u);
  Select(v, {L"disk"});
  Choose(L"mx2");
  v.OnMigrate();
  Select(v, {L"disk"});
  ui.AnswerNext(IDOK);
  v.OnDeleteMailboxes();
  EXPECT_EQ(used(), 100000u - 20480u);
  EXPECT_EQ(state->Handled("10411").size(), 3u);
}

TEST_F(UserCommandsTest, MigrateDisabledAndInert) {
  struct Case {
    const char* what;
    std::string distrib;
    int adminType;
  } cases[] = {{"four parts", "1||1||x||mx1", kSuperAdmin},
               {"second part 0", "1||0||x||mx1||y", kSuperAdmin},
               {"domain administrator", "1||1||x||mx1||y", kDomainAdmin}};
  for (const Case& c : cases) {
    state = std::make_unique<MailboxStandIn>(server);
    state->AddDomain({"example.com", 1, c.distrib});
    state->AddMailbox("*", Mbx(1, "anna"));
    CUserView& v = View(OpenFrame(c.adminType, {L"example.com"}));
    ASSERT_TRUE(v.Refresh()) << c.what;
    EXPECT_FALSE(v.IsItemEnabled(kCtlUserMigrate)) << c.what;
    v.List().SelectRow(0);
    v.OnMigrate();
    EXPECT_TRUE(ui.Modals().empty()) << c.what;
    EXPECT_TRUE(state->Handled("10418").empty()) << c.what;
  }
}

TEST_F(UserCommandsTest, ImportMenuOrStraightToTheFile) {
  CUserView& v = Ready();
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserImport));
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserExport));
  ui.menuAnswers.push_back(0);
  v.OnImport();
  ASSERT_EQ(ui.menus.size(), 1u);
  EXPECT_EQ(ui.menus[0].size(), 2u);
  EXPECT_EQ(ui.menus[0][0].id, kCmdImportFromFile);
  EXPECT_EQ(v.ImportDomains().size(), 2u);

  CUserView& w = View(OpenFrame(kDomainAdmin, {L"OTHER.org"}));
  ASSERT_TRUE(w.Refresh());
  const size_t weakAsked = Count("13415");
  w.OnImport();
  EXPECT_EQ(ui.menus.size(), 1u);            // no menu
  EXPECT_EQ(Count("13415"), weakAsked + 1);  // the file import loads the words
  ASSERT_EQ(w.ImportDomains().size(), 1u);
  EXPECT_EQ(w.ImportDomains()[0].domain, L"other.org");
}

TEST_F(UserCommandsTest, ContextMenuFollowsTheSelection) {
  CUserView& v = Ready();
  auto grayed = [&](size_t menu) {
    std::vector<bool> g;
    for (auto& i : ui.menus[menu]) g.push_back((i.flags & kMenuGrayed) != 0);
    return g;
  };
  v.OnListContextMenu();
  Select(v, {L"anna"});
  v.OnListContextMenu();
  Select(v, {L"anna", L"bert"});
  v.OnListContextMenu();
  ASSERT_EQ(ui.menus.size(), 3u);
  // Add always, Edit for exactly one row, Delete for any
  EXPECT_EQ(grayed(0), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(grayed(1), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(grayed(2), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserAdd));
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserModify));
  EXPECT_TRUE(v.IsItemEnabled(kCtlUserBatch));
}

// The list's and the tree's menus open at the pointer for a right click, and at the selected
// row or department for the Menu key.
TEST_F(UserCommandsTest, ContextMenusOpenAtThePointerOrTheSelection) {
  CUserView& v = Ready();
  // shown and laid out, as the user sees it: the points are looked for in the controls' places
  mainFrame->ShowWindow(true);
  frames_.back()->ShowNode(kNodeUsers);
  ASSERT_TRUE(v.IsWindowVisible());
  int ox = 0, oy = 0;  // the view's client origin on the screen
  ui.MoveCursorTo(v, 0, 0);
  ui.CursorAt(ox, oy);
  auto inside = [&](int control) {
    const CRect r = v.GetItemRect(control);
    const int x = ui.menuPoints.back().first - ox, y = ui.menuPoints.back().second - oy;
    return x >= r.left && x < r.right && y > r.top && y < r.bottom;
  };
  for (int control : {kCtlUserList, kCtlDepartmentTree}) {
    const size_t menus = ui.menus.size();
    UiTestScope::SendButtonPress(v, control, 30, 30, MK_RBUTTON);
    ASSERT_EQ(ui.menus.size(), menus + 1) << control;
    int cx = 0, cy = 0;
    ui.CursorAt(cx, cy);
    EXPECT_EQ(ui.menuPoints.back(), std::make_pair(cx, cy)) << control << ": at the pointer";
  }
  ui.MoveCursorAway();
  Select(v, {L"bert"});
  UiTestScope::SendKeys(v, L"Menu", kCtlUserList);
  EXPECT_TRUE(inside(kCtlUserList)) << "at the selected row";
  UiTestScope::SendKeys(v, L"Shift+F10", kCtlDepartmentTree);
  EXPECT_TRUE(inside(kCtlDepartmentTree)) << "at the selected department";
  EXPECT_EQ(ui.menus.size(), 4u);
}

}  // namespace
