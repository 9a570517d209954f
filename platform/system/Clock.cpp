#include "platform/system/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/system/CommandRunner.h"

namespace platform {

std::optional<std::time_t> ParseClockSetting(const std::string& text) {
  if (text.size() > 1 && text[0] == '@') {
    char* end = nullptr;
    const long long seconds = std::strtoll(text.c_str() + 1, &end, 10);
    if (*end != '\0' || seconds < 0) return std::nullopt;
    return std::time_t(seconds);
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  char sep = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &year, &month, &day,
                            &sep, &hour, &minute, &used, &second, &used);
  if (n < 6 || (sep != ' ' && sep != 'T') || size_t(used) != text.size()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime moves a day or time that does not exist on; such a setting is refused
  if (t == std::time_t(-1) || tm.tm_year != year - 1900 || tm.tm_mon != month - 1 ||
      tm.tm_mday != day || tm.tm_hour != hour || tm.tm_min != minute)
    return std::nullopt;
  return t;
}

std::time_t WallClockNow() {
  if (std::getenv(kTestRunMarker))
    if (const char* set = std::getenv(kTestNowVariable); set && *set) {
      if (const auto t = ParseClockSetting(set)) return *t;
      // a test that meant to set the day and did not would pass on the real one
      std::fprintf(stderr, "%s is not a moment: \"%s\"\n", kTestNowVariable, set);
      std::abort();
    }
  return std::time(nullptr);
}

}  // namespace platform
