// The public address book view and the contact sheet against the stateful stand-in: what a
// refresh lists for each domain choice, adding, changing and deleting with the bytes sent,
// the keys, the export and import commands, and the sheet's pages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "admin/groups/AddressBookIds.h"
#include "admin/groups/ContactFileIds.h"
#include "admin/groups/GroupArea.h"
#include "admin/groups/GroupIds.h"
#include "admin/shell/RecordListView.h"
#include "admin/groups/LDAPUserImportSheet.h"
#include "admin/groups/LDAPUserView.h"
#include "tests/support/frame/AdminFrameFixture.h"
#include "tests/support/standin/PublicServer.h"

namespace {

// Tests the address book view and its contact sheet inside a logged-in frame, with `PublicServer
// state` as the book. A test fills `state.contacts`, opens the view and calls Refresh; from then
// on, changes to the shown rows come from the view's own commands. The sheet is run either for
// real, through a handler registered with `ui.OnModal`, or replaced by `m_runSheet`, which sets
// the page members and returns the button. Requests are read back from the server's log, and
// TakeBoxes yields the messages shown, so a test empties them before checking the next step.
class AddressBook : public AdminFrameFixture {
 protected:
  void SetUp() override {
    // The sort order outlives a single view, so it is reset here to keep one test's column clicks
    // out of the next.
    AddressBookSort() = {};
    server.SetHandler([this](const StandInRequest& r) -> StandInReply {
      // The domain list is answered here from `domains`. With `serveDomains` off the request falls
      // through to `state`, where a test can have it refused or left unanswered.
      if (r.code == "10315" && serveDomains) {
        std::vector<std::vector<std::pair<std::string, std::string>>> items;
        for (const std::string& d : domains) items.push_back({{"domain", d}});
        return StandInSuccessReply(StandInListElement("domain", items));
      }
      return state.Handle(r);
    });
    // A fatal failure in a helper only leaves that helper; the macro makes SetUp return as well.
    ASSERT_NO_FATAL_FAILURE(SetUpFrame("contacts", RegisterGroupArea));
  }
  // Opens the node without refreshing, so each test decides when the book is read. `frame` is kept
  // for reading the domain names that a refresh stores there.
  CLDAPUserView& Open() {
    CChildFrame& f = OpenLoggedIn(1, {}, L"main.org");
    frame = &f;
    auto* v = dynamic_cast<CLDAPUserView*>(f.GetNodeView(kNodePublicContacts));
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // The dn is built from cn, not from the uid: "Zed Home" gets "uid=Zed Home,ou=people". The tests
  // of changing and deleting look for exactly this text.
  void Add(const std::string& cn, bool outside, const std::string& uid = {},
           const std::string& mail = {}, const std::string& company = {}) {
    StandInContact c;
    c.dn = "uid=" + cn + (outside ? ",ou=contacts" : ",ou=people");
    c.outside = outside;
    c.fields = {{"cn", cn}, {"sn", cn}, {"uid", uid}, {"mail", mail}, {"o", company}};
    state.contacts.push_back(c);
  }
  // Column 0 in row order, so comparing the result also checks the sorting.
  static std::vector<std::wstring> Names(const CLDAPUserView& v) {
    std::vector<std::wstring> out;
    for (int r = 0; r < int(v.ShownContacts().size()); ++r) out.push_back(v.OnGetDispInfo(r, 0));
    return out;
  }
  static std::vector<std::wstring> Combo(CLDAPUserView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlContactDomain); ++i)
      out.push_back(v.ComboGetText(kCtlContactDomain, i));
    return out;
  }
  // Selects the entry as a user would, by its exact text. The ASSERT leaves only this helper, so
  // the test goes on after a missing entry.
  static void Choose(CLDAPUserView& v, const std::wstring& entry) {
    const int i = v.ComboFindStringExact(kCtlContactDomain, entry);
    ASSERT_GE(i, 0) << "no entry";
    v.SelectComboItem(kCtlContactDomain, i);
  }
  std::string LastBody(const std::string& code) {
    auto all = Requests(code);
    if (all.empty()) return "<none>";
    const std::string& raw = all.back().raw;
    // The marker is 12 characters long, so the body starts at `at` + 12; the 13 characters that
    // end the request are cut off too.
    const size_t at = raw.find("</command>\r\n");
    return raw.substr(at + 12, raw.size() - at - 12 - 13);
  }
  // One contact for each way of filing: a bare uid belongs to the primary domain, a uid with a
  // domain to that domain, and an outside contact to its own entry. With main.org chosen just amy
  // and Zed show.
  void Standard() {
    Add("Zed Home", false, "zed");
    Add("amy Home", false, "amy");
    Add("Far One", false, "far@other.org");
    Add("Odd", false, "odd@main.org");  // filed under "main.org", not the primary domain's "*"
    Add("Out Side", true, "", "out@else.net");
  }
  // Not in alphabetical order, so that the sorted combo box can be told from the order the server
  // sent. No contact belongs to empty.org.
  std::vector<std::string> domains{"main.org", "other.org", "empty.org"};
  bool serveDomains = true;
  CChildFrame* frame = nullptr;
  PublicServer state;
};

