// The fourteen log views offscreen against the stand-in's log files: loading by day and by
// file, the picker's range, Empty, Delete, Open into the private folder, find, the context
// menu, the Ctrl keys, and a 64 MB log.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <fstream>

#include "admin/shell/NodeViews.h"
#include "shared/codec/TextConv.h"
#include "tests/monitoring/LogFixture.h"

namespace {

constexpr int kSmtp = kNodeLogSmtp;

class LogViewTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    std::lock_guard<std::mutex> g(logs.mutex);
    logs.AddService("smtp.log", Today(), 3, "first line\r\nsecond line\r\nlast line");
    logs.AddService("admin.log", Today(), 1, "admin line\r\n");
  }
  CChildFrame& Frame() {
    if (!frame_) frame_ = &OpenChild(server.Port(), L"admin", 1);
    return *frame_;
  }
  CLogView& Shown(int node = kSmtp) {
    Frame().ShowNode(node);
    return LogViewOf(Frame(), node);
  }
  static std::vector<std::wstring> Entries(CLogView& v) {
    std::vector<std::wstring> out;
    for (int i = 0; i < v.ComboGetCount(kCtlLogFiles); ++i)
      out.push_back(v.ComboGetText(kCtlLogFiles, i));
    return out;
  }
  static std::wstring Selected(CLogView& v) {
    const int sel = v.ComboGetCurSel(kCtlLogFiles);
    return sel < 0 ? L"" : v.ComboGetText(kCtlLogFiles, sel);
  }
  static void Select(CLogView& v, const std::wstring& entry) {
    int i = v.ComboFindString(kCtlLogFiles, entry);
    if (i < 0 || v.ComboGetText(kCtlLogFiles, i) != entry) i = v.ComboAddString(kCtlLogFiles, entry);
    v.ComboSetCurSel(kCtlLogFiles, i);
  }
  static int RangeDays(CLogView& v) {
    DateTimeValue a, b;
    v.Picker().GetRange(a, b);
    std::tm ta{}, tb{};
    ta.tm_year = a.year - 1900, ta.tm_mon = a.month - 1, ta.tm_mday = a.day, ta.tm_hour = 12;
    tb.tm_year = b.year - 1900, tb.tm_mon = b.month - 1, tb.tm_mday = b.day, tb.tm_hour = 12;
    return int(std::lround(std::difftime(std::mktime(&tb), std::mktime(&ta)) / 86400));
  }
  CFindReplaceDialog& OpenFind(CLogView& v) {
    v.OnFind();
    EXPECT_FALSE(v.FindWindows().empty());
    return *v.FindWindows().back();
  }
  static void FindNext(CFindReplaceDialog& d, const std::wstring& what, bool matchCase = false,
                       bool word = false) {
    d.SetDlgItemText(CFindReplaceDialog::kFindWhat, what);
    d.CheckDlgButton(CFindReplaceDialog::kMatchCase, matchCase);
    d.CheckDlgButton(CFindReplaceDialog::kMatchWord, word);
    d.ClickItem(CFindReplaceDialog::kFindNextButton);
  }
  static std::pair<std::int64_t, std::int64_t> Sel(CLogView& v) {
    std::int64_t a = 0, b = 0;
    v.LogText().GetSel(a, b);
    return {a, b};
  }
  void Serve(const std::string& content) {
    std::lock_guard<std::mutex> g(logs.mutex);
    logs.contents["smtp.log"] = content;
  }

  CChildFrame* frame_ = nullptr;
};

