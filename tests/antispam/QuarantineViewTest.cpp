// The quarantine list against the stand-in: the first load and the date box, search, sort and
// type-ahead, release and delete with their failures, and the download's bytes and names.
#include <algorithm>
#include <ctime>

#include "admin/antispam/QuarantineView.h"
#include "admin/shell/Globals.h"
#include "admin/shell/ShellIds.h"
#include "platform/system/Clock.h"
#include "tests/antispam/QuarantineFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

// Today by the clock the view reads.
std::string Today() {
  std::time_t now = platform::WallClockNow();
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, 16, "%Y-%m-%d", &tm);
  return buf;
}

// Numbers become text because an item is a set of named strings. The strings are taken as
// std::string, so a NUL inside a sender or subject survives into the item. With the default time
// of 1, several messages tie in the time order, so a test that relies on row order gives its own
// times.
QuarantineStandIn::Item Msg(int id, const std::string& sender, const std::string& to,
                            const std::string& subject = "s", int size = 1, int time = 1) {
  return {{"id", std::to_string(id)}, {"sender", sender}, {"to", to}, {"subject", subject},
          {"size", std::to_string(size)}, {"time", std::to_string(time)}};
}

class QuarantineViewTest : public QuarantineFixture {
 protected:
  CQuarantineView& Open() {
    CChildFrame& f = Child();
    return Shown<CQuarantineView>(f, kNodeQuarantine);
  }
  static std::vector<std::wstring> Box(CQuarantineView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlQuarDate); ++i) out.push_back(v.ComboGetText(kCtlQuarDate, i));
    return out;
  }
  static std::wstring Selected(CQuarantineView& v) {
    const int s = v.ComboGetCurSel(kCtlQuarDate);
    // A box without a selection gives an empty text, so the negative index is never passed on as a
    // row.
    return s < 0 ? L"" : v.ComboGetText(kCtlQuarDate, s);
  }
  // The ids come in row order after search and sort, so one comparison checks both which messages
  // are listed and how they are ordered.
  static std::vector<std::uint32_t> ShownIds(CQuarantineView& v) {
    std::vector<std::uint32_t> ids;
    for (const auto& it : v.Shown()) ids.push_back(it.id);
    return ids;
  }
  void SetUp() override {
    QuarantineFixture::SetUp();
    // The sort choice is static and outlives the view. Without this reset, a test that clicks a
    // column would change the row order that the next one starts from.
    CQuarantineView::SortChoice() = {};
  }
};

