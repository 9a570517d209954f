// The mail queue view against the stand-in's queue: loading and its boxes, the cells, the
// sort shared by every connection, type-ahead, the operations on the server's queue, the
// download file, "Delivery Detail", and timer 1 with open boxes and dialogs.
#include <sys/stat.h>
#include <fstream>
#include <iterator>

#include "admin/shell/ShellIds.h"
#include "tests/monitoring/MonitoringFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

// Tests fill model.queue, drive the view and then compare three sides: the cells, the boxes taken
// from ui, and the requests the server saw. Requests are told apart by command number: 12015 loads
// the list, 12011 deletes, 12012 reads the recipients, 12016 empties the queue and 12017 sends
// again.
class MailQueueTest : public MonitoringFixture {
 protected:
  // A frame showing the queue with these messages loaded.
  CMailQueueView& Loaded(std::vector<StandInQueueMessage> messages, CChildFrame** frame = nullptr) {
    {
      // The inner block ends the lock before ShowNode below, because ShowNode triggers the list
      // request that is answered from this queue.
      std::lock_guard<std::mutex> lock(model.mutex);
      model.queue = std::move(messages);
    }
    CChildFrame& f = OpenFrame();
    f.ShowNode(kNodeMailQueue);
    if (frame) *frame = &f;
    return QueueView(f);
  }
  // The queue as the server holds it, in the server's own order and not in the view's sort order.
  // The ids are copied under the lock, so a test can compare them after it is released.
  std::vector<std::string> ServerIds() {
    std::lock_guard<std::mutex> lock(model.mutex);
    std::vector<std::string> ids;
    for (auto& m : model.queue) ids.push_back(m.mailid);
    return ids;
  }
  // Record index and list row are the same number, so the index found here can be passed to
  // SelectRow. The search goes by Queue ID because sorting moves the rows; an unknown id gives -1.
  static int RowOf(CMailQueueView& v, const std::wstring& id) {
    for (int i = 0; i < int(v.Records().size()); ++i)
      if (v.Records()[size_t(i)].mailid == id) return i;
    return -1;
  }
  // Replaces the selection instead of adding to it, and names rows by Queue ID so that a test does
  // not depend on the current sort.
  static void Select(CMailQueueView& v, std::initializer_list<const wchar_t*> ids) {
    v.List().ClearSelection();
    for (auto* id : ids) v.List().SelectRow(RowOf(v, id));
  }
  // Binary mode keeps CR LF pairs and NUL bytes as they are on disk, which the byte comparisons of
  // the download tests rely on.
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST(MailQueueCells, TextsByValue) {
  // This test runs without the fixture, so it registers the area itself before asking for texts.
  RegisterMonitoringArea();
  // Time 0 means "no time" and gives an empty cell. For a real time only a non-empty text is
  // checked, so the result holds in whatever time zone the test runs.
  EXPECT_EQ(QueueTimeText(0), L"");
  EXPECT_FALSE(QueueTimeText(1700000000).empty());
  // One number reads differently in the two functions: 1 is "Wait for retry" for a queued message
  // but "OK" for a recipient, and 4 is "Wait for delivery" against "Wait for retry". The values 7,
  // 11, -1 and 9 all show as "Wait for retry" in the queue, while the recipient text still tells
  // them apart.
  struct {
    int32_t value;
    const wchar_t* queue;
    const wchar_t* recipient;
  } states[] = {{0, L"Wait for delivery", L"Wait for delivery"},
                {1, L"Wait for retry", L"OK"},
                {2, L"Delivering", L"Failed"},
                {3, L"Wait for signature", L"Wait for signature"},
                {4, L"Wait for delivery", L"Wait for retry"},
                {7, L"Wait for retry", L"Wait for delivery"},
                {11, L"Wait for retry", L"OK"},
                {-1, L"Wait for retry", L"Wait for retry"},
                {9, L"Wait for retry", L"Delivering"}};
  for (auto& s : states) {
    EXPECT_EQ(QueueStatusText(s.value), s.queue) << s.value;
    EXPECT_EQ(RecipientStateText(s.value), s.recipient) << s.value;
  }
  // Leading dots are dropped, then separators become underscores: "../../x" loses its first two
  // dots, leaving "/../x", which turns into "_.._x". A name made of dots alone has nothing left
  // and falls back to "message".
  EXPECT_EQ(QueueDownloadName(L"../../x"), L"_.._x.eml");
  EXPECT_EQ(QueueDownloadName(L"a\\b/c"), L"a_b_c.eml");
  EXPECT_EQ(QueueDownloadName(L"..."), L"message.eml");
  EXPECT_EQ(QueueDownloadName(L"Q1"), L"Q1.eml");
}

TEST_F(MailQueueTest, CellsOfALoadedQueue) {
  std::vector<StandInQueueMessage> q;
  // The sizes sit on the unit limits: 1023 is the last value shown in bytes, 1024 the first in KB,
  // 1048576 (1024 * 1024) the first in MB and 1073741824 the first in GB.
  int32_t sizes[] = {1023, 1024, 1048576, 1073741824};
  // The second argument is the state flag, so the four rows carry the flags 0 to 3 and column 7
  // shows four different texts.
  for (int i = 0; i < 4; ++i) q.push_back(Msg("Q" + std::to_string(i), i, sizes[i]));
  // Row 0 alone has zero times, so its two time cells must be empty while row 1 keeps the time set
  // by Msg.
  q[0].createtime = 0;
  q[0].retrytime = 0;
  q[1].authuser = "joe";
  q[1].clientip = "192.0.2.1";
  CMailQueueView& v = Loaded(q);
  ASSERT_EQ(v.Records().size(), 4u);
  EXPECT_EQ(Column(v, 0), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"Q0", L"Q1", L"Q2", L"Q3"}));
  EXPECT_EQ(v.OnGetDispInfo(0, 2), L"");
  EXPECT_EQ(v.OnGetDispInfo(0, 3), L"");
  EXPECT_EQ(v.OnGetDispInfo(1, 2), QueueTimeText(1700000000));
  EXPECT_EQ(Column(v, 4),
            (std::vector<std::wstring>{L"1023 B", L"1.00 KB", L"1.00 MB", L"1.00 GB"}));
  EXPECT_EQ(Column(v, 7), (std::vector<std::wstring>{L"Wait for delivery", L"Wait for retry",
                                                     L"Delivering", L"Wait for signature"}));
  EXPECT_EQ(v.OnGetDispInfo(1, 8), L"joe");
  EXPECT_EQ(v.OnGetDispInfo(1, 9), L"192.0.2.1");
  EXPECT_EQ(v.OnGetDispInfo(9, 1), L"") << "a row outside the records";
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MailQueueTest, RefreshOutcomesAndTheirBoxes) {
  CMailQueueView& v = Loaded({Msg("Q1"), Msg("Q2")});
  ASSERT_EQ(v.Records().size(), 2u);
  EXPECT_TRUE(TakeBoxIds().empty()) << "a normal queue shows no box";

  // Overfull is not a failure: Refresh returns true and keeps the rows it received, but tells the
  // user that the list is not complete.
  model.overfull = true;
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(v.Records().size(), 2u) << "the partial list is shown";
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrQueueOverflow});
  // TakeBoxIds removes the boxes it returns, so later checks count from zero.
  EXPECT_EQ(ui.Boxes().size(), 0u);
  model.overfull = false;

  // Each case arms one way for the list request to fail. A box of -1 means that one box must
  // appear but its id and icon are not compared.
  struct Case {
    const char* name;
    std::function<void()> arm;
    int box;
  } cases[] = {
      {"refused", [&] { model.listRefusal = "failure"; }, -1},
      {"no protocol", [&] { model.listReplyOverride = "<reply>busy</reply>\r\n</protocol>\r\n"; },
       kStrNoResponse},
      // last: the connection is gone after it
      {"no reply", [&] { server.FailRequest({}); }, kStrNoResponse},
  };
  for (auto& c : cases) {
    // A good load comes first in each round, so there are two rows that the failing load then has
    // to remove.
    ASSERT_TRUE(v.Refresh()) << c.name << " " << (ui.Boxes().empty() ? L"" : ui.Boxes()[0].text);
    ASSERT_EQ(v.List().GetItemCount(), 2) << c.name;
    c.arm();
    EXPECT_FALSE(v.Refresh()) << c.name;
    auto boxes = ui.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    if (c.box > 0) {
      EXPECT_EQ(boxes[0].stringId, c.box) << c.name;
    }
    if (c.box > 0) {
      EXPECT_EQ(boxes[0].icon(), unsigned(MB_ICONERROR)) << c.name;
    }
    // A failed load drops records and rows together. If the rows stayed, the list would ask for
    // the text of records that are gone.
    EXPECT_TRUE(v.Records().empty()) << c.name;
    EXPECT_EQ(v.List().GetItemCount(), 0) << c.name << ": no row without a record";
    ui.ClearBoxes();
    // The refusal and the override stay armed until cleared, and the next round starts with a load
    // that must succeed.
    model.listRefusal.clear();
    model.listReplyOverride.clear();
  }
}

