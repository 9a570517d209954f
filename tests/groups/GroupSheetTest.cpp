// The group sheet's pages on their own: General's offered rows, header clicks and collected
// text, the Rights defaults, the Members page's typed adds, moves, orders and files, and the
// three address pages through what sets them apart.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/groups/GroupSheet.h"
#include "admin/groups/MemberPicker.h"
#include "admin/resources/AdminResources.h"
#include "platform/ui/UiTest.h"
#include "tests/support/PlantedLink.h"

namespace {

// Drives the group sheet's pages through their controls and reads back what they show, keep and
// write. A test gives a page its lists, keys or cache first and then calls EnsurePage, which
// builds the controls from them. File choices and modal handlers are queued in ui before the click
// that uses them, and boxes are read and cleared after it. OnKillActive or UpdateData takes the
// controls' values into the page, and Read passes them on to a GroupRecord. Sort choices are
// static and outlive a sheet, so the set-up resets them.
const int M = MemberItem::kMailbox, Gr = MemberItem::kGroup;
MemberItem Item(int kind, std::wstring name, std::wstring domain, std::wstring full = L"") {
  return {kind, std::move(name), std::move(domain), std::move(full), {}, {}};
}
GroupRecord G(std::wstring name, std::wstring sub, std::wstring domain = L"") {
  GroupRecord g;
  g.name = std::move(name);
  g.subgroup = std::move(sub);
  g.domain = std::move(domain);
  return g;
}
// Reads the raw bytes, CRLF included; a file that does not exist gives an empty string.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Registers the resources and the group area that the sheets are built from, and gives each test
// an empty sort state and a folder that is removed with its contents.
class GroupSheetPages : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdminResources();
    RegisterGroupArea();
    CAddGroupPage1::SubGroupSort() = {};
    CAddGroupPage2::MemberSortKey() = 0;
    // The sort state belongs to the kind of page, not to one page object, so a temporary page is
    // enough to reach and reset it.
    for (auto kind :
         {CAddressListPage::kSenders, CAddressListPage::kManagers, CAddressListPage::kAgents})
      CAddressListPage(kind).SortState() = {};
    dir =
        std::filesystem::temp_directory_path() / ("velmora-groupsheet-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Reads the texts the control itself holds, whereas Cells asks the page's own text method for
  // each row.
  std::vector<std::wstring> Rows(CListCtrl& list, int column = 0) {
    std::vector<std::wstring> out;
    for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemText(r, column));
    return out;
  }
  template <class P>
  std::vector<std::wstring> Cells(const P& page, int rows, int column,
                                  std::wstring (P::*cell)(int, int) const) {
    std::vector<std::wstring> out;
    for (int r = 0; r < rows; ++r) out.push_back((page.*cell)(r, column));
    return out;
  }
  UiTestScope ui;
  std::filesystem::path dir;
};

TEST_F(GroupSheetPages, GeneralOffersSortsAndCollectsSubGroups) {
  GroupStore cache;
  // All groups sit in the "*" entry, the one from other.org included. Bravo lists "own" and so
  // must not be offered.
  cache[L"*"] = {G(L"delta", L""), G(L"Bravo", L"own"), G(L"alpha", L""),
                 G(L"alpine", L"", L"other.org"), G(L"charlie", L"")};
  CGroupSheet sheet(kStrModifyGroup, nullptr);
  CAddGroupPage1& p = sheet.m_page1;
  p.m_groupCache = &cache;
  p.m_domainKey = L"*";
  p.m_ownKey = L"own";
  p.m_primary = L"main.org";
  p.m_subGroups = L"alpine@other.org;delta;far@x.org";
  sheet.EnsurePage(&p);
  CListCtrl& list = p.SubGroupList();
  EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"alpha", L"alpine", L"charlie", L"delta"}))
      << "ascending by name; Bravo lists the edited group";
  EXPECT_EQ(Rows(list, 1),
            (std::vector<std::wstring>{L"main.org", L"other.org", L"main.org", L"main.org"}));
  std::vector<bool> ticks;
  for (int r = 0; r < list.GetItemCount(); ++r) ticks.push_back(list.GetCheck(r));
  EXPECT_EQ(ticks, (std::vector<bool>{false, true, false, true}));
  // header clicks: the run's first one sorts descending, then another column ascending and the
  // same column again reversed
  p.OnSubGroupColumnClick(0);
  EXPECT_EQ(Rows(list).front(), L"delta");
  p.OnSubGroupColumnClick(1);
  EXPECT_EQ(Rows(list, 1).front(), L"main.org");
  p.OnSubGroupColumnClick(1);
  EXPECT_EQ(Rows(list, 1).front(), L"other.org");
  // tick the primary alpha, untick delta; collected in list order, then the key without a row
  for (int r = 0; r < list.GetItemCount(); ++r) {
    // Name and domain are both checked, because a name alone does not identify a group across
    // domains.
    if (list.GetItemText(r, 0) == L"alpha" && list.GetItemText(r, 1) == L"main.org")
      list.SetCheck(r, true);
    if (list.GetItemText(r, 0) == L"delta") list.SetCheck(r, false);
  }
  ASSERT_TRUE(p.OnKillActive());
  EXPECT_EQ(p.m_subGroups, L"alpine@other.org;alpha;far@x.org");
  // the sort state outlives the page
  EXPECT_EQ(CAddGroupPage1::SubGroupSort().column, 1);
  EXPECT_FALSE(CAddGroupPage1::SubGroupSort().ascending);
}

