#pragma once
#include <optional>
#include <string_view>

#include "support/calendar_date.h"

namespace tavlik::support {

// Seconds since midnight, to the hundredth, as a single-precision value.
float timeOfDayFrom(int hours, int minutes, int seconds, int hundredths);

// A time of day written HH:MM:SS.hh or HH:MM:SS, nothing else; nullopt for any other text.
std::optional<float> readTimeOfDay(std::string_view text);

// Where the time of day comes from: the system clock, a daily game's date, or a fixed value
// in tests and headless runs.
class TimeOfDay {
public:
    virtual ~TimeOfDay() = default;
    virtual float secondsSinceMidnight() = 0;
    // Where the last reading came from, for the run's recording and records: the UTC date
    // whose daily time it was (a daily game), and whether it came from the tests' fixed clock
    // (never a real game).
    virtual std::optional<CalendarDate> dailyDate() const { return std::nullopt; }
    virtual bool testClock() const { return false; }
};

}  // namespace tavlik::support
