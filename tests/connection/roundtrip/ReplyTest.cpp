// Command codes, value lines, reply checks, the list reader and the result messages.
#include "admin/connection/Command.h"
#include "admin/connection/ResultMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the text sent in commands, the sorting and reading of replies, and the boxes shown for
// result codes, all on literal strings with no server. ConnectionMessages hooks the message box
// and keeps the latest one in Shown, where the tests look at it. The reply tests call the parsers
// directly, and ReadRows supplies the item callback through which the list reader fills Row
// entries. The numeric outcomes and texts are spelled out, so changing one in the code means
// changing it here.
struct Shown {
  std::wstring caption, text;
  MessageIcon icon = MessageIcon::None;
  int count = 0;
};

class ConnectionMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageCaption(L"Velmora Mail");
    // The hook stands in for the real box, which would wait for a click, and answers as if OK had
    // been pressed. It captures the fixture, so it must not outlive it.
    SetMessageBoxHook([this](const std::wstring& c, const std::wstring& t, MessageIcon i, int) {
      shown.caption = c;
      shown.text = t;
      shown.icon = i;
      ++shown.count;
      return kIdOk;
    });
  }
  void TearDown() override {
    // Removed before the fixture is destroyed, as a later box would otherwise write into a dead
    // object.
    SetMessageBoxHook(nullptr);
    SetMessageCaption(L"");
  }
  Shown shown;
};

// A known code gives its own text with the error icon, and trailing letters do not matter:
// "1003abc" reads as 1003. Codes without an entry, such as 1102, and free text are shown as they
// came, with the warning icon. An empty result and "failure" in either case share the wording of
// 1008 but stay warnings.
TEST_F(ConnectionMessages, ResultTextsBecomeTheirBoxes) {
  struct Case {
    const char* result;
    const wchar_t* text;
    MessageIcon icon;
  } cases[] = {
      {"1007", L"Network interrupt or session timeout! Please login again!", MessageIcon::Error},
      {"1008", L"Operation failed!", MessageIcon::Error},
      {"1003abc", L"The command is invalid!", MessageIcon::Error},
      {"1303", L"Modify mail folder failed! Please try again", MessageIcon::Error},
      {"1102", L"1102", MessageIcon::Warning},
      {"0", L"0", MessageIcon::Warning},
      {"1017", L"1017", MessageIcon::Warning},
      {"domain busy", L"domain busy", MessageIcon::Warning},
      {"FAILURE", L"Operation failed!", MessageIcon::Warning},
      {"failure", L"Operation failed!", MessageIcon::Warning},
      {"", L"Operation failed!", MessageIcon::Warning},
      {"caf\xc3\xa9", L"caf\x00e9", MessageIcon::Warning},
      {"99999999999999999999", L"99999999999999999999", MessageIcon::Warning},
  };
  for (const auto& c : cases) {
    ShowResultMessage(c.result);
    EXPECT_EQ(shown.text, c.text) << c.result;
    EXPECT_EQ(shown.icon, c.icon) << c.result;
    EXPECT_EQ(shown.caption, L"Velmora Mail");
  }
  // One box per result. The count is checked before ShowNoReplyMessage, which adds a box of its
  // own.
  EXPECT_EQ(shown.count, static_cast<int>(std::size(cases)));
  ShowNoReplyMessage();
  EXPECT_EQ(shown.text, L"The server has not response.");
  EXPECT_EQ(shown.icon, MessageIcon::Error);
}

TEST(ConnectionResultTable, HoldsEveryCodeOnceAndNo1102) {
  size_t n = 0;
  const ResultCodeEntry* t = ResultCodeTable(n);
  // Adding or removing a code means changing this number as well.
  EXPECT_EQ(n, 40u);
  // Strictly rising codes prove both the order and that none is repeated: a second 1003 after 1003
  // would fail.
  for (size_t i = 1; i < n; ++i) EXPECT_LT(t[i - 1].code, t[i].code);
  // 1102 and 1017 have no entry, which is why their boxes show the bare number.
  EXPECT_EQ(FindResultCode(1102), nullptr);
  EXPECT_EQ(FindResultCode(1017), nullptr);
  // An assertion, because the next line follows the pointer.
  ASSERT_NE(FindResultCode(1004), nullptr);
  EXPECT_EQ(FindResultCode(1004)->stringId, 201u);
}

