// Program entry: sets up the terminal, the sound and the clock, joins the arguments into the
// command line and hands over to the game.
#include <poll.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/terminal_clock.h"
#include "console/terminal_console.h"
#include "game/command_line.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "sound/system_sound.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

int main(int argc, char** argv) {
    using namespace tavlik;
    if (auto problem = console::terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    try {
        console::TerminalConsole terminal;
        console::TerminalClock clock(terminal);
        console::setTerminationHook(&sound::silenceSoundNow);
        // While a request waits for the sound: keep the screen up to date, and sleep until the
        // sound says the wait can end (or a slice has passed, for the screen's sake).
        auto tones = sound::openSystemSound([&terminal](int wakeFd) {
            terminal.present();
            pollfd wake{wakeFd, POLLIN, 0};
            ::poll(&wake, 1, 16);
        });
        support::SystemTimeOfDay timeOfDay;
        mazes::MazeCatalogue catalogue;
        support::RandomSource random;
        game::Services services{terminal, *tones, clock, timeOfDay, catalogue, random,
                                game::joinArguments(std::vector<std::string>(argv + 1, argv + argc))};
        const int status = game::runGame(services);
        tones->stopSound();
        terminal.restoreConsole();
        return status;
    } catch (const std::exception& error) {
        // The console's destructor has given the terminal back by now.
        std::fprintf(stderr, "tavlik: %s\n", error.what());
        return 1;
    }
}
