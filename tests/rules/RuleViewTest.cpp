// Both rule lists against the stand-in's rule store, one table of configurations: the rows
// read, shown, sorted and found; the domain administrator's filter; add, modify and delete
// with their exact bodies and each reply's handling.
#include "tests/rules/RulesFixture.h"

namespace {

struct Config {
  const char* label;
  int node, module;
  const char *id, *mailboxes, *a, *b;
  int boxesAdd, listAAdd, nameEdit;
};
const Config kSign{"sign", kNodeMailSign, 133, "signid", "needsign", "remotemanager",
                   "localmanager", kCtlSignBoxesAdd, kCtlSignListAAdd, kCtlSignName};
const Config kMonitor{"monitor", kNodeMonitor, 132, "monitorid", "monitored", "sendmanager",
                      "recvmanager", kCtlMonitorBoxesAdd, kCtlMonitorListAAdd, kCtlMonitorName};

void PrintTo(const Config& c, std::ostream* os) { *os << c.label; }

class RuleViewTest : public RulesFixture, public ::testing::WithParamInterface<Config> {
 protected:
  const Config& C() const { return GetParam(); }
  // Joins the module and the operation as text, so 133 and 11 give "13311". The operations used
  // here are 10 add, 11 delete, 12 modify, 13 read one rule and 15 read the list.
  std::string Code(int op) const { return std::to_string(C().module) + std::to_string(op); }
  // Makes a stored rule with the element names of the current kind. The switches and the filter
  // are left out, so a dialog that reads such a rule keeps its defaults for them.
  StandInRule Rule(const std::string& id, const std::string& name, const std::string& boxes,
                   const std::string& a = "boss", const std::string& b = "") const {
    return {{C().id, id}, {"name", name}, {C().mailboxes, boxes}, {C().a, a}, {C().b, b}};
  }
  // Replaces all rules of this kind at once, holding the model's mutex for the change. A view that
  // is already open notices nothing until it is refreshed.
  void Store(std::vector<StandInRule> rules) {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.rules[C().module] = std::move(rules);
  }
  // The node is shown first and its view fetched afterwards. The cast also proves that the node is
  // served by the common list class.
  CRuleListView& Shown(CChildFrame& f) {
    f.ShowNode(C().node);
    auto* v = dynamic_cast<CRuleListView*>(f.GetNodeView(C().node));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Collects the ids in row order, which lets a test check the filter and the sorting with one
  // comparison.
  static std::vector<std::uint64_t> Ids(const CRuleListView& v) {
    std::vector<std::uint64_t> out;
    for (auto& r : v.Records()) out.push_back(r.id);
    return out;
  }
};

TEST_P(RuleViewTest, RowsReadShownFoundAndDeleted) {
  const std::string longName(40, 'z');
  Store({Rule("4294967297", "beta", "a@x.org;b", "m1", "m2"), Rule("5", longName, "c"),
         Rule("2147483648", "Alpha", "d")});
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  // Sorted by name: "Alpha", "beta", then the row of z's. Two of the ids do not fit a signed
  // 32-bit integer and have to arrive unchanged.
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{2147483648ull, 4294967297ull, 5}));
  EXPECT_EQ(Column(v, 0)[2], std::wstring(32, L'z'));
  EXPECT_EQ(v.OnGetDispInfo(1, 1), L"a@x.org;b");
  EXPECT_EQ(v.OnGetDispInfo(1, 2), L"m1");
  EXPECT_EQ(v.OnGetDispInfo(1, 3), L"m2");
  EXPECT_EQ(v.List().GetColumnCount(), 4);
  EXPECT_EQ(v.OnFindItem(0, std::wstring(32, L'Z')), 2);
  // The search works on the cell as shown, which is cut to 32 characters. 33 z's therefore find
  // nothing, although the stored name has 40 of them.
  EXPECT_EQ(v.OnFindItem(0, std::wstring(33, L'z')), -1);
  // The search starts at row 2, passes the end and finds "Alpha" at row 0 by its beginning,
  // ignoring case.
  EXPECT_EQ(v.OnFindItem(2, L"al"), 0) << "wraps";

