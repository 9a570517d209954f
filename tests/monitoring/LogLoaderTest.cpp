// The log file request and its decoding: a table of replies against the stand-in (each part
// present or not, end tags missing, result-only replies, tags inside the content), and the
// decode and filter against an independent oracle (a Python script working on UTF-16 code
// units) on generated content in UTF-8 with and without a byte-order mark and in CP936.
#include <cstdio>
#include <fstream>
#include <random>

#include "admin/connection/LogContent.h"
#include "admin/connection/MonitorRequests.h"
#include "platform/codepage/CodePage.h"
#include "tests/monitoring/LogFixture.h"

namespace {

class LogLoaderTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    OpenChild(server.Port(), L"admin", 1);  // the connection the requests go through
    server.ClearRequests();
  }
};

struct LogRead {
  int outcome = -1;
  std::string error;
  std::wstring fileName = L"smtp.log";
  std::string content;
  std::vector<std::wstring> files;
  int days = -5;  // as the caller set it
};

LogRead Read(const std::wstring& date = L"20261227", const std::wstring& name = L"smtp.log") {
  LogRead r;
  r.fileName = name;
  CTextBuffer text;
  r.outcome = GetLogFile(r.error, date, r.fileName, text, r.files, r.days);
  r.content = std::string(text.Bytes());
  return r;
}

TEST_F(LogLoaderTest, RepliesPartByPart) {
  const std::string P = "<protocol>\r\n", E = "</protocol>\r\n";
  struct Case {
    const char* name;
    std::string reply;
    int outcome;
    int days;
    std::vector<std::wstring> files;
    std::wstring fileName;
    std::string content;
    std::string error = {};
  };
  const std::vector<Case> cases = {
      {"all four", P + "<logdays>7</logdays><filelist>smtp.log;b.log;;A.log;</filelist>"
                       "<filename>smtp.log.1</filename><content>l1\r\nl2</content>" + E,
       0, 7, {L"A.log", L"b.log", L"smtp.log"}, L"smtp.log.1", "l1\r\nl2"},
      {"days only", P + "<logdays>12x</logdays>" + E, 0, 12, {}, L"smtp.log", ""},
      {"list only", P + "<filelist>z;y</filelist>" + E, 0, -5, {L"y", L"z"}, L"smtp.log", ""},
      {"name only", P + "<filename>x.log</filename>" + E, 0, -5, {}, L"x.log", ""},
      {"content only", P + "<content>abc</content>" + E, 0, -5, {}, L"smtp.log", "abc"},
      {"days end tag missing", P + "<logdays>5<content>c</content>" + E, 0, 5, {}, L"smtp.log",
       "c"},
      {"name end tag missing after the content",
       P + "<content>c</content><filename>n.log" + E, 0, -5, {}, L"n.log" + std::wstring(L"</protocol>\r\n"), "c"},
      {"content end tag missing", P + "<logdays>3</logdays><content>cut" + E, 1, -5, {},
       L"smtp.log", ""},
      {"success only", P + "<result>success</result>" + E, 0, -5, {}, L"smtp.log", ""},
      {"refusal", P + "<result>no such file</result>" + E, 2, -5, {}, L"smtp.log", "",
       "no such file"},
      {"neither", P + "<other>1</other>" + E, 1, -5, {}, L"smtp.log", ""},
      {"tags inside the content are the log's",
       P + "<logdays>7</logdays><content><filename>evil</filename><logdays>99</logdays>"
           "<filelist>x;</filelist></content><filelist>smtp.log;</filelist>" + E,
       0, 7, {L"smtp.log"}, L"smtp.log",
       "<filename>evil</filename><logdays>99</logdays><filelist>x;</filelist>"},
      {"an end tag inside the content", P + "<content>a</content>b</content>" + E, 0, -5, {},
       L"smtp.log", "a</content>b"},
      {"a run of NUL bytes", P + "<content>old" + std::string(3, '\0') + "new</content>" + E, 0,
       -5, {}, L"smtp.log", "old???new"},
  };
  for (const Case& c : cases) {
    server.SetReply("11713", c.reply);
    const LogRead r = Read();
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    EXPECT_EQ(r.days, c.days) << c.name;
    EXPECT_EQ(r.files, c.files) << c.name;
    EXPECT_EQ(r.fileName, c.fileName) << c.name;
    EXPECT_EQ(r.content, c.content) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
}

TEST_F(LogLoaderTest, RequestAndItsFailures) {
  server.SetReply("11713", "<protocol>\r\n<content>x</content>\r\n</protocol>\r\n");
  Read(L"20261201", L"a<b.log");
  Read(L"", L"old.log");
  auto sent = LogReads();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Value("date"), "20261201");
  EXPECT_EQ(sent[0].Value("filename"), "a<b.log");
  EXPECT_EQ(sent[1].Value("date"), "");
  EXPECT_TRUE(sent[1].Has("date"));

  // an empty name sends nothing
  EXPECT_EQ(Read(L"20261201", L"").outcome, 1);
  EXPECT_EQ(LogReads().size(), 2u);

  StandInReply none;
  none.fault = StandInReply::Fault::CloseBeforeReply;
  server.QueueReply("11713", none);
  EXPECT_EQ(Read().outcome, 3);
}

