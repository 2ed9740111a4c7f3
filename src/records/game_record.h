#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/calendar_date.h"

namespace tavlik::records {

// The game counts its Score to 9999 and rolls over; the player's points count each rollover
// as the 10,000 it showed.
inline constexpr std::int64_t kPointsPerRollover = 10000;

std::int64_t pointsOf(std::int16_t score, std::int64_t rollovers);

// A local date and time to the second, as the table writes it: 2025-01-31T14:05:09.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
};

// "2025-01-31T14:05:09", and back; nullopt for anything else (a 31 April included).
std::string dateTimeText(const DateTime& when);
std::optional<DateTime> readDateTime(std::string_view text);

// The record of one game that ended (by the last capture, or by Escape in play).
struct GameRecord {
    std::int64_t points = 0;
    std::int64_t mazes = 0;       // mazes cleared
    std::int32_t delayCount = 0;  // as the game read it from /D (or its default)
    DateTime ended;
    bool arrows = false;                                        // --arrows was on
    std::string recording;                                      // its recording's file name, empty when none is kept
    std::optional<support::CalendarDate> daily = std::nullopt;  // a daily game (--daily): its UTC date

    bool operator==(const GameRecord&) const = default;
};

}  // namespace tavlik::records