TEST_F(GroupSheetPages, GeneralTakesItsFieldsAndWithoutCacheOffersNothing) {
  CGroupSheet sheet(kStrAddGroup, nullptr);
  sheet.SetWizardMode();
  CAddGroupPage1& p = sheet.m_page1;
  sheet.EnsurePage(&p);
  // No cache was set, so there are no groups to offer and the list is disabled.
  EXPECT_FALSE(p.IsItemEnabled(kCtlGenSubGroups));
  EXPECT_EQ(p.GetDlgItemText(kCtlGenOrder), L"0");
  p.SetDlgItemText(kCtlGenName, L"MiXed");
  p.SetDlgItemText(kCtlGenOrder, L"");
  ASSERT_TRUE(p.OnKillActive());
  GroupRecord rec;
  // A value the page would not produce here, so the 0 below proves that Read overwrote it.
  rec.orderno = 9;
  p.Read(rec);
  // The group name is turned to lower case on the way into the record: "MiXed" becomes "mixed".
  EXPECT_EQ(rec.name, L"mixed");
  EXPECT_EQ(rec.orderno, 0u) << "an empty display order is 0";
  EXPECT_TRUE(p.m_subGroups.empty());
}

TEST_F(GroupSheetPages, RightsDefaultsAndTheirWayBack) {
  CGroupSheet sheet(kStrAddGroup, nullptr);
  GroupRecord rec;
  // Not the default, so the expected 3 shows that Read writes the field even though the page was
  // never created.
  rec.sendmailright = 9;
  sheet.m_page3.Read(rec);
  EXPECT_EQ((std::vector<std::uint32_t>{rec.sendmailright, rec.visibleright, rec.sendervisible,
                                        rec.rcptmember, rec.fromgroup}),
            (std::vector<std::uint32_t>{3, 0, 1, 0, 0}))
      << "a page never opened hands back its defaults";
  GroupRecord stored;
  stored.sendmailright = 2;
  stored.visibleright = 6;
  stored.sendervisible = 0;
  stored.rcptmember = 5;  // anything non-zero is on, and goes back as 1
  // Filled before the page is created, so the buttons come up with the stored values: 2 checks the
  // senders button and 6 the one for managers and members.
  sheet.m_page3.Fill(stored);
  sheet.EnsurePage(&sheet.m_page3);
  EXPECT_TRUE(sheet.m_page3.IsDlgButtonChecked(kCtlRightSenders));
  EXPECT_TRUE(sheet.m_page3.IsDlgButtonChecked(kCtlSeeManagerMembers));
  EXPECT_TRUE(sheet.m_page3.IsDlgButtonChecked(kCtlRcptMember));
  // Takes the buttons' state into the page first; Read then copies it. The stored 5 had become a
  // checked box, so it returns as 1.
  ASSERT_TRUE(sheet.m_page3.UpdateData(true));
  sheet.m_page3.Read(rec);
  EXPECT_EQ(rec.rcptmember, 1u);
  EXPECT_EQ(rec.visibleright, 6u);
}

