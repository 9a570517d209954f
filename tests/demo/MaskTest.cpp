// The stand-in's kept record hides secrets when asked to; handlers still see them.
#include "shared/codec/SharedSettings.h"
#include "shared/net/BlockSocket.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <string>

// Sends one hand-written request over a bare socket, then compares what the handler captured with
// what the server kept of the same request.
TEST(DemoStandInMask, KeptRequestsHideMaskedValuesAndTheSession) {
  StandInServer server;
  StandInOptions options;
  options.protocolKey = GetSharedServerSettings().adminProtocolKey;
  // The client below writes plain bytes with no handshake, so the server must not expect TLS.
  options.tls = false;
  options.maskedElements = {"password", "session"};
  std::string seenPassword, seenSession;
  server.SetHandler([&](const StandInRequest& r) {
    seenPassword = r.Value("password");
    seenSession = r.session;
    return StandInReply(StandInSuccessReply());
  });
  ASSERT_TRUE(server.Start(options)) << server.Error();

  InitSocketLibrary();
  CBlockSocket socket;
  ASSERT_NO_THROW(socket.Create());
  SockAddr address;
  ASSERT_TRUE(address.Resolve("127.0.0.1", server.Port()));
  ASSERT_NO_THROW(socket.Connect(address));
  // Only the session and command travel enciphered; user and password go as clear text.
  const std::string request =
      "<protocol>\r\n<session>" + server.Encipher("s3cret-session") + "</session>\r\n<command>" +
      server.Encipher("100") +
      "</command>\r\n<user>admin</user>\r\n<password>pw-1</password>\r\n</protocol>\r\n";
  socket.SendAll(request.data(), static_cast<uint32_t>(request.size()), 10);
  char buffer[512];
  // The handler makes the reply, so once bytes arrive both captured strings are set and can be
  // compared.
  ASSERT_GT(socket.Receive(buffer, sizeof buffer, 10), 0);

  EXPECT_EQ(seenPassword, "pw-1");
  EXPECT_EQ(seenSession, "s3cret-session");
  auto kept = server.Requests();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].code, "100");
  EXPECT_EQ(kept[0].Value("user"), "admin");
  // The mask is eight asterisks whatever the length: "pw-1" has four characters, the session
  // fourteen.
  EXPECT_EQ(kept[0].Value("password"), "********");
  EXPECT_EQ(kept[0].session, "********");
  // The raw text would still hold the clear password, so masking the parsed values alone would not
  // hide it.
  EXPECT_TRUE(kept[0].raw.empty());
  socket.Close();
  server.Stop();
}