TEST_F(AddressBook, RefreshFilesEntriesByDomainAndFallsBackToThePrimary) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // The outside entry comes first and the domains follow sorted, while the frame keeps them in the
  // server's order, as checked below.
  EXPECT_EQ(Combo(v), (std::vector<std::wstring>{L"@ Outside Contacts", L"empty.org", L"main.org",
                                                 L"other.org"}));
  EXPECT_EQ(v.ComboGetText(kCtlContactDomain, v.ComboGetCurSel(kCtlContactDomain)), L"main.org");
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"amy Home", L"Zed Home"}));  // A to Z folded
  // Counts the rows of the chosen domain, not all five contacts.
  EXPECT_EQ(v.GetDlgItemText(kCtlContactTotal), L"Total:2");
  EXPECT_EQ(v.OnGetDispImage(0), kImageMailbox);
  EXPECT_EQ(frame->m_domainNames, (std::vector<std::wstring>{L"main.org", L"other.org", L"empty.org"}));

  Choose(v, L"other.org");
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"Far One"});
  Choose(v, L"@ Outside Contacts");
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"Out Side"});
  EXPECT_EQ(v.OnGetDispImage(0), kImageOutsideContact);
  EXPECT_EQ(v.OnGetDispInfo(0, 1), L"out@else.net");
  Choose(v, L"empty.org");
  EXPECT_TRUE(Names(v).empty());

  // A kept choice survives a refresh; the outside contacts and a vanished domain do not.
  Choose(v, L"other.org");
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"Far One"});
  Choose(v, L"@ Outside Contacts");
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.DomainChoice(), L"main.org");
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"amy Home", L"Zed Home"}));
  Choose(v, L"other.org");
  // Now neither the kept choice nor the primary domain is in the list, so nothing is selected.
  // That is not an error: the refresh succeeds without a message.
  domains = {"other2.org"};
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.ComboGetCurSel(kCtlContactDomain), -1);  // the primary domain is not served
  EXPECT_TRUE(Names(v).empty());
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AddressBook, FailedRefreshesLeaveTheViewEmpty) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // A refusal has a message of its own for each of the two requests; silence gives the same one
  // for both.
  struct Case {
    const char* code;
    bool silent;
    std::wstring box;
  } cases[] = {{"10315", false, L"Get account list failed."},
               {"10315", true, L"The server has not response."},
               {"12915", false, L"Please ensure the LDAP service is running."},
               {"12915", true, L"The server has not response."}};
  for (const Case& c : cases) {
    // Only for the domain list must the fixture step aside; for 12915 it has to keep serving the
    // domains, or the refresh would not get that far.
    serveDomains = std::string(c.code) != "10315";
    if (c.silent)
      state.Silence(c.code);
    else
      state.Refuse(c.code, std::string(c.code) == "10315" ? "1205" : "1201");
    EXPECT_FALSE(v.Refresh()) << c.code;
    EXPECT_TRUE(v.ShownContacts().empty()) << c.code;
    EXPECT_EQ(v.ComboGetCount(kCtlContactDomain), 0) << c.code;
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.box}) << c.code;
    // Undoes the refusal or silence, so the next case starts with a server that answers.
    state.Answer(c.code);
    serveDomains = true;
  }
  // a list without "result" still lists
  state.omitResult = true;
  EXPECT_TRUE(v.Refresh());
  // Two rows again also shows that the failed refreshes above did no lasting harm to the view.
  EXPECT_EQ(v.ShownContacts().size(), 2u);
  // without a connection nothing is asked or said
  const size_t asked = Requests("10315").size();
  // An empty optional stands for having no connection.
  v.m_source = [] { return std::optional<ConnectionAccess>(); };
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(Requests("10315").size(), asked);
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AddressBook, SearchIsCaseSensitiveTypeAheadIsNot) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // The rows are amy Home (0) and Zed Home (1), so "ZED" matches row 1 from its start, ignoring
  // case.
  EXPECT_EQ(v.OnFindItem(0, L"ZED"), 1);
  EXPECT_EQ(v.OnFindItem(5, L"a"), 0);  // a start outside the rows begins at row 0
  EXPECT_EQ(v.OnFindItem(0, L"x"), -1);
  // Both names contain "Home" with a capital, so the lower-case text finds neither.
  v.SetDlgItemText(kCtlContactSearchText, L"home");
  v.ClickItem(kCtlContactSearch);
  EXPECT_TRUE(Names(v).empty());
  // Enter in the search box searches
  v.SetDlgItemText(kCtlContactSearchText, L"Zed");
  // The second argument is the control with the focus; the key counts as a search because that is
  // the search box.
  EXPECT_TRUE(v.PreTranslateMessage(MSG{WM_KEYDOWN, kVkReturn, nullptr}, kCtlContactSearchText));
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"Zed Home"});
}

