// Script hosts writing at once, on SQLite and on the database servers: members added to one
// group, mailboxes added against a domain's limit and the same names added twice. Every add
// that answers 0 is there afterwards, no limit is passed and a name found taken says so.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/BackendPool.h"
#include "tests/commaildb/CorvielFixture.h"
#include "tests/support/dbservers/ServerPair.h"

namespace {

using dbservers::TheServers;
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new dbservers::ServerPairEnvironment);

struct Backend {
  const char* name;
  const char* dbtype;  // system.cfg's dbtype and its block; null: SQLite, no settings
  std::function<const dbservers::ServerInfo&()> info;
};

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

std::vector<std::string> Lines(const std::string& text, char separator = '\n') {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class CorvielWritersTest : public CorvielTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    CorvielTest::SetUp();
    if (const char* block = GetParam().dbtype) {
      const dbservers::ServerInfo& i = GetParam().info();
      // A prefix of its own per test: the servers outlive the tests.
      static int run = 0;
      const std::string prefix =
          std::string("wr") + GetParam().name + std::to_string(::getpid()) + "_" +
          std::to_string(run++) + "_";
      // PostgreSQL names indexes per database, not per table: a database of its own, or the
      // tables of a second prefix would get no unique index to meet in.
      std::string database = i.database;
      if (std::string(block) == "pgsql") {
        database = prefix.substr(0, prefix.size() - 1);
        std::string err;
        ASSERT_TRUE(TheServers().pg.SuperExecute(
            "CREATE DATABASE " + database + " OWNER \"" + i.user + "\"", &err))
            << err;
      }
      testproc::WriteFile(
          Data("system.cfg"),
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n<dboption>\r\n<dbtype>" +
              std::string(block) + "</dbtype>\r\n<" + block + "><host>" + i.host +
              "</host><port>" + std::to_string(i.port) + "</port><username>" + Escape(i.user) +
              "</username><password>" + Escape(i.password) + "</password><database>" +
              Escape(database) + "</database><tblprefix>" + prefix + "</tblprefix></" + block +
              ">\r\n</dboption>\r\n</database>\r\n");
    }
    o_ = Init();
    ASSERT_NE(o_, nullptr);
    ASSERT_EQ(o_->AddDomain(Bstr("primary.org")), 0);
    ASSERT_EQ(o_->AddDomain(Bstr("example.org")), 0);
    // The tables and their indexes are made before the hosts meet in them.
    ASSERT_EQ(o_->AddUser(Bstr("first"), Bstr("primary.org"), Bstr("pw")), 0);
    ASSERT_EQ(o_->AddGroup(Bstr("firstgroup"), Bstr("primary.org"), Bstr(""), Bstr(""), 0, Bstr("")), 0);
  }

  // Runs the scripts at once, each its calls after InitControl; their outputs, line by line.
  std::vector<std::vector<std::string>> RunAtOnce(const std::vector<std::string>& calls) {
    std::vector<testproc::Result> results(calls.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < calls.size(); ++k)
      threads.emplace_back([&, k] { results[k] = Script("InitControl " + prog_ + "\n" + calls[k]); });
    for (auto& t : threads) t.join();
    std::vector<std::vector<std::string>> out;
    for (const testproc::Result& r : results) {
      EXPECT_EQ(r.status, 0) << r.err;
      out.push_back(Lines(r.out));
    }
    return out;
  }

  // The domain row as the library reads it from the configured back end.
  DomainRow Domain(const std::string& name) {
    SetProgramDirectory(prog_);
    SelectDbBackendFromSystemCfg();
    CDomainDB domains;
    DomainRow row;
    EXPECT_TRUE(domains.GetDomain(name, row)) << domains.LastError();
    return row;
  }

  IMailDBInterface* o_ = nullptr;
};

