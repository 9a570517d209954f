// The ETRN entries against the stateful stand-in: the list, Add, Modify, Delete, the entry
// body and its password, the dialogs' checks, the order, the keys, the type-ahead and the
// row icon.
#include "shared/codec/SharedSettings.h"
#include "tests/codec/OpenSslTool.h"
#include "tests/transfer/TransferFixture.h"
#include "tests/support/ListColumn.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;
using Fields = EtrnStandIn::Fields;

// Keeps document order and repeated names, so a comparison with a fixed list checks the order of
// the elements as well as their presence.
std::vector<std::string> Tags(const Elements& e) {
  std::vector<std::string> out;
  for (auto& [k, v] : e) out.push_back(k);
  return out;
}
std::string Get(const Elements& e, const std::string& name) {
  for (auto& [k, v] : e)
    if (k == name) return v;
  return "<none>";
}
// The key AES-128-CBC uses for an "{aes}" value keyed by text, computed with openssl's MD5
// and the configured alphabet.
std::string AesKeyOf(const std::string& keyText) {
  // An empty key text falls back to the default pass phrase before hashing, so the empty string
  // itself is not digested.
  std::string hex =
      openssl_tool::Digest("md5", keyText.empty() ? kDefaultCodecPassPhrase : keyText);
  std::string k;
  // Each hex digit serves as an index from 0 to 15 into the alphabet: 'a' picks the character at
  // index 10. The digest has to be in lower case, as find() would not locate a capital and the
  // index would be out of range.
  for (char c : hex) k += kDefaultCodecAlphabetMd5[std::string("0123456789abcdef").find(c)];
  // An MD5 digest is 32 hex digits, so k holds 32 characters. The first 16, taken as bytes, make
  // the 128-bit key.
  return k.substr(0, 16);
}

class EtrnTest : public TransferFixture {
 protected:
  // Brings the ETRN node to the front before handing out its view. The tests read rows straight
  // after this without calling Refresh themselves, so entries meant for the first list are added
  // before it.
  CEtrnView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeEtrn);
    return Etrn(f);
  }
  int Entry(const char* domain, const char* host, const char* enable = "1",
            const char* description = "", Fields more = {}) {
    Fields f = {
        {"domain", domain}, {"host", host},  {"enable", enable}, {"description", description},
        {"timeout", "300"}, {"isauth", "0"}, {"authuser", ""},   {"authpwd", ""}};
    // Extra fields are merged last and replace a default of the same name: {"isauth", "1"} wins
    // over the "0" above.
    for (auto& [k, v] : more) f[k] = v;
    return etrn.Add(f);
  }
  // Clears first, so that exactly the given rows are chosen. The numbers are positions in the
  // shown order, not etrnid values.
  static void Select(CEtrnView& v, std::vector<int> rows) {
    v.List().ClearSelection();
    for (int r : rows) v.List().SelectRow(r);
  }
  Elements Last(const std::string& code) {
    auto r = Requests(code);
    return r.empty() ? Elements{} : r.back().elements;
  }
  // Fills the dialog's boxes; "-" leaves a box as it is.
  static void Fill(CEtrnDlg& d, const std::wstring& domain, const std::wstring& host,
                   const std::wstring& timeout = L"-") {
    // Only "-" skips a box. An empty string is typed like any other text and so clears a default
    // such as the timeout's 300.
    if (domain != L"-") d.TypeItemText(kCtlEtrnDomain, domain);
    if (host != L"-") d.TypeItemText(kCtlEtrnServer, host);
    if (timeout != L"-") d.TypeItemText(kCtlEtrnTimeout, timeout);
  }
};