TEST_F(AddressBook, HeaderClicksSortByTheColumnsRule) {
  // The companies are alpha for A, Beta for b and Gamma for c. With case folded that order gives
  // A, b, c; by plain character codes alpha would come last.
  Add("b", false, "b", "", "Beta");
  Add("A", false, "a", "", "alpha");
  Add("c", false, "c", "", "Gamma");
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  v.List().ClickColumn(0);  // the sort column again: descending
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"c", L"b", L"A"}));
  // Another column starts ascending, whatever direction the previous one had.
  v.List().ClickColumn(3);
  EXPECT_EQ(AddressBookSort().column, 3);
  EXPECT_TRUE(AddressBookSort().ascending);
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  // one sort for the whole run: a refresh keeps it
  v.List().ClickColumn(3);
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"c", L"b", L"A"}));
}

TEST_F(AddressBook, AddSendsTheItemAndShowsTheNewEntry) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  ui.OnModal([](CDialog& d) {
    auto& s = dynamic_cast<CLDAPUserSheet&>(d);
    EXPECT_TRUE(s.IsWizard());
    EXPECT_EQ(s.GetWindowText(), L"Add Public Contact");
    // The leading blank and the angle brackets test that the name is sent untrimmed and escaped.
    s.m_page1.SetDlgItemText(kCtlContactCn, L" New <One>");
    s.m_page1.TypeItemText(kCtlContactMailEdit, L"new@other.org");
    s.m_page1.ClickItem(kCtlContactMailAdd);
    d.ClickItem(ID_WIZNEXT);
    s.m_page3.SetDlgItemText(kCtlBusinessCompany, L"Acme & Co");
    d.ClickItem(ID_WIZFINISH);
  });
  v.OnAdd();
  // No handler left over means the sheet really opened; without this, the expectations inside it
  // could be skipped unnoticed.
  EXPECT_FALSE(ui.PendingModalHandlers());
  const std::string body = LastBody("12910");
  // other.org is a served domain, so the contact is internal and sent as type 0.
  EXPECT_NE(body.find("<type>0</type>"), std::string::npos) << body;
  EXPECT_NE(body.find("<cn> New &lt;One&gt;</cn>"), std::string::npos) << body;
  EXPECT_NE(body.find("<mail>new@other.org</mail>"), std::string::npos) << body;
  EXPECT_NE(body.find("<o>Acme &amp; Co</o>"), std::string::npos) << body;
  // shown in the current choice at once, with the server's dn
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L" New <One>", L"amy Home", L"Zed Home"}));
  // This dn was assigned by the server; the view takes it from the reply, and later changes and
  // deletes need it. The row is first because a blank sorts before letters.
  EXPECT_EQ(v.ShownContacts()[0].dn, L"uid=1,ou=people");
  EXPECT_TRUE(v.List().GetSelectedRows().empty());

  // An address of a domain the server does not serve makes an outside contact, shown here
  // until the next refresh files it among the outside contacts.
  v.m_runSheet = [](CLDAPUserSheet& s) {
    s.m_page1.m_name = L"Stranger";
    s.m_page1.m_mail = L"x@nowhere.net";
    return int(ID_WIZFINISH);
  };
  v.OnAdd();
  EXPECT_NE(LastBody("12910").find("<type>1</type>"), std::string::npos);
  EXPECT_EQ(v.ShownContacts().size(), 4u);
  ASSERT_TRUE(v.Refresh());
  EXPECT_EQ(v.ShownContacts().size(), 3u);

  // While a domain without entries is chosen the added one shows, and goes with the next
  // search, since that domain has no cache list yet.
  Choose(v, L"empty.org");
  v.m_runSheet = [](CLDAPUserSheet& s) {
    s.m_page1.m_name = L"Newcomer";
    return int(ID_WIZFINISH);
  };
  v.OnAdd();
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"Newcomer"});
  // A search rebuilds the rows from the cached lists, so it drops an entry that was only added to
  // the display.
  v.OnSearch();
  EXPECT_TRUE(Names(v).empty());

  // A refusal changes nothing; a sheet ended otherwise sends nothing.
  Choose(v, L"main.org");
  // `m_runSheet` still returns a finished sheet for Newcomer, so the request does go out and it is
  // the server that refuses.
  state.Refuse("12910", "1202");
  v.OnAdd();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Add account failed! Please try again."});
  EXPECT_EQ(v.ShownContacts().size(), 3u);
  // Taken after the refused add, which was sent as well; the cancelled sheet must not raise it.
  const size_t sent = Requests("12910").size();
  v.m_runSheet = [](CLDAPUserSheet&) { return int(IDCANCEL); };
  v.OnAdd();
  EXPECT_EQ(Requests("12910").size(), sent);
}

