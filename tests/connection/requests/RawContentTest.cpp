// The log file and queued mail readers take their content from the reply's
// bytes, not from the markup: markup-like text, a byte-order mark and
// non-ASCII text must come through as the functions define.
#include "RequestsFixture.h"

#include "admin/connection/MonitorRequests.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// A reply as the server writes content: raw bytes between the tags.
std::string ContentReply(const std::string& before, const std::string& content) {
  return "<protocol>\r\n<result>success</result>\r\n" + before + "<content>" + content +
         "</content>\r\n</protocol>\r\n";
}

struct Log {
  int outcome = -1;
  std::wstring fileName = L"smtp.log";
  std::wstring content = L"stale";
  std::vector<std::wstring> files{L"stale"};
  int days = -1;
  std::string error;
};

}  // namespace

TEST_F(RequestsTest, RequestsLogContentIsDecodedAndFiltered) {
  struct Case {
    const char* name;
    std::string content;  // bytes between the tags
    std::wstring shown;   // what the log view gets
  };
  const Case cases[] = {
      {"markup-like text up to the last end tag", "<b>bold</b> &amp; </content> more\r\n",
       L"<b>bold</b> &amp; </content> more\r\n"},
      {"BOM: Cyrillic hidden, CJK and full-width forms kept",
       kBom + "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5\xE5\xBF\x97 \xEF\xBC\xA1\t!",
       L"??? \u65E5\u5FD7 \uFF21\t!"},
      {"BOM: a character beyond the BMP counts as two units",
       kBom + "a\xF0\x9F\x98\x80"
              "b",
       L"a??b"},
      {"BOM only", kBom, L""},
      {"no BOM: the system code page (UTF-8 here)", "caf\xC3\xA9 \xE4\xB8\xAD", L"caf? \u4E2D"},
      {"control characters hidden; a zero byte too, and the text goes on after it",
       std::string("a\x01"
                   "b\x7F"
                   "c\0hid",
                   9),
       L"a?b?c?hid"},
      {"empty", "", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetReply("11713", ContentReply("", c.content));
    Log log;
    log.outcome =
        GetLogFile(log.error, L"20261226", log.fileName, log.content, log.files, log.days);
    EXPECT_EQ(log.outcome, 0);
    EXPECT_EQ(log.content, c.shown);
    EXPECT_TRUE(log.files.empty());
    EXPECT_EQ(log.fileName, L"smtp.log");  // the reply names none
    EXPECT_EQ(log.days, -1);
  }
}

TEST_F(RequestsTest, RequestsLogListNameAndDays) {
  Log log;
  server.SetReply("11713",
                  "<protocol>\r\n<result>success</result>\r\n<logdays>30 days</logdays>\r\n"
                  "<filelist>smtp-2.log;;Admin.log;imap.log;\xC3\xA4.log;</filelist>\r\n"
                  "<filename>imap.log</filename>\r\n</protocol>\r\n");
  log.outcome = GetLogFile(log.error, L"", log.fileName, log.content, log.files, log.days);
  EXPECT_EQ(log.outcome, 0);
  EXPECT_EQ(log.days, 30);
  EXPECT_EQ(log.files,
            (std::vector<std::wstring>{L"Admin.log", L"imap.log", L"smtp-2.log", L"\u00E4.log"}));
  EXPECT_EQ(log.fileName, L"imap.log");
  EXPECT_EQ(log.content, L"");

  // A value whose end tag is missing runs to the end of the reply.
  server.SetReply("11713", "<protocol><result>success</result><filename>x.log</protocol>");
  log = Log();
  EXPECT_EQ(GetLogFile(log.error, L"", log.fileName, log.content, log.files, log.days), 0);
  EXPECT_EQ(log.fileName, L"x.log</protocol>");

  // Without content the reply is also read as markup.
  server.SetReply("11713", StandInRefusalReply("1201"));
  log = Log();
  EXPECT_EQ(GetLogFile(log.error, L"", log.fileName, log.content, log.files, log.days), 2);
  EXPECT_EQ(log.error, "1201");

  // Content whose end tag never comes, then the reply's end: nothing usable.
  server.SetReply("11713", "<protocol><result>failure</result><content>abc</protocol>");
  log = Log();
  EXPECT_EQ(GetLogFile(log.error, L"", log.fileName, log.content, log.files, log.days), 1);
  EXPECT_EQ(log.content, L"");

  // Cut short inside the content: the end marker the content holds does not count.
  StandInReply cut(ContentReply("<logdays>7</logdays>", "line </protocol> line line line"));
  cut.fault = StandInReply::Fault::CloseMidReply;
  cut.faultAfter = cut.text.find("line line");
  server.SetReply("11713", cut);
  log = Log();
  EXPECT_EQ(GetLogFile(log.error, L"", log.fileName, log.content, log.files, log.days), 1);
  EXPECT_EQ(log.days, -1);
  EXPECT_TRUE(log.files.empty());
}

TEST_F(RequestsTest, RequestsQueuedMailContentIsTakenAsItStands) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"markup-like text, entities not decoded",
       "Subject: <b>hi</b> &amp; &lt;\r\n</content> inside\r\n\r\nbody"},
      {"BOM and non-ASCII bytes unchanged",
       kBom + "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5 \xFF\xFE"},
      {"an end marker inside the mail", "x </protocol> y"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetReply("12013", ContentReply("", c.content));
    std::string error, content = "stale";
    EXPECT_EQ(GetQueuedMailContent(error, L"Q1", content), 0);
    EXPECT_EQ(content, c.content);
  }

  std::string error, content;
  server.SetReply("12013", StandInRefusalReply("1205"));
  EXPECT_EQ(GetQueuedMailContent(error, L"Q1", content), 2);
  EXPECT_EQ(error, "1205");
  server.SetReply("12013", StandInSuccessReply());
  EXPECT_EQ(GetQueuedMailContent(error, L"Q1", content), 0);
  EXPECT_EQ(content, "");

  StandInReply cut(ContentReply("", "x </protocol> y and the rest"));
  cut.fault = StandInReply::Fault::CloseMidReply;
  cut.faultAfter = cut.text.find("and the rest");
  server.SetReply("12013", cut);
  content = "stale";
  EXPECT_EQ(GetQueuedMailContent(error, L"Q1", content), 1);
  EXPECT_EQ(content, "");
}

// A message or log holding the end marker, wherever the records of the reply cut it: the
// content arrives whole, and the connection stays in step for the next request.
TEST_F(RequestsTest, RequestsContentHoldingTheEndMarkerArrivesWhole) {
  for (const StandInMarkedContent& c : StandInMarkedContents()) {
    SCOPED_TRACE(c.name);
    server.SetReply("12013", c.Reply());
    std::string error, content;
    EXPECT_EQ(GetQueuedMailContent(error, L"Q1", content), 0);
    EXPECT_EQ(content, c.content);

    server.SetReply("11713", c.Reply());
    Log log;
    EXPECT_EQ(GetLogFile(log.error, L"20261226", log.fileName, log.content, log.files, log.days),
              0);
    EXPECT_EQ(log.content, std::wstring(c.content.begin(), c.content.end()));
  }
  EXPECT_EQ(server.AcceptedConnections(), 1) << "every reply ended where it should";
}
