/*
 * Checks which commands the firewall step hands to its runner and how it takes their answers. Most
 * tests script the answers by leading arguments, call AddFirewallRules and compare the recorded
 * calls with what the rule table leads them to expect. The step lists the existing rules first,
 * adds the eleven rules only if none of the names it looks for is there, and carries on past a
 * rule that fails. The last test swaps in a real process runner and a shell stub to show that
 * commands don't overlap.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/wizard_steps/StepFixture.h"
#include "wizard/Firewall.h"

namespace {

using namespace std::chrono_literals;
using Answer = platform::FakeCommandRunner::Answer;

const Answer kOk{0, "", "", false, false};

class WizardStepsFirewall : public StepFixture {};

// The order matters: the tests expect the add commands in exactly this order, and build the
// expected arguments from the pairs.
const std::vector<std::pair<std::string, std::string>> kRules = {
    {"Velmora SMTP", "25"},
    {"Velmora Secure SMTP", "465"},
    {"Velmora SMTP MSA", "587"},
    {"Velmora POP3", "110"},
    {"Velmora Secure POP3", "995"},
    {"Velmora IMAP", "143"},
    {"Velmora Secure IMAP", "993"},
    {"Velmora HTTP", "80"},
    {"Velmora Secure HTTP", "443"},
    {"Velmora Webmail", "6080"},
    {"Velmora Secure Webmail", "6443"}};

TEST_F(WizardStepsFirewall, UfwGetsTheElevenRulesInOrder) {
  runner.On({"/t/ufw", "status"},
            {0, "Status: active\n\nTo  Action  From\n22/tcp ALLOW Anywhere\n", "", false, false});
  runner.On({"/t/ufw", "allow"}, kOk);
  std::vector<std::string> failed;
  EXPECT_TRUE(AddFirewallRules(ctx, &failed));
  EXPECT_TRUE(failed.empty());
  // The first status finds the backend and the second lists the rules. With ufw named in the
  // settings the first one falls away.
  std::vector<std::vector<std::string>> expected = {{"/t/ufw", "status"}, {"/t/ufw", "status"}};
  for (const auto& [name, port] : kRules)
    expected.push_back({"/t/ufw", "allow", port + "/tcp", "comment", name});
  ASSERT_EQ(runner.Calls().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(runner.Calls()[i].argv, expected[i]) << i;
  EXPECT_TRUE(result.empty());  // the step writes nothing to the pane
  EXPECT_EQ(shows, 0);
}

TEST_F(WizardStepsFirewall, NftablesGetsTheElevenRulesInTheConfiguredChain) {
  ctx.settings.firewall.backend = "nftables";
  // The setting is one string, and its three words must reach nft as separate arguments, here ip,
  // mail and in_tcp.
  ctx.settings.firewall.nftChain = "ip mail in_tcp";
  runner.On({"/t/nft", "-j", "list", "ruleset"},
            {0, "{\"nftables\": [{\"metainfo\": {}}]}", "", false, false});
  runner.On({"/t/nft", "add"}, kOk);
  EXPECT_TRUE(AddFirewallRules(ctx));
  std::vector<std::vector<std::string>> expected = {{"/t/nft", "-j", "list", "ruleset"}};
  // The name carries its own double quotes because nft's grammar has to see a quoted string, and
  // no shell is there to strip them.
  for (const auto& [name, port] : kRules)
    expected.push_back({"/t/nft", "add", "rule", "ip", "mail", "in_tcp", "tcp", "dport", port,
                        "accept", "comment", "\"" + name + "\""});
  ASSERT_EQ(runner.Calls().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(runner.Calls()[i].argv, expected[i]) << i;
}

TEST_F(WizardStepsFirewall, ARuleSetThatHoldsOneOfTheNamesIsLeftAlone) {
  // Some names count and some don't: the fourth listing holds the HTTP and Webmail names and still
  // gets all eleven rules.
  struct Case {
    const char* listing;
    bool present;
  } cases[] = {
      {"993/tcp ALLOW Anywhere # Velmora Secure IMAP\n", true},
      {"587/tcp ALLOW Anywhere # Velmora SMTP MSA\n", true},  // holds "Velmora SMTP"
      {"{\"comment\": \"Velmora POP3\"}", true},
      {"80/tcp ALLOW Anywhere # Velmora HTTP\n6080/tcp ALLOW # Velmora Webmail\n", false},
      {"25/tcp ALLOW Anywhere # velmora smtp\n", false},  // the names are case-sensitive
  };
  for (const Case& c : cases) {
    runner = platform::FakeCommandRunner{};
    runner.On({"/t/ufw", "status"},
              {0, std::string("Status: active\n") + c.listing, "", false, false});
    runner.On({"/t/ufw", "allow"}, kOk);
    // True also when the rules are already there and nothing is added.
    EXPECT_TRUE(AddFirewallRules(ctx)) << c.listing;
    size_t adds = 0;
    for (const auto& call : runner.Calls()) adds += call.argv[1] == "allow";
    EXPECT_EQ(adds, c.present ? 0u : 11u) << c.listing;
  }
}

TEST_F(WizardStepsFirewall, WithoutABackendNothingIsAdded) {
  ctx.settings.firewall.backend = "none";
  EXPECT_FALSE(AddFirewallRules(ctx));
  EXPECT_TRUE(runner.Calls().empty());

  ctx.settings.firewall.backend = "auto";  // neither program answers
  runner.On({"/t/ufw"}, {0, "", "", false, true});
  runner.On({"/t/nft"}, {1, "", "netlink: Error: Operation not permitted", false, false});
  EXPECT_FALSE(AddFirewallRules(ctx));
  // auto tries ufw first and nft second with one command each, and gives up when both fail.
  EXPECT_EQ(runner.CallLines(), (std::vector<std::string>{"/t/ufw status", "/t/nft list tables"}));
}

TEST_F(WizardStepsFirewall, AFailedOrHungCommandDoesNotStopTheOthers) {
  ctx.settings.firewall.backend = "ufw";
  ctx.settings.firewall.timeout = 4s;
  runner.On({"/t/ufw", "status"}, {0, "Status: active\n", "", false, false});
  runner.On({"/t/ufw", "allow"}, kOk);
  runner.Once({"/t/ufw", "allow", "465/tcp"},
              {1, "", "ERROR: Could not update running firewall", false, false});
  // Exit code 0 with the time-out flag set: the flag alone has to make the rule count as failed.
  runner.Once({"/t/ufw", "allow", "143/tcp"}, {0, "", "", true, false});
  std::vector<std::string> failed;
  // Failed rules are named in the list but don't turn the return value to false.
  EXPECT_TRUE(AddFirewallRules(ctx, &failed));
  EXPECT_EQ(failed, (std::vector<std::string>{"Velmora Secure SMTP", "Velmora IMAP"}));
  EXPECT_EQ(runner.Calls().size(), 12u);
  for (const auto& call : runner.Calls()) EXPECT_EQ(call.timeout, 4s);
}

// With real processes: each command has ended, or was killed at its time-out, before the
// next one starts.
TEST_F(WizardStepsFirewall, CommandsRunOneAfterTheOther) {
  const std::string stub = folder + "/fw-stub", log = folder + "/fw.log";
  {
    std::ofstream s(stub);
    // status answers without logging. Port 465 sleeps past the one-second limit and is killed, and
    // port 995 exits with 1, so both log a start and no end.
    s << "#!/bin/sh\n"
         "[ \"$1\" = status ] && { echo 'Status: active'; exit 0; }\n"
         "echo \"start $2\" >> "
      << log
      << "\n"
         "[ \"$2\" = 465/tcp ] && sleep 30\n"
         "[ \"$2\" = 995/tcp ] && exit 1\n"
         "sleep 0.02\n"
         "echo \"end $2\" >> "
      << log << "\n";
  }
  ::chmod(stub.c_str(), 0755);
  platform::ProcessRunner real;
  ctx.runner = &real;
  ctx.settings.firewall.backend = "ufw";
  ctx.settings.firewall.ufwPath = stub;
  ctx.settings.firewall.timeout = 1s;
  std::vector<std::string> failed;
  EXPECT_TRUE(AddFirewallRules(ctx, &failed));
  EXPECT_EQ(failed, (std::vector<std::string>{"Velmora Secure SMTP", "Velmora Secure POP3"}));

  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::string> expected;
  for (const auto& rule : kRules) {
    expected.push_back("start " + rule.second + "/tcp");
    if (rule.second != "465" && rule.second != "995")
      expected.push_back("end " + rule.second + "/tcp");
  }
  // Eleven starts and nine ends make 20 lines. Two commands running at once could put a start
  // between another's start and end.
  EXPECT_EQ(lines, expected);
}

}  // namespace