TEST_F(MailQueueTest, ANulFromOutsideMailHidesOnlyItsOwnRowAndIsSaid) {
  using namespace std::string_literals;
  // The s suffix builds a std::string of full length. Without it the literal would be read up to
  // its first NUL, and the sender would arrive as plain "spam".
  std::vector<StandInQueueMessage> q = {Msg("Q1"), Msg("Q2", 1, 100, "spam\0mer@x"s), Msg("Q3")};
  q[2].rcptto = "to\0"s;
  CMailQueueView& v = Loaded(q);
  // Q2 has the NUL inside its sender and Q3 at the end of its recipient. Both rows are left out,
  // Q1 stays, and one warning covers the two.
  ASSERT_EQ(v.Records().size(), 1u);
  EXPECT_EQ(v.Records()[0].mailid, L"Q1");
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].stringId, kStrReplyUnshowable);
  EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONWARNING));
  ui.ClearBoxes();
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.queue = {Msg("Q1"), Msg("Q3")};
  }
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(v.Records().size(), 2u);
  EXPECT_TRUE(ui.Boxes().empty()) << "said for the reply that held one only";
}

TEST_F(MailQueueTest, SortFlipsAndIsSharedByEveryConnection) {
  CChildFrame* f1 = nullptr;
  CMailQueueView& v = Loaded(
      {Msg("b", 1, 300, "Zed@x"), Msg("C", 1, 100, "adam@x"), Msg("a", 1, 200, "bob@x")}, &f1);
  // The sort starts on column 0, the row number, which orders by Queue ID. Ignoring case matters
  // here: by character code "C" would come before "a".
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"a", L"b", L"C"})) << "Queue ID, no case";
  int marked = -1;
  EXPECT_EQ(UiTestScope::SortMarkShown(v, kCtlQueueList, &marked), 1) << "ascending: an up mark";
  EXPECT_EQ(marked, 0);
  v.OnColumnClick(0);
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"C", L"b", L"a"})) << "same column flips";
  EXPECT_EQ(UiTestScope::SortMarkShown(v, kCtlQueueList, &marked), -1) << "descending: down";
  EXPECT_EQ(marked, 0);
  // A click on another column starts ascending again, although the column left behind was
  // descending.
  v.OnColumnClick(5);
  EXPECT_EQ(Column(v, 5), (std::vector<std::wstring>{L"adam@x", L"bob@x", L"Zed@x"}));
  // Sizes are compared as numbers; the second click below turns the order round and leaves column
  // 4 descending for the next connection.
  v.OnColumnClick(4);
  EXPECT_EQ(Column(v, 4), (std::vector<std::wstring>{L"100 B", L"200 B", L"300 B"}));
  v.OnColumnClick(4);
  EXPECT_FALSE(CMailQueueView::SortState().ascending);
  EXPECT_TRUE(v.List().GetSelectedRows().empty());

  // a second connection to another server opens with the same choice
  StartServer(second);
  secondModel.queue = {Msg("x", 1, 5), Msg("y", 1, 50)};
  CChildFrame& f2 = OpenFrame(&second);
  f2.ShowNode(kNodeMailQueue);
  // Column 4 descending is taken over from the first view, so y with 50 bytes stands above x with
  // 5.
  EXPECT_EQ(Column(QueueView(f2), 1), (std::vector<std::wstring>{L"y", L"x"}));
  QueueView(f2).OnColumnClick(1);
  EXPECT_EQ(CMailQueueView::SortState().column, 1);
  // The click in the second frame changed the shared choice to column 1 ascending. The first view
  // shows that order after its own Refresh, which is run here with its frame active again.
  f1->MDIActivate();
  v.Refresh();
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"a", L"b", L"C"}));
}

