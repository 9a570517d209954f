// The mail filter rule list against the stand-in's rule store: reading, cells, sorting, the
// change requests and their replies, moving rules, type-ahead and keys.
#include "tests/antispam/MailFilterFixture.h"

#include "admin/antispam/FilterRuleDlg.h"
#include "admin/connection/ResultMessage.h"
#include "shared/util/Base64.h"

namespace {
// Tests compare this text with whole message boxes, so it has to match the view's message letter
// for letter.
const std::wstring kNoResponse = L"The server has not response.";
// Ends like a reply but holds no "protocol" element.
const char kUnusable[] = "<reply></reply></protocol>";
// SelectRow adds to the current selection, as the delete test relies on, so the old one is cleared
// first to leave exactly one row chosen.
void Choose(CFilterView& v, int row) {
  v.List().ClearSelection();
  v.List().SelectRow(row);
}
}  // namespace

// One view goes through five list replies in a row, and each stage builds on the one before: the
// two rows counted after the refusal are the a and b read just above it.
TEST_F(MailFilterFixture, RefreshReadsTheListAndKeepsRowsWhenItFails) {
  Rule("Spam words", "4");
  Rule(std::string(40, 'N'), "2");
  CFilterView& v = Shown();
  // The store gets order 4 before order 2, yet column 0 shows 2 first, so a newly opened view
  // sorts by order number. The size is asserted because a cell is indexed below.
  ASSERT_EQ(v.ShownRows().size(), 2u);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"2", L"4"}));
  EXPECT_EQ(Column(v, 1)[0], std::wstring(32, L'N'));  // shown cut

  // success without "filter": no rows, read
  server.QueueReply("10915", StandInSuccessReply());
  EXPECT_TRUE(v.Refresh());
  EXPECT_TRUE(v.ShownRows().empty());
  // no "result": read like a success; an item without "orderno" takes its position
  server.QueueReply("10915", "<protocol><filter><item><name>a</name></item><item><name>b</name>"
                             "</item></filter></protocol>");
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"0", L"1"}));
  EXPECT_TRUE(TakeBoxes().empty());
  // a refusal: its message, the list shows nothing, the rows and the kept reply stay
  const std::string kept = v.ListReply();
  server.QueueReply("10915", StandInRefusalReply("Rules locked"));
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Rules locked"});
  // The control and the view's rows part ways here: 0 items are displayed while two rows are still
  // held. Code that takes a list position for a row index must not assume both counts agree.
  EXPECT_EQ(v.List().GetItemCount(), 0);
  EXPECT_EQ(v.ShownRows().size(), 2u);
  EXPECT_EQ(v.ListReply(), kept);
  // no reply at all
  server.QueueReply("10915", kUnusable);
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{kNoResponse});
  EXPECT_EQ(v.ListReply(), kept);
}

