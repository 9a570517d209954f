// The readers and rules under the quarantine, statistics and image filter views, without a
// server: the 14015 and 13915 replies, the content span, the download name, the day list, the
// statistics export and the keyword coding.
#include <gtest/gtest.h>

#include "admin/antispam/QuarantineData.h"
#include "admin/connection/Command.h"
#include "admin/antispam/QuarantineView.h"
#include "shared/codec/TextConv.h"

namespace {

// Wraps a body in a successful reply with the closing line the readers expect, so each test spells
// out only the part it is about.
std::string Reply(const std::string& body) {
  return "<protocol>\r\n<result>success</result>\r\n" + body + "</protocol>\r\n";
}

TEST(QuarantineReply, ANulBetweenItemsOrInADayLeavesTheRestRead) {
  using namespace std::string_literals;
  // The s suffix matters: it builds the string from the literal's full length, while a plain
  // character pointer would end at the NUL and lose the markup after it.
  const struct {
    const char* where;
    std::string body;
    std::vector<std::uint32_t> ids;
    size_t dates;
  } kCases[] = {
      {"between items", "<spam><item><id>1</id></item>\0\r\n<item><id>2</id></item></spam>\r\n"s,
       {1, 2}, 0},
      {"in a day", "<date><item><date>2026-01-0\0</date></item><item><date>2026-01-02</date>"
                   "</item></date>\r\n<spam><item><id>5</id></item></spam>\r\n"s,
       {5}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.where);
    QuarantineDay day;
    std::string result;
    ASSERT_EQ(ReadQuarantineReply(Reply(c.body), day, result), kListRead);
    std::vector<std::uint32_t> ids;
    for (const auto& it : day.items) ids.push_back(it.id);
    EXPECT_EQ(ids, c.ids);
    // In the second case two days are sent and one is counted: the day broken by the NUL is left
    // out, while the items after it are still read.
    EXPECT_EQ(day.dates.size(), c.dates);
    // Bytes that cannot be shown are reported through this separate call; the outcome itself stays
    // kListRead.
    EXPECT_TRUE(TakeUnshowableBytes().held);
  }
}

TEST(QuarantineReply, Outcomes) {
  struct Case {
    const char* name;
    std::string reply;
    ListOutcome rc;
  };
  const Case cases[] = {
      {"empty", "", kListNoReply},
      {"not markup", "hello", kListMalformed},
      {"cut short", "<protocol><result>success</result><spam><item><id>1</id>", kListMalformed},
      {"refused", "<protocol><result>Disk full</result></protocol>", kListRefused},
      {"no result", "<protocol><spam></spam></protocol>", kListRead},
  };
  for (const auto& c : cases) {
    QuarantineDay day;
    // Three leftover items show whether a failed read clears the old contents, so that the mail of
    // an earlier day is not taken for the new reply.
    day.items.resize(3);
    std::string result;
    EXPECT_EQ(ReadQuarantineReply(c.reply, day, result), c.rc) << c.name;
    if (c.rc != kListRead) {
      EXPECT_TRUE(day.items.empty()) << c.name;
    }
    if (c.rc == kListRefused) {
      EXPECT_EQ(result, "Disk full");
    }
  }
}

TEST(QuarantineReply, DaysItemsAndFields) {
  QuarantineDay day;
  std::string result;
  // "spam" before "date"; a day item without or with an empty "date" is skipped; every item
  // starts clear; the sender falls back to "from"; numbers read as the C library does
  ASSERT_EQ(ReadQuarantineReply(
                Reply("<spam><item><id> 4294967295x</id><time>-5</time><sender></sender>"
                      "<from>f&amp;@x</from><to>t@y</to><subject>S \xC3\xA9</subject>"
                      "<size>1536</size><info>i</info><ip>1.2.3.4</ip><file>a</file></item>"
                      "<item><id>9</id><sender>s@z</sender></item></spam>"
                      "<date><item><date>2026-01-02</date></item><item/><item><date></date>"
                      "</item><item><date>2026-01-01</date></item></date>"),
                day, result),
            kListRead);
  EXPECT_TRUE(day.hasDates);
  // The days stay in the order of the reply. Sorting them and adding today is left to
  // QuarantineDateEntries.
  EXPECT_EQ(day.dates, (std::vector<std::wstring>{L"2026-01-02", L"2026-01-01"}));
  ASSERT_EQ(day.items.size(), 2u);
  const QuarantineItem& a = day.items[0];
  // The leading blank is skipped and reading stops at the "x". 4294967295 is the largest unsigned
  // 32-bit value, so an id must not pass through a signed type.
  EXPECT_EQ(a.id, 4294967295u);
  EXPECT_EQ(a.time, -5);
  EXPECT_EQ(a.sender, L"f&@x");
  EXPECT_EQ(a.receiver, L"t@y");
  EXPECT_EQ(a.subject, L"S \u00e9");
  EXPECT_EQ(a.size, 1536u);
  // 1536 divided by 1024 is 1.5, shown with two decimals.
  EXPECT_EQ(QuarantineCell(a, 4), L"1.50 KB");
  EXPECT_EQ(QuarantineCell(a, 0), L"") << "a time local time cannot show";
  const QuarantineItem& b = day.items[1];
  EXPECT_EQ(b.sender, L"s@z");
  EXPECT_TRUE(b.receiver.empty() && b.from.empty() && b.size == 0 && b.time == 0);
  EXPECT_EQ(QuarantineCell(b, 0), L"") << "time 0";

  // an empty day list is a day list; no "date" element is none
  ASSERT_EQ(ReadQuarantineReply(Reply("<date/><spam/>"), day, result), kListRead);
  // hasDates tells an empty day list from a reply that carries none; looking at dates alone could
  // not, as it is empty in both cases.
  EXPECT_TRUE(day.hasDates);
  EXPECT_TRUE(day.dates.empty());
  ASSERT_EQ(ReadQuarantineReply(Reply("<spam/>"), day, result), kListRead);
  EXPECT_FALSE(day.hasDates);
}

TEST(QuarantineReply, DateEntries) {
  const std::wstring today = L"2026-12-27";
  // Today is offered even when the server names no day at all.
  EXPECT_EQ(QuarantineDateEntries({}, today), (std::vector<std::wstring>{today}));
  // Today comes first and appears once although the server also sent it; the other days follow
  // newest first, so 25, 27, 26 becomes 27, 26, 25.
  EXPECT_EQ(QuarantineDateEntries({L"2026-12-25", today, L"2026-12-26"}, today),
            (std::vector<std::wstring>{today, L"2026-12-26", L"2026-12-25"}));
  EXPECT_EQ(QuarantineDateEntries({L"2026-12-20", L"2026-12-24"}, today),
            (std::vector<std::wstring>{today, L"2026-12-24", L"2026-12-20"}));
}

TEST(QuarantineContent, SpanAndEnd) {
  struct Case {
    std::string reply;
    bool found;
    std::string content;
    bool endsWell;
  };
  const std::string head = "<protocol><result>success</result><content>";
  // The content runs to the last closing tag, so a message that itself contains "</content>" stays
  // whole, as the first row shows. It is handed out raw, with entities undecoded and invalid UTF-8
  // kept. Empty content counts as not found.
  const Case cases[] = {
      {head + "a</content></content>\r\n</protocol>\r\n", true, "a</content>", true},
      {head + "x&amp;<b>\xEF\xBB\xBF\xFF</content></protocol>", true, "x&amp;<b>\xEF\xBB\xBF\xFF", true},
      {head + "</content></protocol>", false, "", true},
      {"<content>", false, "", false},
      {"<protocol><result>1003</result></protocol>", false, "", false},
      // cut at a "</protocol>" inside the message
      {head + "a</content>\r\n</protocol>b", true, "a", false},
      {head + "a</protocol>", false, "", false},
  };
  for (const auto& c : cases) {
    // A string_view owns no bytes, so the reply has to outlive the content found in it.
    std::string_view content;
    EXPECT_EQ(FindMessageContent(c.reply, content), c.found) << c.reply;
    if (c.found) {
      EXPECT_EQ(content, c.content) << c.reply;
    }
    // The two questions are independent: a reply with "b" after its closing tag still yields the
    // content "a" but does not end well. A caller needs both answers to know that the message is
    // complete.
    EXPECT_EQ(MessageReplyEndsWell(c.reply), c.endsWell) << c.reply;
  }
}

TEST(QuarantineContent, FileNames) {
  EXPECT_EQ(QuarantineFileName(L"Re: a/b?", 1), L"Re_ a_b_.eml");
  EXPECT_EQ(QuarantineFileName(L"", 42), L"msg_42.eml");
  // A tab becomes a blank, while the characters not allowed in file names become underscores.
  EXPECT_EQ(QuarantineFileName(L"a\tb\\c|d<e>f*g\"h", 1), L"a b_c_d_e_f_g_h.eml");
  // 400 bytes of subject: shortened to 255 bytes with ".eml", never inside a character
  const std::wstring ascii(400, L'x');
  // The extension takes 4 of the 255 bytes, which leaves 251 for the subject.
  EXPECT_EQ(QuarantineFileName(ascii, 1), std::wstring(251, L'x') + L".eml");
  const std::wstring wide(200, L'\u00e9');  // two bytes each
  const std::wstring name = QuarantineFileName(wide, 1);
  // 251 bytes hold 125 whole two-byte characters, or 250 bytes, and the extension brings that to
  // 254. A 126th character would need 252 bytes and be cut in half.
  EXPECT_EQ(WideToUtf8(name).size(), 254u);
  EXPECT_EQ(name, std::wstring(125, L'\u00e9') + L".eml");
}

TEST(QuarantineSort, Columns) {
  QuarantineItem a, b;
  a.sender = L"alice";
  b.sender = L"Bob";
  a.size = 9;
  b.size = 10;
  a.time = -1;
  b.time = 5;
  // Compared byte by byte, "Bob" would come first, because capital letters precede small ones in
  // ASCII.
  EXPECT_TRUE(QuarantineLess(a, b, 1)) << "sender without regard to case";
  // As text, "10" would sort before "9".
  EXPECT_TRUE(QuarantineLess(a, b, 4)) << "size as a number";
  EXPECT_TRUE(QuarantineLess(a, b, 0)) << "signed time";
  EXPECT_TRUE(QuarantineLess(a, b, 7)) << "other columns: time";
}

TEST(SpamStat, TotalsAndReply) {
  struct Case {
    const char* text;
    std::uint32_t total;
  };
  // A total is read as a signed 32-bit number held to its limits and then stored unsigned. So
  // "3000000000" stops at 2147483647, "-1" becomes 4294967295, and "-3000000000" stops at
  // -2147483648, stored as 2147483648.
  for (const Case& c : {Case{"-1", 4294967295u}, Case{"3000000000", 2147483647u}, Case{"x", 0},
                        Case{" +12z", 12}, Case{"-3000000000", 2147483648u}})
    EXPECT_EQ(SpamStatTotal(c.text), c.total) << c.text;

  std::vector<SpamStatEntry> rows(2);
  std::string result;
  const std::string longType(70, 't'), longItem(130, 'i');
  ASSERT_EQ(ReadSpamStatReply(Reply("<spamstat><item><type>" + longType + "</type><item>" + longItem +
                                    "</item><total>7</total><total>9</total></item><item/>"
                                    "</spamstat>"),
                              rows, result),
            kListRead);
  // The empty item still makes a row, with blank texts.
  ASSERT_EQ(rows.size(), 2u);
  // Longer texts are cut rather than refused: 70 characters to 64 for the type, 130 to 128 for the
  // item.
  EXPECT_EQ(rows[0].type, std::wstring(64, L't'));
  EXPECT_EQ(rows[0].item, std::wstring(128, L'i'));
  EXPECT_EQ(rows[0].total, 9u) << "a later element wins";
  EXPECT_EQ(SpamStatCell(rows[0], 2), L"9");
  EXPECT_TRUE(rows[1].type.empty());
  EXPECT_EQ(ReadSpamStatReply("x", rows, result), kListMalformed);
  // Unlike the quarantine reader, which empties its items on failure, this one leaves the caller's
  // rows alone.
  EXPECT_EQ(rows.size(), 2u) << "kept after a failure";
  EXPECT_EQ(ReadSpamStatReply(Reply(""), rows, result), kListRead);
  EXPECT_TRUE(rows.empty()) << "no spamstat: no rows";
}

TEST(SpamStat, CsvAndNames) {
  std::vector<SpamStatEntry> rows = {{L"plain", L"it\u00e9m", 4294967295u},
                                     {L"a,b", L"say \"hi\"", 1},
                                     {L"line\r\nbreak", L"x", 2}};
  // The text starts with a UTF-8 byte order mark. A field is quoted only if it holds a comma, a
  // quote or a line break, and quotes inside it are doubled. The total prints as an unsigned
  // number, so 4294967295 does not turn into -1.
  EXPECT_EQ(SpamStatCsv(rows, L"Type", L"Item", L"Times"),
            "\xEF\xBB\xBFType,Item,Times\r\nplain,it\xC3\xA9m,4294967295\r\n"
            "\"a,b\",\"say \"\"hi\"\"\",1\r\n\"line\r\nbreak\",x,2\r\n");
  EXPECT_EQ(SpamStatCsv({}, L"Type", L"Item", L"Times"), "\xEF\xBB\xBFType,Item,Times\r\n");
  // A range of a single day names that day once; otherwise both ends appear.
  EXPECT_EQ(SpamStatFileName(L"2026-12-01", L"2026-12-01"), L"2026-12-01-spamstat.csv");
  EXPECT_EQ(SpamStatFileName(L"2026-12-01", L"2026-12-27"), L"2026-12-01-2026-12-27-spamstat.csv");
}

TEST(EmbedKeywords, CodingAndTypes) {
  EXPECT_EQ(EncodeKeywordText(L"a;b"), "{BASE64}YTti");  // printf 'a;b' | base64
  // An empty text gets no prefix, so it stays empty when stored.
  EXPECT_EQ(EncodeKeywordText(L""), "");
  EXPECT_EQ(DecodeKeywordText("{BASE64}YTti"), L"a;b");
  // The prefix is recognised in small letters too. The Base64 holds the bytes C3 A9 3C 26, which
  // are UTF-8 for an e with an acute accent, "<" and "&".
  EXPECT_EQ(DecodeKeywordText("{base64}w6k8Jg=="), L"\u00e9<&");
  // Without the prefix the text is taken as it stands, semicolon included.
  EXPECT_EQ(DecodeKeywordText("plain;words"), L"plain;words");
  EXPECT_EQ(DecodeKeywordText("{BASE64}"), L"");
  struct Case {
    const char* path;
    const char* type;
  };
  // The type follows the extension without regard to case, and both "jpeg" and "jpe" become "jpg".
  // An empty type marks an extension that is not supported, such as "bmp".
  for (const Case& c : {Case{"/p/x.JPEG", "jpg"}, Case{"/p/x.jpe", "jpg"}, Case{"/p/x.Png", "png"},
                        Case{"/p/x.gif", "gif"}, Case{"/p/x.bmp", ""}, Case{"/p.d/file", ""},
                        Case{"/p/file", "jpg"}})
    EXPECT_EQ(OcrImageType(c.path), c.type) << c.path;
}

}  // namespace
