// Program entry: sets up the terminal, the sound and the clock, joins the arguments into the
// command line and hands over to the game.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_console.h"
#include "game/command_line.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "records/system/scores_command.h"
#include "sound/sdl/system_sound.h"
#include "support/random_source.h"
#include "support/system/system_time_of_day.h"

int main(int argc, char** argv) {
    using namespace tavlik;
    if (argc == 2 && std::string_view(argv[1]) == "--scores") return records::showScores();  // needs no terminal
    if (auto problem = console::terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    try {
        console::TerminalConsole terminal;
        console::TerminalClock clock(terminal);
        console::setTerminationHook(&sound::silenceSoundNow);
        // A request for a full sound queue sleeps on the terminal and the sound together: what
        // is typed meanwhile is read with its arrival time (so the ESC of a sequence split
        // across reads is no Escape), a resize is drawn at once, and the wait ends as soon as
        // the player makes room.
        auto tones = sound::openSystemSound([&terminal](int wakeFd) { terminal.waitForEvent(wakeFd); });
        support::SystemTimeOfDay timeOfDay;
        mazes::MazeCatalogue catalogue;
        support::RandomSource random;
        game::Services services{terminal,
                                *tones,
                                clock,
                                timeOfDay,
                                catalogue,
                                random,
                                game::joinArguments(std::vector<std::string>(argv + 1, argv + argc))};
        const int status = game::runGame(services);
        tones->stopSound();
        terminal.restoreConsole();
        return status;
    } catch (const console::EndedWhileHeld& ended) {
        return ended.status;  // the sound and the console are closed by now
    } catch (const std::exception& error) {
        // The console's destructor has given the terminal back by now.
        std::fprintf(stderr, "tavlik: %s\n", error.what());
        return 1;
    }
}
