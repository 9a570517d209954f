// The certificate manager against the stateful stand-in: the list and its cells, the command
// states, the bodies of every command, the dialogs' rules, and viewing and exporting through
// the layer's seams.
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "tests/codec/OpenSslTool.h"
#include "tests/security/CertPop3Fixture.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ListColumn.h"

namespace {

using Entry = CertStandIn::Entry;
using States = CSSLCertView::States;

TEST(CertText, CommonNameCountryAndDetailRows) {
  RegisterCertPop3Forms();
  const struct {
    const wchar_t* dn;
    const wchar_t* cn;
  } cases[] = {{L"/C=DE/O=Org/CN=mail.example.com/emailAddress=x@y", L"mail.example.com"},
               {L"/C=DE/O=Org", L""},
               {L"/O=Org/CN=host.test", L"host.test"},
               {L"", L""},
               {L"/CN=", L""}};
  for (auto& c : cases) EXPECT_EQ(CertCommonName(c.dn), c.cn) << c.dn;

  const std::vector<std::wstring> countries = CountryList();
  ASSERT_EQ(countries.size(), 246u);
  std::set<std::wstring> codes;
  for (auto& c : countries) codes.insert(CountryCode(c));
  EXPECT_EQ(codes.size(), 246u);
  for (const wchar_t* gone : {L"AX", L"BQ", L"SJ", L"UM"}) EXPECT_EQ(codes.count(gone), 0u);
  std::set<std::wstring> all(countries.begin(), countries.end());
  for (const wchar_t* named : {L"Kosovo(XK)", L"People's Republic of China(CN)",
                               L"Hong Kong, China(HK)", L"Taiwan, China(TW)", L"Afghanistan(AF)"})
    EXPECT_EQ(all.count(named), 1u) << named;
  EXPECT_EQ(CountryCode(L"Afghanistan(AF)"), L"AF");

  using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
  EXPECT_EQ(CertDetailRows(L"//C=DE/O=Org=x/CN=host", L""),
            (Rows{{L"Subject", L""},
                  {L"  C", L"DE"},
                  {L"  O", L"Org=x"},
                  {L"  CN", L"host"},
                  {L"Issuer", L""}}));
  EXPECT_EQ(CertDetailRows(L"", L"/plain"),
            (Rows{{L"Subject", L""}, {L"Issuer", L""}, {L"  plain", L""}}));
}

TEST(CertText, CommandTextsAndBodies) {
  EXPECT_EQ(CertCommandText(15), L"<command>12815</command>\r\n");
  EXPECT_EQ(CertCommandText(13, L"a&b<c"), L"<command>12813</command>\r\n<name>a&amp;b&lt;c</name>");
  EXPECT_EQ(CertCommandText(11, L"<item>x</item>"), L"<command>12811</command>\r\n<item>x</item>");
  EXPECT_EQ(CertCommandText(14, L"ignored"), L"<command>12814</command>\r\n");
  EXPECT_EQ(RemoveCertBody({L"a&b", L"c"}), L"<item>a&amp;b</item><item>c</item>");
  EXPECT_EQ(ExportCertBody(2, L"n<1>"), L"<exporttype>2</exporttype><name>n&lt;1&gt;</name>");
  SslOptions o;
  o.renegotiation = 5;
  o.cipher = L"A&B";
  EXPECT_EQ(SslOptionsBody(o),
            L"<ssloption>\r\n<ssl3>0</ssl3>\r\n<tls1>1</tls1>\r\n<tls11>1</tls11>\r\n"
            L"<tls12>1</tls12>\r\n<tls13>1</tls13>\r\n<renegotiation>1</renegotiation>\r\n"
            L"<cipher>A&amp;B</cipher>\r\n</ssloption>\r\n");
}

// The server names its certificates: the proposed file is one file of the folder chosen.
TEST(CertText, ExportNamesStayInTheChosenFolder) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"mail.test", L"mail.test.crt"},
      {L"../../x/evil", L"_.._x_evil.crt"},
      {L"..", L""},
      {L"/etc/passwd", L"_etc_passwd.crt"},
      {L"a\\..\\b", L"a_.._b.crt"},
      {L".hidden", L"hidden.crt"},
      {L"line\nbreak\x7f", L"line_break_.crt"},
      {L"", L""},
  };
  for (auto [name, proposed] : cases) EXPECT_EQ(CertExportFileName(name, L"crt"), proposed) << name;
  EXPECT_EQ(CertExportFileName(L"../k", L"key"), L"_k.key");
}