TEST_F(LogViewTest, TheFourteenViews) {
  const std::vector<std::pair<int, std::string>> classes = {
      {50, "CLogSystemView"},     {51, "CLogSmtpView"},       {52, "CLogSmtpMSAView"},
      {53, "CLogSmtpSSLView"},    {54, "CLogPop3View"},       {55, "CLogPop3SSLView"},
      {56, "CLogImap4View"},      {57, "CLogImap4SSLView"},   {58, "CLogQueueView"},
      {59, "CLogWebmailView"},    {60, "CLogWebmailSSLView"}, {61, "CLogFtpView"},
      {62, "CLogFtpSSLView"},     {64, "CLogAdminView"}};
  const std::vector<std::pair<int, std::wstring>> files = {
      {297, L"system.log"},  {299, L"smtp.log"},  {389, L"smtpmsa.log"},    {311, L"smtpssl.log"},
      {301, L"pop3.log"},    {310, L"pop3ssl.log"}, {305, L"imap.log"},     {312, L"imapssl.log"},
      {300, L"queue.log"},   {302, L"webmail.log"}, {334, L"webmailssl.log"}, {345, L"ftp.log"},
      {346, L"ftpssl.log"},  {298, L"admin.log"}};
  ASSERT_EQ(LogViewTable().size(), 14u);
  for (size_t i = 0; i < classes.size(); ++i) {
    const int node = classes[i].first;
    const NodeViewClass* cls = FindNodeViewClass(node);
    ASSERT_NE(cls, nullptr) << node;
    EXPECT_NE(cls->className.find(classes[i].second), std::string::npos) << cls->className;
    EXPECT_EQ(cls->form, files[i].first) << node;
    CLogView& v = LogViewOf(Frame(), node);
    EXPECT_EQ(v.Info().ownFile, files[i].second) << node;
    const bool admin = node == kNodeLogAdmin;
    EXPECT_EQ(v.HasItem(kCtlLogEmpty), !admin) << node;
    EXPECT_EQ(v.HasItem(kCtlLogDelete), !admin) << node;
    EXPECT_TRUE(v.HasItem(kCtlLogOpen) && v.HasItem(kCtlLogRefresh) && v.HasItem(kCtlLogText) &&
                v.HasItem(kCtlLogDate) && v.HasItem(kCtlLogFiles))
        << node;
  }
}

TEST_F(LogViewTest, FirstShowingLoadsTodayAndTheAnswerSetsTheRange) {
  // before any answer the picker allows the last 30 days
  EXPECT_EQ(RangeDays(LogViewOf(Frame(), kNodeLogPop3)), 30);
  logs.services["smtp.log"].daysKept = 7;
  CLogView& v = Shown();
  auto reads = LogReads();
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].Value("date"), Today());
  EXPECT_EQ(reads[0].Value("filename"), "smtp.log");
  EXPECT_EQ(Text(v), "first line\r\nsecond line\r\nlast line");
  EXPECT_EQ(RangeDays(v), 7);
  // the list refilled in the server's order sorted, today's file selected
  EXPECT_EQ(Entries(v).size(), 4u);
  EXPECT_EQ(Entries(v)[0], L"smtp.log");
  EXPECT_EQ(Selected(v), L"smtp.log");
  // the end in view, the caret after it, the log font
  const auto n = std::int64_t(v.LogText().GetTextLength());
  EXPECT_EQ(Sel(v), std::make_pair(n, n));
  EXPECT_TRUE(v.LogText().HasFocus());
  EXPECT_EQ(v.LogText().GetLastVisibleLine(), v.LogText().GetLineCount() - 1);
  EXPECT_EQ(v.LogText().GetFontFace(), L"Arial");
  EXPECT_EQ(v.LogText().GetFontTwips(), 182);
  EXPECT_EQ(v.SearchPosition(), 0);
  EXPECT_TRUE(ui.Boxes().empty());

  // days kept 0 leaves the range; a returned name selects by prefix, any case
  logs.services["smtp.log"].daysKept = 0;
  server.QueueReply("11713", LogStandIn::LogReply(0, {"b.log", "SMTP.LOG.1", "smtp.log"},
                                                  "smtp.log", "x"));
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(RangeDays(v), 7);
  EXPECT_EQ(Selected(v), L"SMTP.LOG.1");
  // no entry begins with the name: none selected
  server.QueueReply("11713", LogStandIn::LogReply(5, {"b.log"}, "other.log", "x"));
  EXPECT_TRUE(v.Refresh());
  EXPECT_EQ(Selected(v), L"");
  EXPECT_EQ(RangeDays(v), 5);
}

TEST_F(LogViewTest, FailedLoadsKeepTheView) {
  CLogView& v = Shown();
  const std::string before = Text(v);
  logs.readRefusal = "Operate failed!";
  EXPECT_FALSE(v.Refresh());
  logs.readRefusal.clear();
  logs.silent = true;
  EXPECT_FALSE(v.Refresh());
  logs.silent = false;
  EXPECT_EQ(TakeBoxes(),
            (std::vector<std::wstring>{L"Operate failed!", L"The server has not response."}));
  EXPECT_EQ(Text(v), before);
  EXPECT_EQ(Entries(v).size(), 4u);
}

