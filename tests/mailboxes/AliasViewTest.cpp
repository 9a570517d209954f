// The mailbox alias view against the stand-in mailbox server: loading, filters, the add,
// change and delete requests with their messages, keys and the saved column layout.
#include "admin/mailboxes/AliasView.h"
#include "admin/mailboxes/PickerDialogs.h"
#include "admin/mailboxes/PickerIds.h"
#include "tests/mailboxes/MailboxFixture.h"
#include "tests/support/ListColumn.h"

namespace {

class AliasViewTest : public MailboxFixture {
 protected:
  // The base class comes first because it provides state. The sort order is static and would
  // otherwise carry over from an earlier test, and the tests pick aliases by row number. "*" is
  // the key of the primary domain, example.com; far is the one alias with a mail host, that is, on
  // another server.
  void SetUp() override {
    MailboxFixture::SetUp();
    CUserAliasView::SortState() = {};
    StandardDomains();
    state->AddAlias("*", Mbx(11, "sales", {{"realuser", "anna"}, {"description", "Sales desk"}}));
    state->AddAlias("*",
                    Mbx(12, "info", {{"realuser", "olga@other.org"}, {"description", "front"}}));
    state->AddAlias("*", Mbx(13, "far", {{"realuser", "zed"}, {"mailhost", "mx1"}}));
    state->AddAlias("other.org", Mbx(21, "crew", {{"realuser", "olga"}}));
  }
  static CUserAliasView& Aliases(CChildFrame& f) {
    auto* v = dynamic_cast<CUserAliasView*>(f.GetNodeView(kNodeUserAliases));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Answers the alias dialog with these texts (the real mailbox as the picker would give it).
  void AnswerDialog(std::wstring alias, std::wstring real, std::wstring description,
                    int button = IDOK) {
    // Only queues the answer, which runs when OnAdd or OnModify opens the dialog. The texts are
    // captured by value because this function has returned by then.
    ui.OnModal<CUserAliasDlg>([=](CUserAliasDlg& d) {
      d.SetDlgItemText(kCtlAliasName, alias);
      d.SetDlgItemText(kCtlAliasDescription, description);
      if (!real.empty()) {
        d.m_strRealUser = real;
        d.SetDlgItemText(kCtlAliasRealMailbox, real);
      }
      d.ClickItem(button);
    });
  }
  std::wstring Total(CUserAliasView& v) { return v.GetDlgItemText(kCtlAliasTotal); }
};

TEST_F(AliasViewTest, RefreshLoadsTheDomainsAndThePrimaryDomainUnderItsKey) {
  CChildFrame& f = OpenFrame();
  // A name the server does not know, to show that Refresh replaces the domains instead of adding
  // to them.
  f.m_domainNames = {L"stale.org"};
  CUserAliasView& v = Aliases(f);
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(f.m_domainNames, (std::vector<std::wstring>{L"example.com", L"other.org"}));
  ASSERT_EQ(Count("10715"), 1u);
  EXPECT_EQ(state->Handled("10715")[0].Value("domain"), "*");
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"far", L"info", L"sales"}));
  EXPECT_EQ(Column(v, 1),
            (std::vector<std::wstring>{L"zed", L"olga@other.org", L"anna@example.com"}))
      << "a local real mailbox without domain gets the primary one";
  EXPECT_EQ(Column(v, 3)[2], L"sales@example.com");
  EXPECT_EQ(Column(v, 4)[0], L"mx1");
  EXPECT_EQ(Total(v), L"Total:3");
  EXPECT_TRUE(TakeBoxes().empty());

  // failures: the server's text, then no reply; the rows stay
  state->RefuseAll("10315", 5);
  // Without the domain list Refresh stops and returns false, and the old rows and domains stay.
  // The code -1 stands for no reply at all.
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Operation failed!"});
  state->RefuseAll("10315", -1);
  EXPECT_FALSE(v.Refresh());
  // This box is checked by its string id, and Boxes leaves it in place, so it is cleared by hand
  // before the next check.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, 61451);
  EXPECT_EQ(v.ShownAliases().size(), 3u);
  EXPECT_EQ(f.m_domainNames.size(), 2u);
  ui.ClearBoxes();
  state->ClearRefusals();
  // The domains load this time and only the aliases fail. The rows are then emptied, in contrast
  // to the failure above, where they were kept.
  state->RefuseAll("10715", 5);
  EXPECT_TRUE(v.Refresh()) << "the alias list's failure is shown, the refresh goes on";
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Operation failed!"});
  EXPECT_TRUE(v.ShownAliases().empty());
}

