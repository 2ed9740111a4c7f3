// Program entry: checks that there is a terminal to play on, joins the arguments into the
// command line and hands over to the game on the terminal's platform.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/terminal_console.h"
#include "game/command_line.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "platform/terminal/terminal_platform.h"
#include "records/system/scores_command.h"
#include "support/random_source.h"

int main(int argc, char** argv) {
    using namespace tavlik;
    if (argc == 2 && std::string_view(argv[1]) == "--scores") return records::showScores();  // needs no terminal
    if (auto problem = console::terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    try {
        const std::string commandLine = game::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
        platform::TerminalPlatform terminal(commandLine);
        mazes::MazeCatalogue catalogue;
        support::RandomSource random;
        game::Services services(terminal, catalogue, random, commandLine);
        const int status = game::runGame(services);
        terminal.close();
        std::fputs(terminal.endOfRunText().c_str(), stdout);
        return status;
    } catch (const console::EndedWhileHeld& ended) {
        return ended.status;  // the sound and the console are closed by now
    } catch (const std::exception& error) {
        // The platform's destructor has given the terminal back by now.
        std::fprintf(stderr, "tavlik: %s\n", error.what());
        return 1;
    }
}
