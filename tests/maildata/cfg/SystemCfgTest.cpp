/*
 * Checks how system.cfg is read into database, directory and greeting settings, and how little a
 * save changes in the file. The sample gets its enciphered passwords at run time, then goes
 * through an object from disk; the tables of special cases set their texts directly on an object's
 * document instead. The save tests compare the file and its backup byte for byte with an expected
 * text made by replacing single elements.
 */
#include <gtest/gtest.h>

#include "CfgTestSupport.h"
#include "maildata/SystemCfg.h"
#include "shared/codec/AesCodec.h"
#include "shared/util/Base64.h"

using cfgtest::ProgramFolderTest;
using cfgtest::Replace;

namespace {

// The quotes, the semicolon and the dashes must come back unchanged, as must the two bytes beyond
// ASCII in the next password.
const char kPgPassword[] = "Pg'Secret;-- \"x\"";
const char kRootPassword[] = "root pw \xC3\xA9";

// The sample file with its enciphered values made under this build's codec settings.
std::string SampleSystemCfg() {
  std::string text = cfgtest::Fixture("system.cfg");
  // The username of the block serves as the key text, so it has to match the username in the
  // sample file or the password could not be read back.
  text = Replace(text, "%PGSQL_PASSWORD%", EncodeAesField("velmora", kPgPassword));
  // Two layers: the password is put into Base64 first and then enciphered under the root name.
  // Reading has to undo them in the opposite order.
  text = Replace(text, "%ROOTPWD%",
                 EncodeAesField("cn=manager,dc=example,dc=org",
                                EncodeBase64Value(std::string(kRootPassword))));
  return text;
}

// Runs one query on a text that never touches the disk. The preset type must disappear, because
// the query is expected to fill in its defaults even when it fails.
DbOption OptionOf(const std::string& doc, bool* result = nullptr) {
  CSystemCfg cfg(false);
  cfg.GetDocument()->SetDoc(doc);
  DbOption o;
  o.dbtype = "garbage";
  bool r = cfg.GetDbOption(o);
  if (result) *result = r;
  return o;
}

}  // namespace

using CfgSystem = ProgramFolderTest;

TEST_F(CfgSystem, ReadsEveryBlockOfTheSampleFile) {
  Put("system.cfg", SampleSystemCfg());
  CSystemCfg cfg(false);
  DbOption o;
  ASSERT_TRUE(cfg.GetDbOption(o));
  EXPECT_EQ(o.dbtype, "pgsql");
  // Both numbers default to 1, so the zeros prove that they were read from the file.
  EXPECT_EQ(o.msgcache, 0);
  EXPECT_EQ(o.wal, 0);

  EXPECT_EQ(o.mysqlin.host, "127.0.0.1");
  EXPECT_EQ(o.mysqlin.port, 3307);
  EXPECT_EQ(o.mysqlin.username, "mailin");
  EXPECT_EQ(o.mysqlin.password, "In&Secret");  // "{BASE64}" form
  EXPECT_EQ(o.mysqlin.database, "mailin");
  EXPECT_EQ(o.mysqlin.tblprefix, "in_");

  EXPECT_EQ(o.mysql.host, "mysql.example.org");
  EXPECT_EQ(o.mysql.port, 3306);
  EXPECT_EQ(o.mysql.password, "plain<pw>");  // stored in clear
  EXPECT_EQ(o.mysql.tblprefix, "");

  EXPECT_EQ(o.pgsql.host, "db.example.org");
  EXPECT_EQ(o.pgsql.port, 5432);
  EXPECT_EQ(o.pgsql.username, "velmora");
  EXPECT_EQ(o.pgsql.password, kPgPassword);  // "{aes}" under the block's username
  EXPECT_EQ(o.pgsql.database, "velmoramail");
  EXPECT_EQ(o.pgsql.tblprefix, "vm_");

  EXPECT_EQ(o.odbc.connection, "DSN=mail;Driver={PostgreSQL Unicode}");
  EXPECT_EQ(o.odbc.tblprefix, "od_");

  LdapInfo l;
  ASSERT_TRUE(cfg.GetLdapInfo(l));
  EXPECT_EQ(l.anonymous, 1);
  EXPECT_EQ(l.basedn, "dc=example,dc=org");
  EXPECT_EQ(l.rootdn, "cn=manager,dc=example,dc=org");
  EXPECT_EQ(l.rootpwd, kRootPassword);  // "{aes}" over "{BASE64}"

  EXPECT_EQ(cfg.GetGreeting(), "Welcome to Velmora");
}

