// The module-139 exchange apart from any view: the reply rule over TLS, where a block is
// found, the decimal reading and the kept "option" lines.
#include "admin/antispam/AntispamExchange.h"
#include "admin/connection/ResultMessage.h"
#include "tests/antispam/AntispamSettingsFixture.h"

namespace {

// Adds nothing to the settings fixture but the suite name. The base logs in only when Child is
// called, which lets a test send a request before any connection window exists.
class AntispamExchange : public AntispamSettingsFixture {};

std::wstring ResultText(const std::string& result) {
  std::wstring m;
  MessageIcon icon;
  ResultMessageFor(result, m, icon);
  return m;
}

// The window is opened first because SendAntispamRequest takes only the request and finds the
// connection itself.
TEST_F(AntispamExchange, ReplyRuleOverTls) {
  Child();
  struct Case {
    const char* name;
    StandInReply reply;
    bool usable;
    std::wstring box;  // empty: none
  };
  // Two failures share this text: a connection closed without a reply, and bytes that do not parse
  // as markup. An empty "protocol" element does parse and is usable.
  const std::wstring noReply = L"The server has not response.";
  StandInReply closed;
  closed.fault = StandInReply::Fault::CloseBeforeReply;
  const Case cases[] = {
      {"no reply", closed, false, noReply},
      {"not markup", "hello\r\n</protocol>\r\n", false, noReply},
      {"empty protocol", "<protocol/>\r\n", true, L""},
      {"success", StandInSuccessReply(), true, L""},
      {"Success", "<protocol>\r\n<result>Success</result>\r\n</protocol>\r\n", false,
       ResultText("Success")},
      {"trailing blank", "<protocol>\r\n<result>success </result>\r\n</protocol>\r\n", false,
       ResultText("success ")},
      {"no result", "<protocol>\r\n<antispam></antispam>\r\n</protocol>\r\n", true, L""},
      {"refusal text", StandInRefusalReply("Disk full"), false, L"Disk full"},
  };
  for (const auto& c : cases) {
    // The answer goes to whatever request comes next. The result is then compared exactly, so even
    // "success " with its trailing blank counts as a refusal.
    server.QueueAny(c.reply);
    EXPECT_EQ(AntispamReplyUsable(SendAntispamRequest(kAntispamRead)), c.usable) << c.name;
    auto boxes = ui.Boxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, c.box) << c.name;
      if (c.box == noReply) {
        EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONERROR)) << c.name;
      }
    }
    ui.ClearBoxes();
  }
  EXPECT_EQ(Bodies("13913").front(), "") << "the read carries no body";
}

// The order matters: the first request has to run before Child opens a window, as afterwards the
// answer would no longer be 1008.
TEST_F(AntispamExchange, LocalAnswersWithoutConnection) {
  // no connection window: the local 1008
  EXPECT_FALSE(AntispamReplyUsable(SendAntispamRequest(kAntispamRead)));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, ResultText("1008"));
  ui.ClearBoxes();
  // a connection that cannot be opened again: the local 1007
  CChildFrame& f = Child();
  // The socket is closed and the server stopped, so that the request finds no open connection and
  // cannot make a new one.
  f.m_socket.Close();
  server.Stop();
  EXPECT_FALSE(AntispamReplyUsable(SendAntispamRequest(kAntispamRead)));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, ResultText("1007"));
}

// The block is looked for under "antispam" first. Only if that element is absent, and the caller
// allows it, is "smtpoption" tried. The root must be "protocol", and names are compared with their
// case, so "Greylist" is not found.
TEST(AntispamBlocks, LocatorWithFallbacks) {
  struct Case {
    const char* doc;
    const char* block;
    bool smtpOption;
    bool found;
  };
  const Case cases[] = {
      {"<protocol><antispam><greylist><a>1</a></greylist></antispam></protocol>", "greylist",
       true, true},
      {"<protocol><smtpoption><greylist><a>1</a></greylist></smtpoption></protocol>", "greylist",
       true, true},
      {"<protocol><smtpoption><online><a>1</a></online></smtpoption></protocol>", "online",
       false, false},
      // "antispam" present: "smtpoption" is not looked at
      {"<protocol><antispam/><smtpoption><greylist><a>1</a></greylist></smtpoption></protocol>",
       "greylist", true, false},
      {"<protocol><result>success</result></protocol>", "greylist", true, false},
      {"<protocol><antispam><Greylist><a>1</a></Greylist></antispam></protocol>", "greylist",
       true, false},
      {"<reply><antispam><greylist><a>1</a></greylist></antispam></reply>", "greylist", true,
       false},
  };
  for (const auto& c : cases) {
    CXmlDB doc;
    doc.SetDoc(c.doc);
    ASSERT_EQ(FindAntispamBlock(doc, c.block, c.smtpOption), c.found) << c.doc;
    if (c.found) {
      // Success also leaves the document positioned on the block, so the next child found is the
      // block's own first element.
      ASSERT_TRUE(doc.FindChildElem());
      EXPECT_EQ(doc.GetChildTagName(), "a");
    }
  }
}

TEST(AntispamBlocks, DecimalAndKeptLines) {
  // Leading white space and one sign are accepted, then digits up to the first other character;
  // without digits the value is 0. 4294967295 does not fit and wraps to -1.
  const std::pair<const char*, std::int32_t> numbers[] = {
      {"12", 12},   {"  7", 7},           {"-3", -3},         {"+4", 4},
      {"5x9", 5},   {"", 0},              {"x1", 0},          {" -", 0},
      {"4294967295", -1}, {"2147483647", 2147483647}, {"\t\n 8", 8}, {"1 2", 1}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(AntispamDecimal(text), value) << text;
  // The value comes in as UTF-8 and goes out as wide text: the bytes C3 A9 become one character,
  // and "<", "&" and ">" are escaped while ";" is left alone.
  EXPECT_EQ(KeptOptionLine("bwlist", "a<b&c>d;\xC3\xA9"), L"<bwlist>a&lt;b&amp;c&gt;d;\u00e9</bwlist>\r\n");
}

}  // namespace
