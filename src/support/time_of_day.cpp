/*
 * Adds up the clock fields as whole hundredths, then divides once to get seconds.
 */
#include "support/time_of_day.h"

namespace tavlik::support {

float timeOfDayFrom(int hours, int minutes, int seconds, int hundredths) {
    const int centis = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    // A day's hundredths stay below 2^24, so the float holds them exactly and only the division
    // rounds.
    return static_cast<float>(centis) / 100.0f;
}

}  // namespace tavlik::support