TEST_F(AddressBook, ModifyKeepsDnTypeAndUidAndReplacesTheRow) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // two rows selected: nothing
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.OnModify();
  // Double-clicking goes the same way as the command and must not send anything either while two
  // rows are selected.
  v.List().DoubleClickRow(0);
  EXPECT_TRUE(Requests("12912").empty());

  v.List().ClearSelection();
  v.List().SelectRow(1);  // "Zed Home"
  // The same sheet class as for adding, but as a property sheet: ended with OK, and without an
  // Apply button.
  ui.OnModal([](CDialog& d) {
    auto& s = dynamic_cast<CLDAPUserSheet&>(d);
    EXPECT_FALSE(s.IsWizard());
    EXPECT_EQ(s.GetWindowText(), L"Edit Public Contact");
    EXPECT_FALSE(s.IsItemVisible(ID_APPLY_NOW));
    EXPECT_EQ(s.m_page1.GetDlgItemText(kCtlContactCn), L"Zed Home");
    s.m_page1.SetDlgItemText(kCtlContactCn, L"Zed Renamed");
    d.ClickItem(IDOK);
  });
  v.OnModify();
  EXPECT_FALSE(ui.PendingModalHandlers());
  const std::string body = LastBody("12912");
  // Only the name was edited, yet dn and uid must be sent too: the dn is the old one and tells the
  // server which entry to change.
  EXPECT_NE(body.find("<dn>uid=Zed Home,ou=people</dn>"), std::string::npos) << body;
  EXPECT_NE(body.find("<uid>zed</uid>"), std::string::npos) << body;
  EXPECT_NE(body.find("<cn>Zed Renamed</cn>"), std::string::npos) << body;
  // The row changed without another refresh, and the selection was dropped with it.
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"amy Home", L"Zed Renamed"}));
  EXPECT_TRUE(v.List().GetSelectedRows().empty());

  // a refusal keeps the row as it was
  state.Refuse("12912", "1203");
  // Row 0 is amy Home; the sheet offers the name "Other", which must not reach the list once the
  // server says no.
  v.List().SelectRow(0);
  v.m_runSheet = [](CLDAPUserSheet& s) {
    s.m_page1.m_name = L"Other";
    return int(IDOK);
  };
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Modify the account failed! Please try again."});
  EXPECT_EQ(Names(v), (std::vector<std::wstring>{L"amy Home", L"Zed Renamed"}));
}

