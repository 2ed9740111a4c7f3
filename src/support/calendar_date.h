#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::support {

// A date of the Gregorian calendar, years 1 to 9999.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const CalendarDate&) const = default;
};

bool isCalendarDate(int year, int month, int day);

// "2027-01-31", and back: exactly that form, a real date (no 31 April), or nullopt.
std::string dateText(const CalendarDate& date);
std::optional<CalendarDate> readDate(std::string_view text);

// Days since 1970-01-01 (negative before it), and the date of such a day.
std::int64_t dayNumber(const CalendarDate& date);
CalendarDate dateOfDay(std::int64_t days);

// Where today's date comes from: the system's clock in UTC, or a fixed one in tests.
class UtcDate {
public:
    virtual ~UtcDate() = default;
    virtual CalendarDate today() = 0;
};

}  // namespace tavlik::support
