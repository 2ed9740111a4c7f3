/*
 * Checks, formats and parses calendar dates and converts them to and from a count of days. Parsing
 * accepts a text only if it is used up exactly and its fields pass the same validity check callers
 * can use directly. The two day conversions undo each other for valid dates, so their constants
 * and March-based years must change together.
 */
#include "support/calendar_date.h"

#include <array>
#include <cstdio>

#include "support/text.h"

namespace tavlik::support {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table.
int daysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool dash(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] != '-') return false;
    ++at;
    return true;
}

}  // namespace

// The month is tested before daysIn is reached, which keeps its table index in range.
bool isCalendarDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysIn(year, month);
}

std::string dateText(const CalendarDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CalendarDate> readDate(std::string_view text) {
    // Year, month and day into plain ints, one after the other: three optionals side by side
    // the release build's optimiser takes for maybe-uninitialised.
    std::array<int, 3> field{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The dash is consumed before the two digits after it; `at` carries the position from
        // field to field.
        const auto value = i == 0 ? readDigits(text, at, 4) : dash(text, at) ? readDigits(text, at, 2) : std::nullopt;
        if (!value) return std::nullopt;
        field[i] = *value;
    }
    const auto [year, month, day] = field;
    // Text left after the day is rejected, and so is a date such as 2027-02-29.
    if (at != text.size() || !isCalendarDate(year, month, day)) return std::nullopt;
    return CalendarDate{year, month, day};
}

// The proleptic Gregorian calendar counted in 400-year eras of 146097 days, each from 1 March
// so that the leap day ends its year.
std::int64_t dayNumber(const CalendarDate& date) {
    // January and February count as months 10 and 11 of the previous year: 1970-01-01 becomes year
    // 1969, era 4, year 369 of it.
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 gives the days before month m, with March as 0: 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day count of 1970-01-01 from the first era's start: 4 * 146097 + 135080, so
    // that date gives 0.
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate dateOfDay(std::int64_t days) {
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days so that 365 divides evenly. The last term matters on an era's final
    // day, 146096: 145999 / 365 is 399, where without it 146000 / 365 would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 0, 31 March, and day 31 gives 1, 1 April.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace tavlik::support