TEST(ConnectionCommands, CodesAndValueLines) {
  // The two parts form one number, the first times 100 plus the second: 120 and 17 give 12017. A
  // connection code stands alone, so 100 stays "100".
  EXPECT_EQ(FormatCommandCode(120, 17), L"12017");
  EXPECT_EQ(FormatCommandCode(117, 13), L"11713");
  EXPECT_EQ(FormatConnectionCode(100), L"100");
  EXPECT_EQ(MakeCommand(103, 15), L"<command>10315</command>\r\n");
  EXPECT_EQ(MakeCommand(103, 10, L"<a>1</a>\r\n"), L"<command>10310</command>\r\n<a>1</a>\r\n");
  // The angle brackets and the ampersand are escaped, while both kinds of quote pass unchanged, as
  // the value is element text and not an attribute.
  EXPECT_EQ(ElementLine(L"name", L"a<b>&'\""), L"<name>a&lt;b&gt;&amp;'\"</name>\r\n");
  // The casts choose the overload, and the largest values show that unsigned numbers are not
  // printed as negative ones.
  EXPECT_EQ(ElementLine(L"n", uint32_t(4294967295u)), L"<n>4294967295</n>\r\n");
  EXPECT_EQ(ElementLine(L"n", uint64_t(18446744073709551615ull)),
            L"<n>18446744073709551615</n>\r\n");
  EXPECT_EQ(ElementLine(L"n", int64_t(-5)), L"<n>-5</n>\r\n");
  EXPECT_EQ(SwitchLine(L"s", false), L"<s>0</s>\r\n");
  EXPECT_EQ(JoinTexts({L"a", L"b", L"c"}, L";"), L"a;b;c");
  // An empty last entry still gets its separator, so "x" and "" give "x||" and the number of
  // entries can be recovered.
  EXPECT_EQ(JoinTexts({L"x", L""}, L"||"), L"x||");

  // Adds 1 for a saving call and 100 for a loading one, so a total of 1 means exactly one
  // UpdateData(true). It returns false, and the command is still built, so the result does not
  // stop the request.
  struct View {
    int calls = 0;
    bool UpdateData(bool save) {
      calls += save ? 1 : 100;
      return false;
    }
  } view;
  std::wstring body = L"<b>1</b>\r\n";
  EXPECT_EQ(MakeCommand(&view, 109, 12, &body), L"<command>10912</command>\r\n<b>1</b>\r\n");
  EXPECT_EQ(view.calls, 1);
}

// Parsing takes the leading number and ignores what follows, gives 0 when there is none, and stops
// at the type's limit instead of wrapping: 99999999999 becomes 2147483647.
TEST(ConnectionCommands, NumbersAndFields) {
  EXPECT_EQ(ParseInt32("42abc"), 42);
  EXPECT_EQ(ParseInt32("-17"), -17);
  EXPECT_EQ(ParseInt32("x1"), 0);
  EXPECT_EQ(ParseInt32("99999999999"), 2147483647);
  EXPECT_EQ(ParseUInt64("18446744073709551615"), 18446744073709551615ull);
  EXPECT_EQ(ParseUInt64("999999999999999999999999"), 18446744073709551615ull);
  EXPECT_EQ(ParseInt64(std::wstring(L"-9000000000")), -9000000000ll);
  wchar_t field[4];
  // Room for four characters holds three and the terminator, so "abcdef" is cut to "abc" and the
  // field remains a valid string.
  CopyField(field, L"abcdef");
  EXPECT_STREQ(field, L"abc");
  EXPECT_EQ(ReplyText("\xc3\xa9t\xc3\xa9"), L"\x00e9t\x00e9");
}

