#include "game/play_again.h"

#include "console/pc_colours.h"
#include "console/screen.h"
#include "game/screen_layout.h"

namespace tavlik::game {

void askPlayAgain(Game& game) {
    console::Console& console = game.services.console;
    console.moveCursor(kBannerAt.row, kBannerAt.column);
    console.setColour(console::colour::kYellow, 0);
    console.printText("Play Again?");
    console.moveCursor(kAnswersAt.row, kAnswersAt.column);
    console.setColour(console::colour::kLightGreen, 0);
    console.printText("[Y]es  [N]o", true);
    // Show the question before polling starts: the first dozen ticks queue without any wait.
    game.services.clock.holdRefresh();
    for (;;) {
        game.state.playAnswer = console.pollKey().upperCased();
        if (runEnded(game)) return;
        if (game.state.playAnswer == console::Key::character('Y')) {
            restartGame(game);
            return;
        }
        if (game.state.playAnswer == console::Key::character('N')) {
            console.clearScreen();
            game.phase = Phase::Exit;
            return;
        }
        // The tick paces the question: once the sound queue is full each request waits.
        game.services.tones.playMusic("mbmso6l64f#p2");
    }
}

void restartGame(Game& game) {
    game.services.tones.resetSound();
    clearAll(game.state);
    game.tally = {};
    game.services.catalogue.rewind();
    game.phase = Phase::StartUp;
}

}  // namespace tavlik::game
