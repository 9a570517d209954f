// The domain methods once on PostgreSQL and once on MariaDB, chosen the way the server
// chooses them: data/system.cfg read by InitControl. Values are read back through a back
// end of the test's own. Negative and wide numbers show a value formatted wrongly.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "maildata/DBSql.h"
#include "maildata/TableRegistry.h"
#include "tests/commaildb/CorvielFixture.h"
#include "tests/support/dbservers/ServerPair.h"

namespace {

using dbservers::TheServers;
// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new dbservers::ServerPairEnvironment);

// Makes a value fit for XML element text, so "a<b&c" becomes "a&lt;b&amp;c". Working one character
// at a time keeps the ampersands it adds from being escaped again. Quotes stay as they are because
// the values stand between tags, not in attributes.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// The ";" list in sorted order (a server returns rows in an order of its own).
std::string Sorted(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  // A trailing ";" adds no empty name, since the loop ends once start reaches the size. Duplicates
  // are kept, so a name listed twice still fails a comparison.
  while (start < list.size()) {
    size_t semi = list.find(';', start);
    if (semi == std::string::npos) semi = list.size();
    names.push_back(list.substr(start, semi - start));
    start = semi + 1;
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ";") + n;
  return out;
}

// One server to run against. The name goes into the table prefix and the test's name and may
// differ from dbtype: MariaDB is "mariadb" here but "mysql" in system.cfg. info is a function so
// that the connection details are fetched in SetUp, not while the static table is being built.
struct Backend {
  const char* name;
  const char* dbtype;  // system.cfg's dbtype and the block that holds the settings
  int type;
  std::function<const dbservers::ServerInfo&()> info;
};

// Runs each test against one server with two ways in: o_ is the interface under test, and Columns
// reads the tables directly. Both get their settings from the same ServerInfo, so they meet in the
// same tables.
class CorvielServersTest : public CorvielTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    CorvielTest::SetUp();
    const dbservers::ServerInfo& i = GetParam().info();
    params_.host = i.host;
    params_.port = i.port;
    params_.username = i.user;
    params_.password = i.password;
    params_.database = i.database;
    // Gives "cvpgsql_" or "cvmariadb_". The same prefix must go into system.cfg, or Columns would
    // look in other tables than o_ writes.
    params_.tblprefix = std::string("cv") + GetParam().name + "_";
    params_.cafile = i.cafile;
    const std::string block = GetParam().dbtype;
    // The element that holds the settings is named after dbtype itself, so both come from the one
    // variable block. The file has to be written before Init, because InitControl reads it to
    // choose the back end.
    testproc::WriteFile(
        Data("system.cfg"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n<dboption>\r\n<dbtype>" +
            block + "</dbtype>\r\n<" + block + "><host>" + i.host + "</host><port>" +
            std::to_string(i.port) + "</port><username>" + Escape(i.user) +
            "</username><password>" + Escape(i.password) + "</password><database>" +
            Escape(i.database) + "</database><tblprefix>" + params_.tblprefix + "</tblprefix></" +
            block + ">\r\n</dboption>\r\n</database>\r\n");
    o_ = Init();
    ASSERT_NE(o_, nullptr);
  }

