// The bars of the traffic chart (12113): which services and counters a traffic kind adds up,
// and how a reply's "stat" element becomes 24 hour bars or 30 day bars, in local calendar
// days. No window here; the view hands the bars to the graph control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TrafficKind {
  int captionId;
  uint32_t serviceSet;  // sent as "parameter"
  std::vector<const char*> services;
  std::vector<const char*> counters;
};
// The eleven kinds in list order.
const std::vector<TrafficKind>& TrafficKinds();

// Fills counters with the kind's counter names and tells whether the service element
// counts for the kind (names compared ignoring case). False for a kind out of range.
bool MatchService(int kind, std::string_view service, std::vector<std::string>& counters);

struct FlowBarRecord {
  uint32_t count = 0;
  wchar_t label[34] = {};
};

enum class TrafficPeriod { Day = 0, Month = 1 };

struct TrafficChartData {
  std::vector<FlowBarRecord> bars;
  uint32_t maximum = 0;  // the scale's top
};

// The scale's top: the next multiple of 100 above the largest bar.
uint32_t TrafficScale(uint32_t largest);

// Builds the bars from the markup of "stat" for the picked local day (year, month 1-12,
// day). False, leaving chart untouched, when the markup is empty or has no "stat".
bool BuildTrafficChart(std::string_view markup, int kind, TrafficPeriod period, int year,
                       int month, int day, TrafficChartData& chart);

// The chart's colours (0x00BBGGRR).
constexpr uint32_t kTrafficBackground = 0xFFFFFF;
constexpr uint32_t kTrafficAxis = 0x000000;
constexpr uint32_t kTrafficText = 0x800000;
constexpr uint32_t kTrafficBar = 0xE4A63A;
