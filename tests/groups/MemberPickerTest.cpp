// The member picker as its callers use it: the combo, the candidates with their filters and
// order, the selected list, the shared sort state, and what it loads from the server.
#include "admin/groups/MemberPicker.h"
#include "tests/groups/GroupFixture.h"

namespace {

UserRecord User(std::wstring name, std::wstring domain, std::wstring full = L"",
                std::wstring dept = L"", std::wstring host = L"") {
  UserRecord u;
  u.name = std::move(name);
  u.domain = std::move(domain);
  u.fullname = std::move(full);
  u.department = std::move(dept);
  u.mailhost = std::move(host);
  return u;
}
GroupRecord Group(std::wstring name, std::wstring domain, std::wstring host = L"") {
  GroupRecord g;
  g.name = std::move(name);
  g.domain = std::move(domain);
  // Reads g.name because the parameter was moved from two lines above and no longer holds a
  // dependable value.
  g.description = L"about " + g.name;
  g.mailhost = std::move(host);
  return g;
}

// A picker on containers the test owns; every domain it lists is cached, so nothing is sent.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdminResources();
    RegisterGroupArea();
    // The sort state is shared by all pickers and outlives each of them, so a descending order
    // left by one test would turn round the rows of the next.
    CGroupSelectMember::SortState() = {};
    // Deliberately out of order, so that a sorted combo can be told from one that copies this
    // vector.
    names = {L"other.org", L"main.org", L"beta.org"};
    caches.users[L"*"] = {User(L"bob", L""),
                          User(L"Ann", L"", L"Ann A", L"12"),
                          User(L"carl", L"", L"", L"0"),
                          User(L"dora", L"", L"", L"12a"),
                          User(L"eve", L"", L"", L"99"),
                          User(L"far", L"", L"", L"a:b:c", L"mx2")};
    // Two records share id 12, and the first one's name has a ':' part. Department 12 must
    // therefore show as "Sales", not "Later" or "Sales:x".
    caches.departments[L"*"] = {{12, L"Sales:x", L"", 0}, {12, L"Later", L"", 0}};
    caches.groups[L"*"] = {Group(L"staff", L""), Group(L"remote", L"", L"mx2")};
    caches.users[L"other.org"] = {User(L"ann", L"other.org"), User(L"zed", L"other.org")};
    // An empty vector under the key still counts as cached, which differs from having no key at
    // all.
    caches.departments[L"other.org"] = {};
    caches.groups[L"other.org"] = {};
    caches.users[L"beta.org"] = {};
    caches.departments[L"beta.org"] = {};
    caches.groups[L"beta.org"] = {};
  }
  // Sets the selection, the options and the source before Create, because Create already fills the
  // combo and the candidates from them.
  std::unique_ptr<CGroupSelectMember> Open(int adminType = 1,
                                           std::vector<std::wstring> managed = {},
                                           std::vector<MemberItem> chosen = {}, int groups = 0,
                                           int local = 0) {
    auto p = std::make_unique<CGroupSelectMember>();
    p->selected = std::move(chosen);
    p->includeGroups = groups;
    p->localOnly = local;
    // The administrator type and managed domains are captured by value, since they are gone once
    // Open returns. The names and caches are handed out as pointers into the fixture, so a picker
    // opened later sees what a test has added, and no picker may use them after the fixture is
    // gone.
    p->m_source = [this, adminType, managed]() -> std::optional<ConnectionAccess> {
      return ConnectionAccess{L"main.org", adminType, managed, &names, &caches};
    };
    EXPECT_TRUE(p->Create());
    return p;
  }
  // Reads column 0 through the display callback, so it checks the text and order a user would see
  // and not just the stored items.
  static std::vector<std::wstring> Names(const CGroupSelectMember& p) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(p.available.size()); ++r) out.push_back(p.OnGetDispInfo(r, 0));
    return out;
  }
  static std::vector<std::wstring> Combo(CGroupSelectMember& p) {
    std::vector<std::wstring> out;
    for (int i = 0; i < p.ComboGetCount(kCtlPickDomain); ++i)
      out.push_back(p.ComboGetText(kCtlPickDomain, i));
    return out;
  }
  static std::vector<std::wstring> Chosen(CGroupSelectMember& p) {
    std::vector<std::wstring> out;
    for (int i = 0; i < p.ComboGetCount(kCtlPickSelected); ++i)
      out.push_back(p.ComboGetText(kCtlPickSelected, i));
    return out;
  }
  UiTestScope ui;
  std::vector<std::wstring> names;
  DomainCaches caches;
};

TEST_F(Picker, TheComboFollowsTheAdministratorKind) {
  auto super = Open();
  EXPECT_EQ(Combo(*super), (std::vector<std::wstring>{L"beta.org", L"main.org", L"other.org"}));
  EXPECT_EQ(super->ComboGetCurSel(kCtlPickDomain), 1) << "the primary domain";
  // The managed OTHER.org matches other.org regardless of case, and the combo shows the spelling
  // from the domain names. main.org is not managed, so the selection falls to index 0.
  auto domainAdmin = Open(2, {L"OTHER.org", L"beta.org"});
  EXPECT_EQ(Combo(*domainAdmin), (std::vector<std::wstring>{L"beta.org", L"other.org"}));
  EXPECT_EQ(domainAdmin->ComboGetCurSel(kCtlPickDomain), 0) << "the first managed domain";
}

