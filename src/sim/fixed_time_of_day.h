#pragma once
#include "support/time_of_day.h"

namespace tavlik::sim {

// A time of day that stands still: every start-up seeds the random source the same way.
class FixedTimeOfDay final : public support::TimeOfDay {
public:
    explicit FixedTimeOfDay(float seconds) : seconds_(seconds) {}
    float secondsSinceMidnight() override { return seconds_; }

private:
    float seconds_;
};

}  // namespace tavlik::sim