TEST_F(AliasViewTest, FiltersWithoutARequestAndTheDomainCombo) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // The tick hides far because of its mail host. Like the searches below, it works on the rows
  // already loaded, which the single list request confirms.
  v.ClickItem(kCtlAliasLocalOnly);
  ASSERT_TRUE(v.IsDlgButtonChecked(kCtlAliasLocalOnly));
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"info", L"sales"}));
  v.ClickItem(kCtlAliasLocalOnly);
  EXPECT_EQ(Column(v, 0).size(), 3u) << "unticked: shown again";
  struct Case {
    std::wstring search;
    std::vector<std::wstring> shown;
  };
  // front is found in a description. olga occurs only as a real mailbox and finds nothing. Sales
  // matches the description "Sales desk" but not the name sales, and "sales desk" fails on its
  // first letter.
  for (const Case& c : {Case{L"front", {L"info"}}, Case{L"olga", {}}, Case{L"Sales", {L"sales"}},
                        Case{L"sales desk", {}}}) {
    v.SetDlgItemText(kCtlAliasSearchText, c.search);
    v.ClickItem(kCtlAliasSearch);
    EXPECT_EQ(Column(v, 0), c.shown)
        << "name and description, case-sensitive, not the real mailbox";
  }
  EXPECT_EQ(Count("10715"), 1u);
  // Emptied so that the last search text cannot hide crew.
  v.SetDlgItemText(kCtlAliasSearchText, L"");
  // Choosing another domain does send a request, and that domain goes by its own name, not by "*".
  v.SelectComboItem(kCtlAliasDomain, v.ComboFindString(kCtlAliasDomain, L"other.org"));
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"crew"});
  EXPECT_EQ(Column(v, 3), std::vector<std::wstring>{L"crew@other.org"});
  ASSERT_EQ(Count("10715"), 2u);
  EXPECT_EQ(state->Handled("10715")[1].Value("domain"), "other.org");
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.CurrentDomain(), L"other.org") << "the current domain is kept";
}

TEST_F(AliasViewTest, ADomainAdministratorWithoutAMatchingDomainAsksForNoAliases) {
  // The server offers example.com and other.org, and this administrator manages neither. The combo
  // stays empty, and with no current domain there is nothing to ask for, yet Refresh still
  // succeeds.
  CUserAliasView& v = Aliases(OpenFrame(2, {L"none.org"}));
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.ComboGetCount(kCtlAliasDomain), 0);
  EXPECT_TRUE(v.ShownAliases().empty());
  EXPECT_EQ(Count("10715"), 0u);
}

TEST_F(AliasViewTest, AddSendsThePrimaryDomainEmptyAndCutsTheNameAtTheAt) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  AnswerDialog(L"news@example.com", L"bert", L"letters");
  v.OnAdd();
  ASSERT_EQ(Count("10710"), 1u);
  const StandInRequest r = state->Handled("10710")[0];
  EXPECT_EQ(
      r.elements,
      (std::vector<std::pair<std::string, std::string>>{
          {"name", "news"}, {"domain", ""}, {"realuser", "bert"}, {"description", "letters"}}));
  // The new row is put in by the view itself, in its sorted place, without another list request.
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"far", L"info", L"news", L"sales"}));
  EXPECT_EQ(Count("10715"), 1u) << "nothing read back";

  // the dialog refuses empty fields and stays open
  ui.OnModal<CUserAliasDlg>([](CUserAliasDlg& d) {
    d.SetDlgItemText(kCtlAliasName, L"x");
    d.ClickItem(IDOK);
    EXPECT_FALSE(d.IsEnded());
    d.ClickItem(IDCANCEL);
  });
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"User alias and real name can't be empty."});
  EXPECT_EQ(Count("10710"), 1u);
}