// The day before and the days kept span a month's or a year's start as any other days: the
// clock set to those days, and to the one the tests run on.
class LogViewOnDay : public LogViewTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (const char* set = std::getenv(platform::kTestNowVariable)) before_ = set;
    if (*GetParam()) ::setenv(platform::kTestNowVariable, GetParam(), 1);
    LogViewTest::SetUp();
  }
  void TearDown() override {
    LogViewTest::TearDown();
    if (before_)
      ::setenv(platform::kTestNowVariable, before_->c_str(), 1);
    else
      ::unsetenv(platform::kTestNowVariable);
  }
  // The picker's day before today, and that day as the views send it.
  static std::pair<DateTimeValue, std::string> DayBefore() {
    const std::time_t now = platform::WallClockNow();
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_mday -= 1;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const std::time_t before = std::mktime(&tm);
    return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0}, DayText(before)};
  }
  std::optional<std::string> before_;
};

const char* const kClocks[] = {"", "2027-03-01 09:30:00", "2027-01-01 00:10:00",
                               "2026-12-31 23:58:00"};
std::string ClockName(const testing::TestParamInfo<const char*>& i) {
  static const char* const names[] = {"Today", "FirstOfAMonth", "FirstOfAYear", "LastMinutes"};
  return names[i.index];
}
INSTANTIATE_TEST_SUITE_P(Clock, LogViewOnDay, testing::ValuesIn(kClocks), ClockName);

TEST_P(LogViewOnDay, APickedDayLoadsOnceAndAListEntryByName) {
  CLogView& v = Shown();
  server.ClearRequests();
  const auto [picked, yesterday] = DayBefore();
  DateTimeValue t = v.Picker().GetTime();
  t.year = picked.year, t.month = picked.month, t.day = picked.day;
  v.Picker().PickDate(t);
  auto reads = LogReads();
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].Value("date"), yesterday);
  EXPECT_EQ(Text(v), "old smtp.log." + yesterday + "\r\n");
  // the same day again is no change
  v.Picker().PickDate(t);
  EXPECT_EQ(LogReads().size(), 1u);

  // a list entry: by name, the picker and the list as they were
  const auto entries = Entries(v);
  const int i = v.ComboFindString(kCtlLogFiles, L"smtp.log." + Utf8ToWide(yesterday.substr(0, 6)));
  ASSERT_GE(i, 0);
  const std::wstring entry = v.ComboGetText(kCtlLogFiles, i);
  v.SelectComboItem(kCtlLogFiles, i);
  reads = LogReads();
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[1].Value("date"), "");
  EXPECT_EQ(Utf8ToWide(reads[1].Value("filename")), entry);
  EXPECT_EQ(Entries(v), entries);
  EXPECT_EQ(Selected(v), entry);
  EXPECT_EQ(v.Picker().GetTime().day, t.day);
}

TEST_F(LogViewTest, TypedDigitsLoadOnlyOnceTheDateIsComplete) {
  CLogView& v = Shown();
  server.ClearRequests();
  v.Picker().SetTime({2026, 12, 1, 0, 0, 0});  // the program's own setting loads nothing
  EXPECT_TRUE(LogReads().empty());
  v.SetItemFocus(kCtlLogDate);
  for (const wchar_t* k : {L"End", L"2", L"6"}) UiTestScope::SendKeys(v, k, kCtlLogDate);
  EXPECT_TRUE(LogReads().empty());
  UiTestScope::SendKeys(v, L"Return", kCtlLogDate);
  EXPECT_LE(LogReads().size(), 1u);
}

TEST_F(LogViewTest, EmptyClearsOnlyOnSuccess) {
  CLogView& v = Shown();
  logs.refuseEmpty.insert("smtp.log");
  v.ClickItem(kCtlLogEmpty);
  EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Operate failed!"});
  EXPECT_FALSE(Text(v).empty());
  logs.refuseEmpty.clear();
  v.ClickItem(kCtlLogEmpty);
  EXPECT_TRUE(Text(v).empty());
  EXPECT_EQ(Selected(v), L"smtp.log");
  EXPECT_TRUE(logs.contents["smtp.log"].empty());
  auto sent = Requests("11716");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].Value("filename"), "smtp.log");
  // nothing selected: nothing sent
  v.ComboSetCurSel(kCtlLogFiles, -1);
  v.ClickItem(kCtlLogEmpty);
  EXPECT_EQ(Requests("11716").size(), 2u);
}

