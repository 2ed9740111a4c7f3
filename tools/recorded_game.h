#pragma once
// Plays a runner script's game as the terminal plays one, recording it as the terminal does,
// and gives the recording of that game: what a client sends a hall of fame. The script's keys
// and automatic player steer; once the script's end (or `mazes` cleared) is reached, Escape
// ends the game there.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "autopilot.h"
#include "level_counter.h"
#include "records/ended_game.h"
#include "records/recording.h"
#include "script/runner_script.h"
#include "script/scripted_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::tools {

struct RecordedGame {
    std::string recording;
    records::RecordedEnd end;
};

// nullopt when the game does not end within the polls a run may take.
inline std::optional<RecordedGame> recordGame(const script::Script& script, std::uint64_t mazes = 0) {
    script::ScriptedTimeOfDay times(script.times);
    records::RecordingWriter writer(script.args);
    records::RecordingTimeOfDay recordedTime(times, writer);
    sim::SimulatedGame played(recordedTime, mazes::MazeCatalogue(), script.args);
    for (const auto& [poll, key] : script.keys) played.console.typeAt(poll, key);
    played.console.setPollListener(
        [&](std::uint64_t, const console::Key& typed) { writer.polled(typed.text(), played.console.screen()); });
    struct Ended {};
    Autopilot autopilot;
    LevelCounter levels(played.catalogue);
    bool ending = false;
    played.console.setPollObserver([&](std::uint64_t poll) {
        if (played.platform.lastGameEnded() || poll >= script::kMostPolls) throw Ended{};
        levels.begun();
        const bool enough = mazes > 0
                                ? levels.level() > mazes
                                : poll >= script.end || (script.endLevel > 0 && levels.level() >= script.endLevel);
        ending = ending || enough;
        if (ending) {
            played.console.type("\x1b");
        } else if (script.autoplay && played.game.phase == game::Phase::Playing) {
            if (const auto key = autopilot.key(played.game.state, poll)) played.console.type(std::string(1, *key));
        }
    });
    try {
        game::runGame(played.game);
    } catch (const Ended&) {
    }
    const auto& ended = played.platform.lastGameEnded();
    if (!ended) return std::nullopt;
    const records::RecordedEnd end = records::recordedEndOf(*ended);
    std::string recording = writer.script(end.points, end.mazes, ended->randomLowBits);
    // Read back, so that the end holds the digest the writer closed it with.
    const records::RecordedEnd written = *records::readRecordedEnd(recording);
    return RecordedGame{std::move(recording), written};
}

}  // namespace tavlik::tools
