#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "game/game_state.h"
#include "mazes/maze_catalogue.h"
#include "platform/platform.h"
#include "sound/tone_device.h"
#include "support/clock.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

namespace tavlik::game {

// The help screen's rows that tell of the front end itself (rows 2 and 3, 19 to 22): its own
// switches and where to read more. The terminal's by default; a page has no --scores or man.
struct HelpNotes {
    std::array<std::string_view, 2> top{"--scores    hall of fame", "--replay [N|FILE]  replay"};
    std::array<std::string_view, 4> bottom{"--daily   today's game", "--arrows  arrows, P pause",
                                           "The Tavlik developers", "More: man tavlik"};
};

// What the game uses outside its state: the platform's parts by name, and the mazes and the
// random source, which are the same on every platform.
struct Services {
    Services(platform::Platform& front, mazes::MazeCatalogue& mazes, support::RandomSource& randomSource,
             std::string commandLine)
        : platform(front),
          console(front.console()),
          tones(front.tones()),
          clock(front.clock()),
          timeOfDay(front.timeOfDay()),
          catalogue(mazes),
          random(randomSource),
          rawCommandLine(std::move(commandLine)) {}

    platform::Platform& platform;
    console::Console& console;
    sound::ToneDevice& tones;
    support::Clock& clock;
    support::TimeOfDay& timeOfDay;
    mazes::MazeCatalogue& catalogue;
    support::RandomSource& random;
    std::string rawCommandLine;  // the text after the program's name, as the platform gives it
    HelpNotes helpNotes;
};

// The one context every phase handler takes.
struct Game {
    GameState state;
    Phase phase = Phase::StartUp;
    Services& services;
    // The --arrows switch: today's steering keys and a pause. Not part of the game's record,
    // which stays as it always was.
    bool arrowKeys = false;
    // What the front end learns of the game being played, beside the game's record.
    struct Tally {
        std::int64_t rollovers = 0;
        std::int32_t mazesCleared = 0;
        bool arrowKeyStopped = false;  // an arrow key was read in play without --arrows
        // Bits 0..7 of the random source at the game's start-up, which the games before it
        // left there (seeding keeps them): a recording of the game needs them.
        std::uint8_t randomLowBits = 0;
    } tally;

    explicit Game(Services& gameServices) : services(gameServices) {}
};

using PhaseHandler = void (*)(Game&);

// The front end ended the run from outside the rules (Console::endRun): every handler leaves
// at its next poll or wait, and the run goes to its exit.
inline bool runEnded(const Game& game) { return game.services.console.runEnd().has_value(); }

// Runs phase handlers from the game's phase until Exit, or until the front end ends the run.
// A fatal error stops the sound and shows its report. Returns the program's exit status: 0, 1
// after a fatal error, or the status the front end ended the run with.
int runGame(Game& game);
int runGame(Services& services);

// The handlers, one per phase.
void startUp(Game& game);
void showHelp(Game& game);
void setUpLevel(Game& game);
void runFrameLoop(Game& game);
void clearStage(Game& game);
void showGameOver(Game& game);
void askPlayAgain(Game& game);

}  // namespace tavlik::game
