// The rule dialogs on a logged-in connection: typed and picked entries into the three lists,
// the checks on OK, the filter through "Advance...", and the picker over the connection's
// per-domain stores.
#include "tests/rules/RulesFixture.h"

namespace {

// Builds a record whose first field is the name, followed by any extra fields in the given order.
// Groups are made with it as well, since they take the same record.
StandInMailbox Mbx(std::uint32_t id, const std::string& name, StandInFields more = {}) {
  StandInMailbox m;
  m.userid = id;
  m.fields = {{"name", name}};
  m.fields.insert(m.fields.end(), more.begin(), more.end());
  return m;
}

// What differs between the two dialogs, so that one test body serves both. The make member is a
// factory and not a dialog, because a test may need several fresh ones. boxesAdd, aAdd and bAdd
// fill lists 0, 1 and 2.
struct DialogKind {
  const char* label;
  std::function<std::unique_ptr<CRuleDialog>()> make;
  int boxesAdd, boxesRemove, aAdd, bAdd, boxes, emptyMessage;
};

const DialogKind kKinds[] = {
    {"sign", [] { return std::make_unique<CMailSignAddDlg>(); }, kCtlSignBoxesAdd,
     kCtlSignBoxesRemove, kCtlSignListAAdd, kCtlSignListBAdd, kCtlSignBoxes, kStrSignListsEmpty},
    {"monitor", [] { return std::make_unique<CMonitorAddDlg>(); }, kCtlMonitorBoxesAdd,
     kCtlMonitorBoxesRemove, kCtlMonitorListAAdd, kCtlMonitorListBAdd, kCtlMonitorBoxes,
     kStrMonitorListsEmpty},
};

// gtest finds this overload by argument lookup and prints the label for a failed case instead of
// the raw bytes of the struct.
void PrintTo(const DialogKind& k, std::ostream* os) { *os << k.label; }

class RuleDialogTest : public RulesFixture, public ::testing::WithParamInterface<DialogKind> {
 protected:
  // The records under "*" are those the picker shows for p.com, the primary domain. Each covers
  // one path: anna's department is a number to be looked up, bert's is a path of three levels, and
  // carl has a mail host of his own and so must not be listed.
  void SetUp() override {
    RulesFixture::SetUp();
    model.mailboxes.AddDomain({"p.com", 1});
    model.mailboxes.AddDomain({"other.org", 0});
    model.mailboxes.AddMailbox("*", Mbx(1, "anna", {{"department", "12"}, {"fullname", "Anna"}}));
    model.mailboxes.AddMailbox("*", Mbx(2, "bert", {{"department", "Sales:East:x"}}));
    model.mailboxes.AddMailbox("*", Mbx(3, "carl", {{"mailhost", "mx2"}}));
    model.mailboxes.AddGroup("*", Mbx(4, "team"));
    model.mailboxes.AddMailbox("other.org", Mbx(5, "olga"));
    model.mailboxes.AddDepartment("*", {12, "Research", 0});
  }
  // Logs in first and creates the dialog afterwards, as the dialog works on the logged-in
  // connection. Every call opens another frame, which matters to tests that count requests.
  std::unique_ptr<CRuleDialog> Open(int adminType = kSuperAdmin,
                                    std::vector<std::wstring> range = {}) {
    OpenLoggedIn(adminType, std::move(range), L"p.com");
    auto d = GetParam().make();
    EXPECT_TRUE(d->Create());
    return d;
  }
  static std::vector<std::wstring> Names(CRuleDialog& d) {
    std::vector<std::wstring> out;
    for (auto& i : d.PickerItems()) out.push_back(i.name);
    return out;
  }
};

TEST_P(RuleDialogTest, TypedEntries) {
  const DialogKind& k = GetParam();
  struct {
    int adminType;
    // 0 is the mailbox list, 1 and 2 are the two manager lists. The value indexes both add[] and
    // List().
    int which;
    const wchar_t* input;
    std::vector<std::wstring> entries;  // of that list afterwards
    std::vector<int> boxes;
  } cases[] = {
      {kSuperAdmin, 0, L"joe", {L"joe@p.com"}, {}},
      {kSuperAdmin, 0, L"joe@other.org", {L"joe@other.org"}, {}},
      {kSuperAdmin, 0, L"*@other.org", {L"*@other.org"}, {}},
      {kSuperAdmin, 0, L"@x", {L"@x"}, {}},
      {kDomainAdmin, 0, L"ann@MINE.com", {L"ann@mine.com"}, {}},  // the edit lower-cases
      {kDomainAdmin, 0, L"ann@far.net", {}, {kStrNotManagedDomain}},
      {kDomainAdmin, 1, L"ann@far.net", {L"ann@far.net"}, {}},
      {kDomainAdmin, 2, L"ann@far.net", {L"ann@far.net"}, {}},
  };
  for (auto& c : cases) {
    auto d = Open(c.adminType, {L"p.com", L"mine.com"});
    const int add[] = {k.boxesAdd, k.aAdd, k.bAdd};
    d->TypeItemText(kCtlRuleInput, c.input);
    d->ClickItem(add[c.which]);
    EXPECT_EQ(d->List(c.which).Entries(), c.entries) << c.input;
    EXPECT_EQ(TakeBoxIds(), c.boxes) << c.input;
    // a refused entry stays in the input
    EXPECT_EQ(d->GetDlgItemText(kCtlRuleInput), c.boxes.empty() ? L"" : c.input);
  }

  auto d = Open();
  // The third entry equals the first apart from case and is dropped. The second is a mere prefix
  // of the first and must count as an entry of its own.
  for (const wchar_t* e : {L"a@b.com", L"a@b.c", L"A@B.COM"}) {
    d->TypeItemText(kCtlRuleInput, e);
    d->ClickItem(k.boxesAdd);
  }
  EXPECT_EQ(d->List(0).Entries(), (std::vector<std::wstring>{L"a@b.c", L"a@b.com"}));
  EXPECT_EQ(d->ComboGetCount(k.boxes), 2);
  d->ListSetSel(k.boxes, 1);
  d->ClickItem(k.boxesRemove);
  EXPECT_EQ(d->List(0).Entries(), (std::vector<std::wstring>{L"a@b.c"}));
}

TEST_P(RuleDialogTest, PickedRowsAndTheChecksOnOk) {
  const DialogKind& k = GetParam();
  auto d = Open();
  // ascending by name: the group first, then the local mailboxes
  ASSERT_EQ(Names(*d), (std::vector<std::wstring>{L"team", L"anna", L"bert"}));
  // The three rows stay selected after the first button, so the second button works on the same
  // choice.
  for (int r = 0; r < 3; ++r) d->Picker().SelectRow(r);
  d->ClickItem(k.boxesAdd);
  d->ClickItem(k.aAdd);
  EXPECT_EQ(d->List(0).Entries(),
            (std::vector<std::wstring>{L"anna@p.com", L"bert@p.com", L"g:team@p.com"}));
  // The group is missing here: a manager list takes the picked mailboxes and skips the group,
  // while the mailbox list stores it with the "g:" prefix.
  EXPECT_EQ(d->List(1).Entries(), (std::vector<std::wstring>{L"anna@p.com", L"bert@p.com"}));

  // OK: both manager lists empty, then a mailbox list only, then fine
  auto e = Open();
  e->ClickItem(IDOK);
  EXPECT_FALSE(e->IsEnded());
  e->TypeItemText(kCtlRuleInput, L"x@other.org");
  e->ClickItem(k.boxesAdd);
  e->ClickItem(IDOK);
  EXPECT_FALSE(e->IsEnded());
  // Both attempts fail for the missing managers. Filling the mailbox list between them does not
  // change the message.
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{k.emptyMessage, k.emptyMessage}));
  e->TypeItemText(kCtlRuleInput, L"boss");
  e->ClickItem(k.bAdd);
  e->ClickItem(IDOK);
  // One filled manager list is enough; list A is still empty here.
  EXPECT_TRUE(e->IsEnded());
  EXPECT_EQ(e->m_data.mailboxes, L"x@other.org");
  EXPECT_EQ(e->m_data.managersB, L"boss");
}