// Only the exact word "success" counts: a capital letter or a trailing space turns the reply into
// a refusal carrying that text. A complete reply without a result is a state of its own, apart
// from an unusable one.
TEST(ConnectionReplies, CheckIsExact) {
  struct Case {
    std::string reply;
    ReplyState state;
    const char* text;  // handed back for a refusal only
  } cases[] = {
      {"", ReplyState::NoReply, ""},
      {"garbage", ReplyState::Unusable, ""},
      {"<other><result>success</result></other>", ReplyState::Unusable, ""},
      {"<protocol><result>1013</result>", ReplyState::Unusable, ""},  // cut short
      {"<protocol><x/></protocol>", ReplyState::NoResult, ""},
      {"<protocol/>", ReplyState::NoResult, ""},
      {"<protocol><result>success</result></protocol>", ReplyState::Success, ""},
      {"<protocol><result>Success</result></protocol>", ReplyState::Refused, "Success"},
      {"<protocol><result>success </result></protocol>", ReplyState::Refused, "success "},
      {MakeResultAnswer(1007), ReplyState::Refused, "1007"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so an expected empty text cannot be hidden by the refusal before it.
    std::string text;
    EXPECT_EQ(CheckRequestReply(c.reply, text), c.state) << c.reply;
    EXPECT_EQ(text, c.text) << c.reply;
  }
}

// The three forms reduce the same reply differently. TextForm tells success 0, no result 1,
// refusal 2 and no reply 3 apart. PassFailForm gives 0 or 1. ErrorCodeForm returns the reply's own
// code, here 3, or 1 when a refusal has none.
TEST(ConnectionReplies, OutcomeForms) {
  const std::string ok = "<protocol><result>success</result></protocol>";
  const std::string refusedCode =
      "<protocol><result>dup</result><errorcode>3</errorcode></protocol>";
  const std::string refused = "<protocol><result>1013</result></protocol>";
  const std::string noResult = "<protocol></protocol>";
  std::string text;
  EXPECT_EQ(TextForm(ok, text), 0);
  EXPECT_EQ(TextForm(refused, text), 2);
  EXPECT_EQ(text, "1013");
  EXPECT_EQ(TextForm(noResult, text), 1);
  EXPECT_EQ(TextForm("", text), 3);
  EXPECT_EQ(PassFailForm(ok), 0);
  EXPECT_EQ(PassFailForm(""), 1);
  EXPECT_EQ(PassFailForm(refused), 1);
  EXPECT_EQ(ErrorCodeForm(ok), 0);
  EXPECT_EQ(ErrorCodeForm(refusedCode), 3);
  EXPECT_EQ(CheckRequestReply(refusedCode, text), ReplyState::Refused);
  // The refusal text comes from the result element, not from the error code beside it.
  EXPECT_EQ(text, "dup");
  EXPECT_EQ(ErrorCodeForm(refused), 1);
  EXPECT_EQ(ErrorCodeForm(""), 1);
  EXPECT_EQ(ErrorCodeForm(noResult), 1);
  // The second argument replaces the 1 otherwise returned for a reply without a result.
  EXPECT_EQ(ErrorCodeForm(noResult, 0), 0);
}

struct Row {
  std::string name;
  int32_t size = 0;
};

// Rows are only appended, so callers clear the vector between readings. Unknown tags are skipped,
// and a missing one leaves the default, because a new Row is made for each item.
int ReadRows(const std::string& reply, std::vector<Row>& rows, std::string& text) {
  return ReadListForm(reply, "domain", text, [&](const ItemChildren& item) {
    Row r;
    for (const auto& [tag, data] : item) {
      if (tag == "name")
        r.name = data;
      else if (tag == "size")
        r.size = ParseInt32(data);
    }
    rows.push_back(r);
  });
}

TEST(ConnectionReplies, ListReader) {
  std::vector<Row> rows;
  std::string text;
  // The count says 2 but three items follow, one of them empty. The expected three rows show that
  // the items themselves decide and that an empty item still yields a row.
  const std::string list =
      "<protocol><result>success</result><domain><count>2</count>"
      "<item><name>a.com</name><unknown>z</unknown><size>7</size></item>"
      "<item><name>b&amp;c</name></item><item></item></domain></protocol>";
  ASSERT_EQ(ReadRows(list, rows, text), kListRead);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "a.com");
  EXPECT_EQ(rows[0].size, 7);
  EXPECT_EQ(rows[1].name, "b&c");
  EXPECT_EQ(rows[2].name, "");

  // A missing or zero count still yields every item.
  rows.clear();
  EXPECT_EQ(
      ReadRows(
          "<protocol><result>success</result><domain><count>0</count><item><name>x</name></item>"
          "</domain></protocol>",
          rows, text),
      kListRead);
  EXPECT_EQ(rows.size(), 1u);

  // The room reserved is the items the reply holds, whatever its count says; a reader without
  // a callback still walks the items.
  size_t hint = 0;
  EXPECT_EQ(ReadListForm("<protocol><result>success</result><domain><count>4000000000</count>"
                         "<item><name>x</name></item><item/></domain></protocol>",
                         "domain", text, nullptr, true, &hint),
            kListRead);
  // The self-closing item counts too, and the claimed four billion never becomes a reservation.
  EXPECT_EQ(hint, 2u);

  rows.clear();
  EXPECT_EQ(ReadRows("", rows, text), kListNoReply);
  EXPECT_EQ(ReadRows("<nonsense/>", rows, text), kListMalformed);
  EXPECT_EQ(ReadRows("<protocol><result>success</result></protocol>", rows, text), kListMalformed);
  // With false as the fifth argument a successful reply may lack the list, whereas the same reply
  // through ReadRows, which leaves that argument out, is malformed.
  EXPECT_EQ(
      ReadListForm("<protocol><result>success</result></protocol>", "domain", text, nullptr, false),
      kListRead);
  EXPECT_EQ(ReadRows(MakeResultAnswer(1007), rows, text), kListRefused);
  EXPECT_EQ(text, "1007");
  EXPECT_TRUE(rows.empty());

  // A well-formed reply without "result" is read like a successful one; one cut
  // short before its end marker is unusable and yields nothing.
  text.clear();
  EXPECT_EQ(
      ReadRows("<protocol><domain><item><name>n</name></item></domain></protocol>", rows, text),
      kListRead);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "n");
  // The text was cleared beforehand, so "1007" from the earlier refusal cannot be mistaken for
  // output of this call.
  EXPECT_EQ(text, "");
  rows.clear();
  // The item is complete but the reply is not. No row may appear, so the end has to be checked
  // before the first item reaches the callback.
  EXPECT_EQ(
      ReadRows("<protocol><result>success</result><domain><item><name>n</name></item>", rows, text),
      kListMalformed);
  EXPECT_TRUE(rows.empty());
}