TEST_F(AddressBook, DeleteSendsOnlyRowsWithADn) {
  Standard();
  // Index 1 is the second contact Standard adds. The dn has to be removed before the view reads
  // the book.
  state.contacts[1].dn.clear();  // "amy Home"
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  v.List().SelectAll();
  // Answers are queued ahead, since OnDelete waits for the question it asks.
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_TRUE(Requests("12911").empty());
  ui.AnswerNext(IDOK);
  // No new selection is made here: the cancelled delete left both rows selected.
  v.OnDelete();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{
                             L"Are you sure you want to delete the selected account(s)?",
                             L"Are you sure you want to delete the selected account(s)?"}));
  // Of the two selected rows only Zed has a dn, so only his is sent, and only his row is removed;
  // amy stays.
  EXPECT_EQ(LastBody("12911"), "<dn>uid=Zed Home,ou=people</dn>");
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"amy Home"});

  // only rows without a dn: the request still goes, with an empty body
  v.List().SelectRow(0);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  // The earlier delete and this one; the cancelled attempt sent nothing.
  EXPECT_EQ(Requests("12911").size(), 2u);
  EXPECT_EQ(LastBody("12911"), "");
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"amy Home"});
  TakeBoxes();

  state.Silence("12911");
  v.List().SelectRow(0);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  // The question is the first box and the failure the last, hence back(). Without an answer the
  // row stays.
  EXPECT_EQ(TakeBoxes().back(), L"The server has not response.");
  EXPECT_EQ(Names(v), std::vector<std::wstring>{L"amy Home"});
}

TEST_F(AddressBook, Keys) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // Sends one message as if the given control had the focus, the list by default. True means the
  // view used the key itself.
  auto key = [&](unsigned message, unsigned code, int focus = kCtlContactList) {
    return v.PreTranslateMessage(MSG{message, code, nullptr}, focus);
  };
  EXPECT_TRUE(key(kCharMessage, kCharSelectAll));
  EXPECT_EQ(v.List().GetSelectedRows().size(), 2u);
  // In the list a Tab character clears the selection.
  EXPECT_TRUE(key(kCharMessage, kVkTab));
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  // Escape is taken even when the focus is on no control of the view.
  EXPECT_TRUE(key(WM_KEYDOWN, kVkEscape, 0));
  EXPECT_FALSE(key(WM_KEYDOWN, kVkReturn, kCtlContactAdd));  // normal handling elsewhere
  // Delete without a selection does nothing; with one it asks
  EXPECT_TRUE(key(WM_KEYDOWN, kVkDelete));
  EXPECT_TRUE(TakeBoxes().empty());
  v.List().SelectRow(0);
  ui.AnswerNext(IDCANCEL);
  EXPECT_TRUE(key(WM_KEYDOWN, kVkDelete));
  EXPECT_EQ(TakeBoxes().size(), 1u);
  // Enter in the list opens the selected row
  int sheets = 0;
  // Counts the opening and cancels. The row selected before the cancelled delete is still
  // selected, so Enter has exactly one to open.
  v.m_runSheet = [&](CLDAPUserSheet&) { return ++sheets, int(IDCANCEL); };
  EXPECT_TRUE(key(WM_KEYDOWN, kVkReturn));
  EXPECT_EQ(sheets, 1);
  // Noted just before F5, so the difference of one is the refresh it causes.
  const size_t lists = Requests("12915").size();
  EXPECT_TRUE(key(WM_KEYDOWN, kVkF5));
  EXPECT_EQ(Requests("12915").size(), lists + 1);
}

