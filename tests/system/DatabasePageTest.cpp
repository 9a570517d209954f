// Database: loading "<dboption>", its block, the flags, and the ten actions against the
// stand-in server.
#include <fstream>
#include <regex>
#include <set>

#include "admin/connection/Connection.h"
#include "admin/shell/ShellDialogs.h"
#include "shared/codec/SharedSettings.h"
#include "shared/util/Base64.h"
#include "tests/codec/OpenSslTool.h"
#include "tests/system/OptionPagesFixture.h"

namespace {

class DatabasePage : public OptionPages {
 protected:
  CSystemParaPage11Dlg& Db(const std::string& children) {
    return Loaded(system_replies::Current() + "<dboption>" + children + "</dboption>")
        .DatabasePage();
  }
  // the first "<dboption>" of the document is the one read; put ours first
  CSystemParaPage11Dlg& DbOnly(const std::string& body) { return Loaded(body).DatabasePage(); }
  static std::string Golden(const std::string& name) {
    std::ifstream in(std::string(VELMORA_SYSTEM_GOLDEN) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

std::string AesKeyOf(const std::string& keyText) {
  std::string hex =
      openssl_tool::Digest("md5", keyText.empty() ? kDefaultCodecPassPhrase : keyText);
  std::string k;
  for (char c : hex) k += kDefaultCodecAlphabetMd5[std::string("0123456789abcdef").find(c)];
  return k.substr(0, 16);
}
// A password element's text deciphered with the openssl command: the "{BASE64}" text.
std::string Deciphered(const std::string& wire, const std::string& user) {
  EXPECT_EQ(wire.substr(0, 5), "{aes}");
  return openssl_tool::DecryptBase64(wire.substr(5), AesKeyOf(user));
}

TEST_F(DatabasePage, LoadingTheBackEndAndTheBuiltinBlock) {
  struct Case {
    std::string dbtype;
    int radio;
  };
  for (const auto& c : std::vector<Case>{{"sqlite", kCtlDbSqlite},
                                         {"mysqlin", kCtlDbBuiltin},
                                         {"mysql", kCtlDbMysql},
                                         {"pgsql", kCtlDbPgsql},
                                         {"odbc", kCtlDbOdbc},
                                         {"MySQL", kCtlDbSqlite},
                                         {"", kCtlDbSqlite}}) {
    SCOPED_TRACE(c.dbtype);
    auto& p = DbOnly("<dboption><dbtype>" + c.dbtype + "</dbtype><mysqlin><a>1</a></mysqlin></dboption>");
    for (int id : {kCtlDbSqlite, kCtlDbBuiltin, kCtlDbMysql, kCtlDbPgsql, kCtlDbOdbc})
      EXPECT_EQ(p.IsDlgButtonChecked(id), id == c.radio) << id;
  }
  // an empty "<mysqlin>": a new default block with a fresh password
  std::set<std::string> passwords;
  const std::regex form("[0-9a-fA-Z]{12}");
  for (int i = 0; i < 20; ++i) {
    auto& p = DbOnly("<dboption><mysqlin></mysqlin></dboption>");
    const std::string b = p.Model().builtin;
    EXPECT_EQ(b.substr(0, b.find("<password>")),
              "<host>127.0.0.1</host>\r\n<port>6306</port>\r\n<username>velmora</username>\r\n");
    EXPECT_EQ(b.substr(b.find("</password>")),
              "</password>\r\n<database>velmora</database>\r\n<tblprefix></tblprefix>\r\n");
    const std::string plain = Deciphered(Element(b, "password"), "velmora");
    ASSERT_EQ(plain.substr(0, 8), "{BASE64}");
    std::string pwd;
    pwd = Base64DecodeToString(plain.substr(8));
    EXPECT_TRUE(std::regex_match(pwd, form)) << pwd;
    int capitals = 0;
    for (char ch : pwd) capitals += ch >= 'A' && ch <= 'Z';
    EXPECT_GE(capitals, 1);
    EXPECT_LE(capitals, 4);
    passwords.insert(pwd);
  }
  EXPECT_EQ(passwords.size(), 20u);
  // a missing "<mysqlin>" keeps the block held; the older "<sqlite>" form moves only the
  // two switches
  auto& p = DbOnly("<dboption><mysqlin><host>h</host></mysqlin><dbtype>odbc</dbtype><msgcache>0</msgcache>"
                   "<sqlite><wal>1</wal></sqlite></dboption>");
  DbOnly("<dboption><dbtype>odbc</dbtype></dboption>");
  EXPECT_EQ(p.Model().builtin, "<host>h</host>");
  DbOnly("<sqlite><wal>0</wal><msgcache>7</msgcache></sqlite>");
  EXPECT_EQ(p.Model().builtin, "<host>h</host>");
  EXPECT_FALSE(p.IsDlgButtonChecked(kCtlDbWal));
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlDbMsgCache));
  EXPECT_TRUE(p.IsDlgButtonChecked(kCtlDbOdbc));
}

TEST_F(DatabasePage, BlockByteForByteAndPasswords) {
  // the built-in block keeps its own spacing, byte for byte
  const std::string builtin = "<host>10.1.1.1</host>  \r\n<port>6306</port><username>u</username>\r\n";
  const std::string reply =
      "<dboption><dbtype>mysql</dbtype><msgcache>1</msgcache><sqlite><wal>0</wal></sqlite>"
      "<mysqlin>" + builtin + "</mysqlin>"
      "<mysql><host>a&amp;b</host><port>3307</port><username>m\xc3\xa4il</username>"
      "<password>plain</password><database>d</database><tblprefix></tblprefix><x>1</x></mysql>"
      "<pgsql><username>pg</username><password></password></pgsql>"
      "<odbc><connection>DSN=x;&lt;y&gt;</connection><tblprefix>p_</tblprefix></odbc></dboption>";
  auto& p = DbOnly(reply);
  EXPECT_EQ(p.GetDlgItemText(kCtlDbMyPassword), L"plain") << "no mark: shown as it is";
  EXPECT_EQ(p.GetDlgItemText(kCtlDbMyHost), L"a&b");
  const std::string block = Block(p);
  const std::string golden = Golden("dboption.txt");
  // the passwords are enciphered with a fixed vector, so the block is stable
  if (std::getenv("VELMORA_WRITE_GOLDEN"))
    std::ofstream(std::string(VELMORA_SYSTEM_GOLDEN) + "/dboption.txt", std::ios::binary) << block;
  EXPECT_EQ(block, golden);
  EXPECT_NE(block.find("<mysqlin>\r\n" + builtin + "</mysqlin>\r\n"), std::string::npos);
  EXPECT_EQ(Deciphered(Element(block, "password"), "m\xc3\xa4il"), "{BASE64}" + Base64Encode("plain"));
  const std::string pg = block.substr(block.find("<pgsql>"));
  EXPECT_EQ(Element(pg, "password"), "") << "an empty password is an empty element";
  // read back whole by the page itself
  auto& again = DbOnly("<dboption>" + block.substr(block.find("<dboption>") + 10));
  EXPECT_EQ(again.GetDlgItemText(kCtlDbMyPassword), L"plain");
  EXPECT_EQ(again.Model().mysql.user, L"m\u00e4il");
}

TEST_F(DatabasePage, FlagsAsAStateTable) {
  auto& v = Loaded(system_replies::Current());  // pgsql stored
  auto& p = v.DatabasePage();
  auto fresh = [&] {
    Loaded(system_replies::Current());
    EXPECT_FALSE(v.IsItemEnabled(1016));
  };
  // the stored back end: nothing asked, nothing enabled, a pending requirement cleared
  p.m_importRequired = true;
  p.ClickItem(kCtlDbPgsql);
  EXPECT_FALSE(p.m_importRequired);
  EXPECT_FALSE(p.m_changed);
  EXPECT_FALSE(v.IsItemEnabled(1016));
  EXPECT_TRUE(ui.Boxes().empty());
  // another: question 385; Yes requires the import, No does not; both set the flag
  for (int answer : {IDYES, IDNO}) {
    fresh();
    ui.AnswerNext(answer);
    p.ClickItem(kCtlDbMysql);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrDbMigrateAsk)});
    EXPECT_EQ(p.m_importRequired, answer == IDYES);
    EXPECT_TRUE(p.m_changed);
    EXPECT_TRUE(v.IsItemEnabled(1016));
    // the click compares with the stored choice, not the checked radio
    p.ClickItem(kCtlDbPgsql);
    EXPECT_FALSE(p.m_importRequired);
  }
  // edits per control and stored choice
  struct Edit {
    const char* stored;
    int control;
    bool flag;
  };
  const std::vector<Edit> edits = {
      {"sqlite", kCtlDbPgHost, false}, {"pgsql", kCtlDbPgHost, true},
      {"sqlite", kCtlDbWal, true},     {"sqlite", kCtlDbMsgCache, false},
      {"pgsql", kCtlDbMsgCache, true}, {"mysql", kCtlDbMyPrefix, true},
      {"pgsql", kCtlDbMyPrefix, false}, {"odbc", kCtlDbOdbcConnection, true},
      {"mysql", kCtlDbOdbcPrefix, false},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(std::string(e.stored) + " " + std::to_string(e.control));
    std::string doc = system_replies::Current();
    doc.replace(doc.find("<dbtype>pgsql"), 13, std::string("<dbtype>") + e.stored);
    Loaded(doc);
    if (e.control == kCtlDbWal || e.control == kCtlDbMsgCache)
      p.ClickItem(e.control);
    else
      p.TypeItemText(e.control, L"x");
    EXPECT_TRUE(v.IsItemEnabled(1016));
    EXPECT_EQ(p.m_changed, e.flag);
  }
  // typed in PostgreSQL while the local file is stored: Apply, and no database notice
  std::string doc = system_replies::Current();
  doc.replace(doc.find("<dbtype>pgsql"), 13, "<dbtype>sqlite");
  Loaded(doc);
  p.TypeItemText(kCtlDbPgHost, L"other");
  ASSERT_TRUE(v.Apply());
  EXPECT_TRUE(TakeBoxes().empty());
  // the import gate, then the notice after a successful Apply
  ui.AnswerNext(IDYES);
  p.ClickItem(kCtlDbMysql);
  TakeBoxes();
  EXPECT_FALSE(v.Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrImportFirst)});
  // the refused Apply read the radios: MySQL is the stored choice now, and its click asks
  // nothing and lifts the requirement
  p.ClickItem(kCtlDbMysql);
  EXPECT_TRUE(TakeBoxes().empty());
  ASSERT_TRUE(v.Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrRestartDb)});
}

