// The external POP3 accounts against the stateful stand-in: cells, the shared sort, the
// type-ahead, the dialogs' checks and bodies, the password's "{aes}" form, the read reply,
// and the export and import files.
#include <filesystem>

#include "shared/codec/AesCodec.h"
#include "tests/codec/OpenSslTool.h"
#include "tests/security/CertPop3Fixture.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ListColumn.h"

namespace {

using Fields = Pop3StandIn::Fields;

Pop3AccountRecord Rec(const wchar_t* user, const wchar_t* host, std::int32_t enable,
                      std::int32_t type) {
  Pop3AccountRecord r;
  r.username = user;
  r.host = host;
  r.enable = enable;
  r.deliverytype = type;
  return r;
}

std::vector<std::wstring> Users(std::vector<Pop3AccountRecord> rows, ListSortState s) {
  std::stable_sort(rows.begin(), rows.end(), [&](auto& a, auto& b) {
    return CompareAccounts(a, b, s);
  });
  std::vector<std::wstring> out;
  for (auto& r : rows) out.push_back(r.username);
  return out;
}

TEST(Pop3Logic, SortOrders) {
  const std::vector<Pop3AccountRecord> rows = {Rec(L"bob", L"Z.test", 1, 1),
                                               Rec(L"Alice", L"a.test", 0, 0),
                                               Rec(L"carl", L"m.test", 1, -1)};
  using V = std::vector<std::wstring>;
  EXPECT_EQ(Users(rows, {0, true}), (V{L"Alice", L"bob", L"carl"}));
  EXPECT_EQ(Users(rows, {1, false}), (V{L"bob", L"carl", L"Alice"}));
  EXPECT_EQ(Users(rows, {2, true}), (V{L"Alice", L"bob", L"carl"}));   // disabled first
  EXPECT_EQ(Users(rows, {2, false}), (V{L"bob", L"carl", L"Alice"}));  // and last
  // delivery kinds compare unsigned: -1 is the largest
  EXPECT_EQ(Users(rows, {3, true}), (V{L"Alice", L"bob", L"carl"}));
}

TEST(Pop3Logic, OkChecksInOrder) {
  auto base = [] {
    Pop3Account a = NewPop3Account();
    a.host = L"pop.example.com";
    a.username = L"ann.x";
    a.deliveryaddr = L"ann@example.com";
    return a;
  };
  const struct {
    const char* what;
    void (*change)(Pop3Account&);
    int message;
  } cases[] = {
      {"passes", [](Pop3Account&) {}, 0},
      {"IPv4 host passes", [](Pop3Account& a) { a.host = L"192.0.2.7"; }, 0},
      {"empty delivery address", [](Pop3Account& a) { a.deliveryaddr.clear(); }, 61587},
      {"bad delivery address", [](Pop3Account& a) { a.deliveryaddr = L"ann"; }, 61465},
      {"by header, error address empty, before the host",
       [](Pop3Account& a) {
         a.deliverytype = L"1", a.errordeal = L"1", a.host.clear();
       },
       61587},
      {"by header, bad error address",
       [](Pop3Account& a) { a.deliverytype = L"1", a.errordeal = L"1", a.errordeliveryaddr = L"x@"; },
       61465},
      {"by header, discarding, no address needed",
       [](Pop3Account& a) { a.deliverytype = L"1", a.errordeal = L"0", a.deliveryaddr.clear(); },
       0},
      {"empty host", [](Pop3Account& a) { a.host.clear(), a.username.clear(); }, 61585},
      {"empty user", [](Pop3Account& a) { a.username.clear(), a.host = L"bad"; }, 61586},
      {"host without a dot", [](Pop3Account& a) { a.host = L"pop"; }, 61468},
      {"user with a blank", [](Pop3Account& a) { a.username = L"ann x", a.port = L"0"; }, 61469},
      {"port 0", [](Pop3Account& a) { a.port = L"0"; }, 61565},
      {"port 1", [](Pop3Account& a) { a.port = L"1"; }, 61565},
      {"port 2", [](Pop3Account& a) { a.port = L"2"; }, 0},
      {"port 65536", [](Pop3Account& a) { a.port = L"65536"; }, 61565},
  };
  for (auto& c : cases) {
    Pop3Account a = base();
    c.change(a);
    EXPECT_EQ(FirstPop3Refusal(a), c.message) << c.what;
  }
  // the table the dialogs walk is the one tested
  EXPECT_EQ(Pop3OkChecks().size(), 9u);
}

TEST(Pop3Logic, SizesAndReadReplies) {
  const struct {
    std::uint32_t bytes;
    const wchar_t* text;
    int unit;
  } sizes[] = {{0, L"0", kUnitMB},          {3 * 1048576, L"3", kUnitMB}, {5 * 1024, L"5", kUnitKB},
               {1000, L"1000", kUnitB},     {1048576 + 1024, L"1025", kUnitKB}};
  for (auto& s : sizes) {
    std::wstring text;
    int unit = -1;
    Pop3SplitMaxSize(s.bytes, text, unit);
    EXPECT_EQ(text, s.text);
    EXPECT_EQ(unit, s.unit);
    EXPECT_EQ(Pop3MaxSizeBytes(text, unit), s.bytes);
    Pop3Account read;
    LoadPop3Reply("<protocol><maxsize>" + std::to_string(s.bytes) + "</maxsize></protocol>", read);
    EXPECT_EQ(read.maxsize, s.text);
    EXPECT_EQ(read.sizeUnit, s.unit);
  }
  EXPECT_EQ(Pop3MaxSizeBytes(L"10", kUnitKB), 10240u);
  EXPECT_EQ(Pop3MaxSizeBytes(L"0", kUnitB), 0u);

  const std::string password = EncodePop3Password(L"pw", L"ann");
  const std::string reply =
      "<protocol>\r\n<result>success</result>\r\n<pop3id>42</pop3id><host>h.test</host>"
      "<port>995</port><username>ann</username><password>" + password +
      "</password><maxsize>3145728</maxsize><enable>1</enable><savecopy>2</savecopy>"
      "<savedays></savedays><autoreplace>7</autoreplace><usessl>0</usessl>"
      "<parsefield>111111111111111</parsefield><deliverytype>1</deliverytype>"
      "<errordeal>1</errordeal><unknown>x</unknown>\r\n</protocol>\r\n";
  Pop3Account a;
  LoadPop3Reply(reply, a);
  EXPECT_EQ(a.pop3id, 42u);
  EXPECT_EQ(a.host, L"h.test");
  EXPECT_EQ(a.port, L"995");
  EXPECT_EQ(a.password, L"pw");
  EXPECT_EQ(a.maxsize, L"3");
  EXPECT_EQ(a.sizeUnit, kUnitMB);
  EXPECT_TRUE(a.enable);
  EXPECT_FALSE(a.savecopy);  // only "1" is on
  EXPECT_EQ(a.savedays, L"0");  // an empty value keeps the default
  EXPECT_TRUE(a.autoreplace);
  EXPECT_FALSE(a.usessl);
  EXPECT_EQ(a.parsefield, L"11111111111");
  EXPECT_EQ(a.deliverytype, L"1");
  EXPECT_EQ(a.errordeal, L"1");
  // a reply without pop3id keeps the one given; a clear password passes unchanged
  Pop3Account b;
  b.pop3id = 7;
  LoadPop3Reply("<protocol><password>plain</password></protocol>", b);
  EXPECT_EQ(b.pop3id, 7u);
  EXPECT_EQ(b.password, L"plain");
}

// The number texts come back from the read reply unchecked: markup in one stays its text.
TEST(Pop3Logic, BodyEscapesEveryText) {
  Pop3Account a = NewPop3Account();
  a.pop3id = 7;
  a.port = L"1<2";
  a.timeout = L"3&4";
  a.maxtotal = L"<x>";
  a.errordeal = L"</errordeal>";
  a.savedays = L">";
  const std::wstring body = Pop3Body(a, true);
  EXPECT_TRUE(body.starts_with(L"<pop3id>7</pop3id>\r\n<host></host>\r\n")) << WideToUtf8(body);
  for (const wchar_t* line :
       {L"<port>1&lt;2</port>\r\n", L"<timeout>3&amp;4</timeout>\r\n",
        L"<maxtotal>&lt;x&gt;</maxtotal>\r\n", L"<errordeal>&lt;/errordeal&gt;</errordeal>\r\n",
        L"<savedays>&gt;</savedays>\r\n"})
    EXPECT_NE(body.find(line), std::wstring::npos) << line;
}

TEST(Pop3Logic, PasswordFormDeciphersWithOpenssl) {
  const std::wstring user = L"ann.x";
  const std::wstring password = L"P\u00e4ss\u20ac";
  const std::string value = EncodePop3Password(password, user);
  ASSERT_EQ(value.rfind("{aes}", 0), 0u);
  std::string key = OwnAlphabetMd5(WideToUtf8(user)).substr(0, 16);
  key.resize(16, '\0');
  const std::string plain = openssl_tool::DecryptBase64(value.substr(5), key);
  EXPECT_EQ(plain, "{BASE64}" + openssl_tool::Run("printf '%s' " +
                                                  openssl_tool::Quote(WideToUtf8(password)) +
                                                  " | openssl base64 -A"));
  EXPECT_EQ(EncodePop3Password(L"", user), "");
  // 64 two-byte characters: 128 bytes of UTF-8 come back whole
  const std::wstring longPassword(64, L'\u00e9');
  EXPECT_EQ(DecodePop3Password(EncodePop3Password(longPassword, user), user), longPassword);
}

TEST(Pop3Logic, ImportSendsValuesOnly) {
  const std::string file =
      "<pop3><item><host>h1</host>\r\n<username>a&amp;b</username>"
      "<command>11211</command><session>S</session><result>success</result>"
      "<protocol>x</protocol><nested><pop3id>9</pop3id></nested><port>110</port></item>"
      "<item><command>x</command></item>"
      "<item><username>second</username></item></pop3>";
  EXPECT_EQ(Pop3ImportBodies(file),
            (std::vector<std::wstring>{
                L"<host>h1</host>\r\n<username>a&amp;b</username>\r\n<port>110</port>\r\n",
                L"<username>second</username>\r\n"}));
  EXPECT_TRUE(Pop3ImportBodies("<other><item><host>h</host></item></other>").empty());
  EXPECT_TRUE(Pop3ImportBodies("").empty());
}

class Pop3Test : public CertPop3Fixture {
 protected:
  CPop3View& Shown(CChildFrame& f) {
    f.SwitchView(kNodePop3);
    return View<CPop3View>(f, kNodePop3);
  }
  static int RowOf(CPop3View& v, const std::wstring& user) {
    for (int r = 0; r < int(v.ShownRows().size()); ++r)
      if (v.ShownRows()[size_t(r)].username == user) return r;
    return -1;
  }
  unsigned Account(const std::string& user, const std::string& host, Fields more = {}) {
    Fields f = {{"username", user}, {"host", host},         {"port", "110"},
                {"enable", "1"},    {"deliverytype", "0"}, {"deliveryaddr", user + "@local.test"}};
    for (auto& [k, v] : more) f[k] = v;
    return pop3.Add(f);
  }
  static std::string Get(const std::vector<std::pair<std::string, std::string>>& e,
                         const std::string& name) {
    for (auto& [k, v] : e)
      if (k == name) return v;
    return "<none>";
  }
};

TEST_F(Pop3Test, CellsSortSharedByWindowsAndTypeAhead) {
  Account("carl", "b.test", {{"enable", "0"}, {"deliverytype", "1"}});
  Account("Anna", "c.test");
  Account("bert", "a.test", {{"host", std::string(200, 'h')}});
  CChildFrame& f1 = OpenFrame();
  CPop3View& v1 = Shown(f1);
  EXPECT_EQ(Column(v1, 0), (std::vector<std::wstring>{L"Anna", L"bert", L"carl"}));
  EXPECT_EQ(Column(v1, 1)[1], std::wstring(128, L'h'));
  EXPECT_EQ(Column(v1, 2), (std::vector<std::wstring>{L"Enable", L"Enable", L"Disabled"}));
  EXPECT_EQ(Column(v1, 3), (std::vector<std::wstring>{L"Deliver to: Anna@local.test",
                                                      L"Deliver to: bert@local.test",
                                                      L"Deliver by mail header"}));
  // the first click on the sort column turns it round; another column starts ascending
  v1.OnColumnClick(0);
  EXPECT_EQ(Column(v1, 0), (std::vector<std::wstring>{L"carl", L"bert", L"Anna"}));
  CChildFrame& f2 = OpenFrame();
  CPop3View& v2 = Shown(f2);
  EXPECT_EQ(Column(v2, 0), (std::vector<std::wstring>{L"carl", L"bert", L"Anna"}));
  v2.OnColumnClick(2);
  EXPECT_EQ(CPop3View::SortState().column, 2);
  EXPECT_TRUE(CPop3View::SortState().ascending);
  EXPECT_EQ(Column(v2, 0)[0], L"carl");
  // type-ahead from the row named, wrapping, in either case
  EXPECT_EQ(v2.OnFindItem(0, L"AN"), RowOf(v2, L"Anna"));
  EXPECT_EQ(v2.OnFindItem(RowOf(v2, L"Anna") + 1, L"b"), RowOf(v2, L"bert"));
  EXPECT_EQ(v2.OnFindItem(9, L"c"), RowOf(v2, L"carl"));
  EXPECT_EQ(v2.OnFindItem(0, L"zz"), -1);
}

TEST_F(Pop3Test, AddDialogDefaultsControlsAndBody) {
  CChildFrame& f = OpenFrame();
  CPop3View& v = Shown(f);
  ui.OnModal<CPop3AddDlg>([&](CPop3AddDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Port), L"110");
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Timeout), L"300");
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3MaxSize), L"0");
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3MaxTotal), L"0");
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3SaveDays), L"0");
    EXPECT_EQ(d.ComboGetCurSel(kCtlPop3SizeUnit), kUnitMB);
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlPop3Enable));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlPop3DeliverTo));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlPop3ErrorDiscard));
    EXPECT_TRUE(d.IsItemEnabled(kCtlPop3DeliveryAddr));
    EXPECT_FALSE(d.IsItemEnabled(kCtlPop3ErrorDeliver));
    EXPECT_FALSE(d.IsItemEnabled(kCtlPop3AutoReplace));
    EXPECT_FALSE(d.IsItemEnabled(kCtlPop3ErrorAddr));
    // the SSL box and the default-port button set the port
    d.ClickItem(kCtlPop3UseSsl);
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Port), L"995");
    d.ClickItem(kCtlPop3UseSsl);
    d.TypeItemText(kCtlPop3Port, L"1234");
    d.ClickItem(kCtlPop3DefaultPort);
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Port), L"110");
    // the unit limits and cuts the size
    d.SelectComboItem(kCtlPop3SizeUnit, kUnitB);
    d.TypeItemText(kCtlPop3MaxSize, L"123456");
    d.SelectComboItem(kCtlPop3SizeUnit, kUnitMB);
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3MaxSize), L"123");
    d.SelectComboItem(kCtlPop3SizeUnit, kUnitKB);
    d.TypeItemText(kCtlPop3MaxSize, L"10");
    // by mail header with an error address
    d.ClickItem(kCtlPop3DeliverByHeader);
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlPop3DeliverTo));
    EXPECT_FALSE(d.IsItemEnabled(kCtlPop3DeliveryAddr));
    d.ClickItem(kCtlPop3ErrorDeliver);
    EXPECT_TRUE(d.IsItemEnabled(kCtlPop3ErrorAddr));
    d.TypeItemText(kCtlPop3Host, L"pop.example.com");
    d.TypeItemText(kCtlPop3User, L"ann");
    d.TypeItemText(kCtlPop3Password, L"s<cret");
    d.TypeItemText(kCtlPop3DeliveryAddr, L"ann@local.test");  // filled, but not asked
    d.ClickItem(IDOK);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Mail address can't be empty."});
    d.TypeItemText(kCtlPop3ErrorAddr, L"err@local.test");
    // the picker from the add dialog starts at its defaults
    ui.OnModal<CPop3DetailDlg>([&](CPop3DetailDlg& p) {
      EXPECT_TRUE(p.IsDlgButtonChecked(kCtlFieldTo));
      EXPECT_FALSE(p.IsDlgButtonChecked(kCtlFieldUser));
      p.ClickItem(kCtlFieldUser);
      p.ClickItem(IDOK);
      EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"The user-defined field can't empty!"});
      p.TypeItemText(kCtlFieldUserName, L"X-Rcpt");
      p.ClickItem(kCtlFieldCc);
      p.ClickItem(IDOK);
    });
    d.ClickItem(kCtlPop3SelectField);
    d.ClickItem(IDOK);
  });
  v.ClickItem(kCtlPop3Add);
  const std::string body = LastBody("11210");
  const std::string password = Get(Last("11210"), "password");
  EXPECT_EQ(body, "<host>pop.example.com</host>\r\n<port>110</port>\r\n<username>ann</username>\r\n"
                  "<password>" + password + "</password>\r\n<timeout>300</timeout>\r\n"
                  "<maxsize>10240</maxsize>\r\n<maxtotal>0</maxtotal>\r\n"
                  "<deliverytype>1</deliverytype>\r\n<deliveryaddr>ann@local.test</deliveryaddr>\r\n"
                  "<errordeal>1</errordeal>\r\n<errordeliveryaddr>err@local.test</errordeliveryaddr>\r\n"
                  "<savecopy>0</savecopy>\r\n<savedays>0</savedays>\r\n<enable>1</enable>\r\n"
                  "<autoreplace>0</autoreplace>\r\n<usessl>0</usessl>\r\n"
                  "<parsefield>101111</parsefield>\r\n<userfield>X-Rcpt</userfield>\r\n");
  EXPECT_EQ(DecodePop3Password(password, L"ann"), L"s<cret");
  EXPECT_EQ(v.ShownRows().size(), 1u);

  // "Deliver to" leaves errordeal empty; an empty password an empty element
  ui.OnModal<CPop3AddDlg>([&](CPop3AddDlg& d) {
    d.TypeItemText(kCtlPop3Host, L"10.0.0.1");
    d.TypeItemText(kCtlPop3User, L"bob");
    d.TypeItemText(kCtlPop3DeliveryAddr, L"bob@local.test");
    d.ClickItem(IDOK);
  });
  v.ClickItem(kCtlPop3Add);
  EXPECT_EQ(Get(Last("11210"), "errordeal"), "");
  EXPECT_EQ(Get(Last("11210"), "password"), "");
  EXPECT_EQ(Get(Last("11210"), "maxsize"), "0");
}