TEST_F(MailQueueTest, EveryColumnSortsInTheComparatorsOrder) {
  auto q = MonitorStandIn::GeneratedQueue(300);
  // The two senders differ only in the case of their first letter, written as UTF-8 bytes. The
  // comparator has to give a consistent order for them as well.
  q[7].mailfrom = "\xC3\x84rger@x";  // non-ASCII letters fold too
  q[8].mailfrom = "\xC3\xA4rger@x";
  CMailQueueView& v = Loaded(q);
  for (int column = 0; column < 10; ++column)
    for (int clicks = 0; clicks < 2; ++clicks) {
      v.OnColumnClick(column);
      const ListSortState s = CMailQueueView::SortState();
      const auto& r = v.Records();
      ASSERT_EQ(r.size(), 300u);
      // The comparator says whether its first argument belongs strictly before the second. Asking
      // whether a row belongs before its predecessor therefore accepts equal neighbours and
      // rejects a wrong order.
      for (size_t i = 1; i < r.size(); ++i)
        ASSERT_FALSE(CompareQueueRecords(r[i], r[i - 1], s)) << "column " << column << " row " << i;
    }
}

TEST_F(MailQueueTest, TypeAheadWrapsOnce) {
  CMailQueueView& v = Loaded({Msg("abc"), Msg("Abd"), Msg("bcd"), Msg("xyz")});
  // The search matches the beginning of the Queue ID without regard to case, and the start row
  // itself is included: from row 1, "ab" finds "Abd" in row 1.
  EXPECT_EQ(v.OnFindItem(0, L"AB"), 0);
  EXPECT_EQ(v.OnFindItem(1, L"ab"), 1);
  EXPECT_EQ(v.OnFindItem(2, L"ab"), 0) << "wraps to the start";
  EXPECT_EQ(v.OnFindItem(99, L"b"), 2) << "a start outside the rows is row 0";
  // After one full round without a match the result is -1, so the wrap cannot go on for ever.
  EXPECT_EQ(v.OnFindItem(1, L"q"), -1);
}

