/*
 * Reads the system clock and turns its local time into seconds since midnight.
 */
#include "support/system/system_time_of_day.h"

#include <sys/time.h>

#include <ctime>

namespace tavlik::support {

float SystemTimeOfDay::secondsSinceMidnight() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // Dividing microseconds by 10000 drops the rest: 129999 gives 12 hundredths.
    return timeOfDayFrom(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 10000));
}

}  // namespace tavlik::support
