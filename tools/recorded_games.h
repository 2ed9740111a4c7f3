#pragma once
// Games played on simulated time and recorded as the terminal records them: the same writer,
// fed at every start-up and every poll, closed at each game's end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autopilot.h"
#include "records/ended_game.h"
#include "records/recording.h"
#include "script/runner_script.h"
#include "script/scripted_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::tools {

// Says which key (if any) to type before a poll of the game in `game`'s phase.
using Typist = std::function<std::string(const game::Game& game, std::uint64_t poll)>;

// Plays until `games` games have ended (or the program ends) and returns their recordings.
inline std::vector<std::string> recordGames(support::TimeOfDay& times, const std::string& args, const Typist& typist,
                                            std::size_t games) {
    struct Enough {};
    records::RecordingWriter writer(args);
    records::RecordingTimeOfDay recordedTime(times, writer);
    sim::SimulatedGame played(recordedTime, mazes::MazeCatalogue(), args);
    std::vector<std::string> recordings;
    played.platform.setGameEndObserver([&](const platform::GameSummary& summary) {
        const records::RecordedEnd end = records::recordedEndOf(summary);
        recordings.push_back(writer.script(end.points, end.mazes, summary.randomLowBits));
    });
    played.console.setPollObserver([&](std::uint64_t poll) {
        if (recordings.size() >= games) throw Enough{};
        const std::string key = typist(played.game, poll);
        if (!key.empty()) played.console.type(key);
    });
    played.console.setPollListener(
        [&](std::uint64_t, const console::Key& typed) { writer.polled(typed.text(), played.console.screen()); });
    try {
        game::runGame(played.game);
    } catch (const Enough&) {
    }
    return recordings;
}

// The game a golden script plays (its keys, its automatic player), ended by Escape at the
// first poll of level `endLevel` or, when that is 0, at the poll before the script's end.
inline std::vector<std::string> recordGoldenGame(const script::Script& golden, std::uint64_t endLevel) {
    script::ScriptedTimeOfDay times(golden.times);
    Autopilot autopilot;
    return recordGames(
        times, golden.args,
        [&](const game::Game& game, std::uint64_t poll) -> std::string {
            // Level N begins once N - 1 mazes are cleared.
            const bool atLevel = endLevel != 0 && game.phase == game::Phase::Playing &&
                                 static_cast<std::uint64_t>(game.tally.mazesCleared) + 1 >= endLevel;
            if (atLevel || (endLevel == 0 && poll + 1 >= golden.end)) return "\x1b";
            if (const auto key = golden.keys.find(poll); key != golden.keys.end()) return key->second;
            if (golden.autoplay && game.phase == game::Phase::Playing) {
                if (const auto key = autopilot.key(game.state, poll)) return std::string(1, *key);
            }
            return "";
        },
        1);
}

}  // namespace tavlik::tools
