#pragma once
// A daily game's recording names its UTC date on a runner line `daily YYYY-MM-DD` (before each
// start-up's `time`, which the script reader checks is that date's daily time); one made on the
// tests' fixed clock says `testclock`, and is no real game.
#include <string>
#include <string_view>

namespace tavlik::server {

struct DailyReading {
    std::string date;   // empty when the recording is no daily game
    std::string fault;  // why the recording cannot be taken
};

DailyReading readDailyLine(std::string_view recording);

// The UTC date of a moment, YYYY-MM-DD.
std::string utcDate(long long secondsSinceEpoch);

// A well-formed date of the Gregorian calendar, YYYY-MM-DD.
bool isDate(std::string_view text);

}  // namespace tavlik::server
