#include "console/pc_colours.h"
#include "game/game.h"
#include "game/screen_layout.h"

namespace tavlik::game {

namespace {

// Every colour but black in turn, then black itself: the sixteenth pass reads 16, which is
// black blinking.
constexpr int kGotchaColours = 16;

void cycleGotcha(Game& game) {
    console::Console& console = game.services.console;
    for (int colour = console::colour::kBlue; colour <= kGotchaColours; ++colour) {
        console.moveCursor(kBannerAt.row, kBannerAt.column);
        console.setColour(colour, 0);
        console.printText("G O T C H A");
        // Each colour stays in view for one display refresh, without spinning.
        game.services.clock.holdRefresh();
    }
    console.setColour(game.state.promptColour, 0);
    console.moveCursor(kPressSpaceAt.row, kPressSpaceAt.column);
    console.printText("<Press Space>");
}

}  // namespace

void showGameOver(Game& game) {
    // Each poll reads, and drops, one key that is not Space.
    while (game.services.console.pollKey() != console::keys::kSpace) {
        if (runEnded(game)) return;
        cycleGotcha(game);
    }
    game.services.console.clearScreen();
    game.phase = Phase::PlayAgain;
}

}  // namespace tavlik::game
