#pragma once
// maze_report's play of the mazes: a game started at the given time of day (the seed of the
// random source) whose catalogue is the given mazes, cleared maze after maze by the runner's
// automatic player on simulated time, as one game plays them: the random source, the chasers'
// headings and the automatic player carry over from maze to maze. Force is raised when each
// maze begins so that no game ends inside it; what a maze costs is its number of captures.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

class TrialGame {
public:
    TrialGame(const std::vector<mazes::MazeRecord>& mazes, float secondsSinceMidnight)
        : timeOfDay_(secondsSinceMidnight),
          headless_(timeOfDay_, mazes::MazeCatalogue(mazes::textSequence(mazes)), "") {
        headless_.console.setPollObserver([this](std::uint64_t poll) {
            if (poll > lastPoll_) throw FrameLimit{};
            if (const auto key = autopilot_.key(headless_.game.state, poll)) {
                headless_.console.type(std::string(1, *key));
            }
        });
        game::startUp(headless_.game);
    }
    TrialGame(const TrialGame&) = delete;
    TrialGame& operator=(const TrialGame&) = delete;

    // Sets up the next maze, plays it to its stage clear and clears the stage, ready for the
    // maze after it. A maze not cleared within the frame limit ends the game's use.
    TrialResult playNextMaze() {
        constexpr std::int16_t kStartForce = 10000;
        constexpr std::uint64_t kMostFrames = 20000;  // far beyond any maze the autopilot clears
        game::Game& game = headless_.game;
        game::setUpLevel(game);
        game.state.force = kStartForce;
        const std::uint64_t firstPoll = headless_.console.polls();
        lastPoll_ = firstPoll + kMostFrames;
        bool limited = false;
        try {
            game::runFrameLoop(game);
        } catch (const FrameLimit&) {
            limited = true;
        }
        const bool cleared = !limited && game.phase == game::Phase::StageClear;
        if (cleared) game::clearStage(game);
        return {kStartForce - game.state.force, static_cast<int>(headless_.console.polls() - firstPoll) - limited,
                cleared};
    }

private:
    struct FrameLimit {};

    sim::FixedTimeOfDay timeOfDay_;
    sim::SimulatedGame headless_;
    Autopilot autopilot_;
    std::uint64_t lastPoll_ = 0;
};

// The maze alone: the whole catalogue, so level 1 of its own game.
inline TrialResult playAlone(const mazes::MazeRecord& maze, float secondsSinceMidnight) {
    return TrialGame({maze}, secondsSinceMidnight).playNextMaze();
}

// The mazes in order through one game, up to the first one not cleared.
inline std::vector<TrialResult> playInOrder(const std::vector<mazes::MazeRecord>& mazes, float secondsSinceMidnight) {
    TrialGame trial(mazes, secondsSinceMidnight);
    std::vector<TrialResult> results;
    while (results.size() < mazes.size() && (results.empty() || results.back().cleared)) {
        results.push_back(trial.playNextMaze());
    }
    return results;
}

}  // namespace tavlik::tools
