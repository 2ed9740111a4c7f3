#include "game/game_over.h"

#include <array>
#include <cstdint>

#include "console/pc_colours.h"
#include "console/screen.h"

namespace tavlik::game {

namespace {

constexpr std::array<std::int16_t, 5> kCaughtSweep{300, 250, 200, 150, 100};
// Every colour but black in turn, then black itself: the sixteenth pass reads 16, which is
// black blinking.
constexpr int kGotchaColours = 16;

void cycleGotcha(Game& game) {
    console::Console& console = game.io.console;
    for (int colour = console::colour::kBlue; colour <= kGotchaColours; ++colour) {
        console.moveCursor(4, 15);
        console.setColour(colour, 0);
        console.printText("G O T C H A");
        // Each colour stays in view for one display refresh, without spinning.
        game.io.clock.holdRefresh();
    }
    console.setColour(game.state.promptColour, 0);
    console.moveCursor(5, 14);
    console.printText("<Press Space>");
}

}  // namespace

void catchPlayer(Game& game) {
    GameState& state = game.state;
    for (const std::int16_t frequency : kCaughtSweep) game.io.tones.playTone(frequency, 1.0f);
    --state.force;
    game.io.console.moveCursor(3, 22);
    game.io.console.setColour(state.textColour, 0);
    game.io.console.printField(state.force, state.numberFormat);
    if (state.force < 1) game.phase = Phase::GameOver;
}

void showGameOver(Game& game) {
    // Each poll reads, and drops, one key that is not Space.
    while (game.io.console.pollKey() != " ") cycleGotcha(game);
    game.io.console.clearScreen();
    game.phase = Phase::PlayAgain;
}

void askPlayAgain(Game& game) {
    console::Console& console = game.io.console;
    console.moveCursor(4, 15);
    console.setColour(console::colour::kYellow, 0);
    console.printText("Play Again?");
    console.moveCursor(5, 15);
    console.setColour(console::colour::kLightGreen, 0);
    console.printText("[Y]es  [N]o", true);
    // Show the question before polling starts: the first dozen ticks queue without any wait.
    game.io.clock.holdRefresh();
    for (;;) {
        game.state.playAnswer = console::upperCase(console.pollKey());
        if (game.state.playAnswer == "Y") {
            restartGame(game);
            return;
        }
        if (game.state.playAnswer == "N") {
            console.clearScreen();
            game.phase = Phase::Exit;
            return;
        }
        // The tick paces the question: once the sound queue is full each request waits.
        game.io.tones.playMusic("mbmso6l64f#p2");
    }
}

void restartGame(Game& game) {
    game.io.tones.resetSound();
    clearAll(game.state);
    game.io.catalogue.rewind();
    game.phase = Phase::StartUp;
}

}  // namespace tavlik::game
