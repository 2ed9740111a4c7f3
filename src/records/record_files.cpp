/*
 * Builds the names of recordings and set-aside files from one date-and-time stamp, and recognises
 * a recording's name again. isRecordingName must accept whatever recordingName gives, so a change
 * to the stamp's form belongs in both.
 */
#include "records/record_files.h"

#include <algorithm>
#include <cstdio>

namespace tavlik::records {

namespace {

std::string stamp(const DateTime& when, int attempt) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return attempt <= 1 ? std::string(text) : std::string(text) + "-" + std::to_string(attempt);
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string recordingName(const DateTime& ended, int attempt) { return "game-" + stamp(ended, attempt) + ".script"; }

std::string asideName(std::string_view file, const DateTime& when, int attempt) {
    return std::string(file) + ".damaged-" + stamp(when, attempt);
}

// Checks the form only, not the calendar: "game-99999999-999999.script" passes.
bool isRecordingName(std::string_view name) {
    constexpr std::string_view kPrefix = "game-";
    constexpr std::string_view kSuffix = ".script";
    // With `<=` the prefix and suffix cannot overlap, and the length worked out below cannot wrap
    // round.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view stampText = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // YYYYMMDD-HHMMSS, then perhaps -N
    if (stampText.size() < 15 || !allDigits(stampText.substr(0, 8)) || stampText[8] != '-' ||
        !allDigits(stampText.substr(9, 6))) {
        return false;
    }
    const std::string_view attempt = stampText.substr(15);
    // A dash and up to four digits, enough for kNameAttempts ("-1000"); a dash alone is refused.
    return attempt.empty() || (attempt.size() <= 5 && attempt[0] == '-' && allDigits(attempt.substr(1)));
}

}  // namespace tavlik::records
