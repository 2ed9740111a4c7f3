#pragma once

namespace tavlik::support {

// Seconds since midnight, to the hundredth, as a single-precision value.
float timeOfDayFrom(int hours, int minutes, int seconds, int hundredths);

// Where the time of day comes from: the system clock, or a fixed value in tests and
// headless runs.
class TimeOfDay {
public:
    virtual ~TimeOfDay() = default;
    virtual float secondsSinceMidnight() = 0;
};

}  // namespace tavlik::support