// One view lives through the whole test, so every step starts from the days and the choice that
// the step before it left in the box.
TEST_F(QuarantineViewTest, DateBox) {
  const std::string t = Today();
  const std::wstring today(t.begin(), t.end());
  // no day list: today only, the first request with an empty date
  quarantine.SetItems("", {Msg(1, "a@x", "b@y")});
  CQuarantineView& v = Open();
  ASSERT_FALSE(Requests("14015").empty());
  EXPECT_EQ(Requests("14015").front().Value("date"), "");
  // The date field must be present even when it is empty; the value alone does not show that it
  // was sent.
  EXPECT_TRUE(Requests("14015").front().Has("date"));
  EXPECT_EQ(Box(v), (std::vector<std::wstring>{today}));
  EXPECT_EQ(Selected(v), today);
  EXPECT_EQ(v.GetDlgItemText(kCtlQuarTotal), L"Total:1");

  // days without today: newest first, today on top; the refill sends nothing
  quarantine.SetDays({"2020-01-01", "2020-01-03", "2020-01-02"});
  // The first load left today chosen in the box, so the next request names today and no longer an
  // empty date. The empty list stored under that day is what takes the total from 1 to 0.
  quarantine.SetItems(Today(), {});
  // The log is emptied so that the count below covers the refresh alone. If refilling the box
  // counted as a choice by the user, a second 14015 would show up.
  server.ClearRequests();
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(Requests("14015").size(), 1u);
  EXPECT_EQ(Box(v), (std::vector<std::wstring>{today, L"2020-01-03", L"2020-01-02", L"2020-01-01"}));
  EXPECT_EQ(Selected(v), today);
  EXPECT_EQ(v.GetDlgItemText(kCtlQuarTotal), L"Total:0");

  // choosing a day loads it; a later reply bringing a new day keeps the choice
  quarantine.SetItems("2020-01-02", {Msg(5, "c@x", "d@y"), Msg(6, "e@x", "f@y")});
  // The box reads today, 2020-01-03, 2020-01-02, 2020-01-01 from the top, so index 2 is
  // 2020-01-02.
  v.SelectComboItem(kCtlQuarDate, 2);
  EXPECT_EQ(Requests("14015").back().Value("date"), "2020-01-02");
  EXPECT_EQ(v.Shown().size(), 2u);
  // The added 2020-01-04 pushes 2020-01-02 from index 2 down to 3, so keeping the index instead of
  // the day would land on 2020-01-03. Today is now in the server's list too and must still appear
  // once.
  quarantine.SetDays({"2020-01-01", "2020-01-02", "2020-01-03", "2020-01-04", Today()});
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(Box(v), (std::vector<std::wstring>{today, L"2020-01-04", L"2020-01-03", L"2020-01-02",
                                               L"2020-01-01"}));
  EXPECT_EQ(Selected(v), L"2020-01-02");
  EXPECT_EQ(Requests("14015").back().Value("date"), "2020-01-02");

  // an unusable or refused reply: false, the box untouched
  for (const char* bad : {"", "garbage", "<protocol><result>success</result><spam>"}) {
    StandInReply r(bad);
    // Neither of the two non-empty texts has a closing protocol tag, so closing the connection is
    // what ends the reply.
    r.closeAfter = true;
    // For the empty text the peer closes before it sends a single byte.
    if (!*bad) r.fault = StandInReply::Fault::CloseBeforeReply;
    server.QueueReply("14015", r);
    EXPECT_FALSE(v.Refresh()) << bad;
    EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"The server has not response."})) << bad;
    EXPECT_EQ(Box(v).size(), 5u);
    EXPECT_EQ(Selected(v), L"2020-01-02");
  }
  // A well-formed refusal shows the server's own words; the fixed message is for replies that
  // cannot be used.
  server.QueueReply("14015", StandInRefusalReply("No such day"));
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"No such day"}));
}

TEST_F(QuarantineViewTest, SearchSortAndTypeAhead) {
  // The values tell numeric from text order: sizes 10, 9 and 100 would sort as 10, 100, 9 if
  // compared as text, and the time -2 needs a sign. Item 4 has no time, no size and an empty
  // sender, so it covers the fallbacks.
  quarantine.SetItems("", {Msg(1, "Example@a", "r1@x", "b", 10, 30), Msg(2, "example@b", "r2@x", "A", 9, -2),
                           Msg(3, "zed@c", "r1@y", "c", 100, 5),
                           {{"id", "4"}, {"sender", ""}, {"from", "exfrom@d"}, {"to", "r1@x"}}});
  CQuarantineView& v = Open();
  // The times are -2 for id 2, none for id 4, 5 for id 3 and 30 for id 1. A missing time sorts as
  // 0, which puts id 4 between -2 and 5.
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{2, 4, 3, 1})) << "time ascending, signed";
  // case-sensitive substrings, both texts apply; the "from" stands in for the sender
  v.SetDlgItemText(kCtlQuarSender, L"xample");
  v.SetDlgItemText(kCtlQuarReceiver, L"r1");
  // "xample" is found in ids 1 and 2, "r1" in the receivers of 1, 3 and 4; only id 1 has both.
  v.ClickItem(kCtlQuarSearch);
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(v.GetDlgItemText(kCtlQuarTotal), L"Total:1");
  // The capital letter now matters: "Example" matches id 1 but not the "example@b" of id 2.
  v.SetDlgItemText(kCtlQuarSender, L"Example");
  v.SetDlgItemText(kCtlQuarReceiver, L"");
  v.OnSearch();
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{1}));
  v.SetDlgItemText(kCtlQuarSender, L"exfrom");
  v.OnSearch();
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{4}));
  // With both boxes empty all four messages are listed again, which the sort checks below need.
  v.SetDlgItemText(kCtlQuarSender, L"");
  v.OnSearch();

  CListCtrl& list = v.List().List();
  list.ClickColumn(4);
  // The sizes in this order are none, 9, 10 and 100, a missing size counting as 0.
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{4, 2, 1, 3})) << "size ascending";
  list.ClickColumn(4);
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{3, 1, 2, 4})) << "descending";
  // A click on another column starts ascending again although the size column was left descending.
  // The rows become ids 1, 2, 4, 3, with id 4 placed by its "exfrom@d"; the type-ahead below works
  // on this order.
  list.ClickColumn(1);
  EXPECT_EQ(ShownIds(v)[3], 3u) << "sender without regard to case";
  EXPECT_EQ(ShownIds(v)[2], 4u);
  // type-ahead on the sender, wrapping
  EXPECT_EQ(v.OnFindItem(0, L"EX"), 0);
  // Row 3 is "zed@c" and does not match, so the search goes on at row 0, "Example@a".
  EXPECT_EQ(v.OnFindItem(3, L"ex"), 0) << "wraps from the last row";
  EXPECT_EQ(v.OnFindItem(1, L"z"), 3);
  // With no match after a full turn the answer is -1, so the search has to end by itself.
  EXPECT_EQ(v.OnFindItem(0, L"q"), -1);
}

