#include "support/daily_time.h"

#include <cstdint>

#include "support/time_of_day.h"

namespace tavlik::support {

namespace {

// The seed takes 16 bits of the time of day widened to a double. From 09:06:08 (2^15 s) for
// 2048 s, those bits count 1/32 s steps one for one, so each of the 65,536 steps there seeds
// differently. A date picks its step by a multiplier that is odd, so that the dates of 65,536
// days in a row pick every step once, and near the golden ratio of 65,536, so that
// neighbouring dates pick steps far apart.
constexpr std::int64_t kFirstStepCentis = std::int64_t{32768} * 100;
constexpr std::int64_t kSteps = 65536;
constexpr std::int64_t kStride = 40503;

}  // namespace

float dailyTimeOfDay(const CalendarDate& date) {
    const std::int64_t days = dayNumber(date);
    const std::int64_t step = ((days % kSteps + kSteps) * kStride) % kSteps;
    // A step is 3.125 hundredths: the first whole hundredth at least half a hundredth into it,
    // well clear of both its edges for the float that holds it.
    const std::int64_t centis = kFirstStepCentis + (25 * step + 4 + 7) / 8;
    return timeOfDayFrom(0, 0, 0, static_cast<int>(centis));
}

}  // namespace tavlik::support
