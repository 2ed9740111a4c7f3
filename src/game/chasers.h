#pragma once
#include <string>

#include "game/game.h"

namespace tavlik::game {

enum class Direction { Up, Down, Left, Right };

// A chaser steps only toward the player, who is always inside the maze, so it never reaches
// the open border and never wraps as the player does. Of what lies ahead only a wall
// (kWallGlyph) stops it: another chaser does not, so two chasers may share a cell.

// The chaser phase: chasers 1 to 4 in turn, each erased, moved and drawn before the next.
void moveChasers(Game& game);

// One chaser's turn: erase, one random decision (keep the heading or renew it), at most one
// step, draw.
void takeChaserTurn(Game& game, Chaser& chaser);

// Steps one cell in `direction` only when the player lies strictly beyond the chaser that
// way and the cell ahead is not a wall.
void stepChaser(Game& game, Chaser& chaser, Direction direction);

}  // namespace tavlik::game