// The five rules have orders 0 to 4, so the position in each expected vector is the rule's order
// number, and each vector covers one column.
TEST_F(MailFilterFixture, CellsShowTheTablesTextsAndCombinationDescriptions) {
  // A combination starts with its joining sign, followed by conditions split by semicolons, each
  // written as field$operator$value with the value in Base64. This one must come out as "Subject
  // contain offer & From equal news", with the sign moved between the two conditions.
  const std::string offer = "&;Subject$contain$" + EncodeBase64Value(std::string("offer")) +
                            ";From$equal$" + EncodeBase64Value(std::string("news"));
  Rule("Offers", "0", {{"field", "combination"}, {"type", ""}, {"content", offer}});
  // The field name is matched without regard to case. With a joining sign but no conditions there
  // is nothing to describe, and the cell shows the bare "&".
  Rule("Mark only", "1", {{"field", "Combination"}, {"content", "&"}});
  Rule("Plain", "2",
       {{"field", "IMAGEOCR"}, {"type", "NotContainNoCase"}, {"content", "caf\xc3\xa9"}});
  // A field and a type outside the known ones give blank cells rather than their raw names. No
  // content is given here, so the "x" expected in column 4 is filled in by the fixture's Rule.
  Rule("Unknown", "3", {{"field", "Sender"}, {"type", "like"}});
  // AddRule is called directly, without the fixture's extra values, so the field, type and content
  // cells stay blank. It also covers the other side of the two flags: enable 2 shows Disabled and
  // continue 1 shows Continue.
  store.AddRule({{"name", "Off"}, {"orderno", "4"}, {"enable", "2"}, {"continue", "1"}});
  CFilterView& v = Shown();
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"Combination Rule", L"Combination Rule",
                                                      L"Embed Image OCR ", L"", L""}));
  EXPECT_EQ(Column(v, 3),
            (std::vector<std::wstring>{L"", L"contain", L"not contain(nocase)", L"", L""}));
  EXPECT_EQ(Column(v, 4), (std::vector<std::wstring>{L"Subject contain offer & From equal news",
                                                      L"&", L"caf\u00e9", L"x", L""}));
  EXPECT_EQ(Column(v, 5),
            (std::vector<std::wstring>{L"Enable", L"Enable", L"Enable", L"Enable", L"Disabled"}));
  EXPECT_EQ(Column(v, 6),
            (std::vector<std::wstring>{L"Break", L"Break", L"Break", L"Break", L"Continue"}));
  // Five rows have indexes 0 to 4, so row 5 is one past the end and must give an empty text.
  EXPECT_EQ(v.OnGetDispInfo(5, 1), L"");
}

TEST_F(MailFilterFixture, SortKeysAndTheMoveButtonsAcrossTwoWindows) {
  Rule("beta", "1", {{"field", "to"}, {"content", "b"}});
  Rule("Alpha", "3", {{"field", "From"}, {"content", "a"}});
  Rule("gamma", "2", {{"field", "Cc"}, {"content", "B"}});
  CFilterView& v = Shown();
  EXPECT_TRUE(v.IsItemEnabled(kCtlFilterUp));
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"beta", L"gamma", L"Alpha"}));
  v.List().ClickColumn(1);
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}));
  // A move swaps order numbers with the neighbouring row, which matches what the user sees only
  // while the rows stand in order-number order. Sorting by name therefore turns both buttons off.
  EXPECT_FALSE(v.IsItemEnabled(kCtlFilterUp));
  EXPECT_FALSE(v.IsItemEnabled(kCtlFilterDown));
  v.List().ClickColumn(1);  // the same column again: descending
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"gamma", L"beta", L"Alpha"}));
  // Another column starts ascending again, although the last sort was descending.
  v.List().ClickColumn(2);  // field names without case: Cc, From, to
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"gamma", L"Alpha", L"beta"}));
  // In ASCII "B" is 66, "a" is 97 and "b" is 98, which gives gamma, Alpha, beta. A comparison
  // without case would put "a" first and Alpha on top.
  v.List().ClickColumn(4);  // contents byte by byte: "B" < "a" < "b"
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"gamma", L"Alpha", L"beta"}));

  // a second window opens with the shared sort state, its move buttons following it
  CFilterView& w = Shown();
  EXPECT_EQ(Column(w, 1), (std::vector<std::wstring>{L"gamma", L"Alpha", L"beta"}));
  EXPECT_FALSE(w.IsItemEnabled(kCtlFilterUp));
  // Column 0 is not the shared sort column, so this counts as a first click and sorts ascending,
  // which brings the move buttons back.
  w.List().ClickColumn(0);
  EXPECT_TRUE(w.IsItemEnabled(kCtlFilterUp));
  EXPECT_TRUE(w.IsItemEnabled(kCtlFilterDown));
  EXPECT_EQ(Column(w, 0), (std::vector<std::wstring>{L"1", L"2", L"3"}));
}