// The entries are stored with "b" first, while the view is expected to show "a" first, so the rows
// can't simply follow the stored order.
TEST_F(EtrnTest, ListWithAndWithoutResult) {
  Entry("b.example.com", "relay.example.net", "1", "second");
  Entry("a.example.com;c.example.com", "10.0.0.5", "0", "first & <one>");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  EXPECT_EQ(Column(v, 0),
            (std::vector<std::wstring>{L"a.example.com;c.example.com", L"b.example.com"}));
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"10.0.0.5", L"relay.example.net"}));
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"Disabled", L"Enable"}));
  EXPECT_EQ(Column(v, 3), (std::vector<std::wstring>{L"first & <one>", L"second"}));
  for (int r = 0; r < 2; ++r) EXPECT_EQ(v.List().GetItemImage(r), 6) << "icon base 1 plus 5";
  // a reply without "result": read like a success
  server.QueueReply("11315",
                    "<protocol>\r\n<etrn><item><etrnid>9</etrnid><domain>x.example"
                    "</domain><host>h.example</host><enable>1</enable><unknown>u"
                    "</unknown></item></etrn>\r\n</protocol>\r\n");
  // The queued text answers in place of the handler, whose store still has two entries. One row
  // with id 9 therefore shows that the rows were replaced from this reply, and that its unknown
  // element did not stop the read.
  ASSERT_TRUE(v.Refresh());
  ASSERT_EQ(v.ShownRows().size(), 1u);
  EXPECT_EQ(v.ShownRows()[0].etrnid, 9u);
  // a refusal keeps the rows and says why
  server.QueueReply("11315", StandInRefusalReply("Access denied"));
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(v.ShownRows().size(), 1u);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Access denied"});
}

TEST_F(EtrnTest, AddTwoDomainsThenModifyUnchanged) {
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  // The callback has to be registered before OnAdd, because it runs while the modal dialog is
  // open. Its first checks pin what a new entry starts with.
  ui.OnModal<CEtrnAddDlg>([](CEtrnAddDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlEtrnTimeout), L"300");
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlEtrnEnable));
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlEtrnAuth));
    EXPECT_FALSE(d.IsItemEnabled(kCtlEtrnUser));
    Fill(d, L"a.example.com;b.example.com", L"etrn.example.net");
    d.TypeItemText(kCtlEtrnDescription, L"two & more");
    // The user and password boxes are disabled until authentication is ticked, so this click comes
    // before the typing.
    d.ClickItem(kCtlEtrnAuth);
    EXPECT_TRUE(d.IsItemEnabled(kCtlEtrnPassword));
    d.TypeItemText(kCtlEtrnUser, L"fetch@example.com");
    d.TypeItemText(kCtlEtrnPassword, L"p\u00e4ss");
    d.ClickItem(IDOK);
  });
  // Opening the view may already have read the list, so the later check compares against this
  // count and not against a fixed number.
  const size_t lists = Requests("11315").size();
  v.OnAdd();
  EXPECT_TRUE(TakeBoxes().empty());
  const Elements add = Last("11310");
  // The whole sequence of names is compared, so moving, adding or dropping an element in the add
  // body fails here.
  EXPECT_EQ(Tags(add), (std::vector<std::string>{"domain", "host", "description", "timeout",
                                                 "enable", "isauth", "authuser", "authpwd"}));
  EXPECT_EQ(Get(add, "description"), "two & more");
  EXPECT_EQ(Get(add, "isauth"), "1");
  EXPECT_EQ(Requests("11315").size(), lists + 1) << "the list is read again";
  ASSERT_EQ(v.ShownRows().size(), 1u);
  // the password deciphers outside the project under the user name to the "{BASE64}" form
  const std::string pwd = Get(add, "authpwd");
  // An ASSERT, because the substr(5) below cuts off the five characters of "{aes}" and makes sense
  // only when they are there.
  ASSERT_EQ(pwd.rfind("{aes}", 0), 0u) << pwd;
  EXPECT_EQ(openssl_tool::DecryptBase64(pwd.substr(5), AesKeyOf("fetch@example.com")),
            "{BASE64}cMOkc3M=");
  // Modify of that entry, OK without a change: the same entry goes back
  Select(v, {0});
  // The dialog shows the password in clear, so the value read from the server has been taken
  // through both layers backwards.
  ui.OnModal<CEtrnEditDlg>([](CEtrnEditDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlEtrnDomain), L"a.example.com;b.example.com");
    EXPECT_EQ(d.GetDlgItemText(kCtlEtrnPassword), L"p\u00e4ss");
    EXPECT_TRUE(d.IsItemEnabled(kCtlEtrnUser));
    d.ClickItem(IDOK);
  });
  v.OnModify();
  EXPECT_TRUE(TakeBoxes().empty());
  const Elements mod = Last("11312");
  // Guards front() below, since Last returns an empty list when no modify request was sent.
  ASSERT_FALSE(mod.empty());
  EXPECT_EQ(mod.front(), (std::pair<std::string, std::string>{"etrnid", "1"}));
  // rfind with position 0 matches only at the very start, so the result 0 means that the raw body
  // begins with this text, line end included.
  EXPECT_EQ(RequestBody(Requests("11312").back().raw).rfind("<etrnid>1</etrnid>\r\n<domain>", 0),
            0u);
  EXPECT_EQ(RequestBody(Requests("11313").back().raw), "<etrnid>1</etrnid>") << "no line end";
  // authpwd is left out of this loop and is compared after deciphering instead, so the test does
  // not depend on equal ciphertext.
  for (const char* e : {"domain", "host", "description", "timeout", "enable", "isauth", "authuser"})
    EXPECT_EQ(Get(mod, e), Get(add, e)) << e;
  EXPECT_EQ(
      openssl_tool::DecryptBase64(Get(mod, "authpwd").substr(5), AesKeyOf("fetch@example.com")),
      "{BASE64}cMOkc3M=");
  EXPECT_EQ(etrn.Entry(1)["domain"], "a.example.com;b.example.com");
}