TEST_F(GroupSheetPages, MembersTakeTypedAddressesOnce) {
  CGroupSheet sheet(kStrModifyGroup, nullptr);
  CAddGroupPage2& p = sheet.m_page2;
  p.m_members.SetPrimaryDomain(L"main.org");
  p.m_members.Assign({Item(M, L"ann", L"", L"Ann")});
  sheet.EnsurePage(&p);
  struct Case {
    std::wstring name, email;
    std::vector<std::wstring> names;  // after the add
    std::wstring box;                 // shown, if any
    bool fieldsKept;
  };
  // An empty address does nothing, a malformed one shows a box, and a duplicate is dropped
  // silently although its case and domain are written differently. The last case trims both fields
  // and replaces ; | < and > in the name with underscores.
  const Case cases[] = {
      {L"x", L"", {L"Ann"}, L"", true},
      {L"x", L"bad", {L"Ann"}, L"Mailbox format is invalid.", true},
      {L"dup", L"ANN@main.org", {L"Ann"}, L"", true},
      {L" a;b|c<d> ", L" bob@far.net ", {L"a_b_c_d_", L"Ann"}, L"", false},
  };
  for (const Case& c : cases) {
    p.SetDlgItemText(kCtlMemName, c.name);
    p.SetDlgItemText(kCtlMemEmail, c.email);
    p.ClickItem(kCtlMemAdd);
    std::vector<std::wstring> got;
    for (const MemberItem& m : p.m_members.Items()) got.push_back(m.fullname);
    EXPECT_EQ(got, c.names) << std::string(c.email.begin(), c.email.end());
    std::vector<std::wstring> boxes;
    for (const auto& b : ui.Boxes()) boxes.push_back(b.text);
    // Cleared in each case, so a box shown for one address is not counted for the next.
    ui.ClearBoxes();
    EXPECT_EQ(boxes,
              c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
    // The fields are emptied only after a successful add, so a refused entry can be corrected
    // without typing it again.
    EXPECT_EQ(p.GetDlgItemText(kCtlMemName).empty(), !c.fieldsKept);
  }
  // ann was stored without a domain; the second column shows the primary one for her and the
  // stored entry stays bare.
  EXPECT_EQ(p.OnGetMemberText(1, 1), L"main.org") << "shown with the primary domain";
}

TEST_F(GroupSheetPages, MembersMoveSortDeleteAndPick) {
  CGroupSheet sheet(kStrModifyGroup, nullptr);
  CAddGroupPage2& p = sheet.m_page2;
  p.m_members.SetPrimaryDomain(L"main.org");
  p.m_members.Assign(
      {Item(M, L"zed", L"", L"Adam"), Item(M, L"bea", L"x.org"), Item(M, L"carl", L"", L"Bob")});
  sheet.EnsurePage(&p);
  auto names = [&] {
    return Cells(p, int(p.m_members.Items().size()), 0, &CAddGroupPage2::OnGetMemberText);
  };
  // The keys are Adam for zed, bea for the entry without a full name, and Bob for carl.
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"zed", L"bea", L"carl"})) << "by full name";
  EXPECT_EQ(p.List().GetItemCount(), 3);
  // Nothing is selected yet, so there is no row to move.
  EXPECT_FALSE(p.IsItemEnabled(kCtlMemUp));
  p.ClickItem(kCtlMemByAddress);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"bea", L"carl", L"zed"}));
  EXPECT_EQ(CAddGroupPage2::MemberSortKey(), 1);
  p.List().SelectRow(2);
  EXPECT_TRUE(p.IsItemEnabled(kCtlMemUp) && p.IsItemEnabled(kCtlMemDelete));
  // zed moves from row 2 to row 1 and the selection goes with it, so repeated clicks move the same
  // member. The page also switches to list order, since sorting by address again would undo the
  // move.
  p.ClickItem(kCtlMemUp);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"bea", L"zed", L"carl"}));
  EXPECT_EQ(p.List().GetSelectedRows(), std::vector<int>{1});
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlMemByListOrder));
  EXPECT_FALSE(p.IsDlgButtonChecked(kCtlMemByAddress));
  p.List().ClearSelection();
  p.List().SelectRow(0);
  p.ClickItem(kCtlMemUp);
  EXPECT_EQ(names().front(), L"bea") << "the first row does not move up";
  // The order button reaches m_sortBy only when the page takes its values, so this has to come
  // before the check.
  ASSERT_TRUE(p.OnKillActive());
  EXPECT_EQ(p.m_sortBy, 2) << "List order once the page's values are taken";
  // two rows deleted: exactly those
  p.List().ClearSelection();
  // Rows 0 and 2 are bea and carl. Removing row 0 first would move carl to row 1, so the deletion
  // has to allow for the shift.
  p.List().SelectRow(0);
  p.List().SelectRow(2);
  p.ClickItem(kCtlMemDelete);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"zed"});
  // the picker replaces the list on OK, keeps it on Cancel
  ui.OnModal<CGroupSelectMember>([](CGroupSelectMember& d) {
    EXPECT_EQ(d.selected.size(), 1u);
    EXPECT_FALSE(d.includeGroups || d.localOnly);
    d.selected.push_back(Item(M, L"amy", L""));
    d.ClickItem(IDOK);
  });
  p.ClickItem(kCtlMemSelect);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"zed", L"amy"}))
      << "List order keeps the result's order";
  ui.OnModal<CGroupSelectMember>([](CGroupSelectMember& d) {
    // Emptied inside the dialog and then cancelled: the page must not take over the picker's list
    // unless OK was pressed.
    d.selected.clear();
    d.ClickItem(IDCANCEL);
  });
  p.ClickItem(kCtlMemSelect);
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(GroupSheetPages, MembersExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  CGroupSheet sheet(kStrModifyGroup, nullptr);
  sheet.m_page1.Fill(G(L"sales", L""));
  CAddGroupPage2& p = sheet.m_page2;
  p.m_members.SetPrimaryDomain(L"main.org");
  p.m_members.Assign({Item(M, L"ann", L"", L"Ann")});
  sheet.EnsurePage(&p);
  // Mode 0600 means that only the file's owner may read or write it.
  ExpectLinksAtTargetReplaced(dir, "sales-members.csv", 0600,
                              [&](const std::filesystem::path& target) {
                                ui.fileAnswers.push_back(target.wstring());
                                p.ClickItem(kCtlMemExport);
                                ASSERT_EQ(ui.Boxes().size(), 1u);
                                EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
                                // Cleared so that the next export again finds exactly one box.
                                ui.ClearBoxes();
                              });
}