TEST_F(QuarantineViewTest, ReleaseAndDelete) {
  // Times 1 to 4 fix the rows as ids 7, 12, 99, 30.
  quarantine.SetItems("", {Msg(7, "a@x", "r", "s", 1, 1), Msg(12, "b@x", "r", "s", 1, 2),
                           Msg(99, "c@x", "r", "s", 1, 3), Msg(30, "d@x", "r", "s", 1, 4)});
  CQuarantineView& v = Open();
  CListCtrl& list = v.List().List();
  // Rows 0, 1 and 3 are ids 7, 12 and 30. Row 2 stays out on purpose of the selection, so removing
  // the picked rows has to cope with a gap. The old selection is cleared first because SelectRow
  // adds to it.
  auto pick = [&] {
    list.ClearSelection();
    for (int r : {0, 1, 3}) list.SelectRow(r);
  };
  // a refusal and a reply without "result": 63005, rows and selection kept
  for (StandInReply bad : {StandInReply(StandInRefusalReply("No")), StandInReply("<protocol></protocol>\r\n")}) {
    pick();
    server.QueueReply("14017", bad);
    v.OnSend();
    // A refused release shows the general failure text and not the server's "No", unlike a refused
    // list request.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
    EXPECT_EQ(v.Shown().size(), 4u);
    EXPECT_EQ(v.List().SelectedRows(), (std::vector<int>{0, 1, 3}));
  }
  EXPECT_EQ(Requests("14017").back().Value("msg"), "7;12;30");
  // Good sender: one request, the three rows gone with the total
  pick();
  v.OnGoodSender();
  EXPECT_EQ(Requests("14017").back().Value("msg"), "7;12;30");
  EXPECT_EQ(Requests("14017").back().Value("addgood"), "1");
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{99}));
  // The loaded items are checked beside the shown rows, since a released message left there would
  // still be held by the view.
  EXPECT_EQ(v.Loaded().size(), 1u);
  EXPECT_EQ(v.GetDlgItemText(kCtlQuarTotal), L"Total:1");
  EXPECT_TRUE(TakeBoxes().empty());
  // Delete: Cancel sends nothing, OK sends 14011
  list.SelectRow(0);
  // The answer has to be waiting before OnDelete, which asks its question and reads the answer
  // within the same call.
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  EXPECT_TRUE(Requests("14011").empty());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrQuarDeleteAsk);
  TakeBoxes();
  list.SelectRow(0);
  ui.AnswerNext(IDOK);
  v.OnDelete();
  ASSERT_EQ(Requests("14011").size(), 1u);
  EXPECT_EQ(Requests("14011")[0].Value("msg"), "99");
  EXPECT_TRUE(v.Shown().empty());
  EXPECT_TRUE(quarantine.Ids("").empty());
  // nothing selected: nothing sent
  const size_t before = server.RequestCount();
  v.OnSend();
  v.OnDelete();
  // The count covers requests of every code, so neither call may send anything at all.
  EXPECT_EQ(server.RequestCount(), before);
}

