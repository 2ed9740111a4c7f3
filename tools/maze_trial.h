#pragma once
// maze_report's play of one maze alone: the maze is the whole catalogue, so it is level 1 of
// a game started at the given time of day (the seed of the random source), and the runner's
// automatic player clears it on simulated time. Force is raised at the start so that no
// game ends inside the maze; what it loses is the number of captures.
#include <cstdint>
#include <string>

#include "autopilot.h"
#include "game/game.h"
#include "level_counter.h"
#include "mazes/maze_catalogue.h"
#include "sim/fixed_time_of_day.h"
#include "sim/scripted_console.h"
#include "sim/simulated_game.h"

namespace tavlik::tools {

struct TrialResult {
    int forceLost = 0;
    int frames = 0;
    bool cleared = false;  // false when the frame limit came first
};

using sim::FixedTimeOfDay;

inline TrialResult playAlone(const mazes::MazeRecord& maze, float secondsSinceMidnight) {
    constexpr std::int16_t kStartForce = 10000;
    constexpr std::uint64_t kMostFrames = 20000;  // far beyond any maze the autopilot clears
    struct FrameLimit {};

    FixedTimeOfDay timeOfDay(secondsSinceMidnight);
    sim::SimulatedGame headless(timeOfDay, mazes::MazeCatalogue(mazes::textSequence({maze})), "");
    game::Game& game = headless.game;
    sim::ScriptedConsole& console = headless.console;
    Autopilot autopilot;
    console.setPollObserver([&](std::uint64_t poll) {
        if (poll > kMostFrames) throw FrameLimit{};
        if (const auto key = autopilot.key(game.state, poll)) console.type(std::string(1, *key));
    });

    game::startUp(game);
    game::setUpLevel(game);
    game.state.force = kStartForce;
    bool limited = false;
    try {
        game::runFrameLoop(game);
    } catch (const FrameLimit&) {
        limited = true;
    }
    return {kStartForce - game.state.force, static_cast<int>(console.polls()) - limited,
            !limited && game.phase == game::Phase::StageClear};
}

}  // namespace tavlik::tools
