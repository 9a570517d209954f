// The log reply read as it arrives (CLogReplyStream) against the same reply read whole
// (ReadLogReply): a table of replies cut into pieces at random, from single bytes to blocks;
// then over TLS to the stand-in, a resent request after a broken reply and a Cancel while the
// reply arrives.
#include "admin/connection/Command.h"
#include "admin/connection/Connection.h"
#include "admin/connection/LogContent.h"
#include "admin/connection/MonitorRequests.h"
#include "admin/connection/ResultMessage.h"
#include "platform/codepage/CodePage.h"
#include "shared/codec/SharedSettings.h"
#include "tests/connection/roundtrip/LoopbackStandIn.h"
#include "tests/support/standin/StandIn.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Feeds log replies to CLogReplyStream in pieces and checks that it ends with what ReadLogReply
// makes of the same bytes. LogResult carries one reading: Whole fills it from the complete reply,
// Streamed from pieces, and Get through GetLogFile over TLS; ExpectSame then compares two of them.
// Its odd starting values, such as "stale" and -5, make an output that one reader sets and the
// other leaves alone show up as a difference. Take appends the line starts, so call it once per
// result, after the reading has finished.
struct LogResult {
  int outcome = -1;
  std::string error;
  std::wstring fileName = L"smtp.log";
  std::vector<std::wstring> files{L"stale"};
  int days = -5;
  std::string text;
  std::vector<std::uint64_t> lineStarts;
  std::uint64_t chars = 0;

  void Take(CTextBuffer& t) {
    text = std::string(t.Bytes());
    for (std::uint64_t i = 0; i < t.LineCount(); ++i) lineStarts.push_back(t.LineStart(i));
    chars = t.CharCount();
  }
};

// The texts are compared inside EXPECT_TRUE with only their sizes reported, because EXPECT_EQ
// would print megabytes of log on a mismatch.
void ExpectSame(const LogResult& a, const LogResult& b, const std::string& what) {
  EXPECT_EQ(a.outcome, b.outcome) << what;
  EXPECT_EQ(a.error, b.error) << what;
  EXPECT_EQ(a.fileName, b.fileName) << what;
  EXPECT_EQ(a.files, b.files) << what;
  EXPECT_EQ(a.days, b.days) << what;
  EXPECT_TRUE(a.text == b.text) << what << ": " << a.text.size() << " and " << b.text.size()
                                << " bytes";
  EXPECT_EQ(a.lineStarts, b.lineStarts) << what;
  EXPECT_EQ(a.chars, b.chars) << what;
}

// Gives the expected result for the comparisons here, so a new case needs no hand-written values.
// The file list is emptied first, as in Streamed, so both readers start from the same state.
LogResult Whole(const std::string& reply) {
  LogResult r;
  CTextBuffer text;
  r.files.clear();
  r.outcome = ReadLogReply(reply, r.error, r.fileName, text, r.files, r.days);
  r.Take(text);
  return r;
}

// The reply handed over in pieces of the given sizes (the last one takes the rest).
LogResult Streamed(const std::string& reply, const std::vector<size_t>& sizes) {
  LogResult r;
  CTextBuffer text;
  r.files.clear();
  CLogReplyStream stream(text);
  std::unique_ptr<char[]> block(new char[kReplyBlockBytes]);
  size_t at = 0;
  for (size_t i = 0; at < reply.size(); ++i) {
    // A piece is cut to what is left of the reply and to the block's size, and once the sizes run
    // out the rest goes in block by block. With sizes {5} a 12-byte reply is handed over as 5 and
    // then 7 bytes. An empty reply makes no Take call, so Finish has to cope with having seen
    // nothing.
    const size_t n =
        std::min({i < sizes.size() ? sizes[i] : reply.size(), reply.size() - at, kReplyBlockBytes});
    std::memcpy(block.get(), reply.data() + at, n);
    stream.Take(block, n);
    // Take gets the pointer by reference and may change it, but it must leave a usable block
    // behind, since the next round copies into it.
    EXPECT_NE(block, nullptr);
    at += n;
  }
  r.outcome = stream.Finish(r.error, r.fileName, r.files, r.days);
  // Once Finish has returned no decoding may still be running, because the text buffer is read
  // right after.
  EXPECT_FALSE(stream.Decoding());
  r.Take(text);
  return r;
}

