// Domain aliases against the stand-in server, the alias dialog and the Domain Settings
// overview.
#include "admin/shell/CaptionBar.h"
#include "admin/shell/LeftView.h"
#include "tests/domains/DomainFixture.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

std::string AliasReply(const std::vector<Item>& items) {
  return StandInSuccessReply(StandInListElement("domainalias", items));
}
// Builds one alias as the list reply carries it. The id travels as text, like the names.
Item Alias(int id, const std::string& alias, const std::string& real) {
  return {{"domainid", std::to_string(id)}, {"domain", alias}, {"realdomain", real}};
}

class DomainAliases : public DomainFixture {
 protected:
  // Reads a column through OnGetDispInfo, the text the list itself would draw, so the tests see
  // rows in their shown order and after filtering.
  std::vector<std::wstring> Rows(CDomainAliasView& v, int column) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.ShownAliases().size()); ++r)
      out.push_back(v.OnGetDispInfo(r, column));
    return out;
  }
};

// The sort state belongs to the view class, not to one window, so the second window starts in the
// order the first one left. The fixture clears it before each test.
TEST_F(DomainAliases, RefreshSortsAndFiltersForTheDomainAdministrator) {
  server.SetReply("10615", AliasReply({Alias(1, "b.net", "Zed.org"), Alias(2, "a.net", "main.org"),
                                       Alias(3, "c.net", "alpha.org")}));
  CChildFrame& f = OpenFrame();
  CDomainAliasView& v = AliasView(f);
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Rows(v, 0), (std::vector<std::wstring>{L"a.net", L"b.net", L"c.net"}));
  // The first click on another column sorts it upwards and ignores case: Zed.org comes last, where
  // a plain byte order would put its capital first.
  v.OnColumnClick(1);
  EXPECT_EQ(Rows(v, 1), (std::vector<std::wstring>{L"alpha.org", L"main.org", L"Zed.org"}));
  // A second click on the same column turns the order round.
  v.OnColumnClick(1);
  EXPECT_EQ(Rows(v, 1), (std::vector<std::wstring>{L"Zed.org", L"main.org", L"alpha.org"}));
  // The search looks at alias names although the rows are sorted by real domain, and it ignores
  // case: "A" finds a.net.
  EXPECT_EQ(v.OnFindItem(2, L"A"), 1) << "b.net, a.net, c.net: wraps to row 1";
  EXPECT_EQ(v.OnFindItem(0, L"c"), 2);

  // Administrator type 2 manages two domains. The server still sends three aliases, so the view
  // itself drops c.net, whose alpha.org is not his; zed.org matches Zed.org whatever the case.
  CChildFrame& g = OpenFrame(2, {L"main.org", L"zed.org"});
  CDomainAliasView& w = AliasView(g);
  ASSERT_TRUE(w.Refresh());
  EXPECT_EQ(Rows(w, 1), (std::vector<std::wstring>{L"Zed.org", L"main.org"}))
      << "his domains only, in the sort of the other connection";
  EXPECT_FALSE(w.IsItemEnabled(kCtlAliasAdd));
  EXPECT_FALSE(w.IsItemEnabled(kCtlAliasDelete));
  // Calls the handler directly, past the disabled button: the command checks the rights again for
  // itself.
  w.OnAdd();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Insufficient rights to complete the operation."});

  server.SetReply("10615", StandInRefusalReply("Denied"));
  EXPECT_FALSE(w.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Denied"});
  // A refused refresh leaves the rows of the last good one in place.
  EXPECT_EQ(w.ShownAliases().size(), 2u);
}

TEST_F(DomainAliases, AddFetchesDomainNamesOnceAndShowsItsOutcomes) {
  server.SetReply("10615", AliasReply({}));
  CChildFrame& f = OpenFrame();
  CDomainAliasView& v = AliasView(f);
  ASSERT_TRUE(v.Refresh());
  // no domains at all: nothing opens
  server.SetReply("10315", DomainListReply({}));
  // An empty domain list must not count as a filled cache. The next OnAdd asks the server again,
  // or the two names served below would not be offered.
  v.OnAdd();
  EXPECT_TRUE(ui.Modals().empty());
  server.SetReply("10315", DomainListReply({DomainItem(1, "b.org"), DomainItem(2, "a.org", 1)}));
  server.SetReply("10610", StandInSuccessReply());
  std::vector<std::wstring> offered;
  ui.OnModal<CDomainAliasAdd>([&](CDomainAliasAdd& d) {
    for (int i = 0; i < d.ComboGetCount(kCtlAliasRealDomain); ++i)
      offered.push_back(d.ComboGetText(kCtlAliasRealDomain, i));
    EXPECT_EQ(d.ComboGetCurSel(kCtlAliasRealDomain), -1) << "nothing preselected";
    d.SetDlgItemText(kCtlAliasName, L"Alias.NET");
    // The server sent b.org first, but the box is sorted, so index 1 is b.org.
    d.SelectComboItem(kCtlAliasRealDomain, 1);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  EXPECT_EQ(offered, (std::vector<std::wstring>{L"a.org", L"b.org"})) << "sorted";
  EXPECT_EQ(f.m_domainNames.size(), 2u) << "the frame's cache was filled on the way";
  auto adds = Requests("10610");
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_EQ(adds[0].elements, (Elements{{"domain", "alias.net"}, {"realdomain", "b.org"}}));
  ASSERT_EQ(v.ShownAliases().size(), 1u);
  // The success reply carries no id, so the row is added locally with domainid 0. The list reply
  // is still empty, so a reload would have shown no row here.
  EXPECT_EQ(v.ShownAliases()[0].domainid, 0u);

  // Taken before the four refused adds, so that a further request for the domain names in the loop
  // would show as a higher count.
  size_t lists = Requests("10315").size();
  struct Case {
    std::string reply;
    std::wstring message;
  };
  for (const Case& c :
       {Case{Failure(2), L"Added failed! x.net domain already exists."},
        Case{Failure(3), L"Added failed! x.net domain alias already exists."},
        Case{Failure(4), L"NT domain has been using."}, Case{Failure(6), L"Add domain failed."}}) {
    // The refusal code picks the message. Codes 2 and 3 put the typed alias into the text, 4 and 6
    // do not.
    server.QueueReply("10610", c.reply);
    ui.OnModal<CDomainAliasAdd>([](CDomainAliasAdd& d) {
      d.SetDlgItemText(kCtlAliasName, L"x.net");
      d.SelectComboItem(kCtlAliasRealDomain, 0);
      d.ClickItem(IDOK);
    });
    v.OnAdd();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.message});
  }
  EXPECT_EQ(Requests("10315").size(), lists) << "the cached names are used";
  // The four refusals added no row; the one left is alias.net.
  EXPECT_EQ(v.ShownAliases().size(), 1u);
}