  for (int r = 0; r < 3; ++r) v.List().SelectRow(r);
  v.OnDelete();
  ASSERT_EQ(Requests(Code(11)).size(), 1u);
  // Three selected rows make one request, with the ids in row order and no line breaks between the
  // elements. The question is likewise asked once for the whole selection.
  EXPECT_EQ(Body(Requests(Code(11))[0]), "<" + std::string(C().id) + ">2147483648</" + C().id +
                                             "><" + C().id + ">4294967297</" + C().id + "><" +
                                             C().id + ">5</" + C().id + ">");
  EXPECT_TRUE(v.Records().empty()) << "read again from the emptied store";
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrConfirmDelete}));
}

TEST_P(RuleViewTest, ListRepliesEachWay) {
  Store({Rule("1", "one", "a")});
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  ASSERT_EQ(v.Records().size(), 1u);

  // A refused read and a lost connection both return false and keep the old row on screen. They
  // differ in the message: the server's text for the first, the program's own for the second.
  server.QueueReply(Code(15), StandInRefusalReply("no way"));
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(v.Records().size(), 1u);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"no way");

  StandInReply lost;
  lost.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply(Code(15), lost);
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(v.Records().size(), 1u);
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrNoResponse}));

  server.QueueReply(Code(15), StandInSuccessReply());
  EXPECT_TRUE(v.Refresh());
  // Here the row must go: a successful reply without a list means that there are no rules, not
  // that the read failed.
  EXPECT_TRUE(v.Records().empty()) << "success without the list element";
}

TEST_P(RuleViewTest, DomainAdministratorSeesRulesWithOneOfHisEntries) {
  // Sorted by name the rules run "bare", "far", "mixed", "other", which is why an unfiltered list
  // reads 3, 2, 1, 4.
  Store({Rule("1", "mixed", "a@far.net;b@MINE.COM"), Rule("2", "far", "a@far.net;c@other.org"),
         Rule("3", "bare", "joe"), Rule("4", "other", "*@other.org")});
  struct {
    int adminType;
    std::vector<std::wstring> range;
    std::wstring primary;
    std::vector<std::uint64_t> shown;
  } cases[] = {{kDomainAdmin, {L"mine.com"}, L"p.com", {1}},
               {kDomainAdmin, {L"mine.com", L"p.com"}, L"p.com", {3, 1}},
               {kSuperAdmin, {}, L"p.com", {3, 2, 1, 4}},
               {kRoleAdmin, {L"somekey"}, L"p.com", {3, 2, 1, 4}}};
  // With mine.com alone, rule 1 is shown for its second entry. Rule 3 holds just "joe", which
  // belongs to the primary domain p.com, so it appears once p.com is in the range too. The filter
  // applies to the domain administrator alone: the role administrator also has a range, yet sees
  // all four rules.
  for (auto& c : cases) {
    CChildFrame& f = OpenLoggedIn(c.adminType, c.range, c.primary);
    EXPECT_EQ(Ids(Shown(f)), c.shown) << c.adminType;
  }
}

