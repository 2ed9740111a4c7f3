#pragma once
// Recordings for the server's tests: the golden runs' games and automatic one-maze games,
// recorded as the terminal records them.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorded_game.h"
#include "script/runner_script.h"
#include "support/calendar_date.h"
#include "support/daily_time.h"

namespace tavlik::server::testing {

inline script::Script goldenScript(const std::string& name) {
    std::ifstream file(std::string(TAVLIK_SOURCE_DIR) + "/tests/tools/golden/" + name + ".script");
    return script::readScript(file, {});
}

// The golden runs whose games a recording can hold: the built-in mazes, no field set by hand.
inline std::vector<std::string> recordableGoldenRuns() {
    std::vector<std::string> names;
    for (const char* name :
         {"first_maze", "force_limit", "forty_mazes", "game_over_again", "pause", "rollover", "stage_clear"}) {
        const script::Script golden = goldenScript(name);
        if (golden.mazesFile.empty() && golden.sets.empty()) names.emplace_back(name);
    }
    return names;
}

// A game of the automatic player that clears `mazes` and ends by Escape, begun at `seconds`.
inline tools::RecordedGame autoplayGame(float seconds, int mazes = 1, const std::string& args = "") {
    script::Script script;
    script.times = {seconds};
    script.args = args;
    script.autoplay = true;
    return *tools::recordGame(script, static_cast<std::uint64_t>(mazes));
}

// A daily game of `date` (YYYY-MM-DD) as `tavlik --daily` records it: its start-up at the date's
// daily time, the date on its `daily` line.
inline std::string dailyGame(const std::string& date, int mazes = 1) {
    const support::CalendarDate day{std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                    std::stoi(date.substr(8, 2))};
    std::string recording = autoplayGame(support::dailyTimeOfDay(day), mazes, "--daily").recording;
    recording.insert(recording.find("\ntime ") + 1, "daily " + date + "\n");
    return recording;
}

}  // namespace tavlik::server::testing
