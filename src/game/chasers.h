#pragma once
#include <string>

#include "game/game.h"

namespace tavlik::game {

enum class Direction { Up, Down, Left, Right };

// Only a wall (kWallGlyph) blocks a step; the empty border cells never do.

// The chaser phase: chasers 1 to 4 in turn, each erased, moved and drawn before the next.
void moveChasers(Game& game);

// One chaser's turn: erase, one random decision (keep the heading or renew it), at most one
// step, draw.
void takeChaserTurn(Game& game, Chaser& chaser);

// Steps one cell in `direction` only when the player lies strictly beyond the chaser that
// way and the cell ahead is not a wall.
void stepChaser(Game& game, Chaser& chaser, Direction direction);

}  // namespace tavlik::game