TEST_F(Pop3Test, ModifyLoadsTheReadReplyAndKeepsTheLongPassword) {
  const std::wstring longPassword(64, L'\u00e9');
  const unsigned id = Account("ann", "pop.test",
                              {{"password", EncodePop3Password(longPassword, L"ann")},
                               {"maxsize", "5120"},
                               {"deliverytype", "1"},
                               {"errordeal", "0"},
                               {"parsefield", "1111"},
                               {"userfield", "X-To"},
                               {"timeout", "60"}});
  Account("bob", "pop.test");
  CChildFrame& f = OpenFrame();
  CPop3View& v = Shown(f);
  v.List().SelectRow(RowOf(v, L"ann"));
  ui.OnModal<CPop3EditDlg>([&](CPop3EditDlg& d) {
    EXPECT_EQ(d.GetWindowText(), L"Modify POP3 Account");
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Password), longPassword);
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3MaxSize), L"5");
    EXPECT_EQ(d.ComboGetCurSel(kCtlPop3SizeUnit), kUnitKB);
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlPop3DeliverByHeader));
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlPop3ErrorDiscard));
    EXPECT_EQ(d.GetDlgItemText(kCtlPop3Timeout), L"60");
    // the picker starts at the account's flags, completed
    ui.OnModal<CPop3DetailDlg>([&](CPop3DetailDlg& p) {
      EXPECT_EQ(p.m_flags, L"111110");
      EXPECT_EQ(p.GetDlgItemText(kCtlFieldUserName), L"X-To");
    });
    d.ClickItem(kCtlPop3SelectField);
    d.ClickItem(IDOK);
  });
  v.OnModify();
  EXPECT_EQ(Get(Last("11213"), "pop3id"), std::to_string(id));
  auto sent = Last("11212");
  EXPECT_EQ(sent[0], (std::pair<std::string, std::string>{"pop3id", std::to_string(id)}));
  EXPECT_EQ(Get(sent, "errordeal"), "0");
  EXPECT_EQ(Get(sent, "parsefield"), "1111");  // Cancel in the picker kept the account's
  EXPECT_EQ(DecodePop3Password(pop3.Accounts()[id]["password"], L"ann"), longPassword);
  EXPECT_EQ(pop3.Accounts()[id]["maxsize"], "5120");

  // two rows: nothing; a refused or missing read opens nothing
  v.List().SelectAll();
  v.OnModify();
  v.List().ClearSelection();
  v.List().SelectRow(RowOf(v, L"bob"));
  server.QueueReply("11213", StandInRefusalReply("failure"));
  v.OnModify();
  StandInReply none;
  none.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply("11213", none);
  v.OnModify();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!",
                                                    L"The server has not response."}));
  EXPECT_EQ(ui.Modals().size(), 2u);  // the edit dialog and its picker, once
  EXPECT_EQ(Requests("11212").size(), 1u);
}

