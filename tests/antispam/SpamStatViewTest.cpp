// The spam statistics against the stand-in: the request's dates, the pickers' ranges and the
// start-date rule, Refresh back to today, the totals and their sort, and the CSV export read
// back by python's csv module.
#include <cstdio>
#include <ctime>

#include "admin/antispam/SpamStatView.h"
#include "admin/shell/Globals.h"
#include "tests/antispam/QuarantineFixture.h"
#include "tests/support/PlantedLink.h"

namespace {

// The struct tm fields count years from 1900 and months from 0, hence the additions. The time of
// day is left at zero.
DateTimeValue Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0};
}
// Goes back n times 86400 seconds from now and reads the local calendar day there. The hour is set
// to noon, so results are comparable with Today() by day only.
DateTimeValue DaysAgo(int n) {
  std::time_t t = std::time(nullptr) - std::time_t(n) * 86400;
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 12, 0, 0};
}
// Ignores the time of day, since Today() carries 0:00 and DaysAgo() carries 12:00.
bool SameDay(const DateTimeValue& a, const DateTimeValue& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}
// Narrows one character at a time, which keeps the text intact for ASCII only.
std::string Text(const DateTimeValue& v) {
  const std::wstring w = CSpamStatView::DateText(v);
  return std::string(w.begin(), w.end());
}