class CertTest : public CertPop3Fixture {
 protected:
  CSSLCertView& Shown(CChildFrame& f) {
    f.SwitchView(kNodeCertificates);
    return View<CSSLCertView>(f, kNodeCertificates);
  }
  static int RowOf(CSSLCertView& v, const std::wstring& name) {
    for (int r = 0; r < v.List().GetItemCount(); ++r)
      if (v.List().GetItemText(r, 0) == name) return r;
    return -1;
  }
  static void Click(CSSLCertView& v, std::vector<int> rows) {
    v.List().ClearSelection();
    for (int r : rows) v.List().SelectRow(r);
    v.OnListClick();
  }
  static void Select(CSSLCertView& v, const std::wstring& name) {
    Click(v, {RowOf(v, name)});
  }
  static Entry Make(const char* name, int type, int flag = 0, const char* subject = "",
                    const char* issuer = "") {
    Entry e;
    e.name = name;
    e.type = type;
    e.flag = flag;
    e.subject = subject;
    e.issuer = issuer;
    e.expire = "2030-01-01 00:00:00";
    return e;
  }
  // A key and a self-signed certificate made by the openssl command.
  void MakePem(std::string& cert, std::string& key) {
    const std::string k = Path("gen.key"), c = Path("gen.crt");
    openssl_tool::Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " +
                      k + " -out " + c + " -subj /CN=mail.test -days 2 2>/dev/null");
    cert = ReadFile(c);
    key = ReadFile(k);
    ASSERT_NE(cert.find("BEGIN CERTIFICATE"), std::string::npos);
    ASSERT_NE(key.find("PRIVATE KEY"), std::string::npos);
  }
};

TEST_F(CertTest, RefreshShowsCellsByNameAndLeavesThreeCommands) {
  certs.Add(Make("zeta.req", 0, 0, "/C=DE/CN=zeta.test", "/CN=ignored"));
  certs.Add(Make("Alpha", 1, 1, "/O=Org/CN=alpha.test", "/CN=Root CA/O=x"));
  certs.Add(Make("mail", 3, 1, "/CN=", "/O=NoCn"));
  certs.Add(Make("beta", 1, 0, "/O=none", "/CN=ca.host"));
  certs.Add(Make("erq", 2));
  certs.Add(Make("odd", 9));
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  EXPECT_EQ(Column(v.List(), 0),
            (std::vector<std::wstring>{L"Alpha", L"beta", L"erq", L"mail", L"odd", L"zeta.req"}));
  EXPECT_EQ(Column(v.List(), 1), (std::vector<std::wstring>{L"Server CA", L"Server CA", L"Email REQ",
                                                     L"Email CA", L"Server REQ", L"Server REQ"}));
  // requests show neither issuer nor expiry
  EXPECT_EQ(Column(v.List(), 2), (std::vector<std::wstring>{L"Root CA", L"ca.host", L"", L"", L"", L""}));
  EXPECT_EQ(Column(v.List(), 3),
            (std::vector<std::wstring>{L"alpha.test", L"", L"", L"", L"", L"zeta.test"}));
  EXPECT_EQ(Column(v.List(), 4)[0], L"2030-01-01 00:00:00");
  EXPECT_EQ(Column(v.List(), 4)[5], L"");
  // "Default" only for a flagged server certificate
  EXPECT_EQ(Column(v.List(), 5), (std::vector<std::wstring>{L"Default", L"", L"", L"", L"", L""}));
  EXPECT_EQ(v.List().GetItemImage(0), 0);
  EXPECT_EQ(v.List().GetItemImage(5), 1);
  // the records keep the reply's order
  EXPECT_EQ(v.Records()[0].name, L"zeta.req");
  const States three{true, true, false, false, false, true, false, false, false, false};
  EXPECT_EQ(v.CommandStates(), three);
  EXPECT_FALSE(v.IsItemEnabled(kCtlCertSetDefault));
}