TEST_F(MailFilterFixture, AddPresetsTheNextOrderNumberAndReadsTheListAgain) {
  struct Case {
    const char* what;
    std::vector<std::string> orders;
    bool byName;
    std::wstring preset;
  };
  // The preset is the order number of the last row shown plus one, so 9 gives 10. 2147483647 is
  // the largest signed 32-bit value and has no successor in that range, so the dialog keeps its
  // own 0.
  const Case cases[] = {
      {"ascending: the largest plus one", {"5", "7", "9"}, false, L"10"},
      {"sorted by name: the last row's plus one", {"5", "7", "9"}, true, L"8"},
      {"an empty list: the dialog's own", {}, false, L"0"},
      {"2147483647 last: the dialog's own", {"3", "2147483647"}, false, L"0"},
  };
  for (const Case& c : cases) {
    store.Clear();
    // The sort state is shared by all views and outlives them, so without this reset the by-name
    // case would leave its sorting to the cases after it.
    CFilterView::SortState() = {};
    // With orders 5, 7 and 9 the rules are a=5, c=7 and b=9. Sorted by name the rows run a, b, c,
    // so the last one holds 7 and the preset is 8, even though 9 is taken.
    const char* names[] = {"a", "c", "b"};
    for (size_t i = 0; i < c.orders.size(); ++i) Rule(names[i], c.orders[i]);
    CFilterView& v = Shown();
    if (c.byName) v.List().ClickColumn(1);
    std::wstring seen;
    // The handler must be registered before OnAdd, because the dialog is modal and OnAdd returns
    // only once it has closed. The preset is copied out while the dialog still exists.
    ui.OnModal<CFilterAddDlg>([&](CFilterAddDlg& d) {
      seen = d.GetDlgItemText(kCtlRuleOrderNo);
      d.ClickItem(IDCANCEL);
    });
    v.OnAdd();
    EXPECT_EQ(seen, c.preset) << c.what;
  }
  EXPECT_TRUE(Requests("10910").empty()) << "Cancel sends nothing";

  // OK: 10910 with the dialog's body, then the list again; a refusal shows its text
  store.Clear();
  CFilterView& v = Shown();
  ui.OnModal<CFilterAddDlg>([](CFilterAddDlg& d) {
    d.TypeItemText(kCtlRuleName, L"New");
    d.ClickItem(IDOK);
  });
  // Counted after the view is opened, since opening reads the list as well and the cases above
  // left their own 10915 requests. Only the difference belongs to OnAdd.
  const size_t lists = Requests("10915").size();
  v.OnAdd();
  ASSERT_EQ(Requests("10910").size(), 1u);
  EXPECT_EQ(Requests("10910")[0].Value("name"), "New");
  EXPECT_EQ(Requests("10915").size(), lists + 1);
  EXPECT_EQ(v.ShownRows().size(), 1u);
  server.QueueReply("10910", StandInRefusalReply("Rule exists"));
  ui.OnModal<CFilterAddDlg>([](CFilterAddDlg& d) {
    d.TypeItemText(kCtlRuleName, L"New");
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Rule exists"});
  // Still one more than at the start: the accepted add read the list again, the refused one did
  // not.
  EXPECT_EQ(Requests("10915").size(), lists + 1);
}

TEST_F(MailFilterFixture, ModifyReadsTheRuleAndChangesOnlyTheChosenOne) {
  Rule("first", "1");
  // The action value 3 is what the dialog shows as the checked quarantine button.
  const std::uint32_t id = Rule("second", "2", {{"action", "3"}});
  CFilterView& v = Shown();
  Choose(v, 1);
  ui.OnModal<CFilterEditDlg>([](CFilterEditDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleName), L"second");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlRuleQuarantine));
    d.TypeItemText(kCtlRuleName, L"second, changed");
    d.ClickItem(IDOK);
  });
  v.OnModify();
  ASSERT_EQ(Requests("10913").size(), 1u);
  EXPECT_EQ(Body(Requests("10913")[0]), "<filterid>" + std::to_string(id) + "</filterid>");
  ASSERT_EQ(Requests("10912").size(), 1u);
  // The change must start with the rule's id, so its position is checked and not only its
  // presence.
  EXPECT_EQ(Requests("10912")[0].elements[0],
            (std::pair<std::string, std::string>{"filterid", std::to_string(id)}));
  EXPECT_EQ(store.Value(id, "name"), "second, changed");
  EXPECT_EQ(Column(v, 1)[1], L"second, changed");

  // a reply naming another rule changes the chosen one all the same
  server.QueueReply("10913", StandInSuccessReply("<filterid>999</filterid><name>x</name>"));
  ui.OnModal<CFilterEditDlg>([](CFilterEditDlg& d) { d.ClickItem(IDOK); });
  Choose(v, 1);
  v.OnModify();
  // The id comes from the chosen row and not from the reply. If 999 were taken over, the change
  // would go to a different rule.
  EXPECT_EQ(Requests("10912").back().Value("filterid"), std::to_string(id));

  // a failed read opens nothing
  for (const char* reply : {kUnusable, "<protocol><result>1003</result></protocol>"}) {
    server.QueueReply("10913", reply);
    Choose(v, 1);
    v.OnModify();
  }
  // Both dialogs are the ones confirmed above. Each of the two failed reads added a message box
  // instead, and no change request.
  EXPECT_EQ(ui.Modals().size(), 2u);
  EXPECT_EQ(TakeBoxes().size(), 2u);
  EXPECT_EQ(Requests("10912").size(), 2u);

  // two rows chosen: nothing
  v.List().SelectAll();
  v.OnModify();
  // Two reads for the confirmed changes and two for the failed replies make four; the call with
  // both rows selected adds none.
  EXPECT_EQ(Requests("10913").size(), 4u);
}