TEST_F(MailQueueTest, DeleteRemovesAcceptedRowsAndReportsTheRefusedOne) {
  CMailQueueView& v = Loaded({Msg("Q1"), Msg("Q2"), Msg("Q3"), Msg("Q4")});
  model.refuseDelete = {"Q2"};
  Select(v, {L"Q1", L"Q2", L"Q3"});
  // The Delete key takes the same path as OnDelete. One question covers the three selected rows.
  v.PreTranslateMessage({WM_KEYDOWN, kVkDelete, nullptr});
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrConfirmDelete, kStrDeleteQueueFailed}));
  // The refusal of Q2 does not end the run: Q1 and Q3 are still requested and leave the list,
  // while Q2 stays on both sides and accounts for the one failure box.
  EXPECT_EQ(Requests("12011").size(), 3u);
  EXPECT_EQ(Column(v, 1), (std::vector<std::wstring>{L"Q2", L"Q4"}));
  EXPECT_EQ(ServerIds(), (std::vector<std::string>{"Q2", "Q4"}));
  EXPECT_TRUE(v.List().GetSelectedRows().empty());

  // Cancel deletes nothing
  Select(v, {L"Q4"});
  ui.AnswerNext(IDCANCEL);
  v.OnDelete();
  // Requests counts from the start of the test, so an unchanged 3 means that the cancelled delete
  // sent nothing.
  EXPECT_EQ(Requests("12011").size(), 3u);
}