  // One row of the domain table through the test's own back end.
  std::vector<std::string> Columns(const std::string& columns, const std::string& domain) {
    // CreateDbBackend is given only the type, so the connection settings have to be set beforehand
    // by the call that matches it.
    if (GetParam().type == kDbPgsql)
      SetPgsqlParams(params_);
    else
      SetMysqlParams(params_);
    std::unique_ptr<CDBSql> db(CreateDbBackend(GetParam().type));
    std::vector<std::string> out;
    if (!db || !db->Open("", false)) {
      // ASSERT macros cannot be used in a function that returns a value, so the failure is
      // recorded and an empty list returned, which matches no expected row.
      ADD_FAILURE() << "open: " << (db ? db->LastError() : "");
      return out;
    }
    std::string table;
    db->TableName(table, kTableDomain, true);
    DbRowList rows;
    std::vector<std::string> names;
    size_t start = 0;
    // The last name has no comma after it and is taken before the break, so "type" gives one name
    // and "expiretime,rights" gives two.
    while (start <= columns.size()) {
      size_t comma = columns.find(',', start);
      names.push_back(
          columns.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    std::string quotedDomain;
    db->QuoteName(quotedDomain, "domain");
    // The column name is quoted by the back end because the two servers quote identifiers
    // differently, while the domain is bound as a parameter. Selecting every column lets the
    // values be picked by name below, in the order the caller asked for.
    EXPECT_TRUE(db->QueryParams("SELECT * FROM " + table + " WHERE " + quotedDomain + "=?",
                                {DbValue::Text(domain)}, rows))
        << db->LastError();
    if (rows.empty()) return out;
    // A misspelt or absent column shows up as "<no column>" in the comparison instead of an
    // exception from at().
    for (const std::string& n : names)
      out.push_back(rows[0].count(n) ? rows[0].at(n) : "<no column>");
    return out;
  }

  DbServerParams params_;
  // SetUp asserts that this is not null, and a fatal failure there skips the test body, so the
  // tests use it unchecked.
  IMailDBInterface* o_ = nullptr;
};

TEST_P(CorvielServersTest, DomainMethodsWriteTheirColumns) {
  // The first domain added becomes the primary one: its type reads 1 below, its group members lose
  // their domain part and its deletion is refused with 3.
  ASSERT_EQ(o_->AddDomain(Bstr("Primary.org")), 0);
  ASSERT_EQ(o_->AddDomain(Bstr("example.org")), 0);
  ASSERT_EQ(o_->AddDomain(Bstr("third.net")), 0);
  EXPECT_EQ(o_->AddDomain(Bstr("EXAMPLE.ORG")), 2);
  EXPECT_EQ(Sorted(Take(o_->GetAllDomains())), "example.org;primary.org;third.net");
  EXPECT_EQ(Columns("type", "primary.org"), std::vector<std::string>{"1"});

  using Call = std::function<int16_t(IMailDBInterface*)>;
  struct Case {
    const char* what;
    Call call;
    std::string columns;
    std::vector<std::string> values;
  };
  // The cases run in order on the same row, and the three rights cases build on each other, so
  // they cannot be reordered or run alone without new expected strings.
  const Case cases[] = {
      {"ModifyDomain",
       [](IMailDBInterface* o) {
         // The -1 for allowregister reads back as 255, the value of an unsigned byte. The host
         // name keeps its capitals, which matters for the "corp" check further down.
         return o->ModifyDomain(Bstr("example.org"), Bstr("CORP"), Bstr("mail.example.org"),
                                Bstr("10.0.0.1"), Bstr("admin"), -1, 1);
       },
       "authhost,directlyvisiturl,directlyvisitip,adminmailbox,allowregister,adminconfirm,"
       "sendnotifymail",
       {"CORP", "mail.example.org", "10.0.0.1", "admin", "255", "1", "1"}},
      {"ModifyDomainStorage",
       [](IMailDBInterface* o) {
         // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int
         // before the minus is applied.
         return o->ModifyDomainStorage(Bstr("example.org"), -5, -2147483647 - 1, 2147483647, 1);
       },
       "mailboxstorage,mailboxtotal,netdiskstorage",
       {"-5", "-2147483648", "2147483647"}},
      {"ModifyDomainRight",
       [](IMailDBInterface* o) {
         return o->ModifyDomainRight(Bstr("example.org"), -1, 1, 0, 1, 1, 0, 0, -256);
       },
       "expiretime,rights",
       {"-1", "1010110000000000000"}},
      {"ModifyDomainRight1",
       [](IMailDBInterface* o) {
         // Turns on the 7th, 8th and 10th flags and keeps those set by the case before.
         // ModifyDomainRight2 then adds the 13th in the same way.
         return o->ModifyDomainRight1(Bstr("example.org"), 1, 1, 0, 1, 1, 0);
       },
       "rights",
       {"1010111101000000000"}},
      {"ModifyDomainRight2",
       [](IMailDBInterface* o) { return o->ModifyDomainRight2(Bstr("example.org"), 1, 0); },
       "rights",
       {"1010111101001000000"}},
      {"ModifyDomainSendRecv",
       [](IMailDBInterface* o) {
         // The quote, backslash and comment marks must come back unchanged. MariaDB by default
         // treats a backslash in a string literal as an escape and PostgreSQL does not, so text
         // pasted into the statement could differ between them.
         return o->ModifyDomainSendRecv(Bstr("example.org"), -1, 2,
                                        Bstr("o'neil.org;\\'; DROP TABLE x; --"), Bstr(""));
       },
       "sendcontrol,recvcontrol,senddomainlist,recvdomainlist",
       {"255", "2", "o'neil.org;\\'; DROP TABLE x; --", ""}},
      {"ModifyDomainFlow",
       [](IMailDBInterface* o) {
         return o->ModifyDomainFlow(Bstr("example.org"), -1, -32768, 32767, -2147483647 - 1, -1,
                                    2147483647);
       },
       "maxmsgsize,sendfreq,localtimes,localsize,remotetimes,remotesize",
       {"-1", "-32768", "32767", "-2147483648", "-1", "2147483647"}},
      {"ModifyDomainPwdPolicy",
       [](IMailDBInterface* o) {
         // An expiry of -3 days is stored as 30, whereas the length of -1 is kept as given.
         return o->ModifyDomainPwdPolicy(Bstr("example.org"), 2, -3, -1, 4);
       },
       "chgpassword,pwdexpiredays,pwdlength,pwdlevel",
       {"2", "30", "-1", "4"}},
      {"ModifyDomainLimit",
       [](IMailDBInterface* o) {
         return o->ModifyDomainLimit(Bstr("example.org"), -1, 32767, 0, 1, -2147483647 - 1, -32768);
       },
       "signaturenum,addressnum,mailfilternum,pop3mailnum,pop3maxmailsize,pop3maxmailcount",
       {"-1", "32767", "0", "1", "-2147483648", "-32768"}},
  };
  for (const Case& c : cases) {
    // These are EXPECTs, so one failing case does not hide the rest, and c.what tells which method
    // it was.
    EXPECT_EQ(c.call(o_), 0) << c.what;
    EXPECT_EQ(Columns(c.columns, "example.org"), c.values) << c.what;
  }

  // The statuses that come from the tables.
  EXPECT_EQ(o_->ModifyDomainFlow(Bstr("missing.org"), 1, 1, 1, 1, 1, 1), 2);
  // example.org already holds "CORP", so "corp" for a second domain answers 3: the comparison
  // ignores case.
  EXPECT_EQ(o_->ModifyDomain(Bstr("third.net"), Bstr("corp"), Bstr(""), Bstr(""), Bstr(""), 0, 0),
            3);
  EXPECT_EQ(o_->AddDomainAlias(Bstr("alias.org"), Bstr("example.org")), 0);
  EXPECT_EQ(o_->AddDomainAlias(Bstr("ALIAS.org"), Bstr("third.net")), 2);
  // An alias takes up the name for domains too, so adding it as a domain answers 2.
  EXPECT_EQ(o_->AddDomain(Bstr("alias.org")), 2);
  ASSERT_EQ(o_->AddGroup(Bstr("team"), Bstr("third.net"), Bstr("x"),
                         Bstr("bob@PRIMARY.org;ann@third.net"), 9, Bstr("")),
            0);
  EXPECT_EQ(Take(o_->GetGroupsOfUser(Bstr("Ann"), Bstr("third.net"))), "team@third.net{x}");
  // Only the primary domain is dropped from a member's name. Bob is bare, while ann keeps
  // third.net even though the group belongs to that domain.
  EXPECT_EQ(Take(o_->GetGroupMember(Bstr("team"), Bstr("third.net"))), "bob;ann@third.net");
  EXPECT_EQ(o_->DeleteDomain(Bstr("third.net")), 2);
  EXPECT_EQ(o_->DeleteDomain(Bstr("primary.org")), 3);
  // Unlike third.net, which has the group team, example.org can be deleted although an alias was
  // made for it. Deleting that alias afterwards still answers 0.
  EXPECT_EQ(o_->DeleteDomain(Bstr("example.org")), 0);
  EXPECT_EQ(o_->DeleteDomainAlias(Bstr("alias.org")), 0);
  EXPECT_EQ(Sorted(Take(o_->GetAllDomains())), "primary.org;third.net");
}

// The lambdas spell out a reference return type. Without it they would return a copy, and the
// std::function would hand out a reference to a temporary.
const Backend kBackends[] = {
    {"pgsql", "pgsql", kDbPgsql,
     []() -> const dbservers::ServerInfo& { return TheServers().pg.Info(); }},
    {"mariadb", "mysql", kDbMysql,
     []() -> const dbservers::ServerInfo& { return TheServers().maria.Info(); }},
};
// Names the runs by server, ending in /pgsql and /mariadb instead of /0 and /1. GoogleTest allows
// only letters, digits and underscores in such a name, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Servers, CorvielServersTest, ::testing::ValuesIn(kBackends),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
