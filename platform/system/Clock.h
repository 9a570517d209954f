#pragma once
// The wall clock's "now" for what shows or seeds a calendar day (the log views' day, the
// demo's day of logs and quarantine). A test sets it so that it runs the same on every day:
// while the test marker (kTestRunMarker) is present, VELMORA_TEST_NOW stands in for the
// clock, unchanging (a setting that is no moment stops the test). The program, which never
// has the marker, always reads the real clock.

#include <ctime>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char kTestNowVariable[] = "VELMORA_TEST_NOW";

// Now: the set moment in tests that set one, else the real clock.
std::time_t WallClockNow();

// A moment as VELMORA_TEST_NOW takes it: local time "YYYY-MM-DD HH:MM:SS" (a 'T' may stand
// for the blank, the seconds may be left out) or seconds since the epoch ("@1767225600").
// Nothing for a text that is neither or a date that does not exist ("2027-02-30").
std::optional<std::time_t> ParseClockSetting(const std::string& text);

}  // namespace platform