TEST_F(AddressBook, ExportHandsOverTheShownListAndImportRefreshesAfterFinish) {
  Standard();
  CLDAPUserView& v = Open();
  ASSERT_TRUE(v.Refresh());
  // the shown list, searched, goes to the file
  const std::string file = (dir_ / "contacts.csv").string();
  // The real dialog runs here; its handler is registered just before DoModal so that it meets this
  // dialog.
  v.m_runExport = [&](CLDAPUserExportDlg& d) {
    ui.OnModal([&](CDialog& dlg) {
      dlg.SetDlgItemText(kCtlContactExportPath, std::wstring(file.begin(), file.end()));
      dlg.ClickItem(kCtlContactExportRun);
    });
    return d.DoModal();
  };
  v.SetDlgItemText(kCtlContactSearchText, L"Zed");
  // Narrows the shown rows to Zed Home, so amy Home must be missing from the file.
  v.OnSearch();
  v.OnExport();
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Zed Home"), std::string::npos) << text;
  EXPECT_EQ(text.find("amy Home"), std::string::npos) << text;
  TakeBoxes();

  // Import opens the contact import wizard; cancelled, the book is not read again.
  const size_t lists = Requests("12915").size();
  bool wizard = false;
  // Only notes which dialog came up and presses nothing, so the import counts as not finished and
  // no refresh follows.
  ui.OnModal([&](CDialog& d) { wizard = dynamic_cast<CLDAPUserImportSheet*>(&d) != nullptr; });
  v.OnImport();
  EXPECT_TRUE(wizard);
  EXPECT_EQ(Requests("12915").size(), lists);
  std::vector<std::wstring> seen;
  // Stores the domains it is given and reports a finished import through the comma operator. The
  // domains arrive in the server's order, and true makes the view read the book once more.
  v.m_runImport = [&](CWnd*, const std::vector<std::wstring>& d) { return seen = d, true; };
  v.OnImport();
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"main.org", L"other.org", L"empty.org"}));
  EXPECT_EQ(Requests("12915").size(), lists + 1);
  v.m_runImport = [&](CWnd*, const std::vector<std::wstring>&) { return false; };
  v.OnImport();
  EXPECT_EQ(Requests("12915").size(), lists + 1);
}

// ---- the sheet ----------------------------------------------------------------------------

class ContactSheet : public AddressBook {
 protected:
  // Reads the addresses from the page, in list order, before they are joined into the record.
  std::vector<std::wstring> Entries(CLDAPUserPage1& p) { return p.Addresses(); }
};