TEST(ConnectionReplies, ElementsAndRawContent) {
  const std::string reply =
      "<protocol><result>success</result><info><name>n</name><size>5</size></info>"
      "<status><a>1</a></status></protocol>";
  ReplyItem info;
  ASSERT_TRUE(ReadReplyElement(reply, "info", info));
  ASSERT_EQ(info.size(), 2u);
  // The extra parentheses are needed because a comma inside braces would split the macro's
  // arguments.
  EXPECT_EQ(info[1], (std::pair<std::string, std::string>{"size", "5"}));
  EXPECT_FALSE(ReadReplyElement(reply, "missing", info));
  std::string data;
  // With true as the last argument the element comes back with its own tags, not just what is
  // inside them.
  ASSERT_TRUE(FindReplyElement(reply, "status", data, true));
  EXPECT_EQ(data, "<status><a>1</a></status>");

  std::string content;
  // Raw content is not unescaped, so "&lt;" stays as it is, and a closing tag quoted inside a log
  // does not cut it short.
  ASSERT_TRUE(FindRawElement("<protocol><content>a</content>b&lt;</content></protocol>", "content",
                             content));
  EXPECT_EQ(content, "a</content>b&lt;") << "from the first start tag to the last end tag";
  EXPECT_FALSE(FindRawElement("<protocol><result>success</result></protocol>", "content", content));
  // An end tag that comes before the start tag does not close it, so nothing is found.
  EXPECT_FALSE(FindRawElement("</content><content>", "content", content));
}

// The whole code decides, not its first part: 10315 waits 300 seconds while 10310 waits 120.
TEST(ConnectionReplies, ReceiveTimeouts) {
  struct Case {
    int code, seconds;
  } cases[] = {{10315, 300}, {10415, 300}, {10515, 300}, {10615, 300}, {14815, 300}, {11713, 300},
               {13713, 300}, {14419, 600}, {10310, 120}, {100, 120},   {12015, 120}};
  for (const auto& c : cases) EXPECT_EQ(ReceiveTimeoutFor(c.code), c.seconds) << c.code;
}

}  // namespace
