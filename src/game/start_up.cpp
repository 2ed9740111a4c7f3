#include "game/command_line.h"
#include "game/game.h"
#include "game/pause.h"
#include "support/text.h"

namespace tavlik::game {

void startUp(Game& game) {
    const std::string commandLine = normaliseCommandLine(game.services.rawCommandLine);
    // The seed keeps the state's low bits, which a game leaves as its draws did: a daily's
    // start-up begins where the program's first does, so that every game of the date is the
    // same for everyone, the second of a run too.
    if (hasDailySwitch(commandLine)) game.services.random.setState(support::RandomSource::kStartState);
    game.tally.randomLowBits = static_cast<std::uint8_t>(game.services.random.state() & 0xFF);
    game.services.random.seed(game.services.timeOfDay.secondsSinceMidnight());
    game.state.introPlayed = kFalse;
    game.state.commandLine = commandLine;
    setArrowKeys(game, hasArrowsSwitch(game.state.commandLine));
    if (support::findText(game.state.commandLine, "?") > 0) {
        game.phase = Phase::Help;
        return;
    }
    game.state.delayCount = readDelayCount(game.state.commandLine);
    game.phase = Phase::LevelSetup;
}

}  // namespace tavlik::game