TEST_F(EtrnTest, BodyWithAuthenticationOffAndEmptyTimeout) {
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  ui.OnModal<CEtrnAddDlg>([](CEtrnAddDlg& d) {
    // The empty timeout replaces the default and is expected as an empty element in the body, not
    // as 300 or 0.
    Fill(d, L"a.example.com", L"192.0.2.7", L"");
    // Ticked for a moment so that the boxes below accept text. The second click then gives isauth
    // 0 while user and password are still sent.
    d.ClickItem(kCtlEtrnAuth);
    d.TypeItemText(kCtlEtrnUser, L"u");
    d.TypeItemText(kCtlEtrnPassword, L"pw");
    d.ClickItem(kCtlEtrnAuth);  // off again: the boxes keep their texts
    // A new entry starts enabled, so this one click turns it off and the body carries enable 0.
    d.ClickItem(kCtlEtrnEnable);
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  const std::string body = RequestBody(Requests("11310").back().raw);
  // The raw text is compared up to the password, which pins order, line ends and empty elements.
  // The enciphered part is checked by its prefix alone.
  EXPECT_EQ(body.substr(0, body.find("<authpwd>")),
            "<domain>a.example.com</domain>\r\n<host>192.0.2.7</host>\r\n"
            "<description></description>\r\n<timeout></timeout>\r\n<enable>0</enable>\r\n"
            "<isauth>0</isauth>\r\n<authuser>u</authuser>\r\n");
  EXPECT_NE(body.find("<authpwd>{aes}"), std::string::npos);
  // no password: an empty element
  ui.OnModal<CEtrnAddDlg>([](CEtrnAddDlg& d) {
    Fill(d, L"b.example.com", L"mx.example.net");
    d.ClickItem(IDOK);
  });
  v.OnAdd();
  EXPECT_EQ(Get(Last("11310"), "authpwd"), "");
}

TEST_F(EtrnTest, DialogChecks) {
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  struct CheckCase {
    std::wstring domain, host;
    bool auth;
    std::wstring user;
    int message;
  };
  // Each row has one faulty field and names the message for it. A blank after the semicolon or a
  // trailing dot spoils a domain list, an underscore or an empty label spoils a host, and the user
  // rows tick authentication.
  const std::vector<CheckCase> cases = {
      {L"", L"h.example", false, L"", kStrEtrnDomainEmpty},
      {L"a.example", L"", false, L"", kStrEtrnServerEmpty},
      {L"a.example; b.example", L"h.example", false, L"", kStrEtrnDomainInvalid},
      {L"a.example.", L"h.example", false, L"", kStrEtrnDomainInvalid},
      {L"a.example", L"h_x.example", false, L"", kStrEtrnHostInvalid},
      {L"a.example", L"h..example", false, L"", kStrEtrnHostInvalid},
      {L"a.example", L"h.example", true, L"", kStrEtrnUserEmpty},
      {L"a.example", L"h.example", true, L"a b", kStrEtrnUserInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.domain + L" " + c.host + L" " + c.user));
    // Set from inside the callback after the OK click. It stays false if the dialog closed, and
    // also if it never opened.
    bool stayed = false;
    ui.OnModal<CEtrnAddDlg>([&](CEtrnAddDlg& d) {
      Fill(d, c.domain, c.host);
      if (c.auth) d.ClickItem(kCtlEtrnAuth);
      d.TypeItemText(kCtlEtrnUser, c.user);
      d.ClickItem(IDOK);
      stayed = d.IsWindow();
    });
    v.OnAdd();
    EXPECT_TRUE(stayed) << "the dialog stays open";
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(c.message)});
  }
  // Checked once after the loop: none of the refused inputs may have led to an add request.
  EXPECT_TRUE(Requests("11310").empty());
}