// Pieces of up to most bytes; a long reply's alternate with tiny ones.
std::vector<size_t> RandomSizes(std::mt19937& rng, size_t total, size_t most) {
  std::vector<size_t> sizes;
  for (size_t sum = 0; sum < total;) {
    // For a total above 100000, pieces at even positions are 1 to 17 bytes and the others 1 to
    // most. Cuts then fall inside tags and characters without the number of Take calls becoming
    // huge. The sum may pass the total, as Streamed trims the last piece.
    const bool tiny = total > 100000 && sizes.size() % 2 == 0;
    sizes.push_back(1 + rng() % (tiny ? 17 : most));
    sum += sizes.back();
  }
  return sizes;
}

// Log text of the given pieces at random: ASCII lines, CR and LF apart, UTF-8 of every length
// and broken forms, GBK characters, NUL runs and the reply's own tags.
std::string Generated(unsigned seed, size_t pieces) {
  // Neighbouring pieces can join into something new: "</con" followed by "tent>" makes a full
  // closing tag inside the content. The NUL run is built by count because a literal would end at
  // its first NUL.
  static const std::vector<std::string> kPieces = {
      "2026-12-27 10:00:01 [smtp] connect from 10.0.0.1\r\n",
      "HELO mail.example.com\n",
      "\xE4\xB8\xAD\xE6\x96\x87",
      "caf\xC3\xA9",
      "\xF0\x9F\x98\x80",
      "\xEF\xBC\xA1",
      "\xD6\xD0\xCE\xC4",
      "\x81\x40",
      "\xFF",
      "\x80",
      "\xE4\xB8",
      "\xF0\x9F\x98",
      std::string(5, '\0'),
      "\r",
      "\n",
      "\t",
      "\x7F",
      "</content>",
      "</protocol>\r\n",
      "<content>",
      "<filename>in.log</filename>",
      "<logdays>99</logdays>",
      "</con",
      "tent>",
      "\xEF\xBB\xBF"};
  std::mt19937 rng(seed);
  std::string out;
  // The generator's raw output is used with a remainder rather than a library distribution, so a
  // seed gives the same text with any standard library and a failing case can be repeated.
  for (size_t i = 0; i < pieces; ++i) out += kPieces[rng() % kPieces.size()];
  return out;
}

const std::string P = "<protocol>\r\n", E = "</protocol>\r\n", kBom = "\xEF\xBB\xBF";

// Pairs of a label for failure messages and the reply's bytes. The shared head puts day count,
// file list and file name before the content, and its list has an empty entry in the middle and a
// trailing semicolon. Lengths matter too: replies under 200 bytes are also cut in two at every
// position, and those over 100000 get mixed piece sizes.
std::vector<std::pair<std::string, std::string>> Replies() {
  const std::string head = P +
                           "<logdays>7</logdays><filelist>smtp.log;b.log;;A.log;</filelist>"
                           "<filename>smtp.log.1</filename><content>";
  const std::string big = Generated(7, 200000);  // more than a block
  return {
      {"plain", head + "l1\r\nl2\rl3\n</content>" + E},
      {"a byte-order mark", head + kBom + Generated(1, 400) + "</content>" + E},
      {"no byte-order mark", head + Generated(2, 400) + "</content>" + E},
      {"only a byte-order mark", head + kBom + "</content>" + E},
      {"part of a byte-order mark", head + "\xEF\xBB</content>" + E},
      {"a cut character at the content's end", head + "ab\xE4\xB8</content>" + E},
      {"a lone carriage return at the end", head + "ab\r</content>\r\n" + E},
      {"empty content", head + "</content>" + E},
      {"tags and markers inside the content, tags after it",
       P + "<content>" + Generated(3, 300) +
           "</content><filename>after.log</filename>"
           "<logdays>3</logdays>\r\n" +
           E},
      {"tags after the content without end tags",
       P + "<content>x</content>\r\n<filename>n.log" + E},
      {"a close long before the end",
       P + "<content>a</content>" + std::string(300000, 'b') + "\xE4\xB8\xAD" + E},
      {"large", head + kBom + big + "</content>\r\n" + E},
      {"large without a mark", head + big + "</content>\r\n" + E},
      {"no content", P + "<logdays>4</logdays><filelist>z;y</filelist>" + E},
      {"success only", P + "<result>success</result>" + E},
      {"refused", P + "<result>no such file</result>" + E},
      {"empty protocol", "<protocol/>"},
      {"unfinished content", head + "cut" + E},
      {"content not closed before the end marker", head + "abc</protocol>\r\n</content>"},
      {"no end marker", head + "abc</content>"},
      {"a close only before the content", P + "</content><content>x" + E},
      {"empty", ""},
  };
}