TEST_F(AliasViewTest, AddFailuresNameTheReason) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  struct Case {
    int code;
    std::wstring text;
  };
  // The text is a fixed first sentence, followed by a reason where the code has one. Codes 2 to 4
  // name what already uses the alias on this server and 102 to 104 the same on the master; 101
  // reports the master itself. Code 9 has no reason, so the first sentence stands alone.
  const Case cases[] = {
      {2, L"Add user alias failed.User (dup) already exists."},
      {3, L"Add user alias failed.User alias (dup) already exists."},
      {4, L"Add user alias failed.Group (dup) already exists."},
      {101, L"Add user alias failed.The master server failed!"},
      {102, L"Add user alias failed.User (dup) already exists on the master sever."},
      {103, L"Add user alias failed.User alias (dup) already exists on the master sever."},
      {104, L"Add user alias failed.Group (dup) already exists on the master sever."},
      {9, L"Add user alias failed."},
  };
  for (const Case& c : cases) {
    // Set before the dialog is answered, because OnAdd sends the request and shows the result in a
    // single call.
    state->RefuseAll("10710", c.code);
    AnswerDialog(L"dup", L"anna", L"");
    v.OnAdd();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.text}) << c.code;
  }
  EXPECT_EQ(v.ShownAliases().size(), 3u) << "a refused add changes nothing";
}

TEST_F(AliasViewTest, ModifySendsTheOldNameOnlyWhenRenamed) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  v.List().SelectRow(2);  // sales
  ui.OnModal<CUserAliasDlg>([](CUserAliasDlg& d) {
    // The dialog shows the address with the primary domain added but keeps the stored form beside
    // it, so an untouched mailbox goes back as anna.
    EXPECT_EQ(d.GetDlgItemText(kCtlAliasRealMailbox), L"anna@example.com");
    EXPECT_EQ(d.m_strRealUser, L"anna");
    d.SetDlgItemText(kCtlAliasDescription, L"new text");
    d.ClickItem(IDOK);
  });
  v.OnModify();
  ASSERT_EQ(Count("10712"), 1u);
  StandInRequest r = state->Handled("10712")[0];
  // The id tells the server which alias is meant. The old name is added only for a rename, so its
  // absence here is part of the check.
  EXPECT_EQ(r.Value("userid"), "11");
  EXPECT_EQ(r.Value("realuser"), "anna");
  EXPECT_FALSE(r.Has("oldname"));
  EXPECT_EQ(Column(v, 2)[2], L"new text");

  // Code 3 means that the alias name is taken, which makes sense only for a new name. The same
  // code therefore gives the bare message while the name stays sales, and the full one after it
  // becomes sales2.
  state->RefuseAll("10712", 3);
  v.List().SelectRow(2);
  AnswerDialog(L"sales", L"", L"again");
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Modify user alias failed."})
      << "no reason when the name stayed";
  v.List().SelectRow(2);
  AnswerDialog(L"sales2", L"", L"again");
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{
                             L"Modify user alias failed.User alias (sales2) already exists."});
  EXPECT_EQ(state->Handled("10712").back().Value("oldname"), "sales");
  EXPECT_EQ(Column(v, 0)[2], L"sales") << "a refused change changes nothing";

  // another server's alias cannot be changed
  v.List().ClearSelection();
  v.List().SelectRow(0);  // far, on mx1
  AnswerDialog(L"far", L"", L"x");
  // The count is taken before the attempt; it must stay the same for the alias on mx1 and again
  // with two rows chosen.
  const size_t before = Count("10712");
  v.OnModify();
  EXPECT_EQ(TakeBoxes(),
            std::vector<std::wstring>{L"Can't modify the user alias on non-local server!"});
  EXPECT_EQ(Count("10712"), before);
  // two rows chosen: nothing
  v.List().SelectRow(1);
  v.OnModify();
  EXPECT_EQ(Count("10712"), before);
}

TEST_F(AliasViewTest, DeleteGoesFromTheLastToTheFirstPastARefusal) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // Only info is refused; 0 lets the other requests through. The refusal must not end the run, so
  // far is still deleted after it.
  state->Refuse("10711", [](const StandInRequest& r) { return r.Value("name") == "info" ? 7 : 0; });
  // Each alias has its own request. Working from the last row up keeps the numbers of the rows
  // still to come valid while deleted ones leave the list.
  v.List().SelectAll();
  ui.AnswerNext(IDOK);
  v.OnDelete();
  std::vector<std::string> sent;
  for (auto& r : state->Handled("10711")) sent.push_back(r.Value("name"));
  EXPECT_EQ(sent, (std::vector<std::string>{"sales", "info", "far"}))
      << "the alias of another server is deleted too";
  // The question comes first and appears once, then a single failure message for info, the only
  // row left.
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Are you sure you want to delete the selected account(s)?",
                                       L"Delete user alias failed."}));
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"info"});
  EXPECT_EQ(Total(v), L"Total:1");

  v.List().SelectAll();
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_EQ(Count("10711"), 3u) << "Cancel sends nothing";
}