TEST_F(CertTest, EmptyNoResultAndFailedLists) {
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  EXPECT_EQ(v.List().GetItemCount(), 0);
  const States three{true, true, false, false, false, true, false, false, false, false};
  EXPECT_EQ(v.CommandStates(), three);
  // no "result": read as a list
  server.QueueReply("12815", "<protocol>\r\n<item><name>n1</name><type>1</type></item>\r\n"
                             "<item><name>n2</name><type>0</type></item>\r\n</protocol>\r\n");
  ASSERT_TRUE(v.Refresh());
  ASSERT_EQ(v.List().GetItemCount(), 2);
  Select(v, L"n1");
  const States chosen = v.CommandStates();
  // a refusal and a missing reply keep list and states
  server.QueueReply("12815", StandInRefusalReply("failure"));
  EXPECT_FALSE(v.Refresh());
  StandInReply none;
  none.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply("12815", none);
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!",
                                                    L"The server has not response."}));
  EXPECT_EQ(v.List().GetItemCount(), 2);
  EXPECT_EQ(v.CommandStates(), chosen);
}

TEST_F(CertTest, StatesFollowClicksNotTheKeyboard) {
  certs.Add(Make("a-req", 0));
  certs.Add(Make("b-srv", 1, 0));
  certs.Add(Make("c-def", 1, 1));
  certs.Add(Make("d-mail", 3, 1));
  certs.Add(Make("e-mreq", 2));
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  const bool E = true, G = false;
  const struct {
    std::vector<int> rows;
    bool setDefault;
    States states;
  } table[] = {
      {{}, false, {E, E, G, G, G, E, G, G, G, G}},
      {{0, 1}, false, {E, E, G, G, G, E, G, G, G, G}},
      {{0}, false, {E, E, E, G, E, E, E, G, E, E}},
      {{4}, false, {E, E, E, G, E, E, E, G, E, E}},
      {{1}, true, {E, E, G, E, E, E, G, E, G, E}},
      {{2}, false, {E, E, G, E, E, E, G, E, G, E}},
      {{3}, false, {E, E, G, E, E, E, G, E, G, E}},
  };
  for (auto& row : table) {
    Click(v, row.rows);
    EXPECT_EQ(v.CommandStates(), row.states) << row.rows.size();
    EXPECT_EQ(v.IsItemEnabled(kCtlCertSetDefault), row.setDefault);
  }
  // the keyboard moves the selection without recomputing
  Click(v, {0});
  const States request = v.CommandStates();
  v.List().PressKey(0x28);  // Down
  EXPECT_EQ(v.List().GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(v.CommandStates(), request);
  // the pop-ups gray what the states disable and run only what they enable
  ui.menuAnswers.push_back(kCmdExportCertificate);
  v.ClickItem(kCtlCertExport);
  ASSERT_EQ(ui.menus.size(), 1u);
  ASSERT_EQ(ui.menus[0].size(), 3u);
  EXPECT_TRUE(ui.menus[0][0].flags & kMenuGrayed);
  EXPECT_FALSE(ui.menus[0][1].flags & kMenuGrayed);
  EXPECT_TRUE(Requests("12820").empty());
}

TEST_F(CertTest, KeysSelectClearAndOpenDetails) {
  certs.Add(Make("a-req", 0, 0, "/CN=a"));
  certs.Add(Make("b-req", 2));
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  v.List().PressKey(0x41, true);  // Ctrl+A
  EXPECT_EQ(v.List().GetSelectedRows(), (std::vector<int>{0, 1}));
  v.PreTranslateMessage({kCharMessage, kVkTab, nullptr});
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  EXPECT_TRUE(v.PreTranslateMessage({WM_KEYDOWN, kVkEscape, nullptr}));
  v.List().SelectRow(0);
  std::wstring title;
  ui.OnModal<CSSLCertDetailDlg>([&](CSSLCertDetailDlg& d) { title = d.GetWindowText(); });
  v.List().PressKey(kVkReturn);
  EXPECT_EQ(title, L"a-req  Request");
}

TEST_F(CertTest, NamesDifferingInCaseUseTheFirstInReplyOrder) {
  certs.Add(Make("Dup", 0));
  certs.Add(Make("dup", 1));
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Click(v, {1});  // whichever row: the lookup finds "Dup", a request
  EXPECT_TRUE(v.CommandStates()[CSSLCertView::kViewRequest]);
  EXPECT_FALSE(v.CommandStates()[CSSLCertView::kViewCertificate]);
}

TEST_F(CertTest, NewCertificateAndRequestBodies) {
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  std::wstring title;
  ui.OnModal<CSSLCertNewDlg>([&](CSSLCertNewDlg& d) {
    title = d.GetWindowText();
    d.ClickItem(kCtlCertKindEmail);
    CDateTimeCtrl(d, kCtlCertExpiry).SetTime({2031, 5, 6, 7, 8, 9});  // summer time there
    d.TypeItemText(kCtlCertName, L"ann&co@example.com");
    d.SelectComboItem(kCtlCertCountry, d.ComboFindString(kCtlCertCountry, L"Germany"));
    d.TypeItemText(kCtlCertOrg, L"A<B");
    d.SelectComboItem(kCtlCertKeySize, 0);
    d.ClickItem(IDOK);
  });
  v.DispatchCommand(kCmdNewCertificate);
  unsetenv("TZ");
  tzset();
  EXPECT_EQ(title, L"New Certificate");
  // the picker keeps local time; the body carries UTC seconds (05:08:09 UTC)
  const std::string expire = "1935810489";
  EXPECT_EQ(LastBody("12810"),
            "<type>1</type><catype>1</catype><encrypt>0</encrypt><expire>" + expire +
                "</expire><country>DE</country><state></state><city></city><org>A&lt;B</org>"
                "<unit></unit><cn>ann&amp;co@example.com</cn><email>ann&amp;co@example.com</email>");
  EXPECT_EQ(v.List().GetItemCount(), 1);  // refreshed

  ui.OnModal<CSSLCertNewDlg>([&](CSSLCertNewDlg& d) {
    title = d.GetWindowText();
    d.TypeItemText(kCtlCertName, L"host.test");
    d.TypeItemText(kCtlCertAltName, L"alt.test");
    d.ClickItem(IDOK);
  });
  v.DispatchCommand(kCmdNewRequest);
  EXPECT_EQ(title, L"New Certificate Request");
  auto e = Last("12810");
  EXPECT_EQ(e[0], (std::pair<std::string, std::string>{"type", "0"}));
  EXPECT_EQ(e[2], (std::pair<std::string, std::string>{"encrypt", "1"}));
  EXPECT_EQ(e[4].second, "");  // no country chosen
  EXPECT_EQ(e[9].second, "host.test");
  EXPECT_EQ(e[10].second, "alt.test");
}

TEST_F(CertTest, NewDialogExpiriesAndEmptyName) {
  CSSLCertNewDlg d;
  ASSERT_TRUE(d.Create());
  const std::int64_t now = std::time(nullptr);
  auto near = [&](std::int64_t days) {
    const std::int64_t want = now + days * 86400;
    return d.ShownExpiry() >= want - 2 && d.ShownExpiry() <= want + 5;
  };
  EXPECT_EQ(d.GetWindowText(), L"New Certificate Request");
  EXPECT_EQ(d.GetDlgItemText(kCtlCertNameLabel), L"Hostname");
  EXPECT_TRUE(near(3650));
  d.ClickItem(kCtlCertKindEmail);
  EXPECT_TRUE(near(365));
  EXPECT_EQ(d.GetDlgItemText(kCtlCertNameLabel), L"E-Mail");
  EXPECT_FALSE(d.IsItemEnabled(kCtlCertAltName));
  d.ClickItem(IDOK);
  d.ClickItem(kCtlCertKindServer);
  EXPECT_TRUE(near(3650));
  EXPECT_TRUE(d.IsItemEnabled(kCtlCertAltName));
  d.ClickItem(IDOK);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"E-Mail can't empty!", L"Hostname can't empty!"}));
  EXPECT_EQ(ui.Boxes().size(), 0u);
  EXPECT_FALSE(d.IsEnded());
  EXPECT_EQ(d.ComboGetCount(kCtlCertCountry), 246);
  EXPECT_EQ(d.ComboGetCurSel(kCtlCertCountry), -1);
}