class SpamStatViewTest : public QuarantineFixture {
 protected:
  void SetUp() override {
    DatePickerFormat = L"yyyy/MM/dd";  // End goes to the day
    QuarantineFixture::SetUp();
    // The sort choice is reached through the class, not through a view, so a column clicked in one
    // test would still order the rows of the next one.
    CSpamStatView::SortChoice() = {};
  }
  CSpamStatView& Open() { return Shown<CSpamStatView>(Child(), kNodeSpamStat); }
  // Lists the totals in the order of Entries(), so one comparison checks both the parsed numbers
  // and the current sort.
  static std::vector<std::uint32_t> Totals(const CSpamStatView& v) {
    std::vector<std::uint32_t> t;
    for (const auto& e : v.Entries()) t.push_back(e.total);
    return t;
  }
  // The rows python's csv module reads from the file, joined by "|" per row.
  std::string PythonRows(const std::filesystem::path& file) {
    const auto script = Path("read.py");
    std::FILE* f = std::fopen(script.c_str(), "w");
    // Each row ends in "#" so that a line break inside a quoted field can be told from the end of
    // a row. The utf-8-sig codec drops the byte-order mark, and newline='' leaves line ends to the
    // csv module.
    std::fputs("import csv,sys\n"
               "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
               "    for row in csv.reader(f):\n"
               "        sys.stdout.write('|'.join(row) + '#')\n",
               f);
    // Closing flushes the script to disk before python opens it.
    std::fclose(f);
    std::string out;
    FILE* p = popen(("python3 " + script.string() + " " + file.string()).c_str(), "r");
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
};

TEST_F(SpamStatViewTest, DatesRangesAndRefresh) {
  CSpamStatView& v = Open();
  const std::string today = Text(Today());
  // Opening the view sends one query by itself, before any click.
  ASSERT_EQ(Requests("13915").size(), 1u);
  EXPECT_EQ(Requests("13915")[0].Value("startdate"), today);
  EXPECT_EQ(Requests("13915")[0].Value("enddate"), today);
  DateTimeValue low, high;
  for (CDateTimeCtrl* p : {&v.StartPicker(), &v.EndPicker()}) {
    p->GetRange(low, high);
    EXPECT_TRUE(SameDay(low, DaysAgo(90))) << "now less 90 days";
    EXPECT_TRUE(SameDay(high, Today()));
  }
  // a picked start date limits the end picker; Search keeps the dates
  v.StartPicker().PickDate(DaysAgo(10));
  // The lower bound has moved from 90 days ago to 10, and the end date picked next, 3 days ago,
  // lies inside the new range.
  v.EndPicker().GetRange(low, high);
  EXPECT_TRUE(SameDay(low, DaysAgo(10)));
  v.EndPicker().PickDate(DaysAgo(3));
  v.ClickItem(kCtlStatSearch);
  EXPECT_EQ(Requests("13915").back().Value("startdate"), Text(DaysAgo(10)));
  EXPECT_EQ(Requests("13915").back().Value("enddate"), Text(DaysAgo(3)));
  // Enter on Search runs one query
  const size_t queries = Requests("13915").size();
  // The exact count matters: a rise of two would mean that the key was handled twice.
  UiTestScope::SendKeys(v, L"Return", kCtlStatSearch);
  EXPECT_EQ(Requests("13915").size(), queries + 1);
  // Refresh and F5 set both dates back to today
  EXPECT_TRUE(v.Refresh());
  // The dates were 10 and 3 days ago until here, so finding today in the request shows the reset.
  EXPECT_EQ(Requests("13915").back().Value("startdate"), today);
  EXPECT_EQ(Requests("13915").back().Value("enddate"), today);
  // Moves the start away from today first, or the check after F5 would pass without any reset.
  v.StartPicker().PickDate(DaysAgo(5));
  v.OnListKeyDown(kVkF5);
  EXPECT_EQ(Requests("13915").back().Value("startdate"), today);
  // a failed query: its outcome, no rows
  server.QueueReply("13915", StandInRefusalReply("Busy"));
  // The refusal shows up twice: as the false result, and as a single box with the reply's text.
  EXPECT_FALSE(v.Refresh());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Busy"}));
}

TEST_F(SpamStatViewTest, OnlyCommittedStartDatesLimitTheEndPicker) {
  CSpamStatView& v = Open();
  v.StartPicker().SetTime(DaysAgo(40));  // the program's own setting limits nothing
  DateTimeValue low, high;
  v.EndPicker().GetRange(low, high);
  EXPECT_TRUE(SameDay(low, DaysAgo(90)));
  // a pick is a committed date
  v.StartPicker().PickDate(DaysAgo(39));
  // The pick uses 39 days, not 40, so this bound can only come from the pick and not from the
  // earlier SetTime.
  v.EndPicker().GetRange(low, high);
  EXPECT_TRUE(SameDay(low, DaysAgo(39)));
  EXPECT_TRUE(SameDay(high, Today()));
  DateTimeValue startLow, startHigh;
  v.StartPicker().GetRange(startLow, startHigh);
  EXPECT_TRUE(SameDay(startLow, DaysAgo(90))) << "the start keeps its range";
}

TEST_F(SpamStatViewTest, TotalsSortAndExport) {
  // The types arrive unsorted and in mixed case, and three totals are out of the ordinary:
  // negative, above 2147483647, and not a number. The last row puts a comma, quotes and a line
  // break into fields to exercise the CSV quoting.
  quarantine.SetStats({{{"type", "b"}, {"item", "x"}, {"total", "10"}},
                       {{"type", "a"}, {"item", "y"}, {"total", "9"}},
                       {{"type", "C"}, {"item", "z"}, {"total", "-1"}},
                       {{"type", "d"}, {"item", "w"}, {"total", "3000000000"}},
                       {{"type", "e,1"}, {"item", "say \"hi\"\nthere"}, {"total", "x"}}});
  CSpamStatView& v = Open();
  // The order is a, b, C, d, "e,1"; a plain byte comparison would put C first. "-1" wraps to
  // 4294967295, "3000000000" stops at 2147483647 and "x" counts as 0.
  EXPECT_EQ(Totals(v), (std::vector<std::uint32_t>{9, 10, 4294967295u, 2147483647u, 0}))
      << "type ascending without regard to case";
  CListCtrl& list = v.List().List();
  // The first click sorts ascending by number: 9 comes before 10, which a text sort would reverse,
  // and the wrapped -1 comes last because totals are unsigned.
  list.ClickColumn(2);
  EXPECT_EQ(Totals(v), (std::vector<std::uint32_t>{0, 9, 10, 2147483647u, 4294967295u}));
  list.ClickColumn(2);
  EXPECT_EQ(Totals(v).front(), 4294967295u);
  EXPECT_EQ(v.List().OnGetDispInfo(0, 2), L"4294967295");
  // Returns to ascending type order, which the searches and the export below rely on.
  list.ClickColumn(0);
  EXPECT_EQ(v.OnFindItem(3, L"A"), 0) << "type-ahead wraps";
  EXPECT_EQ(v.OnFindItem(0, L"d"), 3);

  const auto file = Path("stat.csv");
  // The file name is queued before OnExport, which takes it as the answer to its file prompt.
  ui.fileAnswers.push_back(file.wstring());
  v.OnExport();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Export success."}));
  // The file follows the order on screen and holds the converted totals, not the texts the server
  // sent.
  EXPECT_EQ(PythonRows(file), "Type|Item|Times#a|y|9#b|x|10#C|z|4294967295#d|w|2147483647#"
                              "e,1|say \"hi\"\nthere|0#");
  // after a failed query: the byte-order mark and the header only
  server.QueueReply("13915", StandInRefusalReply("Busy"));
  v.OnSearch();
  TakeBoxes();
  ui.fileAnswers.push_back(file.wstring());
  v.OnExport();
  // The same file held five rows before, so an exact match also shows that the export overwrites
  // and does not append.
  EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBFType,Item,Times\r\n");
  // a folder that cannot be written
  ui.fileAnswers.push_back(Path("missing/dir/x.csv").wstring());
  // Drops the box left by the previous export, so that the check below sees the failure alone.
  TakeBoxes();
  v.OnExport();
  EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Export failed."}));
}

TEST_F(SpamStatViewTest, ExportReplacesALinkAtTheChosenName) {
  quarantine.SetStats({{{"type", "a"}, {"item", "y"}, {"total", "9"}}});
  CSpamStatView& v = Open();
  ExpectLinksAtTargetReplaced(Path(""), "stat.csv", SharedFileMode(),
                              [&](const std::filesystem::path& target) {
                                // Each call runs one whole export to the path it is handed: queue
                                // the name, export, then take the box so that none is left for a
                                // following call.
                                ui.fileAnswers.push_back(target.wstring());
                                v.OnExport();
                                EXPECT_EQ(TakeBoxes(), (std::vector<std::wstring>{L"Export success."}));
                              });
}

}  // namespace