TEST_F(CfgSystem, DatabaseOptionCases) {
  // The type is cut to 16 characters, which leaves "sqlite" and ten of the X.
  std::string longType = "sqliteXXXXXXXXXXXXXXXXXXXXXX";
  // Enciphered under a different name than the block's username, so it cannot be deciphered; the
  // stored text is then expected as the password instead of an empty one.
  std::string aesOther = EncodeAesField("someoneelse", "secret");
  struct Case {
    const char* what;
    std::string doc;
    bool result;
    std::string dbtype;
    int32_t msgcache, wal, pgPort;
    std::string pgPassword;
  };
  // The defaults are type sqlite with 1 for msgcache and wal, and a wrong root gives them together
  // with a false result. Numbers are read leniently: "  -4x" gives -4, "+2" gives 2 and "abc"
  // gives 0. The older layout counts only when there is no dboption element, even an empty one.
  const Case cases[] = {
      {"no database root", "<settings><dboption><dbtype>mysql</dbtype></dboption></settings>",
       false, "sqlite", 1, 1, 0, ""},
      {"not a document", "", false, "sqlite", 1, 1, 0, ""},
      {"neither dboption nor sqlite", "<database><other/></database>", true, "sqlite", 1, 1, 0, ""},
      {"older layout", cfgtest::Fixture("system-older.cfg"), true, "sqlite", 7, 0, 0, ""},
      {"older layout ignored beside dboption",
       "<database><sqlite><wal>0</wal><msgcache>5</msgcache></sqlite><dboption/></database>", true,
       "sqlite", 1, 1, 0, ""},
      {"tag names in capitals, long type cut",
       "<database><dboption><DBTYPE>" + longType +
           "</DBTYPE><MsgCache>3</MsgCache>"
           "<PGSQL><PORT>15432</PORT></PGSQL></dboption></database>",
       true, longType.substr(0, 16), 3, 1, 15432, ""},
      {"numbers as the server reads them",
       "<database><dboption><msgcache>  -4x</msgcache><sqlite><wal>+2</wal></sqlite>"
       "<pgsql><port>abc</port></pgsql></dboption></database>",
       true, "sqlite", -4, 2, 0, ""},
      {"a repeated element overwrites",
       "<database><dboption><dbtype>mysql</dbtype><pgsql><port>1</port></pgsql>"
       "<dbtype>odbc</dbtype><pgsql><port>2</port></pgsql></dboption></database>",
       true, "odbc", 1, 1, 2, ""},
      {"aes under another username stays as stored",
       "<database><dboption><pgsql><username>velmora</username><password>" + aesOther +
           "</password></pgsql></dboption></database>",
       true, "sqlite", 1, 1, 0, aesOther},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so a value that was never set fails the
    // check.
    bool result = !c.result;
    DbOption o = OptionOf(c.doc, &result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(o.dbtype, c.dbtype) << c.what;
    EXPECT_EQ(o.msgcache, c.msgcache) << c.what;
    EXPECT_EQ(o.wal, c.wal) << c.what;
    EXPECT_EQ(o.pgsql.port, c.pgPort) << c.what;
    EXPECT_EQ(o.pgsql.password, c.pgPassword) << c.what;
    EXPECT_EQ(o.odbc.connection, "") << c.what;
  }
}

TEST_F(CfgSystem, LdapInfoCases) {
  CSystemCfg cfg(false);
  LdapInfo l;
  // Left in place on purpose: a missing ldapinfo element is a success, but it must still clear old
  // values.
  l.basedn = "left over";
  cfg.GetDocument()->SetDoc("<database><other/></database>");
  EXPECT_TRUE(cfg.GetLdapInfo(l));
  EXPECT_EQ(l.basedn, "");
  EXPECT_EQ(l.anonymous, 0);
  EXPECT_EQ(l.rootpwd, "");

  cfg.GetDocument()->SetDoc("<other><ldapinfo><basedn>x</basedn></ldapinfo></other>");
  // A wrong root is a failure, and the basedn inside it is not picked up.
  EXPECT_FALSE(cfg.GetLdapInfo(l));
  EXPECT_EQ(l.basedn, "");

  cfg.GetDocument()->SetDoc(
      "<database><ldapinfo><ANONYMOUS>300</ANONYMOUS><rootpwd>{BASE64}cHc=</rootpwd>"
      "<basedn>" +
      std::string(80, 'b') + "</basedn></ldapinfo></database>");
  EXPECT_TRUE(cfg.GetLdapInfo(l));
  // The value is kept in one byte, so 300 becomes 300 - 256 = 44.
  EXPECT_EQ(l.anonymous, 300 & 0xFF);
  EXPECT_EQ(l.rootpwd, "pw");
  // The 80 letters are cut to 64.
  EXPECT_EQ(l.basedn, std::string(64, 'b'));
}

TEST_F(CfgSystem, Greeting) {
  struct Case {
    const char* doc;
    const char* greeting;
  };
  // The greeting element wins over servicebanner wherever it stands, even when it is empty; the
  // banner is used only if there is no greeting at all. Both count only inside parameter under
  // advanced.
  const Case cases[] = {
      {"<database><advanced><parameter><servicebanner>B</servicebanner><greeting>G</greeting>"
       "</parameter></advanced></database>",
       "G"},
      {"<database><advanced><parameter><greeting/><servicebanner>B</servicebanner>"
       "</parameter></advanced></database>",
       ""},
      {"<database><advanced><parameter><servicebanner>B</servicebanner></parameter>"
       "</advanced></database>",
       "B"},
      {"<database><advanced><other/></advanced></database>", ""},
      {"<database><parameter><greeting>G</greeting></parameter></database>", ""},
  };
  // One object serves all rows, so a greeting found in one text must not carry over into the next.
  CSystemCfg cfg(false);
  for (const Case& c : cases) {
    cfg.GetDocument()->SetDoc(c.doc);
    EXPECT_EQ(cfg.GetGreeting(), c.greeting) << c.doc;
  }
}

TEST_F(CfgSystem, UnchangedSaveKeepsEveryByte) {
  std::string sample = SampleSystemCfg();
  Put("system.cfg", sample);
  CSystemCfg cfg(false);
  DbOption o;
  // The query walks through the document and deciphers passwords. Saving afterwards shows that
  // this happens on the results only and that the stored text keeps its enciphered form.
  ASSERT_TRUE(cfg.GetDbOption(o));
  ASSERT_TRUE(cfg.Save());
  EXPECT_EQ(Get("system.cfg"), sample);
  EXPECT_EQ(Get("system.cfg.bak"), sample);
}

TEST_F(CfgSystem, SmtpOptionsChangeOnlyTheirTwoElements) {
  std::string sample = SampleSystemCfg();
  Put("system.cfg", sample);
  ASSERT_TRUE(WriteSmtpOptions("postmaster@example.org"));
  // Sendauth is switched on along with the address, though only the address is passed in. Replace
  // fails the test if the sample lacks either element in its old form.
  std::string expected = Replace(sample, "<sendauth>0</sendauth>", "<sendauth>1</sendauth>");
  expected = Replace(expected, "<bouncemailaddress></bouncemailaddress>",
                     "<bouncemailaddress>postmaster@example.org</bouncemailaddress>");
  EXPECT_EQ(Get("system.cfg"), expected);
  EXPECT_EQ(Get("system.cfg.bak"), expected);

  // The next object sees the change without reading the file.
  CSystemCfg again(false);
  EXPECT_FALSE(again.WasReloaded());
  EXPECT_EQ(again.GetDocument()->GetDoc(), expected);
}

TEST_F(CfgSystem, SmtpOptionsCreateNothing) {
  const std::string noSendauth =
      "<database>\r\n<smtpoption>\r\n<option>\r\n<bouncemailaddress>a@b</bouncemailaddress>"
      "\r\n</option>\r\n</smtpoption>\r\n</database>\r\n";
  Put("system.cfg", noSendauth);
  // The missing sendauth element is neither added nor an error, since the address can still be
  // written. The ampersand is escaped on the way in, so the file stays well formed.
  EXPECT_TRUE(WriteSmtpOptions("x&y@example.org"));
  EXPECT_EQ(Get("system.cfg"), Replace(noSendauth, "a@b", "x&amp;y@example.org"));
  EXPECT_EQ(Get("system.cfg.bak"), Get("system.cfg"));

  const std::string noOption = "<database>\r\n<smtpoption/>\r\n</database>\r\n";
  Put("system.cfg", noOption);
  // Without an option element there is nowhere to put the values. The call fails, with or without
  // an address, and leaves the file as it was.
  EXPECT_FALSE(WriteSmtpOptions("p@example.org"));
  EXPECT_FALSE(WriteSmtpOptions(""));
  EXPECT_EQ(Get("system.cfg"), noOption);
}