TEST_P(LogViewOnDay, DeleteSparesTheOwnFileAndReloadsAfterAnother) {
  CLogView& v = Shown();
  ASSERT_EQ(Entries(v).size(), 4u);  // its own and three older days
  for (const wchar_t* own : {L"smtp.log", L"SMTP.LOG", L"Smtp.Log"}) {
    Select(v, own);
    v.ClickItem(kCtlLogDelete);
  }
  EXPECT_TRUE(Requests("11711").empty());
  server.ClearRequests();
  v.Refresh();
  const std::wstring older = Entries(v).back();
  Select(v, older);
  server.ClearRequests();
  v.ClickItem(kCtlLogDelete);
  auto sent = Requests("11711");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Utf8ToWide(sent[0].Value("filename")), older);
  ASSERT_EQ(LogReads().size(), 1u);  // the picker's day again
  EXPECT_EQ(LogReads()[0].Value("date"), Today());
  const auto left = Entries(v);
  EXPECT_EQ(std::find(left.begin(), left.end(), older), left.end());
  // a refused delete still reloads and shows nothing of its own
  logs.refuseDelete.insert(WideToUtf8(Entries(v).back()));
  Select(v, Entries(v).back());
  v.ClickItem(kCtlLogDelete);
  EXPECT_EQ(LogReads().size(), 2u);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(LogViewTest, OpenWritesIntoThePrivateFolder) {
  EXPECT_EQ(LogOpenFileName(L"smtp.log", L"smtp.log"), L"smtp.log.txt");
  EXPECT_EQ(LogOpenFileName(L"../../x", L"smtp.log"), L"_.._x.txt");
  EXPECT_EQ(LogOpenFileName(L"/etc/x", L"smtp.log"), L"_etc_x.txt");
  EXPECT_EQ(LogOpenFileName(L"a/b", L"smtp.log"), L"a_b.txt");
  EXPECT_EQ(LogOpenFileName(L"", L"smtp.log"), L"smtp.log.txt");
  EXPECT_EQ(LogOpenFileName(L"...", L"smtp.log"), L"smtp.log.txt");

  Serve("caf\xC3\xA9 \xE4\xB8\xAD\r\nend");
  CLogView& v = Shown();
  const std::string shown = Text(v);
  EXPECT_EQ(shown, "caf? \xE4\xB8\xAD\r\nend");
  const std::string folder = WideToUtf8(LogOpenFolder());
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const wchar_t* entry : {L"smtp.log", L"../../x", L"/etc/x", L"a/b"}) {
    Select(v, entry);
    v.ClickItem(kCtlLogOpen);
    ASSERT_FALSE(ui.opened.empty());
    const std::filesystem::path path(WideToUtf8(ui.opened.back()));
    EXPECT_EQ(path.parent_path().string(), folder) << path;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream f(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), shown) << path;
  }
  // the same entry again overwrites its file
  Serve("new");
  v.Refresh();
  Select(v, L"smtp.log");
  v.ClickItem(kCtlLogOpen);
  {
    std::ifstream f(WideToUtf8(ui.opened.back()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "new");
  }
  EXPECT_EQ(ui.opened.size(), 5u);
  // an empty text opens nothing
  v.ClickItem(kCtlLogEmpty);
  v.ClickItem(kCtlLogOpen);
  EXPECT_EQ(ui.opened.size(), 5u);
  // the program's exit removes the folder with its files
  RemoveLogOpenFolder();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LogViewTest, FindMovesThroughTheMatches) {
  Serve("alpha beta\r\nAlpha alphabet\r\n\xEF\xBC\xA1\xEF\xBC\xAC\xEF\xBC\xB0 alpha\r\n");
  CLogView& v = Shown();
  CFindReplaceDialog& d = OpenFind(v);
  // the caret stands at the end after a load: the first find finds nothing
  EXPECT_EQ(v.SearchPosition(), std::int64_t(v.LogText().GetTextLength()));
  const auto before = Sel(v);
  FindNext(d, L"alpha");
  EXPECT_EQ(Sel(v), before);
  EXPECT_EQ(v.SearchPosition(), 0);
  // then from the top: each match in turn, either case
  std::vector<std::int64_t> starts;
  for (int i = 0; i < 4; ++i) {
    FindNext(d, L"alpha");
    starts.push_back(Sel(v).first);
    EXPECT_EQ(Sel(v).second - Sel(v).first, 5);
  }
  EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 12, 18, 32}));
  // past the last: the selection stays, the next search starts at the top
  FindNext(d, L"alpha");
  EXPECT_EQ(Sel(v).first, 32);
  EXPECT_EQ(v.SearchPosition(), 0);
  // match case and whole words
  FindNext(d, L"Alpha", true);
  EXPECT_EQ(Sel(v).first, 12);
  FindNext(d, L"alpha", false, true);
  EXPECT_EQ(Sel(v).first, 32);  // from after "Alpha": "alphabet" is no whole word
  // full-width letters fold too, and a full-width letter is part of a word
  FindNext(d, L"\uFF41\uFF4C", false);  // after the last match: nothing, back to the top
  FindNext(d, L"\uFF41\uFF4C", false);
  EXPECT_EQ(Sel(v).first, 28);
  FindNext(d, L"\uFF21\uFF2C", false, true);
  EXPECT_EQ(Sel(v).first, 28);  // not found: kept
  EXPECT_EQ(v.SearchPosition(), 0);
  // several windows at once; closing one leaves the other
  OpenFind(v);
  EXPECT_EQ(v.FindWindows().size(), 2u);
  d.ClickItem(IDCANCEL);
  EXPECT_EQ(v.FindWindows().size(), 1u);
}