TEST_F(DatabasePage, ChecksOfTheButtonsGroup) {
  // every field given, since a load keeps what the reply lacks
  const std::string full =
      "<dboption><dbtype>odbc</dbtype><mysql><host>h</host><port>1</port><username>u</username>"
      "<password>p</password><database>d</database><tblprefix></tblprefix></mysql>"
      "<pgsql><host>h</host><port>1</port><username></username><password>p</password>"
      "<database>d</database></pgsql><odbc><connection></connection></odbc></dboption>";
  struct Case {
    int button, emptied, focus;
  };
  for (const auto& c : std::vector<Case>{{kCtlDbTestMysql, kCtlDbMyHost, kCtlDbMyHost},
                                         {kCtlDbImportMysql, kCtlDbMyPort, kCtlDbMyPort},
                                         {kCtlDbTestMysql, kCtlDbMyPassword, kCtlDbMyPassword},
                                         {kCtlDbTestMysql, kCtlDbMyDatabase, kCtlDbMyDatabase},
                                         {kCtlDbTestPgsql, 0, kCtlDbPgUser},
                                         {kCtlDbTestOdbc, 0, kCtlDbOdbcConnection},
                                         {kCtlDbImportOdbc, 0, kCtlDbOdbcConnection}}) {
    SCOPED_TRACE(c.button);
    auto& q = DbOnly(full);
    if (c.emptied) q.TypeItemText(c.emptied, L"");
    q.ClickItem(c.button);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrDbFieldEmpty)});
    EXPECT_EQ(q.GetFocusItem(), c.focus);
  }
  EXPECT_TRUE(Requests("14418").empty());
  EXPECT_TRUE(Requests("14419").empty());
  // with ODBC chosen and its string empty, the MySQL group (empty prefix) is still tested
  auto& q = DbOnly(full);
  server.QueueReply("14418", StandInSuccessReply());
  q.ClickItem(kCtlDbTestMysql);
  EXPECT_EQ(Requests("14418").size(), 1u);
  // Apply runs the chosen back end's check: ODBC's empty string
  TakeBoxes();
  std::string doc = system_replies::Current();
  doc.replace(doc.find(system_replies::kDatabase), system_replies::kDatabase.size(), full);
  EXPECT_FALSE(Loaded(doc).Apply());
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrDbFieldEmpty)});
}