TEST_P(RuleDialogTest, AdvanceSetsOrRemovesTheFilter) {
  std::vector<std::string> seen;
  std::deque<std::optional<std::string>> answers = {"subject|contains|a&b", "", std::nullopt};
  // Replaces the condition editor with a script. A text means OK with that filter, an empty text
  // means OK with no filter, and nullopt means Cancel, where false is returned and the text is
  // left alone.
  SetFilterConditionEditor([&](CWnd*, std::string& text) {
    seen.push_back(text);
    auto a = answers.front();
    answers.pop_front();
    if (!a) return false;
    text = *a;
    return true;
  });
  auto d = Open();
  d->ClickItem(kCtlRuleAdvance);
  EXPECT_EQ(d->m_data.filter, "subject|contains|a&b");
  // The filter is held unescaped in the data and escaped when the body is built. An empty filter
  // leaves the whole element out instead of sending an empty one.
  EXPECT_NE(d->BuildRequestBody().find(L"<filter>subject|contains|a&amp;b</filter>\r\n"),
            std::wstring::npos);
  d->ClickItem(kCtlRuleAdvance);
  EXPECT_EQ(d->m_data.filter, "");
  EXPECT_EQ(d->BuildRequestBody().find(L"<filter>"), std::wstring::npos);
  d->m_data.filter = "kept";
  d->ClickItem(kCtlRuleAdvance);  // Cancel
  EXPECT_EQ(d->m_data.filter, "kept");
  // The editor is handed the filter in force at each click, so a second visit continues from the
  // first result.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "subject|contains|a&b", "kept"}));
}

