#pragma once
// The headless runner's script: the lines that say how a simulated run goes, read from text.
// The runner reads them, and so does a replay, since a game's recording is such a script.
// HACKING.md describes the lines ("The headless runner"); a test keeps its list of verbs and
// this reader's in step.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/calendar_date.h"

namespace tavlik::script {

struct Script {
    std::vector<float> times;
    std::string args;
    std::string mazesFile;
    std::multimap<std::uint64_t, std::string> keys;
    std::map<std::uint64_t, std::set<std::string>> shows;
    std::multimap<std::uint64_t, std::pair<std::string, int>> sets;
    std::map<std::uint64_t, std::set<std::string>> levelShows;
    std::uint64_t endLevel = 0;
    bool autoplay = false;
    std::uint64_t end = 0;
    // Bits 0..7 of the random source before the first start-up: a fresh program's are 0, and
    // seeding keeps them, so a later game of a run begins with what the games before left.
    std::uint8_t randomLowBits = 0;
    // A daily game's UTC date (the last `daily` line): every time of day after a `daily` line
    // is that date's daily time, or the script is refused.
    std::optional<support::CalendarDate> daily;
    // Made under the tests' fixed clock (a `testclock` line): no hall of fame or server takes
    // it as a real game.
    bool testClock = false;
};

// The most polls a run may take: about 4000 mazes of automatic play. A run that reaches it
// before its end (an `endlevel` whose level never comes, an `end` beyond it) stops with a
// message and status 2, so that no script runs for ever.
inline constexpr std::uint64_t kMostPolls = 1'000'000;

// A line that cannot be read: its 1-based number and why.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what)
        : std::runtime_error("script line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Every verb a script line may start with.
std::set<std::string> scriptVerbs();

// Reads a whole script; `directory` is where a `mazes` file is looked for. Throws ScriptError.
Script readScript(std::istream& in, const std::filesystem::path& directory);

}  // namespace tavlik::script
