/*
 * Turns the system clock's current second into a UTC calendar date.
 */
#include "support/system/system_utc_date.h"

#include <ctime>

namespace tavlik::support {

CalendarDate SystemUtcDate::today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // A tm_year of 125 with a tm_mon of 0 is January 2025.
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

}  // namespace tavlik::support