TEST_F(GroupSheetPages, MembersExportImportsBackAndAFailedExportKeepsTheFile) {
  CGroupSheet sheet(kStrModifyGroup, nullptr);
  sheet.m_page1.Fill(G(L"sales", L""));
  CAddGroupPage2& p = sheet.m_page2;
  p.m_members.SetPrimaryDomain(L"main.org");
  const std::vector<MemberItem> members = {Item(M, L"ann", L"", L"Lee, Ann"),
                                           Item(M, L"bob", L"far.net", L"Bob \"B\"")};
  p.m_members.Assign(members);
  // 2 is list order, so the rows are written as assigned, without a sort in between.
  p.m_sortBy = 2;
  sheet.EnsurePage(&p);
  const std::filesystem::path file = dir / "sales-members.csv";
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlMemExport);
  // ann gets the primary domain written out. Both names are quoted, one for its comma and one for
  // its quotes, which are doubled.
  EXPECT_EQ(Slurp(file),
            "\xEF\xBB\xBF"
            "ann@main.org,\"Lee, Ann\"\r\nbob@far.net,\"Bob \"\"B\"\"\"\r\n");
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export success.");
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONINFORMATION));
  ui.ClearBoxes();

  // A second sheet with an empty list, so whatever it holds afterwards came from the file.
  CGroupSheet other(kStrAddGroup, nullptr);
  CAddGroupPage2& q = other.m_page2;
  q.m_members.SetPrimaryDomain(L"main.org");
  q.m_sortBy = 2;
  other.EnsurePage(&q);
  ui.fileAnswers.push_back(file.wstring());
  q.ClickItem(kCtlMemImport);
  ASSERT_EQ(q.m_members.Items().size(), 2u);
  EXPECT_EQ(q.m_members.Items()[0].fullname, L"Lee, Ann");
  // The file names main.org, so the imported entry carries it, although the exported one had no
  // domain.
  EXPECT_EQ(q.m_members.Items()[0].domain, L"main.org");
  EXPECT_EQ(q.m_members.Items()[1].fullname, L"Bob \"B\"");
  EXPECT_TRUE(ui.Boxes().empty()) << "the import reports nothing";
  // The same file again: both addresses are already listed, so nothing is added.
  ui.fileAnswers.push_back(file.wstring());
  q.ClickItem(kCtlMemImport);
  EXPECT_EQ(q.m_members.Items().size(), 2u) << "already listed";

  // a full disk: the old file stays and the failure shows
  std::vector<MemberItem> many(2000, Item(M, L"someone", L"far.net", L"A long enough full name"));
  // A number at the end makes each address different. At more than 40 bytes a line the 2,000 lines
  // exceed 80,000 bytes, far past the limit of 1,024.
  for (size_t i = 0; i < many.size(); ++i) many[i].name += std::to_wstring(i);
  p.m_members.Assign(many);
  const std::string before = Slurp(file);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Without this, crossing the limit would end the test process by SIGXFSZ; ignored, it makes the
  // write fail and the page can report it.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  ui.fileAnswers.push_back(file.wstring());
  p.ClickItem(kCtlMemExport);
  // Restored before the checks, because the limit holds for every file the process writes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, L"Export failed.");
  // A failure carries the warning icon, a success the information icon checked earlier.
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  EXPECT_EQ(Slurp(file), before);
}

