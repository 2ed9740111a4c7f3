#pragma once
#include <optional>
#include <string_view>

#include "support/calendar_date.h"
#include "support/time_of_day.h"

namespace tavlik::support {

// The environment variable that fixes the clock for end-to-end tests, and its value:
// "YYYY-MM-DDTHH:MM:SS.hh", the UTC date a daily game plays and the time of day every other
// start-up reads.
inline constexpr const char* kTestClockVariable = "TAVLIK_TEST_CLOCK";
struct FixedClock {
    CalendarDate utcDate;
    float secondsSinceMidnight = 0;
};
std::optional<FixedClock> readTestClock(std::string_view text);

// The time of day a front end gives each start-up of a run: the clock's, or with --daily the
// daily time of the UTC date at that start-up; from the system, or from the tests' fixed clock.
class StartUpTime final : public TimeOfDay {
public:
    StartUpTime(bool daily, std::optional<FixedClock> testClock, TimeOfDay& systemTime, UtcDate& systemDate)
        : daily_(daily), testClock_(testClock), systemTime_(systemTime), systemDate_(systemDate) {}

    float secondsSinceMidnight() override;
    std::optional<CalendarDate> dailyDate() const override { return lastDaily_; }
    bool testClock() const override { return testClock_.has_value(); }

private:
    bool daily_;
    std::optional<FixedClock> testClock_;
    TimeOfDay& systemTime_;
    UtcDate& systemDate_;
    std::optional<CalendarDate> lastDaily_;
};

}  // namespace tavlik::support