TEST_F(DatabasePage, ActionsAgainstTheStandIn) {
  std::vector<int> timeouts;
  RequestObserver old = SetRequestObserver([&](const std::wstring& r, int t) {
    if (r.find(L"<command>1441") != std::wstring::npos) timeouts.push_back(t);
  });
  auto& p = DbOnly(
      "<dboption><dbtype>sqlite</dbtype><mysqlin><host>b</host>\r\n</mysqlin>"
      "<mysql><host>h</host><port>1</port><username>u</username><password>pw</password>"
      "<database>d&amp;</database><tblprefix>t</tblprefix></mysql>"
      "<pgsql><host>g</host><port>2</port><username>v</username><password>qw</password>"
      "<database>e</database><tblprefix></tblprefix></pgsql>"
      "<odbc><connection>DSN=a</connection><tblprefix>o</tblprefix></odbc></dboption>");
  // the body of every group
  std::string myPwd, pgPwd;
  {
    std::string w;
    EncodeSecret(SecretForm::AesOfBase64, "u", L"pw", w);
    myPwd = w;
    EncodeSecret(SecretForm::AesOfBase64, "v", L"qw", w);
    pgPwd = w;
  }
  struct Body {
    int button;
    const char* code;
    std::string body;
  };
  const std::vector<Body> bodies = {
      {kCtlDbImportLocal, "14419", "<dbtype>sqlite</dbtype>\r\n"},
      {kCtlDbTestBuiltin, "14418", "<dbtype>mysqlin</dbtype>\r\n<host>b</host>\r\n"},
      {kCtlDbImportBuiltin, "14419", "<dbtype>mysqlin</dbtype>\r\n<host>b</host>\r\n"},
      {kCtlDbTestMysql, "14418",
       "<dbtype>mysql</dbtype>\r\n<host>h</host>\r\n<port>1</port>\r\n<username>u</username>\r\n"
       "<password>" + myPwd + "</password>\r\n<database>d&amp;</database>\r\n<tblprefix>t</tblprefix>\r\n"},
      {kCtlDbImportPgsql, "14419",
       "<dbtype>pgsql</dbtype>\r\n<host>g</host>\r\n<port>2</port>\r\n<username>v</username>\r\n"
       "<password>" + pgPwd + "</password>\r\n<database>e</database>\r\n<tblprefix></tblprefix>\r\n"},
      {kCtlDbTestOdbc, "14418", "<dbtype>odbc</dbtype>\r\n<host>DSN=a</host>\r\n<tblprefix>o</tblprefix>\r\n"},
  };
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.button);
    server.QueueReply(b.code, StandInSuccessReply());
    ui.AnswerNext(IDYES);
    p.ClickItem(b.button);
    ASSERT_FALSE(Requests(b.code).empty());
    EXPECT_EQ(RequestBody(Requests(b.code).back().raw), b.body);
    TakeBoxes();
  }
  EXPECT_EQ(timeouts, (std::vector<int>{600, 120, 600, 120, 600, 120}));
  SetRequestObserver(old);

  // outcomes of a test and an import
  StandInReply dropped;
  dropped.fault = StandInReply::Fault::CloseBeforeReply;
  const std::wstring noReply = LoadStringRes(61451);
  struct Outcome {
    const char* name;
    StandInReply reply;
    std::wstring test, import;  // "" no message
    bool importCleared;
  };
  const std::vector<Outcome> outcomes = {
      {"success", StandInSuccessReply(), LoadStringRes(kStrDbConnected), LoadStringRes(kStrDbImported), true},
      {"refused with error", "<protocol>\r\n<result>failure</result>\r\n<error>denied &amp; gone</error>\r\n</protocol>\r\n",
       LoadStringRes(kStrDbConnectFailed) + L"\r\ndenied & gone",
       LoadStringRes(kStrDbImportFailed) + L"\r\ndenied & gone", false},
      {"refused", "<protocol>\r\n<result>1203</result>\r\n</protocol>\r\n", LoadStringRes(kStrDbConnectFailed),
       LoadStringRes(kStrDbImportFailed), false},
      {"no result", "<protocol>\r\n</protocol>\r\n", L"", L"", true},
      {"no reply", dropped, noReply, noReply, false},
  };
  for (const auto& o : outcomes) {
    SCOPED_TRACE(o.name);
    server.QueueReply("14418", o.reply);
    p.ClickItem(kCtlDbTestPgsql);
    auto boxes = TakeBoxes();
    EXPECT_EQ(boxes, o.test.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{o.test});
    server.QueueReply("14419", o.reply);
    p.m_importRequired = true;
    ui.AnswerNext(IDYES);
    p.ClickItem(kCtlDbImportPgsql);
    boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    boxes.erase(boxes.begin());  // the question
    EXPECT_EQ(boxes, o.import.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{o.import});
    EXPECT_EQ(p.m_importRequired, !o.importCleared);
  }
  // the question answered No sends nothing and keeps the requirement
  const size_t sent = Requests("14419").size();
  p.m_importRequired = true;
  ui.AnswerNext(IDNO);
  p.ClickItem(kCtlDbImportOdbc);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{LoadStringRes(kStrDbImportAsk)});
  EXPECT_EQ(Requests("14419").size(), sent);
  EXPECT_TRUE(p.m_importRequired);
  EXPECT_FALSE(p.m_changed) << "no action edits the page";

  // Root Password: the text, an empty box on a refusal, 61451 without a reply
  struct Root {
    StandInReply reply;
    std::wstring shown;  // "-" no dialog
  };
  for (const auto& r : std::vector<Root>{
           {StandInSuccessReply("<rootpwd>r00t&amp;</rootpwd>\r\n"), L"r00t&"},
           {"<protocol>\r\n<result>failure</result>\r\n</protocol>\r\n", L""},
           {dropped, L"-"}}) {
    server.QueueReply("14413", r.reply);
    std::wstring shown = L"-";
    if (r.shown != L"-")  // without a reply no dialog opens
      ui.OnModal<CDBRootPwd>([&](CDBRootPwd& d) {
        shown = d.GetDlgItemText(kCtlDbRootPassword);
        d.ClickItem(IDOK);
      });
    p.ClickItem(kCtlDbRootButton);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(TakeBoxes(), r.shown == L"-" ? std::vector<std::wstring>{noReply}
                                           : std::vector<std::wstring>{});
  }
  EXPECT_TRUE(Requests("14413").back().elements.empty());
}

TEST_F(DatabasePage, LocalAnswersGoToTheResultMessage) {
  auto& p = DbOnly("<dboption><dbtype>sqlite</dbtype></dboption>");
  // no connection: 1007, shown as every request shows it, for a test and an import
  server.Stop();
  frame_->m_socket.Close();
  std::wstring message;
  MessageIcon icon;
  ResultMessageFor("1007", message, icon);
  p.ClickItem(kCtlDbTestBuiltin);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{message});
  p.m_importRequired = true;
  ui.AnswerNext(IDYES);
  p.ClickItem(kCtlDbImportLocal);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{LoadStringRes(kStrDbImportAsk), message}));
  EXPECT_TRUE(p.m_importRequired);
}

}  // namespace