TEST_F(QuarantineViewTest, ANulInASenderOrSubjectHidesOnlyThatItemAndIsSaid) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and what follows it; a plain literal would end at "spam" and the
  // case would not be tested.
  quarantine.SetItems("", {Msg(1, "a@x", "r"), Msg(2, "spam\0mer@x"s, "r"), Msg(3, "b@x", "r"),
                           Msg(4, "c@x", "r", "hide\0 the day"s)});
  CQuarantineView& v = Open();
  std::vector<std::uint32_t> ids = ShownIds(v);
  // All four messages have time 1, so their row order is not part of this check and the ids are
  // sorted first.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3}));
  // Two messages are hidden, yet the user is told once for the whole reply.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrReplyUnshowable);
  ui.ClearBoxes();
  quarantine.SetItems(Today(), {Msg(1, "a@x", "r")});  // the day now chosen in the box
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(ShownIds(v), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(QuarantineViewTest, DownloadSavesTheBytes) {
  // The contents look like parts of the reply around them: a closing content tag, then markup and
  // entities that must not be decoded, then a byte order mark with bytes that are not valid UTF-8.
  // Each must reach the file unchanged.
  const std::string contents[] = {
      "Subject: x\r\n\r\nbody </content> more\r\n",
      "<html>&amp; <b>not markup</b> &lt;</html>",
      std::string("\xEF\xBB\xBFSubject: \xC3\xA9\xFF\xFE\x00\x01", 16),
  };
  std::vector<QuarantineStandIn::Item> items;
  for (int i = 0; i < 3; ++i) {
    // Message i + 1 also gets time i + 1, so row i holds id i + 1 and the loop below can select by
    // index.
    quarantine.SetMessage(uint32_t(i + 1), contents[i]);
    items.push_back(Msg(i + 1, "a@x", "r", i == 0 ? "Re: a/b?" : "", 1, i + 1));
  }
  quarantine.SetItems("", items);
  CQuarantineView& v = Open();
  for (int i = 0; i < 3; ++i) {
    v.List().List().ClearSelection();
    v.List().List().SelectRow(i);
    const auto file = Path("m" + std::to_string(i) + ".eml");
    // The path is queued before the download, which takes it as the answer of the file dialog.
    ui.fileAnswers.push_back(file.wstring());
    v.OnDownload();
    EXPECT_TRUE(TakeBoxes().empty()) << i;
    EXPECT_EQ(ReadFile(file), contents[i]) << i;
    EXPECT_EQ(Requests("14013").back().Value("msgid"), std::to_string(i + 1));
  }
  // a double-click with two rows does nothing, with one downloads
  v.List().List().SelectRow(0);
  // Row 2 is still selected from the last pass of the loop, so with row 0 added there are two
  // selected rows.
  const size_t before = Requests("14013").size();
  v.List().List().DoubleClickRow(0);
  EXPECT_EQ(Requests("14013").size(), before);
  // an unwritable folder: 63005
  std::filesystem::create_directories(Path("locked"));
  // Read and execute without write lets the folder be entered but no file be created in it.
  std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
  v.List().List().ClearSelection();
  v.List().List().SelectRow(0);
  ui.fileAnswers.push_back(Path("locked/x.eml").wstring());
  v.OnDownload();
  // Root is not held back by permission bits, so under that account the write may succeed and the
  // message is not checked.
  if (geteuid() != 0) {
    EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
  }
  // Write permission is given back because the folder's entries cannot be removed without it.
  std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_all);
}

