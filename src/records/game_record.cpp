#include "records/game_record.h"

#include <array>
#include <cstdio>

namespace tavlik::records {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// `width` decimal digits at `at`, advancing past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += width;
    return value;
}

bool separator(std::string_view text, std::size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

}  // namespace

std::int64_t pointsOf(std::int16_t score, std::int64_t rollovers) { return rollovers * kPointsPerRollover + score; }

std::string dateTimeText(const DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return text;
}

std::optional<DateTime> readDateTime(std::string_view text) {
    // Year, month, day, hour, minute, second, each after its separator. Plain ints rather than
    // six optionals, which the optimiser takes for maybe-uninitialised.
    constexpr std::array<char, 6> kBefore = {'\0', '-', '-', 'T', ':', ':'};
    std::array<int, 6> field{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i > 0 && !separator(text, at, kBefore[i])) return std::nullopt;
        const auto value = digits(text, at, i == 0 ? 4 : 2);
        if (!value) return std::nullopt;
        field[i] = *value;
    }
    const auto [year, month, day, hour, minute, second] = field;
    if (at != text.size() || month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 ||
        minute > 59 || second > 60) {
        return std::nullopt;
    }
    return DateTime{year, month, day, hour, minute, second};
}

}  // namespace tavlik::records