TEST(LogReplyStream, GivesWhatTheWholeReplyGivesForEverySplit) {
  const std::string saved = platform::SystemCodePage();
  for (const char* codePage : {"UTF-8", "CP936"}) {
    ASSERT_TRUE(platform::SetSystemCodePage(codePage));
    // Seeded anew for each code page, so both see the same cuts and a failure under only one of
    // them points at the decoding.
    std::mt19937 rng(11);
    for (const auto& [name, reply] : Replies()) {
      // Read inside the code page loop, so that both sides of a comparison are decoded under the
      // same setting.
      const LogResult whole = Whole(reply);
      const std::string what = std::string(codePage) + ", " + name;
      ExpectSame(Streamed(reply, {}), whole, what + ", in one piece");
      for (int round = 0; round < 3; ++round) {
        ExpectSame(
            Streamed(reply, RandomSizes(rng, reply.size(), reply.size() > 100000 ? 100000 : 17)),
            whole, what + ", tiny pieces");
        ExpectSame(Streamed(reply, RandomSizes(rng, reply.size(), 400000)), whole,
                   what + ", large pieces");
      }
      // every cut of a short reply into two
      if (reply.size() < 200)
        for (size_t cut = 1; cut < reply.size(); ++cut)
          ExpectSame(Streamed(reply, {cut}), whole, what + ", cut at " + std::to_string(cut));
    }
  }
  // Puts the earlier code page back, so that tests running later do not inherit CP936.
  platform::SetSystemCodePage(saved);
}

// The two replies differ so that leftovers show: only the first has a file name, and only the
// second opens its content with a byte-order mark. A Reset that kept the old name or the old
// finding about the mark would fail the comparison.
TEST(LogReplyStream, ResetLeavesOnlyTheBytesTakenAfterIt) {
  const std::string first =
      P + "<filename>old.log</filename><content>" + Generated(4, 20000) + "</content>" + E;
  const std::string second = P + "<content>" + kBom + Generated(5, 20000) + "</content>" + E;
  LogResult r;
  CTextBuffer text;
  r.files.clear();
  CLogReplyStream stream(text);
  std::unique_ptr<char[]> block(new char[kReplyBlockBytes]);
  // pieces enough to fill the queue: the decoding is under way when the reset comes
  auto give = [&](const std::string& bytes, size_t from, size_t to) {
    for (size_t at = from; at < to;) {
      // The 50000 must stay within kReplyBlockBytes, the size of the block copied into.
      const size_t n = std::min<size_t>(to - at, 50000);
      std::memcpy(block.get(), bytes.data() + at, n);
      stream.Take(block, n);
      at += n;
    }
  };
  give(first, 0, first.size() * 2 / 3);  // the decoding is under way
  stream.Reset();
  give(second, 0, second.size());
  r.outcome = stream.Finish(r.error, r.fileName, r.files, r.days);
  r.Take(text);
  ExpectSame(r, Whole(second), "after a reset");
}

// ---- over the connection ---------------------------------------------------------------------