TEST_F(DomainAliases, DialogRefusesEmptyAndInvalidInput) {
  struct Case {
    std::wstring alias;
    int real;
    std::wstring message;
  };
  // An empty alias and a missing choice share one message. The last case is the accepted one,
  // marked by an empty message.
  for (const Case& c : {Case{L"", 0, L"Domain alias and domain can't be empty."},
                        Case{L"x.net", -1, L"Domain alias and domain can't be empty."},
                        Case{L"bad alias.net", 0, L"Domain alias contains invalid characters."},
                        Case{L"OK.net", 0, L""}}) {
    CDomainAliasAdd d({L"a.org"});
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(kCtlAliasName, c.alias);
    // With -1 the box is left alone, in its initial state without a selection.
    if (c.real >= 0) d.SelectComboItem(kCtlAliasRealDomain, c.real);
    d.ClickItem(IDOK);
    // A refused OK must leave the dialog open for correction, so it has ended just in the accepted
    // case.
    EXPECT_EQ(d.IsEnded(), c.message.empty()) << c.alias;
    EXPECT_EQ(TakeBoxes(), c.message.empty() ? std::vector<std::wstring>{}
                                             : std::vector<std::wstring>{c.message})
        << c.alias;
    if (c.message.empty()) {
      // The alias is put in lower case by the dialog, before the view sends it.
      EXPECT_EQ(d.m_alias, L"ok.net");
      EXPECT_EQ(d.m_realDomain, L"a.org");
    }
  }
}

TEST_F(DomainAliases, DeleteGoesOnAfterAFailureAndFindsNewAliasesByName) {
  server.SetReply("10615", AliasReply({Alias(1, "a.net", "m.org"), Alias(2, "b.net", "m.org"),
                                       Alias(3, "c.net", "m.org")}));
  CChildFrame& f = OpenFrame();
  CDomainAliasView& v = AliasView(f);
  ASSERT_TRUE(v.Refresh());
  // Refuses b.net alone, which is the middle one of the three deletions, so a loop that stopped at
  // a failure would send two requests instead of three.
  server.SetHandler([](const StandInRequest& r) -> StandInReply {
    return r.Value("domain") == "b.net" ? Failure(1) : StandInSuccessReply();
  });
  for (int r : {0, 1, 2}) v.List().SelectRow(r);
  // Answers the confirmation, which comes before the first request.
  ui.AnswerNext(IDOK);
  v.OnDelete();
  auto dels = Requests("10611");
  ASSERT_EQ(dels.size(), 3u);
  // Going from the last row up, removing a row does not move the rows still to be deleted: after
  // c.net at row 2 is gone, b.net is still row 1 and a.net row 0.
  EXPECT_EQ(dels[0].elements, (Elements{{"domainid", "3"}, {"domain", "c.net"}}))
      << "from the last row";
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?",
                                       L"Delete domain alias failed."}));
  // The rows follow the server's answers: a.net went although b.net before it was refused, and
  // b.net stays because the server still has it.
  EXPECT_EQ(Rows(v, 0), std::vector<std::wstring>{L"b.net"});
}

TEST_F(DomainAliases, DomainSettingsOverviewListsTheNodesOfTheAdministrator) {
  CChildFrame& f = OpenFrame(2, {L"a.org"});
  f.GetLeftView().FillTree();
  auto* overview = dynamic_cast<CCategoryView*>(f.GetNodeView(33));
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(overview->Refresh());
  ASSERT_EQ(overview->Shown().size(), 2u);
  EXPECT_EQ(overview->Shown()[0]->caption, L"Domains");
  // The second entry is known by its picture: 35 is also the number of the alias node.
  EXPECT_EQ(overview->Shown()[1]->image, 35);
}

}  // namespace
