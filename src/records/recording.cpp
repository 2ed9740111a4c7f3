/*
 * Writes a game as a script while it is played, and reads back and compares the end such a script
 * records. Reading the time through RecordingTimeOfDay calls startUp, which begins a new game's
 * lines; each polled call then counts a poll, feeds the digest and notes the key, if any; script
 * joins it all and adds the end. Only header_ outlives a start-up, so the games of a run share one
 * command line.
 */
#include "records/recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavlik::records {

namespace {

constexpr long kCentisPerDay = 24L * 60 * 60 * 100;
constexpr std::string_view kEndPrefix = "# recorded end: ";

// Splits hundredths since midnight, 360000 to the hour and 6000 to the minute: 5025678 gives
// 13:57:36.78.
std::string centisText(long centis) {
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", centis / 360000, centis / 6000 % 60, centis / 100 % 60,
                  centis % 100);
    return text;
}

// Both the written line and endCheck's comparison use this text; readRecordedEnd expects these
// keys in this order.
std::string endText(const RecordedEnd& end) {
    return "points=" + std::to_string(end.points) + " mazes=" + std::to_string(end.mazes) +
           " polls=" + std::to_string(end.polls);
}

std::string digestText(const RecordedEnd& end) { return end.digest.empty() ? "" : " digest=" + end.digest; }

}  // namespace

RecordingWriter::RecordingWriter(std::string_view rawCommandLine) {
    header_ = "# A Tavlik game: tavlik_headless plays it back.\n";
    std::string args(rawCommandLine);
    // A script line cannot hold a line feed. The game reads one as it reads a blank (both only
    // part "/D" and its number), so the blank plays the same game.
    if (args.find('\n') != std::string::npos) {
        for (char& c : args) c = c == '\n' ? ' ' : c;
        header_ += "# the command line's line feeds are written as blanks\n";
    }
    header_ += "args " + args + "\n";
}

void RecordingWriter::startUp(float secondsSinceMidnight, std::optional<support::CalendarDate> daily, bool testClock) {
    lines_.clear();
    polls_ = 0;
    digest_ = {};
    // The marks stand before the time they tell of: a runner checks a daily's time as it reads it.
    if (testClock) lines_ += "testclock\n";
    if (daily) lines_ += "daily " + support::dateText(*daily) + "\n";
    lines_ += "time " + timeText(secondsSinceMidnight) + "\n";
}

void RecordingWriter::polled(std::string_view key, const console::Screen& screen) {
    // Counted before the key is noted, so the first poll is 1. Polls without a key leave no line
    // but still count and reach the digest.
    ++polls_;
    digest_.polled(screen, key);
    if (key.empty()) return;
    const auto words = keyWords(key);
    lines_ += words ? "key " + std::to_string(polls_) + " " + *words + "\n"
                    : "# poll " + std::to_string(polls_) + " read a key no script can type\n";
}

std::string RecordingWriter::script(std::int64_t points, std::int64_t mazes, std::uint8_t randomLowBits) const {
    const std::string random = randomLowBits == 0 ? "" : "random " + std::to_string(randomLowBits) + "\n";
    // `end` stops the runner just after the last poll of the game, whatever the game does next.
    return header_ + random + lines_ + recordedEndLine({points, mazes, polls_, digest_.text()}) + "\nend " +
           std::to_string(polls_ + 1) + "\n";
}

// Each reading starts the recording over, so a second reading within a game would drop the keys
// noted so far.
float RecordingTimeOfDay::secondsSinceMidnight() {
    const float seconds = inner_.secondsSinceMidnight();
    recording_.startUp(seconds, inner_.dailyDate(), inner_.testClock());
    return seconds;
}

std::string timeText(float seconds) {
    // NaN and infinities count as midnight. The clamp on the next line keeps lround in range and
    // the fallback below from ever showing 24:00:00.00.
    const double scaled = std::isfinite(seconds) ? static_cast<double>(seconds) * 100.0 : 0.0;
    const long nearest = std::lround(std::fmin(std::fmax(scaled, 0.0), kCentisPerDay - 1.0));
    // Nearest first, then up to three hundredths to either side; a candidate counts only when
    // timeOfDayFrom gives this very float.
    for (long offset : {0L, -1L, 1L, -2L, 2L, -3L, 3L}) {
        const long centis = nearest + offset;
        if (centis >= 0 && centis < kCentisPerDay &&
            support::timeOfDayFrom(0, 0, 0, static_cast<int>(centis)) == seconds) {
            return centisText(centis);
        }
    }
    return centisText(nearest);  // not a time of day the clock gives; the nearest one
}

std::optional<std::string> keyWords(std::string_view key) {
    char hex[16];
    if (key.size() == 2 && key[0] == '\0') {
        std::snprintf(hex, sizeof hex, "0x00 0x%02x", static_cast<unsigned char>(key[1]));
        return hex;
    }
    if (key.size() != 1) return std::nullopt;
    const char c = key[0];
    if (c == ' ') return "SPACE";
    if (c == '\x1b') return "ESC";
    if (c > ' ' && c < '\x7f') return std::string(1, c);
    // Control characters, 0x7f and bytes above 127 come here; the cast keeps 0xe9 from printing as
    // 0xffffffe9 where char is signed.
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(c));
    return hex;
}

std::string recordedEndLine(const RecordedEnd& end) { return std::string(kEndPrefix) + endText(end) + digestText(end); }

std::optional<RecordedEnd> readRecordedEnd(std::string_view script) {
    // The last such line counts, and the line feed in the search keeps the prefix from matching in
    // mid-line.
    const std::size_t at = script.rfind(std::string("\n") + std::string(kEndPrefix));
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view line = script.substr(at + 1 + kEndPrefix.size());
    line = line.substr(0, line.find('\n'));
    RecordedEnd end;
    // Takes a key and its number off the front of `line`, so the calls must follow the written
    // order. from_chars refuses a missing or overflowing number, and a minus sign for the unsigned
    // polls.
    const auto number = [&line](std::string_view key, auto& value) {
        if (!line.starts_with(key)) return false;
        line.remove_prefix(key.size());
        const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc{}) return false;
        line.remove_prefix(static_cast<std::size_t>(stop - line.data()));
        return true;
    };
    if (!number("points=", end.points) || !number(" mazes=", end.mazes) || !number(" polls=", end.polls)) {
        return std::nullopt;
    }
    constexpr std::string_view kDigest = " digest=";
    if (line.starts_with(kDigest)) {
        end.digest = line.substr(kDigest.size());
        if (!isDigestText(end.digest)) return std::nullopt;
        line = {};
    }
    // Anything left over, even a blank or a carriage return, makes the line invalid.
    if (!line.empty()) return std::nullopt;
    return end;
}

// Compares the counts first, and the digests only when those agree; a recording without a digest
// passes on its counts alone.
std::string endCheck(const RecordedEnd& recorded, const RecordedEnd& reached) {
    constexpr std::string_view kNotReached = "this recording does not reach its recorded end: ";
    if (endText(recorded) != endText(reached)) {
        return std::string(kNotReached) + "it was " + endText(recorded) + ", the replay gave " + endText(reached);
    }
    if (recorded.digest.empty() || recorded.digest == reached.digest) return {};
    return std::string(kNotReached) + "it ends at " + endText(recorded) +
           ", but the game on the way is not as recorded (digest " + recorded.digest + ", the replay gave " +
           reached.digest + ")";
}

}  // namespace tavlik::records