TEST_P(RuleViewTest, SortStateSurvivesRefreshAndIsShared) {
  Store({Rule("1", "b", "zz"), Rule("2", "A", "yy"), Rule("3", "c", "Zz")});
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{2, 1, 3}));
  // Clicking the column already in use reverses its direction; clicking another column starts it
  // ascending.
  v.OnColumnClick(0);
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{3, 1, 2}));
  v.OnColumnClick(1);  // code units: "Zz" < "yy" < "zz"
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{3, 2, 1}));
  v.OnColumnClick(1);
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{1, 2, 3}));
  v.Refresh();
  EXPECT_EQ(Ids(v), (std::vector<std::uint64_t>{1, 2, 3}));
  // The second frame opens in the order left by the first, column 1 descending, so the sort state
  // does not belong to a single view.
  CChildFrame& g = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  EXPECT_EQ(Ids(Shown(g)), (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_P(RuleViewTest, ModifyChecksTheReadFirst) {
  Store({Rule("4294967297", "one", "a@x.org;joe", "boss", "")});
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  v.List().SelectRow(0);

  // Two replies for the two OnModify calls below: a refusal, then a lost connection. In both cases
  // the rule could not be read, so the dialog must not open on incomplete data.
  server.QueueReply(Code(13), StandInRefusalReply("gone"));
  StandInReply lost;
  lost.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply(Code(13), lost);
  v.OnModify();
  v.OnModify();
  EXPECT_TRUE(ui.Modals().empty());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"gone", LoadStringRes(kStrNoResponse)}));
  EXPECT_EQ(Body(Requests(Code(13))[0]),
            "<" + std::string(C().id) + ">4294967297</" + C().id + ">");

  // a read without "result" counts; the dialog shows the rule, OK sends it back changed
  server.QueueReply(Code(13), "<protocol>\r\n<" + std::string(C().id) + ">4294967297</" +
                                  C().id + ">\r\n<name>one</name>\r\n<" + C().mailboxes +
                                  ">a@x.org;joe</" + C().mailboxes + ">\r\n<" + C().a +
                                  ">boss</" + C().a + ">\r\n</protocol>\r\n");
  const Config c = C();
  std::vector<std::wstring> shownBoxes;
  // Set before OnModify, because the dialog runs inside that call and the handler has to type and
  // press OK from there.
  ui.OnModal([&](CDialog& d) {
    auto& r = dynamic_cast<CRuleDialog&>(d);
    shownBoxes = r.List(CRuleDialog::kMailboxes).Entries();
    EXPECT_EQ(d.GetDlgItemText(c.nameEdit), L"one");
    d.TypeItemText(kCtlRuleInput, L"new");
    d.ClickItem(c.boxesAdd);
    d.ClickItem(IDOK);
  });
  v.OnModify();
  // The dialog shows the bare "joe" with the primary domain added. The request further down must
  // carry "joe" again, without the domain.
  EXPECT_EQ(shownBoxes, (std::vector<std::wstring>{L"a@x.org", L"joe@p.com"}));
  ASSERT_EQ(Requests(Code(12)).size(), 1u);
  // The reply had no switches, so these are the defaults of a new rule: for sign the first is on,
  // for monitor the first two.
  const std::string sw = C().module == 133
                             ? "<send>1</send>\r\n<receive>0</receive>\r\n<notify>0</notify>\r\n"
                             : "<local>1</local>\r\n<remote>1</remote>\r\n<chgsubject>0</chgsubject>\r\n";
  auto el = [](const std::string& t, const std::string& x) {
    return "<" + t + ">" + x + "</" + t + ">\r\n";
  };
  // The unchanged fields travel back with the new mailbox, and the empty second manager list is
  // still sent as an element.
  EXPECT_EQ(Body(Requests(Code(12))[0]), el(C().id, "4294967297") + el("name", "one") +
                                             el(C().mailboxes, "a@x.org;joe;new") +
                                             el(C().a, "boss") + el(C().b, "") + sw);

  // two rows chosen: nothing
  Store({Rule("1", "a", "x"), Rule("2", "b", "y")});
  v.Refresh();
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  // Counted after the refresh, so the comparison shows that OnModify with two rows selected does
  // not even ask for a rule.
  const size_t reads = Requests(Code(13)).size();
  v.OnModify();
  EXPECT_EQ(Requests(Code(13)).size(), reads);
}

