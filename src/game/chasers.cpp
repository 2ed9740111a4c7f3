/*
 * Moves the chasers by chance and pursuit together: a random draw settles the direction, and the
 * step is taken only if it closes in on the player. The board holds walls and dots but not
 * chasers, so each turn can repaint a cell from it. Captures are not tested here: a chaser that
 * reaches the player now counts in the next frame, after the player's step.
 */
#include "game/chasers.h"
#include "game/screen_layout.h"

#include <array>
#include <optional>

#include "support/numeric.h"

namespace tavlik::game {

namespace {

// The step a stored heading gives in the frames that keep it.
constexpr std::array<Direction, 4> kKeepSteps{Direction::Up, Direction::Down, Direction::Left, Direction::Right};
// The step in the frame that draws a new heading: a renewal never steps right.
constexpr std::array<std::optional<Direction>, 4> kRenewalSteps{std::nullopt, Direction::Up, Direction::Down,
                                                                Direction::Left};

// 0..3, each with chance one in four.
int drawQuarter(support::RandomSource& random) { return support::floorToInt(static_cast<double>(random.next()) * 4.0); }

}  // namespace

void stepChaser(Game& game, Chaser& chaser, Direction direction) {
    const GameState& state = game.state;
    int row = chaser.row;
    int column = chaser.col;
    bool towardPlayer = false;
    switch (direction) {
    case Direction::Up:
        towardPlayer = chaser.row > state.playerRow;
        --row;
        break;
    case Direction::Down:
        towardPlayer = chaser.row < state.playerRow;
        ++row;
        break;
    case Direction::Left:
        towardPlayer = chaser.col > state.playerCol;
        --column;
        break;
    case Direction::Right:
        towardPlayer = chaser.col < state.playerCol;
        ++column;
        break;
    }
    // With the chaser on row 5 and the player on row 8, Down leads to row 6 and Up is refused; on
    // the player's own cell every direction is refused. The direction test must come first: it
    // keeps the cell looked up between chaser and player, so the index stays on the board while
    // both are on it.
    if (towardPlayer && !isWall(state.board.at(row, column))) {
        chaser.row = static_cast<std::int16_t>(row);
        chaser.col = static_cast<std::int16_t>(column);
    }
}

void takeChaserTurn(Game& game, Chaser& chaser) {
    const GameState& state = game.state;
    console::Console& console = game.services.console;

    console.moveCursor(screenRow(chaser.row), screenColumn(chaser.col));
    console.setColour(state.dotColour, 0);
    console.printText(state.board.at(chaser.row, chaser.col));

    if (drawQuarter(game.services.random) != 0) {
        stepChaser(game, chaser, kKeepSteps[chaser.heading]);
    } else {
        // The new heading is stored whether or not a step follows.
        chaser.heading = static_cast<std::int16_t>(drawQuarter(game.services.random));
        // Heading 0 takes no step now and Up in later frames that keep it; heading 1 steps Up now,
        // then Down.
        if (const auto step = kRenewalSteps[chaser.heading]) stepChaser(game, chaser, *step);
    }

    // Needed even when no step was taken, because the erase above has already removed the glyph.
    console.moveCursor(screenRow(chaser.row), screenColumn(chaser.col));
    console.setColour(state.chaserColour, 0);
    console.printText(chaser.glyph);
    console.setColour(state.wallColour, 0);
}

void moveChasers(Game& game) {
    for (int k = 1; k <= 4; ++k) takeChaserTurn(game, game.state.chasers[k]);
}

}  // namespace tavlik::game
