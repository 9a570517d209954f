// Replies larger than one spool block, and end markers that only look like one, over a real
// TLS connection to the stand-in server.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "shared/codec/SharedSettings.h"
#include "tests/connection/roundtrip/LoopbackStandIn.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <chrono>

namespace {

// Markup whose every element differs, so a lost, repeated or misplaced block shows.
std::string VariedBody(size_t bytes, uint32_t seed) {
  std::string s;
  s.reserve(bytes + 32);
  uint32_t x = seed;
  while (s.size() < bytes) {
    x = x * 1103515245u + 12345u;
    s += "<i>" + std::to_string(x >> 8) + "</i>";
  }
  return s;
}

// Param: the reply is spooled (true) or, with no temporary folder, collected in memory.
class ConnectionLargeReply : public LoopbackStandIn<::testing::TestWithParam<bool>> {
 protected:
  void SetUp() override { Open("largereply", GetParam()); }
  void TearDown() override { Close("a spool file was left behind"); }
};

TEST_P(ConnectionLargeReply, ComesBackByteForByteAcrossSpoolBlocks) {
  // Several write blocks, and a reply that does not end on a record or block boundary.
  const std::string reply = StandInSuccessReply(VariedBody((7u << 19) + 4321, 1));
  server.SetReply("11713", reply);
  const std::string got = SendRequest(MakeCommand(117, 13), &host.socket, 10);
  EXPECT_EQ(got.size(), reply.size());
  EXPECT_TRUE(got == reply) << "the reply differs from what the server sent";

  // The next exchange on the same connection starts clean.
  server.SetReply("10113", StandInReply("<protocol/>"));
  EXPECT_EQ(SendRequest(MakeCommand(101, 13), &host.socket, 10), "<protocol/>");
}

TEST_P(ConnectionLargeReply, ResendAfterBlocksWereWrittenKeepsOnlyTheSecondReply) {
  const std::string first = StandInSuccessReply(VariedBody(3u << 20, 2));
  const std::string second = StandInSuccessReply(VariedBody(3u << 20, 3));
  StandInReply broken(first);
  broken.fault = StandInReply::Fault::ResetMidReply;
  broken.faultAfter = (5u << 19);  // past the first block
  server.QueueReply("10515", broken);
  server.SetReply("10515", second);
  const std::string got = SendRequest(MakeCommand(105, 15), nullptr, 10);
  EXPECT_EQ(got.size(), second.size());
  EXPECT_TRUE(got == second) << "bytes of the broken attempt were kept";
  EXPECT_EQ(server.AcceptedConnections(), 2);
}

TEST_P(ConnectionLargeReply, TextThatOnlyResemblesTheEndMarkerDoesNotEndTheReply) {
  const std::string body =
      "<t>protocol protocol> /protocol> </protocol </protocols> </Protocol> < /protocol> "
      "<protocol <protocol / > <protocol/ <protocolx/> xprotocol/> </ protocol> "
      "&lt;/protocol&gt; protocolprotocol</t>\r\n";
  // Nothing after the marker: a pass ending right after it leaves no bytes behind.
  const std::string reply = "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>";
  // Small records put every piece of the look-alikes, and of the real marker, on pass edges.
  for (int chunk : {1, 5, 11, 16}) {
    StandInReply r(reply);
    r.chunkBytes = chunk;
    server.SetReply("12313", r);
    // The caller's socket is never retried: a marker missed shows as the time-out's 1007,
    // a marker seen too early as a short reply.
    EXPECT_EQ(SendRequest(MakeCommand(123, 13), &host.socket, 5), reply) << "records of " << chunk;
  }
}

// A log quoting a reply's end inside its content: only the end of what has arrived can close
// the content, so the reply runs to its real end and the connection stays in step.
TEST_P(ConnectionLargeReply, ContentQuotingTheEndRunsToTheRealEnd) {
  std::string content = VariedBody(3u << 20, 4);
  const std::string quoted = "</content>\r\n</protocol>\r\n<protocol/>";
  const std::string head = "<protocol>\r\n<result>success</result>\r\n<content>";
  // in the middle of every record, whatever their size
  for (size_t at = 2048; at + 16384 < content.size(); at += 16384 * 16)
    content.replace(at - head.size(), quoted.size(), quoted);
  const std::string reply =
      head + content + "</content>\r\n<ishtml>0</ishtml>\r\n</protocol>\r\n";
  for (int chunk : {0, 4096}) {
    StandInReply r(reply);
    r.chunkBytes = chunk;
    server.SetReply("11713", r);
    const std::string got = SendRequest(MakeCommand(117, 13), &host.socket, 10);
    EXPECT_EQ(got.size(), reply.size()) << "records of " << chunk;
    EXPECT_TRUE(got == reply) << "records of " << chunk;
    EXPECT_TRUE(host.socket.IsOpen()) << "records of " << chunk;
  }
}

// Elements after the content, farther from the end than the last bytes looked at: the reply
// still ends at its marker at once, so stray bytes coming a little later are not taken into it
// (they put the connection out of step before the next request).
TEST_P(ConnectionLargeReply, ElementsAfterTheContentDoNotDelayTheEnd) {
  const std::string own = StandInSuccessReply("<content>" + VariedBody(40000, 5) +
                                              "</content>\r\n<list>" + std::string(300, 'e') +
                                              "</list>\r\n");
  StandInReply r(own);
  r.later = StandInRefusalReply("1005");
  r.laterDelayMs = 200;
  server.QueueReply("11713", r);
  server.SetReply("10113", StandInReply("<protocol/>"));
  EXPECT_EQ(SendRequest(MakeCommand(117, 13), nullptr, 10), own);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the stray bytes arrive
  EXPECT_EQ(SendRequest(MakeCommand(101, 13), nullptr, 10), "<protocol/>");
  EXPECT_EQ(server.AcceptedConnections(), 2) << "made again after the stray bytes";
}

INSTANTIATE_TEST_SUITE_P(ConnectionSpoolAndMemory, ConnectionLargeReply, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Spooled" : "InMemory"; });

}  // namespace
