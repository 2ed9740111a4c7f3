#include "game/scoring.h"

#include "console/pc_colours.h"
#include "game/frame_loop.h"

namespace tavlik::game {

namespace {

constexpr int kDotPoints = 3;
constexpr int kHighestScore = 9999;

void announceRollover(Game& game) {
    GameState& state = game.state;
    state.score = static_cast<std::int16_t>(state.score - kHighestScore);
    state.rolledOver = kTrue;
    game.io.console.moveCursor(4, 15);
    game.io.console.setColour(state.playerColour + console::colour::kBlink, 0);
    game.io.tones.playMusic("l32 t255 mb ml o4 cdefgab>cdefgab>cdefgab");
    game.io.console.printText("Rollover!!!", true);
}

}  // namespace

void eatDot(Game& game) {
    GameState& state = game.state;
    game.io.tones.playMusic("MB T255 L64 MS O2 gbf>gab");
    state.score = static_cast<std::int16_t>(state.score + kDotPoints);
    ++state.dotsEaten;
    if (state.score > kHighestScore) announceRollover(game);
    // Not printed: the player covers the cell now and the erase shows the blank later.
    state.board.at(state.playerRow, state.playerCol) = std::string(1, kEmptyGlyph);
    game.io.console.moveCursor(2, 22);
    game.io.console.setColour(state.textColour, 0);
    game.io.console.printField(state.score, state.numberFormat);
    if (state.dotsEaten == state.dotsTotal) game.phase = Phase::StageClear;
}

void clearStage(Game& game) {
    GameState& state = game.state;
    // The maze area, row 19 and the name; the HUD and a rollover banner stay.
    for (int row = 6; row <= 20; ++row) {
        game.io.console.moveCursor(row, 14);
        game.io.console.printText(std::string(13, ' '), true);
    }
    for (int pause = 0; pause < 5; ++pause) busyPause(game, state.delayCount);
    game.io.tones.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    state.keyRead.clear();
    state.keyHeld.clear();
    state.dotsEaten = 0;
    game.phase = Phase::LevelSetup;
}

}  // namespace tavlik::game
