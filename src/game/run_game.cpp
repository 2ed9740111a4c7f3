#include <array>

#include "game/game.h"
#include "support/fatal_error.h"

namespace tavlik::game {

namespace {

// Indexed by Phase; Exit has no handler.
constexpr std::array<PhaseHandler, 7> kHandlers{startUp,    showHelp,     setUpLevel,  runFrameLoop,
                                                clearStage, showGameOver, askPlayAgain};

constexpr int kFlushRefreshes = 6;  // about a tenth of a second before the buffer is emptied

void reportFatalError(Services& io, const support::FatalError& error) {
    auto& console = io.console;
    console.printText("", true);
    console.printText(std::string(support::fatalMessage(error.kind())) + " " + error.where(), true);
    console.printText("", true);
    console.printText("Hit any key to return to system");
    for (int i = 0; i < kFlushRefreshes; ++i) io.clock.holdRefresh();
    while (!console.pollKey().empty()) {
    }
    while (console.pollKey().empty()) io.clock.waitForKey();
    console.printText("", true);
}

}  // namespace

int runGame(Game& game) {
    Services& services = game.io;
    try {
        while (game.phase != Phase::Exit) kHandlers[static_cast<std::size_t>(game.phase)](game);
    } catch (const support::FatalError& error) {
        services.tones.stopSound();
        reportFatalError(services, error);
        return 1;
    }
    return 0;
}

int runGame(Services& services) {
    Game game(services);
    return runGame(game);
}

}  // namespace tavlik::game