TEST_F(Pop3Test, DeleteSendsTheChosenIdsInListOrder) {
  const unsigned a = Account("a", "h.test"), b = Account("b", "h.test");
  Account("c", "h.test");
  const unsigned d = Account("d", "h.test");
  CChildFrame& f = OpenFrame();
  CPop3View& v = Shown(f);
  for (const wchar_t* u : {L"d", L"a", L"b"}) v.List().SelectRow(RowOf(v, u));
  ui.AnswerNext(IDOK);
  v.ClickItem(kCtlPop3Delete);
  EXPECT_EQ(LastBody("11211"), "<pop3id>" + std::to_string(a) + "</pop3id><pop3id>" +
                                   std::to_string(b) + "</pop3id><pop3id>" + std::to_string(d) +
                                   "</pop3id>");
  EXPECT_EQ(Column(v, 0), std::vector<std::wstring>{L"c"});
}

TEST_F(Pop3Test, ExportReplacesALinkAtTheChosenNameWithAPrivateFile) {
  Account("ann", "pop.test", {{"password", EncodePop3Password(L"pw1", L"ann")}});
  CChildFrame& f = OpenFrame();
  CPop3View& v = Shown(f);
  ExpectLinksAtTargetReplaced(dir_, "pop3.txt", 0600, [&](const std::filesystem::path& target) {
    ui.fileAnswers.push_back(target.wstring());
    v.ClickItem(kCtlPop3Export);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  });
}