TEST_F(CertTest, ViewRemoveDefaultAndEscapedNames) {
  certs.Add(Make("a&b<c", 1));
  certs.Add(Make("req1", 0));
  certs.Add(Make("req2", 2));
  Entry r = Make("req0", 0);
  r.request = "-----BEGIN CERTIFICATE REQUEST-----\nQUJD\n-----END CERTIFICATE REQUEST-----\n";
  certs.Add(r);
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Select(v, L"req0");
  v.DispatchCommand(kCmdViewRequest);
  EXPECT_EQ(LastBody("12813"), "<name>req0</name>");
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].caption, L"req0  Request");
  EXPECT_EQ(ui.Boxes()[0].text, Utf8ToWide(r.request));
  ui.ClearBoxes();

  Select(v, L"a&b<c");
  v.ClickItem(kCtlCertSetDefault);
  EXPECT_EQ(LastBody("12818"), "<name>a&amp;b&lt;c</name>");
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{
                             L"SSL certificate has been setup successfully!\nThe server must be "
                             L"restarted."}));
  EXPECT_EQ(v.List().GetItemText(RowOf(v, L"a&b<c"), 5), L"Default");

  // three rows in one request, in the list's order
  Click(v, {3, 0, 2});
  ui.AnswerNext(IDOK);
  v.ClickItem(kCtlCertRemove);
  EXPECT_EQ(LastBody("12811"), "<item>a&amp;b&lt;c</item><item>req1</item><item>req2</item>");
  EXPECT_EQ(certs.Names(), (std::vector<std::string>{"req0"}));
  EXPECT_EQ(v.List().GetItemCount(), 1);
  // a remove reply without "result" changes nothing shown
  certs.Add(Make("late", 1));
  server.QueueReply("12811", "<protocol>\r\n</protocol>\r\n");
  Click(v, {0});
  ui.AnswerNext(IDOK);
  v.ClickItem(kCtlCertRemove);
  EXPECT_EQ(v.List().GetItemCount(), 1);
  // Cancel sends nothing
  const size_t sent = Requests("12811").size();
  ui.AnswerNext(IDCANCEL);
  v.ClickItem(kCtlCertRemove);
  EXPECT_EQ(Requests("12811").size(), sent);
}

