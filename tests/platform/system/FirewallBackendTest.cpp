/*
 * Drives FirewallBackend over a FakeCommandRunner, so no firewall program is run: a test scripts
 * the answers, calls the backend and compares the recorded command lines or the returned values.
 * Settings fills in test paths and a seven second time-out and leaves only the backend's name to
 * the caller. Together the tests follow a rule from the choice of the backend through its argument
 * list to the outcome reported.
 */
#include <gtest/gtest.h>

#include "platform/system/FirewallBackend.h"

namespace {

using namespace std::chrono_literals;
using platform::FakeCommandRunner;
using platform::FirewallBackend;
using platform::FirewallKind;
using platform::FirewallSettings;
using Answer = FakeCommandRunner::Answer;

FirewallSettings Settings(const std::string& backend) {
  FirewallSettings s;
  s.backend = backend;
  s.ufwPath = "/t/ufw";
  s.nftPath = "/t/nft";
  s.timeout = 7s;
  return s;
}

TEST(PlatformSystemFirewall, AutoAsksUfwThenNftOnce) {
  struct Case {
    const char* name;
    Answer ufwStatus;
    Answer nftTables;
    FirewallKind kind;
    std::vector<std::string> calls;
  } cases[] = {
      {"ufw active",
       {0, "Status: active\n\nTo Action From\n", "", false, false},
       {},
       FirewallKind::Ufw,
       {"/t/ufw status"}},
      {"ufw inactive, nft works",
       {0, "Status: inactive\n", "", false, false},
       {0, "table inet filter\n", "", false, false},
       FirewallKind::Nftables,
       {"/t/ufw status", "/t/nft list tables"}},
      {"no ufw, nft fails",
       {0, "", "", false, true},
       {1, "", "Operation not permitted", false, false},
       FirewallKind::None,
       {"/t/ufw status", "/t/nft list tables"}},
      {"ufw hangs, nft hangs",
       {0, "", "", true, false},
       {0, "", "", true, false},
       FirewallKind::None,
       {"/t/ufw status", "/t/nft list tables"}},
  };
  for (const Case& c : cases) {
    FakeCommandRunner fake;
    // ufw ends with 0 in the inactive case too, so its exit status alone cannot select it; the
    // status text has to be read.
    fake.On({"/t/ufw", "status"}, c.ufwStatus);
    fake.On({"/t/nft", "list", "tables"}, c.nftTables);
    FirewallBackend backend(fake, Settings("auto"));
    EXPECT_EQ(backend.Kind(), c.kind) << c.name;
    // Asked again on purpose: a backend that did not remember its choice would probe twice and
    // fail the comparison of calls below.
    EXPECT_EQ(backend.Kind(), c.kind) << c.name;
    EXPECT_EQ(fake.CallLines(), c.calls) << c.name;
    for (const auto& call : fake.Calls()) EXPECT_EQ(call.timeout, 7s);
  }
}

TEST(PlatformSystemFirewall, ChosenBackendsAskNothingAndBuildTheirCommands) {
  FakeCommandRunner fake;
  // A backend named in the settings is taken without a probe, which is why the fake, given no
  // answers at all, must still show no calls at the end.
  FirewallBackend ufw(fake, Settings("ufw"));
  EXPECT_EQ(ufw.Kind(), FirewallKind::Ufw);
  EXPECT_EQ(ufw.AddCommand("Velmora SMTP", 25),
            (std::vector<std::string>{"/t/ufw", "allow", "25/tcp", "comment", "Velmora SMTP"}));
  EXPECT_EQ(ufw.ListCommand(), (std::vector<std::string>{"/t/ufw", "status"}));

  FirewallBackend nft(fake, Settings("nftables"));
  // nft joins its arguments and parses them as its own language, so the comment has to carry
  // quotation marks inside the argument. ufw takes the bare text as one argument.
  EXPECT_EQ(nft.AddCommand("Velmora SMTP", 25),
            (std::vector<std::string>{"/t/nft", "add", "rule", "inet", "filter", "input", "tcp",
                                      "dport", "25", "accept", "comment", "\"Velmora SMTP\""}));
  EXPECT_EQ(nft.ListCommand(), (std::vector<std::string>{"/t/nft", "-j", "list", "ruleset"}));

  FirewallBackend none(fake, Settings("none"));
  EXPECT_EQ(none.Kind(), FirewallKind::None);
  std::string listing;
  EXPECT_FALSE(none.ListRules(listing));
  EXPECT_FALSE(none.AddRule("Velmora SMTP", 25));
  EXPECT_TRUE(fake.Calls().empty());
}

TEST(PlatformSystemFirewall, TheNftChainSettingTakesOnlyThreePlainWords) {
  using V = std::vector<std::string>;
  // Any run of spaces or tabs separates the words.
  EXPECT_EQ(FirewallBackend::ChainWords("ip  fw\tin"), (V{"ip", "fw", "in"}));
  // A bad setting is replaced as a whole, never patched up: even "inet filter", which lacks just
  // its last word, gives the full default.
  for (const char* bad : {"", "inet filter", "inet filter input extra", "inet filter in;put",
                          "inet \"filter\" input"})
    EXPECT_EQ(FirewallBackend::ChainWords(bad), (V{"inet", "filter", "input"})) << bad;
}

TEST(PlatformSystemFirewall, AddAndListReportTheCommandsOutcome) {
  FakeCommandRunner fake;
  fake.On({"/t/nft", "-j"}, {0, "{\"nftables\": []}", "", false, false});
  fake.On({"/t/nft", "add"}, {0, "", "", false, false});
  // This longer entry matches port 465 only, so the earlier call for port 25 does not use it up
  // and gets the lasting "add" answer.
  fake.Once({"/t/nft", "add", "rule", "inet", "filter", "input", "tcp", "dport", "465"},
            {1, "", "Error: No such file or directory", false, false});
  FirewallBackend nft(fake, Settings("nftables"));
  std::string listing;
  EXPECT_TRUE(nft.ListRules(listing));
  EXPECT_EQ(listing, "{\"nftables\": []}");
  EXPECT_TRUE(nft.AddRule("Velmora SMTP", 25));
  EXPECT_FALSE(nft.AddRule("Velmora Secure SMTP", 465));
  // Nothing that would end the comment's quotation or leave the port range is run.
  size_t before = fake.Calls().size();
  EXPECT_FALSE(nft.AddRule("Velmora \"x\"", 25));
  // 0 and 65536 lie one step outside the valid ports 1 to 65535, one at each end.
  EXPECT_FALSE(nft.AddRule("Velmora SMTP", 0));
  EXPECT_FALSE(nft.AddRule("Velmora SMTP", 65536));
  EXPECT_EQ(fake.Calls().size(), before);
}

}  // namespace
