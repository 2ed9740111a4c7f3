#pragma once
// The walk that the end-to-end test PlayFirstMaze.SteersScoresAndEndsOnEscape plays, on
// simulated time, typed as its harness types it: each key once the screen shows that the last
// one has done its work, some frames late. The chasers move at random from the time of day, so
// whether they end the game before the walk's end depends on it and on the harness's lag.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/key.h"
#include "game/game.h"
#include "sim/fixed_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::tools {

// The walk's steps, as the test's: a key, then the player's cell and Score it waits for.
struct WalkStep {
    std::vector<std::string> keys;
    int row, column;
    std::int16_t score;
};

// The keys that neither steer nor end the game (an arrow key without --arrows, F1, Alt+X,
// Ctrl+C, Ctrl+Z, as the terminal's decoder gives them), then right again.
inline const std::vector<WalkStep>& firstMazeWalk() {
    using namespace console::keys;
    static const std::vector<WalkStep> steps{
        {{kUp.text()}, 5, 7, 9},
        {{kDown.text()}, 9, 7, 15},
        {{kRight.text()}, 9, 11, 27},
        {{kLeft.text()}, 9, 7, 27},
        {{kArrowUp.text(), std::string("\0;", 2), std::string("\0-", 2), "\x03", "\x1a", kRight.text()}, 9, 11, 27},
        {{kEscape.text()}, 0, 0, 0},  // the program ends
    };
    return steps;
}

// The harness reacts to each of the walk's screens (the first is the game under way: a chaser
// off its start cell) some frames late.
using WalkLags = std::array<int, 6>;

enum class WalkEnd { Walked, Caught, Stuck };

// A step that has not come about after this many frames is stuck (the test's wait would time out).
inline constexpr std::uint64_t kStepFrames = 400;

inline WalkEnd walkFirstMaze(float secondsSinceMidnight, const WalkLags& lags) {
    struct Ended {};
    sim::FixedTimeOfDay timeOfDay(secondsSinceMidnight);
    sim::SimulatedGame headless(timeOfDay, mazes::MazeCatalogue(), "/D50");
    const auto& steps = firstMazeWalk();
    const game::GameState& state = headless.game.state;
    std::size_t step = 0;  // the step whose keys come next; before step 0, the game under way
    std::uint64_t since = 0;
    WalkEnd end = WalkEnd::Walked;
    const auto underWay = [&] {
        for (std::size_t k = 1; k <= 4; ++k) {
            const auto& chaser = state.chasers[k];
            if ((chaser.row != 2 && chaser.row != 12) || (chaser.col != 2 && chaser.col != 12)) return true;
        }
        return false;
    };
    const auto shown = [&] {
        if (step == 0) return state.playerRow == 7 && state.playerCol == 7 && underWay();
        const WalkStep& done = steps[step - 1];
        return state.playerRow == done.row && state.playerCol == done.column && state.score == done.score;
    };
    headless.console.setPollObserver([&](std::uint64_t poll) {
        const game::Phase phase = headless.game.phase;
        if (phase == game::Phase::GameOver) end = WalkEnd::Caught;
        if (since == 0 || phase != game::Phase::Playing) since = poll;
        if (end == WalkEnd::Walked && poll - since > kStepFrames) end = WalkEnd::Stuck;
        if (end != WalkEnd::Walked) throw Ended{};
        if (phase != game::Phase::Playing || step == steps.size() || !shown()) return;
        // With no lag the key comes while the frame's pause shows that screen, so this very
        // poll reads it.
        for (const auto& key : steps[step].keys) {
            if (lags[step] == 0) {
                headless.console.type(key);
            } else {
                headless.console.typeAt(poll + static_cast<std::uint64_t>(lags[step]), key);
            }
        }
        ++step;
        since = poll;
    });
    try {
        game::runGame(headless.game);
    } catch (const Ended&) {
    }
    return end;
}

}  // namespace tavlik::tools
