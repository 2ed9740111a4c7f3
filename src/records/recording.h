#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "records/game_digest.h"
#include "support/time_of_day.h"

namespace tavlik::records {

// Where a recorded game ended: what a replay must reach.
struct RecordedEnd {
    std::int64_t points = 0;
    std::int64_t mazes = 0;
    std::uint64_t polls = 0;  // keyboard polls from the game's start-up to its end
    std::string digest;       // the GameDigest of every poll; empty in a recording made before it

    bool operator==(const RecordedEnd&) const = default;
};

// A game's recording is a headless runner script: the command line, the time of day of the
// game's start-up and the key read at each poll from then to the game's end. A game begins
// afresh at its start-up (Play Again clears everything and the time of day seeds the random
// source again), so a later game of a run plays back alone, and the rules depend on nothing
// else, so the runner plays it back exactly.
class RecordingWriter {
public:
    explicit RecordingWriter(std::string_view rawCommandLine);

    // The time of day a start-up used, and where it came from: a daily game's UTC date, the
    // tests' fixed clock. A new game's recording begins.
    void startUp(float secondsSinceMidnight, std::optional<support::CalendarDate> daily = std::nullopt,
                 bool testClock = false);
    // Every keyboard poll, with the key it read (empty when none was waiting) and the screen
    // it read it on.
    void polled(std::string_view key, const console::Screen& screen);
    // The polls of the game so far.
    std::uint64_t polls() const { return polls_; }

    // The game's script up to now, closed by the game's end; `randomLowBits` are those the
    // game began with (GameSummary::randomLowBits; 0 in a run's first game).
    std::string script(std::int64_t points, std::int64_t mazes, std::uint8_t randomLowBits = 0) const;

private:
    std::string header_;
    std::string lines_;
    std::uint64_t polls_ = 0;
    GameDigest digest_;
};

// A time of day that reports each reading to a recording.
class RecordingTimeOfDay final : public support::TimeOfDay {
public:
    RecordingTimeOfDay(support::TimeOfDay& inner, RecordingWriter& recording) : inner_(inner), recording_(recording) {}
    float secondsSinceMidnight() override;
    std::optional<support::CalendarDate> dailyDate() const override { return inner_.dailyDate(); }
    bool testClock() const override { return inner_.testClock(); }

private:
    support::TimeOfDay& inner_;
    RecordingWriter& recording_;
};

// "HH:MM:SS.hh" that the runner reads back as exactly `seconds` (a time of day is a float,
// too coarse to hold every hundredth, so the nearest hundredth is not always the right one).
std::string timeText(float seconds);

// A key as the runner's `key` line names it: "6", "ESC", "SPACE", "0x0d", "0x00 0x48";
// nullopt for a text no key gives.
std::optional<std::string> keyWords(std::string_view key);

// The comment line that closes a recording, and reading it back from a script.
std::string recordedEndLine(const RecordedEnd& end);
std::optional<RecordedEnd> readRecordedEnd(std::string_view script);
// Empty when a replay reached its recorded end, every frame on the way included when the
// recording has a digest; otherwise the line that says it did not.
std::string endCheck(const RecordedEnd& recorded, const RecordedEnd& reached);

}  // namespace tavlik::records