TEST_F(EtrnTest, ModifyStopsWhenTheEntryCannotBeRead) {
  Entry("a.example.com", "h.example");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  Select(v, {0});
  StandInReply dropped;
  // The connection is dropped before an answer, so there is no server text to show and the box
  // takes its words from the string resources. The refusal further down shows the server's own
  // text.
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply("11313", dropped);
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(61451)});
  server.QueueReply("11313", StandInRefusalReply("No such entry"));
  // The row is not selected again: the failed read before must have left the selection in place.
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No such entry"});
  EXPECT_TRUE(ui.Modals().empty()) << "no dialog opened";
  EXPECT_TRUE(Requests("11312").empty());
  // two rows chosen: nothing happens
  Entry("b.example.com", "h.example");
  ASSERT_TRUE(v.Refresh());
  Select(v, {0, 1});
  // The failed attempts above already sent read requests, so what counts is that this number does
  // not grow.
  const size_t reads = Requests("11313").size();
  v.OnModify();
  EXPECT_EQ(Requests("11313").size(), reads);
}

TEST_F(EtrnTest, ModifyKeepsAStoredPasswordThatDoesNotDecipher) {
  Entry("a.example.com", "h.example", "1", "",
        {{"isauth", "1"}, {"authuser", "u"}, {"authpwd", "{aes}bm90LWEtY2lwaGVy"}});
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  Select(v, {0});
  // The box comes up empty because the stored value can't be deciphered. OK without typing must
  // still send back the stored text character for character, or merely opening and confirming an
  // entry would wipe its password.
  ui.OnModal<CEtrnEditDlg>([](CEtrnEditDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlEtrnPassword), L"");
    d.ClickItem(IDOK);
  });
  v.OnModify();
  EXPECT_EQ(Get(Last("11312"), "authpwd"), "{aes}bm90LWEtY2lwaGVy");
}

TEST_F(EtrnTest, DeleteThreeRowsInOneRequest) {
  for (const char* d : {"a.example", "b.example", "c.example", "d.example"}) Entry(d, "h.example");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  Select(v, {0, 1, 3});
  // Answers the confirmation that OnDelete is about to show, so it has to be set beforehand.
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrConfirmDelete)});
  EXPECT_TRUE(Requests("11311").empty());
  const size_t lists = Requests("11315").size();
  Select(v, {0, 1, 3});
  v.OnDelete();
  // Takes the confirmation box out of the collected ones, so that later comparisons see only their
  // own.
  TakeBoxes();
  auto deletes = Requests("11311");
  ASSERT_EQ(deletes.size(), 1u);
  // The ids follow the order in which the entries were added, so rows 0, 1 and 3 are entries 1, 2
  // and 4. They go into one body without line ends between them.
  EXPECT_EQ(RequestBody(deletes[0].raw), "<etrnid>1</etrnid><etrnid>2</etrnid><etrnid>4</etrnid>");
  EXPECT_EQ(Requests("11315").size(), lists + 1) << "refreshed once";
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"c.example"});
  // a refusal shows the result and keeps the rows
  Select(v, {0});
  server.QueueReply("11311", StandInRefusalReply("Busy"));
  v.OnDelete();
  // The boxes are compared in order: first the question, then the server's refusal.
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{LoadStringRes(kStrConfirmDelete), L"Busy"}));
  EXPECT_EQ(v.ShownRows().size(), 1u);
  // a reply without "result" counts as done: the list is read again
  const size_t before = Requests("11315").size();
  server.QueueReply("11311", "<protocol>\r\n</protocol>\r\n");
  // Row 0 is still selected, as the refusal kept the rows. The queued reply bypasses the handler,
  // so the entry stays in its store and the new list request is the thing to check.
  v.OnDelete();
  TakeBoxes();
  EXPECT_EQ(Requests("11315").size(), before + 1);
}