TEST_P(RuleViewTest, AddWithOkAndCancel) {
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  // Leaving with Cancel must send no add request at all.
  ui.OnModal([](CDialog& d) { d.ClickItem(IDCANCEL); });
  v.OnAdd();
  EXPECT_TRUE(Requests(Code(10)).empty());

  const Config c = C();
  ui.OnModal([&](CDialog& d) {
    d.TypeItemText(kCtlRuleInput, L"joe");
    d.ClickItem(c.boxesAdd);
    d.TypeItemText(kCtlRuleInput, L"boss@x.org");
    d.ClickItem(c.listAAdd);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  ASSERT_EQ(Requests(Code(10)).size(), 1u);
  // No name is typed, so the request carries a number as the name, and the same number comes back
  // below as the new rule's id.
  EXPECT_EQ(Requests(Code(10))[0].Value("name"), "1700000000");
  // Typed without a domain, "joe" is sent without one, although the dialog's list completes it.
  EXPECT_EQ(Requests(Code(10))[0].Value(C().mailboxes), "joe");
  EXPECT_EQ(Requests(Code(10))[0].Value(C().a), "boss@x.org");
  ASSERT_EQ(v.Records().size(), 1u) << "read again";
  EXPECT_EQ(v.Records()[0].id, 1700000000u);
}

TEST_P(RuleViewTest, ChangeRepliesEachWay) {
  Store({Rule("1", "one", "a")});
  CChildFrame& f = OpenLoggedIn(kSuperAdmin, {}, L"p.com");
  CRuleListView& v = Shown(f);
  const Config c = C();
  auto fillAndOk = [&](CDialog& d) {
    d.TypeItemText(kCtlRuleInput, L"x");
    d.ClickItem(c.boxesAdd);
    d.TypeItemText(kCtlRuleInput, L"y");
    d.ClickItem(c.listAAdd);
    d.ClickItem(IDOK);
  };
  // The operations judge a reply without a result differently. Adding takes it as success and
  // reads the list again. Modifying and deleting do not refresh and show no message either. An
  // explicit refusal shows the server's text and leaves the list unread in all three.
  struct {
    int op;
    std::string reply;
    bool refreshed;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {10, StandInRefusalReply("full"), false, {L"full"}},
      {10, "<protocol>\r\n</protocol>\r\n", true, {}},
      {10, "", false, {LoadStringRes(kStrNoResponse)}},
      {12, StandInRefusalReply("busy"), false, {L"busy"}},
      {12, "<protocol>\r\n</protocol>\r\n", false, {}},
      {11, StandInRefusalReply("locked"), false, {L"locked"}},
      {11, "<protocol>\r\n</protocol>\r\n", false, {}},
      {11, StandInSuccessReply(), true, {}},
  };
  for (auto& k : cases) {
    StandInReply reply(k.reply);
    // An empty reply text in the table means that the connection closes before an answer.
    if (k.reply.empty()) reply.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply(Code(k.op), reply);
    // An earlier round may have refreshed the list or left a row selected. Modify needs exactly
    // one selected row, so the selection is built anew each time.
    v.List().ClearSelection();
    v.List().SelectRow(0);
    // The list request counter tells whether the view refreshed: it has to grow in the rounds
    // marked as refreshed and stay equal in the others.
    const size_t lists = Requests(Code(15)).size();
    if (k.op == 10) {
      ui.OnModal(fillAndOk);
      v.OnAdd();
    } else if (k.op == 12) {
      // The queued reply is for the modify code. The rule itself is read from the store first, and
      // that read succeeds, so the dialog opens.
      ui.OnModal(fillAndOk);
      v.OnModify();
    } else {
      v.OnDelete();
    }
    EXPECT_EQ(Requests(Code(15)).size() > lists, k.refreshed) << k.op << " " << k.reply;
    auto boxes = TakeBoxes();
    // Delete asks for confirmation before it sends, so its first box is that question and not part
    // of the reply's handling.
    if (k.op == 11) boxes.erase(boxes.begin());  // the question
    EXPECT_EQ(boxes, k.boxes) << k.op << " " << k.reply;
  }
}

// Runs each test once for either kind of rule and uses the label as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(BothKinds, RuleViewTest, ::testing::Values(kSign, kMonitor),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