TEST_F(QuarantineViewTest, DownloadReplacesALinkAtTheChosenNameWithAPrivateFile) {
  // the suggested name comes from the outside sender's subject: it can be guessed
  quarantine.SetMessage(7, "Subject: guess\r\n\r\nbody");
  quarantine.SetItems("", {Msg(7, "a@x", "r", "guess")});
  CQuarantineView& v = Open();
  // The helper decides how often the lambda runs and with which target, so every run selects the
  // row and queues its own file answer. Mode 0600 means that only the owner may read or write the
  // saved file.
  ExpectLinksAtTargetReplaced(Path(""), "guess.eml", 0600, [&](const std::filesystem::path& target) {
    v.List().List().ClearSelection();
    v.List().List().SelectRow(0);
    ui.fileAnswers.push_back(target.wstring());
    v.OnDownload();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(ReadFile(target), "Subject: guess\r\n\r\nbody");
  });
}

// A message holding the end marker, wherever the reply's records cut it, is saved whole, and
// the next request reads its own reply; one cut short by the peer saves nothing.
TEST_F(QuarantineViewTest, DownloadOfAMessageHoldingTheEndMarker) {
  // The first request carries an empty date and the later refresh carries today's; naming today as
  // the current day lets both find the same four messages.
  quarantine.SetCurrentDay(Today());
  quarantine.SetItems(Today(), {Msg(42, "a@x", "r", "", 1, 1), Msg(43, "b@x", "r", "", 1, 2),
                                Msg(44, "c@x", "r", "", 1, 3), Msg(45, "d@x", "r", "cut", 1, 4)});
  // the record ends right after a marker that follows a "</content>" of the message
  quarantine.SetMessage(45, "before</content>\r\n</protocol>\r\nafter the marker\r\n", true);
  CQuarantineView& v = Open();
  v.List().List().ClearSelection();
  v.List().List().SelectRow(3);
  ui.fileAnswers.push_back(Path("cut.eml").wstring());
  v.OnDownload();
  EXPECT_TRUE(TakeBoxes().empty());
  // The message contains the very bytes that close a reply. A reader that stopped at the first
  // marker would lose "after the marker" here and leave it in the stream for the next request.
  EXPECT_EQ(ReadFile(Path("cut.eml")), "before</content>\r\n</protocol>\r\nafter the marker\r\n");

  int n = 0;
  for (const StandInMarkedContent& c : StandInMarkedContents()) {
    SCOPED_TRACE(c.name);
    // The selection stays on row 3 throughout; the queued reply alone decides which content
    // arrives, and n gives each case its own file.
    server.QueueReply("14013", c.Reply());
    const auto file = Path("m" + std::to_string(n++) + ".eml");
    ui.fileAnswers.push_back(file.wstring());
    v.OnDownload();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(ReadFile(file) == c.content) << "the message whole";
  }

  // cut short inside the message: nothing saved, 63005, and the list reads its own reply
  const std::string head = kStandInContentHead, body(3000, 'm');
  StandInReply cut(head + body + "</protocol>" + body + "</content>\r\n</protocol>\r\n");
  cut.fault = StandInReply::Fault::CloseMidReply;
  // The cut falls 100 bytes into the second body: past the head, 3000 bytes and the 11 of
  // "</protocol>". The client has then seen a closing tag but not the real end, so it must not
  // take the message as complete.
  cut.faultAfter = head.size() + 3000 + 11 + 100;
  server.QueueReply("14013", cut);
  ui.fileAnswers.push_back(Path("short.eml").wstring());
  v.OnDownload();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Operation failed!"}));
  EXPECT_FALSE(std::filesystem::exists(Path("short.eml")));
  // The queued path is still there because the content has to arrive whole before a path is asked
  // for. It is cleared next so that no later dialog picks it up.
  EXPECT_EQ(ui.fileAnswers.size(), 1u) << "no file dialog";
  ui.fileAnswers.clear();
  // A refresh right after the failed download shows that no rest of the cut reply is taken for the
  // answer to the list request.
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(v.Shown().size(), 4u);
  EXPECT_TRUE(TakeBoxes().empty());
}

}  // namespace