TEST_P(CorvielWritersTest, ThreeHostsAddingMembersToOneGroupLoseNone) {
  ASSERT_EQ(o_->AddGroup(Bstr("team"), Bstr("example.org"), Bstr("t"), Bstr(""), 0, Bstr("")), 0);
  constexpr int kEach = 200;
  std::vector<std::string> calls;
  for (const char* stem : {"a", "b", "c"}) {
    std::string s;
    for (int i = 0; i < kEach; ++i)
      s += "AddGroupMember team example.org " + std::string(stem) + std::to_string(i) +
           "@example.org\n";
    calls.push_back(s);
  }
  // A change of the group's other columns at the same time keeps the members too.
  std::string modify;
  for (int i = 0; i < 50; ++i) modify += "ModifyGroup3 team example.org " + std::to_string(i) + " 1\n";
  calls.push_back(modify);
  const auto out = RunAtOnce(calls);
  for (size_t k = 0; k < out.size(); ++k)
    EXPECT_EQ(out[k], std::vector<std::string>(k < 3 ? kEach : 50, "0")) << "host " << k;
  std::vector<std::string> members = Lines(Take(o_->GetGroupMember(Bstr("team"), Bstr("example.org"))), ';');
  EXPECT_EQ(members.size(), 3u * kEach);
  std::sort(members.begin(), members.end());
  EXPECT_EQ(std::unique(members.begin(), members.end()), members.end());
}

// Two hosts changing different columns of one domain: each keeps its last change.
TEST_P(CorvielWritersTest, DomainChangesOfOtherColumnsAreNotWrittenOver) {
  constexpr int kEach = 150;
  std::string flows, limits;
  for (int i = 1; i <= kEach; ++i) {
    flows += "ModifyDomainFlow example.org " + std::to_string(i) + " 1 1 1 1 1\n";
    limits += "ModifyDomainLimit example.org " + std::to_string(i) + " 1 1 1 1 1\n";
  }
  const auto out = RunAtOnce({flows, limits});
  for (const auto& lines : out) EXPECT_EQ(lines, std::vector<std::string>(kEach, "0"));
  const DomainRow d = Domain("example.org");
  EXPECT_EQ(d.maxmsgsize, kEach);
  EXPECT_EQ(d.signaturenum, kEach);
}

TEST_P(CorvielWritersTest, ConcurrentAddsStopAtTheDomainsMailboxLimit) {
  ASSERT_EQ(o_->ModifyDomainStorage(Bstr("example.org"), 0, 10, 0, 0), 0);
  std::vector<std::string> calls;
  for (const char* stem : {"a", "b", "c"}) {
    std::string s;
    for (int i = 0; i < 10; ++i)
      s += "AddUser " + std::string(stem) + std::to_string(i) + " example.org pw" +
           std::to_string(i) + "\n";
    calls.push_back(s);
  }
  std::map<std::string, int> statuses;
  for (const auto& lines : RunAtOnce(calls))
    for (const std::string& l : lines) ++statuses[l];
  EXPECT_EQ(statuses, (std::map<std::string, int>{{"0", 10}, {"5", 20}}));
  EXPECT_EQ(Lines(Take(o_->GetAllUsers(Bstr("example.org"))), ';').size(), 10u);
  const DomainRow d = Domain("example.org");
  EXPECT_EQ(d.usedmailboxtotal, 10);
  EXPECT_EQ(d.mailboxtotal, 10);
}

TEST_P(CorvielWritersTest, TheLoserOfTwoAddsOfOneNameHearsThatItExists) {
  constexpr int kNames = 100;
  std::string users, groups;
  for (int i = 0; i < kNames; ++i) {
    users += "AddUser same" + std::to_string(i) + " example.org pw\n";
    groups += "AddGroup g" + std::to_string(i) + " example.org d '' 0 ''\n";
  }
  const auto out = RunAtOnce({users, users, groups, groups});
  for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k].size(), size_t(kNames)) << "host " << k;
  for (int i = 0; i < kNames; ++i) {
    std::vector<std::string> u{out[0][i], out[1][i]}, g{out[2][i], out[3][i]};
    std::sort(u.begin(), u.end());
    std::sort(g.begin(), g.end());
    EXPECT_EQ(u, (std::vector<std::string>{"0", "2"})) << "mailbox " << i;
    EXPECT_EQ(g, (std::vector<std::string>{"0", "4"})) << "group " << i;
  }
  EXPECT_EQ(Domain("example.org").usedmailboxtotal, kNames);
}

const Backend kBackends[] = {
    {"sqlite", nullptr, nullptr},
    {"pgsql", "pgsql", []() -> const dbservers::ServerInfo& { return TheServers().pg.Info(); }},
    {"mariadb", "mysql",
     []() -> const dbservers::ServerInfo& { return TheServers().maria.Info(); }},
};
INSTANTIATE_TEST_SUITE_P(Backends, CorvielWritersTest, ::testing::ValuesIn(kBackends),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