TEST_F(MailQueueTest, SendRetriesOnlyWaitingRows) {
  CMailQueueView& v = Loaded({Msg("S1", 1), Msg("S4", 4), Msg("S0", 0), Msg("S7", 7)});
  // The rows are in Queue ID order S0, S1, S4, S7, and all four are selected.
  v.List().SelectRow(0);
  v.List().SelectRow(1);
  v.List().SelectRow(2);
  v.List().SelectRow(3);
  v.OnSend();
  auto sent = Requests("12017");
  // The flag decides, not the text: 4 is sent although its cell reads "Wait for delivery", and 7
  // is left alone although its cell reads "Wait for retry".
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Value("mailid"), "S4") << "last row first";
  EXPECT_EQ(sent[1].Value("mailid"), "S1");
  EXPECT_EQ(Column(v, 7), (std::vector<std::wstring>{L"Wait for delivery", L"Delivering",
                                                     L"Delivering", L"Wait for retry"}));
  EXPECT_TRUE(TakeBoxIds().empty()) << "no question, no failure";

  model.refuseResend = {"S1"};
  v.Refresh();
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    // The first send changed the state of S1. Setting the flag back to 1 makes it a waiting row
    // again, so that OnSend does ask the server and meets the refusal.
    for (auto& m : model.queue) m.flag = 1;
  }
  v.Refresh();
  v.List().SelectRow(RowOf(v, L"S1"));
  v.OnSend();
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrSendQueueFailed});
  // A refused send must leave the record in its old state; showing "Delivering" here would be
  // wrong.
  EXPECT_EQ(v.Records()[size_t(RowOf(v, L"S1"))].flag, 1);
}

TEST_F(MailQueueTest, EmptyAsksOnlyWithRecordsAndKeepsThemWhenRefused) {
  CMailQueueView& v = Loaded({});
  // With no records there is nothing to confirm, so neither the question nor the request appears.
  v.OnEmpty();
  EXPECT_TRUE(Requests("12016").empty());
  EXPECT_TRUE(TakeBoxIds().empty());

  {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.queue = {Msg("E1"), Msg("E2")};
    model.refuseEmpty = true;
  }
  v.Refresh();
  v.OnEmpty();
  EXPECT_EQ(TakeBoxIds(), (std::vector<int>{kStrConfirmEmptyQueue, kStrEmptyQueueFailed}));
  // The records go only after the server has accepted. Clearing them before the answer would show
  // an empty list for a queue that is still full.
  EXPECT_EQ(v.Records().size(), 2u);
  model.refuseEmpty = false;
  v.OnEmpty();
  EXPECT_TRUE(v.Records().empty());
  EXPECT_TRUE(ServerIds().empty());
}

TEST_F(MailQueueTest, DownloadWritesTheBytesAsReceived) {
  std::string binary;
  // The body holds each byte value once, NUL included, and then a line with a single dot. Neither
  // may end or alter the file.
  for (int i = 0; i < 256; ++i) binary += char(i);
  binary += "\r\n.\r\n";
  std::vector<StandInQueueMessage> q = {Msg("D0"), Msg("D1"), Msg("D2"), Msg("../../x")};
  q[0].content = "";
  // This body looks like the markup of a reply. Its entities must stay undecoded, and the inner
  // closing tag must not cut the text short.
  q[1].content = "Subject: <b>&amp; &lt;</b>\r\n\r\n<content>inner</content> x";
  q[2].content = binary;
  CMailQueueView& v = Loaded(q);
  for (int i = 0; i < 3; ++i) {
    auto path = dir_ / "out" / ("d" + std::to_string(i) + ".eml");
    Select(v, {i == 0 ? L"D0" : i == 1 ? L"D1" : L"D2"});
    // The answer has to be waiting before OnDownload runs, because the save dialog opens and
    // returns inside that call.
    ui.fileAnswers.push_back(path.wstring());
    v.OnDownload();
    EXPECT_EQ(ReadFile(path), q[size_t(i)].content) << i;
  }
  EXPECT_TRUE(ui.Boxes().empty());

  // the suggested name: a plain file name, whatever the Queue ID
  std::wstring suggested;
  ui.whileFileDialogOpen = [&] {};
  Select(v, {L"../../x"});
  v.OnDownload();  // cancelled
  EXPECT_EQ(QueueDownloadName(L"../../x").find(L'/'), std::wstring::npos);

  // a folder that cannot be written: the file is named in an error box, nothing is left
  auto locked = dir_ / "locked";
  std::filesystem::create_directories(locked);
  // Mode 0500 lets the owner list and enter the folder but not create files in it. Root is not
  // held back by it, hence the access check before the case is run.
  chmod(locked.c_str(), 0500);
  if (access(locked.c_str(), W_OK) != 0) {  // root writes anywhere
    Select(v, {L"D1"});
    ui.fileAnswers.push_back((locked / "m.eml").wstring());
    v.OnDownload();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find(L"m.eml"), std::wstring::npos);
    EXPECT_EQ(ui.Boxes()[0].icon(), unsigned(MB_ICONERROR));
    EXPECT_FALSE(std::filesystem::exists(locked / "m.eml"));
    ui.ClearBoxes();
  }
  chmod(locked.c_str(), 0700);

  // a device at the name is not replaced (the full disk is the writer's own test)
  if (std::filesystem::exists("/dev/full")) {
    Select(v, {L"D2"});
    ui.fileAnswers.push_back(L"/dev/full");
    v.OnDownload();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find(L"/dev/full"), std::wstring::npos);
    ui.ClearBoxes();
  }

  // a message the server no longer has
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    model.queue.clear();
  }
  // The view has not been reloaded, so D1 can still be selected although the server's queue is
  // empty. The read then fails and says so in one box.
  Select(v, {L"D1"});
  v.OnDownload();
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrReadQueueFailed});
}

