/*
 * Works out a game's points and converts its end time to text and back. readDateTime takes the
 * date first, then walks one position through the three time fields, and gives nullopt at the
 * first part that does not fit.
 */
#include "records/game_record.h"

#include <array>
#include <cstdio>

#include "support/text.h"

namespace tavlik::records {

namespace {

bool separator(std::string_view text, std::size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

}  // namespace

// The rollover count is 64-bit, so the product is too: 2 rollovers and a score of 345 give 20345.
std::int64_t pointsOf(std::int16_t score, std::int64_t rollovers) { return rollovers * kPointsPerRollover + score; }

std::string dateTimeText(const DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return text;
}

std::optional<DateTime> readDateTime(std::string_view text) {
    constexpr std::size_t kDateSize = 10;  // 2025-01-31
    const auto date = support::readDate(text.substr(0, kDateSize));
    if (!date) return std::nullopt;
    // The time's fields into plain ints, one after the other: three optionals side by side the
    // optimiser takes for maybe-uninitialised.
    std::array<int, 3> time{};  // hour, minute, second
    std::size_t at = kDateSize;
    for (std::size_t i = 0; i < time.size(); ++i) {
        // The separator is checked and stepped over before the digits are read; 'T' comes before
        // the hour, ':' before the minute and the second.
        const auto field = separator(text, at, i == 0 ? 'T' : ':') ? support::readDigits(text, at, 2) : std::nullopt;
        if (!field) return std::nullopt;
        time[i] = *field;
    }
    const auto [hour, minute, second] = time;
    // Text left after the seconds is refused. A second of 60 is let through, as a leap second has
    // it.
    if (at != text.size() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    return DateTime{date->year, date->month, date->day, hour, minute, second};
}

}  // namespace tavlik::records
