/*
 * Adds up the counters of a statistics reply into hour or day bars and labels them.
 * BuildTrafficChart walks the service elements under "stat", asks MatchService whether each
 * belongs to the chosen kind and which counters to add, and finds the bar from the element's
 * "time" or "days". Sums are gathered first; labels and the scale follow in a second pass.
 */
#include "admin/monitoring/TrafficChart.h"

#include "admin/connection/Command.h"
#include "shared/markup/XmlDB.h"

#include <cstdio>
#include <ctime>
#include <strings.h>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The lengths are compared first, so "pop3" doesn't match "pop3ssl" and the views need no
  // terminator.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Local midnight of the day `offset` days from the picked one (calendar days, so a day of
// 23 or 25 hours is one day).
std::time_t LocalDayStart(int year, int month, int day, int offset) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  // mktime normalises days outside the month: 1 March 2024 with offset -1 gives day 0, which
  // becomes 29 February.
  t.tm_mday = day + offset;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void SetLabel(FlowBarRecord& bar, const wchar_t* text) {
  size_t i = 0;
  for (; text[i] && i + 1 < std::size(bar.label); ++i) bar.label[i] = text[i];
  bar.label[i] = 0;
}

}  // namespace

const std::vector<TrafficKind>& TrafficKinds() {
  static const std::vector<const char*> smtp{"smtp", "smtpssl", "smtpmsa"};
  static const std::vector<const char*> mail{"smtp", "smtpssl", "smtpmsa", "pop3",
                                             "pop3ssl", "imap4", "imap4ssl"};
  // The position in this list is the kind number used by MatchService, so reordering changes what
  // a number means. The service set and the service names must agree: 127 is 7 + 24 + 96, and its
  // names are those three lists joined.
  static const std::vector<TrafficKind> kinds{
      {162, 7, smtp, {"connect"}},
      {165, 24, {"pop3", "pop3ssl"}, {"connect"}},
      {167, 96, {"imap4", "imap4ssl"}, {"connect"}},
      {169, 384, {"ftp", "ftpssl"}, {"connect"}},
      {171, 512, {"queue"}, {"msgs"}},
      {172, 512, {"queue"}, {"remotemsgs"}},
      {173, 512, {"queue"}, {"localmsgs"}},
      {174, 7, smtp, {"filtermsgs"}},
      {175, 127, mail, {"connfailed"}},
      {176, 127, mail, {"authfailed"}},
      {177, 512, {"queue"}, {"filter", "virus"}},
  };
  return kinds;
}

bool MatchService(int kind, std::string_view service, std::vector<std::string>& counters) {
  counters.clear();
  const auto& kinds = TrafficKinds();
  if (kind < 0 || kind >= static_cast<int>(kinds.size())) return false;
  // Filled before the service is compared, so the counters are set even when the result is false
  // for a valid kind.
  for (const char* c : kinds[kind].counters) counters.emplace_back(c);
  for (const char* s : kinds[kind].services)
    if (SameIgnoringCase(service, s)) return true;
  return false;
}

// 0 gives 100, so a chart without traffic still has a scale; 99 gives 100 and 100 gives 200.
uint32_t TrafficScale(uint32_t largest) { return (largest / 100 + 1) * 100; }

bool BuildTrafficChart(std::string_view markup, int kind, TrafficPeriod period, int year,
                       int month, int day, TrafficChartData& chart) {
  if (markup.empty()) return false;
  CXmlDB doc;
  doc.SetDoc(markup);
  if (!doc.FindElem("stat")) return false;

  const bool byDay = period == TrafficPeriod::Day;
  const int n = byDay ? 24 : 30;
  const std::time_t dayStart = LocalDayStart(year, month, day, 0);
  const std::time_t dayEnd = LocalDayStart(year, month, day, 1) - 1;
  std::vector<uint32_t> sums(n, 0);
  std::vector<std::string> counters;

  doc.IntoElem();
  while (doc.FindElem()) {
    if (!MatchService(kind, doc.GetTagName(), counters)) continue;
    int bar = 0;
    if (byDay) {
      doc.ResetChildPos();
      if (!doc.FindChildElem("time")) continue;
      const std::time_t moment = static_cast<std::time_t>(ParseInt64(doc.GetChildData()));
      if (moment == 0 || moment < dayStart || moment > dayEnd) continue;
      std::tm local{};
      if (!localtime_r(&moment, &local)) continue;
      bar = local.tm_hour;
    } else {
      doc.ResetChildPos();
      // Without "days" the element counts for the first bar.
      if (doc.FindChildElem("days")) {
        const int64_t days = ParseInt64(doc.GetChildData());
        // The range check keeps the index within the bars: 0 days back is bar 29, 29 days back is
        // bar 0.
        if (days < 0 || days >= n) continue;
        bar = n - 1 - static_cast<int>(days);
      }
    }
    // The search for "time" or "days" moved the child position; without the rewind, counters ahead
    // of that child would be missed.
    doc.ResetChildPos();
    while (doc.FindChildElem()) {
      const std::string name = doc.GetChildTagName();
      for (const auto& c : counters)
        if (SameIgnoringCase(name, c)) {
          sums[bar] += static_cast<uint32_t>(ParseInt32(doc.GetChildData()));
          break;
        }
    }
  }

  chart.bars.assign(n, FlowBarRecord{});
  uint32_t largest = 0;
  for (int i = 0; i < n; ++i) {
    FlowBarRecord& b = chart.bars[i];
    b.count = sums[i];
    wchar_t text[34] = {};
    if (byDay) {
      std::swprintf(text, std::size(text), L"%2u:00", static_cast<unsigned>(i));
    } else {
      // Mirrors the bar index above: bar 29 is the picked day. For 15 March 2024, bar 0 is
      // labelled 02/15.
      const std::time_t start = LocalDayStart(year, month, day, i - (n - 1));
      std::tm local{};
      localtime_r(&start, &local);
      std::swprintf(text, std::size(text), L"%02d/%02d", local.tm_mon + 1, local.tm_mday);
    }
    SetLabel(b, text);
    if (b.count > largest) largest = b.count;
  }
  chart.maximum = TrafficScale(largest);
  return true;
}