TEST_F(MailQueueTest, DownloadReplacesALinkAtTheChosenNameWithAPrivateFile) {
  std::vector<StandInQueueMessage> q = {Msg("L1")};
  q[0].content = "Subject: private\r\n\r\nbody";
  CMailQueueView& v = Loaded(q);
  // The helper supplies the target path and the callback downloads to it. The callback checks the
  // content; 0600 is read and write for the owner alone.
  ExpectLinksAtTargetReplaced(dir_, "m.eml", 0600, [&](const std::filesystem::path& target) {
    Select(v, {L"L1"});
    ui.fileAnswers.push_back(target.wstring());
    v.OnDownload();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(ReadFile(target), q[0].content);
  });
}

TEST_F(MailQueueTest, DetailShowsTheRecipientsOfOneRow) {
  std::vector<StandInQueueMessage> q = {Msg("R1"), Msg("R2")};
  // The results pass through the recipient texts: 11 becomes "OK", -1 "Wait for retry" and 0 "Wait
  // for delivery". An empty info leaves the third cell empty.
  q[0].recipients = {{{"rcptto", "a@x"}, {"result", "11"}, {"info", "250 ok"}},
                     {{"rcptto", "b@x"}, {"result", "-1"}, {"info", "451 later"}},
                     {{"rcptto", "c@x"}, {"result", "0"}, {"info", ""}}};
  CMailQueueView& v = Loaded(q);
  std::vector<std::vector<std::wstring>> shown;
  // Runs while the dialog is open and copies its cells as text, so they can be compared after it
  // has closed.
  auto capture = [&](CMailQueueDetailDlg& d) {
    std::vector<std::wstring> rows;
    for (int r = 0; r < d.List().GetItemCount(); ++r)
      rows.push_back(d.List().GetItemText(r, 0) + L"|" + d.List().GetItemText(r, 1) + L"|" +
                     d.List().GetItemText(r, 2));
    shown.push_back(rows);
  };
  ui.OnModal<CMailQueueDetailDlg>(capture);
  Select(v, {L"R1"});
  v.OnDetail();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::vector<std::wstring>{L"a@x|OK|250 ok", L"b@x|Wait for retry|451 later",
                                                 L"c@x|Wait for delivery|"}));
  EXPECT_EQ(ui.Modals().back().caption, L"Delivery Detail");

  // Enter on the list and a double-click open it too
  ui.OnModal<CMailQueueDetailDlg>(capture);
  v.List().ClearSelection();
  v.List().SelectRow(RowOf(v, L"R1"));
  // Counting requests as well as dialogs shows that Enter is handled once, and not by both the
  // list and the view.
  const size_t details = Requests("12012").size();
  v.PressItemKey(kCtlQueueList, kVkReturn);
  EXPECT_EQ(shown.size(), 2u) << "Enter on the list opens the detail once";
  EXPECT_EQ(Requests("12012").size(), details + 1);
  ui.OnModal<CMailQueueDetailDlg>(capture);
  v.OnListDblClk();
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(Requests("12012").size(), details + 2);

  // Ctrl+A selects every row, Ctrl+I clears; with two rows Detail and Download do nothing
  v.PreTranslateMessage({kCharMessage, kCharSelectAll, nullptr});
  EXPECT_EQ(v.List().GetSelectedRows().size(), 2u);
  // Detail and Download need exactly one selected row. The unchanged total of requests shows that
  // they stop before asking the server.
  size_t before = server.RequestCount();
  v.OnDetail();
  v.OnDownload();
  EXPECT_EQ(server.RequestCount(), before);
  v.PreTranslateMessage({kCharMessage, kVkTab, nullptr});
  EXPECT_TRUE(v.List().GetSelectedRows().empty());
  v.OnListDblClk();
  EXPECT_EQ(server.RequestCount(), before);

  // a failing read shows its box and no dialog
  Select(v, {L"R2"});
  {
    std::lock_guard<std::mutex> lock(model.mutex);
    // Takes R2 from the server while its row is still on screen and selected.
    model.queue.pop_back();
  }
  size_t modals = ui.Modals().size();
  v.OnDetail();
  EXPECT_EQ(ui.Modals().size(), modals);
  EXPECT_EQ(ui.Boxes().back().stringId, kStrReadQueueFailed);
}