TEST_F(CertTest, ImportsSendFilesAndAskBeforeReplacing) {
  certs.Add(Make("Mail.Test", 1));
  certs.Add(Make("req", 0));
  const std::string cert = "-----BEGIN CERTIFICATE-----\nA&B<C>\n-----END CERTIFICATE-----\n";
  const std::string key = "-----BEGIN PRIVATE KEY-----\nS3CR3T\n-----END PRIVATE KEY-----\n";
  std::ofstream(Path("c.pem"), std::ios::binary) << cert;
  std::ofstream(Path("k.pem"), std::ios::binary) << key;
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  auto import = [&](const std::string& certPath, const std::string& keyPath) {
    ui.OnModal<CSSLCertImportDlg>([&](CSSLCertImportDlg& d) {
      d.ClickItem(kCtlCertKindEmail);
      d.TypeItemText(kCtlCertName, L"mail.test");
      ui.fileAnswers.push_back(Utf8ToWide(certPath));
      d.ClickItem(kCtlCertFileBrowse);
      ui.fileAnswers.push_back(Utf8ToWide(keyPath));
      d.ClickItem(kCtlCertKeyBrowse);
      d.ClickItem(IDOK);
    });
    v.DispatchCommand(kCmdImportNew);
  };
  // an unreadable file sends nothing
  import(Path("c.pem"), Path("missing.pem"));
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Can not Open File"}));
  EXPECT_TRUE(Requests("12819").empty());
  // the same name in another case asks first; Cancel sends nothing
  ui.AnswerNext(IDCANCEL);
  import(Path("c.pem"), Path("k.pem"));
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{
                             L"The name of certificate or request already exists! Do you want "
                             L"to update?"}));
  EXPECT_TRUE(Requests("12819").empty());
  ui.AnswerNext(IDOK);
  import(Path("c.pem"), Path("k.pem"));
  EXPECT_EQ(LastBody("12819"),
            "<importtype>1</importtype><catype>1</catype><cert>-----BEGIN CERTIFICATE-----\n"
            "A&amp;B&lt;C&gt;\n-----END CERTIFICATE-----\n</cert><key>" + key +
                "</key><name>mail.test</name>");

  Select(v, L"req");
  ui.fileAnswers.push_back(Utf8ToWide(Path("c.pem")));
  v.DispatchCommand(kCmdImportSigned);
  EXPECT_EQ(LastBody("12819"),
            "<importtype>0</importtype><name>req</name><cert>-----BEGIN CERTIFICATE-----\n"
            "A&amp;B&lt;C&gt;\n-----END CERTIFICATE-----\n</cert>");
  EXPECT_EQ(certs.Find("req")->type, 1);
  EXPECT_EQ(v.List().GetItemText(RowOf(v, L"req"), 1), L"Server CA");
}