TEST_P(RuleDialogTest, PickerAsksEachDomainOnceUnderItsKey) {
  auto d = Open();
  EXPECT_EQ(d->ComboGetText(kCtlRuleDomain, d->ComboGetCurSel(kCtlRuleDomain)), L"p.com");
  auto users = Requests("10415");
  ASSERT_EQ(users.size(), 1u);
  // The primary domain is requested under "*" and not under its name; other domains are requested
  // by name.
  EXPECT_EQ(users[0].Value("domain"), "*");
  // Column 3 shows a department. Anna's number 12 is looked up and gives "Research", while bert's
  // path "Sales:East:x" is cut to its first two levels.
  EXPECT_EQ(d->OnPickerGetDispInfo(1, 3), L"Research");
  EXPECT_EQ(d->OnPickerGetDispInfo(2, 3), L"Sales:East");
  EXPECT_EQ(d->OnPickerImage(0), kImageGroup);
  EXPECT_EQ(d->OnPickerImage(1), kImageMailbox);

  d->SelectComboItem(kCtlRuleDomain, 0);  // other.org, sorted first
  EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"olga"}));
  // Going back to p.com must use the records already held. Of the three requests counted below,
  // one is for p.com, one for other.org and one for the second dialog.
  d->SelectComboItem(kCtlRuleDomain, 1);
  auto again = Open();  // a second dialog on the same kind of store: a new frame asks again
  EXPECT_EQ(Requests("10415").size(), 3u);
  EXPECT_EQ(Requests("10415")[1].Value("domain"), "other.org");

  // the picker's order belongs to the dialog class
  d->OnPickerColumnClick(0);
  EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"bert", L"anna", L"team"}));
  // A newly made dialog of the same class already sees the descending order, so the sort state
  // outlives a single dialog. The edit dialogs have states of their own, which stay ascending.
  EXPECT_FALSE(GetParam().make()->Design().pickerSort->ascending);
  EXPECT_TRUE(CMailSignEditDlg::SortState().ascending);
  EXPECT_TRUE(CMonitorEditDlg::SortState().ascending);
}

TEST_P(RuleDialogTest, ADomainAdministratorPicksFromHisDomains) {
  // The range is matched without regard to case. The primary domain p.com is outside it, so the
  // combo holds other.org alone and must select that instead.
  auto d = Open(kDomainAdmin, {L"OTHER.org"});
  ASSERT_EQ(d->ComboGetCount(kCtlRuleDomain), 1);
  EXPECT_EQ(d->ComboGetCurSel(kCtlRuleDomain), 0);
  EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"olga"}));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RuleDialogTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