// ---- timer 1 -------------------------------------------------------------------------------

TEST_F(MailQueueTest, ATickUnderTheDeleteQuestionLeavesTheConfirmedRows) {
  CChildFrame* f = nullptr;
  CMailQueueView& v = Loaded({Msg("T1"), Msg("T2"), Msg("T3")}, &f);
  ASSERT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));
  Select(v, {L"T2"});
  // The later checks compare with this count, since loading the view has already sent a list
  // request.
  size_t lists = Requests("12015").size();
  unsigned ms = 0;
  ui.whileBoxOpen = [&](const MessageBoxRecord&) {
    // the queue changes on the server meanwhile; the tick must not reload it
    std::lock_guard<std::mutex> lock(model.mutex);
    // With T0 in front, a reload would move T1 into row 1, where the selected T2 was. A delete
    // that went by row number would then hit the wrong message.
    model.queue.insert(model.queue.begin(), Msg("T0"));
  };
  // The new hook keeps a copy of the first one and calls it before the tick. The lock taken in the
  // first is released when it returns, so the timer does not fire with the mutex held.
  ui.whileBoxOpen = [&, inner = ui.whileBoxOpen](const MessageBoxRecord& b) {
    inner(b);
    ui.FireTimer(f, kAutoRefreshTimer);
  };
  v.OnDelete();
  ui.whileBoxOpen = nullptr;
  EXPECT_EQ(Requests("12015").size(), lists) << "no reload under the box";
  // The skipped tick still leaves the timer armed with its usual period; otherwise automatic
  // refresh would end after one question.
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer, &ms));
  EXPECT_EQ(ms, kAutoRefreshMs);
  auto deleted = Requests("12011");
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].Value("mailid"), "T2");
  EXPECT_EQ(ServerIds(), (std::vector<std::string>{"T0", "T1", "T3"}));
}

