#pragma once
// Test services for running game phases on their own: a scripted console, a tone device
// that records what it is asked, simulated time and a fixed time of day.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "sim/fixed_time_of_day.h"
#include "sim/scripted_console.h"
#include "sim/simulated_game.h"
#include "sound/tone_device.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

namespace tavlik::console {
// Keys in test failure messages, as their text.
inline void PrintTo(const Key& key, std::ostream* out) { *out << ::testing::PrintToString(key.text()); }
}  // namespace tavlik::console

namespace tavlik::testing {

// Records every request in order: "tone F D" or "music TEXT", "reset", "stop".
class RecordingTones final : public sound::ToneDevice {
public:
    void playTone(std::int16_t frequency, float duration) override {
        calls.push_back("tone " + std::to_string(frequency) + " " + std::to_string(duration));
    }
    void playMusic(std::string_view text) override { calls.push_back("music " + std::string(text)); }
    void resetSound() override { calls.push_back("reset"); }
    void stopSound() override { calls.push_back("stop"); }

    std::vector<std::string> calls;
};

using sim::FixedTimeOfDay;

// A game on the simulated platform whose tone device records the requests, with a fixed time
// of day and the built-in mazes.
struct TestServices {
    explicit TestServices(std::string commandLine = "", float secondsSinceMidnight = 43200.0f)
        : timeOfDay(secondsSinceMidnight), run(timeOfDay, mazes::MazeCatalogue(), std::move(commandLine), &tones) {}

    FixedTimeOfDay timeOfDay;
    RecordingTones tones;
    sim::SimulatedGame run;
    sim::SimulatedPlatform& platform = run.platform;
    sim::ScriptedConsole& console = run.console;
    sim::SimulatedTime& time = run.time;
    mazes::MazeCatalogue& catalogue = run.catalogue;
    support::RandomSource& random = run.random;
    game::Services& services = run.services;
};

}  // namespace tavlik::testing