TEST(CertText, ImportChecksInOrder) {
  const struct {
    int kind;
    const wchar_t *name, *cert, *key;
    int message;
  } cases[] = {{0, L"", L"", L"", 62918},     {1, L"", L"/c", L"/k", 62919},
               {0, L"x", L"/c", L"", 62925},  {1, L"x", L"", L"/k", 62925},
               {0, L"x", L"/c", L"/k", 0}};
  for (auto& c : cases) {
    CSSLCertImportDlg d;
    d.m_kind = c.kind;
    d.m_name = c.name;
    d.m_certPath = c.cert;
    d.m_keyPath = c.key;
    EXPECT_EQ(FirstCertImportRefusal(d), c.message) << c.kind << " " << d.m_certPath;
  }
}

TEST_F(CertTest, ImportDialogMessagesInOrder) {
  CSSLCertImportDlg d;
  ASSERT_TRUE(d.Create());
  EXPECT_EQ(d.GetDlgItemText(kCtlCertNameLabel), L"Hostname");
  d.ClickItem(IDOK);
  d.ClickItem(kCtlCertKindEmail);
  d.ClickItem(IDOK);
  d.TypeItemText(kCtlCertName, L"x");
  d.TypeItemText(kCtlCertFile, L"/c");
  d.ClickItem(IDOK);
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Hostname can't empty!", L"E-Mail can't empty!",
                                       L"The certificate file and private key file can't empty!"}));
  EXPECT_FALSE(d.IsEnded());
  d.TypeItemText(kCtlCertKeyFile, L"/k");
  d.ClickItem(IDOK);
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(d.m_kind, 1);
}

TEST_F(CertTest, DetailsOfARequest) {
  certs.Add(Make("req", 0, 0, "/C=DE/O=Org/CN=host.test", ""));
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Select(v, L"req");
  std::wstring title;
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  ui.OnModal<CSSLCertDetailDlg>([&](CSSLCertDetailDlg& d) {
    title = d.GetWindowText();
    for (int r = 0; r < d.List().GetItemCount(); ++r)
      rows.emplace_back(d.List().GetItemText(r, 0), d.List().GetItemText(r, 1));
  });
  v.List().DoubleClickRow(0);
  EXPECT_EQ(title, L"req  Request");
  EXPECT_EQ(rows, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Subject", L""},
                                                                      {L"  C", L"DE"},
                                                                      {L"  O", L"Org"},
                                                                      {L"  CN", L"host.test"},
                                                                      {L"Issuer", L""}}));
}