TEST_F(MailFilterFixture, DeleteNamesTheChosenRulesInOneRequest) {
  const std::uint32_t a = Rule("a", "1"), b = Rule("b", "2"), c = Rule("c", "3");
  Rule("d", "4");
  CFilterView& v = Shown();
  // The rows are picked in the order 2, 0, 1, while the request below lists the ids as a, b, c:
  // they follow the rows and not the order of selection.
  v.List().SelectRow(2);
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  // This answer serves one box only. The first delete is cancelled and sends nothing; the second
  // gets the default answer and goes ahead.
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_TRUE(Requests("10911").empty());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrConfirmDelete);
  v.OnDelete();
  ASSERT_EQ(Requests("10911").size(), 1u);
  EXPECT_EQ(Body(Requests("10911")[0]), "<filterid>" + std::to_string(a) + "</filterid><filterid>" +
                                            std::to_string(b) + "</filterid><filterid>" +
                                            std::to_string(c) + "</filterid>");
  EXPECT_EQ(Column(v, 1), std::vector<std::wstring>{L"d"});

  // the Delete key with one row, a reply without "result": nothing more (no new list)
  server.QueueReply("10911", "<protocol></protocol>");
  const size_t lists = Requests("10915").size();
  Choose(v, 0);
  v.List().PressKey(kVkDelete);
  EXPECT_EQ(Requests("10911").size(), 2u);
  // For the list reply a missing "result" counts as success. Here it does not, so the reading that
  // would follow a completed delete is left out.
  EXPECT_EQ(Requests("10915").size(), lists);
}