TEST_F(ContactSheet, GeneralPageAddressList) {
  CLDAPUserSheet sheet(kStrEditContact, mainFrame.get());
  ContactRecord rec;
  rec.cn = L"  Ann  ";
  // The doubled and the trailing separators must not turn into empty entries: four addresses come
  // out.
  rec.mail = L"a@x.org;;b@x.org;c@x.org;d@x.org;";
  sheet.SetContact(rec);
  ASSERT_TRUE(sheet.Create(mainFrame.get()));
  CLDAPUserPage1& p = sheet.m_page1;
  EXPECT_EQ(p.GetDlgItemText(kCtlContactCn), L"Ann");
  EXPECT_EQ(Entries(p), (std::vector<std::wstring>{L"a@x.org", L"b@x.org", L"c@x.org", L"d@x.org"}));
  EXPECT_FALSE(p.IsItemEnabled(kCtlContactMailAdd));

  struct Typed {
    std::wstring text;
    bool offered;
  } typed[] = {{L"e@x.org", true},  {L"B@X.ORG", false}, {L"@x.org", false},
               {L"e@", false},      {L"e@@x.org", false}, {L"e@x.org;f@x.org", false},
               {L"e x@y", true}};
  for (const Typed& t : typed) {
    p.TypeItemText(kCtlContactMailEdit, t.text);
    EXPECT_EQ(p.IsItemEnabled(kCtlContactMailAdd), t.offered) << std::string(t.text.begin(), t.text.end());
  }
  // typed capitals come out in lower case
  p.SetDlgItemText(kCtlContactMailEdit, L"");
  // Typed one by one, because the lower-casing happens as each character is entered.
  for (wchar_t ch : std::wstring(L"E@X.Org")) p.TypeItemChar(kCtlContactMailEdit, ch);
  EXPECT_EQ(p.GetDlgItemText(kCtlContactMailEdit), L"e@x.org");
  p.ClickItem(kCtlContactMailAdd);
  EXPECT_EQ(p.GetDlgItemText(kCtlContactMailEdit), L"");
  EXPECT_FALSE(p.IsItemEnabled(kCtlContactMailAdd));
  EXPECT_EQ(Entries(p).back(), L"e@x.org");

  // "Up" three times on the fourth entry brings it to the top; Down moves it back one.
  p.SelectComboItem(kCtlContactMailList, 3);
  for (int i = 0; i < 3; ++i) p.ClickItem(kCtlContactMailUp);
  p.ClickItem(kCtlContactMailUp);  // already first
  EXPECT_EQ(Entries(p), (std::vector<std::wstring>{L"d@x.org", L"a@x.org", L"b@x.org", L"c@x.org", L"e@x.org"}));
  p.ClickItem(kCtlContactMailDown);
  // The selection moves along with the entry, so repeated clicks keep moving the same address.
  EXPECT_EQ(p.ComboGetCurSel(kCtlContactMailList), 1);
  EXPECT_EQ(Entries(p)[1], L"d@x.org");
  // Delete selects the entry before the removed one, or the first
  p.ClickItem(kCtlContactMailDelete);
  EXPECT_EQ(p.ComboGetCurSel(kCtlContactMailList), 0);
  EXPECT_EQ(Entries(p), (std::vector<std::wstring>{L"a@x.org", L"b@x.org", L"c@x.org", L"e@x.org"}));
  p.ClickItem(kCtlContactMailDelete);
  EXPECT_EQ(p.ComboGetCurSel(kCtlContactMailList), 0);
  EXPECT_EQ(Entries(p).front(), L"b@x.org");

  // The list never grows past what mail holds: Add stays disabled instead of cutting.
  std::wstring longName(100, L'z');
  p.TypeItemText(kCtlContactMailEdit, longName + L"@x.org");
  EXPECT_FALSE(p.IsItemEnabled(kCtlContactMailAdd));
  p.TypeItemText(kCtlContactMailEdit, std::wstring(80, L'z') + L"@x.org");
  EXPECT_TRUE(p.IsItemEnabled(kCtlContactMailAdd));

  sheet.ClickItem(IDOK);
  ContactRecord out = rec;
  sheet.GetContact(out);
  // The long address was typed but not added, so it does not reach the record.
  EXPECT_EQ(out.mail, L"b@x.org;c@x.org;e@x.org");
  EXPECT_EQ(out.cn, L"Ann");  // as the field now reads
}

