#include <string>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/screen_layout.h"

namespace tavlik::game {

void clearStage(Game& game) {
    GameState& state = game.state;
    // The maze area, row 19 and the name; the HUD and a rollover banner stay.
    for (int row = screenRow(1); row <= kMazeNameRow; ++row) {
        game.services.console.moveCursor(row, screenColumn(1));
        game.services.console.printText(std::string(kMazeAreaWidth, ' '), true);
    }
    for (int pause = 0; pause < 5; ++pause) busyPause(game, state.delayCount);
    game.services.tones.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    state.keyRead = console::keys::kNone;
    state.keyHeld = console::keys::kNone;
    state.dotsEaten = 0;
    ++game.tally.mazesCleared;
    game.phase = Phase::LevelSetup;
}

}  // namespace tavlik::game