TEST_F(Picker, CandidatesAreFilteredSortedAndShowDepartmentNames) {
  auto p = Open(1, {}, {{MemberItem::kMailbox, L"BOB", L"", L"", L"", L""}});
  EXPECT_EQ(Names(*p), (std::vector<std::wstring>{L"Ann", L"carl", L"dora", L"eve", L"far"}))
      << "the selected bob is not offered in another letter case";
  std::vector<std::wstring> depts;
  for (int r = 0; r < 5; ++r) depts.push_back(p->OnGetDispInfo(r, 3));
  // "12" finds its record. "0" and "99" have none and "12a" is no plain number, so all three stay
  // as written. "a:b:c" loses only what follows its last ':'.
  EXPECT_EQ(depts, (std::vector<std::wstring>{L"Sales", L"0", L"12a", L"99", L"a:b"}))
      << "an id names its department (the first record of an id), cut at the last ':'";
  EXPECT_EQ(p->OnGetImage(0), kImageMailbox);

  p->SetDlgItemText(kCtlPickSearchText, L"Ann");
  p->ClickItem(kCtlPickSearch);
  EXPECT_EQ(Names(*p), std::vector<std::wstring>{L"Ann"});
  p->SetDlgItemText(kCtlPickSearchText, L"ann");
  p->ClickItem(kCtlPickSearch);
  EXPECT_TRUE(Names(*p).empty()) << "case-sensitive";
  // The text spans the space in "Ann A" and does not occur in the name "Ann", so only the full
  // name can match.
  p->SetDlgItemText(kCtlPickSearchText, L"n A");
  p->ClickItem(kCtlPickSearch);
  EXPECT_EQ(Names(*p), std::vector<std::wstring>{L"Ann"}) << "in the full name";

  // Groups are included and only local entries allowed, so far and remote, both on mx2, drop out.
  auto g = Open(1, {}, {}, 1, 1);
  EXPECT_EQ(Names(*g),
            (std::vector<std::wstring>{L"staff", L"Ann", L"bob", L"carl", L"dora", L"eve"}))
      << "groups first ascending; nothing kept on another host";
  EXPECT_EQ(g->OnGetDispInfo(0, 2), L"about staff");
  EXPECT_EQ(g->OnGetImage(0), kImageGroup);
  // A click on the column already sorted by reverses the order; a click on another column, as
  // further down, starts ascending again.
  g->OnColumnClick(0);
  EXPECT_EQ(Names(*g),
            (std::vector<std::wstring>{L"eve", L"dora", L"carl", L"bob", L"Ann", L"staff"}))
      << "descending: mailboxes first";
  auto next = Open(1, {}, {}, 1, 0);
  EXPECT_EQ(CGroupSelectMember::SortState().ascending, false);
  // This picker is not limited to local entries, so far is back. In descending order it comes
  // first, ahead of eve and of both groups.
  EXPECT_EQ(Names(*next).front(), L"far") << "the next picker keeps the order";
  next->OnColumnClick(1);
  EXPECT_EQ(CGroupSelectMember::SortState().column, 1);
  EXPECT_TRUE(CGroupSelectMember::SortState().ascending);
  int found = next->OnFindItem(0, L"DO");
  ASSERT_GE(found, 0);
  EXPECT_EQ(next->available[size_t(found)].name, L"dora") << "type-ahead ignores case";
  // A search without a match gives -1, not a row number.
  EXPECT_EQ(next->OnFindItem(3, L"zz"), -1);
}

