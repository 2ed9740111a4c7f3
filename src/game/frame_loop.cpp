#include "game/frame_loop.h"

#include <string>

#include "console/cp437.h"
#include "game/capture.h"
#include "game/chasers.h"
#include "game/maze_geometry.h"
#include "game/pause.h"
#include "game/scoring.h"
#include "game/screen_layout.h"

namespace tavlik::game {

namespace {

bool isKey(const console::Key& key, const PlayerStep& step) { return key == console::Key::character(step.key); }

// The PC's arrow keys, which steer only with --arrows: the game's own keys are the keypad's digits.
bool isArrowKey(const console::Key& key) {
    using namespace console::keys;
    return key == kArrowUp || key == kArrowDown || key == kArrowLeft || key == kArrowRight;
}

bool isDirectionKey(const console::Key& key) {
    for (const PlayerStep& step : kPlayerSteps) {
        if (isKey(key, step)) return true;
    }
    return false;
}

// Dots of the usual glyphs show in dotColour, walls in wallColour; anything else keeps the
// colour that is current.
void erasePlayer(Game& game) {
    GameState& state = game.state;
    const std::string& cell = state.board.at(state.playerRow, state.playerCol);
    if (!cell.empty()) {
        const auto code = static_cast<unsigned char>(cell.front());
        using namespace console::glyph;
        if (code == kMediumShade || code == kFullBlock || code == kBlackSquare) {
            game.services.console.setColour(state.dotColour, 0);
        } else if (isWall(cell)) {
            game.services.console.setColour(state.wallColour, 0);
        }
    }
    game.services.console.printText(cell);
}

void latchKey(GameState& state) {
    if (!state.keyRead.none() && state.keyRead != state.keyHeld) state.keyHeld = state.keyRead;
}

// Each chaser on the player's cell is one capture; stops when one ends the game.
void testCaptures(Game& game) {
    for (int k = 1; k <= 4 && game.phase == Phase::Playing; ++k) {
        const Chaser& chaser = game.state.chasers[k];
        if (chaser.row == game.state.playerRow && chaser.col == game.state.playerCol) catchPlayer(game);
    }
}

void drawPlayer(Game& game) {
    const GameState& state = game.state;
    console::Console& console = game.services.console;
    console.moveCursor(screenRow(state.playerRow), screenColumn(state.playerCol));
    console.setColour(state.playerColour, 0);
    console.printText(state.playerGlyph);
    console.setColour(state.wallColour, 0);
}

}  // namespace

// Even an empty pause goes to the clock: that is where the screen is brought up to date.
void busyPause(Game& game, std::int64_t steps) { game.services.clock.pause(steps); }

void stepPlayer(Game& game) {
    GameState& state = game.state;
    game.services.console.moveCursor(screenRow(state.playerRow), screenColumn(state.playerCol));
    if (isDirectionKey(state.keyHeld)) erasePlayer(game);
    // Each step is tried on the position the one before left; one key passes at most.
    for (const PlayerStep& step : kPlayerSteps) {
        const int row = state.playerRow + step.rowDelta;
        const int column = state.playerCol + step.columnDelta;
        if (isKey(state.keyHeld, step) && !isWall(state.board.at(row, column))) {
            state.playerRow = wrapped(row);
            state.playerCol = wrapped(column);
        }
    }
}

void runFrame(Game& game) {
    GameState& state = game.state;
    // 64-bit, because the longest delay plus one does not fit the delay's own type.
    busyPause(game, std::int64_t{state.delayCount} + 1);
    state.keyRead = game.services.console.pollKey();
    if (game.arrowKeys && isPauseKey(state.keyRead)) state.keyRead = holdPause(game);
    if (runEnded(game)) return;
    if (!game.arrowKeys && isArrowKey(state.keyRead)) game.tally.arrowKeyStopped = true;
    latchKey(state);
    stepPlayer(game);
    testCaptures(game);
    if (game.phase != Phase::Playing) return;
    if (state.board.at(state.playerRow, state.playerCol) == dotText(state)) {
        eatDot(game);
        if (game.phase != Phase::Playing) return;
    }
    moveChasers(game);
    drawPlayer(game);
}

void runFrameLoop(Game& game) {
    while (game.phase == Phase::Playing && !runEnded(game)) {
        // Escape is acted on only after the frame that read it has run to its end.
        if (game.state.keyRead == console::keys::kEscape) {
            game.services.console.clearScreen();
            game.phase = Phase::Exit;
            return;
        }
        runFrame(game);
    }
}

}  // namespace tavlik::game
