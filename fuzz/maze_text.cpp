// Maze files over the maze text reader: a file is read or rejected with the reader's own
// MazeTextError. What it accepts is well formed, and every maze of it can be set up and
// played for a few frames.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "mazes/maze_text.h"
#include "sim/scripted_console.h"
#include "sim/simulated_game.h"
#include "sim/simulated_sound.h"
#include "sim/simulated_time.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

#include "check.h"

namespace {

using namespace tavlik;
using fuzz::check;

void checkWellFormed(const std::vector<mazes::MazeRecord>& mazes) {
    check(!mazes.empty(), "a file without a maze accepted");
    for (const auto& maze : mazes) {
        check(!maze.name.empty() && maze.name.size() <= 13, "a maze name of the wrong length");
        for (const auto& row : maze.rows) {
            check(row.size() == mazes::kMazeSize && row.find_first_not_of("* ") == std::string::npos,
                  "a maze row that is not 13 walls and blanks");
        }
    }
}

class NoonTimeOfDay final : public support::TimeOfDay {
public:
    float secondsSinceMidnight() override { return 43200.0f; }
};

// Each maze in turn: set up, then played until an Escape a few frames later (or a stage clear).
void playEach(const std::vector<mazes::MazeRecord>& parsed) {
    NoonTimeOfDay timeOfDay;
    sim::SimulatedGame run(timeOfDay, mazes::MazeCatalogue(mazes::textSequence(parsed)), "/D1");
    game::Game& game = run.game;
    sim::ScriptedConsole& console = run.console;
    game::startUp(game);
    for (std::size_t maze = 0; maze < parsed.size(); ++maze) {
        game::setUpLevel(game);
        console.typeAt(console.polls() + 4, "\x1b");
        game::runFrameLoop(game);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<mazes::MazeRecord> parsed;
    try {
        parsed = mazes::parseMazeText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const mazes::MazeTextError&) {
        return 0;
    }
    checkWellFormed(parsed);
    playEach(parsed);
    return 0;
}
