// Keys, type-ahead and row pictures of the domain and alias lists, pressed in the lists
// themselves as an administrator does.
#include "tests/domains/DomainFixture.h"

namespace {

class DomainListInput : public DomainFixture {
 protected:
  // The names arrive out of order on purpose. Main.org has type 1 and is shown first, the other
  // two follow by name, so rows 0 to 2 hold the ids 2, 3 and 1.
  void ServeThree() {
    server.SetReply("10315",
                    DomainListReply({DomainItem(1, "beta.org"), DomainItem(2, "Main.org", 1),
                                     DomainItem(3, "alpha.org")}));
  }
  // Sent as b.net, a.net and shown as a.net, b.net.
  void ServeAliases() {
    server.SetReply("10615",
                    StandInSuccessReply(StandInListElement(
                        "domainalias",
                        {{{"domainid", "1"}, {"domain", "b.net"}, {"realdomain", "beta.org"}},
                         {{"domainid", "2"}, {"domain", "a.net"}, {"realdomain", "Main.org"}}})));
  }
};

TEST_F(DomainListInput, KeysInTheDomainListRunTheirCommands) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());  // Main.org, alpha.org, beta.org
  CListCtrl& list = v.List();

  list.SelectRow(1);
  // The message names no window as its target, so the view must not take it for a key of the list.
  EXPECT_FALSE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn, nullptr}))
      << "Enter outside the list is passed on";
  EXPECT_TRUE(ui.Modals().empty());

  // Enter on row 1 asks for the details of alpha.org, so this reply has to be in place before the
  // key is pressed.
  server.SetReply("10313", InfoReply({{"domainid", "3"}, {"domain", "alpha.org"}, {"type", "0"}}));
  list.PressKey(kVkReturn);
  ASSERT_EQ(ui.Modals().size(), 1u) << "Enter in the list opens the sheet";
  EXPECT_EQ(ui.Modals().back().caption, L"Modify Domain");

  // Counted just before F5, because the first Refresh has already sent one request.
  size_t lists = Requests("10315").size();
  list.PressKey(kVkF5);
  EXPECT_EQ(Requests("10315").size(), lists + 1);

  list.PressKey('A', true);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  // The answer is set before Delete, which asks its question at once. With Cancel no delete
  // request may go out.
  ui.AnswerNext(IDCANCEL);
  list.PressKey(kVkDelete);
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?"});
  EXPECT_TRUE(Requests("10311").empty()) << "cancelled";

  // Tab clears the selection. The modal count below is still the one sheet from Enter.
  list.PressKey(kVkTab);
  EXPECT_TRUE(list.GetSelectedRows().empty());
  EXPECT_EQ(ui.Modals().size(), 1u);
}

TEST_F(DomainListInput, TypingInTheDomainListFindsTheDomain) {
  CChildFrame& f = OpenFrame();
  CDomainView& v = DomainView(f);
  ServeThree();
  ASSERT_TRUE(v.Refresh());
  v.SetItemFocus(kCtlDomainList);
  v.TypeItemChar(kCtlDomainList, L'b');
  // Row 2 is beta.org, the first name with a "b".
  EXPECT_EQ(v.List().GetSelectedRows(), std::vector<int>{2});
  // Without a key that ends the search, the next letters would be added to "b" and search for
  // "bal".
  v.List().PressKey(0x24);  // Home: a new search
  v.TypeItemChar(kCtlDomainList, L'A');
  v.TypeItemChar(kCtlDomainList, L'L');
  // The two letters count as one prefix, "AL", and match alpha.org whatever the case.
  EXPECT_EQ(v.List().GetSelectedRows(), std::vector<int>{1});
  // End also moves to row 2, so the search for "m" has to pass the end of the list to reach
  // Main.org at row 0.
  v.List().PressKey(0x23);  // End
  v.TypeItemChar(kCtlDomainList, L'm');
  EXPECT_EQ(v.List().GetSelectedRows(), std::vector<int>{0}) << "wraps from the last row";
}

// The pictures have the same numbers as the nodes the two views belong to, 34 for domains and 35
// for aliases, and do not depend on a domain's type.
TEST_F(DomainListInput, RowsShowTheirNodeIcons) {
  CChildFrame& f = OpenFrame();
  ServeThree();
  ServeAliases();
  CDomainView& v = DomainView(f);
  CDomainAliasView& a = AliasView(f);
  ASSERT_TRUE(v.Refresh());
  ASSERT_TRUE(a.Refresh());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(v.List().GetItemImage(r), 34) << r;
  for (int r = 0; r < 2; ++r) EXPECT_EQ(a.List().GetItemImage(r), 35) << r;
}

TEST_F(DomainListInput, KeysInTheAliasList) {
  ServeAliases();
  CChildFrame& f = OpenFrame();
  CDomainAliasView& a = AliasView(f);
  ASSERT_TRUE(a.Refresh());  // a.net, b.net
  CListCtrl& list = a.List();
  a.SetItemFocus(kCtlAliasList);
  a.TypeItemChar(kCtlAliasList, L'b');
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{1});
  // A row is selected at this point, so the missing dialog is not due to an empty selection.
  list.PressKey(kVkReturn);
  EXPECT_TRUE(ui.Modals().empty()) << "the alias list has no Enter action";
  size_t lists = Requests("10615").size();
  list.PressKey(kVkF5);
  EXPECT_EQ(Requests("10615").size(), lists + 1);
  list.PressKey('A', true);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1}));
  // Cancel closes the question without a deletion, so the one box counted below is the question
  // itself.
  ui.AnswerNext(IDCANCEL);
  list.PressKey(kVkDelete);
  EXPECT_EQ(ui.Boxes().size(), 1u) << "Delete asks first";
}

}  // namespace