TEST_F(AliasViewTest, TheRealMailboxComesFromTheMailboxPicker) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // Two dialogs are nested here. Clicking Select opens the picker, whose handler is queued below,
  // and the click returns only after the picker has closed; the checks that follow see its result.
  ui.OnModal<CUserAliasDlg>([](CUserAliasDlg& d) {
    d.SetDlgItemText(kCtlAliasName, L"help");
    d.ClickItem(kCtlAliasSelect);
    EXPECT_EQ(d.GetDlgItemText(kCtlAliasName), L"help") << "the edits kept";
    EXPECT_EQ(d.GetDlgItemText(kCtlAliasRealMailbox), L"dora@example.com");
    d.ClickItem(IDOK);
  });
  ui.OnModal<CAliasSelectUser>([](CAliasSelectUser& p) {
    // Two rows are chosen, but an alias has one real mailbox, and the later row wins. Its address
    // is sent as the picker gave it, domain included.
    p.List().SelectRow(0);
    p.List().SelectRow(2);  // the last chosen: dora
    p.ClickItem(IDOK);
  });
  v.OnAdd();
  ASSERT_EQ(Count("10710"), 1u);
  EXPECT_EQ(state->Handled("10710")[0].Value("realuser"), "dora@example.com");
}

TEST_F(AliasViewTest, KeysSortAndLayout) {
  CUserAliasView& v = Aliases(OpenFrame());
  ASSERT_TRUE(v.Refresh());
  // Escape is consumed both in the list and in the search box.
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape}, kCtlAliasList));
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape}, kCtlAliasSearchText));
  v.PreTranslateMessage({WM_CHAR, kCharSelectAll}, kCtlAliasList);
  EXPECT_EQ(v.List().GetSelectedRows().size(), 3u);
  // Tab in the list clears the selection that the select-all key has just made.
  v.PreTranslateMessage({WM_CHAR, kVkTab}, kCtlAliasList);
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  v.SetDlgItemText(kCtlAliasSearchText, L"info");
  // What Enter does depends on the control it comes from: in the search box it filters the loaded
  // rows without a request, in the list it opens the change dialog.
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlAliasSearchText));
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"info"});
  EXPECT_EQ(Count("10715"), 1u);
  // Enter and Delete act on the selection, so a row is chosen first; Cancel then keeps the alias
  // unchanged.
  v.List().SelectRow(0);
  ui.OnModal<CUserAliasDlg>([](CUserAliasDlg& d) { d.ClickItem(IDCANCEL); });
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkReturn}, kCtlAliasList)) << "Enter modifies";
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkF5}, kCtlAliasList));
  EXPECT_EQ(Count("10715"), 2u);
  v.List().SelectRow(0);
  // The answer must be waiting before the key is sent, as the question appears while the key is
  // handled. Cancel keeps the alias.
  ui.AnswerNext(IDCANCEL);
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkDelete}, kCtlAliasList));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, 61402);
  ui.ClearBoxes();

  // The filter for info is still on, and sorting needs the three rows back.
  v.SetDlgItemText(kCtlAliasSearchText, L"");
  v.ClickItem(kCtlAliasSearch);
  // The first click on a new column sorts upwards and the second turns the order round, leaving
  // info in row 1.
  v.OnColumnClick(3);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"far", L"info", L"sales"}));
  v.OnColumnClick(3);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"sales", L"info", L"far"}));
  // The first letters are enough to find info, in either letter case.
  EXPECT_EQ(v.OnFindItem(0, L"IN"), 1);

  std::vector<int> order = v.List().GetColumnOrder();
  // Swapping the first and fifth columns gives an order that differs from the one the list had.
  // The message saves it, and the view in a newly opened frame has to come up with it.
  std::swap(order[0], order[4]);
  v.List().SetColumnOrder(order);
  v.OnLayoutMessage(kMsgSaveUserListLayout);
  CUserAliasView& w = Aliases(OpenFrame());
  EXPECT_EQ(w.List().GetColumnOrder(), order) << "\"UserAliasList\" restored";
}

}  // namespace
