// The traffic chart's bars from "stat" markup: local calendar days (also across the clock
// changes), the month labels, the kinds' services and counters, and the scale.
#include "admin/monitoring/TrafficChart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

namespace {

// Runs the test body under a time zone and puts the previous one back.
class ZoneScope {
 public:
  // Copies the old value before setenv, which may invalidate the pointer from getenv. had_ tells
  // an unset variable from an empty one. TZ belongs to the whole process, and tzset makes the C
  // library take up the change.
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  // Removes TZ if it was not set before, since an empty TZ is not the same as none.
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

// Takes the month as 1 to 12 and reads the current TZ, so a ZoneScope must be in place first.
// tm_isdst = -1 lets mktime work out whether summer time applies on that date.
std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi;
  t.tm_sec = s, t.tm_isdst = -1;
  return std::mktime(&t);
}

std::string At(const char* service, std::time_t t, int connect = 1) {
  return "<" + std::string(service) + "><time>" + std::to_string(t) + "</time><connect>" +
         std::to_string(connect) + "</connect></" + service + ">";
}

std::vector<uint32_t> Counts(const TrafficChartData& c) {
  std::vector<uint32_t> v;
  for (const auto& b : c.bars) v.push_back(b.count);
  return v;
}

// Builds n zero bars and sets the listed ones, so Bars(24, {{0, 3}}) is a day with 3 in its first
// hour.
std::vector<uint32_t> Bars(int n, std::vector<std::pair<int, uint32_t>> set) {
  std::vector<uint32_t> v(size_t(n), 0);
  for (auto [i, c] : set) v[size_t(i)] = c;
  return v;
}

TEST(TrafficChartKinds, ServicesAndCountersByKind) {
  std::vector<std::string> counters;
  EXPECT_TRUE(MatchService(0, "SMTPssl", counters));
  EXPECT_EQ(counters, std::vector<std::string>{"connect"});
  EXPECT_FALSE(MatchService(0, "pop3", counters));
  // A match must replace the counters from an earlier one, not add to them: the list holds
  // connfailed alone although connect was there before.
  EXPECT_TRUE(MatchService(8, "imap4ssl", counters));
  EXPECT_EQ(counters, std::vector<std::string>{"connfailed"});
  EXPECT_FALSE(MatchService(8, "ftp", counters));
  EXPECT_TRUE(MatchService(10, "Queue", counters));
  EXPECT_EQ(counters, (std::vector<std::string>{"filter", "virus"}));
  // Kinds run from 0 to 10, so 11 and -1 lie just outside and match nothing, not even a service
  // that other kinds accept.
  EXPECT_FALSE(MatchService(11, "queue", counters));
  EXPECT_FALSE(MatchService(-1, "smtp", counters));
  std::vector<uint32_t> sets;
  for (const auto& k : TrafficKinds()) sets.push_back(k.serviceSet);
  // The sets are bit masks in kind order. 127 = 7 + 24 + 96, so kinds 8 and 9 cover the services
  // of kinds 0, 1 and 2 together.
  EXPECT_EQ(sets, (std::vector<uint32_t>{7, 24, 96, 384, 512, 512, 512, 7, 127, 127, 512}));
}

TEST(TrafficChartScale, NextHundredAbove) {
  // The top lies strictly above the largest value, so 100 gives 200, and an empty chart still gets
  // a scale of 100.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 100}, {99, 100}, {100, 200}, {250, 300}};
  for (auto [largest, top] : cases) EXPECT_EQ(TrafficScale(largest), top) << largest;
}

struct DayCase {
  const char* name;
  std::string markup;
  int kind;
  std::vector<uint32_t> bars;
};

// Each case gets a fresh chart, so no count carries over, and the markup is wrapped in its stat
// element here.
void RunDayCases(int y, int m, int d, const std::vector<DayCase>& cases) {
  for (const auto& c : cases) {
    TrafficChartData chart;
    ASSERT_TRUE(BuildTrafficChart("<stat>" + c.markup + "</stat>", c.kind, TrafficPeriod::Day, y,
                                  m, d, chart))
        << c.name;
    EXPECT_EQ(Counts(chart), c.bars) << c.name;
  }
}

// Cases that hold for any of the tested days, clock changes included: the hours they use, 0, 1 and
// 23, occur once on each. Call it with the zone already set, since the times are worked out on the
// spot.
std::vector<DayCase> OrdinaryDay(int y, int m, int d) {
  // Both ends come from the calendar; adding 24 hours to the start would miss the end of a 23- or
  // 25-hour day.
  const std::time_t start = Local(y, m, d, 0, 0, 0), last = Local(y, m, d, 23, 59, 59);
  // Times on the day's first and last second count, and one second outside either end does not. In
  // the wrap case 2 * 2147483647 + 2 = 4294967296, which is 2^32, so the bar returns to 0.
  return {
      {"first second", At("smtp", start, 3), 0, Bars(24, {{0, 3}})},
      {"last second", At("smtpmsa", last, 4), 0, Bars(24, {{23, 4}})},
      {"next day's first second", At("smtp", last + 1), 0, Bars(24, {})},
      {"before the day", At("smtp", start - 1), 0, Bars(24, {})},
      {"time 0 and no time", "<smtp><time>0</time><connect>1</connect></smtp>"
                             "<smtp><connect>1</connect></smtp>",
       0, Bars(24, {})},
      {"capitals in service and counter",
       "<SMTP><time>" + std::to_string(start + 3600) + "</time><Connect>2</Connect></SMTP>", 0,
       Bars(24, {{1, 2}})},
      {"other service", At("pop3", start), 0, Bars(24, {})},
      {"sums of one hour",
       At("smtp", Local(y, m, d, 1, 10, 0), 1) + At("smtpssl", Local(y, m, d, 1, 50, 0), 2), 0,
       Bars(24, {{1, 3}})},
      {"leading digits", "<smtp><time>" + std::to_string(start) + "</time><connect>7x</connect></smtp>",
       0, Bars(24, {{0, 7}})},
      {"sums wrap at 32 bits",
       At("smtp", start, 2147483647) + At("smtp", start, 2147483647) + At("smtp", start, 2), 0,
       Bars(24, {{0, 0}})},
  };
}

TEST(TrafficChartDay, HoursOfThePickedLocalDay) {
  {
    // The block ends the UTC scope before the next zone is set.
    ZoneScope zone("UTC");
    RunDayCases(2024, 6, 15, OrdinaryDay(2024, 6, 15));
  }
  ZoneScope zone("Europe/Berlin");
  RunDayCases(2024, 6, 15, OrdinaryDay(2024, 6, 15));
  // Spring: 23 hours, 02:00 does not exist; the day still starts at its own midnight and ends
  // at its own last second, and the previous day's last hour stays out.
  auto spring = OrdinaryDay(2024, 3, 31);
  // Counting 24 hours back from the end of this 23-hour day would reach 23:00 on the 30th and
  // wrongly take in this entry.
  spring.push_back({"previous day's last hour", At("smtp", Local(2024, 3, 30, 23, 30, 0)), 0,
                    Bars(24, {})});
  // Only two and a half hours have passed since midnight, but the bar follows the clock, so it is
  // 3 and not 2.
  spring.push_back({"03:30 summer time", At("smtp", Local(2024, 3, 31, 3, 30, 0)), 0,
                    Bars(24, {{3, 1}})});
  RunDayCases(2024, 3, 31, spring);
  // Autumn: 25 hours; both 02:30 land in bar 2 and the first hour is kept.
  const std::time_t autumnStart = Local(2024, 10, 27, 0, 0, 0);
  auto autumn = OrdinaryDay(2024, 10, 27);
  // The clock goes back from 03:00 to 02:00, so 2.5 and 3.5 hours after midnight both read 02:30.
  autumn.push_back({"both 02:30", At("smtp", autumnStart + 2 * 3600 + 1800) +
                                      At("smtp", autumnStart + 3 * 3600 + 1800),
                    0, Bars(24, {{2, 2}})});
  // Counting 24 hours back from the end of the 25-hour day would start it at 01:00 and lose this
  // entry.
  autumn.push_back({"first hour of the long day", At("smtp", autumnStart + 60), 0,
                    Bars(24, {{0, 1}})});
  // 24 hours and a minute after midnight it is 23:01 on the same day; dividing the elapsed time by
  // hours would give bar 24, one past the end.
  autumn.push_back({"last hour of the long day", At("smtp", autumnStart + 24 * 3600 + 60), 0,
                    Bars(24, {{23, 1}})});
  RunDayCases(2024, 10, 27, autumn);
}

std::vector<std::wstring> Labels(const TrafficChartData& c) {
  std::vector<std::wstring> v;
  for (const auto& b : c.bars) v.emplace_back(b.label);
  return v;
}

TEST(TrafficChartDay, LabelsAreTheHours) {
  ZoneScope zone("UTC");
  TrafficChartData chart;
  // A stat element without entries still succeeds and yields all 24 bars.
  ASSERT_TRUE(BuildTrafficChart("<stat/>", 0, TrafficPeriod::Day, 2024, 6, 15, chart));
  auto labels = Labels(chart);
  ASSERT_EQ(labels.size(), 24u);
  // Hours are padded with a space to two places.
  EXPECT_EQ(labels[0], L" 0:00");
  EXPECT_EQ(labels[23], L"23:00");
  EXPECT_EQ(chart.maximum, 100u);
}

TEST(TrafficChartMonth, DaysToBarsAndKinds) {
  ZoneScope zone("UTC");
  // days counts back from the picked date, so the bar is 29 - days: 0 goes to bar 29 and 1 to bar
  // 28. Values outside 0 to 29 are skipped. The kind picks the counters: kind 10 adds 2 + 3 = 5
  // and ignores msgs.
  const struct {
    const char* name;
    const char* markup;
    int kind;
    std::vector<uint32_t> bars;
  } cases[] = {
      {"days 0 is the last bar", "<queue><days>0</days><msgs>5</msgs></queue>", 4,
       Bars(30, {{29, 5}})},
      {"days 29 is the first bar", "<queue><days>29</days><msgs>5</msgs></queue>", 4,
       Bars(30, {{0, 5}})},
      {"days 30 skipped", "<queue><days>30</days><msgs>5</msgs></queue>", 4, Bars(30, {})},
      {"days -1 skipped", "<queue><days>-1</days><msgs>5</msgs></queue>", 4, Bars(30, {})},
      {"no days counts for the first bar", "<queue><msgs>5</msgs></queue>", 4, Bars(30, {{0, 5}})},
      {"kind 10 adds filter and virus",
       "<queue><days>1</days><filter>2</filter><virus>3</virus><msgs>100</msgs></queue>", 10,
       Bars(30, {{28, 5}})},
      {"remote messages only", "<queue><days>0</days><remotemsgs>4</remotemsgs><localmsgs>9</localmsgs></queue>",
       5, Bars(30, {{29, 4}})},
  };
  for (const auto& c : cases) {
    TrafficChartData chart;
    ASSERT_TRUE(BuildTrafficChart(std::string("<stat>") + c.markup + "</stat>", c.kind,
                                  TrafficPeriod::Month, 2024, 6, 15, chart));
    EXPECT_EQ(Counts(chart), c.bars) << c.name;
  }
}

TEST(TrafficChartMonth, LabelsAreThirtyConsecutiveDates) {
  // The 30 days up to 2 November include Berlin's 25-hour 27 October, where stepping by fixed
  // 24-hour spans could repeat a date; UTC serves as the plain comparison.
  for (const char* tz : {"UTC", "Europe/Berlin"}) {
    ZoneScope zone(tz);
    TrafficChartData chart;
    ASSERT_TRUE(BuildTrafficChart("<stat/>", 0, TrafficPeriod::Month, 2024, 11, 2, chart));
    auto labels = Labels(chart);
    ASSERT_EQ(labels.size(), 30u);
    // 29 days before 2 November is 4 October.
    EXPECT_EQ(labels.front(), L"10/04") << tz;
    EXPECT_EQ(labels[23], L"10/27") << tz;
    EXPECT_EQ(labels[24], L"10/28") << tz;
    EXPECT_EQ(labels.back(), L"11/02") << tz;
    // A set drops duplicates, so 30 entries mean that no date appears twice.
    EXPECT_EQ(std::set<std::wstring>(labels.begin(), labels.end()).size(), 30u) << tz;
    // Reuses the filled chart: the new dates must replace the old bars. In Berlin the picked day
    // is itself the short one.
    ASSERT_TRUE(BuildTrafficChart("<stat/>", 0, TrafficPeriod::Month, 2024, 3, 31, chart));
    EXPECT_EQ(Labels(chart).front(), L"03/02") << tz;
    EXPECT_EQ(Labels(chart).back(), L"03/31") << tz;
  }
}

TEST(TrafficChartFailure, NoStatLeavesTheChart) {
  TrafficChartData chart;
  // Three bars and a top of 500 are marks that a failed build must leave untouched, for empty
  // input as well as for markup without a stat element.
  chart.bars.resize(3);
  chart.maximum = 500;
  EXPECT_FALSE(BuildTrafficChart("", 0, TrafficPeriod::Day, 2024, 6, 15, chart));
  EXPECT_FALSE(BuildTrafficChart("<other/>", 0, TrafficPeriod::Day, 2024, 6, 15, chart));
  EXPECT_EQ(chart.bars.size(), 3u);
  EXPECT_EQ(chart.maximum, 500u);
  ASSERT_TRUE(BuildTrafficChart("<stat><queue><days>0</days><msgs>100</msgs></queue></stat>", 4,
                                TrafficPeriod::Month, 2024, 6, 15, chart));
  // A successful build sets the scale anew: the largest bar, 100, gives 200, and the earlier 500
  // does not linger.
  EXPECT_EQ(chart.maximum, 200u);
}

}  // namespace
