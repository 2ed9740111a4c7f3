#include "support/time_of_day.h"

#include <optional>

namespace tavlik::support {

namespace {

// One two-digit field of a time, after its separator (none before the hours), below a limit.
std::optional<int> timeField(const char*& at, const char* end, char separator, int limit) {
    if (separator != '\0' && (at == end || *at++ != separator)) return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (end - at < 2 || !digit(at[0]) || !digit(at[1])) return std::nullopt;
    const int value = (at[0] - '0') * 10 + (at[1] - '0');
    at += 2;
    return value < limit ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

float timeOfDayFrom(int hours, int minutes, int seconds, int hundredths) {
    const int centis = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    // A day's hundredths stay below 2^24, so the float holds them exactly and only the division
    // rounds.
    return static_cast<float>(centis) / 100.0f;
}

// Nothing but the form: "08:30:15.250" must not pass as 2.5 seconds later.
std::optional<float> readTimeOfDay(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const auto h = timeField(at, end, '\0', 24);
    const auto m = timeField(at, end, ':', 60);
    const auto s = timeField(at, end, ':', 60);
    const auto hundredths = at == end ? std::optional<int>(0) : timeField(at, end, '.', 100);
    if (!h || !m || !s || !hundredths || at != end) return std::nullopt;
    return timeOfDayFrom(*h, *m, *s, *hundredths);
}

}  // namespace tavlik::support