TEST_F(LogViewTest, EnterInTheFindWindowFindsMatchAfterMatch) {
  Serve("alpha beta\r\nbeta alpha\r\n");
  CLogView& v = Shown();
  v.LogText().SetFocus();
  UiTestScope::SendKeysToActiveWindow(L"Ctrl+F");
  ASSERT_EQ(v.FindWindows().size(), 1u);
  UiTestScope::TypeText(*v.FindWindows()[0], L"alpha");
  // Enter where the keys go: from the end nothing, then each match in turn, then the top again
  std::vector<std::int64_t> starts;
  for (int i = 0; i < 5; ++i) {
    UiTestScope::SendKeysToActiveWindow(L"Return");
    starts.push_back(Sel(v).first);
  }
  const auto end = std::int64_t(v.LogText().GetTextLength());
  EXPECT_EQ(starts, (std::vector<std::int64_t>{end, 0, 17, 17, 0}));
  // after a match the window still has the keys: Escape closes it
  UiTestScope::SendKeysToActiveWindow(L"Escape");
  EXPECT_TRUE(v.FindWindows().empty());
}

TEST_F(LogViewTest, MenuOnlyWhileTheLogTextHasTheFocus) {
  CLogView& v = Shown();
  v.LogText().SetFocus();
  ui.menuAnswers.push_back(kCmdLogSelectAll);
  UiTestScope::SendButtonPress(v, kCtlLogText, 20, 20, MK_RBUTTON);
  ASSERT_EQ(ui.menus.size(), 1u);
  std::vector<int> ids;
  for (const auto& item : ui.menus[0]) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<int>{kCmdLogCopy, kCmdLogSelectAll, kCmdLogFind, 0, kCmdLogEmpty}));
  EXPECT_EQ(Sel(v), std::make_pair(std::int64_t(0), std::int64_t(v.LogText().GetTextLength())));
  ui.menuAnswers.push_back(kCmdLogCopy);
  UiTestScope::SendButtonPress(v, kCtlLogText, 20, 20, MK_RBUTTON);
  EXPECT_EQ(ui.clipboardUtf8, Text(v));
  // after a click into the list the right button opens nothing, not even on the text
  v.SetItemFocus(kCtlLogFiles);
  UiTestScope::SendButtonPress(v, kCtlLogText, 20, 20, MK_RBUTTON);
  UiTestScope::SendButtonPress(v, kCtlLogFiles, 5, 5, MK_RBUTTON);
  EXPECT_EQ(ui.menus.size(), 2u);
  // a left click gives the text the focus back
  UiTestScope::SendButtonPress(v, kCtlLogText, 20, 20, MK_LBUTTON);
  UiTestScope::SendButtonPress(v, kCtlLogText, 20, 20, MK_RBUTTON);
  EXPECT_EQ(ui.menus.size(), 3u);
}