TEST_F(Pop3Test, ExportImportRoundTripAndFailures) {
  CChildFrame& f = OpenFrame();
  // every refresh failed: nothing is written
  server.QueueReply("11215", StandInRefusalReply("failure"));
  CPop3View& v = Shown(f);
  TakeBoxes();
  ui.fileAnswers.push_back(Utf8ToWide(Path("none.txt")));
  v.ClickItem(kCtlPop3Export);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export failed."});
  EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));

  Account("ann", "pop.test", {{"password", EncodePop3Password(L"pw1", L"ann")}});
  Account("bob", "pop2.test", {{"password", EncodePop3Password(L"pw2", L"bob")}, {"usessl", "1"}});
  ASSERT_TRUE(v.Refresh());
  ui.fileAnswers.push_back(Utf8ToWide(Path("pop3.txt")));
  v.ClickItem(kCtlPop3Export);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Export success."});
  const std::string file = ReadFile(Path("pop3.txt"));
  EXPECT_EQ(Mode(Path("pop3.txt")), 0600u);
  // the element as the server sent it, with the white space after it, no mark
  const std::string& reply = v.KeptReply();
  const size_t at = reply.find("<pop3>");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(file, reply.substr(at, reply.find("</protocol>") - at));
  EXPECT_EQ(file.rfind("<pop3>", 0), 0u);

  // into an empty server: the same accounts
  const auto before = pop3.Accounts();
  pop3.Clear();
  ui.fileAnswers.push_back(Utf8ToWide(Path("pop3.txt")));
  v.ClickItem(kCtlPop3Import);
  EXPECT_EQ(Requests("11210").size(), 2u);
  EXPECT_EQ(pop3.Accounts(), before);
  EXPECT_EQ(v.ShownRows().size(), 2u);

  // a crafted file sends none of the envelope's elements nor nested markup
  std::ofstream(Path("crafted.txt"))
      << "<pop3><item><username>eve</username><host>e.test</host><command>11211</command>"
         "<session>S-9</session><deliveryaddr><pop3id>1</pop3id></deliveryaddr></item></pop3>";
  server.ClearRequests();
  ui.fileAnswers.push_back(Utf8ToWide(Path("crafted.txt")));
  v.ClickItem(kCtlPop3Import);
  ASSERT_EQ(Requests("11210").size(), 1u);
  EXPECT_EQ(LastBody("11210"), "<username>eve</username>\r\n<host>e.test</host>\r\n");
  EXPECT_TRUE(Requests("11211").empty());
  EXPECT_EQ(Requests("11215").size(), 1u);
  // a file without "pop3" sends nothing and refreshes
  std::ofstream(Path("other.txt")) << "<other/>";
  ui.fileAnswers.push_back(Utf8ToWide(Path("other.txt")));
  v.ClickItem(kCtlPop3Import);
  EXPECT_EQ(Requests("11210").size(), 1u);
  EXPECT_EQ(Requests("11215").size(), 2u);
}

}  // namespace
