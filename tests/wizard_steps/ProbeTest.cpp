/*
 * Tests the probes against loopback listeners that greet, stay silent or hang up. A mail probe
 * passes only if the greeting contains an expected text, the admin probe only against a TLS
 * server, and the http and ldap probes as soon as the connection stands. The listener runs on its
 * own thread, so checks of what it received poll for a while instead of reading at once.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/standin/StandIn.h"
#include "tests/wizard_steps/Listeners.h"
#include "tests/wizard_steps/StepFixture.h"
#include "wizard/Probes.h"

namespace {

using namespace std::chrono_literals;
using Kind = TestListener::Kind;

// Neither text contains the other, so each can be matched on its own.
const char kSystem[] = "Velmora Mail Server";
const char kGreeting[] = "Velmora ESMTP";

TEST(WizardStepsProbes, TheGreetingMustHoldTheSystemNameOrTheGreetingText) {
  struct Case {
    const char* sent;
    const char* systemName;
    const char* greeting;
    bool ok;
  } cases[] = {
      {"220 mail.example.com Velmora Mail Server ready\r\n", kSystem, kGreeting, true},
      {"220 mail.example.com Velmora ESMTP ready\r\n", kSystem, kGreeting, true},
      {"+OK Velmora ESMTP POP3 ready\r\n", "", kGreeting, true},
      {"220 mail.example.com ESMTP ready\r\n", kSystem, kGreeting, false},
      {"220 mail.example.com velmora mail server\r\n", kSystem, kGreeting, false},  // case counts
      {"220 anything at all\r\n", "", "", false},  // empty texts never count
      {"", kSystem, kGreeting, false},             // nothing said before the close
  };
  for (const char* service : {"smtp", "POP3"}) {
    for (const Case& c : cases) {
      // An empty text means hanging up at once; a greeter with nothing to send would make the
      // probe wait for its time-out.
      TestListener l(*c.sent ? Kind::Greeter : Kind::Closer, c.sent);
      ASSERT_TRUE(l.Start());
      EXPECT_EQ(ProbeService(service, "127.0.0.1", l.Port(), false, c.systemName, c.greeting, 2),
                c.ok)
          << service << ": " << c.sent;
    }
  }
}

TEST(WizardStepsProbes, TheProbeSaysQuitAndLeavesWithoutReadingTheAnswer) {
  TestListener l(Kind::Greeter, "220 Velmora Mail Server\r\n");
  ASSERT_TRUE(l.Start());
  EXPECT_TRUE(ProbeService("smtp", "127.0.0.1", l.Port(), false, kSystem, kGreeting, 2));
  // The probe may be gone before the listener has read the bytes, so allow about a second.
  for (int i = 0; i < 100 && l.Received().empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(l.Received(), "QUIT\r\n");
}

TEST(WizardStepsProbes, OtherServicesOnlyNeedTheConnection) {
  TestListener http(Kind::Closer);
  ASSERT_TRUE(http.Start());
  EXPECT_TRUE(ProbeService("http", "127.0.0.1", http.Port(), false, "", "", 2));
  EXPECT_TRUE(ProbeService("ldap", "127.0.0.1", http.Port(), false, "", "", 2));
  // Accepting happens on the listener's thread, so the count can lag behind the two probes.
  for (int i = 0; i < 200 && http.Accepted() < 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(http.Accepted(), 2);
  const uint16_t nothing = UnusedLoopbackPort();
  EXPECT_FALSE(ProbeService("http", "127.0.0.1", nothing, false, "", "", 2));
  // All three lie outside 1 to 65535. Cut to 16 bits, 70000 would become 4464, another port.
  for (int port : {0, -1, 70000})
    EXPECT_FALSE(ProbeService("http", "127.0.0.1", port, false, "", "", 2));
  EXPECT_FALSE(ProbeService("http", "", 80, false, "", "", 2));
  // The invalid top-level domain is reserved for names that don't resolve.
  EXPECT_FALSE(ProbeService("http", "no-such-host.invalid", 80, false, "", "", 2));
}

TEST(WizardStepsProbes, ASilentServerFailsAfterTheTimeOut) {
  TestListener silent(Kind::Silent);
  ASSERT_TRUE(silent.Start());
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ProbeService("smtp", "127.0.0.1", silent.Port(), false, kSystem, kGreeting, 1));
  // The limit is 1 s; asking for 900 ms leaves room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 900ms);  // it did wait for the greeting
  EXPECT_EQ(silent.Accepted(), 1);
}

TEST(WizardStepsProbes, TheAdminProbeNeedsATlsListener) {
  StandInServer standin;
  StandInOptions options;
  options.protocolKey = "probe-key";
  ASSERT_TRUE(standin.Start(options)) << standin.Error();
  EXPECT_TRUE(ProbeService("admin", "127.0.0.1", standin.Port(), true, "", "", 2));
  EXPECT_EQ(standin.RequestCount(), 0u);  // the probe sends nothing

  // Its greeting would satisfy a mail probe, but it is no TLS answer, so the handshake fails.
  TestListener plain(Kind::Greeter, "220 Velmora Mail Server\r\n");
  ASSERT_TRUE(plain.Start());
  EXPECT_FALSE(ProbeService("admin", "127.0.0.1", plain.Port(), true, "", "", 2));
  TestListener silent(Kind::Silent);
  ASSERT_TRUE(silent.Start());
  EXPECT_FALSE(ProbeService("admin", "127.0.0.1", silent.Port(), true, "", "", 1));
}

TEST(WizardStepsProbes, IPv6IsProbedOverIPv6ButTheForeignGreetingOnlyOverIPv4) {
  // Holds both the system name and the foreign text, so with these texts the address family alone
  // decides the outcome.
  const char* sent = "220 Velmora Mail Server Microsoft ESMTP MAIL Service\r\n";
  TestListener v6(Kind::Greeter, sent, "::1");
  if (!v6.Start()) GTEST_SKIP() << "no IPv6 loopback here";
  EXPECT_TRUE(ProbeService("smtp", "::1", v6.Port(), false, kSystem, kGreeting, 2));
  EXPECT_FALSE(ProbeIisSmtp("::1", v6.Port(), "Microsoft ESMTP MAIL Service", 2));
  EXPECT_EQ(v6.Accepted(), 1);  // the foreign probe did not even connect

  TestListener v4(Kind::Greeter, sent);
  ASSERT_TRUE(v4.Start());
  EXPECT_TRUE(ProbeIisSmtp("127.0.0.1", v4.Port(), "Microsoft ESMTP MAIL Service", 2));
  // A second listener, as a greeter serves one client at a time and could still be busy with the
  // previous one.
  TestListener v4b(Kind::Greeter, sent);
  ASSERT_TRUE(v4b.Start());
  EXPECT_FALSE(ProbeIisSmtp("127.0.0.1", v4b.Port(), "", 2));
}

}  // namespace