TEST_F(CertTest, ViewingCopyIsPrivateAndGoesWithTheView) {
  Entry e = Make("srv", 1);
  e.cert = "-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----\n";
  certs.Add(e);
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Select(v, L"srv");
  v.OnViewDetails();  // a certificate's details are the certificate
  ASSERT_EQ(ui.opened.size(), 1u);
  const std::string copy = WideToUtf8(ui.opened[0]);
  EXPECT_EQ(copy, WideToUtf8(v.ViewingCopy()));
  EXPECT_EQ(copy.substr(copy.size() - 4), ".crt");
  EXPECT_EQ(ReadFile(copy), e.cert);
  EXPECT_EQ(Mode(copy), 0600u);
  const std::string folder = std::filesystem::path(copy).parent_path().string();
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(ui.Boxes().size(), 0u);
  // nothing opens it: the text instead
  ui.openSucceeds = false;
  v.DispatchCommand(kCmdViewCertificate);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].caption, L"srv  Certificate");
  EXPECT_EQ(ui.Boxes()[0].text, Utf8ToWide(e.cert));
  EXPECT_NE(WideToUtf8(v.ViewingCopy()), copy);  // a new name each time
  for (auto* c : frames_) c->SendClose();
  frames_.clear();
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(CertTest, ExportsReplaceALinkAtTheChosenName) {
  std::string cert, key;
  MakePem(cert, key);
  Entry e = Make("mail.test", 1);
  e.cert = cert;
  e.key = key;
  certs.Add(e);
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Select(v, L"mail.test");
  const struct {
    const char* name;
    int command;
    mode_t mode;
  } kExports[] = {{"out.crt", kCmdExportCertificate, SharedFileMode()},
                  {"out.key", kCmdExportKey, 0600}};
  for (const auto& x : kExports) {
    SCOPED_TRACE(x.name);
    ExpectLinksAtTargetReplaced(dir_, x.name, x.mode, [&](const std::filesystem::path& target) {
      ui.fileAnswers.push_back(target.wstring());
      v.DispatchCommand(x.command);
      EXPECT_TRUE(ui.Boxes().empty());
      ui.ClearBoxes();
    });
  }
}

TEST_F(CertTest, ExportsAreWhatTheServerSentAndTheKeyIsPrivate) {
  std::string cert, key;
  MakePem(cert, key);
  Entry e = Make("mail.test", 1);
  e.cert = cert;
  e.key = key;
  e.request = "-----BEGIN CERTIFICATE REQUEST-----\nUkVR\n-----END CERTIFICATE REQUEST-----\n";
  certs.Add(e);
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  Select(v, L"mail.test");
  ui.fileAnswers.push_back(Utf8ToWide(Path("out")));  // the extension is added
  v.DispatchCommand(kCmdExportCertificate);
  EXPECT_EQ(LastBody("12820"), "<exporttype>1</exporttype><name>mail.test</name>");
  ui.fileAnswers.push_back(Utf8ToWide(Path("out.key")));
  v.DispatchCommand(kCmdExportKey);
  EXPECT_EQ(ReadFile(Path("out.crt")), cert);
  EXPECT_EQ(ReadFile(Path("out.key")), key);
  EXPECT_EQ(Mode(Path("out.key")), 0600u);
  EXPECT_NE(openssl_tool::Run("openssl x509 -noout -subject -in " + Path("out.crt")).find("mail.test"),
            std::string::npos);
  EXPECT_NE(openssl_tool::Run("openssl pkey -noout -text -in " + Path("out.key") + " 2>&1")
                .find("Private-Key"),
            std::string::npos);
  // a write that fails leaves the target as it was: a folder in the way, a missing folder
  std::filesystem::create_directories(Path("taken.csr"));
  std::ofstream(Path("taken.csr/keep")) << "old";
  Entry r = Make("r", 0);
  r.request = "new";
  certs.Add(r);
  ASSERT_TRUE(v.Refresh());
  Select(v, L"r");
  ui.fileAnswers.push_back(Utf8ToWide(Path("taken.csr")));
  v.DispatchCommand(kCmdExportRequest);
  EXPECT_EQ(LastBody("12820"), "<exporttype>0</exporttype><name>r</name>");
  ui.fileAnswers.push_back(Utf8ToWide(Path("none/x.csr")));
  v.DispatchCommand(kCmdExportRequest);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Can not Open File", L"Can not Open File"}));
  EXPECT_EQ(ReadFile(Path("taken.csr/keep")), "old");
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir_)) left.push_back(e.path().filename());
  for (auto& name : left) EXPECT_EQ(name.find(".taken.csr"), std::string::npos) << name;
}