TEST_F(EtrnTest, ModifyNamesTheRowOpenedAndRefreshesWithoutResult) {
  Entry("a.example.com", "h.example");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  Select(v, {0});
  // the read reply names another entry and has no "result"
  server.QueueReply("11313",
                    "<protocol>\r\n<etrnid>77</etrnid>\r\n<domain>a.example.com"
                    "</domain>\r\n<host>h.example</host>\r\n</protocol>\r\n");
  server.QueueReply("11312", "<protocol>\r\n</protocol>\r\n");
  // Both replies are queued by now: the read that fills this dialog and the answer to the write
  // its OK triggers.
  ui.OnModal<CEtrnEditDlg>([](CEtrnEditDlg& d) { d.ClickItem(IDOK); });
  const size_t lists = Requests("11315").size();
  v.OnModify();
  EXPECT_TRUE(TakeBoxes().empty());
  // The id must come from the selected row. Taking it from the read reply would send 77 and change
  // a different entry.
  EXPECT_EQ(Get(Last("11312"), "etrnid"), "1");
  EXPECT_EQ(Requests("11315").size(), lists + 1);
}

TEST_F(EtrnTest, SortByColumns) {
  Entry("b.example", "Zeta.example", "1", "\u00e9t\u00e9");
  Entry("A.example", "alpha.example", "0", "zulu");
  Entry("c.example", "Mid.example", "1", "Alpha");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"A.example", L"b.example", L"c.example"}));
  v.OnColumnClick(2);
  // The first click on a column sorts it upwards, and a second click on the same column turns the
  // order round.
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"Disabled", L"Enable", L"Enable"}));
  v.OnColumnClick(2);
  EXPECT_EQ(Column(v, 2), (std::vector<std::wstring>{L"Enable", L"Enable", L"Disabled"}));
  v.OnColumnClick(1);
  // Letter case is ignored here: by bytes "Mid" and "Zeta" would come before "alpha". Clicking
  // another column also starts upwards again, although the last order was downwards.
  EXPECT_EQ(Column(v, 1),
            (std::vector<std::wstring>{L"alpha.example", L"Mid.example", L"Zeta.example"}));
  v.OnColumnClick(3);  // UTF-8 bytes: capitals first, then small letters, then "é"
  EXPECT_EQ(Column(v, 3), (std::vector<std::wstring>{L"Alpha", L"zulu", L"\u00e9t\u00e9"}));
  // one order for the whole program: a second connection's view shows it too
  CChildFrame& g = OpenFrame();
  // The sort state is shared by the views, which is why the fixture's SetUp resets it. Otherwise
  // the order chosen here would leak into the next test.
  EXPECT_EQ(Column(Shown(g), 3), (std::vector<std::wstring>{L"Alpha", L"zulu", L"\u00e9t\u00e9"}));
}

TEST_F(EtrnTest, KeysAndTypeAhead) {
  for (const char* d : {"alpha.example", "beta.example", "bravo.example"}) Entry(d, "h.example");
  CChildFrame& f = OpenFrame();
  CEtrnView& v = Shown(f);
  // the typed-prefix find, from the start row on, wrapping, without regard to case
  EXPECT_EQ(v.OnFindItem(0, L"B"), 1);
  EXPECT_EQ(v.OnFindItem(2, L"be"), 1) << "wraps from the last row";
  EXPECT_EQ(v.OnFindItem(7, L"ALP"), 0) << "a start outside the list is row 0";
  EXPECT_EQ(v.OnFindItem(0, L"x"), -1);
  CListCtrl& list = v.List();
  // The list gets the focus before the key presses below are sent to it.
  v.SetItemFocus(kCtlEtrnList);
  const size_t lists = Requests("11315").size();
  list.PressKey(kVkF5);
  EXPECT_EQ(Requests("11315").size(), lists + 1);
  list.PressKey('A', true);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  // Tab drops the selection that was just made, so a row has to be selected again before Enter.
  v.PreTranslateMessage({kCharMessage, kVkTab, nullptr});
  EXPECT_TRUE(list.GetSelectedRows().empty());
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape, nullptr})) << "Escape is swallowed";
  Select(v, {1});
  // This callback only looks and does not press OK; the check after Enter is that one dialog was
  // opened.
  ui.OnModal<CEtrnEditDlg>(
      [](CEtrnEditDlg& d) { EXPECT_EQ(d.GetDlgItemText(kCtlEtrnDomain), L"beta.example"); });
  list.PressKey(kVkReturn);
  EXPECT_EQ(ui.Modals().size(), 1u) << "Enter opens the row";
  ui.AnswerNext(IDCANCEL);
  list.PressKey(kVkDelete);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrConfirmDelete)});
}

}  // namespace