TEST_F(GroupSheetPages, TheAddressPagesDifferAsTheirTableSays) {
  struct Case {
    CAddressListPage::Kind kind;
    bool external;       // the typed outside address
    bool groupsOffered;  // the picker's includeGroups (else localOnly)
    unsigned buttons;    // in the wizard
    int groupIcon;       // a group entry's row picture
    std::string exported;
    size_t imported;    // of the lines below
    std::wstring file;  // the proposed export name
  };
  const Case cases[] = {
      {CAddressListPage::kSenders, true, true, PSWIZB_BACK | PSWIZB_NEXT, kImageGroup,
       "\xEF\xBB\xBFg:ops@main.org\r\n", 3, L"%s-senders.csv"},
      {CAddressListPage::kManagers, false, false, PSWIZB_BACK | PSWIZB_NEXT, kImageMailbox,
       "\xEF\xBB\xBFops@main.org\r\n", 1, L"%s-managers.csv"},
      {CAddressListPage::kAgents, false, false, PSWIZB_BACK | PSWIZB_FINISH, kImageMailbox,
       "\xEF\xBB\xBFops@main.org\r\n", 1, L"%s-agents.csv"},
  };
  const std::filesystem::path in = dir / "in.csv";
  // The stream is a temporary, so the file is closed at the end of this statement and complete
  // before any page imports it.
  std::ofstream(in, std::ios::binary)
      << "\xEF\xBB\xBFg:team@main.org,Team\r\nann@x.org\r\nnodomain@\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    CGroupSheet sheet(kStrAddGroup, nullptr);
    sheet.SetWizardMode();
    // Indexed by the page kind, so this order must stay that of the enumeration.
    CAddressListPage* pages[] = {&sheet.m_page4, &sheet.m_page5, &sheet.m_page6};
    CAddressListPage& p = *pages[c.kind];
    p.m_addresses.SetPrimaryDomain(L"main.org");
    p.m_addresses.Assign({Item(Gr, L"ops", L"")});
    // The address pages come after General, Members and Rights, which are pages 0 to 2.
    sheet.SetActivePage(3 + int(c.kind));
    EXPECT_EQ(sheet.WizardButtons(), c.buttons);
    EXPECT_EQ(std::wstring(CAddressListPage::Traits(c.kind).file), c.file);
    EXPECT_EQ(p.OnGetAddressImage(0), c.groupIcon);
    // Only the senders page has the field for an outside address, so the typed add is tried there
    // alone.
    EXPECT_EQ(p.HasItem(kCtlSendersExternal), c.external);
    if (c.external) {
      p.SetDlgItemText(kCtlSendersExternal, L"out@far.net");
      p.ClickItem(kCtlMemAdd);
      EXPECT_EQ(p.m_addresses.Items().size(), 2u);
      EXPECT_TRUE(p.GetDlgItemText(kCtlSendersExternal).empty());
      // Taken out again, so that the export below holds nothing but the ops group on each page.
      p.RemoveAddress(L"out", L"far.net");
    }
    ui.fileAnswers.push_back((dir / "out.csv").wstring());
    p.ClickItem(kCtlMemExport);
    EXPECT_EQ(Slurp(dir / "out.csv"), c.exported);
    ui.fileAnswers.push_back(in.wstring());
    p.ClickItem(kCtlMemImport);
    // The 1 is ops, which was there before the import.
    EXPECT_EQ(p.m_addresses.Items().size(), 1 + c.imported);
    ui.OnModal<CGroupSelectMember>([&c](CGroupSelectMember& d) {
      // Exactly one of the two flags is set: a page either offers groups or limits the picker to
      // local entries.
      EXPECT_EQ(bool(d.includeGroups), c.groupsOffered);
      EXPECT_EQ(bool(d.localOnly), !c.groupsOffered);
      d.ClickItem(IDCANCEL);
    });
    p.ClickItem(kCtlMemSelect);
    ui.ClearBoxes();
  }
}