TEST_F(MailQueueTest, ATickUnderDetailOrTheSaveDialogReloadsNothing) {
  CChildFrame* f = nullptr;
  std::vector<StandInQueueMessage> q = {Msg("T1"), Msg("T2")};
  q[0].content = "body";
  CMailQueueView& v = Loaded(q, &f);
  size_t lists = Requests("12015").size();
  Select(v, {L"T1"});
  ui.OnModal<CMailQueueDetailDlg>(
      [&](CMailQueueDetailDlg&) { ui.FireTimer(f, kAutoRefreshTimer); });
  v.OnDetail();
  EXPECT_EQ(Requests("12015").size(), lists);
  EXPECT_EQ(v.List().GetSelectedRows().size(), 1u) << "the selection stays";

  auto path = dir_ / "out" / "t.eml";
  // The save dialog gets the same tick as the detail dialog. The file must still hold the message
  // that was selected before it opened.
  ui.whileFileDialogOpen = [&] { ui.FireTimer(f, kAutoRefreshTimer); };
  ui.fileAnswers.push_back(path.wstring());
  v.OnDownload();
  ui.whileFileDialogOpen = nullptr;
  EXPECT_EQ(Requests("12015").size(), lists);
  EXPECT_EQ(ReadFile(path), "body");
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  // with nothing open the tick reloads, and the cycle goes on
  EXPECT_TRUE(ui.FireTimer(f, kAutoRefreshTimer));
  EXPECT_EQ(Requests("12015").size(), lists + 1);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));
}

TEST_F(MailQueueTest, TheTimerStopsAndStartsWithTheBoxAndTheLoads) {
  CChildFrame* f = nullptr;
  CMailQueueView& v = Loaded({Msg("T1")}, &f);
  ASSERT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  // a slow reply: no timer runs while the load waits, so no second request starts
  model.listDelayMs = 300;
  // Starts as true so that the test also fails if the hook is not reached during the load.
  bool timerDuringLoad = true;
  model.onRequest = [&](const StandInRequest& r) {
    if (r.code == "12015") timerDuringLoad = ui.HasTimer(f, kAutoRefreshTimer);
  };
  size_t lists = Requests("12015").size();
  ui.FireTimer(f, kAutoRefreshTimer);
  model.onRequest = nullptr;
  model.listDelayMs = 0;
  EXPECT_FALSE(timerDuringLoad);
  EXPECT_EQ(Requests("12015").size(), lists + 1);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  // unticking stops it, ticking starts it
  v.CheckDlgButton(kCtlAutoRefresh, false);
  v.OnAutoRefresh();
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer));
  v.CheckDlgButton(kCtlAutoRefresh, true);
  v.OnAutoRefresh();
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  // a failed timer load stops it; showing the node again starts it
  model.listRefusal = "failure";
  // Stopping after a failure keeps the same error box from coming back at each period.
  ui.FireTimer(f, kAutoRefreshTimer);
  EXPECT_FALSE(ui.HasTimer(f, kAutoRefreshTimer));
  model.listRefusal.clear();
  ui.ClearBoxes();
  f->ShowNode(kNodeMailQueue);
  EXPECT_TRUE(ui.HasTimer(f, kAutoRefreshTimer));

  // an overfull queue: three timer loads tell it once, the Refresh button again
  model.overfull = true;
  // The view remembers that it has told of the overflow and stays quiet on later ticks. The
  // Refresh button is the user's own request, so it tells again.
  for (int i = 0; i < 3; ++i) ui.FireTimer(f, kAutoRefreshTimer);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrQueueOverflow});
  v.OnRefresh();
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrQueueOverflow});
  ui.FireTimer(f, kAutoRefreshTimer);
  EXPECT_TRUE(TakeBoxIds().empty());
  model.overfull = false;
  // One normal load clears that memory, so the next overfull reply counts as news.
  ui.FireTimer(f, kAutoRefreshTimer);
  model.overfull = true;
  ui.FireTimer(f, kAutoRefreshTimer);
  EXPECT_EQ(TakeBoxIds(), std::vector<int>{kStrQueueOverflow})
      << "overfull again after a normal load";
}

TEST_F(MailQueueTest, AFrameThatIsNotActiveNeverRefreshes) {
  CChildFrame* f1 = nullptr;
  Loaded({Msg("T1")}, &f1);
  CChildFrame& f2 = OpenFrame();
  // Opening the second frame took the activation from the first, whose timer is still running.
  ASSERT_NE(ActiveChildFrame(), f1);
  size_t lists = Requests("12015").size();
  ui.FireTimer(f1, kAutoRefreshTimer);
  EXPECT_EQ(Requests("12015").size(), lists);
  EXPECT_TRUE(ui.HasTimer(f1, kAutoRefreshTimer)) << "armed for when it is active again";
  (void)f2;
}

}  // namespace
