#pragma once
#include <string>
#include <utility>

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "sim/simulated_platform.h"
#include "support/random_source.h"

namespace tavlik::sim {

// A whole game on the simulated platform, as the tests, the headless runner, the soak, the
// maze report, the fuzz targets and the benchmarks run it.
struct SimulatedGame {
    explicit SimulatedGame(support::TimeOfDay& timeOfDay, mazes::MazeCatalogue mazes = {}, std::string args = "",
                           sound::ToneDevice* tones = nullptr)
        : platform(timeOfDay, tones),
          catalogue(std::move(mazes)),
          services(platform, catalogue, random, std::move(args)) {}

    SimulatedPlatform platform;
    mazes::MazeCatalogue catalogue;
    support::RandomSource random;
    game::Services services;
    game::Game game{services};
    // The parts a script drives and reads, by name.
    ScriptedConsole& console = platform.scriptedConsole;
    SimulatedSound& sound = platform.sound;
    SimulatedTime& time = platform.time;
};

}  // namespace tavlik::sim