TEST_F(CertTest, SslOptionsDefaultsAndSave) {
  CChildFrame& f = OpenFrame();
  CSSLCertView& v = Shown(f);
  std::vector<bool> checks;
  std::wstring cipher;
  ui.OnModal<CSSLCertSetup>([&](CSSLCertSetup& d) {
    for (int id : {kCtlSslV3, kCtlTlsV10, kCtlTlsV11, kCtlTlsV12, kCtlTlsV13})
      checks.push_back(d.IsDlgButtonChecked(id));
    cipher = d.GetDlgItemText(kCtlSslCipher);
    d.ClickItem(IDOK);
  });
  v.ClickItem(kCtlCertSetup);
  EXPECT_EQ(checks, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(cipher, L"HIGH:MEDIUM:!aNULL:!eNULL:!EXPORT:!DES:!3DES:!MD5:!PSK:!RC4:!IDEA");
  EXPECT_EQ(LastBody("12812"), "");
  EXPECT_EQ(LastBody("12814"),
            "<ssloption>\r\n<ssl3>0</ssl3>\r\n<tls1>1</tls1>\r\n<tls11>1</tls11>\r\n"
            "<tls12>1</tls12>\r\n<tls13>1</tls13>\r\n<renegotiation>0</renegotiation>\r\n"
            "<cipher>HIGH:MEDIUM:!aNULL:!eNULL:!EXPORT:!DES:!3DES:!MD5:!PSK:!RC4:!IDEA</cipher>"
            "\r\n</ssloption>\r\n");
  EXPECT_EQ(TakeBoxes().size(), 1u);

  // what the server holds comes back, renegotiation kept though not shown
  certs.SetSslOptions(CertStandIn::Fields{
      {"ssl3", "1"}, {"tls1", "0"}, {"renegotiation", "7"}, {"cipher", ""}, {"other", "x"}});
  ui.OnModal<CSSLCertSetup>([&](CSSLCertSetup& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(kCtlSslV3));
    EXPECT_FALSE(d.IsDlgButtonChecked(kCtlTlsV10));
    EXPECT_EQ(d.GetDlgItemText(kCtlSslCipher), L"");
    d.ClickItem(kCtlTlsV13);
    d.TypeItemText(kCtlSslCipher, L"A&B");
    d.ClickItem(IDOK);
  });
  v.ClickItem(kCtlCertSetup);
  auto kept = certs.SslOptions();
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept)["ssl3"], "1");
  EXPECT_EQ((*kept)["tls13"], "0");
  EXPECT_EQ((*kept)["renegotiation"], "1");
  EXPECT_EQ((*kept)["cipher"], "A&B");
  TakeBoxes();
  // Cancel sends no save; a refused read opens nothing
  const size_t saves = Requests("12814").size();
  ui.OnModal<CSSLCertSetup>([](CSSLCertSetup&) {});
  v.ClickItem(kCtlCertSetup);
  server.QueueReply("12812", StandInRefusalReply("failure"));
  v.ClickItem(kCtlCertSetup);
  EXPECT_EQ(Requests("12814").size(), saves);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
}

}  // namespace
