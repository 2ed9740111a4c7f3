/*
 * Runs the game as a loop over phases: the current phase picks a handler by its index in a table,
 * and handlers move the game on by changing game.phase. After each handler the loop looks first
 * for a run ended from outside, then for a game that finished in play, which it reports to the
 * platform. A FatalError leaves the loop and is shown until a key comes. The status is 0 after
 * Exit, 1 after such an error, and otherwise the console's own value for the ended run.
 */
#include <array>
#include <cstddef>

#include "game/game.h"
#include "support/fatal_error.h"

namespace tavlik::game {

namespace {

struct PhaseEntry {
    Phase phase;
    PhaseHandler handler;
};

// One handler for every phase but Exit, in the order of the enumeration.
constexpr std::array kHandlers{
    PhaseEntry{Phase::StartUp, startUp},        PhaseEntry{Phase::Help, showHelp},
    PhaseEntry{Phase::LevelSetup, setUpLevel},  PhaseEntry{Phase::Playing, runFrameLoop},
    PhaseEntry{Phase::StageClear, clearStage},  PhaseEntry{Phase::GameOver, showGameOver},
    PhaseEntry{Phase::PlayAgain, askPlayAgain},
};

// Evaluated at compile time. With StartUp (0) and Help (1) swapped, index 0 would hold phase 1 and
// the build would stop.
constexpr bool eachPhaseAtItsIndex() {
    for (std::size_t i = 0; i < kHandlers.size(); ++i) {
        if (static_cast<std::size_t>(kHandlers[i].phase) != i) return false;
    }
    return true;
}
static_assert(kHandlers.size() == static_cast<std::size_t>(Phase::Exit),
              "every phase before Exit needs a handler, and Exit must stay last");
static_assert(eachPhaseAtItsIndex(), "a phase's handler must stand at the phase's index");

constexpr int kFlushRefreshes = 6;  // about a tenth of a second before the buffer is emptied

void reportFatalError(Services& services, const support::FatalError& error) {
    auto& console = services.console;
    console.printText("", true);
    console.printText(std::string(support::fatalMessage(error.kind())) + " " + error.where(), true);
    console.printText("", true);
    console.printText("Hit any key to return to system");
    // Gives keys still on their way time to arrive, so that the next loop discards them and an old
    // key press does not dismiss the message.
    for (int i = 0; i < kFlushRefreshes; ++i) services.clock.holdRefresh();
    while (!console.pollKey().none()) {
    }
    while (console.pollKey().none() && !console.runEnd()) services.clock.waitForKey();
    console.printText("", true);
}

// A game ends in play: by the last capture, or by Escape.
bool gameEnded(Phase before, Phase after) {
    // The phase before matters: after a last capture the game later goes from PlayAgain to Exit,
    // which must not report it a second time.
    return before == Phase::Playing && (after == Phase::GameOver || after == Phase::Exit);
}

platform::GameSummary summaryOf(const Game& game) {
    // Filled by position, so the order here has to match the fields of GameSummary.
    return {game.state.score, game.tally.rollovers,          game.tally.mazesCleared,    game.state.delayCount,
            game.arrowKeys,   game.services.console.polls(), game.tally.arrowKeyStopped, game.tally.randomLowBits};
}

}  // namespace

int runGame(Game& game) {
    Services& services = game.services;
    try {
        while (game.phase != Phase::Exit) {
            // Kept now because the handler overwrites game.phase.
            const Phase before = game.phase;
            kHandlers[static_cast<std::size_t>(game.phase)].handler(game);
            // A game cut off from outside did not end: it is not kept.
            if (runEnded(game)) return *services.console.runEnd();
            // Must come before the next handler: a restart zeroes the state and the tally that the
            // summary reads.
            if (gameEnded(before, game.phase)) services.platform.gameEnded(summaryOf(game));
        }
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
