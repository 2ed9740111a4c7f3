/*
 * Finds the UTC date of a recording or of a moment. readDailyLine walks a recording line by line
 * and takes a date only once isDate has passed it; a fault ends the walk and comes back without a
 * date. utcDate writes the same ten-character form, so the two can be compared.
 */
#include "server/daily_line.h"

#include <chrono>
#include <cstdio>

namespace tavlik::server {

namespace {

constexpr std::string_view kVerb = "daily ";

}  // namespace

bool isDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    int index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++index;
            continue;
        }
        if (text[i] < '0' || text[i] > '9') return false;
        parts[index] = parts[index] * 10 + (text[i] - '0');
    }
    // 2027-02-29 gets through the digit checks and fails here, as 2027 is no leap year.
    const std::chrono::year_month_day day{std::chrono::year(parts[0]),
                                          std::chrono::month(static_cast<unsigned>(parts[1])),
                                          std::chrono::day(static_cast<unsigned>(parts[2]))};
    return day.ok();
}

DailyReading readDailyLine(std::string_view recording) {
    DailyReading reading;
    std::size_t start = 0;
    while (start < recording.size()) {
        std::size_t end = recording.find('\n', start);
        // A last line without a newline is read too.
        if (end == std::string_view::npos) end = recording.size();
        const std::string_view line = recording.substr(start, end - start);
        if (line == "testclock") {
            return {{}, "the recording was made on the tests' fixed clock: no hall of fame takes it as a real game"};
        }
        // On a line shorter than the verb, substr gives what there is, so the comparison just
        // fails.
        if (line.substr(0, kVerb.size()) == kVerb) {
            const std::string_view date = line.substr(kVerb.size());
            if (!isDate(date)) return {{}, "the recording's daily date is no date"};
            // Each start-up of a daily names its date; a game has one.
            if (!reading.date.empty() && reading.date != date) return {{}, "the recording names two daily dates"};
            reading.date = std::string(date);
        }
        start = end + 1;
    }
    return reading;
}

std::string utcDate(long long secondsSinceEpoch) {
    // Rounding down, not towards zero, keeps moments before 1970 on their own day: -1 gives
    // 1969-12-31.
    const std::chrono::sys_days days =
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(secondsSinceEpoch)));
    const std::chrono::year_month_day day(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace tavlik::server