// Runs exchanges on a thread of their own, as the shell does; cancelWhen, when set, is asked
// as the reply arrives and its true calls Cancel.
class Host : public LoopbackHost {
 public:
  std::function<bool(std::uint64_t received)> cancelWhen;
  // The work runs on a thread of its own while the calling thread polls the received count about
  // once a millisecond. The condition is therefore asked on the calling thread, and is cleared
  // after it fires so that cancel is called at most once. The join comes before the return because
  // the worker uses locals by reference.
  void RunExchange(const std::function<void()>& work, const std::function<void()>& cancel,
                   const std::atomic<std::uint64_t>& received) override {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    while (!done) {
      if (cancelWhen && cancelWhen(received.load())) {
        cancel();
        cancelWhen = nullptr;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
  }
};

// The decoding threads running.
size_t DecodingThreads() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) {
    std::ifstream f(e.path() / "comm");
    std::string name;
    std::getline(f, name);
    if (name == kDecodingThreadName) ++n;
  }
  return n;
}

class LogStreamRequest : public LoopbackStandIn<::testing::Test, Host> {
 protected:
  void SetUp() override { Open("logstream"); }
  void TearDown() override { Close("the log reply went to a spool file"); }
  // The file list keeps its "stale" entry here, unlike in Whole and Streamed, so a match with
  // Whole also shows that GetLogFile drops old entries itself.
  LogResult Get() {
    LogResult r;
    CTextBuffer text;
    r.outcome = GetLogFile(r.error, L"20261227", r.fileName, text, r.files, r.days);
    r.Take(text);
    return r;
  }

};

// The queued reply serves the first attempt and the set one the resent request, which explains the
// two accepted connections. Only the first reply names a file, so "old.log" in the result would
// mean that the broken attempt leaked through.
TEST_F(LogStreamRequest, ABrokenReplyIsDroppedAndTheResentRequestsReplyStandsAlone) {
  const std::string first =
      P + "<filename>old.log</filename><content>" + Generated(8, 400000) + "</content>" + E;
  const std::string second =
      P + "<logdays>9</logdays><content>" + kBom + Generated(9, 400000) + "</content>" + E;
  // Guards the setup: with less than two blocks the fault, 1000 bytes before the end, might strike
  // before a full block had been decoded.
  ASSERT_GT(first.size(), 2 * kReplyBlockBytes);
  StandInReply broken(first);
  broken.fault = StandInReply::Fault::ResetMidReply;
  broken.faultAfter = first.size() - 1000;  // blocks of it were decoded already
  server.QueueReply("11713", broken);
  server.SetReply("11713", second);
  ExpectSame(Get(), Whole(second), "resent");
  EXPECT_EQ(server.AcceptedConnections(), 2);
}

TEST_F(LogStreamRequest, CancelWhileTheReplyArrivesLeavesNoDecodingThread) {
  const std::string block = Generated(10, 3000);
  // The counter is shared so that copies of the reply's function count together. Both captures are
  // by value because the server is stopped only in TearDown, after this test's locals are gone.
  auto sent = std::make_shared<size_t>(0);
  StandInReply endless(P + "<content>");
  endless.stream = [block, sent](std::string& chunk) {
    // Chunks 1 to 4000 are sent and the next call ends the reply, so at 2 ms each the stream lasts
    // at least 8 seconds.
    if (++*sent > 4000) return false;  // bounded, should Cancel fail
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    chunk = block;
    return true;
  };
  server.SetReply("11713", endless);
  size_t during = 0;
  host.cancelWhen = [&](std::uint64_t received) {
    if (received < 4 * kReplyBlockBytes) return false;
    // Counted before true is returned, since the host calls cancel right after that.
    during = DecodingThreads();
    return true;
  };
  const LogResult r = Get();
  EXPECT_EQ(during, 1u) << "the reply was decoded as it came";
  // A cancelled request must look like a reply refusing with kResultCancelled, so callers need no
  // separate path for it.
  ExpectSame(r, Whole(MakeResultAnswer(kResultCancelled)), "cancelled");
  // The decoding thread must be gone by the time GetLogFile returns, not some time later, because
  // the text buffer it writes to belongs to the caller.
  EXPECT_EQ(DecodingThreads(), 0u);
  EXPECT_TRUE(r.text.empty());
}

}  // namespace