TEST_F(Picker, AddKeepsOneEntryPerTextAndRemoveGivesEntriesBack) {
  // The selected bob of the primary domain is kept with an empty domain; other.org's ann.
  auto p = Open(1, {},
                {{MemberItem::kMailbox, L"bob", L"", L"", L"", L""},
                 {MemberItem::kMailbox, L"ann", L"other.org", L"", L"", L""}});
  EXPECT_EQ(Chosen(*p), (std::vector<std::wstring>{L"bob@main.org", L"ann@other.org"}));
  // Put in by hand because the filter would not offer this row: bob is already selected.
  p->available.push_back(
      {MemberItem::kMailbox, L"BOB", L"Main.org", L"", L"", L""});  // written out
  // The list control keeps its own row count, so it has to be told about the added row before that
  // row can be selected.
  p->List().SetItemCount(int(p->available.size()));
  p->List().SelectRow(0);                             // Ann
  p->List().SelectRow(int(p->available.size()) - 1);  // BOB@Main.org
  p->ClickItem(kCtlPickAdd);
  EXPECT_EQ(Chosen(*p),
            (std::vector<std::wstring>{L"bob@main.org", L"ann@other.org", L"Ann@main.org"}));
  ASSERT_EQ(p->selected.size(), 3u);
  EXPECT_EQ(p->selected[2].fullname, L"Ann A");
  // Ann has left the candidates, and so has the row put in by hand.
  EXPECT_EQ(Names(*p), (std::vector<std::wstring>{L"carl", L"dora", L"eve", L"far"}));

  // a name in a domain whose name begins another's is not a duplicate
  names.push_back(L"main.org.uk");
  caches.users[L"main.org.uk"] = {User(L"bob", L"main.org.uk")};
  caches.departments[L"main.org.uk"] = {};
  auto q = Open(1, {}, {{MemberItem::kMailbox, L"bob", L"main.org", L"", L"", L""}});
  q->SelectComboItem(kCtlPickDomain, q->ComboFindString(kCtlPickDomain, L"main.org.uk"));
  ASSERT_EQ(Names(*q), std::vector<std::wstring>{L"bob"});
  q->List().SelectRow(0);
  q->List().DoubleClickRow(0);
  EXPECT_EQ(Chosen(*q), (std::vector<std::wstring>{L"bob@main.org", L"bob@main.org.uk"}));

  // removing: the primary domain's entry comes back, the other domain's does not show here
  p->ListSetSel(kCtlPickSelected, 0);
  // The second call adds to the selection and does not replace it, so one click on Remove takes
  // out both entries.
  p->ListSetSel(kCtlPickSelected, 1);
  EXPECT_EQ(p->ListGetSelItems(kCtlPickSelected), (std::vector<int>{0, 1}));
  p->ClickItem(kCtlPickRemove);
  EXPECT_EQ(Chosen(*p), std::vector<std::wstring>{L"Ann@main.org"});
  ASSERT_EQ(p->selected.size(), 1u);
  // The combo still shows main.org, so bob returns to the candidates but other.org's ann does not.
  EXPECT_EQ(Names(*p), (std::vector<std::wstring>{L"bob", L"carl", L"dora", L"eve", L"far"}));
  p->ClickItem(kCtlPickRemove);
  EXPECT_EQ(p->selected.size(), 1u) << "nothing selected: nothing happens";
}

TEST_F(Picker, WithoutAConnectionItOffersNothing) {
  auto p = std::make_unique<CGroupSelectMember>();
  p->m_source = [] { return std::optional<ConnectionAccess>(); };
  // Create succeeds even without a connection; the dialog just opens empty.
  ASSERT_TRUE(p->Create());
  EXPECT_TRUE(Combo(*p).empty());
  EXPECT_TRUE(p->available.empty());
}

class PickerOnServer : public GroupFixture {};

TEST_F(PickerOnServer, AnUncachedDomainIsLoadedOnceUnderItsKey) {
  state.primary = "main.org";
  state.domains = {"main.org", "other.org"};
  state.mailboxes["*"] = {{"ann", "Ann", "", "7", ""}};
  state.departments["*"] = {{7, "Sales", 0}};
  state.groups["*"] = {{"staff", "", "", "", "", ""}};
  state.mailboxes["other.org"] = {{"zed", "", "", "", ""}};
  // The pickers in the loop set no source of their own and work on the open frame's connection.
  // What they load stays with the frame, so it outlives each picker.
  CChildFrame& f = OpenFrame();
  // The second round opens a new picker on the same frame, and it must find everything already
  // cached.
  for (int round = 0; round < 2; ++round) {
    CGroupSelectMember p;
    p.includeGroups = 1;
    ASSERT_TRUE(p.Create());
    ASSERT_EQ(p.available.size(), 2u);
    // Row 1 is ann, because the group staff comes first in ascending order. Her department id 7 is
    // shown by its name.
    EXPECT_EQ(p.OnGetDispInfo(1, 3), L"Sales");
    p.SelectComboItem(kCtlPickDomain, p.ComboFindString(kCtlPickDomain, L"other.org"));
    EXPECT_EQ(p.available.size(), 1u);
  }
  EXPECT_EQ(Requests("10315").size(), 1u) << "the frame keeps the domain names";
  for (const char* code : {"10415", "14815", "10515"}) {
    auto r = Requests(code);
    // Two rounds over two domains would make four requests per code without the cache. other.org
    // has no departments or groups set here, yet it is not asked for again, so empty answers are
    // cached too.
    ASSERT_EQ(r.size(), 2u) << code;
    // The primary domain is requested as "*", the key its records also have in the caches, and
    // other domains by their own name.
    EXPECT_EQ(r[0].Value("domain"), "*");
    EXPECT_EQ(r[1].Value("domain"), "other.org");
  }
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"main.org", L"other.org"}));

  size_t before = server.RequestCount();
  CGroupSelectMember lone;
  lone.includeGroups = 1;
  // The frame is still open with its data loaded, so the empty result comes from this source
  // alone: a picker with its own source does not fall back to the frame.
  lone.m_source = [] { return std::optional<ConnectionAccess>(); };
  ASSERT_TRUE(lone.Create());
  EXPECT_TRUE(lone.available.empty());
  EXPECT_EQ(lone.ComboGetCount(kCtlPickDomain), 0);
  EXPECT_EQ(server.RequestCount(), before) << "without a connection nothing is sent";
}

}  // namespace