TEST_F(ContactSheet, NameRulesAndFieldCuts) {
  // a name of blanks cannot finish, silently; one with a leading blank reaches the record
  CLDAPUserSheet add(kStrAddContact, mainFrame.get());
  // Wizard mode is set before Create, so that the pages open with Back, Next and Finish.
  add.SetWizardMode();
  add.SetWizardHasFinish();
  ASSERT_TRUE(add.Create(mainFrame.get()));
  EXPECT_FALSE(add.IsItemEnabled(ID_WIZBACK));
  add.m_page1.SetDlgItemText(kCtlContactCn, L"   ");
  add.ClickItem(ID_WIZFINISH);
  EXPECT_FALSE(add.IsEnded());
  add.ClickItem(ID_WIZNEXT);
  EXPECT_EQ(add.GetActiveIndex(), 0);
  EXPECT_TRUE(TakeBoxes().empty());
  add.m_page1.SetDlgItemText(kCtlContactCn, L" Bob");
  add.ClickItem(ID_WIZNEXT);
  ASSERT_EQ(add.GetActiveIndex(), 1);  // Business
  EXPECT_TRUE(add.IsItemEnabled(ID_WIZBACK));
  // m_page3 is the second page shown and m_page2 the third, so member names and page indexes do
  // not match. The text has 130 characters; the record below keeps the first 125.
  add.m_page3.SetDlgItemText(kCtlBusinessOffice, std::wstring(130, L'o'));
  add.ClickItem(ID_WIZNEXT);
  ASSERT_EQ(add.GetActiveIndex(), 2);  // Home
  EXPECT_FALSE(add.IsItemEnabled(ID_WIZNEXT));
  EXPECT_TRUE(add.IsItemEnabled(ID_WIZFINISH));
  add.m_page2.SetDlgItemText(kCtlHomeMobile, L"  555  ");
  add.ClickItem(ID_WIZFINISH);
  ASSERT_TRUE(add.IsEnded());
  ContactRecord rec;
  add.GetContact(rec);
  EXPECT_EQ(rec.cn, L" Bob");
  // A new contact gets its sn from the name, as the sheet has no earlier value to keep.
  EXPECT_EQ(rec.sn, L" Bob");
  EXPECT_EQ(rec.physicaldeliveryofficename, std::wstring(125, L'o'));
  EXPECT_EQ(rec.mobile, L"  555  ");

  // Editing: the texts open trimmed; sn follows the name only when it held the old cn.
  for (const std::wstring& sn : {std::wstring(L" Bob"), std::wstring(L"Surname")}) {
    ContactRecord old = rec;
    old.sn = sn;
    old.dn = L"uid=9", old.type = kOutsideContact, old.uid = L"bob";
    CLDAPUserSheet edit(kStrEditContact, mainFrame.get());
    edit.SetContact(old);
    ASSERT_TRUE(edit.Create(mainFrame.get()));
    // Index 2 is the Home page, activated to read its field as it opens.
    edit.SetActivePage(2);
    EXPECT_EQ(edit.m_page2.GetDlgItemText(kCtlHomeMobile), L"555");
    edit.SetActivePage(0);
    edit.m_page1.SetDlgItemText(kCtlContactCn, L"Robert");
    edit.ClickItem(IDOK);
    ASSERT_TRUE(edit.IsEnded());
    // Writes only the sheet's fields into `old`; dn, type and uid, which are not edited here, must
    // still be there afterwards.
    edit.GetContact(old);
    EXPECT_EQ(old.cn, L"Robert");
    EXPECT_EQ(old.sn, sn == L" Bob" ? L"Robert" : L"Surname");
    // Nobody edited this field, but the page opened it trimmed, so saving turns "  555  " into
    // "555".
    EXPECT_EQ(old.mobile, L"555");
    EXPECT_EQ(old.dn, L"uid=9");
    EXPECT_EQ(old.type, kOutsideContact);
    EXPECT_EQ(old.uid, L"bob");
  }
}

}  // namespace
