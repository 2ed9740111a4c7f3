#pragma once
// The whole game on simulated time, as the headless runner and the soak run it: a console
// whose keys are typed by the caller, the simulated clock and sound, and a time of day and a
// maze catalogue of the caller's choosing.
#include <cstdint>
#include <string>
#include <utility>

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "sim/scripted_console.h"
#include "sim/simulated_clock.h"
#include "sim/simulated_sound.h"
#include "sim/simulated_time.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

namespace tavlik::tools {

struct HeadlessGame {
    HeadlessGame(support::TimeOfDay& timeOfDay, mazes::MazeCatalogue mazes, std::string args)
        : catalogue(std::move(mazes)), services{console, sound, clock, timeOfDay, catalogue, random, std::move(args)} {}

    sim::ScriptedConsole console;
    sim::SimulatedTime time;
    sim::SimulatedClock clock{time};
    sim::SimulatedSound sound{time};
    mazes::MazeCatalogue catalogue;
    support::RandomSource random;
    game::Services services;
    game::Game game{services};
};

// Counts the levels of a run: a level begins when the catalogue moves on to a new maze.
class LevelCounter {
public:
    explicit LevelCounter(const mazes::MazeCatalogue& catalogue) : catalogue_(catalogue), seen_(catalogue.cursor()) {}

    // True once for each level begun since the last call.
    bool begun() {
        if (catalogue_.cursor() == seen_) return false;
        seen_ = catalogue_.cursor();
        ++level_;
        return true;
    }
    std::uint64_t level() const { return level_; }

private:
    const mazes::MazeCatalogue& catalogue_;
    std::size_t seen_;
    std::uint64_t level_ = 0;
};

}  // namespace tavlik::tools