TEST_F(GroupSheetPages, AddressSortStatesArePerPageAndOutliveTheSheet) {
  {
    // The inner block destroys this sheet before the next one is made, so the order seen there
    // cannot come from a page that is still alive.
    CGroupSheet sheet(kStrModifyGroup, nullptr);
    sheet.m_page4.m_addresses.Assign({Item(M, L"a", L""), Item(Gr, L"b", L"")});
    sheet.EnsurePage(&sheet.m_page4);
    EXPECT_EQ(sheet.m_page4.OnGetAddressText(0, 0), L"b") << "groups first, ascending";
    // The page starts ascending by this column, so a single click makes it descending.
    sheet.m_page4.OnAddressColumnClick(0);
    EXPECT_EQ(sheet.m_page4.OnGetAddressText(0, 0), L"a") << "descending: mailboxes first";
    sheet.m_page5.m_addresses.Assign({Item(M, L"a", L""), Item(M, L"b", L"")});
    sheet.EnsurePage(&sheet.m_page5);
    EXPECT_EQ(sheet.m_page5.OnGetAddressText(0, 0), L"a") << "the managers keep their own state";
  }
  CGroupSheet again(kStrModifyGroup, nullptr);
  // Assigned as a, b but shown with b first: the new page sorts by the kept state when it is
  // created.
  again.m_page4.m_addresses.Assign({Item(M, L"a", L""), Item(M, L"b", L"")});
  again.EnsurePage(&again.m_page4);
  EXPECT_EQ(again.m_page4.OnGetAddressText(0, 0), L"b") << "still descending";
}

}  // namespace

namespace {

TEST(GroupSheetTables, EveryPageFieldDrivesAControlOfItsForm) {
  RegisterAdminResources();
  RegisterGroupArea();
  // Each returned text describes one mismatch between the page's field table and its form, and is
  // reported as a failure of its own, so one run shows them all.
  for (const std::string& p : CheckPageFields(kFormGroupGeneral, CAddGroupPage1::Table()))
    ADD_FAILURE() << p;
  for (const std::string& p : CheckPageFields(kFormGroupRights, CAddGroupPage3::Table()))
    ADD_FAILURE() << p;
}

}  // namespace

namespace {

TEST(GroupSheetLayout, BothModesKeepOneSizeAndEveryPageIsTidy) {
  RegisterAdminResources();
  RegisterGroupArea();
  UiTestScope ui;
  // In page order, because the loops below use the page number as index.
  const wchar_t* tabs[] = {L"General",      L"Members",        L"Rights",
                           L"Mail Senders", L"Group Managers", L"Senting Agent"};
  // The wizard and the tabbed sheet share the six pages but frame them differently, so the size
  // and layout checks run for both.
  for (bool wizard : {true, false}) {
    CGroupSheet sheet(wizard ? kStrAddGroup : kStrModifyGroup, nullptr);
    if (wizard) sheet.SetWizardMode();
    ASSERT_TRUE(sheet.Create());
    LayoutProblems(sheet);  // shows it: the size is set then
    // Page 0 sets the measure, and every later page must leave the window exactly this large.
    const CRect first = sheet.GetWindowRect();
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      // A problem is added as a failure without stopping the loop, so the remaining pages are
      // still checked.
      for (const std::wstring& p : LayoutProblems(sheet))
        ADD_FAILURE() << (wizard ? "wizard" : "sheet") << " page " << i << ": "
                      << std::string(p.begin(), p.end());
      const CRect r = sheet.GetWindowRect();
      EXPECT_EQ(r.Width(), first.Width()) << i;
      EXPECT_EQ(r.Height(), first.Height()) << i;
      if (wizard) {
        // pages that look alike (the address lists) still say which one is shown
        EXPECT_EQ(sheet.GetDlgItemText(ID_WIZCAPTION), tabs[i]);
        EXPECT_EQ(sheet.GetDlgItemText(ID_WIZSTEP), L"Step " + std::to_wstring(i + 1) + L" of 6");
      }
    }
    if (!wizard) {
      // The tabbed sheet has no step caption to read, so the title is checked in each page's
      // dialog template.
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FindDialogTemplate(sheet.GetPage(i)->TemplateId())->caption, tabs[i]);
    }
  }
}

}  // namespace
