#include "game/command_line.h"
#include "game/game.h"
#include "game/pause.h"
#include "support/text.h"

namespace tavlik::game {

void startUp(Game& game) {
    game.tally.randomLowBits = static_cast<std::uint8_t>(game.services.random.state() & 0xFF);
    game.services.random.seed(game.services.timeOfDay.secondsSinceMidnight());
    game.state.introPlayed = kFalse;
    game.state.commandLine = normaliseCommandLine(game.services.rawCommandLine);
    setArrowKeys(game, hasArrowsSwitch(game.state.commandLine));
    if (support::findText(game.state.commandLine, "?") > 0) {
        game.phase = Phase::Help;
        return;
    }
    game.state.delayCount = readDelayCount(game.state.commandLine);
    game.phase = Phase::LevelSetup;
}

}  // namespace tavlik::game