TEST_F(LogViewTest, CtrlKeysFromThePickerAndTheList) {
  CLogView& v = Shown();
  UiTestScope::SendKeys(v, L"Ctrl+A", kCtlLogDate);
  EXPECT_EQ(Sel(v), std::make_pair(std::int64_t(0), std::int64_t(v.LogText().GetTextLength())));
  UiTestScope::SendKeys(v, L"Ctrl+C", kCtlLogFiles);
  EXPECT_EQ(ui.clipboardUtf8, Text(v));
  UiTestScope::SendKeys(v, L"Ctrl+F", kCtlLogFiles);
  ASSERT_EQ(v.FindWindows().size(), 1u);
  EXPECT_EQ(v.SearchPosition(), 0);  // the selection's start
  // the find window is a window of its own: its keys are its own
  v.LogText().SetSel(3, 3);
  CFindReplaceDialog& d = *v.FindWindows()[0];
  UiTestScope::SendKeys(d, L"Ctrl+F", CFindReplaceDialog::kFindWhat);
  UiTestScope::SendKeys(d, L"Ctrl+A", CFindReplaceDialog::kFindWhat);
  EXPECT_EQ(v.FindWindows().size(), 1u);
  EXPECT_EQ(Sel(v), std::make_pair(std::int64_t(3), std::int64_t(3)));
}

TEST_F(LogViewTest, AdminLogHasEmptyOnlyInItsMenu) {
  CLogView& v = Shown(kNodeLogAdmin);
  EXPECT_FALSE(v.HasItem(kCtlLogEmpty));
  EXPECT_FALSE(v.HasItem(kCtlLogDelete));
  EXPECT_EQ(Selected(v), L"admin.log");
  v.LogText().SetFocus();
  ui.menuAnswers.push_back(kCmdLogEmpty);
  UiTestScope::SendButtonPress(v, kCtlLogText, 10, 10, MK_RBUTTON);
  auto sent = Requests("11716");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("filename"), "admin.log");
  EXPECT_TRUE(Text(v).empty());
}

TEST_F(LogViewTest, ALargeLogLoadsShowsItsEndAndIsReleasedOnLeaving) {
  constexpr std::uint64_t kBytes = 64ull << 20;
  server.QueueReply("11713", LogStandIn::StreamedLogReply(kBytes));
  CLogView& v = Shown();
  const std::string expected = LogStandIn::GeneratedLog(kBytes);
  ASSERT_EQ(v.LogText().Text().Size(), expected.size());
  EXPECT_TRUE(v.LogText().Text().Bytes() == expected);
  const std::uint64_t lines = LogStandIn::GeneratedLineCount(kBytes);
  EXPECT_EQ(v.LogText().GetLineCount(), lines + 1);  // the text ends with a line break
  const auto n = std::int64_t(v.LogText().GetTextLength());
  EXPECT_EQ(Sel(v), std::make_pair(n, n));
  EXPECT_EQ(v.LogText().GetLastVisibleLine(), v.LogText().GetLineCount() - 1);
  // a marker near the end
  char marker[32];
  std::snprintf(marker, sizeof marker, "[%08llu]", static_cast<unsigned long long>(lines - 3));
  CFindReplaceDialog& d = OpenFind(v);
  FindNext(d, Utf8ToWide(marker));  // from the end: nothing
  FindNext(d, Utf8ToWide(marker));
  EXPECT_EQ(Sel(v).first, std::int64_t(expected.find(marker)));
  EXPECT_GE(v.LogText().GetLastVisibleLine(),
            v.LogText().GetLineCount() - 5);  // the match is in view
  // select all and copy: the whole text; Open: the same bytes
  UiTestScope::SendKeys(v, L"Ctrl+A", kCtlLogFiles);
  UiTestScope::SendKeys(v, L"Ctrl+C", kCtlLogFiles);
  EXPECT_TRUE(ui.clipboardUtf8 == expected);
  ui.clipboardUtf8.clear();
  v.ClickItem(kCtlLogOpen);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(WideToUtf8(ui.opened.back())), expected.size());
  // another node: the text is dropped
  Frame().ShowNode(kNodeLogPop3);
  EXPECT_EQ(v.LogText().Text().Size(), 0u);
  EXPECT_EQ(v.LogText().Text().MemoryHeld(), 0u);
}

}  // namespace