TEST_F(MailFilterFixture, UpAndDownSwapTwoOrderNumbersOnExactSuccessOnly) {
  // The gaps between 10, 20 and 30 show that a move exchanges the existing numbers and does not
  // renumber the list as 1, 2, 3.
  const std::uint32_t a = Rule("a", "10"), b = Rule("b", "20");
  const std::uint32_t c = Rule("c", "30");
  CFilterView& v = Shown();
  Choose(v, 0);
  v.OnUp();  // no row above
  Choose(v, 2);
  v.OnDown();  // none below
  EXPECT_TRUE(Requests("10914").empty());

  Choose(v, 2);
  v.OnUp();
  ASSERT_EQ(Requests("10914").size(), 1u);
  // Rule c with 30 moves above b with 20, so c is sent with 20 and b with 30, the chosen rule
  // first. The body is compared whole, line breaks included.
  EXPECT_EQ(Body(Requests("10914")[0]),
            "<item>\r\n<filterid>" + std::to_string(c) +
                "</filterid>\r\n<orderno>20</orderno>\r\n</item>\r\n<item>\r\n<filterid>" +
                std::to_string(b) + "</filterid>\r\n<orderno>30</orderno>\r\n</item>\r\n");
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"a", L"c", L"b"}));
  // The selection goes along with the moved rule from row 2 to row 1, so pressing Up again would
  // move the same rule further.
  EXPECT_EQ(v.List().GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Requests("10915").size(), 1u) << "the list is not read again";

  // "Success" with a capital S, a missing result and an unusable reply all fall short of exact
  // success. The rows then keep their order and no box appears, unlike a failed list read, which
  // shows one.
  for (const char* reply : {"<protocol><result>Success</result></protocol>",
                            "<protocol></protocol>", kUnusable}) {
    server.QueueReply("10914", reply);
    Choose(v, 1);
    v.OnDown();
  }
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"a", L"c", L"b"}));
  EXPECT_TRUE(TakeBoxes().empty());
  // One accepted move and three whose replies were ignored: the request goes out each time, only
  // its effect on the rows depends on the reply.
  EXPECT_EQ(Requests("10914").size(), 4u);

  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.OnDown();  // two rows chosen
  EXPECT_EQ(Requests("10914").size(), 4u);
  // Rule a took part in none of the swaps sent, so its stored number is still the first one.
  EXPECT_EQ(store.Value(a, "orderno"), "10");
}

TEST_F(MailFilterFixture, TypeAheadAndKeys) {
  Rule("Spam", "1");
  Rule("virus", "2");
  Rule("spoof", "3");
  CFilterView& v = Shown();
  // The start row itself is searched first, and case is ignored: "SP" from row 0 finds "Spam"
  // there. From row 1, "sp" passes over "virus" and finds "spoof" in row 2.
  EXPECT_EQ(v.OnFindItem(0, L"SP"), 0);
  EXPECT_EQ(v.OnFindItem(1, L"sp"), 2);
  EXPECT_EQ(v.OnFindItem(2, L"v"), 1) << "wraps";
  EXPECT_EQ(v.OnFindItem(9, L"spo"), 2) << "a start outside the rows is row 0";
  EXPECT_EQ(v.OnFindItem(0, L"x"), -1);

  v.List().PressKey('A', true);
  EXPECT_EQ(v.List().GetSelectedRows().size(), 3u);
  v.List().PressKey('I', true);
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  const size_t lists = Requests("10915").size();
  v.List().PressKey(kVkF5);
  EXPECT_EQ(Requests("10915").size(), lists + 1);
  // Escape must open nothing: the two dialogs counted at the end are those of Return and the
  // double click.
  v.List().PressKey(kVkEscape);
  v.List().SelectRow(1);
  ui.OnModal<CFilterEditDlg>([](CFilterEditDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlRuleName), L"virus");
    d.ClickItem(IDCANCEL);
  });
  v.List().PressKey(kVkReturn);
  ui.OnModal<CFilterEditDlg>([](CFilterEditDlg& d) { d.ClickItem(IDCANCEL); });
  v.List().DoubleClickRow(1);
  EXPECT_EQ(ui.Modals().size(), 2u);
  // The rule is read from the server before each dialog opens, so even a dialog that is cancelled
  // costs one 10913 request.
  EXPECT_EQ(Requests("10913").size(), 2u);
}
