/*
 * Picks the time a start-up reads: a time derived from the UTC date for a daily game, otherwise
 * the time of day, with the fixed test clock taking the place of the system in both cases.
 */
#include "support/start_up_time.h"

#include "support/daily_time.h"

namespace tavlik::support {

std::optional<FixedClock> readTestClock(std::string_view text) {
    const std::size_t split = text.find('T');
    if (split == std::string_view::npos) return std::nullopt;
    const auto date = readDate(text.substr(0, split));
    const auto time = readTimeOfDay(text.substr(split + 1));
    if (!date || !time) return std::nullopt;
    return FixedClock{*date, *time};
}

float StartUpTime::secondsSinceMidnight() {
    if (daily_) {
        // Stored before it is used, so dailyDate() names the same date this reading came from,
        // even if UTC midnight passes during the game.
        lastDaily_ = testClock_ ? testClock_->utcDate : systemDate_.today();
        return dailyTimeOfDay(*lastDaily_);
    }
    return testClock_ ? testClock_->secondsSinceMidnight : systemTime_.secondsSinceMidnight();
}

}  // namespace tavlik::support