TEST_F(LogLoaderTest, WithoutASpoolFileTheReplyStaysWholeToo) {
  // no temporary folder: a reply larger than the receive block is collected in memory, NUL
  // bytes and all; a small one stays in the block
  const std::string saved = std::getenv("TMPDIR");
  setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
  for (size_t tail : {size_t(10), size_t(3) << 20}) {
    const std::string log = "a" + std::string(2, '\0') + "b" + std::string(tail, 'x');
    server.SetReply("11713", "<protocol>\r\n<content>" + log +
                                 "</content>\r\n<logdays>4</logdays>\r\n</protocol>\r\n");
    const LogRead r = Read();
    EXPECT_EQ(r.outcome, 0) << tail;
    EXPECT_TRUE(r.content == "a??b" + std::string(tail, 'x')) << tail;
    EXPECT_EQ(r.days, 4) << tail;
  }
  setenv("TMPDIR", saved.c_str(), 1);
}

// ---- decode and filter against the oracle ---------------------------------------------------

std::string OracleScript() {
  return std::string(std::getenv("VELMORA_SOURCE_DIR")) + "/tests/monitoring/log_filter_oracle.py";
}

// What the oracle makes of bytes read in codec.
std::string Oracle(const std::string& bytes, const std::string& codec, const std::string& dir) {
  const std::string in = dir + "/oracle-in", out = dir + "/oracle-out";
  std::ofstream(in, std::ios::binary) << bytes;
  const std::string cmd = "python3 '" + OracleScript() + "' '" + in + "' " + codec + " '" + out + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Generated log bytes: ASCII lines, CJK, Cyrillic, accents, characters beyond the BMP,
// full-width forms, controls, NUL runs and every kind of broken UTF-8.
std::string GeneratedUtf8(unsigned seed, size_t pieces) {
  static const std::vector<std::string> kPieces = {
      "2026-12-27 10:00:01 [smtp] connect from 10.0.0.1\r\n", "HELO mail.example.com\n",
      "\xE4\xB8\xAD\xE6\x96\x87",  // CJK
      "\xD0\x9F\xD1\x80\xD0\xB8",  // Cyrillic
      "caf\xC3\xA9", "\xF0\x9F\x98\x80",  // an emoji
      "\xEF\xBC\xA1\xEF\xBD\x81", "\xE3\x80\x80", "\xEF\xBF\xBD", "\t", "\x7F", "\x01\x1B",
      std::string(5, '\0'), "\xFF", "\x80", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80",
      "\xF0\x9F\x98", "\xE0\x80\x80", "\xF4\x90\x80\x80", "\r", "\n", " word ",
      "\xEF\xA4\x80", "\xEF\xB8\xB0", "\xE9\xBE\xBF", "\xE9\xBF\x80"};
  std::mt19937 rng(seed);
  std::string out;
  for (size_t i = 0; i < pieces; ++i) out += kPieces[rng() % kPieces.size()];
  return out;
}

std::string Decoded(const std::string& bytes) {
  CTextBuffer text;
  DecodeLogContent(bytes, text);
  return std::string(text.Bytes());
}

TEST_F(LogLoaderTest, DecodeAndFilterMatchTheOracle) {
  const std::string dir = (dir_ / "tmp").string();
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::string body = GeneratedUtf8(seed, 20000);
    // with the byte-order mark the bytes are UTF-8 whatever the code page
    const std::string bom = "\xEF\xBB\xBF" + body;
    EXPECT_EQ(Decoded(bom), Oracle(bom, "utf-8-bom", dir)) << seed;
    // without it the system code page reads them: UTF-8 by default
    EXPECT_EQ(Decoded(body), Oracle(body, "utf-8", dir)) << seed;
  }
  // CP936 through the code-page setting: ideographs, ASCII, the euro byte, a lone 0xFF
  const std::string saved = platform::SystemCodePage();
  ASSERT_TRUE(platform::SetSystemCodePage("CP936"));
  std::string gbk;
  std::mt19937 rng(7);
  static const std::vector<std::string> kGbk = {"\xD6\xD0", "\xCE\xC4", "abc ", "\r\n", "\x80",
                                                "\xFF", "\xA3\xC1", "\xA1\xA1", "\xB0\xA1"};
  for (int i = 0; i < 20000; ++i) gbk += kGbk[rng() % kGbk.size()];
  const std::string got = Decoded(gbk);
  platform::SetSystemCodePage(saved);
  EXPECT_EQ(got, Oracle(gbk, "gbk", dir));
  // and the byte-order mark still means UTF-8 under CP936
  ASSERT_TRUE(platform::SetSystemCodePage("CP936"));
  const std::string utf8 = "\xEF\xBB\xBF" + GeneratedUtf8(9, 2000);
  const std::string got2 = Decoded(utf8);
  platform::SetSystemCodePage(saved);
  EXPECT_EQ(got2, Oracle(utf8, "utf-8-bom", dir));
}

TEST_F(LogLoaderTest, ReplyContentDecodesLikeTheOracle) {
  const std::string body = "\xEF\xBB\xBF" + GeneratedUtf8(11, 5000);
  server.SetReply("11713", LogStandIn::LogReply(7, {"smtp.log"}, "smtp.log", body));
  const LogRead r = Read();
  EXPECT_EQ(r.outcome, 0);
  EXPECT_EQ(r.content, Oracle(body, "utf-8-bom", (dir_ / "tmp").string()));
}

}  // namespace
